// Handling the items of the bag: the potions picked up ride at the mouse and move to another
// cell, the hat goes onto the equipment, the ring is dropped on the ground beside the character
// and lies there as a box in its hue, and a right press uses the potions; each step as the
// channel server expects its request and answers it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "WorldRoad.h"
#include "writers/DemoBagItems.h"
#include "writers/DemoInstallWriter.h"

namespace {

using QuorTools::kDemoBagItems;
using scriptedclient::Point;

// The moves of the potions (cell 12 to 20) and of the hat (cell 0 to equipment slot 3), then the
// use of the potions in their new cell, each answered as the server would.
constexpr const char* kSteps = R"(
      {"expect": {"opcode": "0x420D", "fields": [["u8", 1], ["u8", 12], ["u32", 9005], ["u8", 1], ["u8", 20],
        ["u32", 0]]}},
      {"send": [{"opcode": "0x420E", "fields": [["u8", 0], ["u8", 1], ["u8", 12], ["u8", 1], ["u8", 20]]}]},
      {"expect": {"opcode": "0x420D", "fields": [["u8", 1], ["u8", 0], ["u32", 9002], ["u8", 0], ["u8", 3],
        ["u32", 0]]}},
      {"send": [{"opcode": "0x420E", "fields": [["u8", 0], ["u8", 1], ["u8", 0], ["u8", 0], ["u8", 3]]}]},
      {"expect": {"opcode": "0x4219", "fields": [["u8", 1], ["u8", 20], ["u32", 9005]]}},
      {"send": [{"opcode": "0x4216", "fields": [["u8", 1], ["u8", 20], ["u32", 0], ["u16", 19]]}]})";

// The ring dropped: it lies three cells right of the keeper, in front of the own body and
// clear of the windows whatever cell the client asked for (up to five away on either side, where
// the own body may hide it), and its bag cell is confirmed empty.
constexpr const char* kRespond = R"({"when": {"opcode": "0x4203", "fields": [["u8", null], ["u8", null],
      ["u32", 9004], ["u16", null], ["u16", null], ["u8", null], ["u32", null]]},
     "send": [{"opcode": "0x420C", "fields": [["u8", 0], ["u16", 1], ["u32", 1], ["u16", 997],
        ["u16", 990], ["u8", 0], ["u32", 70004], ["u8", 7], ["u16", 8004], ["str", "Jade Ring"],
        ["u32", 9004], ["u32", 1], ["u32", 0], ["u8", 0], ["u8", 0], ["u8", 0]]},
      {"opcode": "0x4208", "fields": [["u8", {"echo": 0}], ["u8", {"echo": 1}], ["u8", 0]]}]})";

constexpr const char* kKeyI = "WM_KEYDOWN 73 1507329";

// The bag window stands at (740, 0); its cells start at (18, 248) inside it, 41 pixels apart.
int CellX(int cell)
{
    return 740 + 18 + 41 * (cell % 6) + 19;
}
int CellY(int cell)
{
    return 248 + 41 * (cell / 6) + 19;
}
// The potions, the hat and the ring, and where they go.
constexpr int kPotions = 12;
constexpr int kPotionsTo = 20;
constexpr int kHat = 0;
constexpr int kRing = 5;
const std::uint32_t kPotionColour = kDemoBagItems[4].colour;
const std::uint32_t kHatColour = kDemoBagItems[1].colour;
const std::uint32_t kRingColour = kDemoBagItems[3].colour;
// Open ground left of the character, clear of the windows.
constexpr int kGroundX = 420;
constexpr int kGroundY = 430;

std::vector<std::string> RightClick(int x, int y)
{
    return {"+300 WM_MOUSEMOVE 0 " + Point(x, y), "+100 WM_RBUTTONDOWN 2 " + Point(x, y), "wait frames 2 10000",
            "+0 WM_RBUTTONUP 0 " + Point(x, y)};
}

QuorTools::DemoControlRect EquipmentSlot3()
{
    QuorTools::DemoControlRect rect;
    EXPECT_TRUE(QuorTools::DemoControlPlace(64, 9, rect));
    return rect;
}

// Pixels of the world left of the bag window and above the chat: the ring's magenta (red far
// above green, blue well above green and below red), and the near-white of the glow that pulses
// over a ground item and pales it.
struct GroundPixels {
    int magenta = 0;
    int glow = 0;
};
GroundPixels CountGround(const worldroad::Picture& picture)
{
    GroundPixels count;
    for (int y = 0; y < 550; ++y)
        for (int x = 0; x < 735; ++x) {
            const std::uint32_t p = picture.At(x, y);
            const int r = static_cast<int>((p >> 16) & 0xFF);
            const int g = static_cast<int>((p >> 8) & 0xFF);
            const int b = static_cast<int>(p & 0xFF);
            count.magenta += r > g + 100 && b > g + 40 && r > b + 30 ? 1 : 0;
            count.glow += r > 230 && g > 230 && b > 230 ? 1 : 0;
        }
    return count;
}

// The ring on the ground: its magenta, or its glow.
bool RingShows(const GroundPixels& before, const GroundPixels& after)
{
    return after.magenta > before.magenta + 20 || after.glow > before.glow + 1000;
}

const bool added = worldroad::AddChapter({
    8500,
    "itemuse",
    "",
    kRespond,
    kSteps,
    [](worldroad::Road& road) {
        road.Script({"+1000 " + std::string(kKeyI), "wait shown 64 5000"});
        std::vector<std::string> lines = scriptedclient::Click(CellX(kPotions), CellY(kPotions));
        lines.push_back("+300 WM_MOUSEMOVE 0 " + Point(CellX(kPotionsTo), CellY(kPotionsTo)));
        road.Script(lines);
        worldroad::Picture held;
        ASSERT_TRUE(road.Capture("itemuse-held", held, 400));
        road.Script(scriptedclient::Click(CellX(kPotionsTo), CellY(kPotionsTo)));
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x420e: 00 01 0c 01 14", 20));
        worldroad::Picture moved;
        ASSERT_TRUE(road.Capture("itemuse-moved", moved, 400));

        lines = scriptedclient::Click(CellX(kHat), CellY(kHat));
        const std::vector<std::string> onEquipment = scriptedclient::ClickControl(64, 11);
        lines.insert(lines.end(), onEquipment.begin(), onEquipment.end());
        // The mouse leaves the slots: a tooltip would cover them.
        lines.push_back("+0 WM_MOUSEMOVE 0 " + Point(600, 300));
        road.Script(lines);
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x420e: 00 01 00 00 03", 20));
        worldroad::Picture equipped;
        ASSERT_TRUE(road.Capture("itemuse-equipped", equipped, 400));

        lines = scriptedclient::Click(CellX(kRing), CellY(kRing));
        const std::vector<std::string> onGround = scriptedclient::Click(kGroundX, kGroundY);
        lines.insert(lines.end(), onGround.begin(), onGround.end());
        road.Script(lines);
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x4208: 01 05 00", 20));
        // The ring's glow pulses, and it may come a frame late: captured until one shows.
        const GroundPixels before = CountGround(equipped);
        worldroad::Picture dropped;
        worldroad::CaptureUntil(road, "itemuse-dropped", dropped,
                                [&](const worldroad::Picture& shot) { return RingShows(before, CountGround(shot)); });

        road.Script(RightClick(CellX(kPotionsTo), CellY(kPotionsTo)));
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x4216", 20));
        road.Script({"+300 " + std::string(kKeyI), "+300 WM_MOUSEMOVE 0 " + Point(600, 300)});
    },
    [](const worldroad::Road& road) {
        const std::string log = road.ChapterLog("itemuse");
        // The ring went down next to the character: its place, the cell it asked for.
        std::vector<std::uint8_t> drop;
        std::size_t from = 0;
        ASSERT_TRUE(worldroad::NextRequest(log, "0x4203", drop, from)) << log;
        ASSERT_EQ(drop.size(), 15u);
        EXPECT_EQ(drop[0], 1);
        EXPECT_EQ(drop[1], kRing);
        EXPECT_EQ(worldroad::LittleEndian(drop, 2, 4), 9004u);
        EXPECT_EQ(drop[10], 0);
        EXPECT_EQ(worldroad::LittleEndian(drop, 11, 4), 1u);

        worldroad::Picture held, moved, equipped, dropped;
        ASSERT_TRUE(scriptedclient::ReadPicture(road.CapturePath("itemuse-held").string(), held));
        ASSERT_TRUE(scriptedclient::ReadPicture(road.CapturePath("itemuse-moved").string(), moved));
        ASSERT_TRUE(scriptedclient::ReadPicture(road.CapturePath("itemuse-equipped").string(), equipped));
        ASSERT_TRUE(scriptedclient::ReadPicture(road.CapturePath("itemuse-dropped").string(), dropped));
        // The potions ride at the mouse (their icon's corner at it), their cell left empty.
        const int mouseX = CellX(kPotionsTo);
        const int mouseY = CellY(kPotionsTo);
        EXPECT_TRUE(worldroad::NearColour(held.At(mouseX + 19, mouseY + 19), kPotionColour))
            << std::hex << held.At(mouseX + 19, mouseY + 19);
        EXPECT_FALSE(worldroad::NearColour(held.At(CellX(kPotions), CellY(kPotions)), kPotionColour));
        // Moved: in their new cell, gone from the old.
        EXPECT_TRUE(worldroad::NearColour(moved.At(CellX(kPotionsTo), CellY(kPotionsTo)), kPotionColour))
            << std::hex << moved.At(CellX(kPotionsTo), CellY(kPotionsTo));
        EXPECT_FALSE(worldroad::NearColour(moved.At(CellX(kPotions), CellY(kPotions)), kPotionColour));
        // The hat on equipment slot 3, its bag cell empty.
        const QuorTools::DemoControlRect slot = EquipmentSlot3();
        EXPECT_TRUE(worldroad::NearColour(equipped.At(slot.CentreX(), slot.CentreY()), kHatColour))
            << std::hex << equipped.At(slot.CentreX(), slot.CentreY());
        EXPECT_FALSE(worldroad::NearColour(equipped.At(CellX(kHat), CellY(kHat)), kHatColour));
        // The ring lies on the ground in its hue, gone from its cell and from the mouse.
        const GroundPixels before = CountGround(equipped);
        const GroundPixels after = CountGround(dropped);
        EXPECT_TRUE(RingShows(before, after)) << "magenta " << before.magenta << " to " << after.magenta << ", glow "
                                              << before.glow << " to " << after.glow;
        EXPECT_FALSE(worldroad::NearColour(dropped.At(CellX(kRing), CellY(kRing)), kRingColour));
        EXPECT_FALSE(worldroad::NearColour(dropped.At(kGroundX + 19, kGroundY + 19), kRingColour));
    },
});

} // namespace
