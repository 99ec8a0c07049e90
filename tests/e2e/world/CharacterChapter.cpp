// The character on screen: the status, money, experience, gain, an event buff and an own pet from
// the server; the main bar's life gauge, the status window (C), the buff icon with its tooltip and
// the pet's command bar. At the end the buff ends and the pet leaves the world.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "WorldRoad.h"
#include "writers/DemoInstallWriter.h"

namespace {

// The pixels within 40 of `colour` on each channel in a rectangle of the capture.
int CountNear(const worldroad::Picture& picture, std::uint32_t colour, int left, int top, int right, int bottom)
{
    return worldroad::CountNear(picture, colour, left, top, right, bottom, 40);
}

constexpr std::uint32_t kWhite = 0xFFFFFFFF;
// The C key: its virtual key and its scan code (46) in the message's lParam.
const std::string kKeyC = std::to_string(0x43) + " " + std::to_string(46 << 16);
// The main bar and its life gauge; the status window's damage and level.
constexpr int kMainBar = 39;
constexpr int kLifeGauge = 8, kDamage = 33, kLevel = 43;
constexpr unsigned kPetId = 950;

// Where play found the buff's icon.
worldroad::ControlRect g_icon;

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
        )" +
        std::string(worldroad::kOwnPetRex) + R"(]},
      {"gate": "{gates}/character-done"},
      {"send": [{"opcode": "0x4319", "fields": [["u8", 1], ["u8", 0], ["u32", 0], ["u32", 15], ["str", ""], ["u8", 0],
          ["u32", 0], ["str", ""]]},
        {"opcode": "0x3506", "fields": [["u8", 0], ["u32", 950], ["u8", 4], ["u32", 0]]}]})",
    [](worldroad::Road& road) {
        // Life 300 of 400, the money, the gain's line, the pet with its command bar.
        road.Script(
            {worldroad::Wait("life 7001 300"), worldroad::Wait("money 1234567"),
             worldroad::Wait("message 1 Gain%20Money%20[%20500%20Jeon%20]"),
             worldroad::Wait("object pet:" + std::to_string(kPetId)), worldroad::Wait("shown WND_PET_COMMAND_BAR"),
             "+300 WM_KEYDOWN " + kKeyC, worldroad::Wait("shown WND_STATUS"),
             worldroad::Wait("text WND_STATUS " + std::to_string(kLevel) + " 12"),
             worldroad::Wait("text WND_STATUS " + std::to_string(kDamage) + " 120%20+%2030"), "wait frames 3 10000"});
        ASSERT_TRUE(worldroad::Rect(road, "BUFF_ICON", 0, g_icon));
        worldroad::Picture panels;
        ASSERT_TRUE(road.Capture("panels", panels));
        road.Script({"+100 WM_MOUSEMOVE 0 " + scriptedclient::Point(g_icon.CentreX(), g_icon.CentreY()),
                     "wait frames 5 10000"});
        worldroad::Picture tooltip;
        ASSERT_TRUE(road.Capture("buff-tooltip", tooltip));
        // Left as found: the status window shut, the mouse off the icon, the buff over and the
        // pet gone.
        road.Script({"+100 WM_MOUSEMOVE 0 " + scriptedclient::Point(600, 200), "+100 WM_KEYDOWN " + kKeyC,
                     worldroad::Wait("hidden WND_STATUS")});
        road.OpenGate("character-done");
        road.Script(
            {worldroad::Wait("gone pet:" + std::to_string(kPetId)), worldroad::Wait("hidden WND_PET_COMMAND_BAR")});
        ASSERT_TRUE(worldroad::Sync(road));
    },
    [](const worldroad::Road& road) {
        EXPECT_NE(road.ChapterLog("character").find("0x355d"), std::string::npos) << "no sack request";
        worldroad::Picture panels;
        ASSERT_TRUE(worldroad::ReadCapture("panels", panels));
        // Life 300 of 400: filled at 70 % of the gauge's whole width (the toolkit's rectangle of a
        // gauge is its filled part), the bar's panel at 80 %.
        QuorTools::DemoControlRect life;
        ASSERT_TRUE(QuorTools::DemoControlPlace(kMainBar, kLifeGauge, life));
        const int width = life.width;
        const int y = life.CentreY();
        EXPECT_GE(CountNear(panels, QuorTools::kDemoLifeColour, life.left + width * 7 / 10 - 2, y - 2,
                            life.left + width * 7 / 10 + 2, y + 2),
                  12)
            << "the life gauge is not filled at 70 %";
        EXPECT_GE(CountNear(panels, QuorTools::kDemoBarPanelColour, life.left + width * 8 / 10 - 2, y - 2,
                            life.left + width * 8 / 10 + 2, y + 2),
                  12)
            << "the life gauge is filled at 80 %";
        // The buff's icon in its place.
        EXPECT_GE(CountNear(panels, QuorTools::kDemoBuffIconColours[0], g_icon.CentreX() - 4, g_icon.CentreY() - 4,
                            g_icon.CentreX() + 4, g_icon.CentreY() + 4),
                  48)
            << "no buff icon";
        // The tooltip's box over the world right of and below the icon: its white lines.
        worldroad::Picture tooltip;
        ASSERT_TRUE(worldroad::ReadCapture("buff-tooltip", tooltip));
        const auto whiteBeside = [](const worldroad::Picture& picture) {
            return CountNear(picture, kWhite, g_icon.right + 4, g_icon.top, g_icon.right + 380, g_icon.bottom + 150);
        };
        EXPECT_GE(whiteBeside(tooltip), whiteBeside(panels) + 20) << "no tooltip text";
    },
});

} // namespace
