// Through the portal to map 3: the own character set on map 1 eight cells short of the wide portal
// region, a click on the region's ground (where the client says it lies) walks there, stops, fades
// and asks to go through; map 3 comes with twelve portals. At the end the character is set back
// on map 1's entry cell.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "WorldRoad.h"

namespace {

using scriptedclient::Click;

// Map 3's twelve portals: the first, ordinary, back to map 1 a few cells ahead of the arrival
// cell (1626, 1244); then arena portals and ordinary ones spread over the plain.
std::string MapThreePortals()
{
    std::string fields = R"(["u32", 1], ["u16", 1616], ["u16", 1250], ["u16", 8], ["u16", 6], ["u8", 0])";
    for (int i = 1; i < 12; ++i)
        fields += R"(, ["u32", )" + std::to_string(1 + i) + R"(], ["u16", )" + std::to_string(1500 + 20 * i) +
                  R"(], ["u16", 1400], ["u16", 4], ["u16", 4], ["u8", )" + (i % 2 != 0 ? "6" : "0") + "]";
    return fields;
}

// The entry cell, and the cells of map 1's portal region (985 to 1014 across, 1008 to 1029 deep)
// a click may aim at, nearest first.
constexpr int kEntryX = 1000, kEntryZ = 1000;
constexpr int kRegionCells[][2] = {{1000, 1012}, {1000, 1016}, {994, 1012}, {1006, 1012}, {1000, 1020}};

// The walk there and its stop pass as walks do on the road; the check finds them before the
// request to go through.
const std::string kSteps = worldroad::OwnCellFromAnyMapSteps(kEntryX, kEntryZ) + R"(,
      {"expect": {"opcode": "0x4307", "fields": [["u32", 1], ["u32", 0], ["u32", 0]]}},
      {"send": [{"opcode": "0x4308", "fields": [["u8", 0], ["u32", 3], ["u16", 1626], ["u16", 1244], ["u8", 0]]}]},
      {"expect": {"opcode": "0x4437", "fields": [["u32", 3]]}},
      {"send": [{"opcode": "0x4438", "fields": [["u8", 0], ["u32", 3], ["str", "Map"], ["u16", 2048], ["u16", 2048],
        ["u8", 1], ["u8", 12], )" +
                           MapThreePortals() + R"(]}]},
      {"expect": {"opcode": "0x4305", "fields": [["u32", 7001], ["u32", 3]]}},
      {"send": [{"opcode": "0x4306", "fields": [["u8", 0], ["u32", 3], ["u32", 7001], ["u8", 0], ["u16", 1626],
        ["u16", 1244], ["u8", 0], ["u16", 0], ["u8", 0], ["u8", 0], ["u32", 0], ["u8", 0], ["u8", 0], ["u8", 0],
        ["u8", 0]]}]},
      {"expect": {"opcode": "0x4435", "fields": [["u32", 7001], ["u32", 3]]}},
      {"gate": "{gates}/portal-back"},
)" + worldroad::OwnCellFromAnyMapSteps(kEntryX, kEntryZ);

const bool added = worldroad::AddChapter({
    9000,
    "portal",
    "",
    "",
    kSteps,
    [](worldroad::Road& road) {
        ASSERT_TRUE(worldroad::PlaceOwn(road, kEntryX, kEntryZ));
        road.WaitFromHere();
        // The first of the region's cells whose ground lies in view, clear of the windows and of the
        // own body (a click there picks the character and only stops it). A click that still lands
        // beside the region stops the character too: turn the view and aim again.
        bool entered = false;
        for (int attempt = 0; attempt < 4 && !entered; ++attempt) {
            if (attempt > 0)
                worldroad::TurnView(road);
            worldroad::ScreenPoints own;
            ASSERT_TRUE(worldroad::Where(road, 7001, own));
            const auto overOwnBody = [&own](int x, int y) {
                return std::abs(x - own.BodyX()) < 60 && y > own.headY - 30 && y < own.feetY + 30;
            };
            int x = 0, y = 0;
            bool aimed = false;
            for (const auto& cell : kRegionCells)
                if (worldroad::Spot(road, cell[0], cell[1], x, y) && x >= 0 && x < 1024 && y >= 0 && y < 768 &&
                    !worldroad::OverWindow(x, y) && !overOwnBody(x, y)) {
                    aimed = true;
                    break;
                }
            if (!aimed)
                continue;
            road.Script(Click(x, y));
            entered = road.WaitForLog("channel: recv 0x4435, 8 body bytes: u32 7001, u32 3", 40);
        }
        ASSERT_TRUE(entered) << road.ServerLog();
        // The own character stands at map 3's arrival cell; the picture is the evidence.
        road.Script({worldroad::Wait("at player:7001 1626 1244"), worldroad::Wait("shown WND_MAIN_BAR"),
                     "wait frames 30 20000"});
        worldroad::Picture changed;
        ASSERT_TRUE(road.Capture("map-changed", changed));
        // Back on map 1's entry cell.
        road.WaitFromHere();
        road.OpenGate("portal-back");
        ASSERT_TRUE(worldroad::PlaceOwn(road, kEntryX, kEntryZ));
        ASSERT_TRUE(worldroad::Sync(road));
    },
    [](const worldroad::Road& road) {
        // The walk into the region stopped before the request to go through.
        const std::string log = road.ChapterLog("portal");
        const std::size_t enter = log.find("recv 0x4307");
        ASSERT_NE(enter, std::string::npos) << log;
        const std::size_t stop = log.rfind("recv 0x430f", enter);
        ASSERT_NE(stop, std::string::npos) << log;
        EXPECT_NE(log.rfind("recv 0x430b", stop), std::string::npos) << log;
        worldroad::Picture picture;
        EXPECT_TRUE(worldroad::ReadCapture("map-changed", picture));
    },
});

} // namespace
