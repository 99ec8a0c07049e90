// The lost connection is always told: its notice takes the place of a notice already up and of
// the loading picture, comes up above a front window that is open, and without a notice frame
// the box says it and the program closes.
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "../interface/GameWindowsFixture.h"
#include "UIManagerHarness.h"
#include "interface/InterfaceGlobals.h"
#include "interface/NoticeKinds.h"
#include "interface/WindowIds.h"
#include "interface/WindowToggles.h"
#include "interface/windows/GuildFameWindow.h"
#include "interface/windows/MoneyInputWindow.h"
#include "interface/windows/NoticeWindow.h"
#include "shell/NetworkHooks.h"
#include "ui/UIBackground.h"
#include "ui/UIFrame.h"
#include "win32/MessageBox.h"
#include "win32/Window.h"

namespace {

using QuorGameEngine::CUIManager;

// The two notice frames and the loading picture.
constexpr const char* kTemplates = "template 1 1 0  0 0 40 20 1 1 0  0 0 40 20 1 1 0  0 0 40 20 1 1 0\n"
                                   "template 6 2 0  0 0 200 20 1 1 0\n";
// The Ok-and-Cancel notice frame has two buttons and its text in control 3.
constexpr const char* kOkCancelFrame = "frame 55 300 150 200 0\ncontrol 1 40 100 1 1\ncontrol 2 160 100 1 1\n"
                                       "control 3 10 10 2 6\n";
// The Ok-only notice frame has one button; its text is control 2, which the test reads back.
constexpr const char* kOkFrame = "frame 56 300 150 200 0\ncontrol 1 120 100 1 1\ncontrol 2 10 10 2 6\n";
constexpr const char* kLoadingFrame = "frame 96 1024 768 200 0\n";

// The keys come out in ascending order because std::map is ordered, so comparisons against a
// vector do not depend on the order in which windows opened.
std::vector<int> Keys(const std::map<int, QuorGameEngine::CUIFrameHandle*>& list)
{
    std::vector<int> keys;
    for (const auto& entry : list)
        keys.push_back(entry.first);
    return keys;
}

// Each message box the code raises is recorded as "caption|text", in order.
std::vector<std::string> g_boxes;

class DisconnectNoticeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_boxes.clear();
        // The hook takes the place of a real box and answers IDOK, as if the player had pressed
        // it.
        SetMessageBoxHook([](const std::string& text, const std::string& caption, UINT) {
            g_boxes.push_back(caption + "|" + text);
            return IDOK;
        });
        MSG msg{};
        // Any WM_CLOSE already queued is removed, so that ClosePosted only sees one posted during
        // this test.
        while (PeekMessageA(&msg, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE)) {}
    }
    void TearDown() override
    {
        g_pUIManager = nullptr;
        // An empty hook is passed to end the recording.
        SetMessageBoxHook({});
    }

    CUIManager* Load(const std::string& frames)
    {
        std::string error;
        // The templates are prepended to every frame set, since each frame's controls are built
        // from them.
        CUIManager* manager = harness.Load(kTemplates + frames, error);
        // EXPECT_NE is used rather than ASSERT_NE because gtest's ASSERT macros can only be used
        // in functions that return void.
        EXPECT_NE(manager, nullptr) << error;
        if (manager != nullptr) {
            // Everything is closed so that each case starts with no window shown or in front.
            manager->CloseAll();
            g_pUIManager = manager;
        }
        return manager;
    }

    static bool ClosePosted()
    {
        MSG msg{};
        // PM_REMOVE takes the message off the queue, so a second call returns false unless another
        // WM_CLOSE was posted.
        return PeekMessageA(&msg, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE) != 0;
    }

    quortest::UIManagerHarness harness;
};

TEST_F(DisconnectNoticeTest, TheNoticeReplacesWhatIsUpInFront)
{
    // Captureless lambdas convert to the plain function pointer `before`, so the cases can be kept
    // in a const array.
    struct Case {
        const char* name;
        // What is up when the connection goes.
        void (*before)(CUIManager&);
    };
    const Case cases[] = {
        {"nothing", [](CUIManager&) {}},
        {"an Ok notice",
         [](CUIManager& ui) {
             // An ASSERT inside the lambda returns only from the lambda; the failure is still
             // recorded for the test.
             ASSERT_TRUE(ui.ShowNotice("You have bought a lucky tag.", NOTICE_STYLE_OK, NOTICE_NONE, 400, 300));
         }},
        {"an Ok and Cancel notice",
         [](CUIManager& ui) {
             ASSERT_TRUE(ui.ShowNotice("Delete?", NOTICE_STYLE_OK_CANCEL, NOTICE_CHARACTER_DELETE, 10, 10));
         }},
        {"the loading picture", [](CUIManager& ui) { ui.ForwardShow(WND_LOADING); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh manager is loaded for each case, so windows opened by one case do not remain for
        // the next.
        CUIManager* ui = Load(std::string(kOkCancelFrame) + kOkFrame + kLoadingFrame);
        ASSERT_NE(ui, nullptr);
        c.before(*ui);

        ShowDisconnectNotice();

        // Whatever `before` put up, the disconnect notice is the only window in front afterwards,
        // and nothing remains in the shown list.
        EXPECT_EQ(Keys(ui->FrontList()), std::vector<int>{WND_NOTICE_OK});
        EXPECT_TRUE(Keys(ui->ShownList()).empty());
        const QuorGameEngine::CUIControl* text = ui->FindFrame(WND_NOTICE_OK)->GetFrame()->FindControl(2);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text->GetText().GetLineText(0), "Disconnected from the server.");
        // Its Ok is the one that closes the program.
        EXPECT_EQ(QuorGameEngine::g_nPostMsg, NOTICE_OK_QUIT);
        EXPECT_TRUE(ui->IsNotice());
        // When the Ok frame exists, no message box appears and no close is posted.
        EXPECT_TRUE(g_boxes.empty());
        EXPECT_FALSE(ClosePosted());
    }
}

TEST_F(DisconnectNoticeTest, WithoutTheNoticeFrameTheBoxSaysItAndTheProgramCloses)
{
    // The Ok-only frame is left out of this load; only the Ok-and-Cancel frame and the loading
    // picture are present.
    ASSERT_NE(Load(std::string(kOkCancelFrame) + kLoadingFrame), nullptr);
    ShowDisconnectNotice();
    // The fallback box uses the caption "Error" with the same text that the notice would have
    // shown.
    EXPECT_EQ(g_boxes, std::vector<std::string>{"Error|Disconnected from the server."});
    EXPECT_TRUE(ClosePosted());
}

// A front window whose id is above the notice's, open in the game's set-up when the connection
// goes, and how the game opens it.
struct FrontWindow {
    int wnd;
    void (*open)();
    // gtest uses this to print a parameter as its window id in failure messages.
    friend void PrintTo(const FrontWindow& front, std::ostream* out) { *out << front.wnd; }
};

class NoticeOverFrontWindowTest : public GameWindowsTest, public ::testing::WithParamInterface<FrontWindow> {
protected:
    // The windows whose backgrounds SpecialDraw drew, in its order.
    std::vector<int> Drawn(std::initializer_list<int> windows)
    {
        harness.Device().ClearCalls();
        ui->SpecialDraw();
        std::vector<int> order;
        const void* bound = nullptr;
        for (const RecordedCall& call : harness.Device().Calls()) {
            if (call.call == D3DCall::SetStreamSource)
                bound = call.object;
            if (call.call != D3DCall::DrawPrimitive)
                continue;
            for (int wnd : windows) {
                if (bound == ui->FindFrame(wnd)->GetFrame()->GetBackground()->GetVertexBuffer())
                    order.push_back(wnd);
            }
        }
        return order;
    }
};

TEST_P(NoticeOverFrontWindowTest, TheNoticeIsDrawnAboveAndItsOkIsItsOwn)
{
    const FrontWindow& front = GetParam();
    // Each parameter opens its window the way the game does, and the assertion that follows
    // confirms it is in the front list before the disconnect happens.
    front.open();
    ASSERT_TRUE(ui->IsInFrontList(front.wnd));

    ShowDisconnectNotice();

    // The front window is drawn first and the notice after it, so the notice ends up on top.
    EXPECT_EQ(Drawn({front.wnd, WND_NOTICE_OK}), (std::vector<int>{front.wnd, WND_NOTICE_OK}));
    RECT ok{};
    ui->GetRegionData(WND_NOTICE_OK, ControlId(NoticeControl::Ok), ok);
    // Posts made before the click are discarded, so only the click's post is compared.
    quortest::UIManagerHarness::TakePosts();
    harness.Click((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
    const std::vector<std::pair<WPARAM, LPARAM>> quit{
        {WND_NOTICE_OK, NOTICE_OK_QUIT << 16 | ControlId(NoticeControl::Ok)}};
    EXPECT_EQ(quortest::UIManagerHarness::TakePosts(), quit);
}

INSTANTIATE_TEST_SUITE_P(
    , NoticeOverFrontWindowTest,
    ::testing::Values(FrontWindow{WND_EXIT_MENU, ToggleExitMenu}, FrontWindow{WND_MONEY_INPUT, OpenMoneyInput},
                      FrontWindow{WND_GUILD_FAME, OpenGuildFameWindow},
                      FrontWindow{WND_GUILD_WAR_SETUP, [] { g_LocalPlayer.OpenWindow(WND_GUILD_WAR_SETUP); }}),
    [](const ::testing::TestParamInfo<FrontWindow>& info) { return "Window" + std::to_string(info.param.wnd); });

} // namespace
