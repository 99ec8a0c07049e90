// Guild wars: a monument (intact) and a gate (scorched) stand beside the own character, set on
// map 1's entry cell; the monument falls to its broken model as the war ends with two
// announcements; the guild war query's answer opens the set-up window, whose second time is chosen
// and applied; a party fight challenge shows its notice and its Cancel refuses it. The structures
// leave the map at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "SpawnPictures.h"
#include "WorldRoad.h"

namespace {

using spawnpictures::Blue;
using spawnpictures::Green;
using spawnpictures::Red;

constexpr int kMonument = 9101, kGate = 9102;
constexpr int kEntryX = 1000, kEntryZ = 1000;
// The set-up window's controls: the time list's button, the bet, Ok; the time list's second row.
constexpr int kTimeButton = 8, kBetControl = 7, kOk = 10, kSecondTime = 1;
constexpr std::uint32_t kTimeCode = 8640 * 2 + 720 * 3 + 24 * 4 + 15;
// The challenge notice's Cancel.
constexpr int kNoticeCancel = 2;

std::string Entry(int id, int type, int x, int state, int gauge)
{
    return R"(["u32", )" + std::to_string(id) + R"(], ["str", "War)" + std::to_string(id) +
           R"("], ["u8", 1], ["u8", )" + std::to_string(type) + R"(], ["u8", 100], ["u16", )" + std::to_string(x) +
           R"(], ["u16", 1006], ["u8", 0], ["u16", 0], ["u16", 100], ["u16", )" + std::to_string(gauge) +
           R"(], ["u32", 77], ["u8", )" + std::to_string(state) + R"(], ["u32", 88])";
}

const std::string kSteps = worldroad::OwnCellFromAnyMapSteps(kEntryX, kEntryZ) +
                           R"(,
      {"send": [{"opcode": "0x3715", "fields": [["u8", 0], ["u32", 0], ["u16", 2], )" +
                           Entry(kMonument, 12, 994, 1, 100) + ", " + Entry(kGate, 20, 1006, 2, 40) + R"(]}]},
      {"gate": "{gates}/guildwar-standing"},
      {"send": [{"opcode": "0x3716", "fields": [["u32", 9101], ["u8", 0], ["u16", 100], ["u16", 0]]},
        {"opcode": "0x371B", "fields": [["u8", 2], ["u8", 1], ["u32", 0], ["str", "Lantern"], ["str", "Ember"],
          ["u8", 1], ["u32", 1], ["u32", 2]]}]},
      {"gate": "{gates}/guildwar-ended"},
      {"send": [{"opcode": "0x3718", "fields": [["u8", 0], ["u32", 88], ["u32", 5000000], ["u16", 3],
          ["u32", )" + std::to_string(kTimeCode) +
                           R"(], ["u32", 9], ["u32", )" + std::to_string(kTimeCode + 1) +
                           R"(], ["u32", 10], ["u32", )" + std::to_string(kTimeCode + 2) +
                           R"(], ["u32", 11]]}]},
      {"expect": {"opcode": "0x3719", "fields": [["u32", 88], ["u32", )" +
                           std::to_string(kTimeCode + 1) +
                           R"(], ["u8", 0]]}},
      {"send": [{"opcode": "0x371A", "fields": [["u8", 0]]},
        {"opcode": "0x3738", "fields": [["u8", 0], ["u32", 5], ["u32", 400000101], ["u32", 0], ["u32", 0],
          ["u32", 50000]]}]},
      {"expect": {"opcode": "0x3737", "fields": [["u8", 9], ["u32", 5], ["u32", 400000101], ["u32", null],
          ["u32", null], ["u32", 50000]]}},
      {"send": [{"opcode": "0x3506", "fields": [["u8", 0], ["u32", 9101], ["u8", 5], ["u32", 0]]},
        {"opcode": "0x3506", "fields": [["u8", 0], ["u32", 9102], ["u8", 5], ["u32", 0]]},
        {"opcode": "0x3715", "fields": [["u8", 0], ["u32", 0], ["u16", 0]]}]})";

// The three models' hues, lit and fogged: the leading channels well lit, the others in the
// proportions of their colour.
bool Intact(std::uint32_t p)
{
    return Red(p) > 110 && Blue(p) * 100 > Red(p) * 80 && Blue(p) * 100 < Red(p) * 120 && Green(p) * 100 < Red(p) * 20;
}
bool Scorched(std::uint32_t p)
{
    return Red(p) > 130 && Green(p) * 100 > Red(p) * 40 && Green(p) * 100 < Red(p) * 68 && Blue(p) * 100 < Red(p) * 20;
}
bool Broken(std::uint32_t p)
{
    return Red(p) > 110 && Green(p) * 100 > Red(p) * 88 && Green(p) * 100 < Red(p) * 112 && Blue(p) * 100 < Red(p) * 30;
}

// Where the structures stood on the screen, as play found them.
worldroad::ScreenPoints g_monument, g_gate;

// The solid pixels of a model's hue around a structure's body, between its feet and its head,
// off the windows. Only solid patches count, so that the thin strokes of yellow name labels and
// the target ring do not pass for a model.
int CountAt(const worldroad::Picture& picture, const worldroad::ScreenPoints& at, bool (*hue)(std::uint32_t))
{
    const int left = std::max(0, std::min(at.feetX, at.headX) - 50);
    const int right = std::min(picture.width - 4, std::max(at.feetX, at.headX) + 50);
    const int top = std::max(0, at.headY - 10);
    const int bottom = std::min(picture.height - 4, at.feetY + 10);
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (!worldroad::OverWindow(x, y) && hue(picture.At(x, y)) && hue(picture.At(x + 3, y)) &&
                hue(picture.At(x, y + 3)) && hue(picture.At(x + 3, y + 3)))
                ++n;
    return n;
}

const bool guildWar = worldroad::AddChapter({
    1700,
    "guildwar",
    "",
    "",
    kSteps,
    [](worldroad::Road& road) {
        ASSERT_TRUE(worldroad::PlaceOwn(road, kEntryX, kEntryZ));
        // The monument whole, the gate half down.
        road.Script({worldroad::Wait("life npc:9101 100"), worldroad::Wait("life npc:9102 40"),
                     "+0 WM_MOUSEMOVE 0 " + scriptedclient::Point(512, 740), "wait frames 3 10000"});
        ASSERT_TRUE(worldroad::Where(road, kMonument, g_monument));
        ASSERT_TRUE(worldroad::Where(road, kGate, g_gate));
        worldroad::Picture picture;
        ASSERT_TRUE(road.Capture("war-structures", picture));
        road.OpenGate("guildwar-standing");
        // The end and the winner: two lines in the notice list; the monument down.
        road.Script({worldroad::Wait("message 2 guild%20has%20ended"), worldroad::Wait("message 2 guild%20has%20won"),
                     worldroad::Wait("life npc:9101 0"), "wait frames 3 10000"});
        ASSERT_TRUE(road.Capture("war-ended", picture));
        road.OpenGate("guildwar-ended");

        road.Script({worldroad::Wait("shown WND_GUILD_WAR_SETUP"),
                     worldroad::Wait("text WND_GUILD_WAR_SETUP " + std::to_string(kBetControl) + " 5,000,000")});
        road.Script(worldroad::ClickRect(road, "WND_GUILD_WAR_SETUP", kTimeButton));
        road.Script({worldroad::Wait("shown WND_COMBO_WAR_TIME")});
        road.Script(worldroad::ClickRect(road, "WND_COMBO_WAR_TIME", kSecondTime));
        road.Script({worldroad::Wait("hidden WND_COMBO_WAR_TIME"), "wait frames 3 10000"});
        ASSERT_TRUE(road.Capture("war-request", picture));
        road.Script(worldroad::ClickRect(road, "WND_GUILD_WAR_SETUP", kOk));
        road.Script(
            {worldroad::Wait("shown WND_NOTICE"), worldroad::Wait("text WND_NOTICE 3 50,000"), "wait frames 3 10000"});
        ASSERT_TRUE(road.Capture("fight-challenge", picture));
        road.Script(worldroad::ClickRect(road, "WND_NOTICE", kNoticeCancel));
        road.Script({worldroad::Wait("hidden WND_NOTICE"), worldroad::Wait("hidden WND_GUILD_WAR_SETUP"),
                     worldroad::Wait("gone npc:9101"), worldroad::Wait("gone npc:9102")});
        ASSERT_TRUE(worldroad::Sync(road));
    },
    [](const worldroad::Road& road) {
        worldroad::Picture standing;
        ASSERT_TRUE(worldroad::ReadCapture("war-structures", standing));
        EXPECT_GE(CountAt(standing, g_monument, Intact), 150) << "no intact monument";
        EXPECT_GE(CountAt(standing, g_gate, Scorched), 150) << "no scorched gate";
        EXPECT_LT(CountAt(standing, g_monument, Broken), 20) << "a broken model before the war's end";

        worldroad::Picture ended;
        ASSERT_TRUE(worldroad::ReadCapture("war-ended", ended));
        EXPECT_GE(CountAt(ended, g_monument, Broken), 150) << "the monument did not fall";
        EXPECT_LT(CountAt(ended, g_monument, Intact), 20) << "the intact monument stayed";
        EXPECT_GE(CountAt(ended, g_gate, Scorched), 150) << "the gate left";

        const std::string log = road.ChapterLog("guildwar");
        EXPECT_NE(log.find("recv 0x3719"), std::string::npos) << log;
        EXPECT_NE(log.find("recv 0x3737"), std::string::npos) << log;
    },
});

} // namespace
