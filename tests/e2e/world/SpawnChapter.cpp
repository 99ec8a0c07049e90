// Objects entering view on map 1: the answers to the view list's requests bring three players
// (a guild member in a party, a seated one, a hidden one), sixteen monsters of two types and an
// NPC near the own character, then a pet of the first player. The first player walks off, the
// second leaves the view; the mouse over a monster shows its name.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "SpawnPictures.h"
#include "WorldRoad.h"
#include "writers/DemoCharacterWriter.h"
#include "writers/SpawnEntryWriter.h"

namespace {

using namespace spawnpictures;

QuorTools::Bytes Players()
{
    std::vector<QuorTools::WirePlayer> players(3);
    const int classes[3] = {2, 3, 4};
    const int cells[3][2] = {{992, 1006}, {981, 995}, {992, 994}};
    const char* names[3] = {"Ally", "Sitter", "Shade"};
    for (int i = 0; i < 3; ++i) {
        QuorTools::WirePlayer& p = players[static_cast<std::size_t>(i)];
        p.id = kFirstPlayer + static_cast<std::uint32_t>(i);
        p.playerClass = static_cast<std::uint8_t>(classes[i]);
        p.x = static_cast<std::uint16_t>(cells[i][0]);
        p.z = static_cast<std::uint16_t>(cells[i][1]);
        p.name = names[i];
    }
    players[0].guildId = 77;
    players[0].partyId = 5;
    players[0].partyLeaderId = kFirstPlayer;
    players[1].posture = 7;
    players[2].hidden = 1;
    return QuorTools::PlayerListBody(players);
}

QuorTools::Bytes Npcs()
{
    QuorTools::WireNpc npc;
    npc.id = kNpc;
    npc.type = static_cast<std::uint8_t>(QuorTools::kDemoNpcType);
    npc.x = 1000;
    npc.z = 990;
    npc.name = "Keeper";
    return QuorTools::NpcListBody({npc});
}

QuorTools::Bytes Pets()
{
    QuorTools::WirePet pet;
    pet.id = 7101;
    pet.modelType = static_cast<std::uint8_t>(QuorTools::kDemoMonsterType);
    pet.x = 994;
    pet.z = 1008;
    pet.ownerId = kFirstPlayer;
    return QuorTools::PetListBody({pet});
}

QuorTools::Bytes Fields(const std::vector<std::pair<std::uint32_t, int>>& fields)
{
    QuorTools::Bytes body;
    for (const auto& [value, width] : fields)
        for (int i = 0; i < width; ++i)
            body.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return body;
}

const std::string kSteps = Send("0x4412", Players()) + ",\n" + Send("0x352E", SpawnMonsters()) + ",\n" +
                           Send("0x3532", Npcs()) + ",\n" + Send("0x353C", Pets()) + R"(,
      {"gate": "{gates}/spawn-walk", "name": "spawn-walk"},
)" +
                           // Once the spawns are captured the first player walks eight cells on; once its
                           // walk is captured the second stops and leaves the view.
                           Send("0x430C", Fields({{0, 1},
                                                  {kFirstPlayer, 4},
                                                  {992, 2},
                                                  {1006, 2},
                                                  {0, 1},
                                                  {1000, 2},
                                                  {1006, 2},
                                                  {0, 1},
                                                  {0, 2},
                                                  {0, 1},
                                                  {9, 1},
                                                  {2, 1}})) +
                           R"(,
      {"gate": "{gates}/spawn-leave", "name": "spawn-leave"},
)" + Send("0x4310", Fields({{0, 1}, {kFirstPlayer + 1, 4}, {981, 2}, {995, 2}, {0, 1}, {1, 1}})) +
                           ",\n" + Send("0x430A", Fields({{0, 1}, {kFirstPlayer + 1, 4}, {0, 1}, {0, 4}, {1, 1}})) +
                           R"(,
      {"wait": 6})";

const bool added = worldroad::AddChapter({
    300,
    "spawn",
    "",
    "",
    kSteps,
    [](worldroad::Road& road) {
        ASSERT_TRUE(WaitForSent(road, "0x353c")) << road.ServerLog();
        worldroad::Picture spawned;
        road.Script({"+1000 WM_MOUSEMOVE 0 " + scriptedclient::Point(512, 740)});
        ASSERT_TRUE(road.Capture("spawned", spawned));
        // The walk and the leave take frames that a loaded machine draws slowly: each capture is
        // taken again, a second apart, until it shows the change or five seconds have passed.
        const auto captureUntil = [&road](const char* name,
                                          const std::function<bool(const worldroad::Picture&)>& done) {
            worldroad::Picture picture;
            for (int i = 0; i < 5; ++i) {
                road.Script({"+1000 WM_MOUSEMOVE 0 " + scriptedclient::Point(512, 740)});
                if (!road.Capture(name, picture))
                    return false;
                if (done(picture))
                    break;
            }
            return true;
        };
        int bx0 = 0, by0 = 0;
        CentreNearOwn(spawned, BlueBody, bx0, by0);
        road.OpenGate("spawn-walk");
        ASSERT_TRUE(WaitForSent(road, "0x430c")) << road.ServerLog();
        road.Script({"+1000 WM_MOUSEMOVE 0 " + scriptedclient::Point(512, 740)});
        ASSERT_TRUE(captureUntil("moved", [bx0, by0](const worldroad::Picture& p) {
            int x = 0, y = 0;
            return CentreNearOwn(p, BlueBody, x, y) && (x - bx0) * (x - bx0) + (y - by0) * (y - by0) > 6 * 6;
        }));
        road.OpenGate("spawn-leave");
        ASSERT_TRUE(WaitForSent(road, "0x430a")) << road.ServerLog();
        ASSERT_TRUE(captureUntil("left", [](const worldroad::Picture& p) { return CountNearOwn(p, GreenBody) < 10; }));
        // The mouse onto one monster, under its name (the pet wears the monsters' model, not
        // their name colour): the name stays above it, in the monsters' colour.
        int mx = 0, my = 0;
        ASSERT_TRUE(OneOf(spawned, HoverName, mx, my)) << "no monster name in spawned";
        my += 35;
        road.Script({"+100 WM_MOUSEMOVE 0 " + scriptedclient::Point(mx, my)});
        worldroad::Picture hover;
        road.Script({"+500 WM_MOUSEMOVE 0 " + scriptedclient::Point(mx, my)});
        ASSERT_TRUE(road.Capture("hover-monster", hover));
        road.Script({"+100 WM_MOUSEMOVE 0 " + scriptedclient::Point(512, 740)});
    },
    [](const worldroad::Road& road) {
        worldroad::Picture spawned, hover, moved, left;
        ASSERT_TRUE(scriptedclient::ReadPicture(road.CapturePath("spawned").string(), spawned));
        ASSERT_TRUE(scriptedclient::ReadPicture(road.CapturePath("hover-monster").string(), hover));
        ASSERT_TRUE(scriptedclient::ReadPicture(road.CapturePath("moved").string(), moved));
        ASSERT_TRUE(scriptedclient::ReadPicture(road.CapturePath("left").string(), left));
        int x = 0, y = 0;
        EXPECT_GE(CountNearOwn(spawned, BlueBody), 30) << "no class 2 body in spawned";
        EXPECT_GE(CountNearOwn(spawned, GreenBody), 30) << "no class 3 body in spawned";
        EXPECT_GE(Count(spawned, MonsterBody), 200) << "too few monsters in spawned";
        EXPECT_GE(Count(spawned, NpcBody), 30) << "no NPC in spawned";
        EXPECT_LT(Count(spawned, GoldBody), 10) << "the hidden class 4 player is drawn";
        // The monster's name in its hover colour, over the monster under the mouse.
        ASSERT_TRUE(OneOf(spawned, HoverName, x, y));
        EXPECT_GE(CountNear(hover, HoverName, x, y, 70, 30), 20) << "no monster name over the monster";
        EXPECT_GE(CountNear(hover, MonsterBody, x, y + 35, 40, 30), 100) << "no monster under the mouse";
        // Under its name the level label's strength word, red for monsters eleven levels above
        // (the topmost monster's label may stand partly behind a window).
        EXPECT_GE(CountNear(spawned, StrengthRed, x, y, 50, 25), 10) << "no level label by the monster's name";
        // The first player moved eight cells on.
        int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
        ASSERT_TRUE(CentreNearOwn(spawned, BlueBody, bx0, by0));
        ASSERT_TRUE(CentreNearOwn(moved, BlueBody, bx1, by1)) << "the class 2 body is gone in moved";
        // Eight cells seen along the view's depth move the body only a few pixels on the screen;
        // a body that did not walk stays within a pixel or two.
        EXPECT_GT((bx1 - bx0) * (bx1 - bx0) + (by1 - by0) * (by1 - by0), 6 * 6) << "the player did not walk";
        // The second player left.
        EXPECT_GE(CountNearOwn(moved, GreenBody), 30);
        EXPECT_LT(CountNearOwn(left, GreenBody), 10) << "the player that left is still drawn";
    },
});

} // namespace
