// Fights and martial arts: attacks that begin and approach, deaths, learning and the quick slot
// result, level-up effects; the hit effect and prepare tables and the status effect slots.
#pragma once

#include <array>

#include "win32/Types.h"

class CPacket;
class CCharacter;
namespace QuorGameEngine {
struct EFFECTPACKAGE;
}

int OnPlayerDeath(CPacket* packet);
int OnAttackBegin(CPacket* packet);
int OnAttackApproach(CPacket* packet);
int OnAttackHit(CPacket* packet);
int OnHit(CPacket* packet);
int OnSkillHit(CPacket* packet);
int OnSkillBegin(CPacket* packet);
int OnBuffAdd(CPacket* packet);
int OnBuffRemove(CPacket* packet);
int OnBuffList(CPacket* packet);
int OnBuffListMulti(CPacket* packet);
int OnIgnored400C(CPacket* packet);
int OnIgnored400E(CPacket* packet);
int OnIgnored4010(CPacket* packet);
int OnIgnored4012(CPacket* packet);
int OnStatRaise(CPacket* packet);
int OnSkillLearn(CPacket* packet);
int OnQuickslotUse(CPacket* packet);
int OnLevelUpEffect(CPacket* packet);
int OnMonsterEffect(CPacket* packet);
int OnAction(CPacket* packet);
int OnLookEquip(CPacket* packet);
int OnLookChange(CPacket* packet);
int OnLookUnequip(CPacket* packet);
int OnAlignment(CPacket* packet);

// Fills (a, b, c, v) by the target and the hit effect id by the attacker; every output starts at
// 0. The player attacker's effect is random (50 to 52) on a flagged account. Always true.
bool GetHitEffectParams(BYTE targetKind, BYTE targetSubKind, int& a, int& b, int& c, int& v, BYTE attackerKind,
                        BYTE attackerSubKind, int& effect);

inline constexpr int kHitPrepareArgCount = 250;
// The own character's prepare argument when it hits a target of that sub-kind.
extern const std::array<int, kHitPrepareArgCount> g_HitPrepareArg;
// g_HitPrepareArg for any sub-kind a message may carry: 0 past the table.
int GetHitPrepareArg(int subKind);

// The status slot of an effect id's persistent pair; -1 for an effect without one.
int GetStatusEffectSlot(int effectId);
inline constexpr int kAuraStatusSlot = 29;
inline constexpr int kMarkStatusSlotA = 30;
inline constexpr int kMarkStatusSlotB = 31;

// Makes a spawned package's first pair follow the object and live with it; 0 without one.
int BindEffectToObject(CCharacter* object, QuorGameEngine::EFFECTPACKAGE* package);
// Places a spawned package's first pair where the object stands now (a copy of its world
// transform), kept in the object's extra effects when asked; 0 without one.
int PlaceEffectAtObject(CCharacter* object, QuorGameEngine::EFFECTPACKAGE* package, bool keep);
// Shakes the gamepad when there is one.
void RumblePad(int durationMs, int preset);
