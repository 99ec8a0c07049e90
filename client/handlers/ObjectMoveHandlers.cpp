/*
 * Turns server messages about monsters, pets and other world objects into changes on the client's
 * characters. Each handler reads its message with a Read overload and finds the character. It then
 * sets cells, directions, actions, animation speeds, models or effects. The move, chase and stop
 * handlers ask the server about objects not yet registered and skip own pets, which the client
 * steers itself; gauges and pet actions look objects up without asking. The last handler fills the
 * NPC trade grid from a shop message and hands the grid the items it accepts. Every handler
 * returns 1, whether or not its message was read.
 */
#include "handlers/ObjectMoveHandlers.h"
#include "handlers/ObjectMoveMessages.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "data/ClientApp.h"
#include "data/IndexTable.h"
#include "handlers/CombatHandlers.h"
#include "handlers/HandlerSupport.h"
#include "handlers/SpawnHandlers.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowToggles.h"
#include "requests/Requests.h"
#include "world/MapManager.h"
#include "world/PetManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

using QuorGameEngine::g_EffectManager;

constexpr int kActionIdle = 0;
constexpr int kActionHit = 1;
constexpr int kActionWalk = 2;
constexpr int kActionRun = 3;
constexpr BYTE kMoveWalk = 20;
constexpr BYTE kMoveRun = 21;
constexpr int kRunnerModel = 790;
// Nine speed points make an animation speed of about 1.0.
constexpr float kSpeedPerPoint = 0.11111111f;
constexpr float kMaxPetSpeed = 2.0f;
constexpr float kRunnerFactor = 3.0f;
constexpr float kDegreesPerRadian = 57.295776f;
// Distances, in GetCellDistance's units, used by OnObjectStop: past 5 a pet is placed on the
// reported cell; past 20 another object is placed there, and past 10 it walks there.
constexpr float kPetPlaceDistance = 5.0f;
constexpr float kPlaceDistance = 20.0f;
constexpr float kWalkDistance = 10.0f;
constexpr BYTE kOwnModel = 255;
constexpr int kMeshWithEffect = 2;
constexpr int kSoundMeshEffect = 50001470;
constexpr int kSoundMeshChange = 50001471;
constexpr int kSoundVanish = 50001574;
constexpr BYTE kVanishingType = 184;
constexpr int kGaugeEffect = 11;
constexpr int kGaugePersistEffect = 5;
constexpr int kVanishAppearEffect = 8;
constexpr int kAppearMapScaled = 11;
// Monster sub-kinds whose death swaps in the body from g_idxNpcType2, when the account flag is
// set.
constexpr BYTE kSwappedTypes[] = {0,  7,  8,  9,   81,  88,  89,  90,  91,  92,  93,
                                  97, 98, 99, 168, 169, 170, 174, 175, 176, 182, 183};
constexpr int kNpcTradeEntry = 3;
// Living char ids that die at scale 1.5 on map kAppearMapScaled, unless the monster's grade sets
// another scale.
constexpr int kScaled15[] = {816, 902, 942, 1040, 1041, 1042, 1045};

// Action bytes of PetActionMessage: 24 to 26 play hit variants 0 to 2, and 27 plays hit once,
// backwards.
enum PetAction : BYTE {
    PETACT_DIE = 3,
    PETACT_HOLD = 6,
    PETACT_GROW = 7,
    PETACT_HIT_FIRST = 24,
    PETACT_HIT_LAST = 26,
    PETACT_HIT_BACK = 27,
};

// The engine clock, used for the time stamps written into dwDeathTime.
DWORD Now()
{
    return QuorGameEngine::g_dwCurTime;
}

bool IsOwnPet(BYTE kind, DWORD id)
{
    return kind == OBJ_PET && g_PetManager.FindPet(id) != nullptr;
}

// The object a move message is about: null when it is not registered (the server is asked
// about it), when it is an own pet, or when its handle holds no object.
CCharacter* MovingObject(BYTE kind, DWORD id, WORD x, WORD z)
{
    CCharacter* object = FindOrAskAbout(kind, id, x, z);
    return object != nullptr && !IsOwnPet(kind, id) ? object : nullptr;
}

// True only for a running pet of model kRunnerModel, which gets run variant 1 and triple animation
// speed.
bool IsSpecialRunner(const CCharacter& object, BYTE moveKind)
{
    return object.byKind == OBJ_PET && moveKind == kMoveRun && object.model.GetCharID() == kRunnerModel;
}

// Only the walk and run kinds set an action; any other move kind leaves the current action as it
// is.
void ActByMoveKind(CCharacter& object, BYTE moveKind)
{
    if (moveKind == kMoveWalk)
        object.SetAction(kActionWalk, 0, 1.0f);
    else if (moveKind == kMoveRun)
        object.SetAction(kActionRun, IsSpecialRunner(object, moveKind) ? 1 : 0, 1.0f);
}

// Example: speed 9 gives 9 × 0.111 = 1.0; speed 27 gives 3.0, capped to 2.0. The runner factor
// applies after the cap, so a special runner at speed 27 reaches 6.0.
float PetSpeed(const CCharacter& object, BYTE moveKind, BYTE speed, bool capped)
{
    float value = static_cast<float>(speed) * kSpeedPerPoint;
    if (capped)
        value = std::min(value, kMaxPetSpeed);
    if (IsSpecialRunner(object, moveKind))
        value *= kRunnerFactor;
    return value;
}

// Example, from (100,100): to (110,100) gives 90 − 90 = 0; to (100,110) gives 90; to (90,100)
// gives 180; to (100,90) gives 90 − 180 = −90, which the modulo turns into 270.
WORD MoveDirection(WORD x, WORD z, WORD destX, WORD destZ)
{
    const float dx = static_cast<float>(static_cast<int>(destX) - static_cast<int>(x));
    const float dz = static_cast<float>(static_cast<int>(destZ) - static_cast<int>(z));
    const auto degrees = static_cast<short>(static_cast<int>(90.0f - std::atan2(dx, dz) * kDegreesPerRadian));
    int direction = (degrees + 360) % 360;
    if (direction < 0)
        direction += 360;
    return static_cast<WORD>(direction);
}

void ReleaseAllEffects(CCharacter& object)
{
    object.model.ClearMeshEffect();
    object.ReleaseEffects();
    object.effectTable.clear();
}

// The monster's new look; false when it stops before the model (no row, no model).
bool ChangeLook(CCharacter& monster, BYTE look)
{
    const sIndexRecord* row = g_idxNpcType.Find(monster.bySubKind);
    if (row == nullptr)
        return false;
    // The high nibble picks the mesh and the low nibble the mesh effect: look 0x23 is mesh 2,
    // effect 3.
    const int mesh = look >> 4;
    const int low = look & 0x0F;
    // Compared before bySubKind2 is overwritten, since the stored look is the old one only until
    // the next line.
    const bool meshChanged = (monster.bySubKind2 >> 4) != mesh;
    // Stored even when the package check below fails, so the next look is compared against this
    // one.
    monster.bySubKind2 = look;
    const int charId = row->GetInt(1);
    const int texture = row->GetInt(3);
    if (!ModelInPackages(charId, mesh, texture))
        return false;
    QuorGameEngine::CCharRender& model = monster.model;
    if (model.GetCharID() != charId || model.GetMeshType() != mesh || model.GetTextureType() != texture)
        monster.SetModel(charId, mesh, texture, 1);
    model.ClearMeshEffect();
    // With the same mesh, only the effect changes. When the mesh changes to mesh 2, it gets the
    // plain effect and a sound. Any other new mesh gets a two-value effect {low, 3} and another
    // sound.
    if (!meshChanged) {
        model.MakeMeshEffect(low);
    } else if (mesh == kMeshWithEffect) {
        model.MakeMeshEffect(low);
        g_LocalPlayer.PlaySoundAt(kSoundMeshEffect, monster.vPos);
    } else {
        int values[2] = {low, 3};
        model.MakeMeshEffect(2, values);
        g_LocalPlayer.PlaySoundAt(kSoundMeshChange, monster.vPos);
    }
    monster.Update(0);
    return true;
}

// The flagged account's monsters of some types die in another body, scaled by map and grade.
void SwapDyingModel(CCharacter& monster)
{
    // Only monsters of the listed sub-kinds change body, and only when g_ClientApp.byAccountFlag
    // is nonzero.
    if (g_ClientApp.byAccountFlag == 0 ||
        std::find(std::begin(kSwappedTypes), std::end(kSwappedTypes), monster.bySubKind) == std::end(kSwappedTypes))
        return;
    const sIndexRecord* row = g_idxNpcType.Find(monster.bySubKind);
    const sIndexRecord* dying = g_idxNpcType2.Find(monster.bySubKind);
    if (row == nullptr || dying == nullptr)
        return;
    // Effects are released before the package check, so a monster whose dying body is missing
    // still loses them.
    ReleaseAllEffects(monster);
    // mended: a body the packages lack is not set (and not scaled)
    if (!ModelInPackages(dying->GetInt(1), dying->GetInt(2), dying->GetInt(3)))
        return;
    monster.SetModel(dying->GetInt(1), dying->GetInt(2), dying->GetInt(3), -1);
    float scale = 0.0f;
    // On map kAppearMapScaled the living type's char id picks a scale, and grade 1 or 2 then
    // overrides it. For example, char id 1039 at grade 2 gets 1.6, not 0.85. On other maps only
    // grade 1 (1.4) or grade 2 (1.2) scale the body.
    if (g_MapManager.nMapId == kAppearMapScaled) {
        const int charId = row->GetInt(1);
        if (std::find(std::begin(kScaled15), std::end(kScaled15), charId) != std::end(kScaled15))
            scale = 1.5f;
        else if (charId == 1039)
            scale = 0.85f;
        else if (charId == 1043)
            scale = 1.55f;
        else if (charId == 1044)
            scale = 1.15f;
        if (monster.byMonsterGrade == 1)
            scale = 1.7f;
        else if (monster.byMonsterGrade == 2)
            scale = 1.6f;
    } else if (monster.byMonsterGrade == 1) {
        scale = 1.4f;
    } else if (monster.byMonsterGrade == 2) {
        scale = 1.2f;
    }
    // Zero means no rule matched, and the model keeps the scale SetModel gave it.
    if (scale != 0.0f)
        monster.model.SetLocalScale({scale, scale, scale});
}

// Plays a monster's or pet's death. A pet leaves the pet map and gets its death time stamped; any
// other kind may swap to its dying body first.
void Die(CCharacter& object, BYTE kind, DWORD id)
{
    if (kind == OBJ_PET) {
        g_PetManager.RemovePet(id);
        object.dwDeathTime = Now();
    } else {
        // The swap comes before the action chain, so the dying animation plays on the swapped
        // body.
        SwapDyingModel(object);
    }
    object.SetActionChain(kActionDying, kActionDying, 0, 1, 1.0f);
    object.bMoving = 0;
    ReleaseAllEffects(object);
    // Objects of sub-kind kVanishingType also get the appear effect and a sound at their position.
    if (object.bySubKind == kVanishingType) {
        PlaceEffectAtObject(&object, g_EffectManager.EnqAppearEffectImmediately(kVanishAppearEffect, 0, 0, 10, 0, -1),
                            false);
        g_LocalPlayer.PlaySoundAt(kSoundVanish, object.vPos);
    }
}

void Grow(CCharacter& object)
{
    // The length of the local bounding box's diagonal picks the effect's size: 12 gives effect 2,
    // 7 gives 1, and 3 gives 0.
    const float size = object.bbLocal.Size().GetLength();
    const int effect = size >= 10.0f ? 2 : size >= 5.0f ? 1 : 0;
    QuorGameEngine::EFFECTPACKAGE* package = g_EffectManager.EnqAppearEffectImmediately(effect, 0, 0, 0, 0, -1);
    // The transform is updated first, so the effect is placed where the object is now.
    object.UpdateTransform();
    PlaceEffectAtObject(&object, package, true);
}

} // namespace

int OnObjectMove(CPacket* packet)
{
    ObjectMoveMessage m;
    if (!Read(*packet, m))
        return 1;
    const DWORD id = m.id;
    const BYTE kind = m.kind;
    const WORD x = m.x, z = m.z, destX = m.destX, destZ = m.destZ;
    const BYTE moveKind = m.moveKind, speed = m.speed;
    CCharacter* object = MovingObject(kind, id, x, z);
    if (object == nullptr)
        return 1;
    // The reported cell becomes a world position with z negated, as in the other handlers'
    // positions.
    object->vLastReported = {static_cast<float>(x), 0.0f, -static_cast<float>(z)};
    // The object faces the destination from the reported cell, not from where it is drawn.
    object->SetDirection(MoveDirection(x, z, destX, destZ));
    ActByMoveKind(*object, moveKind);
    if (kind == OBJ_PET)
        object->model.SetAnimationSpeed(PetSpeed(*object, moveKind, speed, true));
    // dwDeathTime is stamped on every move of a found object, not only for pets.
    object->dwDeathTime = Now();
    object->MoveToCell(destX, destZ, 0, 0);
    return 1;
}

int OnObjectChase(CPacket* packet)
{
    ObjectChaseMessage m;
    if (!Read(*packet, m))
        return 1;
    const DWORD id = m.id;
    const BYTE kind = m.kind;
    const WORD x = m.x, z = m.z, direction = m.direction;
    const BYTE moveKind = m.moveKind, speed = m.speed;
    CCharacter* object = MovingObject(kind, id, x, z);
    if (object == nullptr)
        return 1;
    // An object that is already walking or running keeps its path and facing. Only its animation
    // speed follows the message, uncapped for pets and from the step ratio for others.
    if (object->nAction == kActionWalk || object->nAction == kActionRun) {
        const float ratio = object->GetStepRatio(x, z);
        object->model.SetAnimationSpeed(kind == OBJ_PET ? PetSpeed(*object, moveKind, speed, false) : ratio);
        object->dwDeathTime = Now();
        return 1;
    }
    // An idle object is placed on the reported cell before it turns and starts moving.
    object->SetCell(x, z);
    object->SetDirection(direction);
    ActByMoveKind(*object, moveKind);
    object->vLastReported = {static_cast<float>(x), 0.0f, -static_cast<float>(z)};
    if (kind == OBJ_PET)
        object->model.SetAnimationSpeed(PetSpeed(*object, moveKind, speed, true));
    return 1;
}

int OnObjectStop(CPacket* packet)
{
    ObjectStopMessage m;
    if (!Read(*packet, m))
        return 1;
    const DWORD id = m.id;
    const BYTE kind = m.kind;
    const WORD x = m.x, z = m.z;
    CCharacter* object = MovingObject(kind, id, x, z);
    if (object == nullptr)
        return 1;
    // Example: a monster 15 away walks to the cell, 25 away is placed there, and 8 away just
    // stops. A pet 8 away is placed there, and it is always left idle.
    const float distance = object->GetCellDistance(x, z);
    if (kind == OBJ_PET) {
        if (distance > kPetPlaceDistance)
            object->SetCell(x, z);
        object->SetAction(kActionIdle, 0, 1.0f);
    } else if (distance > kPlaceDistance) {
        object->SetCell(x, z);
        object->SetAction(kActionIdle, 0, 1.0f);
    } else if (distance > kWalkDistance) {
        object->SetAction(kActionWalk, 0, 1.0f);
        object->MoveToCell(x, z, 0, 0);
    } else {
        object->SetAction(kActionIdle, 0, 1.0f);
    }
    return 1;
}

int OnPetWarp(CPacket* packet)
{
    PetWarpMessage m;
    if (!Read(*packet, m))
        return 1;
    const DWORD id = m.id;
    const BYTE kind = m.kind;
    // Only monsters and pets are asked about again; other kinds are read and ignored.
    if (kind == OBJ_MONSTER)
        SendMonsterInfo(id);
    else if (kind == OBJ_PET)
        SendPetInfo(id);
    return 1;
}

int OnObjectRemove(CPacket* packet)
{
    DWORD id = 0;
    BYTE kind = 0;
    FieldReader read(*packet);
    // Layout: an unread byte, the id, the kind, then an unread dword.
    read.Skip<BYTE>()(id)(kind).Skip<DWORD>();
    if (!read.Whole())
        return 1;
    const std::uint64_t key = MakeObjectKey(id, kind);
    // mended: the own character is never removed; the game would go on without its handle
    if (g_pMyCharEntry != nullptr && g_pMyCharEntry->qwKey == key)
        return 1;
    // mended: an own pet leaves the pet map first, so that it never holds a released handle
    if (kind == OBJ_PET)
        g_PetManager.RemovePet(id);
    // Removed by the key built from id and kind, so an id shared by two kinds removes only the
    // matching one.
    g_WorldObjectTable.RemoveByKey(key);
    return 1;
}

int OnObjectStatus(CPacket* packet)
{
    ObjectStatusMessage m;
    if (!Read(*packet, m))
        return 1;
    const DWORD id = m.id;
    const BYTE kind = m.kind;
    const BYTE effect = m.effect;
    // FindObject does not ask the server, so an unknown object's gauge is dropped, while an own
    // pet's gauge is updated.
    CCharacter* object = FindObject(kind, id);
    if (object == nullptr)
        return 1;
    object->wGauge = m.gauge;
    object->wGaugeMax = m.gaugeMax;
    // Effect 11 binds a persistent effect that follows the object. Other effect values only update
    // the gauge.
    if (effect == kGaugeEffect)
        BindEffectToObject(object,
                           g_EffectManager.EnqOutGongPersistEffectImmediately(kGaugePersistEffect, 0, 0, 0, 0, -1));
    return 1;
}

int OnPetAction(CPacket* packet)
{
    PetActionMessage m;
    if (!Read(*packet, m))
        return 1;
    const BYTE kind = m.kind;
    const DWORD id = m.id;
    const BYTE action = m.action, look = m.lookByte;
    // kept: an unregistered object is not asked about
    CCharacter* found = FindObject(kind, id);
    if (found == nullptr)
        return 1;
    CCharacter& object = *found;
    // A monster with a look byte other than kOwnModel only changes its look, and 0 leaves it
    // unchanged. It stops moving only when the look was applied.
    if (kind == OBJ_MONSTER && look != kOwnModel) {
        if (look == 0)
            return 1;
        if (ChangeLook(object, look))
            object.bMoving = 0;
        return 1;
    }
    if (kind != OBJ_MONSTER && kind != OBJ_PET)
        return 1;
    // From here the kind is monster or pet. Both stop moving, but only the look byte kOwnModel
    // goes on to the action.
    object.bMoving = 0;
    if (look != kOwnModel)
        return 1;
    // byState records every action byte, including ones the switch ignores.
    object.byState = action;
    const bool ownPet = IsOwnPet(kind, id);
    switch (action) {
    case PETACT_DIE: Die(object, kind, id); break;
    case PETACT_HOLD: object.model.SetLoopAnimation(false); break;
    case PETACT_GROW: Grow(object); break;
    // Own pets get no hit animations, from this case or the default one.
    case PETACT_HIT_BACK:
        if (ownPet)
            break;
        object.SetAction(kActionHit, 0, 1.0f);
        object.model.SetReverseAnimation();
        object.model.SetLoopAnimation(false);
        break;
    default:
        if (ownPet || action < PETACT_HIT_FIRST || action > PETACT_HIT_LAST)
            break;
        // Example: action 25 plays hit variant 25 − 24 = 1, once.
        object.SetAction(kActionHit, action - PETACT_HIT_FIRST, 1.0f);
        object.model.SetLoopAnimation(false);
        break;
    }
    return 1;
}

int OnNpcShop(CPacket* packet)
{
    NpcShopMessage message;
    if (!Read(*packet, message))
        return 1;
    // Other windows are closed first, then the trade, inventory and equipment windows open.
    CloseAllWindows();
    CLocalPlayer& player = g_LocalPlayer;
    player.OpenItemWindow(ITEMBOX_NPC_TRADE);
    player.OpenItemWindow(ITEMBOX_INVENTORY);
    player.OpenItemWindow(ITEMBOX_EQUIP);
    // Entry kNpcTradeEntry of pContainer is the trade grid; when it is absent the items stay with
    // the message and are freed with it.
    CItemContainer* grid = player.pContainer[kNpcTradeEntry];
    for (std::unique_ptr<sItem>& item : message.items) {
        // Every item is marked as trade goods, whether or not a grid receives it.
        item->byContainerType = ITEMBOX_NPC_TRADE;
        if (grid == nullptr)
            continue;
        // mended: a second item for a slot replaces the first, which is deleted; it leaked
        if (item->bySlot < grid->vecItems.size()) {
            // Only a slot inside vecItems is cleared here; SetItem decides for any slot beyond it.
            delete grid->vecItems[item->bySlot];
            grid->vecItems[item->bySlot] = nullptr;
        }
        // mended: an item the grid refuses is deleted (with the message), not leaked
        if (grid->SetItem(item->bySlot, item.get()) != 0)
            item.release();
    }
    return 1;
}
