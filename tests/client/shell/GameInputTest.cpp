// The game's keyboard shortcuts and the wheel zoom on the real UI manager over the demo layout:
// one table of (world, chat lock, edited box, store, selling tag, message, key, scan code, Shift)
// against what a player would see; and the Space pick-up over a registry of ground items.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../interface/GameWindowsFixture.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/UIManager.h"
#include "interface/InterfaceGlobals.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/ChatLogWindow.h"
#include "interface/windows/MainBarWindow.h"
#include "net/Opcodes.h"
#include "scenes/Scene.h"
#include "scenes/TargetInteraction.h"
#include "shell/GameInput.h"
#include "win32/Window.h"
#include "world/GameCamera.h"
#include "world/NpcInfo.h"
#include "world/PlayerControlState.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

using QuorGameEngine::UI_FRAME_ITSELF;

// The quick bar's slots as the keys use them.
class RecordingBar : public CQuickSlotBar {
public:
    // Each slot the game uses is recorded; returning 1 reports success.
    int UseSlot(BYTE index) override
    {
        used.push_back(index);
        return 1;
    }
    std::vector<int> used;
};

// The scan code goes in bits 16 to 23 and a repeat count of 1 in the low word, as in keyboard
// messages; for example, Scan(23) is 0x00170001.
constexpr LPARAM Scan(BYTE scan)
{
    return static_cast<LPARAM>((scan << 16) | 1);
}

// Each case expects exactly one of these outcomes, and every other watched state must stay at its
// starting value.
enum class Seen {
    Nothing,
    Shown, // the window `value` is shown
    Request, // one request of opcode `value`
    Distance, // the camera's target distance is `value`
    Slot, // the quick bar used slot `value`
    ChatFocus, // the chat line takes the keys
    FocusGone, // the chat line lost the keys
    MainBarGone, // the main bar was hidden
    SmallLog, // the large chat log went back to small and nothing opened
};

struct Case {
    const char* name;
    int inWorld, chatLock, editing, store, sellingTag;
    UINT message;
    WPARAM key;
    BYTE scan;
    bool shift;
    Seen seen;
    int value;
};

// Short names keep each table row on one line.
constexpr UINT KD = WM_KEYDOWN;
constexpr UINT SC = WM_SYSCHAR;

// For wheel rows the key holds the delta in its high word: 120 is one notch forward, and 0xFF88 is
// -120 as a 16-bit value. Zooming moves the distance by 5 from 30, to 25 in or 35 out.
const Case kCases[] = {
    {"outside the world I does nothing", 0, 0, 0, 0, 0, KD, 'I', 23, false, Seen::Nothing, 0},
    {"the wheel zooms in outside the world", 0, 0, 0, 0, 0, WM_MOUSEWHEEL, 120u << 16, 0, false, Seen::Distance, 25},
    {"the wheel back zooms out", 1, 0, 0, 0, 0, WM_MOUSEWHEEL, 0xFF88u << 16, 0, false, Seen::Distance, 35},
    {"locked: I focuses the chat line", 1, 1, 0, 0, 0, KD, 'I', 23, false, Seen::ChatFocus, 0},
    {"locked: Alt+I toggles the inventory", 1, 1, 0, 0, 0, SC, 'i', 23, false, Seen::Shown, WND_INVENTORY},
    {"unlocked: Alt+I does nothing", 1, 0, 0, 0, 0, SC, 'i', 23, false, Seen::Nothing, 0},
    {"locked: Ctrl does nothing", 1, 1, 0, 0, 0, KD, VK_CONTROL, 29, false, Seen::Nothing, 0},
    {"locked: F2 uses slot 1", 1, 1, 0, 0, 0, KD, VK_F1 + 1, 60, false, Seen::Slot, 1},
    {"locked: F1 with Shift focuses the chat line", 1, 1, 0, 0, 0, KD, VK_F1, 59, true, Seen::ChatFocus, 0},
    {"locked: F12 toggles the guide", 1, 1, 0, 0, 0, KD, VK_F12, 88, false, Seen::Shown, WND_HELP_GUIDE},
    {"locked: F12 with Shift", 1, 1, 0, 0, 0, KD, VK_F12, 88, true, Seen::ChatFocus, 0},
    {"locked: Alt+minus does nothing", 1, 1, 0, 0, 0, SC, '-', 12, false, Seen::Nothing, 0},
    {"unlocked, edited: I does nothing", 1, 0, 1, 0, 0, KD, 'I', 23, false, Seen::ChatFocus, 0},
    {"unlocked, edited: Esc takes the chat line's focus", 1, 0, 1, 0, 0, KD, VK_ESCAPE, 1, false, Seen::FocusGone, 0},
    {"unlocked: I toggles the inventory", 1, 0, 0, 0, 0, KD, 'I', 23, false, Seen::Shown, WND_INVENTORY},
    {"unlocked: F1 toggles the guide", 1, 0, 0, 0, 0, KD, VK_F1, 59, false, Seen::Shown, WND_HELP_GUIDE},
    {"unlocked: F1 with Shift", 1, 0, 0, 0, 0, KD, VK_F1, 59, true, Seen::Nothing, 0},
    {"unlocked: F12 does nothing", 1, 0, 0, 0, 0, KD, VK_F12, 88, false, Seen::Nothing, 0},
    {"unlocked: Enter focuses the chat line", 1, 0, 0, 0, 0, KD, VK_RETURN, 28, false, Seen::ChatFocus, 0},
    {"unlocked: 3 uses slot 2", 1, 0, 0, 0, 0, KD, '3', 4, false, Seen::Slot, 2},
    {"unlocked: 6 the first five-elements art", 1, 0, 0, 0, 0, KD, '6', 7, false, Seen::Request, CS_FIVE_ELEMENTS_USE},
    {"unlocked: minus stops the arts", 1, 0, 0, 0, 0, KD, 0xBD, 12, false, Seen::Request, CS_FIVE_ELEMENTS_STOP},
    {"unlocked: W zooms in", 1, 0, 0, 0, 0, KD, 'W', 17, false, Seen::Distance, 25},
    {"unlocked: S zooms out", 1, 0, 0, 0, 0, KD, 'S', 31, false, Seen::Distance, 35},
    {"unlocked: C the status", 1, 0, 0, 0, 0, KD, 'C', 46, false, Seen::Shown, WND_STATUS},
    {"store open: C does nothing", 1, 0, 0, 1, 0, KD, 'C', 46, false, Seen::Nothing, 0},
    {"store open: H still hides the main bar", 1, 0, 0, 1, 0, KD, 'H', 35, false, Seen::MainBarGone, 0},
    {"selling tag: I only shrinks the log", 1, 0, 0, 0, 1, KD, 'I', 23, false, Seen::SmallLog, 0},
    {"unlocked: X the exit menu", 1, 0, 0, 0, 0, KD, 'X', 45, false, Seen::Shown, WND_EXIT_MENU},
};

class GameInputTest : public GameWindowsTest {
protected:
    void SetUp() override
    {
        GameWindowsTest::SetUp();
        // The player takes ownership of the bar; the raw pointer stays valid for reading the
        // recorded slots.
        auto bar = std::make_unique<RecordingBar>();
        recorded = bar.get();
        g_LocalPlayer.pQuickSlotBar = std::move(bar);
        g_GameCamera.fTargetDistance = 30.0f;
    }
    void TearDown() override
    {
        // The Shift state is global input state, so it is released for later tests.
        Win32_SetKeyDown(VK_SHIFT, false);
        g_bInWorld = 0;
        g_bCameraLocked = 0;
        g_LocalPlayer.bChatLock = 0;
        GameWindowsTest::TearDown();
    }

    RecordingBar* recorded = nullptr;
};

TEST_F(GameInputTest, KeysAndWheelActByModeAndState)
{
    const int watched[] = {WND_INVENTORY, WND_HELP_GUIDE, WND_STATUS, WND_EXIT_MENU};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same state: only the main bar shown, no requests, no slots
        // used, distance 30, and the large log.
        ui->CloseAll();
        ui->Show(WND_MAIN_BAR, UI_FRAME_ITSELF);
        messages().clear();
        recorded->used.clear();
        g_GameCamera.fTargetDistance = 30.0f;
        g_LocalPlayer.pChatLog->SetMode(CChatLog::MODE_LARGE);
        // The large log focuses the chat line; the cases start with no box edited.
        ui->SetReleaseFocus(WND_CHAT_INPUT, 6);
        g_bInWorld = c.inWorld;
        g_LocalPlayer.bChatLock = static_cast<BYTE>(c.chatLock);
        g_LocalPlayer.bStoreOpen = static_cast<BYTE>(c.store);
        if (c.sellingTag != 0)
            g_LocalPlayer.OpenItemWindow(ITEMBOX_SELLING_TAG);
        if (c.editing != 0) {
            ui->SetFocus(WND_CHAT_INPUT, 6);
            ASSERT_TRUE(ui->IsOnEditing());
        }
        // Shift is set for every case, so a case without Shift clears the one before it.
        Win32_SetKeyDown(VK_SHIFT, c.shift);

        // ProcessGameInput returns 0 in every case.
        EXPECT_EQ(ProcessGameInput(c.message, c.key, Scan(c.scan)), 0);

        // A watched window may be shown only if it is this case's expected window.
        for (int wnd : watched)
            EXPECT_EQ(Shown(wnd), c.seen == Seen::Shown && c.value == wnd) << wnd;
        // The log back in its small mode focuses the chat line too.
        EXPECT_EQ(ui->IsOnEditing(), c.seen == Seen::ChatFocus || c.seen == Seen::SmallLog);
        EXPECT_EQ(Shown(WND_MAIN_BAR), c.seen != Seen::MainBarGone);
        EXPECT_FLOAT_EQ(g_GameCamera.fTargetDistance, c.seen == Seen::Distance ? c.value : 30.0f);
        if (c.seen == Seen::Request) {
            ASSERT_EQ(messages().size(), 1u);
            EXPECT_EQ(messages().front().opcode, c.value);
        } else {
            EXPECT_TRUE(messages().empty());
        }
        EXPECT_EQ(recorded->used, c.seen == Seen::Slot ? std::vector<int>{c.value} : std::vector<int>{});
        EXPECT_EQ(g_LocalPlayer.pChatLog->byMode,
                  c.seen == Seen::SmallLog ? CChatLog::MODE_SMALL : CChatLog::MODE_LARGE);
        // The selling tag is closed so the next case starts without it.
        if (c.sellingTag != 0)
            g_LocalPlayer.CloseItemWindow(ITEMBOX_SELLING_TAG, 0);
    }
}

TEST_F(GameInputTest, TheWheelAndTheLetterZoomsStopWhileTheCameraIsLocked)
{
    g_bInWorld = 1;
    g_bCameraLocked = 1;
    // Both the wheel and the W key are sent; neither may change the distance from 30.
    ProcessGameInput(WM_MOUSEWHEEL, 120u << 16, 0);
    ProcessGameInput(WM_KEYDOWN, 'W', Scan(17));
    EXPECT_FLOAT_EQ(g_GameCamera.fTargetDistance, 30.0f);
}

TEST_F(GameInputTest, TheBracketsStepTheSelectedSlotWithinTheBar)
{
    g_bInWorld = 1;
    struct Step {
        BYTE selected, scan;
        int used;
    };
    // The extremes show clamping: 0 and 1 with the left bracket both use slot 0, and 10 with the
    // right bracket uses 9. 0xDB and 0xDD are the left and right bracket virtual keys.
    for (const Step s : {Step{1, 26, 0}, Step{10, 27, 9}, Step{4, 26, 2}, Step{4, 27, 4}, Step{0, 26, 0}}) {
        recorded->used.clear();
        // bySelected is set directly on the bar before each key, so each step starts from its own
        // selection.
        recorded->bySelected = s.selected;
        ProcessGameInput(WM_KEYDOWN, s.scan == 26 ? 0xDB : 0xDD, Scan(s.scan));
        EXPECT_EQ(recorded->used, std::vector<int>{s.used}) << int{s.selected} << " " << int{s.scan};
    }
    // From page 1 on the number keys reach the second five.
    recorded->used.clear();
    recorded->byPage = 1;
    ProcessGameInput(WM_KEYDOWN, '2', Scan(3));
    // Since '3' uses slot 2 on page 0, '2' is 1 into the page; page 1 adds 5, giving slot 6, which
    // is also stored as the last quick slot.
    EXPECT_EQ(recorded->used, std::vector<int>{6});
    EXPECT_EQ(g_byLastQuickSlot, 6);
}

TEST_F(GameInputTest, EscapeBringsTheOwnStoreBackToTheRightColumn)
{
    g_bInWorld = 1;
    g_LocalPlayer.OpenItemWindow(ITEMBOX_MY_STORE);
    g_LocalPlayer.bStoreOpen = 1;
    ui->SetPosition(WND_PERSONAL_STORE, 460, 0);
    // The container is deactivated first, so its reactivation by Escape can be seen.
    g_LocalPlayer.Container(11)->Deactivate();
    ProcessGameInput(WM_KEYDOWN, VK_ESCAPE, Scan(1));
    RECT rect{};
    ui->GetRegionData(WND_PERSONAL_STORE, UI_FRAME_ITSELF, rect);
    // From x 460, Escape puts the store back at x 740 with its top unchanged at 0.
    EXPECT_EQ(rect.left, 740);
    EXPECT_EQ(rect.top, 0);
    EXPECT_NE(g_LocalPlayer.Container(11)->IsActive(), 0);
}

// Ground items around the own character at the origin.
class PickUpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        own.vPos = {0.0f, 0.0f, 0.0f};
        ownEntry.pObject = &own;
        // Registering the own character here makes it the point from which item distances are
        // measured.
        g_pMyCharEntry = &ownEntry;
        g_dwLastPickUpTime = 0;
        g_dwTargetId = 0;
        g_nTargetKind = 0;
        g_bApproachTarget = 0;
        acted = 0;
        // The hook counts target actions instead of running them; a captureless lambda can reach
        // the static member.
        g_pfnActOnTargetHook = [](int) { ++acted; };
        QuorGameEngine::g_dwCurTime = 50000;
    }
    void TearDown() override
    {
        // The registry is emptied so items do not carry over into the next test.
        g_WorldObjectTable.RemoveAll();
        g_pMyCharEntry = nullptr;
        ownEntry.pObject = nullptr;
        g_pfnActOnTargetHook = nullptr;
        g_bApproachTarget = 0;
    }
    // The record an item object carries: its item's, none, or another kind's (an NPC's).
    enum class Record { Item, None, Npc };
    void AddItem(DWORD id, float x, WORD type, Record record = Record::Item)
    {
        // The objects are handed to the registry; with Record::None no user data is attached.
        auto* object = new CCharacter();
        object->byKind = OBJ_ITEM;
        object->vPos = {x, 0.0f, 0.0f};
        if (record == Record::Item) {
            auto* item = new sItem();
            item->wTypeId = type;
            object->pUserData = item;
            object->pfnFreeUserData = FreeItemData;
        } else if (record == Record::Npc) {
            object->pUserData = new sNpcInfo();
            object->pfnFreeUserData = FreeNpcInfo;
        }
        ASSERT_NE(g_WorldObjectTable.Add(id, OBJ_ITEM, object), nullptr);
    }

    static inline int acted = 0;
    CCharacter own;
    CWorldObjectEntry ownEntry;
};

TEST_F(PickUpTest, TheNearestPickableItemWithinReachBecomesTheTarget)
{
    // Candidates are at 30, 10, 5, 3, 20 and 45 units. The one at 10 has type 24000, the ones at 5
    // and 3 lack an item record, and 30 and 45 are farther than 20, so item 4 is chosen.
    AddItem(1, 30.0f, 100);
    AddItem(2, 10.0f, 24000);
    AddItem(3, 5.0f, 100, Record::None);
    // Not read as an item: an NPC's record has no item type.
    AddItem(6, 3.0f, 100, Record::Npc);
    AddItem(4, 20.0f, 100);
    AddItem(5, 45.0f, 100);
    PickUpNearestItem();
    EXPECT_EQ(g_dwTargetId, 4u);
    EXPECT_EQ(g_nTargetKind, OBJ_ITEM);
    EXPECT_EQ(g_bApproachTarget, 1);
    EXPECT_EQ(acted, 1);
    EXPECT_EQ(g_dwLastPickUpTime, 50000u);

    // Within a second nothing more happens.
    g_dwTargetId = 0;
    // 999 ms after the last pick-up is still too soon; at exactly 1000 ms it runs again.
    QuorGameEngine::g_dwCurTime = 50999;
    PickUpNearestItem();
    EXPECT_EQ(g_dwTargetId, 0u);
    EXPECT_EQ(acted, 1);
    QuorGameEngine::g_dwCurTime = 51000;
    PickUpNearestItem();
    EXPECT_EQ(g_dwTargetId, 4u);
    EXPECT_EQ(acted, 2);
}

TEST_F(PickUpTest, ATieGoesToTheFirstMetInRegistryOrder)
{
    // Both items are 12 units away, so the distance cannot decide between them.
    AddItem(7, 12.0f, 100);
    AddItem(8, -12.0f, 100);
    DWORD first = 0;
    // The first entry in the registry's iteration order is read here, since the winner depends on
    // that order and not on the ids.
    for (const auto& [key, entry] : g_WorldObjectTable.GetEntries()) {
        first = entry->dwId;
        break;
    }
    PickUpNearestItem();
    EXPECT_EQ(g_dwTargetId, first);
}

TEST_F(PickUpTest, NothingInReachStartsNothingYetStoresTheTime)
{
    // 40 is out of reach and the near item has type 24000, so neither is taken, yet the time of
    // the attempt is still stored.
    AddItem(1, 40.0f, 100);
    AddItem(2, 5.0f, 24000);
    g_dwTargetId = 99;
    g_nTargetKind = OBJ_MONSTER;
    PickUpNearestItem();
    EXPECT_EQ(g_dwTargetId, 99u) << "an older target is left alone";
    EXPECT_EQ(g_bApproachTarget, 0);
    EXPECT_EQ(acted, 0);
    EXPECT_EQ(g_dwLastPickUpTime, 50000u);
}

TEST_F(PickUpTest, SpaceIsThePickUpInTheWorld)
{
    AddItem(3, 10.0f, 100);
    g_bInWorld = 1;
    ProcessGameInput(WM_KEYDOWN, VK_SPACE, Scan(57));
    // The world flag is cleared before the checks so an early failure cannot leave it set.
    g_bInWorld = 0;
    EXPECT_EQ(g_dwTargetId, 3u);
}

} // namespace
