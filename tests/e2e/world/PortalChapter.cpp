// Through the portal to map 3, the last chapter in map 1: a click into the portal's region walks
// there, stops, fades and asks to go through; map 3 comes with twelve portals. The own pet is not
// spawned again: the channel expects the logout next.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "SpawnPictures.h"
#include "WorldRoad.h"
#include "writers/DemoCharacterWriter.h"

namespace {

using scriptedclient::Click;
using spawnpictures::CyanCentre;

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

// The walk there and its stop pass as walks do on the road; the check finds them before the
// request to go through.
const std::string kSteps = R"(      {"expect": {"opcode": "0x4307", "fields": [["u32", 1], ["u32", 0], ["u32", 0]]}},
      {"send": [{"opcode": "0x4308", "fields": [["u8", 0], ["u32", 3], ["u16", 1626], ["u16", 1244], ["u8", 0]]}]},
      {"expect": {"opcode": "0x4437", "fields": [["u32", 3]]}},
      {"send": [{"opcode": "0x4438", "fields": [["u8", 0], ["u32", 3], ["str", "Map"], ["u16", 2048], ["u16", 2048],
        ["u8", 1], ["u8", 12], )" +
                           MapThreePortals() + R"(]}]},
      {"expect": {"opcode": "0x4305", "fields": [["u32", 7001], ["u32", 3]]}},
      {"send": [{"opcode": "0x4306", "fields": [["u8", 0], ["u32", 3], ["u32", 7001], ["u8", 0], ["u16", 1626],
        ["u16", 1244], ["u8", 0], ["u16", 0], ["u8", 0], ["u8", 0], ["u32", 0], ["u8", 0], ["u8", 0], ["u8", 0],
        ["u8", 0]]}]},
      {"expect": {"opcode": "0x4435", "fields": [["u32", 7001], ["u32", 3]]}})";

const bool added = worldroad::AddChapter({
    9000,
    "portal",
    "",
    "",
    kSteps,
    [](worldroad::Road& road) {
        // Wherever the earlier chapters left the view: three quarters of the way from the own
        // body to the portal's box lies well inside the wide region around it.
        int px = 0, py = 0, cx = 0, cy = 0, x = 0, y = 0;
        const auto both = [&](const worldroad::Picture& view, int& fx, int& fy) {
            return CyanCentre(view, fx, fy) && spawnpictures::OwnBodyCentre(view, cx, cy);
        };
        ASSERT_TRUE(worldroad::FindInView(road, "portal-ahead", both, px, py)) << "the portal is out of view";
        road.WaitFromHere();
        ASSERT_TRUE(worldroad::AimBetween(cx, cy, px, py, {0.75, 0.85, 0.65, 0.95}, x, y));
        road.Script(Click(x, y));
        ASSERT_TRUE(road.WaitForLog("channel: recv 0x4435, 8 body bytes: u32 7001, u32 3", 60)) << road.ServerLog();
        // The own character stands at map 3's arrival cell; the picture is the evidence.
        // The map's fade-in runs over its first frames; what comes next (the exit menu's events)
        // is lost while it does.
        road.Script({worldroad::Wait("at player:7001 1626 1244"), worldroad::Wait("shown WND_MAIN_BAR"),
                     "wait frames 30 20000"});
        worldroad::Picture changed;
        ASSERT_TRUE(road.Capture("map-changed", changed, 1500));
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
