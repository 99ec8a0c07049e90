// The main dialog in process: the hand cursor over Update More and the logo, and a network that
// will not start (its box, the dialog staying until Close).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "DialogSteps.h"
#include "LauncherData.h"
#include "LauncherDlg.h"
#include "ScriptedServer.h"
#include "win32/MessageBox.h"
#include "winsock/Winsock.h"

namespace {

using namespace dialog_test;
using Runner = StepRunner<CLauncherDlg>;

// A launcher server with nothing to patch, which stays until the dialog ends.
const char* const kNothingToPatch = R"({"launcher": true, "steps": [
 {"expect": {"opcode": "0x2040", "fields": [["u32", 5]]}},
 {"send": [{"opcode": "0x2041", "fields": [["u8", 1], ["u32", 5]]},
           {"opcode": "0x2045", "fields": [["str", "p"], ["str", "u"], ["str", "w"], ["u8", 1]]},
           {"opcode": "0x2047", "fields": [["u32", 0], ["u8", 0]]}]},
 {"wait": 1}]})";

// Registers the skin images and sets the stored version to 5, the same value the script expects in
// its first message. It also points the launcher at localhost and records each message box's text
// instead of showing it, answering IDOK.
class MainDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterSkin();
        g_nRegVersion = 5;
        ResetLauncherData();
        g_strLauncherServer = "127.0.0.1";
        SetMessageBoxHook([this](const std::string& text, const std::string&, UINT) {
            boxes_.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        SetMessageBoxHook(nullptr);
        // Every hook and the port variable are undone here so a later test starts without them.
        winsock::SetStartupFailureHook(0);
        unsetenv("QUOR_LAUNCHER_PORT");
        // Close ends the dialog with a quit message, which its loop posts again for the loops around.
        MSG msg{};
        // With WM_QUIT as both filter bounds, only quit messages are removed. Draining the
        // left-over ones keeps the next test's loop from ending at once.
        while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
    }

    static void ClickClose(Runner& self)
    {
        // Close is clicked at its centre with a button-down then a button-up, each posted after
        // moving the cursor there.
        const CPoint close = PlaceOf(self, IDC_CLOSE).CenterPoint();
        PostMouse(self, WM_LBUTTONDOWN, close.x, close.y);
        PostMouse(self, WM_LBUTTONUP, close.x, close.y);
    }

    std::vector<std::string> boxes_;
};

HCURSOR CurrentCursor()
{
    // SetCursor returns the cursor it replaces. Setting none and putting the old one back
    // therefore reads the current cursor and leaves it shown.
    HCURSOR now = SetCursor(nullptr);
    SetCursor(now);
    return now;
}

// As the window layer does for a real move: WM_SETCURSOR first, then the move.
void MoveOver(Runner& self, POINT point)
{
    // point is in client coordinates, and the cursor is moved to its screen position.
    // WM_SETCURSOR's lParam carries HTCLIENT and WM_MOUSEMOVE, as for a real move.
    POINT screen = point;
    self.ClientToScreen(&screen);
    SetCursorPos(screen.x, screen.y);
    self.PostMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(self.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    PostMouse(self, WM_MOUSEMOVE, point.x, point.y);
}

TEST_F(MainDialog, TheHandShowsOverUpdateMoreAndTheLogoOnly)
{
    scripted::Server server(kNothingToPatch);
    ASSERT_GT(server.Port(), 0);
    setenv("QUOR_LAUNCHER_PORT", std::to_string(server.Port()).c_str(), 1);
    const HCURSOR hand = LoadCursorA(nullptr, IDC_HAND);
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(hand, arrow);
    struct Probe {
        const char* over;
        int id;
        HCURSOR cursor;
    };
    const std::vector<Probe> probes = {
        {"Update More", IDC_UPDATE_MORE, hand},      {"Option", IDC_OPTION, arrow}, {"the logo", IDC_LOGO, hand},
        {"the notice page", IDC_NOTICE_PAGE, arrow}, {"Close", IDC_CLOSE, arrow},
    };
    std::vector<HCURSOR> seen;
    Runner dialog;
    for (const Probe& probe : probes) {
        // Each probe takes two steps, the move and then a later step reading the cursor. The
        // runner only starts that second step after the posted WM_SETCURSOR and move were handled.
        // probe is captured by value.
        dialog.steps.push_back([&, probe](Runner& self) { MoveOver(self, PlaceOf(self, probe.id).CenterPoint()); });
        dialog.steps.push_back([&](Runner&) { seen.push_back(CurrentCursor()); });
    }
    dialog.steps.push_back([](Runner& self) { ClickClose(self); });
    EXPECT_EQ(dialog.DoModal(), -1) << "Close posts the quit message";
    ASSERT_EQ(seen.size(), probes.size());
    for (std::size_t i = 0; i < probes.size(); ++i)
        EXPECT_EQ(seen[i], probes[i].cursor) << probes[i].over;
    // No message box may appear while the server has nothing to patch.
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(MainDialog, EveryTextFitsItsPlace)
{
    scripted::Server server(kNothingToPatch);
    ASSERT_GT(server.Port(), 0);
    setenv("QUOR_LAUNCHER_PORT", std::to_string(server.Port()).c_str(), 1);
    // Ink: a pixel near the text's colour. A text cut by its place leaves ink on the place's
    // outer rows or columns; a whole one has ink inside and none there.
    const auto white = [](std::uint32_t p) {
        // White ink has every channel at 0xD0 or above.
        return ((p >> 16) & 0xFF) >= 0xD0 && ((p >> 8) & 0xFF) >= 0xD0 && (p & 0xFF) >= 0xD0;
    };
    const auto percent = [](std::uint32_t p) {
        // Percentage ink has each channel within 40 of 182, 180 and 159 respectively.
        return std::abs(static_cast<int>((p >> 16) & 0xFF) - 182) < 40 &&
               std::abs(static_cast<int>((p >> 8) & 0xFF) - 180) < 40 &&
               std::abs(static_cast<int>(p & 0xFF) - 159) < 40;
    };
    const auto black = [](std::uint32_t p) { return p == 0; };
    struct Text {
        const char* what;
        int id;
        bool (*ink)(std::uint32_t);
        int edge; // outer pixels that must stay clear: a button draws its text 2 pixels in
    };
    const std::vector<Text> texts = {
        {"Game Start", IDC_GAME_START, white, 3},
        {"Update More", IDC_UPDATE_MORE, white, 3},
        {"Option", IDC_OPTION, white, 3},
        {"Close", IDC_CLOSE, white, 3},
        {"the file percentage", IDC_PERCENT_FILE, percent, 1},
        {"the total percentage", IDC_PERCENT_TOTAL, percent, 1},
        {"the version", IDC_VERSION, black, 1},
    };
    struct Seen {
        int inside = 0;
        int edge = 0;
    };
    std::vector<Seen> seen;
    Runner dialog;
    dialog.steps = {
        [&](Runner& self) {
            // UpdateWindow paints at once, so the window surface holds the dialog's pixels before
            // they are sampled.
            self.UpdateWindow();
            for (const Text& text : texts) {
                const CRect place = PlaceOf(self, text.id);
                Seen s;
                for (int y = place.top; y < place.bottom; ++y)
                    for (int x = place.left; x < place.right; ++x) {
                        if (!text.ink(PixelAt(self.m_hWnd, x, y)))
                            continue;
                        // A pixel is outer when it lies within edge pixels of any side. With edge
                        // 3 on a place 100 wide, that means columns left to left + 2 and right - 3
                        // to right - 1.
                        const bool outer = x < place.left + text.edge || x >= place.right - text.edge ||
                                           y < place.top + text.edge || y >= place.bottom - text.edge;
                        (outer ? s.edge : s.inside) += 1;
                    }
                seen.push_back(s);
            }
            ClickClose(self);
        },
    };
    EXPECT_EQ(dialog.DoModal(), -1);
    ASSERT_EQ(seen.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // More than 10 ink pixels inside shows that the text drew at all, and none in the outer
        // band shows it was not cut.
        EXPECT_GT(seen[i].inside, 10) << texts[i].what;
        EXPECT_EQ(seen[i].edge, 0) << texts[i].what;
    }
}

TEST_F(MainDialog, ANetworkThatWillNotStartLeavesTheDialogUntilClose)
{
    // The hook makes network start-up fail with WSASYSNOTREADY. The dialog must still be visible
    // with Game Start disabled, show exactly one box, and end only when Close is clicked.
    winsock::SetStartupFailureHook(winsock::WSASYSNOTREADY);
    bool ran = false;
    Runner dialog;
    dialog.steps = {
        [&](Runner& self) {
            ran = true;
            EXPECT_TRUE(self.IsWindowVisible());
            EXPECT_FALSE(self.GetDlgItem(IDC_GAME_START)->IsWindowEnabled());
            ClickClose(self);
        },
    };
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_TRUE(ran);
    EXPECT_EQ(boxes_, std::vector<std::string>{"Cannot initialize the network. \nPlease check network status."});
}

} // namespace
