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

bool LightGrey(std::uint32_t p)
{
    const int r = static_cast<int>((p >> 16) & 0xFF);
    const int g = static_cast<int>((p >> 8) & 0xFF);
    const int b = static_cast<int>(p & 0xFF);
    return r > 170 && g > 170 && b > 170 && std::max({r, g, b}) - std::min({r, g, b}) < 24;
}

// The platform's light checker squares off the windows, below the sky's glare: solid patches,
// so that a message's thin letters do not count.
bool PlatformCentre(const worldroad::Picture& picture, int& x, int& y)
{
    const auto patch = [&](int px, int py) {
        return py >= 200 && px + 4 < picture.width && py + 4 < picture.height && !worldroad::OverWindow(px, py) &&
               LightGrey(picture.At(px, py)) && LightGrey(picture.At(px + 4, py)) &&
               LightGrey(picture.At(px, py + 4)) && LightGrey(picture.At(px + 4, py + 4));
    };
    return scriptedclient::FindPixels(picture, patch, x, y, picture.height);
}

// The move and the stop the chapter's log holds, as (x, z, height) cells.
struct Walk {
    int destX = 0, destZ = 0;
    int stopX = 0, stopZ = 0, stopHeight = 0;
};

bool WalkOf(const std::string& log, Walk& walk)
{
    std::vector<std::uint8_t> move, stop;
    std::size_t from = 0;
    if (!worldroad::NextRequest(log, "0x430b", move, from) || move.size() != 18 ||
        !worldroad::NextRequest(log, "0x430f", stop, from) || stop.size() != 11)
        return false;
    walk.destX = static_cast<int>(LittleEndian(move, 9, 2));
    walk.destZ = static_cast<int>(LittleEndian(move, 11, 2));
    walk.stopX = static_cast<int>(LittleEndian(stop, 4, 2));
    walk.stopZ = static_cast<int>(LittleEndian(stop, 6, 2));
    walk.stopHeight = stop[8];
    return true;
}

constexpr const char* kMoveAndStop =
    R"(      {"expect": {"opcode": "0x430B", "fields": [["u32", 7001], ["u16", null], ["u16", null], ["u8", null],
        ["u16", null], ["u16", null], ["u8", null], ["u16", null], ["u8", 0], ["u8", 0]]}},
      {"expect": {"opcode": "0x430F", "fields": [["u32", 7001], ["u16", null], ["u16", null], ["u8", null],
        ["u8", 0], ["u8", 0]]}})";

const bool blocked = worldroad::AddChapter({
    80,
    "blocked",
    R"({"opcode": "0x430D", "any_body": true})",
    "",
    kMoveAndStop,
    [](worldroad::Road& road) {
        worldroad::Picture view;
        ASSERT_TRUE(road.Capture("blocked-ahead", view));
        int px = 0, py = 0, cx = 0, cy = 0;
        ASSERT_TRUE(PlatformCentre(view, px, py)) << "the platform is out of view";
        ASSERT_TRUE(scriptedclient::FindHue(view, QuorTools::kDemoBodyColours[0], cx, cy));
        // The platform lies 15 cells one way, the strip 8 the other: aim a little past the strip.
        int x = 0, y = 0;
        ASSERT_TRUE(worldroad::AimBetween(cx, cy, 2 * cx - px, 2 * cy - py, {1.5, 1.3, 1.7}, x, y));
        road.Script(Click(x, y));
        ASSERT_TRUE(road.WaitForLog("channel: recv 0x430f", 30)) << road.ServerLog();
        road.Script({"+300 capture blocked-step"});
    },
    [](const worldroad::Road& road) {
        Walk walk;
        ASSERT_TRUE(WalkOf(road.ChapterLog("blocked"), walk)) << road.ChapterLog("blocked");
        ASSERT_GT(walk.destX, QuorTools::kDemoBlockedStripX1) << "the click fell short of the strip";
        EXPECT_LT(walk.stopX, QuorTools::kDemoBlockedStripX0) << "the walk went through the strip";
        EXPECT_GE(walk.stopX, 1000);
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
    kMoveAndStop,
    [](worldroad::Road& road) {
        worldroad::Picture view;
        ASSERT_TRUE(road.Capture("platform-ahead", view));
        int px = 0, py = 0;
        ASSERT_TRUE(PlatformCentre(view, px, py)) << "the platform is out of view";
        road.Script(Click(px, py));
        ASSERT_TRUE(road.WaitForLog("channel: recv 0x430f", 30)) << road.ServerLog();
        road.Script({"+300 capture on-object"});
    },
    [](const worldroad::Road& road) {
        Walk walk;
        ASSERT_TRUE(WalkOf(road.ChapterLog("platform"), walk)) << road.ChapterLog("platform");
        EXPECT_NEAR(walk.stopX, QuorTools::kDemoPlatformX, 4);
        EXPECT_NEAR(walk.stopZ, QuorTools::kDemoPlatformDepth, 4);
        EXPECT_EQ(walk.stopHeight, QuorTools::kDemoGroundHeight + QuorTools::kDemoPlatformHeight)
            << "the character is not up on the platform";
    },
});

} // namespace
