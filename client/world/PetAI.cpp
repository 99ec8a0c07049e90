#include "world/PetAI.h"

#include <cstdlib>

#include "QuorGameEngine/QuorGameEngine.h"
#include "interface/Item.h"
#include "requests/Requests.h"
#include "win32/Random.h"
#include "world/MapManager.h"
#include "world/PetManager.h"
#include "world/PlayerControlState.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

using QuorGameEngine::Vector3;

constexpr int kActionStand = 0;
constexpr int kActionIdle = 1;
constexpr int kActionWalk = 2;
constexpr int kActionRun = 3;
constexpr BYTE kTargetHidden = 3;
// The states the pet reports with its moves and idle actions.
constexpr BYTE kStateRunAway = 0;
constexpr BYTE kStateWalk = 20;
constexpr BYTE kStateRun = 21;
constexpr BYTE kStateLookAround = 24;
constexpr BYTE kStateStretch = 25;
constexpr BYTE kStateSettle = 27;
constexpr BYTE kPetActionKind = 4;
constexpr BYTE kPetAttackKind = 4;
constexpr BYTE kPickupMark = 255;
// The speed byte of the runs of a pet in state 1 or 2, and their animation speed.
constexpr BYTE kBoundRunSpeed = 29;
constexpr float kBoundRunAnimation = 3.3f;
constexpr float kBaseSpeedByte = 9.0f;
constexpr float kFastFactor = 1.5f;
constexpr BYTE kFastPetType = 4;
constexpr DWORD kReReportMs = 700;
// Distances in sizes.
constexpr float kFollowSizes = 6.0f;
constexpr float kCallSizes = 1.5f;
constexpr float kRunSizes = 1.5f;
constexpr float kWarpSizes = 10.0f;
constexpr float kBoundWarpSizes = 5.0f;
constexpr float kBoundFarSizes = 1.5f;
// Turns in degrees: a free pet re-aims beyond the first, a bound pet from the second on.
constexpr int kFreeTurn = 30;
constexpr int kBoundTurn = 31;
constexpr int kWarpBase = 16;
constexpr int kWarpSpread = 32;
constexpr float kItemSearch = 1000.0f;
constexpr int kIdleBase = 1500;
constexpr int kIdleSpread = 3000;
constexpr DWORD kSettlePause = 500;
constexpr DWORD kStrollMs = 3000;
constexpr int kMaxCell = 2047;

// A world point as the pet requests name it: x and -z truncated, y truncated to a byte.
struct Cell {
    WORD x;
    WORD z;
    BYTE height;
};

Cell CellOf(const Vector3& point)
{
    return {static_cast<WORD>(static_cast<int>(point.x)), static_cast<WORD>(static_cast<int>(-point.z)),
            static_cast<BYTE>(static_cast<int>(point.y))};
}

// The pet the AI works on this frame.
struct Pet {
    DWORD id;
    CCharacter* object;
    CPetInfo* info;
};

DWORD Now()
{
    return QuorGameEngine::g_dwCurTime;
}

// Milliseconds since the time, across the clock's wrap.
DWORD Since(DWORD time)
{
    return Now() - time;
}

WORD Facing(CCharacter* c)
{
    short degrees = 0;
    c->GetDirection(&degrees);
    return static_cast<WORD>(degrees);
}

bool IsWalking(const CCharacter* pet)
{
    return pet->nAction == kActionWalk || pet->nAction == kActionRun;
}

// kept: the plain difference of the two angles, not folded, so that 350 against 10 is a turn.
int TurnTo(CCharacter* pet, const Vector3& point)
{
    return std::abs(static_cast<int>(pet->GetAngleTo(point)) - static_cast<int>(Facing(pet)));
}

float SpeedFactor(const CPetInfo* info)
{
    return info->byPetType == kFastPetType && info->byDataFlag == 0 ? kFastFactor : 1.0f;
}

BYTE FreeSpeedByte(const CPetInfo* info)
{
    return static_cast<BYTE>(static_cast<int>(kBaseSpeedByte * SpeedFactor(info)));
}

bool IsBound(const CPetInfo* info)
{
    return info->nState == 1 || info->nState == 2;
}

BYTE SpeedByte(const CPetInfo* info)
{
    return IsBound(info) ? info->bySpeedValue : FreeSpeedByte(info);
}

DWORD AnimationLength(const CCharacter* pet)
{
    return static_cast<DWORD>(pet->model.GetAnimationLength());
}

// The object of the pet's target; null without a target or when the registry has none.
CCharacter* TargetObject(const CPetInfo* info)
{
    if (info->dwTargetId == 0)
        return nullptr;
    return FindObject(static_cast<BYTE>(info->nTargetKind), info->dwTargetId);
}

void ClearModeArguments(CPetInfo* info)
{
    info->dwTargetId = 0;
    info->nTargetKind = 0;
    info->nModeExtra1 = 0;
    info->nModeExtra2 = 0;
}

// A point near the object (near where the owner walks to while it walks), a few units off.
Vector3 DestinationNear(const CPetInfo* info, const CCharacter* object, bool owner)
{
    Vector3 point = owner && object->bMoving != 0 ? object->vMoveTarget : object->vPos;
    const int n = static_cast<int>(info->fSize);
    // mended: a pet smaller than one unit (or without bounds) gets no offset; the draw divided
    // by zero
    if (n > 0) {
        const int h = n / 2;
        point.x += static_cast<float>(h - QuorRand() % n);
        point.z += static_cast<float>(h - QuorRand() % n);
    }
    return point;
}

void SendMove(const Pet& p, const Vector3& destination, BYTE state, BYTE speed)
{
    p.object->FacePoint(destination);
    const Cell there = CellOf(destination);
    p.object->MoveToCell(there.x, there.z, 0, 0);
    p.object->byState = state;
    const Cell here = CellOf(p.object->vPos);
    SendPetMove(p.id, here.x, here.z, here.height, there.x, there.z, there.height, Facing(p.object), state, speed);
}

void SendChase(const Pet& p)
{
    const Cell here = CellOf(p.object->vPos);
    const Cell there = CellOf(p.object->vMoveTarget);
    SendPetChase(p.id, here.x, here.z, here.height, there.x, there.z, there.height, Facing(p.object), p.object->byState,
                 SpeedByte(p.info));
}

void Stop(const Pet& p)
{
    p.object->SetAction(kActionStand, 0, 1.0f);
    SendPetStopHere(p.id, p.object);
}

void Attack(const Pet& p)
{
    const Cell here = CellOf(p.object->vPos);
    SendAttackBegin(kPetAttackKind, p.id, static_cast<BYTE>(p.info->nTargetKind), p.info->dwTargetId, here.x, here.z,
                    here.height, 0);
    p.info->dwLastAttackTime = Now();
}

void Run(const Pet& p, const Vector3& destination)
{
    const bool bound = IsBound(p.info);
    const bool second = p.info->nState == 2;
    p.info->dwLastMoveTime = Now();
    p.object->SetAction(kActionRun, second ? 1 : 0, 1.0f);
    p.object->model.SetAnimationSpeed(bound ? kBoundRunAnimation : SpeedFactor(p.info));
    SendMove(p, destination, second ? kStateRunAway : kStateRun, bound ? kBoundRunSpeed : FreeSpeedByte(p.info));
    p.object->byState = kStateRun;
}

// Next to the owner's cell, a few cells off, then the move re-reported.
void Warp(const Pet& p, const CCharacter* me)
{
    const int x = static_cast<int>(me->vPos.x) + kWarpBase - QuorRand() % kWarpSpread;
    const int z = static_cast<int>(-me->vPos.z) + kWarpBase - QuorRand() % kWarpSpread;
    // mended: kept on the map, where the requests take the cell
    p.object->SetCell(ClampPetCell(x), ClampPetCell(z));
    SendPetWarp(p.id, g_MapManager.nMapId);
    p.object->SetAction(kActionRun, 0, 1.0f);
    SendChase(p);
}

// Toward the destination when the pet is farther than its size: a standing pet stops where it
// is and runs, a walking one keeps going. False when it is near enough to act.
bool Approach(const Pet& p, float distance, const Vector3& destination)
{
    if (distance <= p.info->fSize)
        return false;
    if (!IsWalking(p.object)) {
        if (TurnTo(p.object, destination) > kFreeTurn)
            p.object->SetAction(kActionStand, 0, 1.0f);
        SendPetStopHere(p.id, p.object);
        Run(p, destination);
    }
    return true;
}

void AttackWhenRested(const Pet& p)
{
    if (Since(p.info->dwLastAttackTime) > p.info->dwHitDelay)
        Attack(p);
}

int CollectNearestItem(const Pet& p)
{
    CCharacter* nearest = nullptr;
    float best = kItemSearch;
    for (const auto& [key, entry] : g_WorldObjectTable.GetEntries()) {
        CCharacter* object = entry->pObject;
        if (object == nullptr || object->byKind != OBJ_ITEM || CWorldObjectTable::IsStale(entry))
            continue;
        // mended: a ground item without its record is passed over; its values were read through
        // a null pointer
        if (object->pUserData == nullptr || object->pfnFreeUserData != FreeItemData)
            continue;
        const float distance = object->GetEdgeDistance(p.object->vPos);
        if (distance < best) {
            best = distance;
            nearest = object;
        }
    }
    if (nearest == nullptr) {
        p.info->bEngaged = 0;
        return 0;
    }
    p.info->bEngaged = 1;
    if (Approach(p, best, DestinationNear(p.info, nearest, false)))
        return 1;
    const auto* item = static_cast<const sItem*>(nearest->pUserData);
    const Cell cell = CellOf(nearest->vPos);
    SendPetPickup(item->dwObjectId, p.id, item->dwUid, cell.x, cell.z, kPickupMark, kPickupMark, item->dwMapId,
                  static_cast<DWORD>(item->nCount));
    p.info->dwLastAttackTime = Now();
    return 1;
}

void StartFollowing(const Pet& p, const Vector3& destination, bool run)
{
    p.info->dwLastMoveTime = Now();
    p.object->SetAction(run ? kActionRun : kActionWalk, 0, 1.0f);
    p.object->model.SetAnimationSpeed(SpeedFactor(p.info));
    SendMove(p, destination, run ? kStateRun : kStateWalk, FreeSpeedByte(p.info));
}

// One idle step once the last has run its time: an action played once, or a short stroll.
void IdleStep(const Pet& p, const CCharacter* me)
{
    CPetInfo* info = p.info;
    CCharacter* pet = p.object;
    int next = 0;
    DWORD duration = 0;
    switch (info->nIdleStep) {
    case 0:
        pet->byState = kStateLookAround;
        pet->SetAction(kActionIdle, 0, 1.0f);
        pet->model.SetLoopAnimation(false);
        duration = AnimationLength(pet);
        next = 1;
        break;
    case 1:
        pet->byState = kStateStretch;
        pet->SetAction(kActionIdle, 1, 1.0f);
        pet->model.SetLoopAnimation(false);
        duration = AnimationLength(pet);
        next = QuorRand() % 4 + 1;
        break;
    case 2:
    case 3:
        pet->byState = kStateSettle;
        pet->SetActionChain(kActionIdle, kActionStand, 0, 0, 1.0f);
        pet->model.SetReverseAnimation();
        pet->model.SetLoopAnimation(false);
        next = QuorRand() % 5 == 0 ? 0 : 4;
        duration = static_cast<DWORD>(QuorRand() % kIdleSpread) + AnimationLength(pet) + kSettlePause;
        break;
    case 4:
        pet->byState = kStateWalk;
        info->dwLastMoveTime = Now();
        pet->SetAction(kActionWalk, 0, 1.0f);
        pet->model.SetAnimationSpeed(SpeedFactor(info));
        SendMove(p, DestinationNear(info, me, true), kStateWalk, FreeSpeedByte(info));
        info->nIdleStep = QuorRand() % 2 == 1 ? 2 : 0;
        info->dwIdleStepDuration = kStrollMs;
        info->dwIdleStepStart = Now();
        return;
    default: return;
    }
    info->nIdleStep = next;
    info->dwIdleStepDuration = duration;
    info->dwIdleStepStart = Now();
    SendPetAction(kPetActionKind, p.id, pet->byState, Facing(pet));
}

// A free pet: follows its owner, acts on its target, idles.
void DecideFree(const Pet& p, CCharacter* me)
{
    CPetInfo* info = p.info;
    CCharacter* pet = p.object;
    const float d = me->GetEdgeDistance(pet->vPos);
    const float size = info->fSize;
    const bool calling = info->nAIMode == PETAI_CALL;
    if (d > kFollowSizes * size || info->bFar != 0 || calling) {
        float k = kFollowSizes;
        if (calling) {
            k = kCallSizes;
            if (d < kCallSizes * size)
                info->nAIMode = PETAI_ATTACK_TOGETHER;
        }
        info->bFar = k * size - 1.0f < d ? 1 : 0;
        info->bEngaged = 0;
        ClearModeArguments(info);
        const Vector3 destination = DestinationNear(info, me, true);
        if (d > kWarpSizes * size) {
            Warp(p, me);
            return;
        }
        const bool run = d > kRunSizes * size;
        if (!IsWalking(pet)) {
            StartFollowing(p, destination, run);
        } else if (TurnTo(pet, destination) > kFreeTurn) {
            Stop(p);
            StartFollowing(p, destination, run);
        }
        info->bIdle = 0;
        return;
    }
    CCharacter* target = TargetObject(info);
    CCharacter* focus = target != nullptr ? target : me;
    if (PetActOnTarget(p.id, pet, info, focus) != 0)
        return;
    if (IsWalking(pet))
        Stop(p);
    if (info->bEngaged == 0 && info->bIdle == 0 && focus->byKind == OBJ_PLAYER) {
        info->bIdle = 1;
        info->dwIdleBegin = info->dwIdleStepStart = Now();
        info->nIdleStep = 0;
        info->dwIdleStepDuration = static_cast<DWORD>(QuorRand() % kIdleSpread + kIdleBase);
    }
    if (info->bIdle != 0 && info->bEngaged == 0 && Since(info->dwIdleStepStart) >= info->dwIdleStepDuration)
        IdleStep(p, me);
}

// A pet in state 1 or 2: keeps within reach of its owner and fights from there.
void DecideBound(const Pet& p, CCharacter* me)
{
    CPetInfo* info = p.info;
    CCharacter* pet = p.object;
    const float size = info->fSize;
    const float reach = info->bUseReach != 0 ? info->fReach : size;
    const float d = me->GetEdgeDistance(pet->vPos);
    if (d <= reach && info->bFar == 0) {
        if (IsWalking(pet))
            Stop(p);
        CCharacter* target = TargetObject(info);
        PetActOnTarget(p.id, pet, info, target != nullptr ? target : me);
        if (target != nullptr) {
            // kept: after the mode's act the pet runs on or attacks again, as it was made to.
            info->bEngaged = 1;
            info->bUseReach = 1;
            const Vector3 destination = DestinationNear(info, target, false);
            if (target->GetEdgeDistance(pet->vPos) > size)
                Run(p, destination);
            else
                AttackWhenRested(p);
        } else {
            info->bEngaged = 0;
            ClearModeArguments(info);
            info->bUseReach = 0;
            info->nAIMode = PETAI_ATTACK_TOGETHER;
        }
        return;
    }
    if (info->bEngaged == 0)
        ClearModeArguments(info);
    info->bFar = kBoundFarSizes * size < d ? 1 : 0;
    const Vector3 destination = DestinationNear(info, me, true);
    if (d > kBoundWarpSizes * size) {
        Warp(p, me);
    } else if (!IsWalking(pet)) {
        Run(p, destination);
    } else if (TurnTo(pet, destination) >= kBoundTurn) {
        const bool second = info->nState == 2;
        Stop(p);
        info->dwLastMoveTime = Now();
        pet->SetAction(kActionRun, second ? 1 : 0, 1.0f);
        pet->model.SetAnimationSpeed(SpeedFactor(info));
        SendMove(p, destination, second ? kStateRunAway : kStateRun, info->bySpeedValue);
        pet->byState = kStateRun;
        info->bIdle = 0;
    }
}

// A target that left the registry, hid or is not drawn is dropped, the player's own with it.
void DropLostTarget(CPetInfo* info)
{
    if (info->dwTargetId == 0)
        return;
    const CCharacter* target = TargetObject(info);
    if (target != nullptr && target->byState != kTargetHidden && target->bDrawModel != 0)
        return;
    info->dwTargetId = 0;
    info->nTargetKind = 0;
    g_dwTargetId = 0;
    g_nTargetKind = 0;
}

} // namespace

void SendPetStopHere(DWORD petId, CCharacter* pet)
{
    const Cell here = CellOf(pet->vPos);
    SendPetStop(petId, here.x, here.z, here.height, Facing(pet), 0);
}

WORD ClampPetCell(int cell)
{
    return static_cast<WORD>(cell < 0 ? 0 : (cell > kMaxCell ? kMaxCell : cell));
}

int PetActOnTarget(DWORD petId, CCharacter* pet, CPetInfo* info, CCharacter* focus)
{
    if (pet == nullptr || info == nullptr)
        return 0;
    const Pet p{petId, pet, info};
    const int mode = info->nAIMode;
    if (mode == PETAI_COLLECT_ITEMS)
        return CollectNearestItem(p);
    if (mode != PETAI_ATTACK_TOGETHER && mode != PETAI_ATTACK)
        return 0;
    // The focus is the target's object; the owner stands in when there is none.
    CCharacter* target = info->dwTargetId != 0 && focus != OwnCharacterObject() ? focus : nullptr;
    if (target == nullptr || (mode == PETAI_ATTACK_TOGETHER && info->nTargetKind != OBJ_MONSTER))
        return 0;
    info->bEngaged = 1;
    const Vector3 destination = DestinationNear(info, target, false);
    if (!Approach(p, target->GetEdgeDistance(pet->vPos), destination))
        AttackWhenRested(p);
    return 1;
}

int UpdatePetAI(DWORD petId, CCharacter* pet)
{
    CCharacter* me = OwnCharacterObject();
    CPetInfo* info = PetInfoOf(pet);
    if (me == nullptr || info == nullptr || info->bAIEnabled == 0)
        return 1;
    const Pet p{petId, pet, info};
    DropLostTarget(info);
    if (info->dwTargetId == 0 && info->nAIMode == PETAI_ATTACK_TOGETHER) {
        const bool itself = g_dwTargetId == petId && g_nTargetKind == OBJ_PET;
        if (!itself && g_nPendingAttacks != 0) {
            info->dwTargetId = g_dwTargetId;
            info->nTargetKind = g_nTargetKind;
        }
    }
    if (Since(info->dwLastThinkTime) > info->dwThinkInterval) {
        if (info->nState == 0)
            DecideFree(p, me);
        else if (IsBound(info))
            DecideBound(p, me);
        info->dwLastThinkTime = Now();
        return 1;
    }
    // Between decisions the walk is reported again now and then.
    if (IsWalking(pet) && Since(info->dwLastMoveTime) > kReReportMs) {
        SendChase(p);
        info->dwLastMoveTime = Now();
    }
    return 1;
}
