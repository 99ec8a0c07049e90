// The map's own obstacles beside the start: a walk across the blocked strip stops short of it
// with "Can not go there", and a click onto the low platform's top takes the character up onto
// it, where the client shows it standing on the cell its stop names. Each chapter places the own
// character on the entry cell first and aims at the cells where the client says they lie on the
// screen; at its end the character goes back there.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "WorldRoad.h"
#include "writers/DemoInstallWriter.h"

namespace {

using scriptedclient::Click;
using worldroad::LittleEndian;
using worldroad::Wait;

constexpr int kStartX = 1000, kStartY = 1000;
// Past the strip on the start's row: the walk there must stop short of the strip.
constexpr int kPastStripX = QuorTools::kDemoBlockedStripX1 + 3;
// On the platform's top, on its far side from the start: a walk ends at most a stride before the
// cell clicked, still on the top.
constexpr int kOnPlatformX = QuorTools::kDemoPlatformX - QuorTools::kDemoPlatformHalfSide + 3;
constexpr int kPlatformNearEdgeX = QuorTools::kDemoPlatformX + QuorTools::kDemoPlatformHalfSide;

// The move and the stop the chapter's log holds, as (x, z, height) cells.
struct Walk {
    int destX = 0, destZ = 0;
    worldroad::Stop stop;
};

// The chapter's last move (any before it turned the view) and the stop after it.
bool WalkOf(const std::string& log, Walk& walk)
{
    std::vector<std::uint8_t> move, stop, next;
    std::size_t from = 0;
    if (!worldroad::NextRequest(log, "0x430b", move, from))
        return false;
    for (std::size_t later = from; worldroad::NextRequest(log, "0x430b", next, later); from = later)
        move = next;
    if (move.size() != 18 || !worldroad::NextRequest(log, "0x430f", stop, from))
        return false;
    walk.destX = static_cast<int>(LittleEndian(move, 9, 2));
    walk.destZ = static_cast<int>(LittleEndian(move, 11, 2));
    return worldroad::ReadStop(stop, walk.stop);
}

// The own character on the entry cell, and behind the chapter's gate back there again.
std::string Steps(const std::string& chapter)
{
    return worldroad::OwnCellSteps(kStartX, kStartY) + R"(,
      {"gate": "{gates}/)" +
           chapter + R"(-back"},
)" + worldroad::OwnCellSteps(kStartX, kStartY);
}

// The chapter's end: the character back on the entry cell, the capture as evidence. The placing
// moves the character and empties the system messages, so it comes once the client has run the
// chapter's waits and taken the capture.
void GoBack(worldroad::Road& road, const std::string& chapter)
{
    road.Script({"wait frames 3 10000", "+0 capture " + chapter});
    ASSERT_TRUE(worldroad::Sync(road));
    road.WaitFromHere();
    road.OpenGate(chapter + "-back");
    ASSERT_TRUE(worldroad::OwnCellReached(road, kStartX, kStartY)) << road.ServerLog();
}

const bool blocked = worldroad::AddChapter({
    80,
    "blocked",
    "",
    "",
    Steps("blocked"),
    [](worldroad::Road& road) {
        ASSERT_TRUE(worldroad::OwnCellReached(road, kStartX, kStartY)) << road.ServerLog();
        int x = 0, y = 0;
        ASSERT_TRUE(worldroad::SpotInView(road, kPastStripX, kStartY, 0, x, y)) << "the cell past the strip";
        road.WaitFromHere();
        road.Script(Click(x, y));
        ASSERT_TRUE(road.WaitForLog("channel: recv 0x430f", 30)) << road.ServerLog();
        road.Script({Wait("message 1 Can%20not%20go%20there")});
        GoBack(road, "blocked");
    },
    [](const worldroad::Road& road) {
        Walk walk;
        ASSERT_TRUE(WalkOf(road.ChapterLog("blocked"), walk)) << road.ChapterLog("blocked");
        ASSERT_GT(walk.destX, QuorTools::kDemoBlockedStripX1) << "the click fell short of the strip";
        EXPECT_LT(walk.stop.x, QuorTools::kDemoBlockedStripX0) << "the walk went through the strip";
        worldroad::Picture picture;
        EXPECT_TRUE(worldroad::ReadCapture("blocked", picture));
    },
});

const bool platform = worldroad::AddChapter({
    90,
    "platform",
    "",
    "",
    Steps("platform"),
    [](worldroad::Road& road) {
        ASSERT_TRUE(worldroad::OwnCellReached(road, kStartX, kStartY)) << road.ServerLog();
        int x = 0, y = 0;
        ASSERT_TRUE(worldroad::SpotInView(road, kOnPlatformX, QuorTools::kDemoPlatformDepth,
                                          QuorTools::kDemoPlatformHeight, x, y))
            << "the platform's top";
        road.WaitFromHere();
        road.Script(Click(x, y));
        worldroad::Stop stop;
        ASSERT_TRUE(worldroad::WalkEnded(road, stop)) << road.ServerLog();
        GoBack(road, "platform");
    },
    [](const worldroad::Road& road) {
        Walk walk;
        ASSERT_TRUE(WalkOf(road.ChapterLog("platform"), walk)) << road.ChapterLog("platform");
        EXPECT_NEAR(walk.destX, kOnPlatformX, 2) << "the click missed the cell aimed at";
        EXPECT_NEAR(walk.destZ, QuorTools::kDemoPlatformDepth, 2) << "the click missed the cell aimed at";
        // Ended on the top, between the cell clicked and the edge the walk came up over.
        EXPECT_GE(walk.stop.x, walk.destX - 1);
        EXPECT_LT(walk.stop.x, kPlatformNearEdgeX);
        EXPECT_NEAR(walk.stop.z, QuorTools::kDemoPlatformDepth, 2);
        EXPECT_EQ(walk.stop.height, QuorTools::kDemoGroundHeight + QuorTools::kDemoPlatformHeight)
            << "the character is not up on the platform";
        worldroad::Picture picture;
        EXPECT_TRUE(worldroad::ReadCapture("platform", picture));
    },
});

} // namespace
