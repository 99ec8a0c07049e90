// Walking on map 1: a click on open ground sends the move from where the character stands with
// the facing of its way and lays the click marker there; the walk ends with a stop on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "SpawnPictures.h"
#include "WorldRoad.h"

namespace {

using scriptedclient::Click;
using worldroad::LittleEndian;

// The chapters before turn the view by whatever a loaded machine's frames make of their turns.
// The view is first turned back until the portal stands straight ahead of the own body, as the
// entry pose shows it; the click then goes below and to the right of the character, along the
// portal region's edge and back from it, so that the walk never ends in the region wherever the
// platform left the character, and the later chapters see the entry pose's view.
constexpr int kAheadTolerance = 40;
constexpr int kClickRight = 80;
constexpr int kClickBelow = 80;
int g_clickX = 0;
int g_clickY = 0;

bool PortalAhead(worldroad::Road& road, int& bodyX, int& bodyY)
{
    for (int step = 0; step < 48; ++step) {
        worldroad::Picture view;
        if (!road.Capture("walk-ahead", view))
            return false;
        int px = 0, py = 0;
        const bool both = spawnpictures::OwnBodyCentre(view, bodyX, bodyY) && spawnpictures::CyanCentre(view, px, py);
        if (both && py < bodyY && std::abs(px - bodyX) <= kAheadTolerance)
            return true;
        // The mouse at the left edge turns the portal to the right on the screen; short turns
        // once the portal is near ahead.
        const bool turnLeft = !both || py >= bodyY || px < bodyX;
        const int ms = !both || py >= bodyY ? 300 : std::abs(px - bodyX) > 200 ? 150 : 60;
        road.Script({"+0 WM_MOUSEMOVE 0 " + scriptedclient::Point(turnLeft ? 4 : 1019, 420),
                     "+" + std::to_string(ms) + " WM_MOUSEMOVE 0 " + scriptedclient::Point(512, 300)});
    }
    return false;
}

// Pixels near the click whose red and blue lead green: the magenta marker under the walk.
int MarkerPixels(const worldroad::Picture& picture)
{
    int count = 0;
    for (int y = std::max(0, g_clickY - 60); y < g_clickY + 60 && y < picture.height; ++y)
        for (int x = std::max(0, g_clickX - 80); x < g_clickX + 80 && x < picture.width; ++x) {
            const std::uint32_t p = picture.At(x, y);
            const int r = static_cast<int>((p >> 16) & 0xFF);
            const int g = static_cast<int>((p >> 8) & 0xFF);
            const int b = static_cast<int>(p & 0xFF);
            count += r > g + 80 && b > g + 40 ? 1 : 0;
        }
    return count;
}

const bool added = worldroad::AddChapter({
    100,
    "walk",
    "",
    "",
    R"(      {"expect": {"opcode": "0x430B", "fields": [["u32", 7001], ["u16", null], ["u16", null], ["u8", null],
        ["u16", null], ["u16", null], ["u8", null], ["u16", null], ["u8", 0], ["u8", 0]]}},
      {"expect": {"opcode": "0x430F", "fields": [["u32", 7001], ["u16", null], ["u16", null], ["u8", null],
        ["u8", 0], ["u8", 0]]}})",
    [](worldroad::Road& road) {
        int bodyX = 0, bodyY = 0;
        ASSERT_TRUE(PortalAhead(road, bodyX, bodyY)) << "the portal never stood ahead";
        g_clickX = bodyX + kClickRight;
        g_clickY = bodyY + kClickBelow;
        road.Script(Click(g_clickX, g_clickY));
        road.Script({"+100 capture walk-marker"});
    },
    [](const worldroad::Road& road) {
        const std::string log = road.ChapterLog("walk");
        std::vector<std::uint8_t> move;
        std::size_t from = 0;
        ASSERT_TRUE(worldroad::NextRequest(log, "0x430b", move, from)) << log;
        ASSERT_EQ(move.size(), 18u);
        // The way from the character's cell to the clicked one, and the facing along it in degrees.
        const int x0 = static_cast<int>(LittleEndian(move, 4, 2));
        const int z0 = static_cast<int>(LittleEndian(move, 6, 2));
        const int dx = static_cast<int>(LittleEndian(move, 9, 2)) - x0;
        const int dz = static_cast<int>(LittleEndian(move, 11, 2)) - z0;
        EXPECT_GT(dx * dx + dz * dz, 4) << "the click walks nowhere";
        EXPECT_LT(dx * dx + dz * dz, 40 * 40);
        const double facing = std::atan2(dz, dx) * 180.0 / 3.14159265358979;
        const double sent = LittleEndian(move, 14, 2);
        EXPECT_LT(std::fabs(std::remainder(sent - facing, 360.0)), 8.0) << dx << " " << dz << " " << sent;
        // The stop stands on the way, at its end unless something on the map stood in it.
        std::vector<std::uint8_t> stop;
        ASSERT_TRUE(worldroad::NextRequest(log, "0x430f", stop, from)) << log;
        const int sx = static_cast<int>(LittleEndian(stop, 4, 2)) - x0;
        const int sz = static_cast<int>(LittleEndian(stop, 6, 2)) - z0;
        const double along = (sx * dx + sz * dz) / std::sqrt(dx * dx + dz * dz);
        const double aside = (sx * dz - sz * dx) / std::sqrt(dx * dx + dz * dz);
        EXPECT_GT(along, 0.0) << sx << " " << sz;
        EXPECT_LE(along, std::sqrt(dx * dx + dz * dz) + 2.0) << sx << " " << sz;
        EXPECT_LT(std::fabs(aside), 2.5) << sx << " " << sz;

        worldroad::Picture marker;
        ASSERT_TRUE(scriptedclient::ReadPicture(road.CapturePath("walk-marker").string(), marker));
        EXPECT_GE(MarkerPixels(marker), 20) << "no click marker at the clicked point";
    },
});

} // namespace
