/*
 * Handles the own character's data messages. Each handler reads the packet, either into a message
 * struct or straight into the local player. An Apply function then pushes the data into the skill
 * list, item containers, quick slot bar or game options. Before each window step, Step passes its
 * name to the test hook when one is set. Every handler returns 1, whatever the body held.
 */
#include "handlers/CharacterDataHandlers.h"

#include <memory>

#include "data/ClientApp.h"
#include "handlers/CharacterDataMessages.h"
#include "interface/GameWindowSetup.h"
#include "interface/HeldItem.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/windows/MainBarWindow.h"
#include "interface/windows/MenuBarWindow.h"
#include "interface/windows/QuestWindow.h"
#include "interface/windows/SkillWindow.h"
#include "interface/windows/StatusWindow.h"
#include "net/Packet.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

// Null by default, so no step is reported.
CharacterDataStepHook g_pfnCharacterDataStepHook = nullptr;

namespace {

// Item locations of the lists and the container table entries they fill.
constexpr BYTE kLocationEquipment = 0;
// Lists name their location; ContainerEntry maps it to the container table index. For example,
// location 2 maps to entry 1 and location 20 to entry 10.
constexpr BYTE kLocationInventory1 = 1;
constexpr BYTE kLocationInventory2 = 2;
constexpr BYTE kLocationGathering = 20;
constexpr int kEquipmentEntry = 2;
constexpr int kInventory1Entry = 0;
constexpr int kInventory2Entry = 1;
constexpr int kGatheringEntry = 10;

// Martial-art groups the lists pass.
constexpr BYTE kGroupSoft = 0;
constexpr BYTE kGroupList = 1;
constexpr BYTE kGroupFiveElements = 5;
// In a learned list, kinds 80 to 84 inclusive go to the five-elements group.
constexpr BYTE kFiveElementsKindFirst = 80;
constexpr BYTE kFiveElementsKindLast = 84;

void Step(const char* step)
{
    if (g_pfnCharacterDataStepHook != nullptr)
        g_pfnCharacterDataStepHook(step);
}

// The step is reported and notoriety set only when the own character object exists.
void SetOwnNotoriety(DWORD fame)
{
    if (CCharacter* own = OwnCharacterObject()) {
        Step("SetNotoriety");
        own->SetNotoriety(static_cast<int>(fame));
    }
}

// Any other location gives -1, which ApplyItemList turns into no container.
int ContainerEntry(BYTE location)
{
    switch (location) {
    case kLocationEquipment: return kEquipmentEntry;
    case kLocationInventory1: return kInventory1Entry;
    case kLocationInventory2: return kInventory2Entry;
    case kLocationGathering: return kGatheringEntry;
    default: return -1;
    }
}

// Picks the reader by kind, then applies whatever entries it read; the reader's result is not
// used, so entries read before the body ran short are still applied.
int ReadSkillMessage(CPacket* packet, SkillListKind kind)
{
    SkillListMessage message;
    if (kind == SkillListKind::List)
        ReadSkillList(*packet, message);
    else if (kind == SkillListKind::Learned)
        ReadSkillLearnedList(*packet, message);
    else
        ReadSkillLearnedList2(*packet, message);
    ApplySkillList(message, kind);
    return 1;
}

} // namespace

int OnCharacterInfo(CPacket* packet)
{
    // kept: a short body still refreshes the windows with what the record holds.
    ReadCharacterInfo(*packet, g_LocalPlayer);
    // Every window is set up before the main bar, character window and five-elements window are
    // updated from the record.
    Step("SetupMainBar");
    SetupMainBar();
    Step("SetupSystemBar");
    SetupSystemBar();
    Step("SetupStatusWindow");
    SetupStatusWindow();
    Step("SetupHardSkillWindow");
    SetupHardSkillWindow();
    Step("SetupSoftSkillWindow");
    SetupSoftSkillWindow();
    Step("SetupRebirthSkillWindow");
    SetupRebirthSkillWindow();
    Step("SetupFiveElementsWindow");
    SetupFiveElementsWindow();
    Step("UpdateMainBar");
    g_LocalPlayer.UpdateMainBar();
    Step("UpdateCharacterWindow");
    g_LocalPlayer.UpdateCharacterWindow();
    Step("UpdateFiveElementsWindow");
    g_LocalPlayer.UpdateFiveElementsWindow();
    // The quest detail is refreshed only when the quest window exists.
    if (g_LocalPlayer.pQuestWindow) {
        Step("RefreshDetail");
        g_LocalPlayer.pQuestWindow->RefreshDetail();
    }
    SetOwnNotoriety(g_LocalPlayer.dwFame);
    return 1;
}

int OnNotoriety(CPacket* packet)
{
    // The leading byte is read and dropped; only the fame is kept.
    BYTE unused = 0;
    DWORD fame = 0;
    packet->ReadByte(unused).ReadDword(fame);
    // Fame is stored before the window refresh, so the character and quest windows show the new
    // value.
    g_LocalPlayer.dwFame = fame;
    Step("UpdateCharacterWindow");
    g_LocalPlayer.UpdateCharacterWindow();
    Step("RefreshQuestWindow");
    g_LocalPlayer.RefreshQuestWindow();
    SetOwnNotoriety(fame);
    return 1;
}

void ApplySkillList(const SkillListMessage& message, SkillListKind kind)
{
    CSkillList* skills = g_LocalPlayer.pSkillList.get();
    if (skills != nullptr) {
        for (const SkillEntry& entry : message.entries) {
            // List and Learned2 entries take the list group. Learned entries take the
            // five-elements group for kinds 80 to 84 and the soft group for others; for example,
            // kind 82 goes to group 5 and kind 10 to group 0.
            BYTE group = kGroupList;
            if (kind == SkillListKind::Learned)
                group = entry.kind >= kFiveElementsKindFirst && entry.kind <= kFiveElementsKindLast ? kGroupFiveElements
                                                                                                    : kGroupSoft;
            skills->SetSkill(entry.id, group, entry.level);
        }
    }
    // Skill points update only for the Learned2 list, even when no skill list exists.
    if (kind == SkillListKind::Learned2) {
        Step("UpdateSkillPoints");
        g_LocalPlayer.UpdateSkillPoints(1);
    }
}

int OnSkillList(CPacket* packet)
{
    return ReadSkillMessage(packet, SkillListKind::List);
}

int OnSkillLearnedList(CPacket* packet)
{
    return ReadSkillMessage(packet, SkillListKind::Learned);
}

int OnSkillLearnedList2(CPacket* packet)
{
    return ReadSkillMessage(packet, SkillListKind::Learned2);
}

void ApplyItemList(ItemListMessage& message)
{
    const int index = ContainerEntry(message.location);
    // The container is looked up once for the whole list. An unmapped location such as 3 leaves
    // every entry's item to be deleted with the message.
    CItemContainer* container = index >= 0 ? g_LocalPlayer.Container(index) : nullptr;
    for (ItemListEntry& entry : message.entries) {
        // An item of a location without a container here is dropped (the unique pointer).
        if (container == nullptr)
            continue;
        // The slot as sent: the list does not shift the second page's slots.
        if (message.location == kLocationInventory2)
            entry.item->byPage = 1;
        // The container deletes what the slot held; a refused item is deleted here.
        if (container->SetItem(entry.slot, entry.item.get()) != 0)
            entry.item.release();
    }
}

int OnItemList(CPacket* packet)
{
    ItemListMessage message;
    Read(*packet, message);
    ApplyItemList(message);
    return 1;
}

void ApplyQuickslotList(const QuickslotListMessage& message)
{
    if (!g_LocalPlayer.pQuickSlotBar)
        return;
    // Value i goes to bar slot i, for all ten.
    for (int i = 0; i < QuickslotListMessage::SLOT_COUNT; ++i)
        g_LocalPlayer.pQuickSlotBar->SetSlot(static_cast<BYTE>(i), message.values[i]);
}

int OnQuickslotList(CPacket* packet)
{
    QuickslotListMessage message;
    Read(*packet, message);
    ApplyQuickslotList(message);
    return 1;
}

int OnQuickslotSet(CPacket* packet)
{
    BYTE result = 0;
    BYTE slot = 0;
    DWORD value = 0;
    packet->ReadByte(result).ReadByte(slot).ReadDword(value);
    // Any held item is put back before the answer is checked, whatever the result or slot.
    if (g_LocalPlayer.pHeldItem)
        g_LocalPlayer.pHeldItem->Cancel();
    CQuickSlotBar* bar = g_LocalPlayer.pQuickSlotBar.get();
    // mended: the slot on the wire counts from 1; 0 and anything past the bar name no slot.
    if (bar == nullptr || slot < 1 || slot > CQuickSlotBar::SLOT_COUNT)
        return 1;
    // kept: a refused registration empties the slot, whatever it held.
    bar->SetSlot(static_cast<BYTE>(slot - 1), result != 0 ? 0 : value);
    return 1;
}

void ApplyOptions(const OptionsMessage& message)
{
    g_GameOption.bWhisperOn = message.bWhisperOn;
    g_GameOption.bAcceptRelation = message.bAcceptRelation;
    g_GameOption.bAcceptTrade = message.bAcceptTrade;
    g_GameOption.byNoAttackMode = message.byNoAttackMode;
    g_GameOption.dwTradeMoneyLimit = message.dwTradeMoneyLimit;
    g_GameOption.byPurchaseLimit = message.byPurchaseLimit;
    g_GameOption.bySellLimit = message.bySellLimit;
    // The trade and shop limits are copied both into the game options and into the local player.
    g_LocalPlayer.dwTradePriceLimit = message.dwTradeMoneyLimit;
    g_LocalPlayer.byPurchaseLimit = message.byPurchaseLimit;
    g_LocalPlayer.bySellLimit = message.bySellLimit;
}

int OnOptionsLoad(CPacket* packet)
{
    OptionsMessage message;
    Read(*packet, message, false);
    ApplyOptions(message);
    return 1;
}

int OnOptionsSave(CPacket* packet)
{
    OptionsMessage message;
    Read(*packet, message, true);
    // A nonzero result leaves the options as they were.
    if (message.result == 0)
        ApplyOptions(message);
    return 1;
}
