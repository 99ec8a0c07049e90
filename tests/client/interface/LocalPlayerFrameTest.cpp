// The interface controller's frame: the input gate, the four container orders, the mouse
// steps that read what is held afresh, and where a held item or money goes when no container
// takes it. Every item container is a recorder writing into one log.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/UIManager.h"
#include "UIManagerHarness.h"
#include "interface/Countdown.h"
#include "interface/Cursors.h"
#include "interface/HeldItem.h"
#include "interface/InterfaceGlobals.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/MainBarWindow.h"
#include "win32/Clock.h"

namespace {

using QuorGameEngine::CUIManager;

// The gate's windows, the trade window, a plain window (64) to put the mouse over and a
// notice frame of no gate window (200).
constexpr const char* kLayout = R"(
template 6 1 0  0 0 16 16 1 1 7
frame 45 100 100 255 0
frame 55 100 100 255 0
frame 56 100 100 255 0
frame 64 200 200 255 0
frame 73 100 100 255 0
frame 79 100 100 255 0
frame 96 100 100 255 0
frame 99 100 100 255 0
frame 102 100 100 255 0
frame 109 100 100 255 0
frame 200 100 100 255 0
)";

// Over window 64 once a test shows it; the frame tests use it for the over-a-window cases.
constexpr POINT kOverWindow{50, 50};
// A place the tests use as over no window, so a release there counts as dropped on the world.
constexpr POINT kOverNothing{700, 600};

// Starts high, and the gate test moves it on 100 ms per case.
DWORD g_now = 100000;
// One log every recorder appends to, so the order of entries is the order the controller asked the
// containers.
std::vector<std::string> g_log;

// Event("drop", 4) gives "drop 4", which Indices reads back as 4.
std::string Event(const char* op, int index)
{
    return std::string(op) + " " + std::to_string(index);
}

// An item container that logs what it is asked and answers as told.
class RecordingContainer : public CItemContainer {
public:
    // Active from the start, so every recorder takes part in the orders until a test clears
    // bActive.
    explicit RecordingContainer(int index) : m_index(index) { bActive = 1; }

    void Draw() override { g_log.push_back(Event("draw", m_index)); }
    // Logs the drop and answers nAnswer. In these tests 1 means the container took what is held
    // and stops the order, and 0 lets the order go on.
    int DropHeld() override
    {
        g_log.push_back(Event("drop", m_index));
        return nAnswer;
    }
    // onPress runs before the answer, so a test can put something on the mouse during the press
    // and see what the later steps do.
    int HandlePress(PressButton button) override
    {
        g_log.push_back(Event(button == PressButton::Left ? "left" : "right", m_index));
        if (onPress)
            onPress();
        return nAnswer;
    }

    // Reset to 0 for every case in the orders test; a test sets it to 1 on the one container meant
    // to answer.
    int nAnswer = 0;
    std::function<void()> onPress;

private:
    int m_index;
};

// Stands in for the quick bar: a click and a drop are logged, and the drop answers as told.
class RecordingQuickBar : public CQuickSlotBar {
public:
    void ClickSlot() override { g_log.emplace_back("quick bar click"); }
    int DropItemOnSlot() override
    {
        g_log.emplace_back("quick bar drop");
        return nAnswer;
    }
    int nAnswer = 0;
};

// Ground requests are logged instead of sent. DropItem logs its pet-sack flag, so a pet sack item
// shows as "ground item 1".
class RecordingHeldItem : public CHeldItem {
public:
    void DropItem(BYTE fromPetSack) override { g_log.push_back(Event("ground item", fromPetSack)); }
    void DropMoney() override { g_log.emplace_back("ground money"); }
};

// Collects the numbers of the entries that start with op and a space, in log order. For "left" on
// {"left 0", "quick bar click", "left 2"} it gives {0, 2}. rfind at position 0 only matches at the
// start.
std::vector<int> Indices(const char* op)
{
    std::vector<int> indices;
    const std::string prefix = std::string(op) + " ";
    for (const std::string& event : g_log) {
        if (event.rfind(prefix, 0) == 0)
            indices.push_back(std::stoi(event.substr(prefix.size())));
    }
    return indices;
}

// Exact match only, so "quick bar drop" does not count as "quick bar click".
bool Logged(const std::string& event)
{
    for (const std::string& e : g_log) {
        if (e == event)
            return true;
    }
    return false;
}

class LocalPlayerFrameTest : public ::testing::Test {
protected:
    // Builds the interface from kLayout; a failed build stops the test with the error text. Then
    // every entry except the four non-container entries becomes a recorder under its own index.
    // The quick bar and held item are handed to g_LocalPlayer, which owns them, and raw pointers
    // are kept for the test.
    void SetUp() override
    {
        std::string error;
        m_manager = m_ui.StartInterface(kLayout, error);
        ASSERT_NE(m_manager, nullptr) << error;
        SetClockSource([] { return g_now; });
        ResetKeepAlive();
        g_log.clear();
        for (int index = 0; index < CLocalPlayer::CONTAINER_COUNT; ++index) {
            if (index == CLocalPlayer::QUICK_SLOT_ENTRY || index == CLocalPlayer::STORE_SALES_ENTRY ||
                index == CLocalPlayer::ITEM_TOOLTIP_ENTRY || index == CLocalPlayer::QUEST_WINDOW_ENTRY)
                continue;
            // The old entry is freed first; deleting a null entry does nothing.
            delete g_LocalPlayer.pContainer[index];
            g_LocalPlayer.pContainer[index] = new RecordingContainer(index);
        }
        m_quickBar = new RecordingQuickBar;
        g_LocalPlayer.pQuickSlotBar.reset(m_quickBar);
        m_held = new RecordingHeldItem;
        g_LocalPlayer.pHeldItem.reset(m_held);
        // Page 0 makes the orders use entry 0. The cases on page 1 use entry 1 in its place.
        g_LocalPlayer.byInvenPage = 0;
    }
    void TearDown() override
    {
        // Stops the interface and puts back every global a test may set: page, charge countdown,
        // cursor, message hook and clock.
        m_ui.StopInterface();
        g_LocalPlayer.byInvenPage = 0;
        g_LocalPlayer.byChargePoints = 0;
        g_ChargeCountdown = CCountdown{};
        g_nCursorKind = CURSOR_GENERAL;
        g_pfnSystemMessageHook = nullptr;
        SetClockSource({});
        ResetKeepAlive();
    }

    // Only valid for the indices SetUp replaced; the four skipped entries are not recorders.
    RecordingContainer& At(int index) { return *static_cast<RecordingContainer*>(g_LocalPlayer.pContainer[index]); }
    // Null entries are skipped, so the entries SetUp left alone are only touched if they exist.
    void SetAllActive(int active)
    {
        for (CItemContainer* container : g_LocalPlayer.pContainer) {
            if (container != nullptr)
                container->bActive = active;
        }
    }
    // The mouse and buttons of a frame through the engine's input, buttons up the frame before.
    static void Input(POINT at, bool left, bool right)
    {
        SetCursorPos(at.x, at.y);
        Win32_SetKeyDown(VK_LBUTTON, false);
        Win32_SetKeyDown(VK_RBUTTON, false);
        QuorGameEngine::QuorInput::UpdateInput();
        Win32_SetKeyDown(VK_LBUTTON, left);
        Win32_SetKeyDown(VK_RBUTTON, right);
        QuorGameEngine::QuorInput::UpdateInput();
    }
    // One controller frame with the given mouse; the right button defaults to up.
    static void Frame(POINT at, bool left, bool right = false)
    {
        Input(at, left, right);
        g_LocalPlayer.Update();
    }
    // The mouse at a place as the UI manager sees it, without a controller frame.
    void Hover(POINT at)
    {
        Input(at, false, false);
        m_manager->UpDate();
    }
    // The caller owns the item until a held-item object takes it.
    static sItem* NewItem(BYTE containerType, BYTE itemClass = 1)
    {
        auto* item = new sItem;
        item->byContainerType = containerType;
        item->byClass = itemClass;
        return item;
    }

    quortest::UIManagerHarness m_ui;
    CUIManager* m_manager = nullptr;
    RecordingQuickBar* m_quickBar = nullptr;
    RecordingHeldItem* m_held = nullptr;
};

TEST_F(LocalPlayerFrameTest, TheGateHoldsTheInputButTheWindowsStillUpdate)
{
    // A running countdown makes each frame rewrite byChargePoints. The 99 sentinel set per case
    // then shows the countdown ran even when input was held back.
    g_ChargeCountdown.Start(1000, 5);
    struct Case {
        const char* name;
        std::function<void(CUIManager&)> set;
        bool pressSeen;
    };
    const std::vector<Case> cases = {
        {"nothing holds it", [](CUIManager&) {}, true},
        {"no held item object", [](CUIManager&) { g_LocalPlayer.pHeldItem.reset(); }, false},
        // A notice in a frame outside the gate's windows: only the notice flag holds it.
        {"a notice", [](CUIManager& ui) { ASSERT_TRUE(ui.ShowNotice("?", 200, 1, 0, 0)); }, false},
        {"a pop menu", [](CUIManager& ui) { ui.MakePopMenuItems(400, 300, WND_MENU_PLAYER, 0, {}); }, false},
        {"a pop sub-menu", [](CUIManager& ui) { ui.MakePopSubMenuItems(1, 400, 300, WND_SUBMENU_TRADE, 0, {}); },
         false},
        {"Ok notice window", [](CUIManager& ui) { ui.ForwardShow(WND_NOTICE_OK); }, false},
        {"notice window", [](CUIManager& ui) { ui.ForwardShow(WND_NOTICE); }, false},
        {"amount window", [](CUIManager& ui) { ui.ForwardShow(WND_AMOUNT); }, false},
        {"item price window", [](CUIManager& ui) { ui.ForwardShow(WND_ITEM_PRICE); }, false},
        {"money input window", [](CUIManager& ui) { ui.ForwardShow(WND_MONEY_INPUT); }, false},
        {"loading window", [](CUIManager& ui) { ui.ForwardShow(WND_LOADING); }, false},
        {"help guide window", [](CUIManager& ui) { ui.ForwardShow(WND_HELP_GUIDE); }, false},
        {"a window outside the gate", [](CUIManager& ui) { ui.Show(WND_TRADE, -1); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        // Each case starts with no windows, notice or menus, so only its own set-up can hold the
        // gate.
        m_manager->CloseAll();
        m_manager->HideNotice(200);
        m_manager->DeletePopMenu();
        m_manager->DeletePopSubMenu();
        // The "no held item object" case leaves the pointer null, so it is rebuilt for the cases
        // after it.
        if (!g_LocalPlayer.pHeldItem) {
            m_held = new RecordingHeldItem;
            g_LocalPlayer.pHeldItem.reset(m_held);
        }
        c.set(*m_manager);
        g_LocalPlayer.byChargePoints = 99;
        // A sentinel the UI manager's pass overwrites, showing the pass ran whether or not the
        // gate held the input.
        QuorGameEngine::g_nPressedFrame = -7;
        g_now += 100;
        Frame(kOverNothing, true);
        // pressSeen means the left press reached the containers and the quick bar; a held gate
        // reaches neither.
        EXPECT_EQ(!Indices("left").empty(), c.pressSeen);
        EXPECT_EQ(Logged("quick bar click"), c.pressSeen);
        // The countdown and the UI manager's pass ran either way.
        EXPECT_NE(g_LocalPlayer.byChargePoints, 99);
        EXPECT_NE(QuorGameEngine::g_nPressedFrame, -7);
    }
}

TEST_F(LocalPlayerFrameTest, TheFourOrdersStopAtTheFirstAnswerAndSkipInactiveContainers)
{
    // The click order covers 15 entries and is the only one with 16. The left press and draw
    // orders are the same 14 without 16. The right press order asks only 0, 3 and 12.
    const std::vector<int> click = {0, 2, 3, 11, 12, 8, 4, 5, 6, 7, 14, 15, 16, 10, 17};
    const std::vector<int> leftPress = {0, 2, 3, 11, 12, 8, 4, 5, 6, 7, 14, 15, 10, 17};
    const std::vector<int> rightPress = {0, 3, 12};
    const std::vector<int> draw = {0, 2, 3, 11, 12, 8, 4, 5, 6, 7, 14, 15, 10, 17};
    struct Case {
        const char* name;
        const char* op;
        int answering;
        int inactive;
        BYTE page;
        bool tradeShown;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {"click: all", "drop", -1, -1, 0, false, click},
        {"click: storage answers", "drop", 4, -1, 0, false, {0, 2, 3, 11, 12, 8, 4}},
        {"click: the selling tag answers", "drop", 16, -1, 0, false, {0, 2, 3, 11, 12, 8, 4, 5, 6, 7, 14, 15, 16}},
        {"click: page 1, own store inactive",
         "drop",
         -1,
         11,
         1,
         false,
         {1, 2, 3, 12, 8, 4, 5, 6, 7, 14, 15, 16, 10, 17}},
        {"left press: all", "left", -1, -1, 0, false, leftPress},
        {"left press: imbue answers", "left", 7, -1, 0, false, {0, 2, 3, 11, 12, 8, 4, 5, 6, 7}},
        {"left press: equipment inactive", "left", -1, 2, 0, false, {0, 3, 11, 12, 8, 4, 5, 6, 7, 14, 15, 10, 17}},
        {"right press: all", "right", -1, -1, 1, false, {1, 3, 12}},
        {"right press: trade goods answer", "right", 3, -1, 0, false, {0, 3}},
        {"right press: trade goods inactive", "right", -1, 3, 0, false, {0, 12}},
        {"right press: the trade window is shown", "right", -1, -1, 0, true, {}},
        {"draw: all", "draw", -1, -1, 0, false, draw},
        {"draw: chest combat inactive", "draw", -1, 17, 1, false, {1, 2, 3, 11, 12, 8, 4, 5, 6, 7, 14, 15, 10}},
    };
    // An item from no container: when nothing takes it, it stays on the mouse.
    m_held->HoldItem(NewItem(ITEMBOX_STORAGE), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        SetAllActive(1);
        // Answers are reset for every case, so only that case's container can stop its order.
        for (CItemContainer* container : g_LocalPlayer.pContainer) {
            if (container != nullptr)
                static_cast<RecordingContainer*>(container)->nAnswer = 0;
        }
        // The answering container is the last one logged, because the order stops there.
        if (c.answering >= 0)
            At(c.answering).nAnswer = 1;
        if (c.inactive >= 0)
            At(c.inactive).bActive = 0;
        g_LocalPlayer.byInvenPage = c.page;
        m_manager->CloseAll();
        // With the trade window shown, a right press reaches no container, and the expected list
        // is empty.
        if (c.tradeShown)
            m_manager->Show(WND_TRADE, -1);
        const std::string op = c.op;
        if (op == "drop") {
            // Returns 1 even when no container answers, because the held storage item is still on
            // the mouse.
            EXPECT_EQ(g_LocalPlayer.HandleContainerClick(), 1);
        } else if (op == "draw") {
            g_LocalPlayer.DrawItemContainers();
        } else {
            // A press with something held reaches no container, so the item is taken off for the
            // press and held again after.
            sItem* held = m_held->pItem;
            m_held->ReleaseItem();
            g_LocalPlayer.HandleContainerPress(op == "left" ? PressButton::Left : PressButton::Right);
            m_held->HoldItem(held, 1);
        }
        EXPECT_EQ(Indices(c.op), c.expected);
    }
}

TEST_F(LocalPlayerFrameTest, APressWhileAnItemIsHeldReachesNoContainer)
{
    m_held->HoldItem(NewItem(ITEMBOX_STORAGE), 1);
    g_LocalPlayer.HandleContainerPress(PressButton::Left);
    g_LocalPlayer.HandleContainerPress(PressButton::Right);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(LocalPlayerFrameTest, EachStepReadsWhatIsHeldAfresh)
{
    // A press that puts an item on the mouse keeps the quick bar's click away.
    At(3).onPress = [this] { m_held->HoldItem(NewItem(ITEMBOX_NPC_TRADE), 1); };
    At(3).nAnswer = 1;
    Frame(kOverNothing, true);
    // Entry 3 answers, so the left order stops after 0, 2 and 3.
    EXPECT_EQ(Indices("left"), (std::vector<int>{0, 2, 3}));
    EXPECT_FALSE(Logged("quick bar click"));
    // The shop's item stays its grid's: the recorder owns none, so it is let go here.
    delete m_held->pItem;
    m_held->ReleaseItem();

    // With nothing picked up the same frame reaches the quick bar.
    At(3).onPress = nullptr;
    At(3).nAnswer = 0;
    g_log.clear();
    Frame(kOverNothing, true);
    EXPECT_TRUE(Logged("quick bar click"));
}

TEST_F(LocalPlayerFrameTest, AUsedClickSkipsTheRightButtonStep)
{
    // Money is held, so the frame's left release goes through the drop order.
    m_held->HoldMoney(500);
    // Equipment takes the money: the frame's mouse handling ends there.
    At(2).nAnswer = 1;
    Frame(kOverNothing, true, true);
    // The drop order stops at equipment, its second entry after 0 on page 0.
    EXPECT_EQ(Indices("drop"), (std::vector<int>{0, 2}));
    EXPECT_TRUE(Indices("right").empty());
    EXPECT_FALSE(Logged("quick bar click"));

    // Released over a window the click is not used: the later steps and the right press run.
    At(2).nAnswer = 0;
    // Shown and hovered, window 64 puts the release over a window, so neither money nor an item
    // goes to the ground.
    m_manager->Show(64, -1);
    g_log.clear();
    Frame(kOverWindow, true, true);
    EXPECT_FALSE(Logged("ground money"));
    // With the click not used, the right press runs its full order.
    EXPECT_EQ(Indices("right"), (std::vector<int>{0, 3, 12}));
}

TEST_F(LocalPlayerFrameTest, BothButtonsInOneFrameReachTheContainersOnceEach)
{
    // Both buttons in one frame: the left and right orders each run once, in their own order.
    Frame(kOverNothing, true, true);
    EXPECT_EQ(Indices("left"), (std::vector<int>{0, 2, 3, 11, 12, 8, 4, 5, 6, 7, 14, 15, 10, 17}));
    EXPECT_EQ(Indices("right"), (std::vector<int>{0, 3, 12}));
}

TEST_F(LocalPlayerFrameTest, WhatNoContainerTakesGoesToTheQuickBarOrTheGround)
{
    // No container answers, so each case shows only the quick bar and ground paths.
    SetAllActive(0);
    std::vector<std::pair<std::string, int>> messages;
    // The hook is a lambda with no captures, so it reaches the case's list through a static
    // pointer.
    static std::vector<std::pair<std::string, int>>* s_messages = nullptr;
    s_messages = &messages;
    g_pfnSystemMessageHook = [](const char* text, int colour) { s_messages->emplace_back(text, colour); };

    struct Item {
        BYTE containerType;
        BYTE itemClass;
        DWORD sealedPet;
        WORD state;
    };
    struct Case {
        const char* name;
        bool hasItem;
        Item item;
        bool money;
        bool quickBarTakes;
        bool overWindow;
        int cursor;
        int result;
        std::vector<std::string> log;
        bool refused;
    };
    const Item bagItem{ITEMBOX_INVENTORY, 1, 0, 0};
    // Cases where result is 0 put nothing on the ground. Money goes straight to the ground or
    // nowhere; the quick bar is never asked for it.
    const std::vector<Case> cases = {
        {"the quick bar takes it", true, bagItem, false, true, false, 0, 0, {"quick bar drop"}, false},
        {"over a window", true, bagItem, false, false, true, 0, 0, {"quick bar drop"}, false},
        {"sealed monsters in state 1",
         true,
         {ITEMBOX_INVENTORY, 9, 77, 1},
         false,
         false,
         false,
         0,
         1,
         {"quick bar drop"},
         true},
        {"sealed monsters in state 2",
         true,
         {ITEMBOX_INVENTORY, 9, 77, 2},
         false,
         false,
         false,
         0,
         1,
         {"quick bar drop", "ground item 0"},
         false},
        {"pet food under the menu cursor",
         true,
         {ITEMBOX_INVENTORY, 16, 0, 0},
         false,
         false,
         false,
         CURSOR_MENU,
         1,
         {"quick bar drop"},
         false},
        {"pet food under the plain cursor",
         true,
         {ITEMBOX_INVENTORY, 16, 0, 0},
         false,
         false,
         false,
         CURSOR_GENERAL,
         1,
         {"quick bar drop", "ground item 0"},
         false},
        {"a bag item", true, bagItem, false, false, false, 0, 1, {"quick bar drop", "ground item 0"}, false},
        {"a pet sack item",
         true,
         {ITEMBOX_PET_INVENTORY, 1, 0, 0},
         false,
         false,
         false,
         0,
         1,
         {"quick bar drop", "ground item 1"},
         false},
        {"an equipped item", true, {ITEMBOX_EQUIP, 1, 0, 0}, false, false, false, 0, 1, {"quick bar drop"}, false},
        {"money over a window", false, {}, true, false, true, 0, 0, {}, false},
        {"money elsewhere", false, {}, true, false, false, 0, 1, {"ground money"}, false},
    };
    // Each case opens window 64 only when asked and hovers before the click, so the controller
    // knows whether the mouse is over a window.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        messages.clear();
        m_manager->CloseAll();
        if (c.overWindow)
            m_manager->Show(64, -1);
        // The hover is needed before the direct HandleContainerClick, which runs without a
        // controller frame.
        Hover(c.overWindow ? kOverWindow : kOverNothing);
        m_quickBar->nAnswer = c.quickBarTakes ? 1 : 0;
        // The cursor kind decides the pet food cases: under CURSOR_MENU nothing goes to the
        // ground, under CURSOR_GENERAL it does.
        g_nCursorKind = c.cursor;
        sItem* item = nullptr;
        if (c.hasItem) {
            item = NewItem(c.item.containerType, c.item.itemClass);
            item->dwSealedPetId = c.item.sealedPet;
            item->wState = c.item.state;
            m_held->HoldItem(item, 1);
        }
        if (c.money)
            m_held->HoldMoney(300);

        EXPECT_EQ(g_LocalPlayer.HandleContainerClick(), c.result);
        EXPECT_EQ(g_log, c.log);
        if (c.refused) {
            ASSERT_EQ(messages.size(), 1u);
            // Class 9 with a sealed pet id in state 1 is refused with this message in colour 0 and
            // nothing goes to the ground; in state 2 it drops.
            EXPECT_EQ(messages[0].first, "Cannot trade because there are no sealed monsters.");
            EXPECT_EQ(messages[0].second, 0);
        } else {
            EXPECT_TRUE(messages.empty());
        }
        // Nothing is taken off the mouse here: the ground requests' replies do that.
        EXPECT_EQ(m_held->pItem, item);
        // The recorder's ground requests never take anything off the mouse, so the test frees the
        // item and clears the money.
        m_held->ClearMoney();
        delete m_held->pItem;
        m_held->ReleaseItem();
    }
}

} // namespace
