// The map's own obstacles beside the start: a walk across the blocked strip stops short of it,
// and a click onto the low platform's top takes the character up onto it. The view turns with
// the character, so the clicks are aimed from a capture: the platform's checker box and the own
// body, the strip lying on the far side of the start from the platform.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "WorldRoad.h"
#include "writers/DemoCharacterWriter.h"
#include "writers/DemoInstallWriter.h"

namespace {

using scriptedclient::Click;
using worldroad::LittleEndian;

constexpr int kAboveLists = 540;

bool LightGrey(std::uint32_t p)
{
    const int r = static_cast<int>((p >> 16) & 0xFF);
    const int g = static_cast<int>((p >> 8) & 0xFF);
    const int b = static_cast<int>(p & 0xFF);
    return r > 170 && g > 170 && b > 170 && std::max({r, g, b}) - std::min({r, g, b}) < 24;
}

// The platform's light checker squares off the windows, below the sky's glare and above the
// message lists and the chat window (seen through it, the platform is not there to click): solid
// patches, so that a message's thin letters do not count.
bool PlatformCentre(const worldroad::Picture& picture, int& x, int& y)
{
    const auto patch = [&](int px, int py) {
        return py >= 200 && py + 4 < kAboveLists && px + 4 < picture.width && !worldroad::OverWindow(px, py) &&
               LightGrey(picture.At(px, py)) && LightGrey(picture.At(px + 4, py)) &&
               LightGrey(picture.At(px, py + 4)) && LightGrey(picture.At(px + 4, py + 4));
    };
    // A sliver at the edge of the view would aim the walk at the platform's rim.
    constexpr long kWholeEnough = 300;
    long sumX = 0, sumY = 0, count = 0;
    for (int py = 0; py < kAboveLists; ++py)
        for (int px = 0; px < picture.width; ++px)
            if (patch(px, py)) {
                sumX += px;
                sumY += py;
                ++count;
            }
    if (count < kWholeEnough)
        return false;
    x = static_cast<int>(sumX / count);
    y = static_cast<int>(sumY / count);
    return true;
}

// The move and the stop the chapter's log holds, as (x, z, height) cells.
struct Walk {
    int destX = 0, destZ = 0;
    int stopX = 0, stopZ = 0, stopHeight = 0;
};

// The chapter's last move (any before it turned the view) and the stop after it.
bool WalkOf(const std::string& log, Walk& walk)
{
    std::vector<std::uint8_t> move, stop, next;
    std::size_t from = 0;
    if (!worldroad::NextRequest(log, "0x430b", move, from))
        return false;
    for (std::size_t later = from; worldroad::NextRequest(log, "0x430b", next, later); from = later)
        move = next;
    if (move.size() != 18 || !worldroad::NextRequest(log, "0x430f", stop, from) || stop.size() != 11)
        return false;
    walk.destX = static_cast<int>(LittleEndian(move, 9, 2));
    walk.destZ = static_cast<int>(LittleEndian(move, 11, 2));
    walk.stopX = static_cast<int>(LittleEndian(stop, 4, 2));
    walk.stopZ = static_cast<int>(LittleEndian(stop, 6, 2));
    walk.stopHeight = stop[8];
    return true;
}

const bool blocked = worldroad::AddChapter({
    80,
    "blocked",
    "",
    "",
    "",
    [](worldroad::Road& road) {
        int px = 0, py = 0, cx = 0, cy = 0;
        const auto both = [&](const worldroad::Picture& view, int& x, int& y) {
            return PlatformCentre(view, x, y) && scriptedclient::FindHue(view, QuorTools::kDemoBodyColours[0], cx, cy);
        };
        ASSERT_TRUE(worldroad::FindInView(road, "blocked-ahead", both, px, py)) << "the platform is out of view";
        road.WaitFromHere();
        // The platform lies 15 cells one way, the strip 8 the other: aim a little past the strip.
        int x = 0, y = 0;
        ASSERT_TRUE(worldroad::AimBetween(cx, cy, 2 * cx - px, 2 * cy - py, {1.5, 1.3, 1.7, 1.2, 1.9}, x, y));
        road.Script(Click(x, y));
        ASSERT_TRUE(road.WaitForLog("channel: recv 0x430f", 30)) << road.ServerLog();
        road.Script({"+300 capture blocked-step"});
    },
    [](const worldroad::Road& road) {
        Walk walk;
        ASSERT_TRUE(WalkOf(road.ChapterLog("blocked"), walk)) << road.ChapterLog("blocked");
        ASSERT_GT(walk.destX, QuorTools::kDemoBlockedStripX1) << "the click fell short of the strip";
        EXPECT_LT(walk.stopX, QuorTools::kDemoBlockedStripX0) << "the walk went through the strip";
        worldroad::Picture picture;
        ASSERT_TRUE(scriptedclient::ReadPicture(road.CapturePath("blocked-step").string(), picture));
        int x = 0, y = 0;
        EXPECT_TRUE(scriptedclient::FindHue(picture, QuorTools::kDemoBodyColours[0], x, y))
            << "the own body is not in blocked-step";
        // "Can not go there" in the system lines at the left edge: white letters.
        int letters = 0;
        for (int py = 540; py < 572; ++py)
            for (int px = 8; px < 120; ++px)
                letters += (picture.At(px, py) & 0xFFFFFF) == 0xFFFFFF ? 1 : 0;
        EXPECT_GE(letters, 20) << "no system line in blocked-step";
    },
});

const bool platform = worldroad::AddChapter({
    90,
    "platform",
    "",
    "",
    "",
    [](worldroad::Road& road) {
        int px = 0, py = 0;
        ASSERT_TRUE(worldroad::FindInView(road, "platform-ahead", PlatformCentre, px, py))
            << "the platform is out of view";
        road.WaitFromHere();
        road.Script(Click(px, py));
        ASSERT_TRUE(road.WaitForLog("channel: recv 0x430f", 30)) << road.ServerLog();
        road.Script({"+300 capture on-object"});
    },
    [](const worldroad::Road& road) {
        Walk walk;
        ASSERT_TRUE(WalkOf(road.ChapterLog("platform"), walk)) << road.ChapterLog("platform");
        EXPECT_NEAR(walk.stopX, QuorTools::kDemoPlatformX, 6);
        EXPECT_NEAR(walk.stopZ, QuorTools::kDemoPlatformDepth, 6);
        EXPECT_EQ(walk.stopHeight, QuorTools::kDemoGroundHeight + QuorTools::kDemoPlatformHeight)
            << "the character is not up on the platform";
    },
});

} // namespace
