// Monsters listed again on map 1 after the way back into it: the objects the map change gave back
// to the pool are handed out a second time, registered and placed in the view. The monsters stay in view for the rest of
// the road, so the chapter comes after those that walk or probe the ground.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "SpawnPictures.h"
#include "WorldRoad.h"

namespace {

using namespace spawnpictures;

const bool added = worldroad::AddChapter({
    9850,
    "respawn",
    "",
    "",
    // A view without them first: the list comes once the client has shown it is empty.
    R"(      {"gate": "{gates}/respawn-empty"},
)" + Send("0x352E", SpawnMonsters()),
    [](worldroad::Road& road) {
        // None of them is registered before the list; each is after it, and stands on the screen.
        road.Script({worldroad::Wait("gone monster:" + std::to_string(kFirstMonster + 4))});
        ASSERT_TRUE(worldroad::Sync(road));
        road.OpenGate("respawn-empty");
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x352e", 30));
        std::vector<std::string> listed;
        for (std::uint32_t id = kFirstMonster + 4; id < kFirstMonster + 20; ++id)
            listed.push_back(worldroad::Wait("object monster:" + std::to_string(id)));
        listed.push_back("wait frames 3 10000");
        road.Script(listed);
        EXPECT_FALSE(worldroad::Ask(road, "where monster:" + std::to_string(kFirstMonster + 4)).ends_with("none"));
        worldroad::Picture respawned;
        ASSERT_TRUE(road.Capture("respawned", respawned));
    },
    [](const worldroad::Road&) {
        worldroad::Picture respawned;
        EXPECT_TRUE(worldroad::ReadCapture("respawned", respawned));
    },
});

} // namespace
