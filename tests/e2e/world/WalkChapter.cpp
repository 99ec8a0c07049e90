// Walking on map 1: a click on open ground sends the move from where the character stands with
// the facing of its way and lays the click marker there; the walk ends with a stop on the way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "WorldRoad.h"

namespace {

using scriptedclient::Click;
using worldroad::LittleEndian;

// Right of the character as the entry pose shows it: open ground, clear of the portal region,
// the blocked strip and the platform.
constexpr int kClickX = 612;
constexpr int kClickY = 384;

// Pixels near the click whose red and blue lead green: the magenta marker under the walk.
int MarkerPixels(const worldroad::Picture& picture)
{
    int count = 0;
    for (int y = kClickY - 60; y < kClickY + 60; ++y)
        for (int x = kClickX - 80; x < kClickX + 80; ++x) {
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
        road.Script(Click(kClickX, kClickY));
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
