// The input method's candidate line, driven through the client's window procedure: the
// candidate list the stand-in's test hook plays reaches the focused box of the chat input,
// and the procedure shows it in both chat logs, or hides them when the list is gone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "GLFrameFixture.h"
#include "QuorGameEngine/UIManager.h"
#include "UIManagerHarness.h"
#include "ime/Imm.h"
#include "interface/InterfaceGlobals.h"
#include "interface/WindowIds.h"
#include "scenes/Scene.h"
#include "shell/WindowProc.h"
#include "ui/UIFrame.h"
#include "win32/SdlBridge.h"
#include "win32/Window.h"

namespace {

class CandidateDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without an X display the platform window cannot be made, so the test is skipped rather
        // than failed.
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        ASSERT_TRUE(Win32_InitVideo());
        m_window = quortest::CreatePopupWindow("CandidateDisplay", 640, 480, MainWndProc);
        ASSERT_NE(m_window, nullptr);
        // Candidate state set by an earlier test is cleared here, and again in TearDown, so each
        // test starts with no list.
        ImeTest_Reset();
        std::string error;
        // The loaded manager becomes the global one that MainWndProc reads; the test relies on
        // control 6 of the chat input frame and control 1 of each chat log frame.
        g_pUIManager = m_ui.Load("template 3 1 0  0 0 200 20 1 1 0\ntemplate 6 2 0  0 0 300 20 1 1 0\n"
                                 "frame 63 300 30 1 0\ncontrol 1 5 5 6 3\n"
                                 "frame 50 400 200 1 0\ncontrol 2 0 0 1 6\n"
                                 "frame 80 400 100 1 0\ncontrol 2 0 0 1 6\n",
                                 error);
        ASSERT_NE(g_pUIManager, nullptr) << error;
        // The current scene is saved so TearDown can restore it, since the test changes it twice.
        m_scene = g_nCurScene;
        g_nCurScene = SCENE_GAME;
        // The list goes to the focused box, so focus must be set and editing must have started
        // before any notification is sent.
        g_pUIManager->SetFocus(WND_CHAT_INPUT, 6);
        ASSERT_TRUE(g_pUIManager->IsOnEditing());
    }
    void TearDown() override
    {
        ImeTest_Reset();
        g_pUIManager = nullptr;
        g_nCurScene = m_scene;
        if (m_window != nullptr && IsWindow(m_window))
            DestroyWindow(m_window);
        // The class is unregistered so the next test can register the same name again.
        UnregisterClassA("CandidateDisplay", nullptr);
        MSG msg;
        // Messages left for the destroyed window are drained so they cannot reach a later test's
        // window procedure.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    }

    static std::string LogLine(int frame)
    {
        const QuorGameEngine::CUIControl* line = g_pUIManager->FindFrame(frame)->GetFrame()->FindControl(1);
        return line->GetText().GetLineNum() == 0 ? "" : line->GetText().GetLineText(0);
    }

    quortest::UIManagerHarness m_ui;
    HWND m_window = nullptr;
    int m_scene = SCENE_INTRO;
};

TEST_F(CandidateDisplayTest, CandidatesShowInBothChatLogsAndGoWithTheList)
{
    ImeTest_SetCandidates({"\xB0\xA1", "\xB0\xA2", "\xB0\xA3"});
    // The procedure answers the open-candidate notification with 1.
    EXPECT_EQ(MainWndProc(m_window, WM_IME_NOTIFY, IMN_OPENCANDIDATE, 0), 1);
    for (const int frame : {WND_CHAT_LOG_SMALL, WND_CHAT_LOG_LARGE}) {
        SCOPED_TRACE(frame);
        EXPECT_TRUE(g_pUIManager->IsShow(frame, 1));
        // Each candidate is numbered from 1, followed by a colon, and then a space, including
        // after the last one.
        EXPECT_EQ(LogLine(frame), "1:\xB0\xA1 2:\xB0\xA2 3:\xB0\xA3 ");
    }

    // The list closed: both lines hidden and emptied.
    ImeTest_SetCandidates({});
    MainWndProc(m_window, WM_IME_NOTIFY, IMN_CLOSECANDIDATE, 0);
    for (const int frame : {WND_CHAT_LOG_SMALL, WND_CHAT_LOG_LARGE}) {
        SCOPED_TRACE(frame);
        EXPECT_FALSE(g_pUIManager->IsShow(frame, 1));
        EXPECT_EQ(LogLine(frame), "");
    }

    // Character select leaves the chat logs alone.
    g_nCurScene = SCENE_CHARSELECT;
    ImeTest_SetCandidates({"\xB0\xA1"});
    MainWndProc(m_window, WM_IME_NOTIFY, IMN_OPENCANDIDATE, 0);
    // Outside the game scene the candidate still reaches the focused box's second text; only the
    // logs are left untouched.
    EXPECT_EQ(g_pUIManager->GetString(WND_CHAT_INPUT, 6, QuorGameEngine::UIGET_TEXT2), "\xB0\xA1");
    for (const int frame : {WND_CHAT_LOG_SMALL, WND_CHAT_LOG_LARGE}) {
        EXPECT_FALSE(g_pUIManager->IsShow(frame, 1));
        EXPECT_EQ(LogLine(frame), "");
    }
}

} // namespace
