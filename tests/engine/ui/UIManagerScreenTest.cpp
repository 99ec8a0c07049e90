// The manager end to end under a virtual X screen: a window started with the engine, a
// writer-made layout, the client's loop shape (all waiting messages, then one frame) and an
// input script that hovers, clicks a notice, types into a box and opens a radial menu. The last frame, with the
// notice, the menu and a tooltip, is probed and saved as ui_manager.png in artifacts/.
#include "GLFrameFixture.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIToolTip.h"
#include "ScopedTempDir.h"
#include "d3d9/D3D9.h"
#include "dinput/DInput.h"
#include "win32/Clock.h"
#include "win32/InputScript.h"
#include "win32/SdlBridge.h"
#include "win32/Window.h"
#include "writers/ImageWriter.h"
#include "writers/QpkWriter.h"
#include "writers/UiLayoutWriter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace QuorGameEngine;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr D3DCOLOR kClear = 0xFF4080C0;

constexpr int kBar = 10; // the bottom bar with the menu button
constexpr int kDecor = 20;
constexpr int kNotice = 55;
constexpr int kChatInput = 63;
constexpr int kMenu = 200;
constexpr sPoint kMenuCentre{250, 400};
constexpr sPoint kNoticeAt{400, 300};

// Package textures.
constexpr std::uint32_t kButtonColour = 0xFF00A000;
constexpr std::uint32_t kPanelColour = 0xFF303030;
constexpr std::uint32_t kRingColours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
constexpr int kRingTextures[3] = {201, 210, 221};

BOOL AlwaysFocused(HWND)
{
    return TRUE;
}

struct Seen {
    WPARAM frame;
    LPARAM param;
    bool operator==(const Seen&) const = default;
};

std::vector<Seen> g_events;
CUIManager* g_manager = nullptr;
bool g_closing = false;

// "wait frames <n>": n frames drawn since the line was first tested (the script tests a copy of
// the condition, so the start lives out here).
unsigned long g_framesDrawn = 0;
std::optional<unsigned long> g_framesWaitStart;

void RegisterFramesWait()
{
    g_framesDrawn = 0;
    g_framesWaitStart.reset();
    Win32_RegisterScriptCondition("frames", 1, [](const std::vector<std::string>& arguments) {
        if (!g_framesWaitStart) {
            g_framesWaitStart = g_framesDrawn;
        }
        if (g_framesDrawn - *g_framesWaitStart < std::stoul(arguments[0])) {
            return false;
        }
        g_framesWaitStart.reset();
        return true;
    });
}

LRESULT ScreenWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_UI_EVENT:
        g_events.push_back({wParam, lParam});
        if (wParam == kNotice) {
            // The notice's answer: it goes, and the purchase notice comes up for the picture.
            g_manager->HideNotice(kNotice);
            g_manager->ShowNotice("Buy? |Item: Sword|Price: 1,000 Jeon", kNotice, 0, kNoticeAt.x, kNoticeAt.y);
        } else if (wParam == kBar && lParam == 1) {
            g_manager->MakePopMenu(kMenuCentre.x, kMenuCentre.y, kMenu, 3, 1, kRingTextures[0] - 1, "Trade", 0,
                                   kRingTextures[1], "Party", 1, kRingTextures[2] - 1, "Whisper");
        }
        return 0;
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_IME_COMPOSITION:
    case WM_IME_NOTIFY:
        // As the client's procedure does: the focused box first.
        g_manager->ProcessIME(window, message, wParam, lParam);
        break;
    case WM_CLOSE: g_closing = true; return 0;
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int Channel(std::uint32_t c, int shift)
{
    return static_cast<int>((c >> shift) & 0xFF);
}

// The three channels of a blend of source over destination with the source alpha.
void ExpectBlend(std::uint32_t seen, std::uint32_t source, int alpha, std::uint32_t destination, const char* what)
{
    for (const int shift : {0, 8, 16}) {
        const int expected = (Channel(source, shift) * alpha + Channel(destination, shift) * (255 - alpha)) / 255;
        EXPECT_NEAR(Channel(seen, shift), expected, 3) << what << " channel " << shift;
    }
}

class UIManagerScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        g_events.clear();
        g_closing = false;
        RegisterFramesWait();
        DInput_SetFocusProbe(&AlwaysFocused);
    }
    void TearDown() override
    {
        m_manager.reset();
        g_manager = nullptr;
        if (m_engine) {
            QuorPak::UninitializeQuorPak();
            UninitializeQuorGameEngine();
        }
        if (m_window != nullptr && IsWindow(m_window))
            DestroyWindow(m_window);
        UnregisterClassA("UIManagerScreen", nullptr);
        Win32_CloseInputScript();
        DInput_SetFocusProbe(nullptr);
    }

    void WritePackage()
    {
        std::vector<QuorTools::QpkEntry> entries;
        const std::pair<int, std::uint32_t> textures[] = {
            {1, kButtonColour}, {2, 0xFF40E040},        {3, 0xFF006000},        {4, kPanelColour},
            {5, 0xFF806040},    {201, kRingColours[0]}, {210, kRingColours[1]}, {221, kRingColours[2]},
        };
        for (const auto& [id, colour] : textures) {
            entries.push_back({static_cast<std::uint32_t>(id),
                               QuorTools::kQpkTexture,
                               QuorTools::EncodeBmp(QuorTools::SolidImage(8, 8, colour), 24),
                               {},
                               {}});
        }
        const std::string pak = (m_dir.Path() / "ui.qpk").string();
        ASSERT_TRUE(QuorTools::WriteQpk(pak, entries));
        const char* names[] = {pak.c_str()};
        ASSERT_EQ(QuorPak::InitializeQuorPak(names, 1), 1);
    }
    void LoadLayout()
    {
        const std::string text = "template 1 1 0  0 0 64 24 1 1 1  0 0 64 24 1 1 2  0 0 64 24 1 1 3\n"
                                 "template 6 2 0  0 0 280 80 1 1 4\n"
                                 "template 6 3 0  0 0 64 64 1 1 5\n"
                                 "template 3 4 0  0 0 200 20 1 1 0\n"
                                 "frame 10 1024 68 128 0\ncontrol 1 940 10 1 1\ncontrol 3 10 2 2 6\n"
                                 "frame 20 200 200 160 0\ncontrol 3 20 20 1 6\n"
                                 "frame 55 300 150 200 0\ncontrol 1 20 115 1 1\ncontrol 1 216 115 2 1\n"
                                 "control 2 10 10 3 6\n"
                                 "frame 56 300 150 200 0\ncontrol 1 118 115 1 1\ncontrol 2 10 10 2 6\n"
                                 "frame 63 300 30 128 0\ncontrol 4 5 5 6 3\n"
                                 "frame 96 200 100 0 0\n";
        QuorTools::UiLayout layout;
        std::string error;
        ASSERT_TRUE(QuorTools::ParseUiLayoutText(text, layout, error)) << error;
        const std::string frames = (m_dir.Path() / "interface" / "quor.fmr").string();
        const std::string templates = (m_dir.Path() / "interface" / "quor.cmr").string();
        ASSERT_TRUE(QuorTools::WriteUiLayout(layout, frames, templates));
        m_manager = std::make_unique<CUIManager>();
        g_manager = m_manager.get();
        ASSERT_TRUE(m_manager->FileLoad(frames.c_str(), templates.c_str()));
        m_manager->CloseAll();
        m_manager->SetPosition(kBar, 0, 700);
        m_manager->Show(kBar, -1);
        m_manager->SetPosition(kDecor, 40, 40);
        m_manager->Show(kDecor, -1);
        m_manager->SetPosition(kChatInput, 20, 600);
        m_manager->Show(kChatInput, -1);
        m_manager->SetToolTip(kBar, 1, 0, "Menu", 0);
        m_manager->SetString(kBar, 1, "Menu", GetFont("Arial", 15));
        ASSERT_TRUE(m_manager->ShowNotice("Leave the party?", kNotice, 3, kNoticeAt.x, kNoticeAt.y));
    }

    HWND m_window = nullptr;
    bool m_engine = false;
    std::unique_ptr<CUIManager> m_manager;
    ScopedTempDir m_dir;
};

TEST_F(UIManagerScreenTest, ScriptedHoverNoticeTypingAndRadialMenu)
{
    // Client coordinates; the window sits at the screen's origin, where the toolkit's cursor
    // (screen) coordinates agree with them. The toolkit looks at the mouse once a frame: each
    // move, press and release waits for two frames to see it, however slow they run.
    const auto script = m_dir.Write("ui.txt", "# hover the menu button: its tooltip\n"
                                              "300 WM_MOUSEMOVE 0 0x02D003C0\n"
                                              "wait frames 2 10000\n"
                                              "# Ok of the notice, at (430, 419)\n"
                                              "+300 WM_MOUSEMOVE 0 0x01A301AE\n"
                                              "wait frames 2 10000\n"
                                              "+300 WM_LBUTTONDOWN 0x0001 0x01A301AE\n"
                                              "wait frames 2 10000\n"
                                              "+300 WM_LBUTTONUP 0 0x01A301AE\n"
                                              "wait frames 2 10000\n"
                                              "# the chat input's box at (30, 610), a word and Enter\n"
                                              "+300 WM_MOUSEMOVE 0 0x0262001E\n"
                                              "wait frames 2 10000\n"
                                              "+200 WM_LBUTTONDOWN 0x0001 0x0262001E\n"
                                              "wait frames 2 10000\n"
                                              "+300 WM_LBUTTONUP 0 0x0262001E\n"
                                              "wait frames 2 10000\n"
                                              "+300 WM_CHAR 0x73 0x001F0001\n"
                                              "+100 WM_CHAR 0x77 0x00110001\n"
                                              "+100 WM_CHAR 0x6F 0x00180001\n"
                                              "+100 WM_CHAR 0x72 0x00130001\n"
                                              "+100 WM_CHAR 0x64 0x00200001\n"
                                              "+200 WM_KEYDOWN 0x0D 0x001C0001\n"
                                              "wait frames 2 10000\n"
                                              "# the menu button opens the radial menu, and stays hovered\n"
                                              "+300 WM_MOUSEMOVE 0 0x02D003C0\n"
                                              "wait frames 2 10000\n"
                                              "+200 WM_LBUTTONDOWN 0x0001 0x02D003C0\n"
                                              "wait frames 2 10000\n"
                                              "+300 WM_LBUTTONUP 0 0x02D003C0\n"
                                              "wait frames 2 10000\n"
                                              "+700 WM_CLOSE 0 0\n");
    ASSERT_TRUE(Win32_InitVideo());
    SDL_WarpMouseGlobal(1279, 1023);
    m_window = quortest::CreatePopupWindow("UIManagerScreen", kWidth, kHeight, ScreenWindowProc);
    ASSERT_NE(m_window, nullptr);
    ShowWindow(m_window, SW_SHOW);
    UpdateWindow(m_window);
    int originX = -1;
    int originY = -1;
    SDL_GetWindowPosition(Win32_GetSdlWindow(m_window), &originX, &originY);
    ASSERT_EQ(originX, 0);
    ASSERT_EQ(originY, 0);

    sQuorGameEngine_CreateInfo info{};
    info.hWnd = m_window;
    info.wWidth = kWidth;
    info.wHeight = kHeight;
    info.wTextureQuality = 4;
    info.dwPadMode = 0;
    info.fPolyDetail = 9.0f;
    ASSERT_EQ(InitializeQuorGameEngine(&info), 1);
    m_engine = true;
    WritePackage();
    LoadLayout();
    // The first frames make the glyphs and programs; the script starts after them, so that
    // every press and release meets frames of its own.
    for (int i = 0; i < 3; ++i) {
        ClearScene(kClear);
        BeginScene();
        UpdateQuorGameEngine();
        m_manager->UpDate();
        m_manager->Draw();
        m_manager->SpecialDraw();
        EndScene();
        PresentScene();
    }
    ASSERT_TRUE(Win32_LoadInputScript(script.c_str(), m_window));

    int frames = 0;
    bool sawToolTip = false;
    bool captured = false;
    quortest::FrameImage frame;
    const DWORD start = timeGetTime();
    MSG msg{};
    while (!captured) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            continue;
        }
        ++frames;
        ClearScene(kClear);
        BeginScene();
        UpdateQuorGameEngine();
        m_manager->UpDate();
        m_manager->Draw();
        m_manager->SpecialDraw();
        EndScene();
        POINT cursor{};
        GetCursorPos(&cursor);
        if (cursor.x == 960 && cursor.y == 720 && g_bUIToolTipShown != 0)
            sawToolTip = true;
        if (g_closing) {
            frame = quortest::ReadBackBuffer(g_pDirect3DDevice);
            captured = true;
        }
        PresentScene();
        ++g_framesDrawn;
        ASSERT_LT(timeGetTime() - start, 30000u) << "the script never closed the window";
        Sleep(10);
    }

    EXPECT_TRUE(sawToolTip);
    // Every press and release was seen by a frame of its own.
    EXPECT_GT(frames, 20);
    // The notice's Ok with its post value, the box's Enter with its control id, the menu button.
    const std::vector<Seen> expected = {{kNotice, 0x30001}, {kChatInput, 6}, {kBar, 1}};
    EXPECT_EQ(g_events, expected);
    // Enter in the chat input kept the line and emptied the box; the press on the menu button
    // ended the typing.
    EXPECT_EQ(m_manager->GetString(kChatInput, 6, UIGET_LAST_TEXT), "sword");
    EXPECT_EQ(m_manager->GetString(kChatInput, 6, UIGET_TEXT), "");
    EXPECT_FALSE(m_manager->IsOnEditing());
    ASSERT_TRUE(m_manager->IsPopMenu());
    ASSERT_TRUE(m_manager->IsNotice());
    EXPECT_TRUE(frame.SavePng(quortest::ArtifactFile("ui_manager.png")));

    // The notice's background where the move put it, and the screen just left of it.
    ExpectBlend(frame.At(kNoticeAt.x + 4, kNoticeAt.y + 145), 0, 200, kClear & 0xFFFFFF, "notice background");
    EXPECT_EQ(frame.At(kNoticeAt.x - 4, kNoticeAt.y + 145), kClear & 0xFFFFFFu);
    // Each ring item's texture at its centre around (250, 400).
    const sPoint centres[3] = {{0, -40}, {34, 19}, {-34, 20}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(frame.At(kMenuCentre.x + centres[i].x, kMenuCentre.y + centres[i].y), kRingColours[i] & 0xFFFFFF)
            << "ring item " << i;
    }
    // The menu button's tooltip, shifted to end at the screen's right edge.
    ASSERT_EQ(g_bUIToolTipShown, 1);
    const sRect box = g_pUIToolTip->GetBox();
    EXPECT_EQ(box.right, kWidth);
    RECT button{};
    m_manager->GetRegionData(kBar, 1, button);
    EXPECT_EQ(box.top, button.bottom);
    EXPECT_LE(box.bottom, kHeight);
    const std::uint32_t barUnder = frame.At(box.left - 2, box.top + 2);
    ExpectBlend(frame.At(box.right - 3, box.top + 3), 0x323232, 0xD2, barUnder, "tooltip box");
}

} // namespace
