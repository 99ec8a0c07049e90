// A small hornpipe in the bag: its right click opens the shout window with the line focused;
// each Ok shouts the typed line (kind 10) and leaves the window open for the next one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SpawnPictures.h"
#include "WorldRoad.h"
#include "writers/DemoBagItems.h"

namespace {

using QuorTools::kDemoBagItems;
using QuorTools::kDemoHornIndex;

constexpr int kHornSlot = 31;
constexpr int kHornpipe = 103;
constexpr int kOk = 3;
constexpr int kCancel = 4;

// The horn (class 32, use kind 2) into bag page 1, then the two shouts it sends, each naming the
// horn's page and slot.
const std::string kSteps = R"(
      {"send": [
        {"opcode": "0x420A", "fields": [["u8", 1], ["u8", 31], ["u32", 9013], ["u16", 8012], ["u8", 32],
          ["u8", 0], ["u16", 8012], ["str", ""], ["u32", 1000], ["u16", 0], ["u8", 0], ["u16", 1],
          ["u16", 2], ["u16", 1], ["u16", 1], ["u32", 0]]}]},
      {"expect": {"opcode": "0x3E01", "fields": [["u8", 10], ["u32", 0], ["str", "hi all"], ["u8", 1], ["u8", 31]]}},
      {"expect": {"opcode": "0x3E01", "fields": [["u8", 10], ["u32", 0], ["str", "again"], ["u8", 1], ["u8", 31]]}})";

// The I key, as the keyboard reports it (scan code 23).
constexpr const char* kKeyI = "WM_KEYDOWN 73 1507329";

// The bag stands at (740, 0), its cells from (18, 248) inside it, 41 pixels apart.
constexpr int kHornX = 740 + 18 + 41 * (kHornSlot % 6) + 19;
constexpr int kHornY = 248 + 41 * (kHornSlot / 6) + 19;

void Append(std::vector<std::string>& lines, const std::vector<std::string>& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
}

const bool added = worldroad::AddChapter({
    1350,
    "horn",
    "",
    "",
    kSteps,
    [](worldroad::Road& road) {
        ASSERT_TRUE(road.WaitForLog("sent 0x420a", 30));
        std::vector<std::string> lines = {"+500 " + std::string(kKeyI),
                                          "wait shown 64 5000",
                                          "+300 WM_MOUSEMOVE 0 " + scriptedclient::Point(kHornX, kHornY),
                                          "+200 WM_RBUTTONDOWN 2 " + scriptedclient::Point(kHornX, kHornY),
                                          "wait frames 2 10000",
                                          "+0 WM_RBUTTONUP 0 " + scriptedclient::Point(kHornX, kHornY),
                                          "wait shown 103 5000",
                                          "+200 TEXTINPUT hi all"};
        Append(lines, scriptedclient::ClickControl(kHornpipe, kOk));
        lines.push_back("+200 TEXTINPUT again");
        Append(lines, scriptedclient::ClickControl(kHornpipe, kOk));
        road.Script(lines);
        ASSERT_TRUE(road.WaitForLog("recv 0x3e01", 30));
        worldroad::Picture picture;
        ASSERT_TRUE(road.Capture("horn-shouted", picture, 1000));
        lines = scriptedclient::ClickControl(kHornpipe, kCancel);
        lines.push_back("+300 " + std::string(kKeyI));
        road.Script(lines);
        ASSERT_TRUE(road.Capture("horn-closed", picture, 500));
    },
    [](const worldroad::Road& road) {
        const std::string log = road.ChapterLog("horn");
        const std::size_t first = log.find("recv 0x3e01");
        ASSERT_NE(first, std::string::npos) << log;
        EXPECT_NE(log.find("recv 0x3e01", first + 1), std::string::npos) << "one shout only:\n" << log;

        // The shout window, set at (300, 300), 416 by 72, stays open after the shouts and goes
        // with its Cancel; the bag with the I key.
        worldroad::Picture shouted, closed;
        ASSERT_TRUE(worldroad::ReadCapture("horn-shouted", shouted));
        ASSERT_TRUE(worldroad::ReadCapture("horn-closed", closed));
        EXPECT_TRUE(worldroad::NearColour(shouted.At(kHornX, kHornY), kDemoBagItems[kDemoHornIndex].colour))
            << "the horn is not in the bag";
        EXPECT_FALSE(worldroad::NearColour(closed.At(kHornX, kHornY), kDemoBagItems[kDemoHornIndex].colour))
            << "the bag is still open";
        EXPECT_GE(spawnpictures::Changed(shouted, closed, 300 + 208, 300 + 36, 200, 30), 3000)
            << "the shout window did not stay open after the shouts, or did not close";
    },
});

} // namespace
