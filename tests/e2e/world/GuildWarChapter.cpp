// Guild wars: a monument (intact) and a gate (scorched) stand beside the own character; the
// monument falls to its broken model as the war ends with two announcements; the guild war query's
// answer opens the set-up window, whose second time is chosen and applied; a party fight
// challenge shows its notice and its Cancel refuses it. The structures leave the map at the end.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "SpawnPictures.h"
#include "WorldRoad.h"
#include "writers/DemoCharacterWriter.h"
#include "writers/DemoInstallWriter.h"

namespace {

using scriptedclient::Click;
using scriptedclient::ClickControl;
using spawnpictures::Blue;
using spawnpictures::Green;
using spawnpictures::Red;

constexpr int kSetUpWindow = 114;
constexpr int kBetControl = 7;
// The time list opens under control 5's bottom-right corner, 100 wide, its rows 28 high.
constexpr int kComboWidth = 100;
constexpr int kComboRow = 28;
constexpr std::uint32_t kTimeCode = 8640 * 2 + 720 * 3 + 24 * 4 + 15;
// The notice at (400, 300) as the notices are placed; its Cancel button.
constexpr int kCancelX = 400 + 164 + 48;
constexpr int kCancelY = 300 + 110 + 14;
constexpr int kNearLeft = 200;
constexpr int kNearRight = 850;
constexpr int kNearTop = 150;
constexpr int kNearBottom = 560;

std::string Entry(int id, int type, int x, int state, int gauge)
{
    return R"(["u32", )" + std::to_string(id) + R"(], ["str", "War)" + std::to_string(id) +
           R"("], ["u8", 1], ["u8", )" + std::to_string(type) + R"(], ["u8", 100], ["u16", )" + std::to_string(x) +
           R"(], ["u16", 1006], ["u8", 0], ["u16", 0], ["u16", 100], ["u16", )" + std::to_string(gauge) +
           R"(], ["u32", 77], ["u8", )" + std::to_string(state) + R"(], ["u32", 88])";
}

const std::string kSteps = R"(      {"send": [{"opcode": "0x3715", "fields": [["u8", 0], ["u32", 0], ["u16", 2], )" +
                           Entry(9101, 12, 994, 1, 100) + ", " + Entry(9102, 20, 1006, 2, 40) + R"(]}]},
      {"wait": 8},
      {"send": [{"opcode": "0x3716", "fields": [["u32", 9101], ["u8", 0], ["u16", 100], ["u16", 0]]},
        {"opcode": "0x371B", "fields": [["u8", 2], ["u8", 1], ["u32", 0], ["str", "Lantern"], ["str", "Ember"],
          ["u8", 1], ["u32", 1], ["u32", 2]]}]},
      {"wait": 6},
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

// Around the own character, below the notice list: the structures stand a few cells from it.
// Only solid patches count, so that the thin strokes of yellow name labels and the target ring
// do not pass for a model.
int CountWorld(const worldroad::Picture& picture, bool (*hue)(std::uint32_t))
{
    int n = 0;
    for (int y = kNearTop; y < kNearBottom; ++y) {
        for (int x = kNearLeft; x < kNearRight; ++x) {
            if (!worldroad::OverWindow(x, y) && hue(picture.At(x, y)) && hue(picture.At(x + 3, y)) &&
                hue(picture.At(x, y + 3)) && hue(picture.At(x + 3, y + 3)))
                ++n;
        }
    }
    return n;
}

// The time list's second row.
void ChooseSecondTime(worldroad::Road& road)
{
    QuorTools::DemoControlRect time;
    ASSERT_TRUE(QuorTools::DemoControlPlace(kSetUpWindow, 5, time));
    const int right = time.left + time.width;
    const int bottom = time.top + time.height;
    road.Script(Click(right - kComboWidth / 2, bottom + kComboRow + kComboRow / 2));
}

const bool guildWar = worldroad::AddChapter({
    1700,
    "guildwar",
    "",
    "",
    kSteps,
    [](worldroad::Road& road) {
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3715", 30));
        road.Script({"wait shown 39 20000"});
        worldroad::Picture picture;
        ASSERT_TRUE(road.Capture("war-structures", picture, 800));
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3716", 30));
        // The end and the winner: two lines in the notice list.
        road.Script({worldroad::Wait("message 2 guild%20has%20ended"), worldroad::Wait("message 2 guild%20has%20won")});
        ASSERT_TRUE(road.Capture("war-ended", picture, 800));

        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3718", 30));
        road.Script({"wait shown 114 5000"});
        road.Script(ClickControl(kSetUpWindow, 8));
        ChooseSecondTime(road);
        ASSERT_TRUE(road.Capture("war-request", picture, 400));
        road.Script(ClickControl(kSetUpWindow, 10));
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3738", 30)) << road.ServerLog();
        road.Script({"wait shown 55 5000"});
        ASSERT_TRUE(road.Capture("fight-challenge", picture, 400));
        road.Script(Click(kCancelX, kCancelY));
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3506", 30)) << road.ServerLog();
    },
    [](const worldroad::Road& road) {
        worldroad::Picture standing;
        ASSERT_TRUE(worldroad::ReadCapture("war-structures", standing));
        EXPECT_GE(CountWorld(standing, Intact), 150) << "no intact monument";
        EXPECT_GE(CountWorld(standing, Scorched), 150) << "no scorched gate";
        EXPECT_LT(CountWorld(standing, Broken), 20) << "a broken model before the war's end";

        worldroad::Picture ended;
        ASSERT_TRUE(worldroad::ReadCapture("war-ended", ended));
        EXPECT_GE(CountWorld(ended, Broken), 150) << "the monument did not fall";
        EXPECT_LT(CountWorld(ended, Intact), 20) << "the intact monument stayed";
        EXPECT_GE(CountWorld(ended, Scorched), 150) << "the gate left";

        worldroad::Picture request;
        ASSERT_TRUE(worldroad::ReadCapture("war-request", request));
        QuorTools::DemoControlRect bet;
        ASSERT_TRUE(QuorTools::DemoControlPlace(kSetUpWindow, kBetControl, bet));
        EXPECT_GE(worldroad::CountNear(request, 0xFFFFFFFF, bet.left, bet.top, bet.left + bet.width,
                                       bet.top + bet.height, 80),
                  15)
            << "no bet in the set-up window";

        worldroad::Picture challenge;
        ASSERT_TRUE(worldroad::ReadCapture("fight-challenge", challenge));
        EXPECT_GE(worldroad::CountNear(challenge, 0xFFFFFFFF, 420, 315, 690, 400, 60), 40) << "no challenge text";
        EXPECT_NE(road.ChapterLog("guildwar").find("recv 0x3737"), std::string::npos);
    },
});

} // namespace
