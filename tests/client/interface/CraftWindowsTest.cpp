// The buttons of the imbue, refine, combining, gathering and chest combat windows and the
// crafting NPCs' menus, on the demo windows with the sends captured.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../requests/RequestCapture.h"
#include "NpcObjects.h"
#include "TradeFixture.h"
#include "data/IndexTable.h"
#include "interface/WindowIds.h"
#include "interface/WindowToggles.h"
#include "interface/windows/ChatLogWindow.h"
#include "interface/windows/ChestCombatWindow.h"
#include "interface/windows/CombineWindow.h"
#include "interface/windows/CraftNpcMenuWindows.h"
#include "interface/windows/GatheringWindow.h"
#include "interface/windows/HelpWindow.h"
#include "interface/windows/ImbueWindow.h"
#include "interface/windows/RefineWindow.h"
#include "net/Opcodes.h"
#include "world/MapManager.h"
#include "writers/IndexFileWriter.h"

namespace quortest {
namespace {

using requests_test::Hex;

// This is the id placed in dwMenuTargetId by SetUp, for the NPC menu handlers to act on.
constexpr DWORD kNpc = 0x610;
// The numbers below are container ids passed to Grid, one for each crafting window's list or grid.
constexpr int kImbueList = 7;
constexpr int kCombineGrid = 14;
constexpr int kRefineList = 15;
constexpr int kChestCombatList = 17;

class CraftWindowsTest : public TradeTest {
protected:
    // The base setup may fail fatally, for example on an ASSERT. In that case the globals below
    // are left alone.
    void SetUp() override
    {
        TradeTest::SetUp();
        if (HasFatalFailure())
            return;
        g_LocalPlayer.dwMenuTargetId = kNpc;
        g_LocalPlayer.bChestCombat = 0;
    }
    // The globals these tests change are reset before the base TearDown runs.
    void TearDown() override
    {
        g_LocalPlayer.bChestCombat = 0;
        g_LocalPlayer.byShopTab = 0;
        g_MapManager.nMapId = 0;
        TradeTest::TearDown();
    }
    static void AddNpc(DWORD id, BYTE type, bool withRecord = true) { AddNpcObject(id, type, withRecord); }
    // An item staged in a container's slot, taken from the bag page's cell.
    static sItem* Stage(CItemContainer* list, BYTE slot, DWORD uid, BYTE page, BYTE cell, BYTE cls = 1)
    {
        // On success the container holds the item. When SetItem fails, or there is no list, the
        // item is deleted here and nullptr comes back, so callers must check it.
        sItem* item = MakeItem(uid);
        item->byClass = cls;
        item->byWidth = 1;
        item->byHeight = 1;
        // The source page and cell record where the item came from in the bag. The requests below
        // send them back alongside the uid.
        item->bySrcContainer = page;
        item->bySrcSlot = cell;
        if (list == nullptr || list->SetItem(slot, item) != 1) {
            delete item;
            ADD_FAILURE() << "not staged";
            return nullptr;
        }
        return item;
    }
    // Passing -1 as the control asks for the window's own shown state.
    bool Shown(int wnd) const { return ui->IsShow(wnd, -1); }
};

// Each staged slot s gets uid 0xA1 + s, page s % 2 and cell 4 + s. In the body, each slot appears
// as its uid in little-endian, a page byte one above the staged page, and the cell. Slot 1, for
// example, gives A2000000 02 05. Empty slots appear as 00000000 00 FF.
TEST_F(CraftWindowsTest, TheImbueAndRefineButtonsNameTheStagedItemsAndTheirCells)
{
    struct Case {
        const char* what;
        bool refine;
        int filled; // slots 0 to filled - 1 hold items
        // Skipping slot 1 leaves the first material slot empty while later ones are filled. This
        // is enough to send nothing and say nothing.
        bool skipFirstMaterial;
        const char* body; // null: nothing sent
        const char* said; // null: nothing said
    };
    const Case cases[] = {
        {"imbue without an item", false, 0, false, nullptr, "Insert the item to be imbued."},
        {"imbue without a material", false, 1, false, nullptr, nullptr},
        {"imbue with the second material only", false, 3, true, nullptr, nullptr},
        {"imbue with one material", false, 2, false,
         "10060000 A1000000 01 04 A2000000 02 05 00000000 00 FF 00000000 00 FF", nullptr},
        {"imbue with three materials", false, 4, false,
         "10060000 A1000000 01 04 A2000000 02 05 A3000000 01 06 A4000000 02 07", nullptr},
        {"refine without an item", true, 0, false, nullptr, "Insert the item to be imbued."},
        {"refine without a material", true, 1, false, nullptr, nullptr},
        {"refine with three materials", true, 4, false,
         "10060000 A1000000 01 04 A2000000 02 05 A3000000 01 06 A4000000 02 07", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_LocalPlayer.OpenItemWindow(c.refine ? ITEMBOX_REFINE : ITEMBOX_IMBUE);
        CItemContainer* list = Grid(c.refine ? kRefineList : kImbueList);
        ASSERT_NE(list, nullptr);
        // Filled = 2 stages slots 0 and 1. Filled = 4 fills all four slots of the request.
        for (int slot = 0; slot < c.filled; ++slot) {
            if (slot == 1 && c.skipFirstMaterial)
                continue;
            Stage(list, static_cast<BYTE>(slot), 0xA1 + static_cast<DWORD>(slot), static_cast<BYTE>(slot % 2),
                  static_cast<BYTE>(4 + slot));
        }
        // A held item goes back to its bag cell first.
        g_LocalPlayer.OpenItemWindow(ITEMBOX_INVENTORY);
        sItem* held = MakeItem(0x77, ITEMBOX_INVENTORY, 20);
        Held().HoldItem(held, 1);
        // The result is discarded so that captures from earlier steps do not count against this
        // case.
        Sent();
        Said().clear();
        if (c.refine)
            OnRefineEvent(ControlId(RefineControl::Refine));
        else
            OnImbueEvent(9);
        EXPECT_EQ(Held().pItem, nullptr);
        EXPECT_EQ(Grid(0)->GetItem(20), held);
        if (c.body != nullptr)
            ExpectSent(CS_IMBUE, c.body);
        else
            EXPECT_TRUE(Sent().empty());
        if (c.said != nullptr)
            EXPECT_EQ(SaidTexts(), std::vector<std::string>{c.said});
        else
            EXPECT_TRUE(Said().empty());
        // Staged items are removed and cell 20 is cleared, so that the next case starts from empty
        // slots and a free bag cell.
        g_LocalPlayer.CloseItemWindow(c.refine ? ITEMBOX_REFINE : ITEMBOX_IMBUE, 0);
        for (BYTE slot = 0; slot < 4; ++slot) {
            if (Grid(kImbueList)->GetItem(slot) != nullptr)
                Grid(kImbueList)->RemoveItem(slot, true);
        }
        Grid(0)->RemoveItem(20, true);
    }
    // Without a refine list the held item still goes back and nothing is sent.
    g_LocalPlayer.OpenItemWindow(ITEMBOX_INVENTORY);
    // By now the refine window has been closed, so the refine handler finds no list. It still puts
    // the held item back first.
    sItem* held = MakeItem(0x78, ITEMBOX_INVENTORY, 21);
    Held().HoldItem(held, 1);
    Sent();
    OnRefineEvent(ControlId(RefineControl::Refine));
    EXPECT_EQ(Grid(0)->GetItem(21), held);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(CraftWindowsTest, TheCloseButtonsCloseTheirItemWindows)
{
    struct Case {
        const char* what;
        BYTE type;
        int wnd;
        void (*handler)(int);
        int control;
    };
    // Control 2 closes every window listed here. The cancel control's number differs per window,
    // and the gathering window is only tested with 2.
    const Case cases[] = {
        {"imbue close", ITEMBOX_IMBUE, WND_IMBUE, OnImbueEvent, 2},
        {"imbue cancel", ITEMBOX_IMBUE, WND_IMBUE, OnImbueEvent, 10},
        {"refine close", ITEMBOX_REFINE, WND_REFINE, OnRefineEvent, 2},
        {"refine cancel", ITEMBOX_REFINE, WND_REFINE, OnRefineEvent, 13},
        {"combine close", ITEMBOX_COMBINE, WND_COMBINE, OnCombineWindowEvent, 2},
        {"combine cancel", ITEMBOX_COMBINE, WND_COMBINE, OnCombineWindowEvent, 6},
        {"gathering close", ITEMBOX_GATHERING, WND_GATHERING, OnGatheringEvent, 2},
        {"chest combat close", ITEMBOX_CHEST_COMBAT, WND_CHEST_COMBAT, OnChestCombatEvent, 2},
        {"chest combat cancel", ITEMBOX_CHEST_COMBAT, WND_CHEST_COMBAT, OnChestCombatEvent, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_LocalPlayer.OpenItemWindow(c.type);
        ASSERT_TRUE(Shown(c.wnd));
        // Another control leaves the window as it is.
        c.handler(3);
        EXPECT_TRUE(Shown(c.wnd));
        c.handler(c.control);
        EXPECT_FALSE(Shown(c.wnd));
    }
    // Closing these windows never sends a request.
    EXPECT_TRUE(Sent().empty());
}

TEST_F(CraftWindowsTest, TheCombineButtonChoosesTheRequestByTheGridsItems)
{
    // One grid cell: the item's code, class, sub-class and first type value.
    struct Cell {
        WORD code;
        BYTE cls;
        BYTE subClass;
        BYTE flag;
    };
    struct Case {
        const char* what;
        std::vector<Cell> cells;
        // The expected body is prefix + count + entries. For two cells that is, for example,
        // "00000000 02 B0000000 02 0A B2000000 02 0C" for the special code case.
        WORD opcode; // 0: nothing sent
        const char* prefix; // the request's bytes before the item list
        const char* said;
        bool closes;
    };
    const Case cases[] = {
        {"an empty grid", {}, 0, nullptr, "Put on the items to be combined", false},
        {"a special code after a material",
         {{1, 19, 0, 0}, {20507, 3, 0, 0}},
         CS_COMBINE_SPECIAL,
         "00000000",
         nullptr,
         false},
        {"the last special code", {{21041, 3, 0, 0}, {1, 25, 0, 0}}, CS_COMBINE_SPECIAL, "00000000", nullptr, false},
        {"class 29 after a class-19 item",
         {{1, 19, 5, 0}, {2, 29, 0, 0}},
         CS_COMBINE_KIND29,
         "00000000",
         nullptr,
         false},
        {"class 19 then class 25",
         {{1, 19, 0, 0}, {2, 25, 0, 0}},
         0,
         nullptr,
         "Different kind of Combining items",
         true},
        {"class 25 then class 19",
         {{1, 25, 0, 0}, {2, 19, 0, 0}},
         0,
         nullptr,
         "Different kind of Combining items",
         true},
        {"class 18 among class-19 items",
         {{1, 19, 0, 0}, {2, 18, 0, 0}, {3, 19, 0, 0}},
         CS_COMBINE,
         "",
         nullptr,
         false},
        {"class 19 sub-kind 5", {{1, 19, 5, 0}, {2, 19, 8, 0}}, CS_COMBINE_MODE, "00", nullptr, false},
        {"class 19 sub-kind 8", {{1, 19, 8, 0}}, CS_COMBINE_EVENT, "10060000", nullptr, false},
        {"class 19 sub-kind 10", {{1, 19, 10, 0}}, CS_COMBINE_MODE, "02", nullptr, false},
        {"class 25 flag 1", {{1, 25, 0, 1}, {2, 25, 0, 0}}, CS_COMBINE_KIND25, "", nullptr, false},
        {"class 25 flag 0", {{1, 25, 0, 0}, {2, 25, 0, 1}}, CS_COMBINE_MODE, "01", nullptr, false},
        {"class 18 then class 20", {{1, 18, 0, 0}, {2, 20, 0, 0}}, CS_COMBINE_KIND18, "00000000", nullptr, false},
        {"class 20 then class 25",
         {{1, 20, 0, 0}, {2, 25, 0, 0}},
         0,
         nullptr,
         "Different kind of Combining items",
         true},
        {"no material", {{1, 3, 0, 0}}, 0, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_LocalPlayer.OpenItemWindow(ITEMBOX_COMBINE);
        CItemContainer* grid = Grid(kCombineGrid);
        ASSERT_NE(grid, nullptr);
        std::string list = std::to_string(c.cells.size());
        BYTE cell = 0;
        std::string entries;
        for (const Cell& content : c.cells) {
            // Staged items all come from page 1, which the entry writes as 02. The uid is 0xB0
            // plus the grid slot and the source cell is 10 plus the slot, so slots 0, 2 and 4 give
            // B0/0A, B2/0C and B4/0E.
            sItem* item = Stage(grid, cell, 0xB0 + cell, 1, static_cast<BYTE>(10 + cell), content.cls);
            ASSERT_NE(item, nullptr);
            item->wItemId = content.code;
            item->bySubClass = content.subClass;
            item->byTypeFlag1 = content.flag;
            char entry[32];
            std::snprintf(entry, sizeof entry, " %02X000000 02 %02X", 0xB0 + cell, 10 + cell);
            entries += entry;
            // Every other cell is left empty.
            cell = static_cast<BYTE>(cell + 2);
        }
        Sent();
        Said().clear();
        OnCombineWindowEvent(5);
        const std::vector<requests_test::Captured> sent = Sent();
        if (c.opcode != 0) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].opcode, c.opcode);
            char count[8];
            // The item count goes out as a single byte, written as two hex digits.
            std::snprintf(count, sizeof count, " %02zX", c.cells.size());
            EXPECT_EQ(sent[0].body, Hex((std::string(c.prefix) + count + entries).c_str()));
        } else {
            EXPECT_TRUE(sent.empty());
        }
        if (c.said != nullptr)
            EXPECT_EQ(SaidTexts(), std::vector<std::string>{c.said});
        else
            EXPECT_TRUE(Said().empty());
        EXPECT_EQ(Shown(WND_COMBINE), !c.closes);
        EXPECT_EQ(Grid(kCombineGrid) == nullptr, c.closes);
        // Each case closes the window so the next one opens with an empty grid.
        g_LocalPlayer.CloseItemWindow(ITEMBOX_COMBINE, 0);
    }
}

TEST_F(CraftWindowsTest, TheChestCombatStartsOnlyWithAnItemInSlotOne)
{
    g_LocalPlayer.OpenItemWindow(ITEMBOX_CHEST_COMBAT);
    CItemContainer* list = Grid(kChestCombatList);
    ASSERT_NE(list, nullptr);
    Stage(list, 0, 0xC1, 0, 3);
    OnChestCombatEvent(17);
    EXPECT_EQ(g_LocalPlayer.bChestCombat, 0);
    Stage(list, 1, 0xC2, 0, 4);
    OnChestCombatEvent(17);
    // With slot 1 filled, Start only sets the flag. The window stays open and nothing is sent.
    EXPECT_EQ(g_LocalPlayer.bChestCombat, 1);
    EXPECT_TRUE(Shown(WND_CHEST_COMBAT));
    EXPECT_TRUE(Sent().empty());
}

TEST_F(CraftWindowsTest, TheRefinerAndCombinerMenusOpenTheirWindowsBesideTheBag)
{
    // The NPC has a record and type 18. The map id is set before any menu choice is made.
    AddNpc(kNpc, 18);
    g_MapManager.nMapId = 3;
    struct Case {
        const char* what;
        void (*handler)(int);
        int item;
        int wnd; // 0: no item window opened
    };
    const Case cases[] = {
        {"refiner: refine", OnRefineNpcMenuEvent, 1, WND_REFINE},
        {"refiner: combine", OnRefineNpcMenuEvent, 2, WND_COMBINE},
        {"refiner: item 0", OnRefineNpcMenuEvent, 0, 0},
        {"combiner: chest combat", OnCombineNpcMenuEvent, 1, WND_CHEST_COMBAT},
        {"combiner: combine", OnCombineNpcMenuEvent, 2, WND_COMBINE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case begins with every window closed. The status window is then the only one open,
        // and the choice should close it when it opens an item window.
        CloseAllWindows();
        // A window that the choice closes.
        g_LocalPlayer.OpenWindow(WND_STATUS, 0);
        ui->MakePopMenu(0, 0, WND_MENU_REFINE_NPC, 1, 1, 0, "Menu");
        c.handler(c.item);
        EXPECT_FALSE(ui->IsPopMenu());
        if (c.wnd != 0) {
            EXPECT_TRUE(Shown(c.wnd));
            EXPECT_TRUE(Shown(WND_INVENTORY));
            // Container 2 must be active alongside the opened window and the bag.
            EXPECT_NE(Grid(2)->bActive, 0);
            EXPECT_FALSE(Shown(WND_STATUS));
        } else {
            // Refiner item 0 opens no item window, so the status window stays.
            EXPECT_TRUE(Shown(WND_STATUS));
        }
    }
    // The chest combat starts from closed chests without marks.
    for (int control : {9, 11})
        EXPECT_EQ(ui->GetData(WND_CHEST_COMBAT, control, QuorGameEngine::UIGET_TEXTURE), 1516);
    for (int control : {13, 15})
        EXPECT_EQ(ui->GetData(WND_CHEST_COMBAT, control, QuorGameEngine::UIGET_TEXTURE), 1528);
    EXPECT_EQ(Text(WND_CHEST_COMBAT, 17), "Start");
    EXPECT_EQ(Text(WND_CHEST_COMBAT, 18), "Cancel");
    EXPECT_TRUE(Sent().empty());

    // The combiner's goods.
    g_LocalPlayer.byShopTab = 2;
    Said().clear();
    OnCombineNpcMenuEvent(0);
    ExpectSent(CS_NPC_SHOP, "03000000 10060000 00");
    EXPECT_EQ(g_LocalPlayer.byShopTab, 0);
    EXPECT_EQ(SaidTexts(), std::vector<std::string>{"Trade"});
}

TEST_F(CraftWindowsTest, ACraftingMenuForAnNpcGoneOrWithoutItsRecordOnlyGoes)
{
    // kNpc itself is never added in this test, and kNpc + 1 is added without its record. Together
    // they cover both kinds of missing NPC.
    AddNpc(kNpc + 1, 18, false);
    for (DWORD npc : {kNpc, kNpc + 1}) {
        SCOPED_TRACE(npc);
        g_LocalPlayer.dwMenuTargetId = npc;
        // Every handler and item 0 to 2 must only close the pop menu. The status window stays, and
        // nothing is sent or said.
        for (auto handler : {OnRefineNpcMenuEvent, OnImbueNpcMenuEvent, OnCombineNpcMenuEvent}) {
            for (int item : {0, 1, 2}) {
                CloseAllWindows();
                g_LocalPlayer.OpenWindow(WND_STATUS, 0);
                ui->MakePopMenu(0, 0, WND_MENU_COMBINE_NPC, 1, 1, 0, "Menu");
                handler(item);
                EXPECT_FALSE(ui->IsPopMenu());
                EXPECT_TRUE(Shown(WND_STATUS));
            }
        }
    }
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(Said().empty());
}

TEST_F(CraftWindowsTest, TheImbuersTalkIsTheHelpsFirstQuestionWithTheChatLogSmall)
{
    IndexFileWriter help(4, 2);
    help.AddRow({{0, 0, 1, 1}, {"", "What shall I imbue?"}}).AddRow({{1, 0, 0, 0}, {"Swords", "Swords"}});
    const std::vector<std::uint8_t> bytes = help.Bytes();
    ASSERT_EQ(g_idxHelpScript.LoadFromMemory(bytes.data(), bytes.size()), 1);
    AddNpc(kNpc, 1);
    g_LocalPlayer.CreateChatLog();
    g_LocalPlayer.pChatLog->SetMode(CChatLog::MODE_LARGE);
    g_LocalPlayer.OpenItemWindow(ITEMBOX_INVENTORY);
    // Item 1 opens no help window and leaves the chat log's mode as it was.
    OnImbueNpcMenuEvent(1);
    EXPECT_FALSE(Shown(WND_HELP_QUESTION));
    EXPECT_EQ(g_LocalPlayer.pChatLog->byMode, CChatLog::MODE_LARGE);
    // Item 0 opens the help question at node 0. It closes the bag and switches the chat log to
    // small.
    OnImbueNpcMenuEvent(0);
    EXPECT_TRUE(Shown(WND_HELP_QUESTION));
    EXPECT_EQ(Text(WND_HELP_QUESTION, ControlId(HelpQuestionControl::Text)), "What shall I imbue?");
    EXPECT_EQ(g_HelpWindow.CurrentNode(), 0);
    EXPECT_FALSE(Shown(WND_INVENTORY));
    EXPECT_EQ(g_LocalPlayer.pChatLog->byMode, CChatLog::MODE_SMALL);
    // Help, script and chat log are cleared so that later tests start without them.
    g_HelpWindow.Close();
    g_idxHelpScript.Clear();
    g_LocalPlayer.pChatLog.reset();
}

} // namespace
} // namespace quortest
