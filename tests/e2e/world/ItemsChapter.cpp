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

// The weapon slot: 76 x 76 at (20, 80) inside the window.
constexpr int kWeaponX = 740 + 20 + 38;
constexpr int kWeaponY = 80 + 38;

const bool added = worldroad::AddChapter({
    600,
    "items",
    "",
    "",
    worldroad::BagSetUpSteps(),
    [](worldroad::Road& road) {
        road.Script(worldroad::BagSetUpWaits());
        // The worn sword at 10 % asks for its repair among the system messages.
        road.Script({worldroad::Wait("message 1 You%20must%20repair%20the%20items%20at%20the%20store.")});
        road.Script({"+0 " + std::string(kKeyI), worldroad::Wait("shown WND_INVENTORY"),
                     "+0 WM_MOUSEMOVE 0 " + scriptedclient::Point(kBagSpots[1].x, kBagSpots[1].y),
                     "wait frames 3 10000"});
        worldroad::Picture first;
        ASSERT_TRUE(road.Capture("inventory", first));
        // The sword worn at 10 % blinks its warning every half second: a picture of each phase,
        // taken on the frame the client says it is in. A capture can come a phase late on a slow
        // frame, so the phase is awaited and taken again until the picture shows it (the check
        // says which never did).
        for (const auto& [name, lit] : {std::pair{"inventory-warning-lit", true}, {"inventory-warning-dark", false}})
            for (int attempt = 0; attempt < 8; ++attempt) {
                road.Script({worldroad::Wait(lit ? "warning 1" : "warning 0")});
                ASSERT_TRUE(road.Capture(name, first));
                if (worldroad::NearColour(first.At(kWarnX, kWarnY), QuorTools::kDemoWarnColour) == lit)
                    break;
            }
        road.Script({"+0 " + std::string(kKeyI), worldroad::Wait("hidden WND_INVENTORY"),
                     "+0 WM_MOUSEMOVE 0 " + scriptedclient::Point(600, 300), "wait frames 3 10000"});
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
        // The hovered armour's name box with its white lines over the bag.
        // (The bag's own rims are a darker grey: an open bag alone shows a few dozen such pixels.)
        EXPECT_GE(worldroad::CountNear(open, 0xFFFFFFFF, 760, 300, 1024, 520, 16), 300)
            << "no name box over the hovered armour";
        for (const auto& [name, lit] : {std::pair{"inventory-warning-lit", true}, {"inventory-warning-dark", false}}) {
            worldroad::Picture phase;
            ASSERT_TRUE(worldroad::ReadCapture(name, phase));
            EXPECT_EQ(worldroad::NearColour(phase.At(kWarnX, kWarnY), QuorTools::kDemoWarnColour), lit)
                << name << ": " << std::hex << phase.At(kWarnX, kWarnY);
        }
    },
});

} // namespace
