/*
 * Handles the server's pet messages: it builds pet objects, keeps the own pet's record up to date,
 * fills the sack pages and reports the result codes of sealing, taming, trading and sack moves.
 * Each handler reads its fields through a FieldReader or a Read overload, gives up quietly on a
 * short body, and returns 1 in every case. CreatePetObject and CreateLikenessPet take an object
 * from g_PetPool, set its model and look, and register it. For an own pet they then call
 * AttachRecord, which puts a CPetInfo in the object's user data and hands the entry to
 * g_PetManager. Most later handlers find that record through g_PetManager. A held item is released
 * once the server places or removes it, and cancelled when the server refuses the move.
 */
#include "handlers/PetHandlers.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>

#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "data/GameText.h"
#include "data/IndexTable.h"
#include "handlers/CombatHandlers.h"
#include "handlers/HandlerSupport.h"
#include "handlers/PetMessages.h"
#include "handlers/ResultTexts.h"
#include "interface/HeldItem.h"
#include "interface/InterfaceGlobals.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/Notices.h"
#include "interface/WindowIds.h"
#include "interface/WindowToggles.h"
#include "interface/windows/PetTradeWindow.h"
#include "net/Packet.h"
#include "requests/Requests.h"
#include "world/CharacterPool.h"
#include "world/EquipmentLook.h"
#include "world/ModelCheck.h"
#include "world/NewObject.h"
#include "world/PetManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

// Above this a pet may run away.
constexpr BYTE kRestlessWildness = 90;
// A pickup result that, besides stopping the collecting, tells the player the pet has no sack.
constexpr BYTE kNoSack = 2;

// A rejuvenation's refusals; the pet list it asks for first refuses with the same codes.
constexpr ResultText kRejuvenateRefusals[] = {
    {1, "You cannot have anymore pets.", kAlert},
    {2, "This is not a rejuvenation potion.", kAlert},
    {3, "Internal error.", kAlert},
    {4, "Cannot find the pet.", kAlert},
};

// The sound played after the server places an item in a pet's sack.
constexpr int kSackItemSound = 50000556;
// Class 4 with model type 0 wears its look over this character.
constexpr BYTE kDressedClass = 4;
// The character id that replaces the index row's model for a dressed pet, in both CreatePetObject
// and OnPetEvolve.
constexpr int kDressedModel = 1133;
// Subtracted from the last look word to give the texture: a skin word of 27703 gives texture 3 on
// mesh 1.
constexpr int kSkinBase = 27700;
// Model type 251 with this kept value: the pet takes its owner's likeness.
constexpr BYTE kLikenessType = 251;
// With model type 251, this byKept10 value sends OnPetAdd to CreateLikenessPet instead of
// CreatePetObject.
constexpr BYTE kLikenessFlag = 2;
// Passed as SetModel's last argument for pets drawn from an NPC index row.
constexpr int kModelAnimation = 1;
// Passed as SetModel's last argument for likeness pets, which use the player animation table.
constexpr int kPlayerAnimation = 103;
// Page 0 names the pet's equipment container, pages 1 to 3 its three sack pages.
constexpr BYTE kEquipPage = 0;
constexpr BYTE kLastSackPage = 3;
// Width of the resurrection popup; each of its entries uses kResurrectMenuImage.
constexpr int kResurrectMenuWidth = 100;
constexpr int kResurrectMenuImage = 964;
// A look of all zero words, given to ApplyPetEquipmentLook when a pet evolves.
constexpr WORD kNoLook[PET_LOOK_WORDS] = {};

// False while the local character entry is not yet set, so no pet counts as own before then.
bool IsOwnCharacter(DWORD id)
{
    return g_pMyCharEntry != nullptr && g_pMyCharEntry->dwId == id;
}

// Null when no object is registered under this id with the pet kind.
CWorldObjectEntry* PetEntry(DWORD petId)
{
    return g_WorldObjectTable.Find(MakeObjectKey(petId, OBJ_PET));
}

// Only class 4 with model type 0 counts; class 4 with any other model type is not dressed.
bool IsDressed(BYTE petType, BYTE modelType)
{
    return petType == kDressedClass && modelType == 0;
}

// The record takes the place of the object's user data. Hooks bound to the old record's
// triggers are cleared first, so that no step or hit reaches a deleted trigger; AddPet binds
// them again.
void ReplaceRecord(CCharacter* object, CPetInfo* record)
{
    if (CPetInfo* old = PetInfoOf(object)) {
        // mended: the old record's triggers die with it.
        if (object->pStepHook == old->pMoveTrigger.get())
            object->pStepHook = nullptr;
        if (object->pHitHook == old->pAttackTrigger.get())
            object->pHitHook = nullptr;
    }
    // The previous user data is freed through its own free function, whatever kind it was, before
    // the record replaces it.
    if (object->pfnFreeUserData != nullptr)
        object->pfnFreeUserData(object->pUserData);
    object->pUserData = record;
    // From here the object owns the record, and FreePetInfo frees it along with the object.
    object->pfnFreeUserData = FreePetInfo;
    // The pool's reset spares an own pet.
    if (object->bPooled != 0)
        object->bKeep = 1;
}

void AttachRecord(CWorldObjectEntry* entry, CPetInfo* record)
{
    // The record must be in place before AddPet, which binds the hooks to the new record's
    // triggers.
    ReplaceRecord(entry->pObject, record);
    g_PetManager.AddPet(entry);
}

void AttachRecord(CWorldObjectEntry* entry, const PetRecord& pet, int state)
{
    auto* record = new CPetInfo;
    // The state is 1 for a pet added in view, 0 for an unsealed or rejuvenated one, and 2 for a
    // likeness pet.
    FillPetInfo(*record, pet, state);
    AttachRecord(entry, record);
}

// The container of a sack page: 0 the equipment, 1 to 3 a sack page; null for any other page.
CItemContainer* PageContainer(CPetInfo& pet, BYTE page)
{
    if (page == kEquipPage)
        return pet.pEquip.get();
    if (page <= kLastSackPage)
        return pet.pSack[page - 1U].get();
    return nullptr;
}

// The item goes to the page's slot; an item the page cannot take is deleted.
void PlaceSackItem(CPetInfo& pet, BYTE page, PetSackEntry& entry)
{
    CItemContainer* container = PageContainer(pet, page);
    // With no container or no item nothing is placed, and the entry still owns its item.
    if (container == nullptr || entry.item == nullptr)
        return;
    if (page == kEquipPage) {
        // An equipment item gets no page; a sack item's page runs from 0 to 2, one below the
        // message's page.
        entry.item->byContainerType = ITEMBOX_PET;
    } else {
        entry.item->byContainerType = ITEMBOX_PET_INVENTORY;
        entry.item->byPage = static_cast<BYTE>(page - 1);
    }
    // mended: a refused item is deleted rather than lost.
    if (container->SetItem(entry.slot, entry.item.get()) != 0)
        static_cast<void>(entry.item.release());
}

// The dragged record is done with once the server has placed or removed the item.
// mended: a record the mouse owns is deleted, not only forgotten, which leaked it; one its
// container still holds is only forgotten.
void ReleaseHeldItem()
{
    if (g_LocalPlayer.pHeldItem != nullptr)
        g_LocalPlayer.pHeldItem->DeleteItem();
}

void CancelHeldItem()
{
    // Cancel is used where the server refused the move; ReleaseHeldItem is used where it carried
    // the move out.
    if (g_LocalPlayer.pHeldItem != nullptr)
        g_LocalPlayer.pHeldItem->Cancel();
}

// A message of a result byte alone; false when the body is empty.
bool ReadWholeResult(CPacket& packet, BYTE& result)
{
    FieldReader read(packet);
    read(result);
    // True only when the result byte was present.
    return read.Whole();
}

// The own pet's record; null for a pet that is not own, has no object or no record.
CPetInfo* OwnPetRecord(DWORD petId)
{
    return g_PetManager.GetPetInfo(petId);
}

} // namespace

CWorldObjectEntry* CreatePetObject(const PetRecord& pet, PetCreation kind)
{
    // The pet's byDataFlag picks the NPC index row; with no row no object is taken from the pool.
    const sIndexRecord* row = g_idxNpcType.Find(pet.byDataFlag);
    if (row == nullptr)
        return nullptr;
    ModelRef model = RowModel(row);
    // A pet added in view is never dressed; only an unsealed or rejuvenated pet of the dressed
    // class and model gets the dressed model.
    const bool dressed = kind != PetCreation::Add && IsDressed(pet.byPetType, pet.byDataFlag);
    if (dressed) {
        model.charId = kDressedModel;
        // A rejuvenated dressed pet always gets mesh 0; otherwise a non-zero last look word picks
        // mesh 1 and the texture derived from kSkinBase.
        if (kind == PetCreation::Rejuvenate) {
            model.mesh = 0;
        } else if (const WORD skin = pet.look[PET_LOOK_WORDS - 1]; skin != 0) {
            model.mesh = 1;
            model.texture = static_cast<int>(skin) - kSkinBase;
        }
    }
    // Checked before TakeObject, so a missing model costs no pool object.
    if (!ModelExists(model))
        return nullptr;
    NewObject made = TakeObject(g_PetPool);
    CCharacter* object = made.object;
    object->SetModel(model.charId, model.mesh, model.texture, kModelAnimation);
    // The pet keeps the monster animation table although its kind is set to pet below.
    object->pAniTypeTable = GetAniTypeTable(OBJ_MONSTER);
    object->SetDirection(pet.wDirection);
    object->SetCell(pet.wCellX, pet.wCellZ);
    object->SetAction(0, -1, 1.0f);
    // The dressed look goes on only after SetModel, so it applies to the dressed model.
    if (dressed)
        ApplyPetEquipmentLook(object, pet.look);
    object->strName = pet.strName;
    object->byKind = OBJ_PET;
    object->wGauge = pet.wLife;
    object->wGaugeMax = pet.wMaxLife;
    // An unsealed pet's sub kind is left as the pool object had it.
    if (kind != PetCreation::Unseal)
        object->bySubKind = pet.byDataFlag;
    // mended: a pet the registry refuses goes back whence it came and gets no record.
    CWorldObjectEntry* entry = Register(pet.dwPetId, OBJ_PET, made);
    if (entry == nullptr)
        return nullptr;
    // An unsealed pet always gets a record, without the owner check; the other kinds get one only
    // when the local character owns them.
    if (kind == PetCreation::Unseal || IsOwnCharacter(pet.dwOwnerId))
        AttachRecord(entry, pet, kind == PetCreation::Add ? 1 : 0);
    return entry;
}

CWorldObjectEntry* CreateLikenessPet(const PetRecord& pet)
{
    // The owner must be a loaded player object, since its model and look are copied.
    CCharacter* owner = FindObject(OBJ_PLAYER, pet.dwOwnerId);
    if (owner == nullptr)
        return nullptr;
    const ModelRef model{owner->model.GetCharID(), owner->model.GetMeshType(), owner->model.GetTextureType()};
    // The user data is read as a player look only when its free function is FreePlayerLook; any
    // other user data yields no pet.
    auto* look = owner->pfnFreeUserData == FreePlayerLook ? static_cast<sPlayerLook*>(owner->pUserData) : nullptr;
    if (!ModelExists(model) || look == nullptr)
        return nullptr;
    NewObject made = TakeObject(g_PetPool);
    CCharacter* object = made.object;
    object->pAniTypeTable = GetAniTypeTable(OBJ_PLAYER);
    object->SetModel(model.charId, model.mesh, model.texture, kPlayerAnimation);
    object->SetCell(pet.wCellX, pet.wCellZ);
    object->strName = owner->strName;
    object->byKind = OBJ_PET;
    object->bySubKind = owner->bySubKind;
    // The copy's animation sounds are switched off.
    object->model.EnableAnimationSound(false);
    ApplyEquipmentLook(object, look->wEquipType, look->byEquipGrade, look->byEquipLook);
    // mended: a pet the registry refuses goes back whence it came and gets no record.
    CWorldObjectEntry* entry = Register(pet.dwPetId, OBJ_PET, made);
    if (entry == nullptr)
        return nullptr;
    // The owner id is set only once the registry has taken the object.
    object->dwOwnerId = pet.dwOwnerId;
    if (IsOwnCharacter(pet.dwOwnerId))
        AttachRecord(entry, pet, 2);
    return entry;
}

int OnPetUpdate(CPacket* packet)
{
    PetUpdateMessage m;
    // Only updates for the local character's own pets are acted on.
    if (!Read(*packet, m) || g_pMyCharEntry == nullptr || m.ownerId != g_pMyCharEntry->dwId)
        return 1;
    // The tamed monster's object becomes a pet object under its new key.
    // mended: only a monster becomes a pet; another kind re-keyed would be read as the wrong
    // record, and a pet re-keyed would leave the pet list holding a handle it no longer names.
    if (m.oldKind != OBJ_MONSTER || m.newKind != OBJ_PET)
        return 1;
    // The object stays the same; only its table key changes, from the monster id to the pet id.
    g_WorldObjectTable.ChangeKey(m.oldId, m.oldKind, m.newId, m.newKind);
    return 1;
}

int OnPetSeal(CPacket* packet)
{
    static constexpr ResultText kTexts[] = {
        {0, "Your pet monster is sealed.", kPlain},
        {1, "Cannot find the pet.", kAlert},
        {2, "Cannot find the item.", kAlert},
        {3, "Unable to seal a pet monster with items in its sack.", kAlert},
        {4, "Unable to seal the pet monster because of the Level difference.", kAlert},
        {5, "Cannot find the item.", kAlert},
        {8, "Not sealing Pet", kAlert},
    };
    BYTE result = 0;
    DWORD petId = 0;
    FieldReader read(*packet);
    read(result)(petId);
    // Both the result and the pet id must be present before anything changes.
    if (!read.Whole())
        return 1;
    // The object stays registered until the server removes it.
    if (result == 0)
        g_PetManager.RemovePet(petId);
    SayResult(kTexts, result);
    return 1;
}

int OnPetLevelUp(CPacket* packet)
{
    PetLevelUpMessage m;
    if (!Read(*packet, m))
        return 1;
    // Null for a pet that is not own, so another player's level-up changes nothing.
    CPetInfo* pet = g_PetManager.GetPetInfo(m.petId);
    if (pet == nullptr)
        return 1;
    pet->wLevel = m.level;
    pet->wDamage = m.damage;
    pet->wDefense = m.defense;
    pet->wAttackRating = m.rating;
    pet->wKept5 = m.kept;
    pet->wLife = m.life;
    pet->wMaxLife = m.maxLife;
    pet->qwExp = m.exp;
    pet->qwExpBase = m.expBase;
    pet->qwExpNext = m.expNext;
    g_LocalPlayer.UpdatePetInfoWindow();
    Notify(Notice::PetLevelUp, pet->strName.c_str(), static_cast<int>(m.level));
    return 1;
}

int OnPetExp(CPacket* packet)
{
    DWORD petId = 0;
    DWORD gained = 0;
    FieldReader read(*packet);
    read(petId)(gained);
    CPetInfo* pet = g_PetManager.GetPetInfo(petId);
    if (!read.Whole() || pet == nullptr)
        return 1;
    // The gain is added to the stored total: 1200 plus 300 gained gives 1500.
    pet->qwExp += gained;
    Notify(Notice::PetGainedExperience, pet->strName.c_str(), static_cast<int>(gained));
    g_LocalPlayer.UpdatePetInfoWindow();
    return 1;
}

int OnPetWildness(CPacket* packet)
{
    DWORD unused = 0;
    DWORD petId = 0;
    BYTE wildness = 0;
    FieldReader read(*packet);
    // The first DWORD is read but not used.
    read(unused)(petId)(wildness);
    const CWorldObjectEntry* entry = g_PetManager.FindPet(petId);
    if (!read.Whole() || entry == nullptr || entry->pObject == nullptr)
        return 1;
    // The notices below still follow when the pet has no record.
    if (CPetInfo* pet = PetInfoOf(entry->pObject)) {
        pet->byWildness = wildness;
        g_LocalPlayer.UpdatePetInfoWindow();
    }
    // Strictly greater: 91 gives both notices, 90 gives none.
    if (wildness > kRestlessWildness) {
        Notify(Notice::PetWildnessHigh, static_cast<int>(wildness));
        Notify(Notice::PetNeedsSealOrFeed);
    }
    return 1;
}

int OnPetRename(CPacket* packet)
{
    BYTE result = 0;
    DWORD petId = 0;
    std::string name;
    FieldReader read(*packet);
    read(result);
    // Only the result is needed to report a failure; the id and name are read after it.
    if (!read.Whole())
        return 1;
    if (result != 0) {
        Notify(Notice::PetRenameFailed);
        return 1;
    }
    read(petId)(name);
    CPetInfo* pet = g_PetManager.GetPetInfo(petId);
    // This second Whole check covers the id and the name read after the result.
    if (!read.Whole() || pet == nullptr)
        return 1;
    Notify(Notice::PetRenamed, name.c_str());
    // The name is kept in both the record and the world object, so the window and the label agree.
    pet->strName = name;
    g_PetManager.FindPet(petId)->pObject->strName = name;
    g_LocalPlayer.UpdatePetInfoWindow();
    return 1;
}

int OnPetPickup(CPacket* packet)
{
    BYTE result = 0;
    DWORD petId = 0;
    FieldReader read(*packet);
    read(result)(petId);
    // Result 0 means the pickup went through; any other code stops the pet collecting.
    if (!read.Whole() || result == 0)
        return 1;
    // The pet gives up collecting.
    g_PetManager.SetAIMode(petId, PETAI_ATTACK_TOGETHER, 0, 0, 0, 0);
    if (result == kNoSack)
        Notify(Notice::PetHasNoSack);
    return 1;
}

int OnPetTrade(CPacket* packet)
{
    static constexpr ResultText kTexts[] = {
        {2, "You do not have a pet to trade.", kAlert},
        {3, "The buyer already has a pet.", kAlert},
        {4, "He/she is currently trading with another player.", kAlert},
        {5, "Cannot trade because there are no sealed monsters.", kAlert},
        {6, "The buyer does not have enough money.", kAlert},
        {10, "Internal error.", kAlert},
        {11, "The pet trade is complete.", kPlain},
        {12, "Over the limit", kAlert},
    };
    BYTE result = 0;
    if (!ReadWholeResult(*packet, result))
        return 1;
    SayResult(kTexts, result);
    // The requester is cleared after any whole result, success or refusal.
    g_LocalPlayer.dwRequesterId = 0;
    return 1;
}

int OnPetTame(CPacket* packet)
{
    BYTE result = 0;
    DWORD petId = 0;
    FieldReader read(*packet);
    read(result)(petId).Skip<BYTE>();
    // The skipped trailing byte must still be present for the message to count as whole.
    if (!read.Whole())
        return 1;
    static constexpr ResultText kTexts[] = {
        {1, "This monster does not exist.", kAlert},  {2, "It's too far.", kAlert},
        {3, "Cannot tame anymore.", kAlert},          {4, "Failed to tame a pet monster.", kAlert},
        {5, "Failed to tame a pet monster.", kAlert}, {6, "Untamable Pet", kAlert},
        {7, "Can't tame due to low level", kAlert},
    };
    if (result != 0) {
        SayResult(kTexts, result);
        return 1;
    }
    // mended: without the object the server has tamed the pet all the same; only the object
    // work is skipped. Until its data arrives the record holds the id alone.
    if (CWorldObjectEntry* entry = PetEntry(petId)) {
        auto* record = new CPetInfo;
        record->dwPetId = petId;
        AttachRecord(entry, record);
    }
    // The data is asked for even when the pet has no object here.
    SendPetData(petId);
    Notify(Notice::PetTamed);
    return 1;
}

int OnPetData(CPacket* packet)
{
    PetDataMessage m;
    if (!Read(*packet, m))
        return 1;
    const CWorldObjectEntry* entry = g_PetManager.FindPet(m.pet.dwPetId);
    // Only a registered pet that already holds a record is filled, such as one attached by
    // OnPetTame.
    CPetInfo* record = entry != nullptr ? PetInfoOf(entry->pObject) : nullptr;
    if (record == nullptr)
        return 1;
    // Filled in place: the containers and hooks stay the record's.
    FillPetInfo(*record, m.pet, 0);
    g_LocalPlayer.UpdatePetInfoWindow();
    return 1;
}

int OnPetUnseal(CPacket* packet)
{
    PetUnsealMessage m;
    if (!Read(*packet, m))
        return 1;
    // Result 8 gets its notice and is then dropped by the next check like any other refusal.
    if (m.result == 8)
        Notify(Notice::IceCrystalCannotUnseal);
    if (m.result != 0)
        return 1;
    // kept: a pet still registered is left as it is, without a word.
    if (g_WorldObjectTable.GetEntries().contains(MakeObjectKey(m.pet.dwPetId, OBJ_PET)))
        return 1;
    // The release notice is given only when an object was actually made.
    if (CreatePetObject(m.pet, PetCreation::Unseal) != nullptr)
        Notify(Notice::PetReleased);
    return 1;
}

int OnPetRejuvenate(CPacket* packet)
{
    PetRejuvenateMessage m;
    if (!Read(*packet, m))
        return 1;
    // A successful rejuvenation makes the object with no notice; refusals share the pet list's
    // texts.
    if (m.result == 0)
        CreatePetObject(m.pet, PetCreation::Rejuvenate);
    else
        SayResult(kRejuvenateRefusals, m.result);
    return 1;
}

int OnPetAdd(CPacket* packet)
{
    PetAddMessage m;
    if (!Read(*packet, m))
        return 1;
    // Both the model type and the kept flag must match; otherwise the pet is built from its NPC
    // index row.
    if (m.pet.byDataFlag == kLikenessType && m.pet.byKept10 == kLikenessFlag)
        CreateLikenessPet(m.pet);
    else
        CreatePetObject(m.pet, PetCreation::Add);
    return 1;
}

int OnPetStatus(CPacket* packet)
{
    DWORD petId = 0;
    WORD life = 0;
    WORD maxLife = 0;
    BYTE effect = 0;
    FieldReader read(*packet);
    read(petId)(life)(maxLife)(effect);
    // Null for a pet that is not own, so the object's gauge is never updated for another player's
    // pet.
    CPetInfo* record = OwnPetRecord(petId);
    if (!read.Whole() || record == nullptr)
        return 1;
    CCharacter* object = g_PetManager.FindPet(petId)->pObject;
    record->wLife = life;
    record->wMaxLife = maxLife;
    object->wGauge = life;
    object->wGaugeMax = maxLife;
    g_LocalPlayer.UpdatePetInfoWindow();
    auto& effects = QuorGameEngine::g_EffectManager;
    // Effects 1 to 3 play appear effects 4 to 6, since 3 is added; 11 plays persist effect 5 and
    // 12 persist effect 4; any other value plays nothing.
    switch (effect) {
    case 1:
    case 2:
    case 3: BindEffectToObject(object, effects.EnqAppearEffectImmediately(effect + 3, 0, 0, 0, 0, -1)); break;
    case 11: BindEffectToObject(object, effects.EnqOutGongPersistEffectImmediately(5, 0, 0, 0, 0, -1)); break;
    case 12: BindEffectToObject(object, effects.EnqOutGongPersistEffectImmediately(4, 0, 0, 0, 0, -1)); break;
    default: break;
    }
    return 1;
}

int OnPetEvolve(CPacket* packet)
{
    PetEvolveMessage m;
    if (!Read(*packet, m))
        return 1;
    CCharacter* object = FindObject(OBJ_PET, m.petId);
    CPetInfo* record = PetInfoOf(object);
    if (record == nullptr)
        return 1;
    const BYTE modelType = m.modelType;
    const BYTE petClass = m.petClass;
    // kept: another player's pet changes too; only its texts are the owner's.
    if (m.ownerId == g_LocalPlayer.dwCharId) {
        if (m.transformed != 0) {
            // "The pet monster has transformed. "
            Notify(Notice::PetTransformed);
        } else {
            Notify(Notice::PetEvolved, record->strName.c_str(), static_cast<int>(petClass));
        }
    }
    // The class is stored before the model checks, so it changes even when the new model cannot be
    // found.
    record->byPetType = petClass;
    g_LocalPlayer.UpdatePetInfoWindow();
    const sIndexRecord* row = g_idxNpcType.Find(modelType);
    if (row == nullptr)
        return 1;
    ModelRef model = RowModel(row);
    const bool dressed = IsDressed(petClass, modelType);
    if (dressed)
        model.charId = kDressedModel;
    if (!ModelExists(model))
        return 1;
    // A pet of class 4 with a non-zero model type has its dressed look cleared before the model
    // changes.
    if (petClass == kDressedClass && !dressed)
        ApplyPetEquipmentLook(object, kNoLook);
    object->SetModel(model.charId, model.mesh, model.texture, kModelAnimation);
    // Update(0) runs after SetModel and before the look is applied to a dressed model.
    object->Update(0);
    if (dressed)
        ApplyPetEquipmentLook(object, kNoLook);
    return 1;
}

int OnPetSackList(CPacket* packet)
{
    PetSackListMessage m;
    // The read result is not checked: whatever entries were read are placed, and a body cut before
    // the pet id leaves it at 0.
    Read(*packet, m);
    CPetInfo* record = OwnPetRecord(m.petId);
    if (record == nullptr)
        return 1;
    // kept: the containers are not emptied first.
    for (PetSackEntry& entry : m.entries)
        PlaceSackItem(*record, m.page, entry);
    return 1;
}

int OnPetSackItem(CPacket* packet)
{
    PetSackItemMessage m;
    // Without the pet's object neither the item is placed nor the held item released.
    if (!Read(*packet, m) || PetEntry(m.petId) == nullptr)
        return 1;
    if (CPetInfo* record = OwnPetRecord(m.petId))
        PlaceSackItem(*record, m.page, m.entry);
    // The held item is released once the pet object exists, whether or not the pet is own.
    ReleaseHeldItem();
    g_LocalPlayer.PlaySound(kSackItemSound);
    return 1;
}

int OnPetItemRemove(CPacket* packet)
{
    DWORD petId = 0;
    BYTE page = 0;
    BYTE slot = 0;
    FieldReader read(*packet);
    // The trailing DWORD is skipped but must be present.
    read(petId)(page)(slot).Skip<DWORD>();
    if (!read.Whole() || PetEntry(petId) == nullptr)
        return 1;
    if (CPetInfo* record = OwnPetRecord(petId)) {
        // A page outside 0 to 3 has no container, and nothing is removed.
        if (CItemContainer* container = PageContainer(*record, page))
            container->RemoveItem(slot, true);
    }
    ReleaseHeldItem();
    return 1;
}

int OnPetSackEquip(CPacket* packet)
{
    static constexpr ResultText kTexts[] = {
        {1, "Cannot find the item.", kAlert},
        {2, "Cannot find the pet.", kAlert},
        {3, "Unable to Wear", kAlert},
        {4, "No sack to store items.", kAlert},
        {5, "Inaccurate position", kAlert},
        {6, "Internal Error", kAlert},
        {7, "Your pet monster is not evolved enough to have a sack.", kAlert},
        {8, "Your pet monster is not evolved enough to have a sack.", kAlert},
    };
    BYTE result = 0;
    if (!ReadWholeResult(*packet, result))
        return 1;
    SayResult(kTexts, result);
    // The held item is cancelled for every whole result, 0 included.
    CancelHeldItem();
    return 1;
}

int OnPetSackRemove(CPacket* packet)
{
    BYTE result = 0;
    // Result 0 leaves the held item as it is; other results notify and cancel it.
    if (!ReadWholeResult(*packet, result) || result == 0)
        return 1;
    switch (result) {
    case 1:
    case 2:
    case 4: Notify(Notice::ErrorCode, static_cast<int>(result)); break;
    case 3: Notify(Notice::NotAnEmptySpace); break;
    case 5: Notify(Notice::PetSackNotEmpty); break;
    default: break;
    }
    CancelHeldItem();
    return 1;
}

int OnPetSackMove(CPacket* packet)
{
    BYTE result = 0;
    if (!ReadWholeResult(*packet, result))
        return 1;
    // Codes 1 to 7 are reported; any other code is silent, but the held item is still cancelled.
    if (result >= 1 && result <= 7)
        Notify(Notice::ErrorCodePlain, static_cast<int>(result));
    CancelHeldItem();
    return 1;
}

int OnPetSackDrop(CPacket* packet)
{
    BYTE result = 0;
    if (!ReadWholeResult(*packet, result) || result == 0)
        return 1;
    Notify(Notice::ErrorCode, static_cast<int>(result));
    CancelHeldItem();
    return 1;
}

int OnPetList(CPacket* packet)
{
    PetListMessage m;
    // A list cut short keeps the entries before the cut.
    Read(*packet, m);
    // A successful list whose count could not be read shows nothing.
    if (m.result == 0 && !m.counted)
        return 1;
    if (m.result != 0) {
        SayResult(kRejuvenateRefusals, m.result);
        return 1;
    }
    // Cleared before the count check, so a list that is too long leaves the map empty.
    g_PetManager.mapResurrectList.clear();
    if (m.count > PetListMessage::kMaxEntries)
        return 1;
    std::array<QuorGameEngine::sString, PetListMessage::kMaxEntries> texts;
    std::array<int, PetListMessage::kMaxEntries> enabled{};
    // Slots without an entry keep enabled at 0 and an empty text.
    for (std::size_t i = 0; i < m.entries.size(); ++i) {
        const PetListEntry& entry = m.entries[i];
        // An entry's position in the message is its key, which the menu's entries share.
        g_PetManager.mapResurrectList[static_cast<BYTE>(i)] = {entry.petId, entry.name};
        FormatString(&texts[i], "%s (%d)", entry.name.c_str(), static_cast<int>(entry.value));
        enabled[i] = 1;
    }
    // The map is filled even when there is no UI manager to show the menu.
    if (g_pUIManager == nullptr)
        return 1;
    const CLocalPlayer& p = g_LocalPlayer;
    // The call reads texts[0] to texts[4], so kMaxEntries must stay at least 5.
    g_pUIManager->MakePopComboMenu(kResurrectMenuWidth, p.nMenuX, p.nMenuY, WND_COMBO_RESURRECT,
                                   static_cast<BYTE>(PetListMessage::kMaxEntries), enabled[0], kResurrectMenuImage,
                                   texts[0].c_str(), enabled[1], kResurrectMenuImage, texts[1].c_str(), enabled[2],
                                   kResurrectMenuImage, texts[2].c_str(), enabled[3], kResurrectMenuImage,
                                   texts[3].c_str(), enabled[4], kResurrectMenuImage, texts[4].c_str());
    return 1;
}

int OnPetTradeRequest(CPacket* packet)
{
    static constexpr ResultText kTexts[] = {
        {2, "You do not have a pet to trade.", kAlert},
        {3, "The buyer already has a pet.", kAlert},
        {4, "He/she is currently trading with another player.", kAlert},
        {5, "Sealed pets cannot be traded.", kAlert},
        {6, "The buyer does not have enough money.", kAlert},
    };
    BYTE result = 0;
    if (!ReadWholeResult(*packet, result))
        return 1;
    if (result != 0) {
        SayResult(kTexts, result);
        return 1;
    }
    // The price window opens only on result 0.
    ShowPetPriceWindow();
    return 1;
}

int OnPetTradeOffer(CPacket* packet)
{
    PetTradeOfferMessage m;
    if (!Read(*packet, m) || m.result != 0)
        return 1;
    CLocalPlayer& p = g_LocalPlayer;
    // The seller, pet and price are kept on the local player for the answer to this offer.
    p.dwRequesterId = m.sellerId;
    p.dwFightMenuTargetId = m.petId;
    p.dwPetTradeValue = m.price;
    // Every window is closed before the offer's details are shown.
    CloseAllWindows();
    ShowPetTradeInfo({m.typeText.c_str(), m.name.c_str(), m.damage, m.accuracy, m.defense, m.life, m.price});
    return 1;
}
