// The bag and the equipment: item lists fill them with the demo items, the I key opens the bag
// over the icons with their hues, the worn sword shows its force marks, and the I key again
// closes it and the icons go with it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "WorldRoad.h"
#include "writers/DemoBagItems.h"

namespace {

using QuorTools::kDemoBagItems;

// The equipment (the sword worn at 10 %) and the two bag pages, as the server sends them.
constexpr const char* kSteps = R"(
      {"send": [
        {"opcode": "0x4418", "fields": [["u8", 0], ["u8", 1], ["u8", 0], ["u32", 9001], ["u16", 8001],
          ["u8", 1], ["u8", 0], ["u16", 8001], ["str", ""], ["u32", 1000], ["u16", 0], ["u8", 0], ["u16", 1],
          ["u16", 1], ["u16", 0], ["u16", 0], ["u16", 0], ["u16", 0], ["u8", 0], ["u16", 10], ["u16", 100],
          ["u16", 10], ["u16", 5], ["u16", 5], ["u16", 0], ["u16", 0], ["u16", 0], ["u16", 0], ["u16", 0],
          ["u16", 0], ["u8", 0], ["u8", 0], ["u8", 0], ["u8", 1], ["u8", 0], ["u8", 0], ["u8", 0], ["u8", 0],
          ["u8", 10], ["u8", 21], ["u8", 50]]},
        {"opcode": "0x4418", "fields": [["u8", 1], ["u8", 4], ["u8", 0], ["u32", 9002], ["u16", 8002],
          ["u8", 4], ["u8", 0], ["u16", 8002], ["str", ""], ["u32", 1000], ["u16", 0], ["u8", 0], ["u16", 1],
          ["u16", 1], ["u16", 0], ["u16", 0], ["u16", 0], ["u16", 0], ["u8", 0], ["u16", 100], ["u16", 100],
          ["u16", 10], ["u16", 5], ["u16", 5], ["u16", 0], ["u16", 0], ["u16", 0], ["u16", 0], ["u16", 0],
          ["u16", 0], ["u8", 0], ["u8", 0], ["u8", 0], ["u8", 1], ["u8", 0], ["u8", 0], ["u8", 0], ["u8", 0],
          ["u8", 0], ["u8", 0], ["u8", 0], ["u8", 2], ["u32", 9003], ["u16", 8003], ["u8", 2], ["u8", 0],
          ["u16", 8003], ["str", ""], ["u32", 1000], ["u16", 0], ["u8", 0], ["u16", 1], ["u16", 1], ["u16", 0],
          ["u16", 0], ["u16", 0], ["u16", 0], ["u8", 0], ["u16", 100], ["u16", 100], ["u16", 10], ["u16", 5],
          ["u16", 5], ["u16", 0], ["u16", 0], ["u16", 0], ["u16", 0], ["u16", 0], ["u16", 0], ["u8", 0],
          ["u8", 0], ["u8", 0], ["u8", 1], ["u8", 0], ["u8", 0], ["u8", 0], ["u8", 0], ["u8", 0], ["u8", 0],
          ["u8", 0], ["u8", 5], ["u32", 9004], ["u16", 8004], ["u8", 7], ["u8", 0], ["u16", 8004], ["str", ""],
          ["u32", 1000], ["u16", 0], ["u8", 0], ["u16", 1], ["u16", 1], ["u16", 0], ["u16", 0], ["u16", 0],
          ["u16", 0], ["u8", 0], ["u16", 100], ["u16", 100], ["u16", 10], ["u16", 5], ["u16", 5], ["u16", 0],
          ["u16", 0], ["u16", 0], ["u16", 0], ["u16", 0], ["u16", 0], ["u8", 0], ["u8", 0], ["u8", 0],
          ["u8", 1], ["u8", 0], ["u8", 0], ["u8", 0], ["u8", 0], ["u8", 12], ["u32", 9005], ["u16", 8005],
          ["u8", 23], ["u8", 0], ["u16", 8005], ["str", ""], ["u32", 1000], ["u16", 0], ["u8", 0], ["u16", 20],
          ["u16", 100], ["u16", 0]]},
        {"opcode": "0x4418", "fields": [["u8", 2], ["u8", 4], ["u8", 0], ["u32", 9006], ["u16", 8006],
          ["u8", 25], ["u8", 0], ["u16", 8006], ["str", ""], ["u32", 1000], ["u16", 0], ["u8", 0], ["u16", 1],
          ["u8", 2], ["u16", 25], ["u16", 25], ["u8", 1], ["u32", 9007], ["u16", 8007], ["u8", 22], ["u8", 0],
          ["u16", 8007], ["str", ""], ["u32", 1000], ["u16", 0], ["u8", 0], ["u16", 1], ["u32", 0], ["u8", 0],
          ["u16", 0], ["u16", 0], ["u8", 2], ["u32", 9008], ["u16", 8008], ["u8", 27], ["u8", 0],
          ["u16", 8008], ["str", ""], ["u32", 1000], ["u16", 0], ["u8", 0], ["u16", 1], ["u8", 0], ["u32", 12],
          ["u8", 3], ["u8", 7], ["u8", 19], ["u8", 24], ["u32", 0], ["u8", 3], ["u32", 9009], ["u16", 8009],
          ["u8", 21], ["u8", 0], ["u16", 8009], ["str", ""], ["u32", 1000], ["u16", 0], ["u8", 0], ["u16", 1],
          ["u16", 1], ["u32", 0], ["u8", 0], ["u8", 0], ["u8", 0]]}]})";

// The I key, as the keyboard reports it (scan code 23).
constexpr const char* kKeyI = "WM_KEYDOWN 73 1507329";

// The bag window stands at (740, 0); its cells start at (18, 248) inside it, 41 pixels apart.
struct Spot {
    const char* what;
    int x, y;
    std::uint32_t colour;
};
int CellX(int cell, int width = 1)
{
    return 740 + 18 + 41 * (cell % 6) + 19 * width;
}
int CellY(int cell, int height = 1)
{
    return 248 + 41 * (cell / 6) + 19 * height;
}
const Spot kBagSpots[] = {
    {"hat", CellX(0), CellY(0), kDemoBagItems[1].colour},
    {"armour", CellX(2, 2), CellY(2, 2), kDemoBagItems[2].colour},
    {"ring", CellX(5), CellY(5), kDemoBagItems[3].colour},
    {"potions", CellX(12), CellY(12), kDemoBagItems[4].colour},
};
// The weapon's durability warning stands at (0, 730)-(30, 760).
constexpr int kWarnX = 15;
constexpr int kWarnY = 745;
constexpr int kBlinkCaptures = 8;

// The weapon slot: 76 x 76 at (20, 80) inside the window.
constexpr int kWeaponX = 740 + 20 + 38;
constexpr int kWeaponY = 80 + 38;

const bool added = worldroad::AddChapter({
    600,
    "items",
    "",
    "",
    kSteps,
    [](worldroad::Road& road) {
        // The lists went out right after the chapter before ended.
        road.Script({"+1000 " + std::string(kKeyI), "wait shown 64 5000",
                     "+300 WM_MOUSEMOVE 0 " + scriptedclient::Point(kBagSpots[1].x, kBagSpots[1].y)});
        worldroad::Picture first;
        ASSERT_TRUE(road.Capture("inventory", first));
        // The warning blinks every half second: captures a quarter second apart see it on and off.
        for (int i = 0; i < kBlinkCaptures; ++i) {
            worldroad::Picture blink;
            ASSERT_TRUE(road.Capture("inventory-blink-" + std::to_string(i), blink, 250));
        }
        road.Script({"+0 " + std::string(kKeyI), "+300 WM_MOUSEMOVE 0 " + scriptedclient::Point(600, 300)});
        worldroad::Picture closed;
        ASSERT_TRUE(road.Capture("inventory-closed", closed));
    },
    [](const worldroad::Road& road) {
        worldroad::Picture open;
        worldroad::Picture closed;
        ASSERT_TRUE(scriptedclient::ReadPicture(road.CapturePath("inventory").string(), open));
        ASSERT_TRUE(scriptedclient::ReadPicture(road.CapturePath("inventory-closed").string(), closed));
        for (const Spot& spot : kBagSpots) {
            EXPECT_TRUE(worldroad::NearColour(open.At(spot.x, spot.y), spot.colour))
                << spot.what << ": " << std::hex << open.At(spot.x, spot.y);
            EXPECT_FALSE(worldroad::NearColour(closed.At(spot.x, spot.y), spot.colour))
                << spot.what << " after closing";
        }
        EXPECT_TRUE(worldroad::NearColour(open.At(kWeaponX, kWeaponY), kDemoBagItems[0].colour))
            << "sword: " << std::hex << open.At(kWeaponX, kWeaponY);
        // The force marks cover the weapon's right edge, over its icon.
        EXPECT_FALSE(worldroad::NearColour(open.At(kWeaponX + 34, kWeaponY + 32), kDemoBagItems[0].colour))
            << "no force mark";
        // The worn weapon's repair message in red among the system messages, and the hovered
        // armour's name box with its white lines over the bag.
        EXPECT_GE(worldroad::CountNear(open, 0xFFFF0000, 0, 540, 330, 600, 80), 20) << "no repair message";
        // (The bag's own rims are a darker grey: an open bag alone shows a few dozen such pixels.)
        EXPECT_GE(worldroad::CountNear(open, 0xFFFFFFFF, 760, 300, 1024, 520, 16), 300)
            << "no name box over the hovered armour";
        int on = worldroad::NearColour(open.At(kWarnX, kWarnY), QuorTools::kDemoWarnColour) ? 1 : 0;
        for (int i = 0; i < kBlinkCaptures; ++i) {
            worldroad::Picture blink;
            ASSERT_TRUE(
                scriptedclient::ReadPicture(road.CapturePath("inventory-blink-" + std::to_string(i)).string(), blink));
            on += worldroad::NearColour(blink.At(kWarnX, kWarnY), QuorTools::kDemoWarnColour) ? 1 : 0;
        }
        EXPECT_GT(on, 0) << "the durability warning never shows";
        EXPECT_LT(on, kBlinkCaptures + 1) << "the durability warning does not blink";
    },
});

} // namespace
