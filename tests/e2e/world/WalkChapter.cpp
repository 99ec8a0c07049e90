// Walking on map 1: a click on open ground sends the move from where the character stands with
// the facing of its way and lays the click marker there; the walk ends with a stop on the way.
// The character starts on the entry cell and goes back there at the end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "WorldRoad.h"

namespace {

using scriptedclient::Click;
using worldroad::LittleEndian;
using worldroad::Wait;

constexpr int kStartX = 1000, kStartY = 1000;
// Open ground fifteen cells off the start, away from the portal regions, the strip and the
// platform.
constexpr int kToX = 1000, kToY = 985;

const bool added = worldroad::AddChapter({
    100,
    "walk",
    "",
    "",
    worldroad::OwnCellSteps(kStartX, kStartY) +
        R"(,
      {"expect": {"opcode": "0x430B", "fields": [["u32", 7001], ["u16", null], ["u16", null], ["u8", null],
        ["u16", null], ["u16", null], ["u8", null], ["u16", null], ["u8", 0], ["u8", 0]]}},
      {"expect": {"opcode": "0x430F", "fields": [["u32", 7001], ["u16", null], ["u16", null], ["u8", null],
        ["u8", 0], ["u8", 0]]}},
      {"gate": "{gates}/walk-back"},
)" + worldroad::OwnCellSteps(kStartX, kStartY),
    [](worldroad::Road& road) {
        ASSERT_TRUE(worldroad::OwnCellReached(road, kStartX, kStartY)) << road.ServerLog();
        int x = 0, y = 0;
        ASSERT_TRUE(worldroad::SpotInView(road, kToX, kToY, 0, x, y)) << "the cell walked to";
        // The marker lies at the cell the move names while the walk goes on (the click's pick
        // lands a cell or two off the cell aimed at); the walk is long enough to look at it.
        road.WaitFromHere();
        road.Script(Click(x, y));
        ASSERT_TRUE(road.WaitForLog("channel: recv 0x430b", 30)) << road.ServerLog();
        const std::string log = road.ServerLog();
        std::size_t from = log.rfind("channel: recv 0x430b");
        std::vector<std::uint8_t> move;
        ASSERT_TRUE(worldroad::NextRequest(log, "0x430b", move, from));
        ASSERT_EQ(move.size(), 18u);
        road.Script({Wait("marker " + std::to_string(LittleEndian(move, 9, 2)) + " " +
                              std::to_string(LittleEndian(move, 11, 2)),
                          5000),
                     "wait frames 3 10000", "+0 capture walk-marker"});
        ASSERT_TRUE(road.WaitForLog("channel: recv 0x430f", 30)) << road.ServerLog();
        // The placing back reloads the map: the marker's wait and capture run before it.
        ASSERT_TRUE(worldroad::Sync(road));
        road.WaitFromHere();
        road.OpenGate("walk-back");
        ASSERT_TRUE(worldroad::OwnCellReached(road, kStartX, kStartY)) << road.ServerLog();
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
        EXPECT_EQ(x0, kStartX);
        EXPECT_EQ(z0, kStartY);
        const int dx = static_cast<int>(LittleEndian(move, 9, 2)) - x0;
        const int dz = static_cast<int>(LittleEndian(move, 11, 2)) - z0;
        EXPECT_NEAR(dx, kToX - kStartX, 3);
        EXPECT_NEAR(dz, kToY - kStartY, 3);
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
        EXPECT_TRUE(worldroad::ReadCapture("walk-marker", marker));
    },
});

} // namespace
