// Monsters listed again on map 1 after the way back into it: the objects the map change gave back
// to the pool are handed out a second time and drawn. The monsters stay in view for the rest of
// the road, so the chapter comes after those that walk or probe the ground.
#include <gtest/gtest.h>

#include <string>

#include "SpawnPictures.h"
#include "WorldRoad.h"

namespace {

using namespace spawnpictures;

const bool added = worldroad::AddChapter({
    9850,
    "respawn",
    "",
    "",
    // A view without them first: the list comes five seconds after the chapter's beginning.
    R"(      {"wait": 5},
)" + Send("0x352E", SpawnMonsters()),
    [](worldroad::Road& road) {
        worldroad::Picture before;
        ASSERT_TRUE(road.Capture("respawn-before", before));
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x352e", 30));
        road.Script({"+1000 WM_MOUSEMOVE 0 " + scriptedclient::Point(512, 740)});
        // The camera faces where the way back left it: the view turns until they are in it.
        int x = 0, y = 0;
        EXPECT_TRUE(worldroad::FindInView(
            road, "respawned",
            [](const worldroad::Picture& view, int& fx, int& fy) {
                return Count(view, MonsterBody) >= 200 && Centre(view, MonsterBody, fx, fy);
            },
            x, y));
    },
    [](const worldroad::Road&) {
        worldroad::Picture before;
        worldroad::Picture respawned;
        ASSERT_TRUE(worldroad::ReadCapture("respawn-before", before));
        ASSERT_TRUE(worldroad::ReadCapture("respawned", respawned));
        EXPECT_LT(Count(before, MonsterBody), 50) << "monsters drawn before they are listed again";
        EXPECT_GE(Count(respawned, MonsterBody), 200) << "the monsters listed again are not drawn";
    },
});

} // namespace
