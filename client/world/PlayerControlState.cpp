/*
 * Defines the shared player-control globals with their starting values, and three helpers that
 * reset them in groups. ForgetPlayerControlState calls the other two and also drops the hover
 * object, a waiting pet command and the gamepad lock.
 */
#include "world/PlayerControlState.h"

DWORD g_dwTargetId = 0;
int g_nTargetKind = 0;
int g_bAutoAttack = 0;
int g_bApproachTarget = 0;
int g_bHoldRepeat = 0;
int g_nPendingSkill = 0;
// The starting reach is 9.
float g_fActRange = 9.0f;
int g_bMyCharMoving = 0;
DWORD g_dwLastMoveReport = 0;
DWORD g_dwLastWorldClick = 0;
DWORD g_dwLastMartialArt = 0;
QuorGameEngine::Vector3 g_vClickPoint;
int g_bWorldInputFree = 0;
CCharacter* g_pHoverObject = nullptr;
// Nothing is hovered at start, the same value ForgetPlayerControlState restores.
BYTE g_byHoverKind = HOVER_NONE;
int g_bPetTargetPending = 0;
int g_nPetTargetCommand = 0;
QuorGameEngine::Map::CMapDecal g_ClickMarkerDecal;
QuorGameEngine::Map::CMapDecal g_TargetRingDecal[kTargetRingCount];
DWORD g_dwLastAttackTime = 0;
int g_nPendingAttacks = 0;
sPendingAttackHit g_PendingAttackHit;
sPendingSkillHit g_PendingSkillHit;
WORD g_wDeathCellX = 0;
WORD g_wDeathCellZ = 0;
int g_bPadLockOn = 0;
CWorldObjectEntry* g_pPadLockEntry = nullptr;

void ClearTarget()
{
    g_dwTargetId = 0;
    g_nTargetKind = 0;
    g_bAutoAttack = 0;
    g_bApproachTarget = 0;
    g_bHoldRepeat = 0;
}

void ClearAttackBookkeeping()
{
    g_nPendingAttacks = 0;
    g_dwLastAttackTime = 0;
}

void ForgetPlayerControlState()
{
    // Dropping these raw pointers keeps them from outliving the departed character's objects.
    ClearTarget();
    g_pHoverObject = nullptr;
    g_byHoverKind = HOVER_NONE;
    g_bPetTargetPending = 0;
    g_nPetTargetCommand = 0;
    ClearAttackBookkeeping();
    g_bPadLockOn = 0;
    g_pPadLockEntry = nullptr;
}
