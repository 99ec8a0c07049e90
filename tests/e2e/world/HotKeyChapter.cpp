// The bars and the keys: C opens the status window; the main bar's menu button opens the menu
// bar and its bag button the bag beside it; Esc closes both; H lowers the bars and raises them
// again; X opens the exit menu and closes it again; the menu button closes the menu bar. The
// server sees nothing of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "WorldRoad.h"
#include "writers/DemoCharacterWriter.h"
#include "writers/DemoInstallWriter.h"

namespace {

// A key press as the window layer gives it: the virtual key, the set-1 scan code in bits 16 to
// 23 and a repeat count of one.
std::vector<std::string> Press(int virtualKey, int scanCode)
{
    const std::string lParam = std::to_string((scanCode << 16) | 1);
    const std::string up = std::to_string((scanCode << 16) | 1 | (3 << 30));
    return {"+200 WM_KEYDOWN " + std::to_string(virtualKey) + " " + lParam,
            "+50 WM_KEYUP " + std::to_string(virtualKey) + " " + up};
}

constexpr int kEsc[2] = {27, 1};
constexpr int kC[2] = {'C', 0x2E};
constexpr int kH[2] = {'H', 0x23};
constexpr int kX[2] = {'X', 0x2D};

std::vector<std::string> Press(const int (&key)[2])
{
    return Press(key[0], key[1]);
}

using worldroad::Wait;

std::vector<std::string> Join(std::vector<std::string> lines, const std::vector<std::string>& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// A window's place as the toolkit holds it: its frame's rectangle.
worldroad::ControlRect Place(worldroad::Road& road, const std::string& window)
{
    worldroad::ControlRect rect;
    EXPECT_TRUE(worldroad::Rect(road, window, -1, rect)) << window;
    return rect;
}

const bool added = worldroad::AddChapter({
    500,
    "keys",
    "",
    "",
    "",
    [](worldroad::Road& road) {
        // The status window first: opened beside an open bag it would close the bag, while
        // the bag opened beside it keeps it, moved into the second column.
        road.Script(Join(Press(kC), {Wait("shown WND_STATUS")}));
        road.Script(Join(worldroad::ClickRect(road, "WND_MAIN_BAR", 3), {Wait("shown WND_MENU_BAR")}));
        road.Script(Join(worldroad::ClickRect(road, "WND_MENU_BAR", 1),
                         {Wait("shown WND_INVENTORY"), Wait("shown WND_STATUS")}));
        EXPECT_EQ(Place(road, "WND_STATUS").left, 460);
        EXPECT_EQ(Place(road, "WND_INVENTORY").left, 740);
        road.Script(Join(Press(kEsc), {Wait("hidden WND_STATUS"), Wait("hidden WND_INVENTORY")}));

        // H lowers the bars: the main bar goes, the chat input comes down 48 into its row.
        const int inputTop = Place(road, "WND_CHAT_INPUT").top;
        road.Script(Join(Press(kH), {Wait("hidden WND_MAIN_BAR"),
                                     "+0 WM_MOUSEMOVE 0 " + scriptedclient::Point(512, 300), "wait frames 5 10000"}));
        EXPECT_EQ(Place(road, "WND_CHAT_INPUT").top, inputTop + 48);
        // With the main bar down the own gauges stand over the own head.
        worldroad::ScreenPoints own;
        ASSERT_TRUE(worldroad::Where(road, 7001, own));
        worldroad::Picture down;
        ASSERT_TRUE(road.Capture("bars-down", down));
        EXPECT_GE(worldroad::CountNear(down, QuorTools::kDemoLifeColour, std::max(0, own.headX - 40),
                                       std::max(0, own.headY - 20), own.headX + 40, own.headY + 4),
                  10)
            << "no life gauge over the own head in bars-down";

        road.Script(Join(Press(kH), {Wait("shown WND_MAIN_BAR")}));
        EXPECT_EQ(Place(road, "WND_CHAT_INPUT").top, inputTop);
        // X opens the exit menu, X again closes it, the menu button the menu bar.
        road.Script(Join(Press(kX), {Wait("shown WND_EXIT_MENU"), "wait frames 3 10000", "+0 capture exit-menu"}));
        road.Script(Join(Press(kX), {Wait("hidden WND_EXIT_MENU")}));
        road.Script(Join(worldroad::ClickRect(road, "WND_MAIN_BAR", 3), {Wait("hidden WND_MENU_BAR")}));
        ASSERT_TRUE(worldroad::Sync(road));
    },
    [](const worldroad::Road&) {
        worldroad::Picture exitMenu;
        EXPECT_TRUE(worldroad::ReadCapture("exit-menu", exitMenu));
    },
});

} // namespace
