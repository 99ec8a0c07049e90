// The own character's data handlers on bodies built field by field: the record in wire order,
// fame, the martial-art lists, the item lists, the quick slots and the server-side options.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CharacterInfoBody.h"
#include "MessageBuilder.h"
#include "data/ClientApp.h"
#include "data/IndexTable.h"
#include "handlers/CharacterDataHandlers.h"
#include "handlers/CharacterDataMessages.h"
#include "interface/HeldItem.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/windows/MainBarWindow.h"
#include "interface/windows/QuestWindow.h"
#include "interface/windows/SkillWindow.h"
#include "net/Packet.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/IndexFileWriter.h"
#include "writers/ItemWriter.h"

namespace {

using quortest::MessageBuilder;
using namespace character_info_body;

// Each name passed to the step hook is recorded here, in the order the handlers report them.
std::vector<std::string> g_steps;

// The body is framed into a packet under opcode 0x4400 and handed to the handler, whose return
// value is passed back.
int Handle(int (*handler)(CPacket*), const MessageBuilder& body)
{
    CPacket packet;
    body.Frame(packet, 0x4400);
    return handler(&packet);
}

class CharacterDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_LocalPlayer.CreateWindows();
        g_steps.clear();
        // The hook records every step name that the character data handlers report.
        g_pfnCharacterDataStepHook = [](const char* step) { g_steps.emplace_back(step); };
    }
    void TearDown() override
    {
        // The hook and the own entry are cleared, and the entry's object pointer is nulled, so no
        // later test sees this fixture's character.
        g_pfnCharacterDataStepHook = nullptr;
        g_pMyCharEntry = nullptr;
        ownEntry.pObject = nullptr;
        g_LocalPlayer.DestroyWindows();
    }

    // The own character's object exists from here on.
    void MakeOwnCharacter()
    {
        // The entry points at the fixture's own member, so its notoriety can be read after a
        // handler runs.
        ownEntry.pObject = &own;
        g_pMyCharEntry = &ownEntry;
    }

    CCharacter own;
    CWorldObjectEntry ownEntry;
};

// ---- character info ---------------------------------------------------------

TEST_F(CharacterDataTest, CharacterInfoFillsTheRecordInWireOrderAndACutBodyKeepsTheRest)
{
    ASSERT_EQ(std::size(kInfoFields), 49u);
    // InfoBody fills ends with the body offset where each field ends; the cuts below use these
    // offsets.
    std::vector<std::size_t> ends;
    EXPECT_EQ(Handle(OnCharacterInfo, InfoBody(0, &ends)), 1);
    for (std::size_t i = 0; i < std::size(kInfoFields); ++i)
        EXPECT_EQ(kInfoFields[i].get(g_LocalPlayer), InfoValue(i, kInfoFields[i].width, 0)) << "field " << i + 1;

    // The second body, cut after field 20 (and once inside the u64 block): the fields past the
    // cut keep the first body's values.
    for (std::size_t cutAfter : {std::size_t{20}, std::size_t{15}}) {
        SCOPED_TRACE(cutAfter);
        // The first body is applied again each round, so every field starts from seed 0.
        Handle(OnCharacterInfo, InfoBody(0));
        // For cutAfter 20 the body ends right after field 20. For 15 it ends at ends[14] + 4, four
        // bytes into field 16, and field 16 is still expected to keep its seed-0 value.
        const std::size_t cut = cutAfter == 15 ? ends[14] + 4 : ends[cutAfter - 1];
        Handle(OnCharacterInfo, InfoBody(1).Cut(cut));
        for (std::size_t i = 0; i < std::size(kInfoFields); ++i) {
            const int seed = i < cutAfter ? 1 : 0;
            EXPECT_EQ(kInfoFields[i].get(g_LocalPlayer), InfoValue(i, kInfoFields[i].width, seed)) << "field " << i + 1;
        }
    }
}

TEST_F(CharacterDataTest, CharacterInfoRefreshesTheWindowsInOrderAndTheNameColourWhenTheOwnObjectExists)
{
    const std::vector<std::string> windows = {
        "SetupMainBar",          "SetupSystemBar",          "SetupStatusWindow",       "SetupHardSkillWindow",
        "SetupSoftSkillWindow",  "SetupRebirthSkillWindow", "SetupFiveElementsWindow", "UpdateMainBar",
        "UpdateCharacterWindow", "UpdateFiveElementsWindow"};
    // A body cut short still refreshes everything.
    Handle(OnCharacterInfo, InfoBody(0).Cut(3));
    // With the quest window present and no own object, RefreshDetail follows the ten window steps.
    std::vector<std::string> expected = windows;
    expected.push_back("RefreshDetail");
    EXPECT_EQ(g_steps, expected);

    g_steps.clear();
    // Without the quest window and with the own object set, RefreshDetail drops out and
    // SetNotoriety ends the list.
    g_LocalPlayer.pQuestWindow.reset();
    MakeOwnCharacter();
    Handle(OnCharacterInfo, InfoBody(0));
    expected = windows;
    expected.push_back("SetNotoriety");
    EXPECT_EQ(g_steps, expected);
    EXPECT_EQ(static_cast<DWORD>(own.nNotoriety), g_LocalPlayer.dwFame);
}

TEST_F(CharacterDataTest, NotorietyStoresTheFameAndColoursTheOwnName)
{
    // A leading byte of 9 and then fame 40. With no own object there is no SetNotoriety step.
    Handle(OnNotoriety, MessageBuilder().u8(9).u32(40));
    EXPECT_EQ(g_LocalPlayer.dwFame, 40u);
    EXPECT_EQ(g_steps, (std::vector<std::string>{"UpdateCharacterWindow", "RefreshQuestWindow"}));

    g_steps.clear();
    MakeOwnCharacter();
    Handle(OnNotoriety, MessageBuilder().u8(9).u32(130));
    EXPECT_EQ(g_LocalPlayer.dwFame, 130u);
    EXPECT_EQ(g_steps, (std::vector<std::string>{"UpdateCharacterWindow", "RefreshQuestWindow", "SetNotoriety"}));
    // Once the own object exists, its notoriety takes the same fame of 130.
    EXPECT_EQ(own.nNotoriety, 130);
}

// ---- martial arts -----------------------------------------------------------

TEST_F(CharacterDataTest, SkillListsPassTheirGroups)
{
    struct Case {
        int (*handler)(CPacket*);
        BYTE kind; // the byte after the id, where the message has one
        BYTE group;
    };
    // The kind byte maps to a group: 80 gives 1 from OnSkillList and OnSkillLearnedList2; from
    // OnSkillLearnedList, 80 and 84 give 5, while 79 and 85 give 0.
    const Case cases[] = {
        {OnSkillList, 80, 1},        {OnSkillLearnedList, 79, 0}, {OnSkillLearnedList, 80, 5},
        {OnSkillLearnedList, 84, 5}, {OnSkillLearnedList, 85, 0}, {OnSkillLearnedList2, 80, 1},
    };
    DWORD id = 100;
    for (const Case& c : cases) {
        ++id;
        SCOPED_TRACE(id);
        MessageBuilder body;
        // Each body is a count of 1 and the id. OnSkillList then has a name before the kind; the
        // others have only the kind.
        body.u8(1).u32(id);
        if (c.handler == OnSkillList)
            body.str("Name").u8(c.kind);
        else
            body.u8(c.kind);
        // Level 7 follows, then one more byte, 0xEE.
        body.u8(7).u8(0xEE);
        Handle(c.handler, body);
        const sSkill* skill = g_LocalPlayer.pSkillList->FindSkill(id);
        ASSERT_NE(skill, nullptr);
        EXPECT_EQ(skill->byKind, c.group);
        EXPECT_EQ(skill->byLevel, 7);
    }
    EXPECT_EQ(g_LocalPlayer.pSkillList->GetSkills().size(), std::size(cases));
    // Only the second learned list refreshes the skill windows.
    EXPECT_EQ(g_steps, (std::vector<std::string>{"UpdateSkillPoints"}));
}

TEST_F(CharacterDataTest, AnArtListedAgainKeepsItsFirstKindAndTakesTheNewLevel)
{
    // Two entries and a count of four: the list stops where the body does.
    Handle(OnSkillLearnedList, MessageBuilder().u8(4).u32(150).u8(81).u8(2).u8(0).u32(150).u8(10).u8(5).u8(0));
    const sSkill* skill = g_LocalPlayer.pSkillList->FindSkill(150);
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->byKind, 5);
    EXPECT_EQ(skill->byLevel, 5);
    EXPECT_EQ(g_LocalPlayer.pSkillList->GetSkills().size(), 1u);
}

// ---- items ------------------------------------------------------------------

QuorTools::WireItem Item(DWORD uid, BYTE itemClass)
{
    QuorTools::WireItem item;
    item.dwUid = uid;
    item.byClass = itemClass;
    // The type id is the uid's low 16 bits. The count of 3 is checked after the items are read.
    item.wTypeId = static_cast<std::uint16_t>(uid & 0xFFFF);
    item.strName = "Item " + std::to_string(uid);
    item.wCount = 3;
    item.wDurability = 40;
    return item;
}

MessageBuilder ItemList(BYTE location, const std::vector<std::pair<BYTE, QuorTools::WireItem>>& items)
{
    MessageBuilder body;
    // Both the location and the count are single bytes, followed by each slot byte and that item's
    // built bytes.
    body.u8(location).u8(static_cast<std::uint32_t>(items.size()));
    for (const auto& [slot, item] : items)
        body.u8(slot).raw(QuorTools::BuildItem(item));
    return body;
}

TEST_F(CharacterDataTest, ItemListsFillTheContainerOfTheirLocation)
{
    struct Case {
        BYTE location;
        int entry;
        BYTE type;
        BYTE page;
    };
    // Each case maps a location to a container entry, type and page. For example, location 2 lands
    // in entry 1 with type 1 and page 1, and location 20 in entry 10 with type 24.
    const Case cases[] = {{0, 2, 0, 0}, {1, 0, 1, 0}, {2, 1, 1, 1}, {20, 10, 24, 0}};
    DWORD uid = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.location));
        // A class-1 item (the longest tail) then a class-10 one (the head only), slot as sent.
        Handle(OnItemList, ItemList(c.location, {{3, Item(uid + 1, 1)}, {8, Item(uid + 2, 10)}}));
        CItemContainer* container = g_LocalPlayer.pContainer[c.entry];
        ASSERT_NE(container, nullptr);
        for (auto [slot, id] : {std::pair{3, uid + 1}, std::pair{8, uid + 2}}) {
            const sItem* item = container->GetItem(slot);
            ASSERT_NE(item, nullptr) << slot;
            EXPECT_EQ(item->dwUid, id);
            EXPECT_EQ(item->bySlot, slot);
            EXPECT_EQ(item->byContainerType, c.type);
            EXPECT_EQ(item->byPage, c.page);
            EXPECT_EQ(item->nCount, 3);
            EXPECT_EQ(item->strName, "Item " + std::to_string(id));
        }
        // The uid base moves by 10, so each case's items have uids unseen before.
        uid += 10;
    }
}

TEST_F(CharacterDataTest, ItemsOfOtherLocationsAreReadWholeAndDropped)
{
    ItemListMessage message;
    CPacket packet;
    ItemList(7, {{0, Item(501, 9)}, {1, Item(502, 27)}}).Frame(packet, 0x4418);
    // Read parses location 7 into entries, giving each item container type 7.
    ASSERT_TRUE(Read(packet, message));
    ASSERT_EQ(message.entries.size(), 2u);
    EXPECT_EQ(message.entries[0].item->byContainerType, 7);
    EXPECT_EQ(message.entries[1].item->dwUid, 502u);
    EXPECT_EQ(message.entries[1].slot, 1);
    // The read position ends at the body length, so the tails of classes 9 and 27 are consumed in
    // full.
    EXPECT_EQ(packet.GetReadPos(), packet.GetBodyLength());
    // Under the sanitizer a kept item would leak.
    ApplyItemList(message);
    // Applying the list stores nothing: slots 0 and 1 of each container checked stay empty.
    for (int entry : {0, 1, 2, 7, 10})
        for (int slot = 0; slot < 2; ++slot)
            EXPECT_EQ(g_LocalPlayer.pContainer[entry]->GetItem(slot), nullptr) << entry << " " << slot;
}

TEST_F(CharacterDataTest, ARefusedSlotFreesItsItemAndARepeatedSlotHoldsTheLastItem)
{
    // The equipment list has nine slots: slot 9 is refused; slot 4 is listed twice.
    Handle(OnItemList, ItemList(0, {{9, Item(601, 1)}, {4, Item(602, 2)}, {4, Item(603, 3)}}));
    // Location 0 lands in container entry 2.
    CItemContainer* equipment = g_LocalPlayer.pContainer[2];
    ASSERT_NE(equipment->GetItem(4), nullptr);
    EXPECT_EQ(equipment->GetItem(4)->dwUid, 603u);
    EXPECT_EQ(equipment->GetItem(9), nullptr);
    // A later list for the same slot replaces the item there.
    Handle(OnItemList, ItemList(0, {{4, Item(604, 4)}}));
    EXPECT_EQ(equipment->GetItem(4)->dwUid, 604u);
}

// ---- quick slots ------------------------------------------------------------

TEST_F(CharacterDataTest, QuickSlotListAndSet)
{
    // The bar keeps the martial arts of the template table: arts 1 to 131 here.
    IndexFileWriter templates(2, 0);
    // Rows for ids 1 to 131 are written, and every value sent below, up to 1 + 9 * 11 = 100, lies
    // among them.
    for (std::int32_t id = 1; id <= 131; ++id)
        templates.AddRow({{id, 1000 + id}, {}});
    const std::vector<std::uint8_t> bytes = templates.Bytes();
    ASSERT_EQ(g_idxMugongTemplate.LoadFromMemory(bytes.data(), bytes.size()), 1);
    MessageBuilder list;
    for (DWORD i = 0; i < 10; ++i)
        list.u32(i == 4 ? 0 : 1 + i * 11);
    Handle(OnQuickslotList, list);
    CQuickSlotBar& bar = *g_LocalPlayer.pQuickSlotBar;
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(bar.values[i], i == 4 ? 0u : 1u + static_cast<DWORD>(i) * 11) << i;

    struct Case {
        BYTE result;
        BYTE slot;
        DWORD value;
        int changed; // index of the slot that changes, -1 none
        DWORD after;
    };
    const Case cases[] = {
        {0, 1, 55, 0, 55}, // 1-based
        {0, 10, 120, 9, 120}, // the last slot
        {1, 2, 66, 1, 0}, // a refusal empties the slot it named
        {0, 0, 77, -1, 0}, // no slot 0
        {0, 11, 88, -1, 0}, // nor past the bar
        {3, 11, 88, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.slot));
        DWORD before[10];
        // The bar is copied before each set, so every slot other than the changed one must match
        // it.
        std::copy(std::begin(bar.values), std::end(bar.values), before);
        g_LocalPlayer.pHeldItem->HoldSkill(33);
        Handle(OnQuickslotSet, MessageBuilder().u8(c.result).u8(c.slot).u32(c.value));
        EXPECT_EQ(g_LocalPlayer.pHeldItem->dwSkillId, 0u);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(bar.values[i], i == c.changed ? c.after : before[i]) << i;
    }
    // The template table is cleared so later tests do not inherit its rows.
    g_idxMugongTemplate.Clear();
}

// ---- options ----------------------------------------------------------------

TEST_F(CharacterDataTest, OptionsLoadAndSave)
{
    auto options = [](BYTE base, DWORD limit) {
        // The fields in body order are whisper, relation, trade, no-attack mode 2, the 32-bit
        // money limit, then the purchase and sell limits.
        return MessageBuilder().u8(base).u8(base + 1).u8(base + 2).u8(2).u32(limit).u8(base + 50).u8(base + 60);
    };
    auto expectOptions = [](BYTE base, DWORD limit) {
        EXPECT_EQ(g_GameOption.bWhisperOn, base);
        EXPECT_EQ(g_GameOption.bAcceptRelation, base + 1);
        EXPECT_EQ(g_GameOption.bAcceptTrade, base + 2);
        EXPECT_EQ(g_GameOption.byNoAttackMode, 2);
        EXPECT_EQ(g_GameOption.dwTradeMoneyLimit, limit);
        EXPECT_EQ(g_GameOption.byPurchaseLimit, base + 50);
        EXPECT_EQ(g_GameOption.bySellLimit, base + 60);
        // The local player keeps its own copy of the money, purchase and sell limits, and these
        // must match the options.
        EXPECT_EQ(g_LocalPlayer.dwTradePriceLimit, limit);
        EXPECT_EQ(g_LocalPlayer.byPurchaseLimit, base + 50);
        EXPECT_EQ(g_LocalPlayer.bySellLimit, base + 60);
    };
    // The options are saved here and restored at the end, so other tests see the values they had.
    const sQuorGameEngine_CreateInfo saved = g_GameOption;
    Handle(OnOptionsLoad, options(1, 123456789));
    expectOptions(1, 123456789);
    // A save reply is a result byte, with 0 meaning accepted, followed by the same option fields
    // as a load.
    Handle(OnOptionsSave, MessageBuilder().u8(0).raw(options(0, 5000).Body()));
    expectOptions(0, 5000);
    // A refused save changes nothing.
    Handle(OnOptionsSave, MessageBuilder().u8(1).raw(options(1, 999).Body()));
    expectOptions(0, 5000);
    g_GameOption = saved;
}

} // namespace
