// The Ok notice's handler through the window handler table: it closes the notice and the
// pop-up menus, and quits only for the quit kind's first button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIManagerHarness.h"
#include "handlers/UIEventTable.h"
#include "interface/InterfaceGlobals.h"
#include "interface/NoticeKinds.h"
#include "interface/UIEventHandlers.h"
#include "interface/WindowIds.h"
#include "win32/Window.h"

namespace {

// Layout text handed to the harness's Load; the tests depend only on it loading, and if it fails
// the first test stops at the ASSERT_NE with Load's error text.
constexpr const char* kNoticeLayout = "template 1 1 0  0 0 40 20 1 1 0  0 0 40 20 1 1 0  0 0 40 20 1 1 0\n"
                                      "template 6 2 0  0 0 200 20 1 1 0\n"
                                      "frame 56 300 150 200 0\ncontrol 1 120 100 1 1\ncontrol 2 10 10 2 6\n";

// Removes every WM_CLOSE waiting in this thread's queue and counts them, so each call both
// measures the posts since the last call and clears them for the next check.
int TakeCloses()
{
    int closes = 0;
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE))
        ++closes;
    return closes;
}

TEST(NoticeEventsTest, OkClosesTheNoticeAndQuitsOnlyForTheQuitKind)
{
    quortest::UIManagerHarness ui;
    std::string error;
    QuorGameEngine::CUIManager* manager = ui.Load(kNoticeLayout, error);
    ASSERT_NE(manager, nullptr) << error;
    // Starts from no open window, so the notice each case shows is the only one.
    manager->CloseAll();
    // The registered handlers reach the manager only through this global.
    g_pUIManager = manager;
    // The guard resets the global on scope exit, even when an ASSERT returns early, so the next
    // test's ASSERT_EQ against nullptr holds.
    struct Unset {
        ~Unset() { g_pUIManager = nullptr; }
    } const unset;
    RegisterUIEventHandlers();
    // Drops any WM_CLOSE already queued, so the first case counts from zero.
    TakeCloses();

    struct Case {
        int kind;
        int button;
        int closes;
    };
    // Only the quit kind with button 1 posts one close; button 2 of the same kind, and button 1 of
    // the none kind, post nothing.
    for (const Case& c : std::vector<Case>{{NOTICE_OK_QUIT, 1, 1}, {NOTICE_OK_QUIT, 2, 0}, {NOTICE_NONE, 1, 0}}) {
        ASSERT_TRUE(manager->ShowNotice("text", NOTICE_STYLE_OK, static_cast<BYTE>(c.kind), 400, 300));
        ASSERT_TRUE(manager->IsNotice());
        // The value carries the kind in the high 16 bits and the button in the low ones; the shift
        // binds tighter than the bitwise or.
        DispatchUIEvent(WND_NOTICE_OK, c.kind << 16 | c.button);
        EXPECT_FALSE(manager->IsNotice()) << c.kind << " " << c.button;
        EXPECT_FALSE(manager->IsShow(WND_NOTICE_OK, -1)) << c.kind;
        EXPECT_EQ(TakeCloses(), c.closes) << c.kind << " " << c.button;
    }
}

TEST(NoticeEventsTest, WithoutAManagerTheQuitStillPosts)
{
    ASSERT_EQ(g_pUIManager, nullptr);
    RegisterUIEventHandlers();
    TakeCloses();
    // Calls the registered entry directly; at() throws if registration left no entry for the
    // notice window.
    g_UIEventHandlerMap.at(WND_NOTICE_OK)(NOTICE_OK_QUIT << 16 | 1);
    EXPECT_EQ(TakeCloses(), 1);
}

TEST(NoticeEventsTest, RegistrationKeepsAnEntryAlreadyThere)
{
    g_UIEventHandlerMap.clear();
    const UIEventHandler mine = [](int) {};
    g_UIEventHandlerMap.emplace(WND_NOTICE_OK, mine);
    // Registration leaves the existing entry in place yet still adds the others, shown by the
    // character-info entry.
    RegisterUIEventHandlers();
    EXPECT_EQ(g_UIEventHandlerMap.at(WND_NOTICE_OK), mine);
    EXPECT_TRUE(g_UIEventHandlerMap.contains(WND_CHAR_INFO));
    g_UIEventHandlerMap.clear();
    // On an empty map registration installs its own handler, which differs from the placeholder.
    RegisterUIEventHandlers();
    EXPECT_NE(g_UIEventHandlerMap.at(WND_NOTICE_OK), mine);
}

} // namespace
