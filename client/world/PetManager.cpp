/*
 * Keeps the player's pets in an id-ordered map of world-object entries and reaches each pet's
 * record through its object's user data, which is recognized by its free function. AddPet measures
 * the pet and binds its model's step and hit hooks to the record's triggers, which send a stop or
 * the stored attack hit. UpdatePets then runs each pet's AI every frame, skipping entries the
 * object table reports stale. Selection, AI modes and placement all walk the same map, and lookups
 * by position follow id order. The map holds entries only; the records stay owned by their
 * objects.
 */
#include "world/PetManager.h"

#include <iterator>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/UIManager.h"
#include "data/GameText.h"
#include "interface/InterfaceGlobals.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/Notices.h"
#include "interface/WindowIds.h"
#include "requests/Requests.h"
#include "win32/Random.h"
#include "world/GuildMarks.h"
#include "world/MapManager.h"
#include "world/PetAI.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

// The single manager the pet triggers look pets up in; its destructor releases the icons.
CPetManager g_PetManager;

namespace {

constexpr int kActionStand = 0;
constexpr int kActionAttack = 4;
constexpr float kMaxSize = 20.0f;
// Reach is the capped size times 3.9, or 3.5 for a pet in state 1; a size of 20 gives a reach of
// 78, or 70.
constexpr float kReachFactor = 3.9f;
constexpr float kStateOneReachFactor = 3.5f;
// Think interval in ms is a draw mod 600 plus 600, so 600..1199 for a nonnegative draw.
constexpr int kThinkBase = 600;
constexpr int kThinkSpread = 600;
// Placement offsets are 6 minus a draw mod 12, so 6 down to -5 cells on each axis for a
// nonnegative draw.
constexpr int kPlaceBase = 6;
constexpr int kPlaceSpread = 12;

// Null for a null entry; otherwise whatever PetInfoOf gives for its object, so null and non-pet
// objects both give null.
CPetInfo* RecordOf(const CWorldObjectEntry* entry)
{
    return entry != nullptr ? PetInfoOf(entry->pObject) : nullptr;
}

// The object's step and hit hooks become the record's triggers.
void BindHooks(CCharacter* pet, CPetInfo* record)
{
    // Raw pointers: the record keeps owning the triggers, so the hooks stay valid only while that
    // record lives.
    pet->pHitHook = record->pAttackTrigger.get();
    pet->pStepHook = record->pMoveTrigger.get();
}

// Gives the name shown in the AI-change notice; any mode outside 1..5 shows as ?.
const char* ModeName(int mode)
{
    switch (mode) {
    case PETAI_ATTACK_TOGETHER: return "Attack Together";
    case PETAI_ATTACK: return "Attack";
    case PETAI_COLLECT_ITEMS: return "Collect Items";
    case PETAI_MARTIAL_ARTS: return "Martial Arts Attack";
    case PETAI_CALL: return "Call";
    default: return "?";
    }
}

// Writes all five fields together, so a new mode never keeps the previous mode's target; all zeros
// clears them.
void TakeMode(CPetInfo* record, int mode, DWORD targetId, int extra1, int targetKind, int extra2)
{
    record->nAIMode = mode;
    record->dwTargetId = targetId;
    record->nModeExtra1 = extra1;
    record->nTargetKind = targetKind;
    record->nModeExtra2 = extra2;
}

void DeactivateShown(CItemContainer* container)
{
    // Only a container that reports itself active is deactivated.
    if (container != nullptr && container->IsActive() != 0)
        container->Deactivate(0);
}

bool WindowShown(int wnd)
{
    // False while g_pUIManager is null, so no item window is closed then.
    return g_pUIManager != nullptr && g_pUIManager->IsShow(wnd, -1);
}

} // namespace

// Builds the equipment list, the three 6x6 sack grids and two triggers that point back at this
// record; copying is deleted because the triggers hold this pointer.
CPetInfo::CPetInfo()
    : pEquip(std::make_unique<CItemSlotList>(ITEMBOX_PET, static_cast<BYTE>(kEquipSlots))),
      pMoveTrigger(std::make_unique<CPetTrigger>(this, PetMoveTrigger)),
      pAttackTrigger(std::make_unique<CPetTrigger>(this, PetAttackTrigger))
{
    for (auto& page : pSack)
        page = std::make_unique<CItemGrid>(ITEMBOX_PET_INVENTORY, static_cast<BYTE>(kSackColumns),
                                           static_cast<BYTE>(kSackRows));
}

CPetInfo::~CPetInfo() = default;

// The free function doubles as the type tag: only objects whose user data is freed with
// FreePetInfo are taken as pets, so no other kind of user data is cast.
CPetInfo* PetInfoOf(const CCharacter* object)
{
    if (object == nullptr || object->pfnFreeUserData != FreePetInfo)
        return nullptr;
    return static_cast<CPetInfo*>(object->pUserData);
}

// Returns 1 whatever it deletes; deleting null does nothing.
int FreePetInfo(void* record)
{
    delete static_cast<CPetInfo*>(record);
    return 1;
}

int PetMoveTrigger(CPetInfo* record)
{
    // Looked up by id rather than through a stored object, so a hook that fires after RemovePet
    // sends nothing.
    CWorldObjectEntry* entry = g_PetManager.FindPet(record->dwPetId);
    if (entry != nullptr && entry->pObject != nullptr)
        SendPetStopHere(record->dwPetId, entry->pObject);
    return 0;
}

int PetAttackTrigger(CPetInfo* record)
{
    // Sends attackHit as it stands, so it must be filled before the model's hit hook fires.
    const sPetAttackHit& hit = record->attackHit;
    SendAttackHit(hit.byAttackerKind, hit.dwAttackerId, hit.wX, hit.wZ, hit.byHeight, hit.byTargetKind, hit.dwTargetId,
                  hit.byAttack);
    return 0;
}

CPetManager::~CPetManager()
{
    ReleaseIcons();
}

void CPetManager::CreateIcons()
{
    ReleaseIcons();
    CreateOverheadQuadBuffer(&pIconBuffer);
    // Index i matches kPetIconTextureIds[i], which ReleaseIcons relies on to give each texture
    // back.
    for (int i = 0; i < kIconCount; ++i)
        pIcons[i] = QuorGameEngine::QuorPak::GetTexture(kPetIconTextureIds[i], 1);
}

void CPetManager::ReleaseIcons()
{
    ReleaseVertexBuffer(pIconBuffer);
    for (int i = 0; i < kIconCount; ++i) {
        // Only textures actually obtained are given back, so a release without a create, or a
        // second release, returns nothing twice.
        if (pIcons[i] != nullptr)
            QuorGameEngine::QuorPak::ReleaseRes(kPetIconTextureIds[i]);
        pIcons[i] = nullptr;
    }
}

void CPetManager::DrawPetIcon(int x, int y, int wildness)
{
    constexpr float kSide = 15.0f;
    // Nothing is drawn without a device or when the quad cannot be filled.
    if (QuorGameEngine::g_pDirect3DDevice == nullptr || !FillOverheadQuad(pIconBuffer, x, y, kSide))
        return;
    // Icon 0 covers 0..50, icon 1 covers 51..80 and icon 2 covers 81..999; a wildness of 60 draws
    // icon 1.
    if (wildness >= 0 && wildness <= 50)
        QuorGameEngine::g_Device.SetTexture(0, pIcons[0]);
    else if (wildness >= 51 && wildness <= 80)
        QuorGameEngine::g_Device.SetTexture(0, pIcons[1]);
    else if (wildness >= 81 && wildness <= 999)
        QuorGameEngine::g_Device.SetTexture(0, pIcons[2]);
    DrawOverheadQuad(pIconBuffer);
}

int CPetManager::AddPet(CWorldObjectEntry* entry)
{
    // A null entry, a missing object and a missing record are all refused.
    CPetInfo* record = RecordOf(entry);
    if (record == nullptr)
        return 0;
    CCharacter* pet = entry->pObject;
    if (FindPet(entry->dwId) != nullptr) {
        // mended: a handler that replaced the record of a mapped pet leaves the object's hooks on
        // the deleted record's triggers; they follow the current record.
        if (FindPet(entry->dwId) == entry)
            BindHooks(pet, record);
        return 0;
    }
    record->dwLastThinkTime = 0;
    record->dwThinkInterval = static_cast<DWORD>(QuorRand() % kThinkSpread + kThinkBase);
    // The size is the length of the local bounds' size vector, capped at 20; a 12 x 16 x 0 box
    // gives exactly 20, and anything larger still gives 20.
    const float size = pet->bbLocal.Size().GetLength();
    record->fSize = size < kMaxSize ? size : kMaxSize;
    // nState must already be set for the state-1 factor to apply; a size of 10 gives a reach of
    // 39, or 35 in state 1.
    record->fReach = record->fSize * (record->nState == 1 ? kStateOneReachFactor : kReachFactor);
    record->bUseReach = 0;
    // The attack is played only to measure it.
    pet->SetAction(kActionAttack, 0, 1.0f);
    // The hit delay is two thirds of the attack animation's length; a length of 900 gives 600.
    record->dwHitDelay = static_cast<DWORD>(pet->model.GetAnimationLength() * 2.0f / 3.0f);
    record->dwLastAttackTime = 0;
    // Back to standing, so the pet is not left in the attack action.
    pet->SetAction(kActionStand, 0, 1.0f);
    BindHooks(pet, record);
    record->bIdle = 0;
    record->nIdleStep = 0;
    record->bFar = 0;
    // Stores the entry, not the record, so every lookup goes through the object and finds whatever
    // record it carries now.
    pets.emplace(entry->dwId, entry);
    return 1;
}

int CPetManager::RemovePet(DWORD petId)
{
    // erase returns the count removed, so an unmapped id leaves the pet window as it is.
    if (pets.erase(petId) == 0)
        return 0;
    g_LocalPlayer.CloseWindow(WND_PET);
    return 1;
}

void CPetManager::Clear()
{
    // Only the entries are forgotten; objects, records and open windows are untouched.
    pets.clear();
}

CWorldObjectEntry* CPetManager::FindPet(DWORD petId) const
{
    auto const found = pets.find(petId);
    return found != pets.end() ? found->second : nullptr;
}

CPetInfo* CPetManager::GetPetInfo(DWORD petId) const
{
    return RecordOf(FindPet(petId));
}

CPetInfo* CPetManager::GetPetInfoAt(int index) const
{
    // std::map has no random access, so the index walks forward from the lowest id.
    if (index < 0 || static_cast<std::size_t>(index) >= pets.size())
        return nullptr;
    return RecordOf(std::next(pets.begin(), index)->second);
}

CPetInfo* CPetManager::GetActivePetInfo() const
{
    // The first record in id order; entries without an object or record are skipped.
    for (const auto& [id, entry] : pets) {
        if (CPetInfo* record = RecordOf(entry))
            return record;
    }
    return nullptr;
}

CPetInfo* CPetManager::GetPetInfoInState2() const
{
    constexpr int kState = 2;
    for (const auto& [id, entry] : pets) {
        CPetInfo* record = RecordOf(entry);
        if (record != nullptr && record->nState == kState)
            return record;
    }
    return nullptr;
}

int CPetManager::SelectPet(DWORD petId)
{
    ClosePetWindows();
    CPetInfo* record = GetPetInfo(petId);
    if (record == nullptr)
        return 0;
    // A pet in state 1 or 2 stays unselected after the close above, yet the call still returns 1.
    if (record->nState == 0)
        record->bSelected = 1;
    return 1;
}

void CPetManager::ClosePetWindows()
{
    // Each item window is closed only when it is shown.
    if (WindowShown(WND_PET))
        g_LocalPlayer.CloseItemWindow(ITEMBOX_PET, 1);
    if (WindowShown(WND_PET_INVENTORY))
        g_LocalPlayer.CloseItemWindow(ITEMBOX_PET_INVENTORY, 1);
    for (const auto& [id, entry] : pets) {
        CPetInfo* record = RecordOf(entry);
        if (record == nullptr)
            continue;
        record->bSelected = 0;
        DeactivateShown(record->pEquip.get());
        // A page index of 3 or more deactivates no sack grid.
        if (record->bySackPage < CPetInfo::kSackPages)
            DeactivateShown(record->pSack[record->bySackPage].get());
    }
}

void CPetManager::SetAIModeAll(int mode, DWORD targetId, int extra1, int targetKind, int extra2)
{
    // Mode 2 with every argument 0 notifies each pet as Attack; the same mode with a target is set
    // silently.
    const bool plain = targetId == 0 && extra1 == 0 && targetKind == 0 && extra2 == 0;
    for (const auto& [id, entry] : pets) {
        CPetInfo* record = RecordOf(entry);
        // Pets whose AI is off keep their mode.
        if (record == nullptr || record->bAIEnabled != 1)
            continue;
        TakeMode(record, mode, targetId, extra1, targetKind, extra2);
        if (plain) {
            Notify(Notice::PetAIChanged, record->strName.c_str(), ModeName(mode));
        }
    }
}

void CPetManager::SetAIMode(DWORD petId, int mode, DWORD targetId, int extra1, int targetKind, int extra2)
{
    if (CPetInfo* record = GetPetInfo(petId))
        TakeMode(record, mode, targetId, extra1, targetKind, extra2);
}

void CPetManager::UpdatePets()
{
    for (const auto& [id, entry] : pets) {
        // A pooled object handed out again under another key is no longer this pet.
        if (!CWorldObjectTable::IsStale(entry))
            UpdatePetAI(id, entry->pObject);
    }
}

void CPetManager::PlacePetsAroundMe()
{
    // Nothing happens without the own character's entry or object.
    const CCharacter* me = g_pMyCharEntry != nullptr ? g_pMyCharEntry->pObject : nullptr;
    if (me == nullptr)
        return;
    const int ownX = static_cast<int>(me->vPos.x);
    // World z runs opposite to cell z, so the cell is -vPos.z, as SetCell expects.
    const int ownZ = static_cast<int>(-me->vPos.z);
    for (const auto& [id, entry] : pets) {
        CCharacter* pet = entry->pObject;
        if (pet == nullptr || CWorldObjectTable::IsStale(entry))
            continue;
        // A draw of 0 gives +6, and a draw of 11 gives -5.
        const int dx = kPlaceBase - QuorRand() % kPlaceSpread;
        const int dz = kPlaceBase - QuorRand() % kPlaceSpread;
        // mended: kept on the map; near its edge the offsets made a cell the requests refuse, and
        // the pet stood here while the server kept it elsewhere
        pet->SetCell(ClampPetCell(ownX + dx), ClampPetCell(ownZ + dz));
        pet->SetAction(kActionStand, 0, 1.0f);
        SendPetStopHere(id, pet);
        SendPetWarp(id, g_MapManager.nMapId);
        // The stand and the stop are repeated after the warp, so the last message the server gets
        // for the pet is a stop at its new cell.
        pet->SetAction(kActionStand, 0, 1.0f);
        SendPetStopHere(id, pet);
    }
}
