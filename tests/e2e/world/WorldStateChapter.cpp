// The world's clock, weather and the other players' traffic on map 1: noon with snow falling,
// a view list whose unknown objects the client asks about kind by kind, an unknown player's move
// near the own cell, and an event buff, which asks nothing back.
#include <gtest/gtest.h>

#include <algorithm>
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
    R"(      {"send": [{"opcode": "0x4101", "fields": [["u16", 2026], ["u8", 6], ["u8", 1], ["u8", 12]]}]},
      {"wait": 3},
      {"send": [{"opcode": "0x4102", "fields": [["u8", 2]]}]},
      {"wait": 9},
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
      {"wait": 2})";

bool Light(std::uint32_t p)
{
    const int r = static_cast<int>((p >> 16) & 0xFF);
    const int g = static_cast<int>((p >> 8) & 0xFF);
    const int b = static_cast<int>(p & 0xFF);
    return std::min({r, g, b}) > 150 && std::max({r, g, b}) - std::min({r, g, b}) < 30;
}

bool Dark(std::uint32_t p)
{
    return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 300;
}

// A flake pixel: a small light grey speck over the darker terrain, off the windows.
bool FlakeAt(const worldroad::Picture& picture, int x, int y)
{
    return !worldroad::OverWindow(x, y) && Light(picture.At(x, y)) && Dark(picture.At(x - 4, y)) &&
           Dark(picture.At(x + 4, y));
}

// Flake pixels of `snow` where `noon` had none: texts and light edges that both show cancel out.
int NewFlakePixels(const worldroad::Picture& noon, const worldroad::Picture& snow)
{
    int count = 0;
    for (int y = 0; y < 540; ++y)
        for (int x = 330; x + 4 < 1024; ++x)
            count += FlakeAt(snow, x, y) && !FlakeAt(noon, x, y) ? 1 : 0;
    return count;
}

constexpr int kFewestFlakePixels = 20;

const bool added = worldroad::AddChapter({
    200,
    "clock",
    "",
    "",
    kSteps,
    [](worldroad::Road& road) {
        ASSERT_TRUE(WaitForSent(road, "0x4101")) << road.ServerLog();
        worldroad::Picture noon;
        ASSERT_TRUE(road.Capture("noon", noon, 1500));
        ASSERT_TRUE(WaitForSent(road, "0x4102")) << road.ServerLog();
        // The flakes start high up, and a slow frame emits no more than a quick one: a few
        // seconds pass before they cover the view, longer on a loaded machine.
        worldroad::Picture snow;
        ASSERT_TRUE(road.Capture("snow", snow, 7500));
        for (int again = 0; again < 3 && NewFlakePixels(noon, snow) < kFewestFlakePixels; ++again)
            ASSERT_TRUE(road.Capture("snow", snow, 3000));
    },
    [](const worldroad::Road& road) {
        worldroad::Picture noon, snow;
        ASSERT_TRUE(scriptedclient::ReadPicture(road.CapturePath("noon").string(), noon));
        ASSERT_TRUE(scriptedclient::ReadPicture(road.CapturePath("snow").string(), snow));
        EXPECT_GE(NewFlakePixels(noon, snow), kFewestFlakePixels) << "no snow falling over the terrain";
    },
});

} // namespace
