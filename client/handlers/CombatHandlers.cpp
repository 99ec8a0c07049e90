/*
 * Turns the server's combat, status effect, look and alignment messages into changes on world
 * objects and the local player. Each handler reads its body, returns 1 whatever happens, and stops
 * early on a cut body, a cell off the map or a missing object; some ask about an unknown object
 * instead of dropping it. The three hit messages share ApplyHit, which draws reactions and numbers
 * and picks hit effects through GetHitEffectParams and its sub-kind tables. An own attack keeps
 * its hit in g_PendingAttackHit with the animation's timer trigger count; an own skill is sent at
 * once when its animation has no timer trigger and kept in g_PendingSkillHit otherwise. Effects
 * bound to an object are recorded in its extraEffects with their pair's generation.
 */
#include "handlers/CombatHandlers.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <utility>

#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/HitEffect.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/UIManager.h"
#include "data/ClientApp.h"
#include "data/IndexTable.h"
#include "handlers/CombatMessages.h"
#include "handlers/HandlerSupport.h"
#include "interface/Fade.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/NoticeKinds.h"
#include "interface/Notices.h"
#include "interface/WindowIds.h"
#include "interface/windows/MainBarWindow.h"
#include "interface/windows/SkillWindow.h"
#include "net/Packet.h"
#include "requests/Requests.h"
#include "scenes/PlayerControl.h"
#include "win32/Random.h"
#include "world/EquipmentLook.h"
#include "world/MapManager.h"
#include "world/NpcInfo.h"
#include "world/PetManager.h"
#include "world/PlayerControlState.h"
#include "world/WorldGlobals.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

constexpr int kActionAttack = 4;
constexpr int kActionStandUp = 9;
constexpr int kDeathStateUp = 0;
constexpr int kDeathStateDies = 5;
constexpr DWORD kDeathFadeMs = 2000;
// The attack speed byte divided by 9 gives the animation speed, capped at kMaxAnimationSpeed:
// speed 9 plays at 1.0, 13 at about 1.44, and 27 would give 3.0 but plays at 2.0.
constexpr float kSpeedDivisor = 9.0f;
constexpr float kMaxAnimationSpeed = 2.0f;
constexpr BYTE kDefaultAttackSpeed = 9;
constexpr int kLearnSound = 50001228;
constexpr int kRefusalSound = 50000552;
constexpr DWORD kRebirthArtFirst = 161;
constexpr DWORD kRebirthArtLast = 179;
// Quickslot numbers run from 1 to the bar's slot count; OnQuickslotUse drops any other number.
constexpr int kSlotFirst = 1;
constexpr int kSlotLast = CQuickSlotBar::SLOT_COUNT;

// Only a player object counts: a monster or pet whose id equals the local character id is not the
// own character.
bool IsOwnCharacter(BYTE kind, DWORD id)
{
    return kind == OBJ_PLAYER && id == g_LocalPlayer.dwCharId;
}

// The hit effect table's rows: the listed sub-kinds share one value set.
struct TargetRow {
    std::initializer_list<int> types;
    // Copied unchanged into the outputs a, b, c and v of GetHitEffectParams for a monster target
    // of a listed sub-kind.
    int a, b, c, v;
};
struct AttackerRow {
    // The hit effect number given to a monster attacker whose sub-kind is in the list.
    int effect;
    std::initializer_list<int> types;
};

// Types "195 to 202" are written out so that every row stays one list.
const TargetRow kMonsterTargetRows[] = {
    {{0}, 0, 3, -2, 50},
    {{1}, 0, 2, -3, 0},
    {{2}, 0, 4, -5, 0},
    {{3, 10, 11}, 0, 3, -6, 0},
    {{4, 5, 6}, 1, 7, -6, 100},
    {{7, 8, 9, 161}, 0, 5, -7, 0},
    {{21, 103}, 0, 8, 0, 0},
    {{23, 185}, 0, 6, -4, 0},
    {{24, 123, 190}, 0, 4, -2, 0},
    {{25, 29, 82, 86, 87, 94, 95, 96, 104, 109, 110, 114, 122}, 0, 6, -1, 0},
    {{26, 100, 101, 112, 113, 115, 118, 186}, 0, 7, -1, 0},
    {{27, 107}, 0, 4, -1, 0},
    {{28, 30, 108, 119}, 0, 7, -2, 0},
    {{80, 124}, 0, 5, -1, 0},
    {{81, 97, 106, 117}, 0, 8, -1, 0},
    {{83}, -1, 7, -1, 100},
    {{84}, -1, 8, -1, 0},
    {{85, 195, 196, 197, 198, 199, 200, 201, 202}, 0, 6, 0, 0},
    {{88, 89, 90, 241}, 0, 7, -3, 0},
    {{91, 92, 93}, 0, 5, -3, 0},
    {{102, 105}, 0, 6, -2, 0},
    {{116, 121}, 0, 5, -2, 0},
    {{160}, 0, 9, -2, 0},
    {{162, 163, 164}, 1, 6, -9, 0},
    {{168, 169, 170}, 0, 3, -5, 50},
    {{174, 175, 176}, 1, 3, -11, 0},
    {{184, 187, 188}, 0, 10, -2, 0},
    {{193}, 0, 5, -6, 0},
    {{194}, 0, 4, -3, 0},
};

// Searched in order, and the first row listing the sub-kind wins; an unlisted sub-kind keeps
// effect 0. Sub-kind 8 gives 4, and sub-kind 189, which no target row lists, gives 24.
const AttackerRow kMonsterAttackerRows[] = {
    {2, {1}},
    {3, {2}},
    {4, {7, 8, 9}},
    {5, {81}},
    {6, {82}},
    {7, {161}},
    {8, {80}},
    {9, {160}},
    {10, {4, 5, 6}},
    {11, {91, 92, 93}},
    {12, {0}},
    {13, {168, 169, 170}},
    {14, {83}},
    {15, {84}},
    {16, {3}},
    {18, {102}},
    {19, {97}},
    {20, {162, 163, 164}},
    {22, {94, 95, 96, 114}},
    {23, {21, 103}},
    {24, {174, 175, 176, 189}},
    {25, {104}},
    {26, {106, 117}},
    {27, {101}},
    {28, {105}},
    {29, {10, 11}},
    {30, {100, 112, 113}},
    {31, {88, 89, 90, 241}},
    {32, {85, 86, 87, 195, 196, 197, 198, 199, 200, 201, 202}},
    {35, {184, 187, 188}},
    {36, {27, 107}},
    {37, {25, 109}},
    {38, {30, 108}},
    {39, {29, 110}},
    {40, {23, 185}},
    {44, {115}},
    {45, {116}},
    {46, {118}},
    {47, {24, 190}},
    {48, {28, 119}},
    {49, {26, 186}},
    {53, {122}},
    {54, {193}},
    {55, {121}},
    {56, {194}},
    {57, {123}},
};

// A spawned package's first effect starts at a copy of the transform and stays there.
void StartAt(QuorGameEngine::EFFECTPACKAGE* package, const Matrix4x4& transform)
{
    // Does nothing when the package, its instance or its pair is missing. Unlike
    // PlaceEffectAtObject, it does not need pEffect, sets no parent transform and records the pair
    // on no object.
    if (package != nullptr && package->pInstance != nullptr && package->pInstance->pPair != nullptr)
        package->pInstance->pPair->matWorld = transform;
}

bool Lists(std::initializer_list<int> types, int type)
{
    // A linear search of one row's list; GetHitEffectParams calls it once per row until a row
    // matches.
    return std::find(types.begin(), types.end(), type) != types.end();
}

struct StatusSlotRow {
    int effectId;
    int slot;
};
// Maps an effect id to its index in statusEffects. Several ids share a slot, such as 34, 64 and 94
// in slot 24, so removing any of them clears that same slot.
constexpr StatusSlotRow kStatusSlots[] = {
    {32, 0},  {36, 1},   {39, 2},   {65, 3},   {68, 4},   {69, 5},   {92, 8},   {95, 9},   {96, 10},  {98, 11},
    {99, 12}, {100, 13}, {101, 14}, {122, 16}, {126, 17}, {125, 18}, {128, 19}, {129, 20}, {127, 21}, {34, 24},
    {64, 24}, {94, 24},  {165, 26}, {169, 26}, {166, 27}, {170, 27}, {167, 28}, {171, 28},
};

// Gives 1, 2 or 3 by the first list that holds the sub-kind, and 0 when none does: sub-kind 4
// gives 2, 21 gives 3 and 12 gives 0.
constexpr int PrepareArgOf(int subKind)
{
    constexpr int one[] = {0, 1, 2, 3, 7, 8, 9, 10, 11, 25, 30, 108, 109, 122, 124, 168, 169, 170, 184, 187, 188, 193};
    constexpr int two[] = {4,   5,   6,   22,  23,  24,  27,  29,  80,  81,  88,  89,  90,  91,  92,  93,
                           94,  95,  96,  102, 104, 105, 107, 110, 111, 112, 113, 114, 116, 118, 121, 162,
                           163, 164, 165, 166, 167, 185, 190, 195, 196, 197, 198, 199, 200, 201, 202, 241};
    constexpr int three[] = {21,  26,  28,  82,  85,  86,  87,  97,  100, 101, 103, 106, 115,
                             117, 119, 123, 160, 161, 174, 175, 176, 180, 186, 189, 194};
    for (int value : one)
        if (value == subKind)
            return 1;
    for (int value : two)
        if (value == subKind)
            return 2;
    for (int value : three)
        if (value == subKind)
            return 3;
    return 0;
}

template<std::size_t... I> constexpr auto MakePrepareTable(std::index_sequence<I...>)
{
    // Expands the indices 0 to N-1 so that element i holds PrepareArgOf(i), filling
    // g_HitPrepareArg from the three lists.
    return std::array<int, sizeof...(I)>{PrepareArgOf(static_cast<int>(I))...};
}

// Text for refusal results 1 to 11. Anything else gives null, including 14, which OnSkillLearn
// formats itself.
const char* SkillLearnRefusal(BYTE result)
{
    switch (result) {
    case 1: return "You need more dexterity to train.";
    case 2: return "You need more strength to train.";
    case 3: return "You need more stamina to train.";
    case 4: return "You need more energy to train.";
    case 5: return "Your Level is too low to train.";
    case 6: return "You need a martial art book to train.";
    case 7: return "You have not trained this martial art.";
    case 8:
    case 9: return "You need more training experience to train.";
    case 10: return "You need to learn more martial arts to train.";
    case 11: return "Error";
    default: return nullptr;
    }
}

// The three hit results share one procedure; these are their differences.
enum class HitSource { Attack, Plain, Skill };

constexpr BYTE kHitMiss = 1;
constexpr BYTE kHitDamage = 2;
constexpr int kActionDodge = 7;
constexpr int kActionFlinch = 6;
constexpr int kActionSkill = 12;
// The critical number is drawn this far below the plain number, which sits at the top of the
// target's box.
constexpr float kSecondNumberDrop = 3.0f;
constexpr int kCriticalRumbleMs = 1500;
constexpr int kDamageRumbleMs = 1000;
constexpr BYTE kDestructibleNpcFlag = 100;
constexpr int kDamagedMesh = 1;

// Sounds by the own class 1 to 4: the critical hit given, the critical and plain hit taken.
constexpr int kCriticalGivenSounds[] = {50001201, 50001202, 50001203, 50001887};
constexpr int kCriticalTakenSounds[] = {50001256, 50001257, 50001258, 50001888};
constexpr int kHitTakenSounds[] = {50001253, 50001254, 50001255, 50001889};

// Picks by the local player's class, not by the classes of the objects in the hit: class 3 gives
// sounds[2]. Any class outside 1 to 4 gives 0, and PlayOwnClassSound skips it.
int OwnClassSound(const int (&sounds)[4])
{
    const BYTE cls = g_LocalPlayer.byClass;
    return cls >= 1 && cls <= 4 ? sounds[cls - 1] : 0;
}

void PlayOwnClassSound(const int (&sounds)[4])
{
    if (const int sound = OwnClassSound(sounds))
        g_LocalPlayer.PlaySound(sound);
}

// Refusal text for skill hit kinds 3 to 5. ApplyHit shows it and goes on, but these kinds end
// before any number is drawn.
const char* SkillHitRefusal(BYTE hitKind)
{
    switch (hitKind) {
    case 3: return "Not enough mana.";
    case 4: return "You have not trained this martial art.";
    case 5: return "Not enough life.";
    default: return nullptr;
    }
}

// A hit effect whose first effect starts at a copy of the target's transform.
void SpawnHitEffectAt(const CCharacter& target, int effect, const HitMessage& m, const CCharacter& attacker)
{
    // Only the target's a, b, c and v are used; the attacker's effect goes into unused because the
    // caller names the effect.
    int a = 0, b = 0, c = 0, v = 0, unused = 0;
    GetHitEffectParams(m.targetKind, target.bySubKind, a, b, c, v, m.attackerKind, attacker.bySubKind, unused);
    QuorGameEngine::EFFECTPACKAGE* package =
        QuorGameEngine::g_EffectManager.EnqHitEffectImmediately(effect, v, a, b, c, -1);
    StartAt(package, target.matWorld);
}

// A destructible NPC at half its gauge or less takes its damaged model, once: the model's mesh
// type tells that it has switched. The same object keeps its place, facing, name and record.
void SwitchToDamagedModel(CCharacter& npc, const sNpcInfo& info, const HitMessage& m)
{
    // Stops unless the NPC carries flag 100, its gauge is at most half (a gaugeMax of 100 switches
    // at 50 or less) and its mesh type is still 0. A nonzero type marks the switch as done.
    if (info.byNpcFlag != kDestructibleNpcFlag || m.gauge > m.gaugeMax / 2 || npc.model.GetMeshType() != 0)
        return;
    // Column 1 of the NPC's type row names the character resource whose mesh 1 is the damaged
    // model.
    const sIndexRecord* row = g_idxFuncNpcType.Find(info.byNpcType);
    if (row == nullptr)
        return;
    const int charId = row->GetInt(1);
    QuorGameEngine::CRes_Character* character = QuorGameEngine::GetCharacter(charId);
    if (character == nullptr)
        return;
    QuorGameEngine::Res_Mesh* mesh = character->GetMesh(kDamagedMesh);
    // Without mesh 1 or its first texture the NPC keeps its model, and a later hit tries again.
    if (mesh == nullptr || mesh->GetTexture(0) == nullptr)
        return;
    npc.SetModel(charId, kDamagedMesh, 0, -1);
    // The animation table pointer is cleared along with the model. bAlive 0 also stops ApplyHit
    // from turning the NPC toward later attackers. The gauge is set here because ApplyHit writes
    // it only on a damage hit.
    npc.pAniTypeTable = nullptr;
    npc.bAlive = 0;
    npc.wGauge = m.gauge;
    npc.wGaugeMax = m.gaugeMax;
    int meshEffects[] = {0, 1};
    npc.model.MakeMeshEffect(2, meshEffects);
}

// Finds both objects, then runs the source's own checks and effects, the own player's sounds and
// rumble, and last the miss or damage drawing. Any return leaves the later steps undone.
void ApplyHit(HitSource source, const HitMessage& m)
{
    const bool attackHit = source == HitSource::Attack;
    const bool plainHit = source == HitSource::Plain;
    // An attack hit about an unknown object is dropped; the others ask about it.
    CCharacter* attacker =
        attackHit ? FindObject(m.attackerKind, m.attackerId) : FindOrAskAbout(m.attackerKind, m.attackerId, m.x, m.z);
    if (attacker == nullptr)
        return;
    CCharacter* target =
        attackHit ? FindObject(m.targetKind, m.targetId) : FindOrAskAbout(m.targetKind, m.targetId, m.x, m.z);
    if (target == nullptr)
        return;
    if (source == HitSource::Skill) {
        // Skill arts 30, 60 and 90 end the hit before any refusal text or drawing.
        if (m.artId == 30 || m.artId == 60 || m.artId == 90)
            return;
        if (const char* refusal = SkillHitRefusal(m.hitKind))
            g_LocalPlayer.AddSystemMessage(refusal, kAlert);
    }
    // A dying target, or one in its skill action, ignores attack and skill hits; a plain hit still
    // reaches it.
    if (!plainHit && (target->nAction == kActionDying || target->nAction == kActionSkill))
        return;
    if (target->bMoving == 0 && (plainHit || target->bAlive == 1))
        target->FacePoint(attacker->vPos);
    if (source == HitSource::Skill) {
        // Art 63 binds persistent effect 5 to any target but the own character and then ends: no
        // reaction, numbers or gauge change follow.
        if (m.artId == 63) {
            if (!IsOwnCharacter(m.targetKind, m.targetId))
                BindEffectToObject(
                    target, QuorGameEngine::g_EffectManager.EnqOutGongPersistEffectImmediately(5, 0, 0, 0, 0, -1));
            return;
        }
        // Arts 101, 172 and 176 place hit effects 33, 58 and 59 at the target, and then the hit
        // carries on as usual.
        if (m.artId == 101)
            SpawnHitEffectAt(*target, 33, m, *attacker);
        else if (m.artId == 172)
            SpawnHitEffectAt(*target, 58, m, *attacker);
        else if (m.artId == 176)
            SpawnHitEffectAt(*target, 59, m, *attacker);
    }
    // An attack hit on an NPC without an NPC record ends here, before any sounds or numbers.
    if (attackHit && m.targetKind == OBJ_NPC) {
        // Only a record freed as an NPC's is read as one.
        const auto* info =
            target->pfnFreeUserData == FreeNpcInfo ? static_cast<const sNpcInfo*>(target->pUserData) : nullptr;
        if (info == nullptr)
            return;
        SwitchToDamagedModel(*target, *info, m);
    }
    const bool ownAttacker = IsOwnCharacter(m.attackerKind, m.attackerId);
    const bool ownTarget = IsOwnCharacter(m.targetKind, m.targetId);
    if (!plainHit) {
        // The own attacker's prepare argument comes from the target's sub-kind through
        // g_HitPrepareArg, and is 0 past the end of that table.
        if (ownAttacker)
            attacker->nPrepareArg = GetHitPrepareArg(target->bySubKind);
        if (m.critical != 0 && ownAttacker) {
            PlayOwnClassSound(kCriticalGivenSounds);
            RumblePad(kCriticalRumbleMs, 0);
        }
        // The own target rumbles only for nonzero damage, but hears a hit sound even on a miss;
        // whether the hit was critical picks the sound.
        if (ownTarget) {
            if (m.damage != 0)
                RumblePad(kDamageRumbleMs, 2);
            PlayOwnClassSound(m.critical != 0 ? kCriticalTakenSounds : kHitTakenSounds);
        }
    }
    // p1 sits at the top of the target's local box, and p2 is kSecondNumberDrop lower for the
    // critical number.
    Vector3 p1 = target->vPos;
    p1.y += target->bbLocal.max.y;
    Vector3 p2 = p1;
    p2.y -= kSecondNumberDrop;
    // Offsets the number kind by target. Damage numbers use 0 for a player and 1 otherwise, misses
    // use 2 and 3, and a critical always uses 4. A monster miss calls AddHitEffect(3, 0, p1).
    const int notPlayer = m.targetKind != OBJ_PLAYER ? 1 : 0;
    // Only an idle target, neither attacking nor moving, plays the dodge or flinch; on a plain hit
    // the target always dodges.
    const bool mayReact = target->bAttacking == 0 && target->bMoving == 0;
    // When an attack hits the own character, its last attack time and the pending attack count are
    // reset.
    if (attackHit && ownTarget) {
        g_dwLastAttackTime = 0;
        g_nPendingAttacks = 0;
    }
    // A hit of kind 2 with zero damage counts as a miss.
    if (m.hitKind == kHitMiss || (m.hitKind == kHitDamage && m.damage == 0)) {
        if (mayReact || plainHit) {
            target->SetActionChain(kActionDodge, 0, 0, 0, 1.0f);
            target->bActionEnded = 0;
        }
        QuorGameEngine::g_HitEffect.AddHitEffect(2 + notPlayer, 0, p1);
        return;
    }
    // Hit kinds other than 1 and 2, such as the refusals 3 to 5, draw nothing more.
    if (m.hitKind != kHitDamage)
        return;
    if (mayReact) {
        target->SetActionChain(kActionFlinch, 0, 0, 0, 1.0f);
        target->bActionEnded = 0;
    }
    target->wGauge = m.gauge;
    target->wGaugeMax = m.gaugeMax;
    // A pet the manager knows also has its record's life updated. A pet that FindPet finds but
    // that has no info ends the hit before its numbers.
    if (m.targetKind == OBJ_PET && g_PetManager.FindPet(m.targetId) != nullptr) {
        CPetInfo* pet = g_PetManager.GetPetInfo(m.targetId);
        if (pet == nullptr)
            return;
        pet->wLife = m.gauge;
        pet->wMaxLife = m.gaugeMax;
    }
    QuorGameEngine::g_HitEffect.AddHitEffect(notPlayer, m.damage, p1);
    if (!plainHit && m.critical != 0)
        QuorGameEngine::g_HitEffect.AddHitEffect(4, m.damage, p2);
    // Attack and plain hits bind the effect the attacker picks to the target. A skill hit adds an
    // effect only for art 24, placed at the target's current transform without binding.
    if (source != HitSource::Skill) {
        int a = 0, b = 0, c = 0, v = 0, effect = 0;
        GetHitEffectParams(m.targetKind, target->bySubKind, a, b, c, v, m.attackerKind, attacker->bySubKind, effect);
        BindEffectToObject(target, QuorGameEngine::g_EffectManager.EnqHitEffectImmediately(effect, v, a, b, c, -1));
    } else if (m.artId == 24) {
        QuorGameEngine::EFFECTPACKAGE* package =
            QuorGameEngine::g_EffectManager.EnqOutGongPersistEffectImmediately(8, 0, 0, 0, 0, -1);
        StartAt(package, target->matWorld);
    }
}

constexpr int kActionSkillCast = 11;
constexpr int kActionRebirthBurst = 15;
constexpr int kMoveArtSub = 12;
constexpr DWORD kArtBurst = 172;
constexpr DWORD kArtStillness = 130;
constexpr DWORD kArtPulse = 131;
constexpr int kEffectHidden = 178;
constexpr int kEffectBlind = 96;
constexpr int kEffectBoundAura = 69;
constexpr int kEffectGiantPet = 175;
constexpr int kPersistBoundAura = 11;
constexpr float kPulseScale = 1.1f;
constexpr float kGiantPetScale = 2.0f;
// The rebirth effects are 164 to 179, a narrower range than the rebirth arts 161 to 179: effect
// 162 is looked up in the template table, while art 162 uses the rebirth table.
constexpr int kRebirthEffectFirst = 164;
constexpr int kRebirthEffectLast = 179;

// Move arts 34, 64, 94 and 124 play the cast action with kMoveArtSub and set or clear the own
// bMoveArt flag.
bool IsMoveArt(DWORD id)
{
    return id == 34 || id == 64 || id == 94 || id == 124;
}

bool IsRebirthArt(DWORD id)
{
    return id >= kRebirthArtFirst && id <= kRebirthArtLast;
}

// The effect's duration at that level; 0 without a row and for the rebirth effects.
int EffectDuration(int effectId, int level)
{
    // Column 9 of the art's row at that level gives the duration. Rebirth effects skip the lookup
    // and get 0.
    if (effectId >= kRebirthEffectFirst && effectId <= kRebirthEffectLast)
        return 0;
    const sIndexRecord* row = g_idxMugongList.Find(effectId, level);
    return row != nullptr ? row->GetInt(9) : 0;
}

// An effect the object has already keeps its first level and duration.
void EnterEffect(CCharacter& object, int effectId, int level)
{
    object.effectTable.try_emplace(effectId, level, EffectDuration(effectId, level));
}

// The owner of a pet: the record's when it has one, else the object's own field; 0 for none.
DWORD PetOwnerId(const CCharacter& pet)
{
    // Only a record freed as a pet's is read as one.
    if (pet.pUserData != nullptr && pet.pfnFreeUserData == FreePetInfo)
        return static_cast<const CPetInfo*>(pet.pUserData)->dwOwnerId;
    // A pet whose record is missing, or is of another kind, falls back to the object's dwOwnerId.
    return pet.dwOwnerId;
}

// Effect 175 on a pet: the pet doubles and its owner enters the effect too. False when the
// owner is not there, which ends the message.
bool GrowPet(CCharacter& pet, int level)
{
    // Scales the pet before the owner check, so it stays doubled even when a missing owner ends
    // the message.
    pet.model.SetLocalScale({kGiantPetScale, kGiantPetScale, kGiantPetScale});
    const DWORD ownerId = PetOwnerId(pet);
    // A pet without an owner still grows, but no player enters effect 175.
    if (ownerId == 0)
        return true;
    CCharacter* owner = FindObject(OBJ_PLAYER, ownerId);
    if (owner == nullptr)
        return false;
    EnterEffect(*owner, kEffectGiantPet, level);
    return true;
}

// What a listed effect does beside entering: hidden others, the big pet, the pulse. False ends
// the message.
bool ApplyListedEffect(CCharacter& object, BYTE kind, DWORD id, int effectId, int level)
{
    // Effect 178 on another object only hides the model and is not entered. On the own character
    // it is entered, and the model stays drawn.
    if (effectId == kEffectHidden && !IsOwnCharacter(kind, id))
        object.bDrawModel = 0;
    else
        EnterEffect(object, effectId, level);
    if (effectId == kEffectGiantPet && kind == OBJ_PET && !GrowPet(object, level))
        return false;
    // Effect 131, the pulse art, also sets the pulse flag and a scale of 1.1.
    if (effectId == static_cast<int>(kArtPulse)) {
        object.bPulse = 1;
        object.fScale = kPulseScale;
    }
    return true;
}

} // namespace

// Each sub-kind from 0 to kHitPrepareArgCount-1 is mapped through PrepareArgOf.
const std::array<int, kHitPrepareArgCount> g_HitPrepareArg =
    MakePrepareTable(std::make_index_sequence<kHitPrepareArgCount>{});

int GetHitPrepareArg(int subKind)
{
    // Messages carry sub-kinds up to 255; the table holds 250.
    return subKind >= 0 && subKind < kHitPrepareArgCount ? g_HitPrepareArg[static_cast<std::size_t>(subKind)] : 0;
}

bool GetHitEffectParams(BYTE targetKind, BYTE targetSubKind, int& a, int& b, int& c, int& v, BYTE attackerKind,
                        BYTE attackerSubKind, int& effect)
{
    // All outputs start at 0, so a kind or sub-kind with no rule yields zeros. The result is
    // always true.
    a = b = c = v = effect = 0;
    if (targetKind == OBJ_PLAYER) {
        // Player targets go by class sub-kind: 1 and 3 give b 7, 2 gives 6 and 4 gives 5, each
        // with c -1. Other sub-kinds keep zeros.
        if (targetSubKind == 1 || targetSubKind == 3)
            b = 7, c = -1;
        else if (targetSubKind == 2)
            b = 6, c = -1;
        else if (targetSubKind == 4)
            b = 5, c = -1;
    } else if (targetKind == OBJ_MONSTER) {
        // The first row that lists the sub-kind wins: a monster of sub-kind 5 gets a 1, b 7, c -6
        // and v 100.
        for (const TargetRow& row : kMonsterTargetRows) {
            if (Lists(row.types, targetSubKind)) {
                a = row.a, b = row.b, c = row.c, v = row.v;
                break;
            }
        }
    }
    if (attackerKind == OBJ_PLAYER) {
        // A nonzero account flag gives every player attacker 50 plus QuorRand() % 3, whatever its
        // class.
        if (g_ClientApp.byAccountFlag != 0) {
            effect = 50 + QuorRand() % 3;
        } else {
            // Class sub-kinds 2, 3 and 4 give 1, 21 and 41; sub-kind 1 and all others give 0.
            switch (attackerSubKind) {
            case 2: effect = 1; break;
            case 3: effect = 21; break;
            case 4: effect = 41; break;
            default: effect = 0; break;
            }
        }
    } else if (attackerKind == OBJ_MONSTER) {
        for (const AttackerRow& row : kMonsterAttackerRows) {
            if (Lists(row.types, attackerSubKind)) {
                effect = row.effect;
                break;
            }
        }
    }
    return true;
}

// The first matching row wins: 64 gives 24 and 170 gives 27. An unlisted id gives -1, which
// callers take as no slot.
int GetStatusEffectSlot(int effectId)
{
    for (const StatusSlotRow& row : kStatusSlots)
        if (row.effectId == effectId)
            return row.slot;
    return -1;
}

int BindEffectToObject(CCharacter* object, QuorGameEngine::EFFECTPACKAGE* package)
{
    if (object == nullptr || package == nullptr || package->pInstance == nullptr)
        return 0;
    QuorGameEngine::EFFECTPACKAGEPAIR* pair = package->pInstance->pPair;
    if (pair == nullptr || package->pEffect == nullptr)
        return 0;
    // Parenting to the character transform makes the effect follow the object, and the pair is
    // kept in extraEffects with its generation. Returns 0 and changes nothing when any link is
    // missing.
    pair->pParentTM = object->model.GetCharTM();
    object->extraEffects.push_back({pair, pair->dwGeneration});
    return 1;
}

int PlaceEffectAtObject(CCharacter* object, QuorGameEngine::EFFECTPACKAGE* package, bool keep)
{
    if (object == nullptr || package == nullptr || package->pInstance == nullptr)
        return 0;
    QuorGameEngine::EFFECTPACKAGEPAIR* pair = package->pInstance->pPair;
    if (pair == nullptr || package->pEffect == nullptr)
        return 0;
    // Copies the transform once, so the effect stays where the object stood. With keep set, the
    // pair is also recorded as a bound effect is.
    pair->matWorld = object->matWorld;
    if (keep)
        object->extraEffects.push_back({pair, pair->dwGeneration});
    return 1;
}

void RumblePad(int durationMs, int preset)
{
    // Without g_cj the call does nothing. The parameters are set before the rumble starts.
    if (QuorGameEngine::g_cj == nullptr)
        return;
    QuorGameEngine::g_cj->Change_Para(durationMs, preset);
    QuorGameEngine::g_cj->Rumble_Start();
}

int OnPlayerDeath(CPacket* packet)
{
    PlayerDeathMessage m;
    // An unreadable body or a cell off the map is dropped before the player is looked up.
    if (!Read(*packet, m) || !CellInMap(m.x, m.z))
        return 1;
    const DWORD id = m.playerId;
    const BYTE state = m.state;
    const WORD x = m.x;
    const WORD z = m.z;
    CCharacter* player = FindOrAskAbout(OBJ_PLAYER, id, x, z);
    if (player == nullptr)
        return 1;
    // State 0 stands the player up. State 5 starts dying unless the player is already dying. Other
    // states change nothing.
    if (state == kDeathStateUp) {
        player->SetActionChain(kActionStandUp, 0, 0, 1, 1.0f);
        player->bStandOnObject = 0;
    } else if (state == kDeathStateDies && player->nAction != kActionDying) {
        player->SetActionChain(kActionDying, 12, 0, 0, 1.0f);
        // The dying animation plays once instead of looping.
        player->model.SetLoopAnimation(false);
        // Only the own death records the death cell, marks the player dead and starts a 2000 ms
        // fade that names OnDeathFadeDone for its end.
        if (id == g_LocalPlayer.dwCharId) {
            g_wDeathCellX = x;
            g_wDeathCellZ = z;
            g_LocalPlayer.bDead = 1;
            StartFade(0, 1, OnDeathFadeDone, kDeathFadeMs, 1);
        }
    }
    return 1;
}

int OnAttackBegin(CPacket* packet)
{
    AttackBeginMessage message;
    if (!Read(*packet, message))
        return 1;
    const sPendingAttackHit& m = message.attack;
    if (!CellInMap(m.wX, m.wZ))
        return 1;
    // A player's speed byte may be missing: the local keeps 9.
    const BYTE speed = message.speed.value_or(kDefaultAttackSpeed);
    CCharacter* attacker = FindOrAskAbout(m.byAttackerKind, m.dwAttackerId, m.wX, m.wZ);
    if (attacker == nullptr)
        return 1;
    CCharacter* target = FindOrAskAbout(m.byTargetKind, m.dwTargetId, m.wX, m.wZ);
    if (target == nullptr)
        return 1;
    attacker->SetActionChain(kActionAttack, 0, -1, 0, 1.0f);
    // Speed 9 plays at 1.0 and 18 at 2.0; anything above 18 stays at 2.0.
    attacker->model.SetAnimationSpeed(std::min(static_cast<float>(speed) / kSpeedDivisor, kMaxAnimationSpeed));
    attacker->bActionEnded = 0;
    attacker->bAttacking = 1;
    attacker->FacePoint(target->vPos);
    // The own attacker keeps the whole hit and the animation's timer trigger count. byActKind is 0
    // here, while OnSkillBegin sets 1 for a pending skill. This handler sends nothing for the own
    // character.
    if (IsOwnCharacter(m.byAttackerKind, m.dwAttackerId)) {
        g_PendingAttackHit = m;
        g_nPendingAttacks = attacker->model.GetTimerTriggerCount();
        attacker->byActKind = 0;
    }
    // A pet the manager knows records when it attacked and a copy of the hit. The hit is sent at
    // once only when the animation has no timer trigger; a missing record stops before any of
    // this.
    if (m.byAttackerKind == OBJ_PET && g_PetManager.FindPet(m.dwAttackerId) != nullptr) {
        CPetInfo* info = g_PetManager.GetPetInfo(m.dwAttackerId);
        if (info == nullptr)
            return 1;
        info->dwLastAttackTime = QuorGameEngine::g_dwCurTime;
        info->attackHit.byAttackerKind = m.byAttackerKind;
        info->attackHit.dwAttackerId = m.dwAttackerId;
        info->attackHit.byTargetKind = m.byTargetKind;
        info->attackHit.dwTargetId = m.dwTargetId;
        info->attackHit.wX = m.wX;
        info->attackHit.wZ = m.wZ;
        info->attackHit.byHeight = m.byHeight;
        info->attackHit.byAttack = m.byAttack;
        if (attacker->model.GetTimerTriggerCount() == 0)
            SendAttackHit(m.byAttackerKind, m.dwAttackerId, m.wX, m.wZ, m.byHeight, m.byTargetKind, m.dwTargetId,
                          m.byAttack);
    }
    return 1;
}

int OnAttackApproach(CPacket* packet)
{
    AttackApproachMessage m;
    // Both the attacker's cell and the destination cell must lie on the map.
    if (!Read(*packet, m) || !CellInMap(m.x, m.z) || !CellInMap(m.destX, m.destZ))
        return 1;
    const BYTE attackerKind = m.attackerKind;
    const DWORD attackerId = m.attackerId;
    const WORD x = m.x;
    const WORD z = m.z;
    WORD destX = m.destX;
    WORD destZ = m.destZ;
    const BYTE missileValue = m.missileValue;
    const WORD missileTime = m.missileTime;
    const DWORD targetId = m.targetId;
    const BYTE targetKind = m.targetKind;
    CCharacter* attacker = FindOrAskAbout(attackerKind, attackerId, x, z);
    if (attacker == nullptr)
        return 1;
    // A known target replaces the destination in the message with the target's current cell.
    if (CCharacter* target = FindObject(targetKind, targetId)) {
        short cellX = 0;
        short cellZ = 0;
        target->GetCell(&cellX, &cellZ);
        destX = static_cast<WORD>(cellX);
        destZ = static_cast<WORD>(cellZ);
    }
    attacker->SetActionChain(kActionAttack, 0, -1, 0, 1.0f);
    attacker->bActionEnded = 0;
    attacker->bAttacking = 1;
    attacker->FaceCell(destX, destZ);
    // The missile's destination, value, time and target are stored on the attacker; this handler
    // sends nothing.
    attacker->wMissileX = destX;
    attacker->wMissileZ = destZ;
    attacker->wMissileValue = missileValue;
    attacker->wMissileTime = missileTime;
    attacker->dwMissileTargetId = targetId;
    attacker->byMissileTargetKind = targetKind;
    return 1;
}

// Their bodies are read by nobody.
int OnIgnored400C(CPacket*)
{
    return 1;
}
int OnIgnored400E(CPacket*)
{
    return 1;
}
int OnIgnored4010(CPacket*)
{
    return 1;
}
int OnIgnored4012(CPacket*)
{
    return 1;
}

int OnStatRaise(CPacket* packet)
{
    BYTE result = 0;
    FieldReader read(*packet);
    read(result);
    // Any nonzero result shows the skills notice. A zero result or a cut body shows nothing.
    if (read.Whole() && result != 0)
        Notify(Notice::NotEnoughSkills);
    return 1;
}

int OnQuickslotUse(CPacket* packet)
{
    BYTE result = 0;
    DWORD value = 0;
    BYTE slot = 0;
    FieldReader read(*packet);
    // The byte after the result is skipped unread.
    read(result).Skip<BYTE>()(value)(slot);
    // The bar holds ten slots; a larger number would later read past them.
    if (!read.Whole() || slot < kSlotFirst || slot > kSlotLast || g_LocalPlayer.pQuickSlotBar == nullptr)
        return 1;
    // Result 0 selects the slot with the value; any other result selects it with 0.
    g_LocalPlayer.pQuickSlotBar->SetSelected(slot, result == 0 ? value : 0);
    return 1;
}

int OnSkillLearn(CPacket* packet)
{
    SkillLearnMessage m;
    if (!Read(*packet, m))
        return 1;
    const BYTE result = m.result;
    const DWORD artId = m.artId;
    const BYTE level = m.level;
    const WORD skillPoints = m.skillPoints;
    if (result == 0) {
        // Arts 161 to 179 come from the rebirth table and pass 0 as SetSkill's second argument.
        // Other arts pass the low byte of template column 3.
        const bool rebirth = artId >= kRebirthArtFirst && artId <= kRebirthArtLast;
        const int key = static_cast<int>(artId);
        const sIndexRecord* row = rebirth ? g_idxRebirthMugong.Find(key) : g_idxMugongTemplate.Find(key);
        // A missing row or skill list skips SetSkill, but the notice, the points and the sound
        // still follow.
        if (row != nullptr && g_LocalPlayer.pSkillList != nullptr)
            g_LocalPlayer.pSkillList->SetSkill(artId, rebirth ? 0 : static_cast<BYTE>(row->GetInt(3) & 0xFF), level);
        if (level == 1)
            Notify(Notice::MartialArtObtained);
        // UpdateSkillPoints runs before the points from the message are written over wSkillPoints.
        g_LocalPlayer.UpdateSkillPoints(1);
        g_LocalPlayer.PlaySound(kLearnSound);
        g_LocalPlayer.wSkillPoints = skillPoints;
        return 1;
    }
    // Results 1 to 11 show their text, 14 shows the level as the rebirth count, and any other
    // failure shows nothing. Every failure plays the refusal sound.
    if (const char* refusal = SkillLearnRefusal(result)) {
        g_LocalPlayer.AddSystemMessage(refusal, kAlert);
    } else if (result == 14) {
        char text[64];
        // snprintf cuts the text to fit the 64-byte buffer and ends it with a terminator.
        std::snprintf(text, sizeof text, "Only for %d time(s) Rebirthed charater", level);
        g_LocalPlayer.AddSystemMessage(text, kAlert);
    }
    g_LocalPlayer.PlaySound(kRefusalSound);
    return 1;
}

int OnLevelUpEffect(CPacket* packet)
{
    DWORD id = 0;
    BYTE first = 0;
    BYTE second = 0;
    FieldReader read(*packet);
    read(id)(first)(second);
    if (!read.Whole())
        return 1;
    CCharacter* player = FindObject(OBJ_PLAYER, id);
    if (player == nullptr)
        return 1;
    // Each nonzero flag binds its own level-up effect, 0 or 1, so both may show together.
    if (first != 0)
        BindEffectToObject(player, QuorGameEngine::g_EffectManager.EnqLevelUpEffectImmediately(0, 0, 0, 0, 0, -1));
    if (second != 0)
        BindEffectToObject(player, QuorGameEngine::g_EffectManager.EnqLevelUpEffectImmediately(1, 0, 0, 0, 0, -1));
    return 1;
}

int OnAttackHit(CPacket* packet)
{
    AttackHitMessage m;
    // Each hit handler needs a whole body and a cell on the map before it calls ApplyHit.
    if (Read(*packet, m) && CellInMap(m.x, m.z))
        ApplyHit(HitSource::Attack, m);
    return 1;
}

int OnHit(CPacket* packet)
{
    PlainHitMessage m;
    if (Read(*packet, m) && CellInMap(m.x, m.z))
        ApplyHit(HitSource::Plain, m);
    return 1;
}

int OnSkillHit(CPacket* packet)
{
    SkillHitMessage m;
    if (Read(*packet, m) && CellInMap(m.x, m.z))
        ApplyHit(HitSource::Skill, m);
    return 1;
}

int OnSkillBegin(CPacket* packet)
{
    SkillBeginMessage message;
    if (!Read(*packet, message))
        return 1;
    const BYTE result = message.result;
    const sPendingSkillHit& m = message.skill;
    // Results 1 and 2 show their notice. Any nonzero result ends the message before the caster is
    // looked up.
    if (result == 1)
        Notify(Notice::NotEnoughMana);
    else if (result == 2)
        Notify(Notice::MartialArtNotTrained);
    if (result != 0 || !CellInMap(m.wX, m.wZ) || !CellInMap(m.wTargetX, m.wTargetZ))
        return 1;
    CCharacter* caster = FindOrAskAbout(m.byCasterKind, m.dwCasterId, m.wX, m.wZ);
    if (caster == nullptr)
        return 1;
    const bool own = IsOwnCharacter(m.byCasterKind, m.dwCasterId);
    if (m.byCasterKind == OBJ_PLAYER) {
        const int key = static_cast<int>(m.dwArtId);
        const bool rebirth = IsRebirthArt(m.dwArtId);
        const sIndexRecord* row = rebirth ? g_idxRebirthMugong.Find(key) : g_idxMugongTemplate.Find(key);
        if (row == nullptr)
            return 1;
        // The animation variant is template column 2, or column 3 for a rebirth art.
        const int variant = row->GetInt(rebirth ? 3 : 2);
        caster->FaceCell(m.wTargetX, m.wTargetZ);
        // Art 172 lies in the rebirth range but is matched first, so it plays the burst action
        // with QuorRand() % 3 as its variant.
        if (m.dwArtId == kArtBurst) {
            caster->SetActionChain(kActionRebirthBurst, 0, QuorRand() % 3, -1, 1.0f);
        } else if (rebirth) {
            caster->SetActionChain(kActionSkillCast, 0, variant, -1, 1.0f);
        } else if (IsMoveArt(m.dwArtId)) {
            // A move art already in the caster's effect table plays no new action.
            if (caster->effectTable.count(key) == 0) {
                caster->SetActionChain(kActionSkillCast, 0, kMoveArtSub, -1, 1.0f);
                // Only the own walk takes the art's variant.
                if (own)
                    g_LocalPlayer.nMoveArtAnim = variant;
            }
        } else if (m.dwArtId == kArtStillness) {
            // Stillness plays its variant once and sets bHoldPose, which OnBuffRemove clears.
            caster->SetAction(kActionSkillCast, variant, 1.0f);
            caster->model.SetLoopAnimation(false);
            caster->bHoldPose = 1;
        } else {
            caster->SetActionChain(kActionSkillCast, 0, variant, -1, 1.0f);
        }
        if (m.dwArtId == kArtPulse)
            caster->bPulse = 1;
    } else if (m.byCasterKind == OBJ_MONSTER) {
        // A monster caster always plays the cast action with variant 0.
        caster->SetActionChain(kActionSkillCast, 0, 0, -1, 1.0f);
    }
    // A target that is found turns the caster to its position, after any facing toward the target
    // cell.
    if (const CCharacter* target = FindObject(m.byTargetKind, m.dwTargetId))
        caster->FacePoint(target->vPos);
    caster->bAttacking = 1;
    // Only the own caster sends the hit. It goes at once when the animation has no timer trigger;
    // otherwise it is kept in g_PendingSkillHit with byActKind 1.
    if (!own)
        return 1;
    if (caster->model.GetTimerTriggerCount() == 0) {
        SendSkillHit(m.dwArtId, m.byCasterKind, m.dwCasterId, m.wX, m.wZ, m.byHeight, m.byTargetKind, m.dwTargetId,
                     m.wTargetX, m.wTargetZ, m.byTargetHeight);
    } else {
        g_PendingSkillHit = m;
        caster->byActKind = 1;
    }
    return 1;
}

namespace {

// The object a whole status effect message names; null when it is not there.
CCharacter* ReadBuffTarget(CPacket& packet, BuffMessage& m)
{
    // A cut body gives null, the same as an absent object.
    return Read(packet, m) ? FindObject(m.kind, m.id) : nullptr;
}

} // namespace

int OnBuffAdd(CPacket* packet)
{
    BuffMessage m;
    CCharacter* object = ReadBuffTarget(*packet, m);
    if (object == nullptr)
        return 1;
    const int effectId = static_cast<int>(m.effectId);
    const bool own = IsOwnCharacter(m.kind, m.id);
    // Effect 178 hides another object without entering it; the own character enters it instead.
    if (effectId == kEffectHidden && !own)
        object->bDrawModel = 0;
    else
        EnterEffect(*object, effectId, m.level);
    // Blindness sets g_bBlinded only for the own character, and the map's decals are cleared in
    // either case.
    if (effectId == kEffectBlind) {
        if (own)
            g_bBlinded = 1;
        g_MapManager.ClearDecals();
    }
    // Effect 69 binds persistent effect 11, so the effect follows the object.
    if (effectId == kEffectBoundAura)
        BindEffectToObject(object, QuorGameEngine::g_EffectManager.EnqOutGongPersistEffectImmediately(kPersistBoundAura,
                                                                                                      0, 0, 0, 0, -1));
    // A giant pet whose owner is missing ends the message before the move-art step.
    if (effectId == kEffectGiantPet && m.kind == OBJ_PET && !GrowPet(*object, m.level))
        return 1;
    // A move art sets the own bMoveArt flag; any other object plays the cast action instead.
    if (IsMoveArt(m.effectId)) {
        if (own)
            g_LocalPlayer.bMoveArt = 1;
        else
            object->SetActionChain(kActionSkillCast, 0, kMoveArtSub, -1, 1.0f);
    }
    return 1;
}

int OnBuffRemove(CPacket* packet)
{
    BuffMessage m;
    CCharacter* object = ReadBuffTarget(*packet, m);
    if (object == nullptr)
        return 1;
    const int effectId = static_cast<int>(m.effectId);
    const bool own = IsOwnCharacter(m.kind, m.id);
    // Read before the erase, so removing stillness knows whether the object had it.
    const bool stillness = object->effectTable.count(static_cast<int>(kArtStillness)) != 0;
    object->effectTable.erase(effectId);
    const int slot = GetStatusEffectSlot(effectId);
    // A slotted effect has its persistent pair dequeued and its handle reset. Blindness clears
    // g_bBlinded only for the own character, and only here, since 96 has slot 10.
    if (slot >= 0) {
        QuorGameEngine::sEffectPairHandle& pair = object->statusEffects[static_cast<std::size_t>(slot)];
        QuorGameEngine::g_EffectManager.DeqEffectPackagePair(pair);
        pair = {};
        if (effectId == kEffectBlind && own)
            g_bBlinded = 0;
    }
    // Removing stillness plays its cast variant once, in reverse, and clears the held pose.
    if (effectId == static_cast<int>(kArtStillness) && stillness) {
        const sIndexRecord* row = g_idxMugongTemplate.Find(static_cast<int>(kArtStillness));
        object->SetActionChain(kActionSkillCast, 0, row != nullptr ? row->GetInt(2) : 0, -1, 1.0f);
        object->model.StopEffect();
        object->model.SetReverseAnimation();
        object->model.SetLoopAnimation(false);
        object->bHoldPose = 0;
    }
    if (effectId == static_cast<int>(kArtPulse))
        object->bPulse = 0;
    // The pet returns to scale 1 and its owner loses effect 175. A missing owner ends the message
    // before the move-art and hidden steps.
    if (effectId == kEffectGiantPet && m.kind == OBJ_PET) {
        object->model.SetLocalScale({1.0f, 1.0f, 1.0f});
        if (const DWORD ownerId = PetOwnerId(*object)) {
            CCharacter* owner = FindObject(OBJ_PLAYER, ownerId);
            if (owner == nullptr)
                return 1;
            owner->effectTable.erase(kEffectGiantPet);
        }
    }
    if (own && IsMoveArt(m.effectId))
        g_LocalPlayer.bMoveArt = 0;
    // Removing 178 always redraws the model, whether or not it is the own character.
    if (effectId == kEffectHidden)
        object->bDrawModel = 1;
    return 1;
}

namespace {

// An effect a list may name: one with a row of its table.
bool HasEffectRow(DWORD effectId)
{
    // Rebirth effects 164 to 179 are looked up in the rebirth table and all others in the template
    // table. Both list handlers skip an effect that has no row.
    const int key = static_cast<int>(effectId);
    const bool rebirth = key >= kRebirthEffectFirst && key <= kRebirthEffectLast;
    return rebirth ? g_idxRebirthMugong.Find(key) != nullptr : g_idxMugongTemplate.Find(key) != nullptr;
}

} // namespace

int OnBuffList(CPacket* packet)
{
    BuffListMessage m;
    if (!Read(*packet, m))
        return 1;
    CCharacter* object = FindObject(m.kind, m.id);
    if (object == nullptr)
        return 1;
    // Unlike OnBuffListMulti, this list only enters effects and sets the pulse; it neither hides
    // nor grows anything.
    for (const BuffEntry& e : m.effects) {
        if (!HasEffectRow(e.effectId))
            continue;
        EnterEffect(*object, static_cast<int>(e.effectId), e.level);
        if (e.effectId == kArtPulse) {
            object->bPulse = 1;
            object->fScale = kPulseScale;
        }
    }
    return 1;
}

int OnBuffListMulti(CPacket* packet)
{
    BuffListMultiMessage m;
    // The result of the read is not checked, and every object it filled is applied.
    Read(*packet, m);
    for (const BuffListObject& listed : m.objects) {
        CCharacter* object = FindObject(listed.kind, listed.id);
        for (const BuffEntry& e : listed.effects) {
            // A missing object skips only its own entries. A false from ApplyListedEffect ends the
            // whole message and leaves later objects untouched.
            if (object == nullptr || !HasEffectRow(e.effectId))
                continue;
            if (!ApplyListedEffect(*object, listed.kind, listed.id, static_cast<int>(e.effectId), e.level))
                return 1;
        }
    }
    return 1;
}

int OnMonsterEffect(CPacket* packet)
{
    BYTE kind = 0;
    DWORD id = 0;
    FieldReader read(*packet);
    // The third field is skipped unread, and only a monster kind goes on.
    read(kind)(id).Skip<DWORD>();
    if (!read.Whole() || kind != OBJ_MONSTER)
        return 1;
    CCharacter* monster = FindObject(OBJ_MONSTER, id);
    CCharacter* self = OwnCharacterObject();
    if (monster == nullptr || self == nullptr)
        return 1;
    Vector3 to = self->vPos;
    // The effect starts at the monster's transform and goes to a point two thirds up the own
    // character's box: a box top of 3 gives a point 2 above its position.
    to.y += self->bbLocal.max.y * 2.0f / 3.0f;
    QuorGameEngine::EFFECTPACKAGE* package =
        QuorGameEngine::g_EffectManager.EnqExpAcquireEffectImmediately(to, 0, 0, 0, 0, -1);
    StartAt(package, monster->matWorld);
    return 1;
}

int OnAction(CPacket* packet)
{
    DWORD id = 0;
    BYTE action = 0;
    BYTE mode = 0;
    FieldReader read(*packet);
    read(id)(action)(mode);
    if (!read.Whole())
        return 1;
    CCharacter* player = FindObject(OBJ_PLAYER, id);
    if (player == nullptr)
        return 1;
    // Mode 1 passes the action twice, followed by 1 and 2. Any other mode is passed as the third
    // argument, with 0 after it.
    if (mode == 1)
        player->SetActionChain(action, action, 1, 2, 1.0f);
    else
        player->SetActionChain(action, 0, mode, 0, 1.0f);
    return 1;
}

namespace {

// Unequip messages for ids below this value are dropped.
constexpr DWORD kLookUnequipMinId = 400000000;
// Equip messages for slot 4 are dropped.
constexpr BYTE kLookEquipIgnoredSlot = 4;

sPlayerLook* LookRecord(const CCharacter& player)
{
    // Only a record freed as a player look is read as one. Anything else gives null, and the
    // change is dropped.
    return player.pfnFreeUserData == FreePlayerLook ? static_cast<sPlayerLook*>(player.pUserData) : nullptr;
}

void Redraw(CCharacter& character, sPlayerLook& look)
{
    ApplyEquipmentLook(&character, look.wEquipType, look.byEquipGrade, look.byEquipLook);
}

// Writes the slot and redraws the player's pets that are not dying, and the player unless told.
int ChangeLook(CPacket& packet, bool equip, bool unequip)
{
    LookMessage m;
    if (!Read(packet, m) || (equip && m.slot == kLookEquipIgnoredSlot) || (unequip && m.id < kLookUnequipMinId))
        return 1;
    CCharacter* player = FindObject(OBJ_PLAYER, m.id);
    if (player == nullptr)
        return 1;
    sPlayerLook* look = LookRecord(*player);
    if (look == nullptr)
        return 1;
    // Unequip writes zeros into the slot, whatever the body sent.
    if (unequip)
        m.itemType = 0, m.grade = 0, m.look = 0;
    look->wEquipType[m.slot] = m.itemType;
    look->byEquipGrade[m.slot] = m.grade;
    look->byEquipLook[m.slot] = m.look;
    for (const auto& [key, entry] : g_WorldObjectTable.GetEntries()) {
        // The low byte of the key holds the object kind. Stale entries and other kinds are
        // skipped.
        if ((key & 0xFF) != OBJ_PET || CWorldObjectTable::IsStale(entry))
            continue;
        CCharacter* pet = entry->pObject;
        // Pets are matched by the object's dwOwnerId and take their owner's look. Dying pets are
        // left as they are.
        if (pet != nullptr && pet->dwOwnerId == m.id && pet->nAction != kActionDying)
            Redraw(*pet, *look);
    }
    // An unequip of the own character updates the record but does not redraw the own model.
    if (!(unequip && m.id == g_LocalPlayer.dwCharId))
        Redraw(*player, *look);
    return 1;
}

} // namespace

int OnLookEquip(CPacket* packet)
{
    return ChangeLook(*packet, true, false);
}

int OnLookChange(CPacket* packet)
{
    return ChangeLook(*packet, false, false);
}

int OnLookUnequip(CPacket* packet)
{
    return ChangeLook(*packet, false, true);
}

namespace {

const char* FameText(DWORD fame)
{
    // Fame bands: 0 to 27 great bad, 28 to 121 bad, 122 to 126 beginning bad, 127 middle, 128 to
    // 132 beginning good, 133 to 226 good, and above that great good. A fame of 130 gives
    // Beginning Good Man.
    if (fame <= 27)
        return "Became a great Bad Man";
    if (fame <= 121)
        return "Became a Bad Man";
    if (fame <= 126)
        return "Became a Beginning Bad Man";
    if (fame == 127)
        return "Became a Middle";
    if (fame <= 132)
        return "Became a Beginning Good Man";
    if (fame <= 226)
        return "Became a Good Man";
    return "Became a Great Good Man";
}

// Aura kind k enters effect 149+k, which is 150 to 154 for kinds 1 to 5, and binds persistent
// effect 30+k.
constexpr int kAuraEffectFirst = 150;
constexpr int kAuraEffectLast = 154;
constexpr int kAuraEffectBase = 149;
constexpr int kAuraPersistBase = 30;
constexpr int kAuraSoundFirstClass = 50002232;
constexpr int kAuraSound = 50002233;
constexpr int kActionSit = 13;
constexpr int kTradeCancel = 9;

void ClearStatusSlot(CCharacter& object, int slot)
{
    QuorGameEngine::sEffectPairHandle& pair = object.statusEffects[static_cast<std::size_t>(slot)];
    QuorGameEngine::g_EffectManager.DeqEffectPackagePair(pair);
    pair = {};
}

// Clears every aura effect and the aura slot first, so a player holds at most one aura; kind 0
// stops after the clearing. Kind 3 at level 2 enters effect 152 at level 2 and binds persistent
// effect 33. Kinds above 5 enter an effect but bind nothing.
void SetAura(CCharacter& player, DWORD kind, DWORD level)
{
    for (int effect = kAuraEffectFirst; effect <= kAuraEffectLast; ++effect)
        player.effectTable.erase(effect);
    ClearStatusSlot(player, kAuraStatusSlot);
    if (kind == 0) {
        player.byAuraKind = 0;
        player.byAuraLevel = 0;
        return;
    }
    player.byAuraKind = static_cast<BYTE>(kind);
    player.byAuraLevel = static_cast<BYTE>(level);
    EnterEffect(player, kAuraEffectBase + static_cast<int>(kind & 0xFF), static_cast<int>(level));
    if (kind <= 5)
        BindEffectToObject(&player, QuorGameEngine::g_EffectManager.EnqOutGongPersistEffectImmediately(
                                        kAuraPersistBase + static_cast<int>(kind), 0, 0, 0, 0, -1));
    // The pose follows the player's class sub-kind: 1 and 2 use variant 12, 3 uses 10, 4 uses 0,
    // and others play no pose.
    switch (player.bySubKind) {
    case 1:
    case 2: player.SetActionChain(kActionSkillCast, 0, kMoveArtSub, -1, 1.0f); break;
    case 3: player.SetActionChain(kActionSkillCast, 0, 10, -1, 1.0f); break;
    case 4: player.SetActionChain(kActionSkillCast, 0, 0, -1, 1.0f); break;
    default: break;
    }
    // The sound plays through the local player, whichever player gained the aura.
    g_LocalPlayer.PlaySound(player.bySubKind == 1 ? kAuraSoundFirstClass : kAuraSound);
}

void SetMark(CCharacter& player, DWORD which, DWORD value, DWORD shown)
{
    // A which of 1 drives bEffect59, slot B and persistent effect 58; any other value drives
    // bEffect57, slot A and 56. Shown 0 clears the slot, 1 binds the effect, and other values
    // leave it as it is.
    const bool second = which == 1;
    (second ? player.bEffect59 : player.bEffect57) = static_cast<BYTE>(value);
    if (shown == 0)
        ClearStatusSlot(player, second ? kMarkStatusSlotB : kMarkStatusSlotA);
    else if (shown == 1)
        BindEffectToObject(&player, QuorGameEngine::g_EffectManager.EnqOutGongPersistEffectImmediately(second ? 58 : 56,
                                                                                                       0, 0, 0, 0, -1));
}

} // namespace

int OnAlignment(CPacket* packet)
{
    AlignmentMessage m;
    if (!Read(*packet, m))
        return 1;
    const BYTE kind = m.kind;
    const DWORD id = m.playerId;
    const DWORD a = m.a;
    const DWORD b = m.b;
    const DWORD c = m.c;
    const std::string& s1 = m.s1;
    const std::string& s2 = m.s2;
    CCharacter* player = FindObject(OBJ_PLAYER, id);
    if (player == nullptr)
        return 1;
    const bool own = id == g_LocalPlayer.dwCharId;
    switch (kind) {
    case 1:
        // The notoriety is stored and SetNotoriety(-99) is called; only the own player gets the
        // fame text.
        player->nNotoriety = static_cast<int>(a);
        player->SetNotoriety(-99);
        if (own)
            g_LocalPlayer.AddSystemMessage(FameText(a), kPlain);
        break;
    case 2:
        // Any store message resets the action. A value a of 0 closes the store, 1 opens it with
        // title s1 and text s2, and other values change nothing more.
        player->SetAction(0, 0, 1.0f);
        if (a == 0) {
            player->bStoreOpen = 0;
        } else if (a == 1) {
            player->bStoreOpen = 1;
            player->strStoreTitle = s1;
            player->strStoreText = s2;
        }
        break;
    case 3:
        // The full-bag warning shows whichever player the message names, as long as that player is
        // found.
        if (g_pUIManager != nullptr)
            g_pUIManager->ShowNotice("[ Warning ]|Items can be dropped|on the ground|because your sack is full.",
                                     NOTICE_STYLE_OK, NOTICE_NONE, kNoticeX, kNoticeY);
        Notify(Notice::BagFull);
        // Only an open trade is cancelled: otherwise the requester may be a party or guild ask.
        if (g_pUIManager != nullptr && g_pUIManager->IsShow(WND_TRADE, -1))
            SendTradeAction(kTradeCancel, g_LocalPlayer.dwRequesterId);
        break;
    // Only the low byte of a is kept, both here and for the name mark.
    case 4: player->byNameState = static_cast<BYTE>(a & 0xFF); break;
    case 9: player->byNameMark = static_cast<BYTE>(a & 0xFF); break;
    case 7:
        // Turns the player to direction a and then sits.
        player->SetDirection(static_cast<WORD>(a));
        player->SetAction(kActionSit, 0, 1.0f);
        break;
    // Sets the aura of kind a at level b; case 11 sets mark a with value b and display c.
    case 8: SetAura(*player, a, b); break;
    case 11: SetMark(*player, a, b, c); break;
    default: break;
    }
    return 1;
}
