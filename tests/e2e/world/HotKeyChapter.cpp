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

#include "SpawnPictures.h"
#include "WorldRoad.h"
#include "writers/DemoCharacterWriter.h"
#include "writers/DemoInstallWriter.h"

namespace {

using scriptedclient::ClickControl;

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

struct Lines {
    std::vector<std::string> lines;
    Lines& Add(const std::vector<std::string>& more)
    {
        lines.insert(lines.end(), more.begin(), more.end());
        return *this;
    }
};

// Share of a window's inner points, at its frame's size placed at (left, top), that differ from
// the same points of `bare` by more than a faint shade: the window's panel over the world.
double Covered(const worldroad::Picture& picture, const worldroad::Picture& bare, int window, int left, int top)
{
    QuorTools::DemoControlRect frame;
    if (!QuorTools::DemoFramePlace(window, frame))
        return 0.0;
    int points = 0;
    int covered = 0;
    for (int y = top + 8; y < top + frame.height - 8; y += 6)
        for (int x = left + 8; x < left + frame.width - 8; x += 6) {
            if (x >= picture.width || y >= picture.height)
                continue;
            ++points;
            covered += worldroad::ColourDistance(picture.At(x, y), bare.At(x, y)) > 30 ? 1 : 0;
        }
    return points == 0 ? 0.0 : static_cast<double>(covered) / points;
}

bool NearColour(std::uint32_t p, std::uint32_t q, int tolerance)
{
    for (int shift : {16, 8, 0}) {
        const int d = static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF);
        if (d < -tolerance || d > tolerance)
            return false;
    }
    return true;
}

// The light rim of the demo's buttons, as drawn.
constexpr std::uint32_t kButtonRim = 0xFFDFDFDF;

// Pixels of the bars' opaque panel colour in a band of rows.
int BarPixels(const worldroad::Picture& picture, int left, int right, int top, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom && y < picture.height; ++y)
        for (int x = left; x < right; x += 2)
            count += NearColour(picture.At(x, y), QuorTools::kDemoBarPanelColour, 6) ? 1 : 0;
    return count;
}

const bool added = worldroad::AddChapter({
    500,
    "keys",
    "",
    "",
    "",
    [](worldroad::Road& road) {
        // The status window first: opened beside an open bag it would close the bag, while
        // the bag opened beside it keeps it, moved into the second column. Each capture is taken
        // as its part of the script ends.
        worldroad::Picture picture;
        Lines lines;
        lines.Add(Press(kC)).Add({"wait shown 17 3000"}).Add(ClickControl(39, 3)).Add({"wait shown 97 3000"});
        lines.Add(ClickControl(97, 1))
            .Add({"wait shown 64 3000", "+500 WM_MOUSEMOVE 0 " + scriptedclient::Point(512, 740)});
        road.Script(lines.lines);
        ASSERT_TRUE(road.Capture("status-and-bag", picture));
        road.Script(Lines().Add(Press(kEsc)).Add({"+500 WM_MOUSEMOVE 0 " + scriptedclient::Point(512, 740)}).lines);
        ASSERT_TRUE(road.Capture("bare-view", picture));
        road.Script(Lines().Add(Press(kH)).Add({"+500 WM_MOUSEMOVE 0 " + scriptedclient::Point(512, 740)}).lines);
        ASSERT_TRUE(road.Capture("bars-down", picture));
        road.Script(Lines()
                        .Add(Press(kH))
                        .Add(Press(kX))
                        .Add({"wait shown 95 3000", "+300 WM_MOUSEMOVE 0 " + scriptedclient::Point(512, 740)})
                        .lines);
        ASSERT_TRUE(road.Capture("exit-menu", picture));
        // X again closes the menu, the menu button the menu bar.
        road.Script(Lines().Add(Press(kX)).Add(ClickControl(39, 3)).Add({"wait frames 5 10000"}).lines);
        ASSERT_TRUE(road.Capture("exit-closed", picture));
    },
    [](const worldroad::Road& road) {
        worldroad::Picture both, bare, down, exitMenu, closed;
        ASSERT_TRUE(scriptedclient::ReadPicture(road.CapturePath("status-and-bag").string(), both));
        ASSERT_TRUE(scriptedclient::ReadPicture(road.CapturePath("bare-view").string(), bare));
        ASSERT_TRUE(scriptedclient::ReadPicture(road.CapturePath("bars-down").string(), down));
        ASSERT_TRUE(scriptedclient::ReadPicture(road.CapturePath("exit-menu").string(), exitMenu));
        ASSERT_TRUE(scriptedclient::ReadPicture(road.CapturePath("exit-closed").string(), closed));
        // The status window moved into the second column while the bag holds the first.
        EXPECT_GT(Covered(both, bare, 17, 460, 0), 0.8) << "no status window at x 460";
        EXPECT_GT(Covered(both, bare, 64, 740, 0), 0.8) << "no bag at x 740";
        // The main bar's row is bare once the bars are down; the chat input's panel, 48 lower,
        // reaches past the main bar's right end.
        EXPECT_GT(BarPixels(bare, 310, 560, 725, 765), 2000) << "no main bar in bare-view";
        EXPECT_LT(BarPixels(down, 310, 560, 725, 765), 200) << "the main bar is still up";
        EXPECT_GT(BarPixels(down, 870, 980, 727, 760), BarPixels(bare, 870, 980, 727, 760) + 500)
            << "the chat input did not come down";
        // With the main bar down the own gauges stand over the own head.
        int x = 0, y = 0;
        ASSERT_TRUE(spawnpictures::OwnBodyCentre(down, x, y));
        int life = 0;
        for (int py = std::max(0, y - 90); py < y; ++py)
            for (int px = std::max(0, x - 60); px < x + 60 && px < down.width; ++px)
                life += NearColour(down.At(px, py), QuorTools::kDemoLifeColour, 24) ? 1 : 0;
        EXPECT_GE(life, 10) << "no life gauge over the own head in bars-down";
        // The exit menu over the world, gone after Cancel.
        EXPECT_GT(Covered(exitMenu, closed, 95, 420, 250), 0.8) << "no exit menu";
        // The menu bar at (51, 681): its buttons' light rims over the world.
        EXPECT_GT(worldroad::CountNear(exitMenu, kButtonRim, 51, 681, 299, 715, 20), 300) << "no menu bar";
        EXPECT_LT(worldroad::CountNear(closed, kButtonRim, 51, 681, 299, 715, 20), 30) << "the menu bar is left open";
    },
});

} // namespace
