// The player control's state: the target and how to act on it, the throttles of the requests,
// the ground marker and the selection rings, and the hit fields the combat handlers leave for
// the own character's hit hook. Player control, target interaction, the pets and the combat
// handlers share it.
#pragma once

#include "QuorGameEngine/MapDecal.h"
#include "QuorGameEngine/QuorMath.h"
#include "win32/Types.h"

class CCharacter;
class CWorldObjectEntry;

// The fields of the own character's next CS_ATTACK_HIT, in wire order.
struct sPendingAttackHit {
    BYTE byAttackerKind = 0;
    DWORD dwAttackerId = 0;
    WORD wX = 0;
    WORD wZ = 0;
    BYTE byHeight = 0;
    BYTE byTargetKind = 0;
    DWORD dwTargetId = 0;
    BYTE byAttack = 0;
};

// The fields of the own character's next CS_SKILL_HIT, in wire order.
struct sPendingSkillHit {
    DWORD dwArtId = 0;
    BYTE byCasterKind = 0;
    DWORD dwCasterId = 0;
    WORD wX = 0;
    WORD wZ = 0;
    BYTE byHeight = 0;
    BYTE byTargetKind = 0;
    DWORD dwTargetId = 0;
    WORD wTargetX = 0;
    WORD wTargetZ = 0;
    BYTE byTargetHeight = 0;
};

inline constexpr int kTargetRingCount = 3;
// g_byHoverKind while nothing is hovered.
inline constexpr BYTE HOVER_NONE = 255;

// The object the own character is told to act on (0: none) and its kind.
extern DWORD g_dwTargetId;
extern int g_nTargetKind;
// Keep acting on the target after each act (monsters).
extern int g_bAutoAttack;
// Walk to the target and act in reach; tested every frame.
extern int g_bApproachTarget;
// Act again every frame while the left button stays down.
extern int g_bHoldRepeat;
// The martial art to use when the target is reached (172, or 0).
extern int g_nPendingSkill;
// Reach for acting on the target.
extern float g_fActRange;
// The own character walks; recomputed every frame.
extern int g_bMyCharMoving;
extern DWORD g_dwLastMoveReport;
extern DWORD g_dwLastWorldClick;
extern DWORD g_dwLastMartialArt;
// The ground point of the last world click.
extern QuorGameEngine::Vector3 g_vClickPoint;
// The mouse acts on the world this frame.
extern int g_bWorldInputFree;
// The character under the mouse as picked in the previous frame, and its kind.
extern CCharacter* g_pHoverObject;
extern BYTE g_byHoverKind;
// A pet command that waits for a clicked target (armed by the pet command bar); command 2
// attacks it.
extern int g_bPetTargetPending;
extern int g_nPetTargetCommand;
extern QuorGameEngine::Map::CMapDecal g_ClickMarkerDecal;
extern QuorGameEngine::Map::CMapDecal g_TargetRingDecal[kTargetRingCount];
// Time of the last attack hit sent, and attacks begun and not yet hit.
extern DWORD g_dwLastAttackTime;
extern int g_nPendingAttacks;
extern sPendingAttackHit g_PendingAttackHit;
extern sPendingSkillHit g_PendingSkillHit;
// Where the own character died.
extern WORD g_wDeathCellX;
extern WORD g_wDeathCellZ;
// The gamepad's target lock is on: the marker stays on the locked object and mouse clicks on
// the world are ignored. Set by the gamepad control only.
extern int g_bPadLockOn;
// The object the gamepad's lock is on; null when none. The registry clears it with the handle.
extern CWorldObjectEntry* g_pPadLockEntry;

// Clears the target with its three flags.
void ClearTarget();
// Forgets the attacks begun and not yet hit and when the last hit was sent.
void ClearAttackBookkeeping();
// What player control keeps of the character that left the world, whose objects are gone: the
// target, the object under the mouse, a pet command waiting for its target, attacks not yet hit
// and the gamepad's lock.
void ForgetPlayerControlState();
