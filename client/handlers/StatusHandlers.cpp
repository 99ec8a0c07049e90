/*
 * Applies the server's messages about the own character and its pets to g_LocalPlayer and the
 * world. Each handler reads its message struct with the matching Read, stores the fields, then
 * refreshes windows through helpers that first pass the refresh's name to Step, so a set hook sees
 * each refresh in order. OnStatus starts its struct from the stored values, so a short block
 * changes only what arrived. OnLifeMana, OnExpGain, OnMoney and OnGain drop a message that falls
 * short, while OnPetSpawn acts on the whole records it got. OnPetSpawn empties the pet manager,
 * then refills it record by record before placing the pets, and every handler returns 1.
 */
#include "handlers/StatusHandlers.h"

#include <cstdint>

#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/Effect.h"
#include "data/GameText.h"
#include "data/IndexTable.h"
#include "handlers/CombatHandlers.h"
#include "handlers/StatusMessages.h"
#include "interface/LocalPlayer.h"
#include "interface/Notices.h"
#include "interface/windows/MainBarWindow.h"
#include "net/Packet.h"
#include "requests/Requests.h"
#include "world/CharacterPool.h"
#include "world/EquipmentLook.h"
#include "world/NewObject.h"
#include "world/PetManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

// Null by default; Step calls it only when set, just before the refresh it names.
StatusStepHook g_pfnStatusStepHook = nullptr;

namespace {

using QuorGameEngine::g_EffectManager;

// Level cap: at or above it OnExpGain prints no experience notice, and a level up is clamped to it
// without moving the next-level thresholds.
constexpr WORD kLastLevel = 80;
constexpr int kSoundRecoverLife = 50001217;
constexpr int kSoundRecoverMana = 50001218;
constexpr int kSoundLevelUp = 50000557;
constexpr int kSoundTrainingUp = 50000553;
// The money an item name of this text stands for.
constexpr const char* kMoneyName = "Jeon";
// Pets of this type with data flag 0 wear their look over character 1133.
constexpr BYTE kDressedPetType = 4;
constexpr int kDressedPetModel = 1133;
constexpr int kDressedSkinBase = 27700;
constexpr int kPetModelAnimation = 1;
// OnPetSpawn asks once per page, pages 0 to 3, for each pet it builds.
constexpr int kSackPages = 4;

// Does nothing while no hook is set.
void Step(const char* step)
{
    if (g_pfnStatusStepHook != nullptr)
        g_pfnStatusStepHook(step);
}

void RefreshCharacterWindow()
{
    Step("UpdateCharacterWindow");
    g_LocalPlayer.UpdateCharacterWindow();
}

void RefreshMainBar()
{
    Step("UpdateMainBar");
    g_LocalPlayer.UpdateMainBar();
}

void RefreshSkillPoints()
{
    Step("UpdateSkillPoints");
    g_LocalPlayer.UpdateSkillPoints(0);
}

// The status block as the record holds it, so that a block cut short keeps the rest.
StatusMessage CurrentStatus(const CLocalPlayer& p)
{
    // Copies every stored field in wire order; strength, stamina and dexterity come from wStat[1]
    // to wStat[3] and energy from wStat[0].
    StatusMessage m;
    m.level = p.wLevel;
    m.strength = p.wStat[1];
    m.stamina = p.wStat[2];
    m.dexterity = p.wStat[3];
    m.energy = p.wStat[0];
    m.statPoints = p.wStatPoints;
    m.value1 = p.dwStatusValue1;
    m.damageTotal = p.dwDamageTotal;
    m.defenseTotal = p.dwDefenseTotal;
    m.attackRatingTotal = p.dwAttackRatingTotal;
    m.entryState = p.byEntryState;
    m.moveSpeed = p.byMoveSpeed;
    m.life = p.wLife;
    m.maxLife = p.wMaxLife;
    m.mana = p.wMana;
    m.maxMana = p.wMaxMana;
    m.criticalHit = p.wCriticalHit;
    m.damage = p.wDamage;
    m.defense = p.wDefense;
    m.attackRating = p.wAttackRating;
    m.byte3 = p.byStatusByte3;
    m.attackRange = p.wAttackRange;
    m.moveSpeedBonus = p.byMoveSpeedBonus;
    m.skillPoints = p.wSkillPoints;
    m.value2 = p.dwStatusValue2;
    m.fame = p.dwFame;
    // The name mark is read from the own character object, not the player record; with no object
    // it stays 0, and OnStatus then has no object to give it to either.
    if (const CCharacter* own = OwnCharacterObject())
        m.nameMark = own->byNameMark;
    m.rebirthCount = p.byRebirthCount;
    m.value4 = p.dwStatusValue4;
    m.value5 = p.dwStatusValue5;
    return m;
}

// Inverse of CurrentStatus for every field but nameMark, which OnStatus puts on the own character
// object instead.
void StoreStatus(const StatusMessage& m, CLocalPlayer& p)
{
    p.wLevel = m.level;
    p.wStat[1] = m.strength;
    p.wStat[2] = m.stamina;
    p.wStat[3] = m.dexterity;
    p.wStat[0] = m.energy;
    p.wStatPoints = m.statPoints;
    p.dwStatusValue1 = m.value1;
    p.dwDamageTotal = m.damageTotal;
    p.dwDefenseTotal = m.defenseTotal;
    p.dwAttackRatingTotal = m.attackRatingTotal;
    p.byEntryState = m.entryState;
    p.byMoveSpeed = m.moveSpeed;
    p.wLife = m.life;
    p.wMaxLife = m.maxLife;
    p.wMana = m.mana;
    p.wMaxMana = m.maxMana;
    p.wCriticalHit = m.criticalHit;
    p.wDamage = m.damage;
    p.wDefense = m.defense;
    p.wAttackRating = m.attackRating;
    p.byStatusByte3 = m.byte3;
    p.wAttackRange = m.attackRange;
    p.byMoveSpeedBonus = m.moveSpeedBonus;
    p.wSkillPoints = m.skillPoints;
    p.dwStatusValue2 = m.value2;
    p.dwFame = m.fame;
    p.byRebirthCount = m.rebirthCount;
    p.dwStatusValue4 = m.value4;
    p.dwStatusValue5 = m.value5;
}

void PlayLevelUpEffect(int effect)
{
    // OnExpGain passes 0 for a level up and 1 for a training level; the effect is bound to the own
    // character object.
    BindEffectToObject(OwnCharacterObject(), g_EffectManager.EnqLevelUpEffectImmediately(effect, 0, 0, 0, 0, -1));
}

// ---- own pets ----

struct PetModel {
    // Character id, mesh and texture, taken from columns 1 to 3 of the pet's npc-type row unless
    // the pet is dressed.
    int charId = 0;
    int mesh = 0;
    int texture = 0;
};

bool IsDressed(const PetRecord& pet)
{
    return pet.byPetType == kDressedPetType && pet.byDataFlag == 0;
}

// A pet the registry already holds keeps everything but its look.
void RefreshKnownPet(CWorldObjectEntry* entry, const PetRecord& pet)
{
    // Find may return null and an entry may lack its object; then no look is applied and the pet
    // is not added back. Only a dressed pet whose character model exists gets its equipment look
    // applied again.
    CCharacter* const object = entry != nullptr ? entry->pObject : nullptr;
    if (const sIndexRecord* row = g_idxNpcType.Find(pet.byDataFlag)) {
        const int charId = IsDressed(pet) ? kDressedPetModel : row->GetInt(1);
        if (QuorGameEngine::GetCharacter(charId) != nullptr && object != nullptr && IsDressed(pet))
            ApplyPetEquipmentLook(object, pet.look);
    }
    // mended: the pet goes back into the pet map, which was just emptied, so that its AI runs
    // on and the next map change keeps it.
    if (object != nullptr)
        g_PetManager.AddPet(entry);
}

void PlaceNewPet(const PetRecord& pet)
{
    // A data flag with no npc-type row places no pet.
    const sIndexRecord* row = g_idxNpcType.Find(pet.byDataFlag);
    if (row == nullptr)
        return;
    PetModel model{row->GetInt(1), row->GetInt(2), row->GetInt(3)};
    if (IsDressed(pet)) {
        model.charId = kDressedPetModel;
        // The last look word picks the skin: nonzero switches to mesh 1 and texture skin minus
        // kDressedSkinBase, so 27703 gives texture 3; zero keeps the row's mesh and texture.
        const WORD skin = pet.look[PET_LOOK_WORDS - 1];
        if (skin != 0) {
            model.mesh = 1;
            model.texture = static_cast<int>(skin) - kDressedSkinBase;
        }
    }
    // Checked before an object is taken, so a missing model takes nothing from the pool.
    if (QuorGameEngine::GetCharacter(model.charId) == nullptr)
        return;
    NewObject made = TakeObject(g_PetPool);
    // True when TakeObject hands over no separately owned object; only such pets are marked bKeep
    // further down.
    const bool pooled = made.owned == nullptr;
    // mended: a pet the registry refuses goes back whence it came and gets no record.
    CWorldObjectEntry* const entry = Register(pet.dwPetId, OBJ_PET, made);
    if (entry == nullptr)
        return;
    CCharacter* const object = entry->pObject;
    object->SetModel(model.charId, model.mesh, model.texture, kPetModelAnimation);
    // Pets animate with the monster animation table.
    object->pAniTypeTable = GetAniTypeTable(OBJ_MONSTER);
    object->SetDirection(pet.wDirection);
    object->SetCell(pet.wCellX, pet.wCellZ);
    object->SetAction(0, -1, 1.0f);
    if (IsDressed(pet))
        ApplyPetEquipmentLook(object, pet.look);
    object->strName = pet.strName;
    object->byKind = OBJ_PET;
    object->wGauge = pet.wLife;
    object->wGaugeMax = pet.wMaxLife;
    // Frees any user data the object still carries before attaching the new CPetInfo, which
    // FreePetInfo releases later.
    if (object->pfnFreeUserData != nullptr)
        object->pfnFreeUserData(object->pUserData);
    auto* info = new CPetInfo;
    FillPetInfo(*info, pet, 0);
    object->pUserData = info;
    object->pfnFreeUserData = FreePetInfo;
    // The pool's release spares the own pets.
    if (pooled)
        object->bKeep = 1;
    g_PetManager.AddPet(entry);
    for (int page = 0; page < kSackPages; ++page)
        SendPetSackList(pet.dwOwnerId, pet.dwPetId, static_cast<BYTE>(page));
}

} // namespace

int OnStatus(CPacket* packet)
{
    CLocalPlayer& p = g_LocalPlayer;
    // Pre-filling m is what makes the ignored Read result below harmless: fields the body did not
    // reach go back unchanged.
    StatusMessage m = CurrentStatus(p);
    // kept: a block cut short still stores what came and refreshes the windows.
    Read(*packet, m);
    StoreStatus(m, p);
    RefreshCharacterWindow();
    RefreshMainBar();
    RefreshSkillPoints();
    // Only the pet the manager reports in state 2 follows the own move speed.
    if (CPetInfo* pet = g_PetManager.GetPetInfoInState2())
        pet->bySpeedValue = p.byMoveSpeed;
    if (p.pQuickSlotBar) {
        Step("UpdateSlotToolTip");
        // The five slots of the page shown.
        CQuickSlotBar& bar = *p.pQuickSlotBar;
        // Slot indexes start at byPage times SLOTS_PER_PAGE; with five per page, page 2 covers
        // slots 10 to 14.
        for (int slot = 0; slot < CQuickSlotBar::SLOTS_PER_PAGE; ++slot)
            bar.UpdateSlotToolTip(static_cast<BYTE>(bar.byPage * CQuickSlotBar::SLOTS_PER_PAGE + slot));
    }
    // Name mark, notoriety taken from fame, and rebirth count also go on the own character object,
    // when there is one.
    if (CCharacter* own = OwnCharacterObject()) {
        own->byNameMark = m.nameMark;
        own->SetNotoriety(static_cast<int>(p.dwFame));
        own->byRebirthCount = p.byRebirthCount;
    }
    return 1;
}

int OnLifeMana(CPacket* packet)
{
    LifeManaMessage m;
    // A short message changes nothing.
    if (!Read(*packet, m))
        return 1;
    CLocalPlayer& p = g_LocalPlayer;
    p.wMaxLife = m.maxLife;
    p.wLife = m.life;
    p.wMaxMana = m.maxMana;
    p.wMana = m.mana;
    RefreshMainBar();
    RefreshCharacterWindow();
    CCharacter* const own = OwnCharacterObject();
    if (own == nullptr)
        return 1;
    // Both helpers bind the new effect to the own character, so a missing own object ends the
    // handler right after the windows are refreshed.
    auto appear = [own](int effect) {
        BindEffectToObject(own, g_EffectManager.EnqAppearEffectImmediately(effect, 0, 0, 0, 0, -1));
    };
    auto persist = [own](int effect) {
        BindEffectToObject(own, g_EffectManager.EnqOutGongPersistEffectImmediately(effect, 0, 0, 0, 0, -1));
    };
    // Kinds 1 and 2 pair an appear effect with the life or the mana sound, and kind 3 plays both
    // sounds; kinds 11 and 12 bind a persisting effect with no sound; any other kind only updates
    // the numbers.
    switch (m.effectKind) {
    case 1:
        appear(4);
        p.PlaySound(kSoundRecoverLife);
        break;
    case 2:
        appear(5);
        p.PlaySound(kSoundRecoverMana);
        break;
    case 3:
        appear(6);
        p.PlaySound(kSoundRecoverLife);
        p.PlaySound(kSoundRecoverMana);
        break;
    case 11: persist(5); break;
    case 12: persist(4); break;
    default: break;
    }
    return 1;
}

int OnExpGain(CPacket* packet)
{
    ExpGainMessage m;
    if (!Read(*packet, m))
        return 1;
    CLocalPlayer& p = g_LocalPlayer;
    // The texts speak of the level before this message's level up.
    if (m.gained != 0 && p.wLevel < kLastLevel) {
        if (m.bonus != 0)
            Notify(Notice::GainExperienceBonus, static_cast<int>(m.gained), static_cast<int>(m.bonus));
        else
            Notify(Notice::GainExperience, static_cast<int>(m.gained));
    }
    if (m.fiveElementsGained != 0) {
        Notify(Notice::FiveElementsGained, static_cast<int>(m.fiveElementsGained));
    }
    // The current experience is stored even when neither level nor training rises.
    p.qwExp[0] = m.current;
    if (m.levelUp != 0) {
        ++p.wLevel;
        // From 79 the increment gives 80 and is clamped, leaving qwExp[1] and qwExp[2] as they
        // were; from 80 it gives 81 and is clamped back, yet the effect and sound still play.
        // Below the cap the old next threshold becomes the previous one and nextLevel the new
        // next.
        if (p.wLevel >= kLastLevel) {
            p.wLevel = kLastLevel;
        } else {
            p.qwExp[1] = p.qwExp[2];
            p.qwExp[2] = m.nextLevel;
        }
        PlayLevelUpEffect(0);
        p.PlaySound(kSoundLevelUp);
    }
    // A training level adds one skill point and shifts qwExp[3] and qwExp[4] the same way, with no
    // cap.
    if (m.trainingUp != 0) {
        ++p.wSkillPoints;
        p.qwExp[3] = p.qwExp[4];
        p.qwExp[4] = m.nextTraining;
        PlayLevelUpEffect(1);
        p.PlaySound(kSoundTrainingUp);
    }
    p.wFiveElementSkill = m.fiveElementSkill;
    p.dwFiveElementValue = m.fiveElementValue;
    p.dwFiveElementMax = m.fiveElementMax;
    p.dwFiveElementCharge = m.fiveElementCharge;
    RefreshCharacterWindow();
    RefreshMainBar();
    RefreshSkillPoints();
    Step("UpdateFiveElementsWindow");
    p.UpdateFiveElementsWindow();
    return 1;
}

int OnMoney(CPacket* packet)
{
    MoneyMessage m;
    // The amount arrives already cut to 32 bits by Read.
    if (!Read(*packet, m))
        return 1;
    g_LocalPlayer.dwMoney = m.money;
    Step("UpdateMoneyText");
    g_LocalPlayer.UpdateMoneyText();
    return 1;
}

int OnGain(CPacket* packet)
{
    GainMessage m;
    if (!Read(*packet, m))
        return 1;
    // Kind 1 counts as money only when the item name equals kMoneyName exactly; kinds 5 and 6
    // carry no fields, and kind 0 or any kind above 6 shows nothing.
    switch (m.kind) {
    case 1:
        if (m.itemName == kMoneyName)
            Notify(Notice::GainMoney, static_cast<int>(m.amount));
        else
            Notify(Notice::GainItem, m.itemName.c_str());
        break;
    case 2: Notify(Notice::NotorietyDecreased, static_cast<int>(m.amount)); break;
    case 3: Notify(Notice::ItemLost, m.itemName.c_str()); break;
    case 4:
        Notify(Notice::PartyFightBetReturned);
        Notify(Notice::BetMoneyRetrieved, static_cast<int>(m.amount));
        break;
    case 5: Notify(Notice::ActivateFunctionOfAnItem); break;
    case 6: Notify(Notice::DeactivateFunctionOfAnItem); break;
    default: break;
    }
    return 1;
}

int OnPetSpawn(CPacket* packet)
{
    PetSpawnMessage m;
    // The result is ignored: pets holds only the whole records read before any short one.
    Read(*packet, m);
    // Emptied first, so afterwards the manager holds only the listed pets that got an object.
    g_PetManager.Clear();
    for (const PetRecord& pet : m.pets) {
        // Each pet is looked up by the key of its id and OBJ_PET; a known one is refreshed, any
        // other is built.
        const std::uint64_t key = MakeObjectKey(pet.dwPetId, OBJ_PET);
        if (g_WorldObjectTable.GetEntries().contains(key))
            RefreshKnownPet(g_WorldObjectTable.Find(key), pet);
        else
            PlaceNewPet(pet);
    }
    Step("PlacePetsAroundMe");
    // Runs once, after every record has been handled.
    g_PetManager.PlacePetsAroundMe();
    return 1;
}
