// The NPC ring menus' choices, the NPC's dialogue lines, the travel window and the portal charm,
// on the demo layout's windows with NPCs in the world and the sends captured.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "GameWindowsFixture.h"
#include "NpcWorld.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/UIManager.h"
#include "data/IndexTable.h"
#include "interface/Cursors.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/ChatLogWindow.h"
#include "interface/windows/CraftNpcMenuWindows.h"
#include "interface/windows/HelpWindow.h"
#include "interface/windows/NpcMenuWindows.h"
#include "interface/windows/PortalCharmWindow.h"
#include "interface/windows/QuestWindow.h"
#include "interface/windows/WarpTargetWindow.h"
#include "net/Opcodes.h"
#include "world/WorldObjectTable.h"
#include "writers/IndexFileWriter.h"

namespace {

using QuorGameEngine::UI_FRAME_ITSELF;
using requests_test::HexText;
using Said = std::vector<std::pair<std::string, int>>;

// A function-local static, reached by name from the capture-free hook lambda in SetUp; SetUp and
// Choose clear it so each check sees only its own lines.
Said& Messages()
{
    static Said said;
    return said;
}

// The NPC ids: a shopkeeper of each kind under test, travel keepers and an NPC that is none.
constexpr DWORD kNpc = 610;
constexpr DWORD kSecondNpc = 611;
constexpr DWORD kPrairieKeeper = 505;
constexpr DWORD kSwampKeeper = 509;
constexpr DWORD kAlpineKeeper = 510;
constexpr DWORD kNoKeeper = 600;
// SetUp puts the engine clock here, so a dialogue's dwChatTime can be compared exactly.
constexpr DWORD kNow = 7000;

// A quest script row: NPC, quest, step, count; line 0 and line 1.
struct ScriptRow {
    // LoadScript writes these four into the table's four integer columns, in this order.
    int npc, quest, step, count;
    const char* line0;
    const char* line1;
};

class NpcMenusTest : public GameWindowsTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first because it creates ui, which the rest uses; TearDown calls the
        // base last for the same reason.
        GameWindowsTest::SetUp();
        Messages().clear();
        g_pfnSystemMessageHook = [](const char* text, int colour) { Messages().emplace_back(text, colour); };
        QuorGameEngine::g_dwCurTime = kNow;
        g_nCursorKind = CURSOR_GENERAL;
    }
    void TearDown() override
    {
        g_pfnSystemMessageHook = nullptr;
        // These globals are process-wide, so every one a case changes is put back here, or it
        // would leak into later tests.
        g_WorldObjectTable.RemoveAll();
        g_pMyCharEntry = nullptr;
        g_idxQuestScript.Clear();
        g_LocalPlayer.byShopTab = 0;
        g_LocalPlayer.bPortalAllowed = 1;
        g_LocalPlayer.bCharmHasPoint = 0;
        g_LocalPlayer.dwPendingItemUid = 0;
        g_nCursorKind = CURSOR_GENERAL;
        QuorGameEngine::g_dwCurTime = 0;
        GameWindowsTest::TearDown();
    }

    // Builds a table of four integer and two text columns, one row per ScriptRow, and loads it
    // from memory; each call replaces the table the dialogue walk reads. An ASSERT failure here
    // returns only from this helper, not from the test.
    static void LoadScript(std::initializer_list<ScriptRow> rows)
    {
        IndexFileWriter table(4, 2);
        for (const ScriptRow& r : rows)
            table.AddRow({{r.npc, r.quest, r.step, r.count}, {r.line0, r.line1}});
        const std::vector<std::uint8_t> bytes = table.Bytes();
        ASSERT_EQ(g_idxQuestScript.LoadFromMemory(bytes.data(), bytes.size()), 1);
    }
    // The step passed here is the quest's script value that the dialogue walk and the repair NPC
    // compare; tests change it later through FindQuest.
    static void AddQuest(int id, BYTE step)
    {
        ASSERT_TRUE(g_LocalPlayer.pQuestWindow->AddQuest(id, QUEST_STARTED, "quest", "text", 1, 0, 0, step));
    }
    // The menu the choice comes from, open as the click on the NPC leaves it.
    void OpenMenu(int menu)
    {
        // Three items, so item indices 0 to 2 exist; an index of 3 is beyond them.
        ui->MakePopMenu(500, 400, menu, 3, 1, 467, "a", 1, 857, "b", 1, 459, "c");
        ASSERT_TRUE(ui->IsPopMenu());
    }
    // Clears both the captured sends and the messages after opening the menu, so the checks see
    // only what the handler does. Every handler path, including an NPC that is absent, must remove
    // the pop menu.
    void Choose(void (*handler)(int), int menu, DWORD npc, int item)
    {
        g_LocalPlayer.dwMenuTargetId = npc;
        OpenMenu(menu);
        messages().clear();
        Messages().clear();
        handler(item);
        EXPECT_FALSE(ui->IsPopMenu());
    }
    // The requests sent, as opcode and body.
    static std::vector<std::pair<WORD, std::string>> Sent()
    {
        // Turns each capture into its opcode and hex text, so the expectations compare as readable
        // strings.
        std::vector<std::pair<WORD, std::string>> sent;
        for (const requests_test::Captured& m : messages())
            sent.emplace_back(m.opcode, HexText(m.body));
        return sent;
    }
    static std::string Balloon(DWORD npc)
    {
        // The key pairs the id with the NPC object kind; "<gone>" tells an NPC that left the table
        // apart from one whose balloon is empty.
        CWorldObjectEntry* entry = g_WorldObjectTable.Find(MakeObjectKey(npc, OBJ_NPC));
        return entry != nullptr ? entry->pObject->strChat : "<gone>";
    }
};

// "62 02 00 00": NPC 610, the map id the request fixture sets.
const std::string kShopAsk = "34 33 32 31 62 02 00 00 00";

TEST_F(NpcMenusTest, EachChoiceOfTheNpcMenuByTheNpcsType)
{
    struct Case {
        const char* what;
        BYTE type;
        int item;
        Said said;
        std::vector<std::pair<WORD, std::string>> sent;
        int cursor;
        // The window the choice leaves open (0 none).
        int shown;
    };
    // Item 0 puts up the repair cursor, item 1 the imbue window and item 2 trade, each by NPC
    // type; type 7 offers recovery, the item mall and the stash instead.
    const Case cases[] = {
        {"repair, weapons", 1, 0, {{"Weapon is repaired.", 0}}, {}, CURSOR_REPAIR, WND_INVENTORY},
        {"repair, clothes", 2, 0, {{"Can repair clothes.", 0}}, {}, CURSOR_REPAIR, WND_INVENTORY},
        {"repair, shoes and hats", 3, 0, {{"Can repair shoes and hats.", 0}}, {}, CURSOR_REPAIR, WND_INVENTORY},
        {"repair, accessories", 4, 0, {{"Can reapir rings and necklaces.", 0}}, {}, CURSOR_REPAIR, WND_INVENTORY},
        {"repair, all kinds", 5, 0, {{"Can repair anything.", 0}}, {}, CURSOR_REPAIR, WND_INVENTORY},
        {"recover at the stash keeper", 7, 0, {}, {{CS_ITEM_CHOICE, ""}}, CURSOR_GENERAL, 0},
        {"imbue, weapons", 1, 1, {{"Imbue the weapon", 0}}, {}, CURSOR_GENERAL, WND_IMBUE},
        {"imbue, clothes", 2, 1, {{"Imbue the clothe", 0}}, {}, CURSOR_GENERAL, WND_IMBUE},
        {"imbue, shoes and hats", 3, 1, {{"Imbue shoes and hats.", 0}}, {}, CURSOR_GENERAL, WND_IMBUE},
        {"imbue, accessories", 4, 1, {{"Imbue accessories.", 0}}, {}, CURSOR_GENERAL, WND_IMBUE},
        {"imbue, all kinds", 8, 1, {{"I can repair everything.", 0}}, {}, CURSOR_GENERAL, WND_IMBUE},
        {"item mall", 7, 1, {}, {{CS_ITEM_MALL_OPEN, "62 02 00 00"}}, CURSOR_GENERAL, 0},
        {"stash", 7, 2, {{"Trade", 0}}, {{CS_STASH_OPEN, "62 02 00 00"}}, CURSOR_GENERAL, 0},
        {"goods without dialogue", 1, 2, {{"Trade", 0}}, {{CS_NPC_SHOP, kShopAsk}}, CURSOR_GENERAL, 0},
        {"an item the menu does not have", 1, 3, {}, {}, CURSOR_GENERAL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui->CloseAll();
        g_nCursorKind = CURSOR_GENERAL;
        // A non-zero tab, so the shop case can show that asking for goods resets it to 0.
        g_LocalPlayer.byShopTab = 3;
        // Opened so the repair cases can show that the repair cursor closes the quest window.
        g_LocalPlayer.OpenWindow(WND_QUEST, 0);
        ASSERT_NE(quortest::AddNpc(kNpc, c.type), nullptr);
        Choose(OnNpcMenuEvent, WND_MENU_NPC, kNpc, c.item);
        EXPECT_EQ(Messages(), c.said);
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(g_nCursorKind, c.cursor);
        if (c.shown != 0) {
            EXPECT_TRUE(Shown(c.shown));
        }
        if (c.cursor == CURSOR_REPAIR) {
            EXPECT_FALSE(Shown(WND_QUEST));
        }
        if (!c.sent.empty() && c.sent[0].first == CS_NPC_SHOP) {
            EXPECT_EQ(g_LocalPlayer.byShopTab, 0);
        }
        // None of these choices puts words in the NPC's balloon.
        EXPECT_EQ(Balloon(kNpc), "");
        // The imbue window and the NPC are cleared between cases, so neither carries into the next
        // one.
        g_LocalPlayer.CloseItemWindow(ITEMBOX_IMBUE, 0);
        g_WorldObjectTable.RemoveAll();
    }
}

TEST_F(NpcMenusTest, TheItemMallTitlesTheTradeWindowAndTheLuckyTagOpensItsMenuBesideTheItem)
{
    quortest::AddNpc(kNpc, NPC_STASH);
    Choose(OnNpcMenuEvent, WND_MENU_NPC, kNpc, 1);
    EXPECT_EQ(Text(WND_NPC_TRADE, 0), "Item Mall");

    quortest::AddNpc(kSecondNpc, NPC_LUCKY_TAG);
    g_LocalPlayer.dwMenuTargetId = kSecondNpc;
    OpenMenu(WND_MENU_NPC);
    RECT item{};
    // The item's rectangle is read while the NPC menu is still open, before the handler runs.
    ui->GetRegionData(WND_MENU_NPC, 1, item);
    OnNpcMenuEvent(1);
    EXPECT_EQ(Balloon(kSecondNpc), "The lucky tag is 50,000 jeon.");
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(ui->GetPopSubMenu(), WND_SUBMENU_LUCKY_TAG);
    EXPECT_TRUE(ui->IsPopMenu());
    RECT sub{};
    ui->GetRegionData(WND_SUBMENU_LUCKY_TAG, UI_FRAME_ITSELF, sub);
    // The submenu opens 5 pixels right of the chosen item, level with its top.
    EXPECT_EQ(sub.left, item.right + 5);
    EXPECT_EQ(sub.top, item.top);
    EXPECT_EQ(Text(WND_SUBMENU_LUCKY_TAG, 0), "Buy");
    EXPECT_EQ(Text(WND_SUBMENU_LUCKY_TAG, 1), "Check the winning number.");
    // Removes the submenu, so it does not outlast the test.
    ui->DeletePopSubMenu();
}

TEST_F(NpcMenusTest, TradeWithDialogueRowsShowsTheLineForTheQuestsStepFirst)
{
    struct Case {
        const char* what;
        BYTE type;
        BYTE step;
        std::string balloon;
        bool asked;
        bool saidTrade;
    };
    const Case cases[] = {
        {"quest shop, its step reached", NPC_QUEST_SHOP, 2, "Bring me|three herbs", true, false},
        {"second quest shop, another step", NPC_QUEST_SHOP_2, 1, "I don't want to talk to you right now.", false,
         false},
        {"weapon shop, another step", NPC_WEAPONS, 1, "", true, true},
        {"weapon shop, its step reached", NPC_WEAPONS, 2, "Bring me|three herbs", true, true},
    };
    // One row: NPC 610, quest 700, step 2, count 1; the loop moves the player's quest step to hit
    // or miss it.
    LoadScript({{static_cast<int>(kNpc), 700, 2, 1, "Bring me", "three herbs"}});
    AddQuest(700, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_LocalPlayer.pQuestWindow->FindQuest(700)->byScriptValue = c.step;
        g_LocalPlayer.byShopTab = 3;
        ASSERT_NE(quortest::AddNpc(kNpc, c.type), nullptr);
        Choose(OnNpcMenuEvent, WND_MENU_NPC, kNpc, 2);
        // The two lines of a matching row are joined with '|'.
        EXPECT_EQ(Balloon(kNpc), c.balloon);
        if (c.asked)
            EXPECT_EQ(Sent(), (std::vector<std::pair<WORD, std::string>>{{CS_NPC_SHOP, kShopAsk}}));
        else
            EXPECT_TRUE(Sent().empty());
        // The quest shops leave the tab as it was.
        EXPECT_EQ(g_LocalPlayer.byShopTab, c.saidTrade ? 0 : 3);
        EXPECT_EQ(Messages(), (c.saidTrade ? Said{{"Trade", 0}} : Said{}));
        g_WorldObjectTable.RemoveAll();
    }
}

TEST_F(NpcMenusTest, AChoiceForAnNpcGoneOrWithoutRecordOnlyDeletesTheMenus)
{
    // kNpc is never added here, and kSecondNpc is added with the false flag; both must leave every
    // handler with nothing but deleted menus.
    quortest::AddNpc(kSecondNpc, NPC_WEAPONS, false);
    for (DWORD npc : {kNpc, kSecondNpc}) {
        for (auto handler : {OnNpcMenuEvent, OnRepairNpcMenuEvent, OnWarpNpcMenuEvent, OnImbueNpcMenuEvent}) {
            for (int item = 0; item < 3; ++item) {
                // The large chat log and the submenu are set before each of the 24 choices, so the
                // checks show that the handler deleted the submenu yet left the chat mode and
                // cursor alone.
                g_LocalPlayer.pChatLog->SetMode(CChatLog::MODE_LARGE);
                ui->MakePopSubMenu(1, 0, 0, WND_SUBMENU_LUCKY_TAG, 1, 1, 964, "x");
                Choose(handler, WND_MENU_NPC, npc, item);
                EXPECT_FALSE(ui->IsPopSubMenu());
                EXPECT_TRUE(Sent().empty());
                EXPECT_TRUE(Messages().empty());
                EXPECT_EQ(g_LocalPlayer.pChatLog->byMode, CChatLog::MODE_LARGE);
                EXPECT_EQ(g_nCursorKind, CURSOR_GENERAL);
            }
        }
    }
    for (int wnd : {WND_INVENTORY, WND_IMBUE, WND_WARP_TARGET, WND_HELP_QUESTION})
        EXPECT_FALSE(Shown(wnd)) << wnd;
}

TEST_F(NpcMenusTest, AChoiceReturnsTheLargeChatLogToTheSmallOne)
{
    quortest::AddNpc(kNpc, NPC_WEAPONS);
    g_LocalPlayer.pChatLog->SetMode(CChatLog::MODE_LARGE);
    Choose(OnNpcMenuEvent, WND_MENU_NPC, kNpc, 2);
    EXPECT_EQ(g_LocalPlayer.pChatLog->byMode, CChatLog::MODE_SMALL);
}

TEST_F(NpcMenusTest, TheDialogueWalkShowsEachMatchingLineAndStopsAtTheFirstMissingRow)
{
    CCharacter* npc = quortest::AddNpc(kNpc, NPC_WEAPONS);
    ASSERT_NE(npc, nullptr);
    LoadScript({{static_cast<int>(kNpc), 701, 1, 3, "first", "one"},
                {static_cast<int>(kSecondNpc), 701, 1, 1, "other", "npc"},
                {static_cast<int>(kNpc), 702, 4, 0, "second", "two"},
                {static_cast<int>(kNpc), 703, 2, 0, "third", "three"}});
    AddQuest(701, 1);
    AddQuest(703, 2);
    // Both quest 701 at step 1 and quest 703 at step 2 match. The balloon ends with the last
    // match, so each later line replaces the earlier one.
    EXPECT_TRUE(ShowNpcDialogue(*npc, kNpc));
    EXPECT_EQ(npc->strChat, "third|three");
    EXPECT_EQ(npc->dwChatTime, kNow);

    // Only the first row matches; the last row is never reached when the count stops short.
    npc->strChat.clear();
    LoadScript({{static_cast<int>(kNpc), 701, 1, 2, "first", "one"},
                {static_cast<int>(kNpc), 702, 4, 0, "second", "two"},
                {static_cast<int>(kNpc), 703, 2, 0, "third", "three"}});
    EXPECT_TRUE(ShowNpcDialogue(*npc, kNpc));
    EXPECT_EQ(npc->strChat, "first|one");

    // A count of five over two rows: the walk ends at the third, missing one.
    npc->strChat.clear();
    LoadScript(
        {{static_cast<int>(kNpc), 702, 4, 5, "first", "one"}, {static_cast<int>(kNpc), 703, 2, 0, "second", "two"}});
    EXPECT_TRUE(ShowNpcDialogue(*npc, kNpc));
    EXPECT_EQ(npc->strChat, "second|two");

    // No row for the NPC, or no quest window: nothing is said.
    npc->strChat.clear();
    EXPECT_FALSE(ShowNpcDialogue(*npc, kSecondNpc + 1));
    // Empties the quest window to test its absence, then puts it back, because TearDown does not
    // restore it and later tests use it.
    auto quests = std::move(g_LocalPlayer.pQuestWindow);
    EXPECT_FALSE(ShowNpcDialogue(*npc, kNpc));
    g_LocalPlayer.pQuestWindow = std::move(quests);
    EXPECT_EQ(npc->strChat, "");
}

TEST_F(NpcMenusTest, TheRepairNpcTradesOnlyOnceTheTownQuestHasBegun)
{
    // Without the quest the NPC only refuses; at step 0 it stays silent, and only at step 2 does
    // it ask for goods.
    quortest::AddNpc(kNpc, 40);
    // Without the quest, then at its steps 0 and 2.
    Choose(OnRepairNpcMenuEvent, WND_MENU_REPAIR_NPC, kNpc, 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Balloon(kNpc), "No time to talk with you because my town is in danger");
    AddQuest(1008, 0);
    Choose(OnRepairNpcMenuEvent, WND_MENU_REPAIR_NPC, kNpc, 0);
    EXPECT_TRUE(Sent().empty());
    g_LocalPlayer.pQuestWindow->FindQuest(1008)->byScriptValue = 2;
    Choose(OnRepairNpcMenuEvent, WND_MENU_REPAIR_NPC, kNpc, 0);
    EXPECT_EQ(Sent(), (std::vector<std::pair<WORD, std::string>>{{CS_NPC_SHOP, kShopAsk}}));
    // Its other items do nothing.
    for (int item : {1, 2}) {
        Choose(OnRepairNpcMenuEvent, WND_MENU_REPAIR_NPC, kNpc, item);
        EXPECT_TRUE(Sent().empty());
    }
}

TEST_F(NpcMenusTest, TheGuidesDialogueAsksTheHelpsFirstQuestion)
{
    IndexFileWriter help(4, 2);
    // A one-row help table; the guide's dialogue opens at its node 0.
    help.AddRow({{0, 0, 0, 0}, {"", "How can I help you?"}});
    const std::vector<std::uint8_t> bytes = help.Bytes();
    ASSERT_EQ(g_idxHelpScript.LoadFromMemory(bytes.data(), bytes.size()), 1);
    quortest::AddNpc(kNpc, 23);
    g_LocalPlayer.OpenWindow(WND_STATUS, 0);
    g_LocalPlayer.pChatLog->SetMode(CChatLog::MODE_LARGE);
    // The guide's dialogue closes the status window and returns the chat log to small.
    Choose(OnImbueNpcMenuEvent, WND_MENU_IMBUE_NPC, kNpc, 0);
    EXPECT_TRUE(Shown(WND_HELP_QUESTION));
    EXPECT_FALSE(Shown(WND_STATUS));
    EXPECT_EQ(g_HelpWindow.CurrentNode(), 0);
    EXPECT_EQ(g_LocalPlayer.pChatLog->byMode, CChatLog::MODE_SMALL);
    g_LocalPlayer.CloseWindow(WND_HELP_QUESTION);
    for (int item : {1, 2}) {
        Choose(OnImbueNpcMenuEvent, WND_MENU_IMBUE_NPC, kNpc, item);
        EXPECT_FALSE(Shown(WND_HELP_QUESTION));
    }
    // The help table is cleared here, not in TearDown, so an earlier ASSERT failure would leave it
    // loaded.
    g_idxHelpScript.Clear();
}

// The region each of a keeper's six buttons asks for, first button (control 12) first.
TEST_F(NpcMenusTest, EachTravelKeeperListsTheSixOtherAreasAndItsButtonsAskForTheirRegions)
{
    struct Case {
        DWORD npc;
        std::vector<DWORD> regions;
        const char* firstText;
        const char* lastText;
    };
    const Case cases[] = {
        {kPrairieKeeper, {1, 2, 4, 3, 5, 7}, "Bizarre Rock Area [4,000 jeon]", "Alpine Area [59,000 jeon]"},
        {kSwampKeeper, {6, 1, 2, 4, 3, 7}, "Prairie Area [1,250 jeon]", "Alpine Area [59,000 jeon]"},
        {kAlpineKeeper, {6, 1, 2, 4, 3, 5}, "Prairie Area [1,250 jeon]", "Swamp Area [42,500 jeon]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.npc);
        ASSERT_NE(quortest::AddNpc(c.npc, 25), nullptr);
        // Each pass reopens the window through menu item 1 and clicks a different button, because
        // each click closes the window.
        for (int n = 0; n < WARP_PLACES; ++n) {
            g_LocalPlayer.pChatLog->SetMode(CChatLog::MODE_LARGE);
            Choose(OnWarpNpcMenuEvent, WND_MENU_WARP_NPC, c.npc, 1);
            ASSERT_TRUE(Shown(WND_WARP_TARGET));
            EXPECT_EQ(g_LocalPlayer.pChatLog->byMode, CChatLog::MODE_SMALL);
            EXPECT_EQ(Text(WND_WARP_TARGET, 12), c.firstText);
            EXPECT_EQ(Text(WND_WARP_TARGET, 7), c.lastText);
            EXPECT_EQ(Text(WND_WARP_TARGET, 13), "Click a place to move there");
            for (int control = 7; control <= 12; ++control)
                EXPECT_TRUE(ui->IsShow(WND_WARP_TARGET, control)) << control;
            RECT frame{};
            ui->GetRegionData(WND_WARP_TARGET, UI_FRAME_ITSELF, frame);
            // The travel window always opens at this fixed frame position.
            EXPECT_EQ(frame.left, 640);
            EXPECT_EQ(frame.top, 240);
            // The click comes with the post value the window was opened with.
            OnWarpTargetEvent((QuorGameEngine::g_nPostMsg << 16) | (12 - n));
            // Zeroes the post value, so the next pass depends on reopening the window to set it
            // again.
            ui->SetPostMsg(0);
            // The region goes out as four bytes, lowest byte first.
            std::string region = HexText({static_cast<BYTE>(c.regions[static_cast<std::size_t>(n)]), 0, 0, 0});
            EXPECT_EQ(Sent(), (std::vector<std::pair<WORD, std::string>>{{CS_WARP, region}})) << n;
            EXPECT_FALSE(Shown(WND_WARP_TARGET));
        }
    }
}

TEST_F(NpcMenusTest, TheTravelWindowOfAnyOtherNpcListsAndSendsNothing)
{
    quortest::AddNpc(kNoKeeper, 25);
    Choose(OnWarpNpcMenuEvent, WND_MENU_WARP_NPC, kNoKeeper, 1);
    ASSERT_TRUE(Shown(WND_WARP_TARGET));
    for (int control = 7; control <= 12; ++control)
        EXPECT_EQ(Text(WND_WARP_TARGET, control), "") << control;
    // Even with the keeper post value, a button of a non-keeper's window sends nothing.
    OnWarpTargetEvent((kWarpByKeeper << 16) | 12);
    EXPECT_TRUE(Sent().empty());
    // The menu's other items open nothing.
    g_LocalPlayer.CloseWindow(WND_WARP_TARGET);
    for (int item : {0, 2}) {
        Choose(OnWarpNpcMenuEvent, WND_MENU_WARP_NPC, kNoKeeper, item);
        EXPECT_FALSE(Shown(WND_WARP_TARGET));
    }
}

TEST_F(NpcMenusTest, TheGuildWarNpcsTravelWindowAsksForFourPlacesByNumber)
{
    struct Case {
        int post;
        int control;
        std::vector<std::pair<WORD, std::string>> sent;
        bool closes;
    };
    // Controls 12 down to 9 ask for places 0 to 3. Controls 8 and 7 only close, 13 leaves the
    // window open and 14 closes it.
    const Case cases[] = {
        {kWarpByGuildWarNpc, 12, {{CS_WARP_SPECIAL, "00 00 00 00"}}, true},
        {kWarpByGuildWarNpc, 11, {{CS_WARP_SPECIAL, "01 00 00 00"}}, true},
        {kWarpByGuildWarNpc, 10, {{CS_WARP_SPECIAL, "02 00 00 00"}}, true},
        {kWarpByGuildWarNpc, 9, {{CS_WARP_SPECIAL, "03 00 00 00"}}, true},
        {kWarpByGuildWarNpc, 8, {}, true},
        {kWarpByGuildWarNpc, 7, {}, true},
        {kWarpByGuildWarNpc, 13, {}, false},
        {kWarpByGuildWarNpc, 14, {}, true},
        // Without a post value only the cancel acts.
        {0, 12, {}, false},
        {0, 14, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // The window is reopened every case, because most clicks close it.
        g_LocalPlayer.OpenWindow(WND_WARP_TARGET, 0);
        messages().clear();
        OnWarpTargetEvent((c.post << 16) | c.control);
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(Shown(WND_WARP_TARGET), !c.closes);
    }
}

TEST_F(NpcMenusTest, ThePortalCharmRecordsItsPlaceOrMovesThereWhenAllowed)
{
    CCharacter* own = new CCharacter;
    // The local character must be in the table, because the charm reads its party and alliance.
    g_pMyCharEntry = g_WorldObjectTable.Add(requests_test::kOwnId, OBJ_PLAYER, own);
    ASSERT_NE(g_pMyCharEntry, nullptr);
    // The pending item uid appears in both the record request and the use request.
    g_LocalPlayer.dwPendingItemUid = 0x0A0B0C0D;
    struct Case {
        const char* what;
        int control;
        BYTE hasPoint;
        BYTE allowed;
        DWORD alliance;
        Said said;
        std::vector<std::pair<WORD, std::string>> sent;
        bool stays;
        int warping;
    };
    const Case cases[] = {
        {"record", 6, 0, 1, 0, {}, {{CS_RECALL_POINT_SET, "01 0D 0C 0B 0A 02 09"}}, false, 0},
        {"move without a point", 5, 0, 1, 0, {}, {}, true, 0},
        {"move in a party fight", 5, 1, 0, 77, {{"You cannot move while engaged in a party fight.", 0}}, {}, true, 0},
        {"move while not allowed", 5, 1, 0, 0, {{"You cannot the event items while using them.", 0}}, {}, true, 0},
        {"move", 5, 1, 1, 0, {{"Unable to move to the area.", 0}}, {{CS_ITEM_USE, "02 09 0D 0C 0B 0A"}}, false, 1},
        {"the title", 2, 1, 1, 0, {}, {}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The party stays 5 throughout, and only the alliance changes between the two refusal
        // messages.
        own->dwPartyId = 5;
        own->dwAllianceId = c.alliance;
        g_LocalPlayer.bCharmHasPoint = c.hasPoint;
        g_LocalPlayer.bPortalAllowed = c.allowed;
        g_LocalPlayer.bWarping = 0;
        g_LocalPlayer.OpenWindow(WND_PORTAL_CHARM, 0);
        messages().clear();
        Messages().clear();
        OnPortalCharmEvent(c.control);
        EXPECT_EQ(Messages(), c.said);
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(Shown(WND_PORTAL_CHARM), c.stays);
        EXPECT_EQ(g_LocalPlayer.bWarping, c.warping);
    }
    // TearDown does not reset bWarping, so the test clears it after the move case set it.
    g_LocalPlayer.bWarping = 0;
}

} // namespace
