// The map window: M opens the local view, the own marker white at the centre of its region over
// the map's picture with the compass in the corner; M again shows the whole map, reduced, with
// the green own marker and no compass; a third M closes it. The server sees nothing of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WorldRoad.h"
#include "writers/DemoInstallWriter.h"

namespace {

std::vector<std::string> PressM()
{
    constexpr int kScanCode = 0x32;
    return {"+200 WM_KEYDOWN 77 " + std::to_string((kScanCode << 16) | 1),
            "+50 WM_KEYUP 77 " + std::to_string((kScanCode << 16) | 1 | (3 << 30))};
}

std::vector<std::string> Then(std::vector<std::string> lines, const std::vector<std::string>& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

QuorTools::DemoControlRect Region()
{
    QuorTools::DemoControlRect region;
    EXPECT_TRUE(QuorTools::DemoControlPlace(66, 0, region));
    return region;
}

// Pixels of a square of side 2r + 1 around (x, y) near the colour.
int Near(const worldroad::Picture& picture, std::uint32_t colour, int x, int y, int r)
{
    return worldroad::CountNear(picture, colour, x - r, y - r, x + r + 1, y + r + 1);
}

const bool added = worldroad::AddChapter({
    1800,
    "map",
    "",
    "",
    "",
    [](worldroad::Road& road) {
        worldroad::Picture picture;
        road.Script(Then(PressM(), {"wait shown 66 5000", "wait frames 5 10000"}));
        ASSERT_TRUE(road.Capture("minimap-local", picture));
        road.Script(Then(PressM(), {"wait frames 5 10000"}));
        ASSERT_TRUE(road.Capture("minimap-whole", picture));
        road.Script(Then(PressM(), {"wait frames 3 10000"}));
        ASSERT_TRUE(road.Capture("minimap-closed", picture));
    },
    [](const worldroad::Road&) {
        const QuorTools::DemoControlRect region = Region();
        const int right = region.left + region.width;
        const int bottom = region.top + region.height;
        worldroad::Picture local;
        ASSERT_TRUE(worldroad::ReadCapture("minimap-local", local));
        // The own marker (7 pixels each way) white at the centre, the picture around it, the
        // compass in the region's corner, nothing of the map right of the region.
        EXPECT_GE(Near(local, 0xFFFFFFFF, region.CentreX(), region.CentreY(), 3), 40);
        EXPECT_GE(Near(local, QuorTools::kDemoMapPictureColour, right - 12, bottom - 12, 4), 60);
        EXPECT_GE(Near(local, QuorTools::kDemoCompassColour, region.left + 32, region.top + 32, 4), 60);
        EXPECT_EQ(Near(local, QuorTools::kDemoMapPictureColour, right + 20, region.CentreY(), 4), 0);

        // The whole map: 512 x 0.392 pixels from the region's corner, the green own marker on
        // it, no compass.
        worldroad::Picture whole;
        ASSERT_TRUE(worldroad::ReadCapture("minimap-whole", whole));
        const int side = 200;
        EXPECT_GE(
            worldroad::CountNear(whole, 0xFF00FF00, region.left, region.top, region.left + side, region.top + side),
            40);
        EXPECT_EQ(Near(whole, QuorTools::kDemoCompassColour, region.left + 32, region.top + 32, 4), 0);
        EXPECT_GE(worldroad::CountNear(whole, QuorTools::kDemoMapPictureColour, region.left, region.top,
                                       region.left + side, region.top + side),
                  side * side / 2);

        worldroad::Picture closed;
        ASSERT_TRUE(worldroad::ReadCapture("minimap-closed", closed));
        EXPECT_EQ(worldroad::CountNear(closed, QuorTools::kDemoMapPictureColour, region.left, region.top,
                                       region.left + side, region.top + side),
                  0);
    },
});

} // namespace
