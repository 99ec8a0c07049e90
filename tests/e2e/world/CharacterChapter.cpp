// The character on screen, after the way back into map 1: the status, money, experience, gain,
// an event buff and an own pet from the server; the main bar's life gauge, the status window (C),
// the buff icon with its tooltip and the pet beside the own character. The own pet brings its
// command bar over the ground, so the chapter comes after the walks.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <string>

#include "SpawnPictures.h"
#include "WorldRoad.h"
#include "writers/DemoCharacterWriter.h"
#include "writers/DemoInstallWriter.h"

namespace {

// The pixels within 40 of `colour` on each channel in a rectangle of the capture.
int CountNear(const worldroad::Picture& picture, std::uint32_t colour, int left, int top, int right, int bottom)
{
    return worldroad::CountNear(picture, colour, left, top, right, bottom, 40);
}

int CountNear(const worldroad::Picture& picture, std::uint32_t colour, const QuorTools::DemoControlRect& rect)
{
    return CountNear(picture, colour, rect.left, rect.top, rect.left + rect.width, rect.top + rect.height);
}

bool ReadCapture(const std::string& name, worldroad::Picture& picture)
{
    return scriptedclient::ReadPicture(worldroad::Road::CapturePath(name).string(), picture);
}

// A life gauge over a body near the own one: a row of red at least 60 pixels long, wider than
// any body.
bool GaugeNearOwn(const worldroad::Picture& picture)
{
    int x = 0, y = 0;
    if (!spawnpictures::OwnBodyCentre(picture, x, y))
        return false;
    for (int py = std::max(0, y - 120); py < y + 60 && py < picture.height; ++py) {
        int run = 0;
        for (int px = std::max(0, x - 200); px < x + 200 && px < picture.width; ++px) {
            const std::uint32_t p = picture.At(px, py);
            const bool red = spawnpictures::Red(p) > 150 && spawnpictures::Green(p) < 60 && spawnpictures::Blue(p) < 60;
            run = red ? run + 1 : 0;
            if (run >= 60)
                return true;
        }
    }
    return false;
}

constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kGainYellow = 0xFFFFFF00;
// The C key: its virtual key and its scan code (46) in the message's lParam.
const std::string kKeyC = std::to_string(0x43) + " " + std::to_string(46 << 16);

const bool character = worldroad::AddChapter({
    9700,
    "character",
    R"({"opcode": "0x355D", "any_body": true}, )" + std::string(worldroad::kOwnPetRequests),
    "",
    R"(      {"send": [
        {"opcode": "0x3B02", "fields": [["u16", 12], ["u16", 21], ["u16", 22], ["u16", 23], ["u16", 24], ["u16", 5],
          ["u32", 0], ["u32", 150], ["u32", 160], ["u32", 170], ["u8", 0], ["u8", 0], ["u16", 300], ["u16", 400],
          ["u16", 50], ["u16", 200], ["u16", 41], ["u16", 120], ["u16", 130], ["u16", 140], ["u8", 0], ["u16", 45],
          ["u8", 0], ["u16", 3], ["u32", 0], ["u32", 130], ["u8", 0], ["u8", 0], ["u32", 0], ["u32", 0]]},
        {"opcode": "0x3B13", "fields": [["u64", 1234567], ["u8", 0]]},
        {"opcode": "0x3B10", "fields": [["u32", 500], ["u64", 1500], ["u8", 0], ["u8", 0], ["u8", 0], ["u64", 3000],
          ["u64", 3000], ["u16", 0], ["u32", 0], ["u32", 0], ["u32", 0], ["u32", 50], ["u16", 0]]},
        {"opcode": "0x3B3F", "fields": [["u16", 1], ["str", "Jeon"], ["u32", 500]]},
        {"opcode": "0x4318", "fields": [["u8", 1], ["u8", 0], ["u32", 0], ["u32", 15], ["str", ""], ["u8", 0],
          ["u32", 0], ["str", ""]]},
        {"opcode": "0x3B20", "fields": [["u32", 0], ["u8", 1], ["u32", 950], ["u32", 77], ["u32", 0], ["u8", 1],
          ["str", "Rex"], ["u16", 3], ["u16", 1003], ["u16", 1000], ["u8", 0], ["u16", 0], ["u16", 0], ["u8", 0],
          ["u16", 0], ["u16", 120], ["u16", 100], ["u16", 11], ["u16", 12], ["u16", 13], ["u16", 0], ["u8", 0],
          ["u16", 0], ["u16", 0], ["u8", 0], ["u32", 0], ["u8", 0], ["u64", 0], ["u64", 0], ["u64", 100], ["u8", 1],
          ["u8", 40], ["u16", 0], ["u16", 0], ["u16", 0], ["u16", 0], ["u16", 0], ["u16", 0]]}]})",
    [](worldroad::Road& road) {
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3b20", 30));
        road.Script({"+300 WM_KEYDOWN " + kKeyC, "wait shown 17 5000"});
        worldroad::Picture panels;
        ASSERT_TRUE(road.Capture("panels", panels, 800));
        road.Script({"+100 WM_MOUSEMOVE 0 " + scriptedclient::Point(26, 266)});
        worldroad::Picture tooltip;
        ASSERT_TRUE(road.Capture("buff-tooltip", tooltip, 400));
        // Left as found: the status window shut and the mouse off the icon.
        road.Script({"+100 WM_MOUSEMOVE 0 " + scriptedclient::Point(600, 200), "+100 WM_KEYDOWN " + kKeyC});
        worldroad::Picture after;
        ASSERT_TRUE(road.Capture("character-after", after, 400));
    },
    [](const worldroad::Road& road) {
        EXPECT_EQ(road.ChapterLog("character").find("0x355d") != std::string::npos, true) << "no sack request";
        worldroad::Picture panels;
        ASSERT_TRUE(ReadCapture("panels", panels));
        // Life 300 of 400: filled at 70 % of the gauge, the bar's panel at 80 %.
        QuorTools::DemoControlRect life;
        ASSERT_TRUE(QuorTools::DemoControlPlace(39, 8, life));
        const int y = life.CentreY();
        EXPECT_GE(CountNear(panels, QuorTools::kDemoLifeColour, life.left + life.width * 7 / 10 - 2, y - 2,
                            life.left + life.width * 7 / 10 + 2, y + 2),
                  12)
            << "the life gauge is not filled at 70 %";
        EXPECT_GE(CountNear(panels, QuorTools::kDemoBarPanelColour, life.left + life.width * 8 / 10 - 2, y - 2,
                            life.left + life.width * 8 / 10 + 2, y + 2),
                  12)
            << "the life gauge is filled at 80 %";
        // The buff's icon at the left edge.
        EXPECT_GE(CountNear(panels, QuorTools::kDemoBuffIconColours[0], 22, 262, 30, 270), 48) << "no buff icon";
        // The status window's damage and level values in white glyphs.
        for (int control : {33, 43}) {
            QuorTools::DemoControlRect value;
            ASSERT_TRUE(QuorTools::DemoControlPlace(17, control, value));
            EXPECT_GE(CountNear(panels, kWhite, value), 8) << "no text in status control " << control;
        }
        // The experience gain among the system messages.
        EXPECT_GE(CountNear(panels, kGainYellow, 10, 540, 200, 600), 20) << "no gain text";
        // The pet in its body's hue beside the own character (looked for near the own body: the
        // whole view's hues lean with what the camera sees), in the view the status window may
        // cover or in the one after it shut.
        // The pet's wander may also bring it onto the own character's cell, hidden inside the own
        // body: then its life gauge stands over the own body.
        worldroad::Picture shut;
        ASSERT_TRUE(ReadCapture("character-after", shut));
        EXPECT_TRUE(std::max(spawnpictures::CountNearOwn(panels, spawnpictures::BlueBody),
                             spawnpictures::CountNearOwn(shut, spawnpictures::BlueBody)) >= 30 ||
                    GaugeNearOwn(shut))
            << "no pet beside the own character";

        // The tooltip's box over the world right of and below the icon.
        worldroad::Picture tooltip;
        ASSERT_TRUE(ReadCapture("buff-tooltip", tooltip));
        EXPECT_GE(CountNear(tooltip, kWhite, 44, 264, 420, 420), CountNear(panels, kWhite, 44, 264, 420, 420) + 20)
            << "no tooltip text";
        worldroad::Picture after;
        ASSERT_TRUE(ReadCapture("character-after", after));
        QuorTools::DemoControlRect level;
        ASSERT_TRUE(QuorTools::DemoControlPlace(17, 43, level));
        EXPECT_LT(CountNear(after, kWhite, level), CountNear(panels, kWhite, level)) << "the status window stayed";
    },
});

} // namespace
