// Carrier pigeon mail: a pigeon comes into the bag and a list of two mails arrives; a right click
// on the pigeon opens the mailbox, the first mail is selected and read, then a mail is written to
// the own character and sent: the channel answers with its result and the mail's arrival.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "WorldRoad.h"
#include "writers/DemoBagItems.h"

namespace {

using QuorTools::kDemoBagItems;
using QuorTools::kDemoPigeonIndex;
using worldroad::CountNear;

constexpr int kPigeonSlot = 30;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// The pigeon (class 32, use kind 7, five sends of five) into bag page 1, then the mail list.
const std::string kSteps = R"(
      {"send": [
        {"opcode": "0x420A", "fields": [["u8", 1], ["u8", 30], ["u32", 9012], ["u16", 8011], ["u8", 32],
          ["u8", 0], ["u16", 8011], ["str", ""], ["u32", 1000], ["u16", 0], ["u8", 0], ["u16", 1],
          ["u16", 7], ["u16", 5], ["u16", 5], ["u32", 0]]},
        {"opcode": "0x424E", "fields": [["u8", 2],
          ["u32", 201], ["str", "Ann"], ["u32", 45648], ["str", "Welcome"], ["u8", 0],
          ["u32", 202], ["str", "Bob"], ["u32", 45672], ["str", "Trade"], ["u8", 1]]}]},
      {"expect": {"opcode": "0x4253", "fields": [["u32", 201]]}},
      {"send": [{"opcode": "0x4254", "fields": [["u8", 0], ["u32", 201], ["str", "Mail one|Second line|Third line"]]}]},
      {"expect": {"opcode": "0x424F", "fields": [["str", "Hero"], ["str", "Hi me"], ["str", "A line|||||||"],
        ["u8", 1], ["u8", 30]]}},
      {"send": [{"opcode": "0x4250", "fields": [["u8", 0], ["str", "Hero"]]},
        {"opcode": "0x4252", "fields": [["u32", 203], ["str", "Hero"], ["u32", 45696], ["str", "Hi me"]]}]})";

// The I key, as the keyboard reports it (scan code 23).
constexpr const char* kKeyI = "WM_KEYDOWN 73 1507329";
constexpr const char* kEnter = "+100 WM_KEYDOWN 13 0";

// The bag stands at (740, 0), its cells from (18, 248) inside it, 41 pixels apart.
constexpr int kPigeonX = 740 + 18 + 41 * (kPigeonSlot % 6) + 19;
constexpr int kPigeonY = 248 + 41 * (kPigeonSlot / 6) + 19;

// The mailbox at (740, 0): rows 22 pixels apart from y 50, the title column's right end at 1016;
// the eight text lines 26 apart from y 262, 272 wide from x 744.
constexpr int kRowY = 50;
constexpr int kRowPitch = 22;
constexpr int kRowProbeX = 1010;
constexpr int kLineY = 262;
constexpr int kLinePitch = 26;
// The results at (460, 0): a row's name, label and result from x 464 to 736.
constexpr int kResultLeft = 464;
constexpr int kResultRight = 736;

void Append(std::vector<std::string>& lines, const std::vector<std::string>& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
}

bool ReadCapture(const std::string& name, worldroad::Picture& picture)
{
    return scriptedclient::ReadPicture(worldroad::Road::CapturePath(name).string(), picture);
}

int LineGlyphs(const worldroad::Picture& picture, int line)
{
    int const top = kLineY + kLinePitch * line;
    return CountNear(picture, kWhite, 746, top + 2, 1014, top + 20, 40);
}

const bool added = worldroad::AddChapter({
    1300,
    "mail",
    "",
    "",
    kSteps,
    [](worldroad::Road& road) {
        ASSERT_TRUE(road.WaitForLog("sent 0x424e", 30));
        std::vector<std::string> lines = {"+500 " + std::string(kKeyI),
                                          "wait shown 64 5000",
                                          "+300 WM_MOUSEMOVE 0 " + scriptedclient::Point(kPigeonX, kPigeonY),
                                          "+200 WM_RBUTTONDOWN 2 " + scriptedclient::Point(kPigeonX, kPigeonY),
                                          "wait frames 2 10000",
                                          "+0 WM_RBUTTONUP 0 " + scriptedclient::Point(kPigeonX, kPigeonY),
                                          "wait shown 116 5000"};
        Append(lines, scriptedclient::ClickControl(116, 36));
        Append(lines, scriptedclient::ClickControl(116, 41));
        road.Script(lines);
        ASSERT_TRUE(road.WaitForLog("sent 0x4254", 30));
        worldroad::Picture picture;
        ASSERT_TRUE(road.Capture("mail-read", picture, 500));

        lines = scriptedclient::ClickControl(116, 40);
        Append(lines, {"+200 TEXTINPUT Hero", kEnter, "+100 TEXTINPUT Hi me", kEnter, "+100 TEXTINPUT A line"});
        road.Script(lines);
        ASSERT_TRUE(road.Capture("mail-typed", picture, 500));
        lines = scriptedclient::ClickControl(116, 42);
        // The notice's Ok, as the notice set-up places the notice at (400, 300).
        lines.push_back("wait shown 55 10000");
        Append(lines, scriptedclient::Click(400 + 88, 300 + 124));
        lines.push_back("wait shown 118 10000");
        road.Script(lines);
        ASSERT_TRUE(road.WaitForLog("sent 0x4252", 30));
        ASSERT_TRUE(road.Capture("mail-sent", picture, 500));
        // The mailbox's close shuts the mail windows.
        road.Script(scriptedclient::ClickControl(116, 37));
        ASSERT_TRUE(road.Capture("mail-closed", picture, 500));
    },
    [](const worldroad::Road& road) {
        std::string const log = road.ChapterLog("mail");
        EXPECT_NE(log.find("0x4253"), std::string::npos) << "no read request";
        EXPECT_NE(log.find("0x424f"), std::string::npos) << "no send request";

        worldroad::Picture read;
        ASSERT_TRUE(ReadCapture("mail-read", read));
        // The selection's grey lies over the first row only: the rows are alike underneath.
        std::uint32_t const row0 = read.At(kRowProbeX, kRowY + 10);
        std::uint32_t const row1 = read.At(kRowProbeX, kRowY + kRowPitch + 10);
        std::uint32_t const row2 = read.At(kRowProbeX, kRowY + 2 * kRowPitch + 10);
        EXPECT_EQ(row1, row2) << std::hex << row1 << " " << row2;
        EXPECT_NE(row0, row1) << "no selection over the first row: " << std::hex << row0;
        int const empty = LineGlyphs(read, 3);
        for (int line = 0; line < 3; ++line)
            EXPECT_GT(LineGlyphs(read, line), empty + 10) << "text line " << line;
        // The page text "1/1" at (770, 162).
        EXPECT_GT(CountNear(read, kWhite, 770, 162, 826, 182, 40), 5) << "no page text";
        EXPECT_FALSE(worldroad::NearColour(read.At(kPigeonX, kPigeonY), kDemoBagItems[kDemoPigeonIndex].colour))
            << "the bag is shut while the mailbox is open";

        // The typed name, title and first line stand in their boxes before the send.
        worldroad::Picture typed;
        ASSERT_TRUE(ReadCapture("mail-typed", typed));
        EXPECT_GT(CountNear(typed, kWhite, 836, 212, 1014, 230, 40), 5) << "no typed name";
        EXPECT_GT(LineGlyphs(typed, 0), LineGlyphs(typed, 1) + 10) << "no typed line";

        worldroad::Picture sent;
        ASSERT_TRUE(ReadCapture("mail-sent", sent));
        int const first = CountNear(sent, kWhite, kResultLeft, kRowY, kResultRight, kRowY + 20, 40);
        int const second =
            CountNear(sent, kWhite, kResultLeft, kRowY + kRowPitch, kResultRight, kRowY + kRowPitch + 20, 40);
        EXPECT_GT(first, second + 20) << "no result row";

        // The close shuts the results: their panel's hue right of the Ok button is gone.
        worldroad::Picture closed;
        ASSERT_TRUE(ReadCapture("mail-closed", closed));
        std::uint32_t const panel = sent.At(700, 470);
        auto panelPixels = [panel](const worldroad::Picture& picture) {
            return CountNear(picture, panel, 560, 440, 730, 478, 8);
        };
        EXPECT_GT(panelPixels(sent), 1000);
        EXPECT_LT(panelPixels(closed), panelPixels(sent) / 4) << "the results stay after the close";
    },
});

} // namespace
