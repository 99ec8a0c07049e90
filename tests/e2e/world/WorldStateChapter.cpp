// The world's clock, weather and the other players' traffic on map 1, from the entry cell with an
// empty view: noon with snow falling, which is cleared again; a view list whose unknown objects
// the client asks about kind by kind, an unknown player's move near the own cell, and an event
// buff, which asks nothing back and is taken away at the end.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "SpawnPictures.h"
#include "WorldRoad.h"

namespace {

using namespace spawnpictures;

// An unknown player passing by; the others are the spawn chapter's.
constexpr std::uint32_t kStranger = 400000109;

std::string ViewEntry(std::uint32_t id, int kind, int x, int z)
{
    return R"(["u32", )" + std::to_string(id) + R"(], ["u8", )" + std::to_string(kind) + R"(], ["u16", )" +
           std::to_string(x) + R"(], ["u16", )" + std::to_string(z) + R"(], ["u8", 0])";
}

std::string ViewList()
{
    std::string fields = R"(["u8", 0], ["u16", 23])";
    fields += ", " + ViewEntry(kFirstPlayer, 1, 1004, 1003);
    fields += ", " + ViewEntry(kFirstPlayer + 1, 1, 1006, 997);
    for (int i = 0; i < kMonsters; ++i)
        fields += ", " + ViewEntry(kFirstMonster + static_cast<std::uint32_t>(i), 3, 994 + i % 5 * 2, 1006 + i / 5);
    fields += ", " + ViewEntry(kNpc, 5, 996, 992);
    return fields;
}

// The monsters' request: sixteen ids, the last listed first; the first four wait.
std::string MonsterIds()
{
    std::string fields;
    for (int i = kMonsters - 1; i >= kMonsters - 16; --i)
        fields += R"(, ["u32", )" + std::to_string(kFirstMonster + static_cast<std::uint32_t>(i)) + "]";
    return fields;
}

const std::string kSteps =
    worldroad::OwnCellSteps(1000, 1000) +
    R"(,
      {"send": [{"opcode": "0x4101", "fields": [["u16", 2026], ["u8", 6], ["u8", 1], ["u8", 12]]}]},
      {"send": [{"opcode": "0x4102", "fields": [["u8", 2]]}]},
      {"gate": "{gates}/clock-clear"},
      {"send": [{"opcode": "0x4102", "fields": [["u8", 0]]}]},
      {"send": [{"opcode": "0x4312", "fields": [)" +
    ViewList() + R"(]}]},
      {"expect": {"opcode": "0x4411", "fields": [["u32", 1], ["u16", 2], ["u32", )" +
    std::to_string(kFirstPlayer + 1) + R"(], ["u32", )" + std::to_string(kFirstPlayer) + R"(]]}},
      {"expect": {"opcode": "0x352D", "fields": [["u32", 1], ["u16", 16])" +
    MonsterIds() + R"(]}},
      {"expect": {"opcode": "0x3531", "fields": [["u32", 1], ["u16", 1], ["u32", )" +
    std::to_string(kNpc) +
    R"(]]}},
      {"send": [{"opcode": "0x430C", "fields": [["u8", 0], ["u32", )" +
    std::to_string(kStranger) +
    R"(], ["u16", 1008], ["u16", 1000], ["u8", 0], ["u16", 1012], ["u16", 1000], ["u8", 0], ["u16", 0], ["u8", 0],
        ["u8", 18], ["u8", 2]]}]},
      {"expect": {"opcode": "0x440F", "fields": [["u32", )" +
    std::to_string(kStranger) + R"(], ["u32", 1]]}},
      {"send": [{"opcode": "0x4318", "fields": [["u8", 1], ["u8", 5], ["u32", 400000101], ["u32", 20], ["str", "Giver"],
        ["u8", 0], ["u32", 0], ["str", ""]]}]},
      {"gate": "{gates}/clock-over"},
      {"send": [{"opcode": "0x4319", "fields": [["u8", 1], ["u8", 5]]}]})";

const bool added = worldroad::AddChapter({
    200,
    "clock",
    "",
    "",
    kSteps,
    [](worldroad::Road& road) {
        using worldroad::Wait;
        ASSERT_TRUE(worldroad::OwnCellReached(road, 1000, 1000)) << road.ServerLog();
        // The flakes start high up: the capture, only evidence, waits for them to come down.
        road.Script({Wait("text WND_GAME_TIME 1 Jun%201.2026%2012:00"), Wait("weather 2", 30000),
                     "wait frames 60 20000", "+0 capture snow"});
        ASSERT_TRUE(worldroad::Sync(road));
        road.OpenGate("clock-clear");
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x4318", 60)) << road.ServerLog();
        road.Script({Wait("gone player:" + std::to_string(kStranger))});
        road.OpenGate("clock-over");
        // The snow tapers off over fifteen seconds, and the last flakes fall.
        road.Script({Wait("weather 0", 60000)});
        bool over = false;
        for (int wait = 0; wait < 2 && !over; ++wait)
            over = worldroad::Sync(road);
        ASSERT_TRUE(over);
    },
    [](const worldroad::Road& road) {
        // The unknown player's move asked about it, after the view list's three requests (past
        // the chapter's own gates, which end its ChapterLog).
        const std::string all = road.ServerLog();
        const std::size_t begin = all.find("channel: gate clock opened");
        ASSERT_NE(begin, std::string::npos) << all;
        const std::string log = all.substr(begin, all.find("channel: mark clock", begin) - begin);
        const std::size_t npcs = log.find("channel: recv 0x3531");
        ASSERT_NE(npcs, std::string::npos) << log;
        EXPECT_NE(log.find("channel: recv 0x440f", npcs), std::string::npos) << log;
        worldroad::Picture snow;
        EXPECT_TRUE(worldroad::ReadCapture("snow", snow));
    },
});

} // namespace
