// A lucky tag in the bag: its right click opens its menu beside the cell; "Check the winner."
// asks the server about the tag, and the winning answer is read in the system message list.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "WorldRoad.h"
#include "writers/DemoBagItems.h"

namespace {

using QuorTools::kDemoBagItems;

constexpr std::size_t kLotteryIndex = 7;
constexpr int kTagSlot = 32;

// The tag (class 27, not yet checked, draw 12, numbers 3 9 17 25) into bag page 0; its right
// click uses it as well as opening its menu; the check names it by its page and slot, and the
// answer is a first prize of 1,000 thousand jeon.
const std::string kSteps = R"(
      {"send": [
        {"opcode": "0x420A", "fields": [["u8", 1], ["u8", 32], ["u32", 9014], ["u16", 8008], ["u8", 27],
          ["u8", 0], ["u16", 8008], ["str", ""], ["u32", 1000], ["u16", 0], ["u8", 0], ["u16", 1],
          ["u8", 0], ["u32", 12], ["u8", 3], ["u8", 9], ["u8", 17], ["u8", 25], ["u32", 0]]}]},
      {"expect": {"opcode": "0x4219", "fields": [["u8", 1], ["u8", 32], ["u32", 9014]]}},
      {"expect": {"opcode": "0x3DB3", "fields": [["u32", 9014], ["u8", 1], ["u8", 32]]}},
      {"send": [{"opcode": "0x3DB4", "fields": [["u8", 0], ["u8", 1], ["u32", 1000]]}]})";

// The I key, as the keyboard reports it (scan code 23).
constexpr const char* kKeyI = "WM_KEYDOWN 73 1507329";

// The bag stands at (740, 0), its cells from (18, 248) inside it, 41 pixels apart, 38 wide.
constexpr int kCellLeft = 740 + 18 + 41 * (kTagSlot % 6);
constexpr int kCellTop = 248 + 41 * (kTagSlot / 6);
constexpr int kTagX = kCellLeft + 19;
constexpr int kTagY = kCellTop + 19;
// The tag's menu: 100 wide, ending at the cell's right edge, its rows 28 high from the cell's
// bottom edge.
constexpr int kMenuLeft = kCellLeft + 38 - 100;
constexpr int kMenuTop = kCellTop + 38;
constexpr int kCheckX = kMenuLeft + 50;
constexpr int kCheckY = kMenuTop + 14;

// The message lines of the lower list stand from (10, 550), 20 pixels apart, down to the main
// bar as the chapters before have filled it.
constexpr int kLinesLeft = 10;
constexpr int kLinesTop = 545;
constexpr int kLinesRight = 330;
constexpr int kLinesBottom = 712;
// A line of letters, not a few snowflakes drifting over the list.
constexpr int kNewLinePixels = 60;

int ChangedIn(const worldroad::Picture& a, const worldroad::Picture& b, int left, int top, int right, int bottom)
{
    return worldroad::ChangedPixels(a, b, left, top, right, bottom, 90);
}

bool White(std::uint32_t colour)
{
    return ((colour >> 16) & 0xFF) > 200 && ((colour >> 8) & 0xFF) > 200 && (colour & 0xFF) > 200;
}

// Pixels that turned white between the two pictures.
int TurnedWhite(const worldroad::Picture& before, const worldroad::Picture& after)
{
    int count = 0;
    for (int y = kLinesTop; y < kLinesBottom; ++y)
        for (int x = kLinesLeft; x < kLinesRight; ++x)
            count += White(after.At(x, y)) && !White(before.At(x, y)) ? 1 : 0;
    return count;
}

const bool added = worldroad::AddChapter({
    1450,
    "luckytag",
    "",
    "",
    kSteps,
    [](worldroad::Road& road) {
        ASSERT_TRUE(road.WaitForLog("sent 0x420a", 30));
        road.Script({"+500 " + std::string(kKeyI), "wait shown 64 5000",
                     "+300 WM_MOUSEMOVE 0 " + scriptedclient::Point(kTagX, kTagY)});
        worldroad::Picture picture;
        ASSERT_TRUE(road.Capture("lucky-bag", picture, 500));
        road.Script({"+200 WM_RBUTTONDOWN 2 " + scriptedclient::Point(kTagX, kTagY), "wait frames 2 10000",
                     "+0 WM_RBUTTONUP 0 " + scriptedclient::Point(kTagX, kTagY)});
        ASSERT_TRUE(road.Capture("lucky-menu", picture, 800));
        const worldroad::Picture menu = picture;
        road.Script(scriptedclient::Click(kCheckX, kCheckY));
        ASSERT_TRUE(road.WaitForLog("recv 0x3db3", 30));
        ASSERT_TRUE(road.WaitForLog("sent 0x3db4", 30));
        // The mouse back over the tag, so that its tooltip stands as in the first picture.
        road.Script({"+200 WM_MOUSEMOVE 0 " + scriptedclient::Point(kTagX, kTagY)});
        // The answer's line may take a few slow frames: taken again until it shows.
        for (int i = 0; i < 6; ++i) {
            ASSERT_TRUE(road.Capture("lucky-checked", picture, i == 0 ? 800 : 500));
            if (TurnedWhite(menu, picture) >= kNewLinePixels)
                break;
        }
        road.Script({"+300 " + std::string(kKeyI), "+300 WM_MOUSEMOVE 0 " + scriptedclient::Point(600, 300)});
    },
    [](const worldroad::Road& road) {
        const std::string log = road.ChapterLog("luckytag");
        EXPECT_NE(log.find("recv 0x3db3"), std::string::npos) << log;

        worldroad::Picture bag, menu, checked;
        ASSERT_TRUE(worldroad::ReadCapture("lucky-bag", bag));
        ASSERT_TRUE(worldroad::ReadCapture("lucky-menu", menu));
        ASSERT_TRUE(worldroad::ReadCapture("lucky-checked", checked));
        EXPECT_TRUE(worldroad::NearColour(bag.At(kTagX, kTagY), kDemoBagItems[kLotteryIndex].colour))
            << "the tag is not in the bag";
        // The menu's two rows cover the cells below the tag, and go with the choice.
        const int rows = ChangedIn(bag, menu, kMenuLeft, kMenuTop, kMenuLeft + 100, kMenuTop + 56);
        EXPECT_GE(rows, 100 * 56 / 3) << "the tag's menu did not open";
        EXPECT_LT(ChangedIn(bag, checked, kMenuLeft, kMenuTop, kMenuLeft + 100, kMenuTop + 56), rows / 4)
            << "the menu stayed after the choice";
        // The congratulations line, plain white, in the message list.
        EXPECT_GE(TurnedWhite(menu, checked), kNewLinePixels) << "no new line in the message list";
    },
});

} // namespace
