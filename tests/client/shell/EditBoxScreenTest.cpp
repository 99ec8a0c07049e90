// The edit box end to end under a virtual X screen: the platform's window with the client's
// own window procedure, a manager over a writer-made login-like layout, and typing from an
// input script (plain text, a Hangul word, a composition in progress, Enter). One frame is
// drawn with two pop-up boxes, probed, and saved as edit_box.png in artifacts/.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GLFrameFixture.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/PopUp.h"
#include "QuorGameEngine/UIManager.h"
#include "ScopedTempDir.h"
#include "d3d9/D3D9.h"
#include "interface/InterfaceGlobals.h"
#include "interface/UIEventHandlers.h"
#include "shell/WindowProc.h"
#include "ui/UIEditBox.h"
#include "ui/UIFrame.h"
#include "win32/Clock.h"
#include "win32/InputScript.h"
#include "win32/SdlBridge.h"
#include "win32/Text.h"
#include "win32/Window.h"
#include "writers/UiLayoutWriter.h"

namespace {

using namespace QuorGameEngine;

// The window and back buffer share this size, so screen coordinates and pixel coordinates are the
// same.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr D3DCOLOR kBackground = 0xFF203040;
// This matches frame 10 in the layout text; the box ids below are that frame's control ids.
constexpr int kLoginFrame = 10;
constexpr int kIdBox = 1;
constexpr int kPasswordBox = 2;
constexpr int kNumberBox = 3;
constexpr int kChatBox = 4;

// This collects every value passed to the handler registered for the login frame, in arrival
// order.
std::vector<int> g_events;

void OnLoginFrame(int lParam)
{
    g_events.push_back(lParam);
}

class EditBoxScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        ASSERT_TRUE(Win32_InitVideo());
        m_window = quortest::CreatePopupWindow("EditBoxScreen", kWidth, kHeight, MainWndProc);
        ASSERT_NE(m_window, nullptr);
        // The engine info is filled in before the device is created, since it carries the window
        // and texture quality.
        g_EngineInfo.hWnd = m_window;
        g_EngineInfo.wTextureQuality = 4;
        ASSERT_EQ(Initialize3DDevice(m_window, 0, kWidth, kHeight, 0), 1);
        // The cached device wrapper points at the created device and its cache is emptied, so the
        // first state calls reach the device.
        g_Device.SetD3DDevice(g_pDirect3DDevice);
        g_Device.Clear();
        ASSERT_EQ(InitializeFontSystem(), 1);

        QuorTools::UiLayout layout;
        std::string error;
        // The layout is parsed and then written to the two files, so the manager loads through
        // FileLoad in the same way as the client.
        ASSERT_TRUE(QuorTools::ParseUiLayoutText("template 3 1 0  0 0 240 20 1 1 0\n"
                                                 "frame 10 400 200 1 0\n"
                                                 "control 1 20 20 1 3\ncontrol 1 20 60 2 3\n"
                                                 "control 1 20 100 3 3\ncontrol 1 20 140 4 3\n",
                                                 layout, error))
            << error;
        const std::string frames = (m_dir.Path() / "quor.fmr").string();
        const std::string templates = (m_dir.Path() / "quor.cmr").string();
        ASSERT_TRUE(QuorTools::WriteUiLayout(layout, frames, templates));
        m_manager = std::make_unique<CUIManager>();
        ASSERT_TRUE(m_manager->FileLoad(frames.c_str(), templates.c_str()));
        g_pUIManager = m_manager.get();
        Move(kLoginFrame, 300, 150);
        // Enter in the chat box is expected to arrive here, carrying the control id.
        g_UIEventHandlerMap[kLoginFrame] = OnLoginFrame;
        g_events.clear();
        // One pump settles any messages from window creation before a test begins.
        Pump();
    }
    void TearDown() override
    {
        // Closing the script stops lines that have not been played from feeding input after the
        // test.
        Win32_CloseInputScript();
        g_UIEventHandlerMap.erase(kLoginFrame);
        g_pUIManager = nullptr;
        m_manager.reset();
        g_Device.Clear();
        g_Device.SetD3DDevice(nullptr);
        Uninitialize3DDevice();
        if (IsWindow(m_window))
            DestroyWindow(m_window);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
        // The window handle is cleared last, after the device that was made from it has been
        // released.
        g_EngineInfo.hWnd = nullptr;
    }

    void Move(int frame, int x, int y)
    {
        sUISetData data;
        // Control id -1 with UISET_MOVE_TO moves the whole frame to (a, b).
        data.nControlId = -1;
        data.nCode = UISET_MOVE_TO;
        data.a = x;
        data.b = y;
        m_manager->FindFrame(frame)->SetData(&data);
    }
    void Set(int control, int code, int a, const char* text = nullptr)
    {
        sUISetData data;
        data.nControlId = control;
        data.nCode = code;
        data.a = a;
        data.pText = text;
        // Every set passes the same Arial 15 font, which is used when the code sets text.
        data.pFont = GetFont("Arial", 15);
        m_manager->FindFrame(kLoginFrame)->SetData(&data);
    }
    CUIEditBox* Box(int id)
    {
        // The dynamic_cast yields null if the control at that id is not an edit box.
        return dynamic_cast<CUIEditBox*>(m_manager->FindFrame(kLoginFrame)->GetFrame()->FindControl(id));
    }
    // The message loop as the client runs it, with the focused box's frame given its update.
    void Pump()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        sUIInput input;
        input.dwTime = timeGetTime();
        // The current time is what moves the caret's phase on, which is why RunUntil can wait for
        // it.
        m_manager->FindFrame(kLoginFrame)->Input(&input, UI_INPUT_HIDDEN);
    }
    bool RunUntil(const std::function<bool()>& done)
    {
        // A 10-second deadline makes a missing event fail the ASSERT instead of hanging the test.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // Waiting at most 5 ms per turn keeps the timed update running even when no message
            // arrives.
            Win32_WaitMessageTimeout(5);
            Pump();
        }
        return true;
    }
    void Type(const std::string& script)
    {
        const std::string path = (m_dir.Path() / "typing.txt").string();
        FILE* file = std::fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(script.c_str(), file);
        std::fclose(file);
        // Lines starting "+10" are played 10 ms after the previous one; the script is written in
        // UTF-8.
        ASSERT_TRUE(Win32_LoadInputScript(path.c_str(), m_window));
    }
    static void DrawAnchor(const sRect& r)
    {
        const auto l = static_cast<float>(r.left);
        const auto t = static_cast<float>(r.top);
        const auto ri = static_cast<float>(r.right);
        const auto b = static_cast<float>(r.bottom);
        // The four vertices are ordered top-left, top-right, bottom-left, bottom-right, so the
        // two-triangle strip fills the rectangle.
        const sUIVertex quad[4] = {{l, t, 0, 1, 0xFF00C000u, 0, 0},
                                   {ri, t, 0, 1, 0xFF00C000u, 1, 0},
                                   {l, b, 0, 1, 0xFF00C000u, 0, 1},
                                   {ri, b, 0, 1, 0xFF00C000u, 1, 1}};
        // Blending is turned off so the anchor's green is written exactly and can be matched by
        // pixel value.
        g_pDirect3DDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        g_Device.SetTexture(0, nullptr);
        g_Device.SetFVF(kUIVertexFVF);
        g_pDirect3DDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(sUIVertex));
    }

    ScopedTempDir m_dir;
    HWND m_window = nullptr;
    std::unique_ptr<CUIManager> m_manager;
};

// The alpha byte is ignored; a pixel is bright only if red, green and blue are each above 0xA0.
bool Bright(std::uint32_t pixel)
{
    return ((pixel >> 16) & 0xFF) > 0xA0 && ((pixel >> 8) & 0xFF) > 0xA0 && (pixel & 0xFF) > 0xA0;
}

TEST_F(EditBoxScreen, TypingReachesTheFocusedBoxAndEnterItsWindow)
{
    Set(kIdBox, UISET_TEXT, 0, "player01");
    // Mode 0 is what makes this box display asterisks, as checked below.
    Set(kPasswordBox, UISET_MODE, 0);
    Set(kPasswordBox, UISET_TEXT, 0, "secret");
    Set(kNumberBox, UISET_NUMERIC, 1);
    Set(kNumberBox, UISET_TEXT, 0, "1234");
    Set(kChatBox, UISET_FOCUS, 1);
    CUIEditBox* chat = Box(kChatBox);

    // Plain text, a Hangul word composed syllable by syllable, and a composition left open.
    Type("0 TEXTINPUT abc 1\n"
         "+10 TEXTEDITING ㅎ\n+10 TEXTEDITING 하\n+10 TEXTEDITING 한\n+10 TEXTINPUT 한\n"
         "+10 TEXTEDITING ㄱ\n+10 TEXTEDITING 그\n+10 TEXTEDITING 글\n+10 TEXTINPUT 글\n"
         "+10 TEXTEDITING ㅇ\n+10 TEXTEDITING 오\n");
    // The box stores CP949 text, so the UTF-8 words from the script are converted before
    // comparing.
    const std::string typed = "abc 1" + Utf8ToCp949("한글");
    const std::string composing = Utf8ToCp949("오");
    // The open composition is the script's last line, so once it shows, every earlier line has
    // been handled.
    ASSERT_TRUE(RunUntil([&] { return chat->GetComposition() == composing; }))
        << "box holds \"" << chat->GetContent() << "\"";
    EXPECT_EQ(std::string(chat->GetContent()), typed);
    // The caret shows in the next phase that has it.
    ASSERT_TRUE(RunUntil([&] { return chat->GetCaretPhase() == 1; }));
    // The display is the committed content, then the open composition, then "_" for the caret.
    EXPECT_EQ(chat->GetDisplay(), typed + composing + "_");
    EXPECT_EQ(Box(kPasswordBox)->GetDisplay(), "******");
    EXPECT_EQ(Box(kIdBox)->GetDisplay(), "player01");
    EXPECT_EQ(Box(kNumberBox)->GetDisplay(), "1234");
    // No Enter has been sent yet, so the login frame's handler must not have run.
    EXPECT_TRUE(g_events.empty());

    // Two pop-up boxes beside their anchors, with a gap line and Hangul text.
    const sRect anchorLeft{100, 520, 132, 552};
    const sRect anchorRight{900, 520, 932, 552};
    CIPopUp left;
    CIPopUp right;
    const std::string sword = Utf8ToCp949("검");
    const std::string shield = Utf8ToCp949("방패");
    left.SetToolTip(0, &anchorLeft, 1, sword.c_str(), 0xFFFFFF00u, 1);
    left.AddToolTip("Attack 12", 0xFFFFFFFFu);
    left.AddToolTip(Utf8ToCp949("공격력").c_str(), 13, 0xFF00FF00u);
    right.SetToolTip(5, &anchorRight, 1, shield.c_str(), 0xFFFFFFFFu, 1);
    right.SetGapLine(3);
    right.AddToolTip("Defence 8", 0xFFFFFFFFu);
    right.AddToolTip("Durability: 3 / 20", 0xFFFF0000u);

    ASSERT_EQ(g_pDirect3DDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0), D3D_OK);
    ASSERT_EQ(g_pDirect3DDevice->BeginScene(), D3D_OK);
    m_manager->Draw();
    // The text leaves fog on, which colours pre-transformed vertices without a specular alpha
    // in the fog colour; the pop-up's draw does not touch fog, so its caller turns it off.
    g_pDirect3DDevice->SetRenderState(D3DRS_FOGENABLE, FALSE);
    DrawAnchor(anchorLeft);
    DrawAnchor(anchorRight);
    left.Draw();
    g_pDirect3DDevice->SetRenderState(D3DRS_FOGENABLE, FALSE);
    right.Draw();
    ASSERT_EQ(g_pDirect3DDevice->EndScene(), D3D_OK);
    const quortest::FrameImage frame = quortest::ReadBackBuffer(g_pDirect3DDevice);
    EXPECT_TRUE(frame.SavePng(quortest::ArtifactFile("edit_box.png")));
    auto at = [&](int x, int y) { return frame.At(x, y); };

    // Each box's glyphs lie where its text object puts them, and nowhere else around the box.
    for (int id : {kIdBox, kPasswordBox, kNumberBox, kChatBox}) {
        SCOPED_TRACE(id);
        CUIEditBox* box = Box(id);
        const sRect& r = box->GetRect();
        const sRect& line = box->GetText().GetLine(0).GetLineRect();
        // Line rectangles are relative to the box, so the box's left and top are added; a 2-pixel
        // margin allows for glyph overhang.
        const int left0 = r.left + line.left - 2;
        const int right0 = r.left + line.right + 2;
        const int top0 = r.top + line.top - 2;
        const int bottom0 = r.top + line.bottom + 2;
        int inside = 0;
        int outside = 0;
        // The scan reaches 6 pixels past each side of the box, so stray glyphs just outside it are
        // counted as outside.
        for (int y = r.top - 6; y < r.bottom + 6; ++y) {
            for (int x = r.left - 6; x < r.right + 6; ++x) {
                if (!Bright(at(x, y)))
                    continue;
                (x >= left0 && x < right0 && y >= top0 && y < bottom0 ? inside : outside) += 1;
            }
        }
        EXPECT_GT(inside, 20);
        EXPECT_EQ(outside, 0);
    }
    // The focused box's line is the longest: text, the composition and the caret.
    EXPECT_GT(chat->GetText().GetLine(0).GetLineRect().right, Box(kIdBox)->GetText().GetLine(0).GetLineRect().right);

    // The pop-up frames: 0xD2323232 over the background, beside their anchors.
    const auto blend = [](int source, int dest) { return (source * 0xD2 + dest * (255 - 0xD2) + 127) / 255; };
    const int expected[3] = {blend(0x32, 0x20), blend(0x32, 0x30), blend(0x32, 0x40)};
    for (const CIPopUp* box : {&left, &right}) {
        const sRect& f = box->GetFrame();
        // The sample is taken 3 pixels inside the frame's bottom-left corner, clear of its text;
        // the read-back pixels carry no alpha, hence the mask on kBackground below.
        const std::uint32_t pixel = at(f.left + 3, f.bottom - 3);
        EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), expected[0], 2) << std::hex << pixel;
        EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), expected[1], 2) << std::hex << pixel;
        EXPECT_NEAR(static_cast<int>(pixel & 0xFF), expected[2], 2) << std::hex << pixel;
        EXPECT_EQ(at(f.left - 3, f.bottom - 3), kBackground & 0xFFFFFF);
        int glyphs = 0;
        for (int y = f.top; y < f.bottom; ++y)
            for (int x = f.left; x < f.right; ++x)
                glyphs += Bright(at(x, y)) ? 1 : 0;
        // More than 50 bright pixels show that the pop-up's text was drawn inside its frame.
        EXPECT_GT(glyphs, 50);
    }
    EXPECT_EQ(left.GetFrame().top, anchorLeft.bottom);
    EXPECT_EQ(left.GetFrame().left, anchorLeft.left - 50);
    EXPECT_EQ(right.GetFrame().right, anchorRight.right);
    // The anchor's 0xFF00C000 colour reads back without its alpha byte.
    EXPECT_EQ(at(anchorLeft.left + 5, anchorLeft.top + 5), 0x00C000u);
    g_pDirect3DDevice->Present(nullptr, nullptr, nullptr, nullptr);

    // The composition is committed, then Enter reaches the window's handler.
    Type("0 TEXTINPUT 오\n+10 WM_KEYDOWN 0x0D 0x001C0001\n");
    ASSERT_TRUE(RunUntil([&] { return !g_events.empty(); }));
    // The handler receives the id of the box where Enter was pressed.
    EXPECT_EQ(g_events, (std::vector<int>{kChatBox}));
    // After the commit, the composed syllable has moved from the composition into the content.
    EXPECT_EQ(std::string(chat->GetContent()), typed + composing);
    EXPECT_EQ(std::string(chat->GetComposition()), "");
}

} // namespace
