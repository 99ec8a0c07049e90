// Objects entering view on map 1, from the entry cell with an empty view: three players (a guild
// member in a party, a seated one, a hidden one, which is not drawn), sixteen monsters of two
// types, an NPC near the own character and a pet of the first player. The first player walks
// off, the second leaves the view; the mouse over a monster shows its name in the hover colour.
// At the end everyone leaves the view.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "SpawnPictures.h"
#include "WorldRoad.h"
#include "writers/DemoCharacterWriter.h"
#include "writers/SpawnEntryWriter.h"

namespace {

using namespace spawnpictures;

constexpr std::uint32_t kPet = 7101;
// About a name label: half its width, its height.
constexpr int kNameHalfWidth = 60, kNameHeight = 24;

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
    pet.id = kPet;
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

// Every object the chapter brought: the players left in view, the monsters, the NPC, the pet.
std::string LeaveTheView()
{
    std::string removals;
    const auto remove = [&removals](std::uint32_t id, int kind) {
        removals += (removals.empty() ? "" : ", ") + Message("0x3506", Fields({{0, 1}, {id, 4}, {kind, 1}, {0, 4}}));
    };
    remove(kFirstPlayer, 1);
    remove(kFirstPlayer + 2, 1);
    for (std::uint32_t id = kFirstMonster + 4; id < kFirstMonster + 20; ++id)
        remove(id, 3);
    remove(kNpc, 5);
    remove(kPet, 4);
    return R"(      {"send": [)" + removals + "]}";
}

const std::string kSteps = worldroad::OwnCellSteps(1000, 1000) + ",\n" + Send("0x4412", Players()) + ",\n" +
                           Send("0x352E", SpawnMonsters()) + ",\n" + Send("0x3532", Npcs()) + ",\n" +
                           Send("0x353C", Pets()) + R"(,
      {"gate": "{gates}/spawn-walk", "name": "spawn-walk"},
)" +
                           // The first player walks eight cells on; then the second stops and leaves the view.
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
      {"gate": "{gates}/spawn-over", "name": "spawn-over"},
)" + LeaveTheView();

std::string Monster(std::uint32_t id)
{
    return "monster:" + std::to_string(id);
}

std::string Player(std::uint32_t id)
{
    return "player:" + std::to_string(id);
}

// A listed monster whose body and name stand on open ground of the screen; the view turns (the
// mouse resting at the screen's left edge) until one does.
bool MonsterInOpen(worldroad::Road& road, std::uint32_t& id, worldroad::ScreenPoints& at)
{
    for (int turn = 0; turn < 32; ++turn) {
        for (id = kFirstMonster + 4; id < kFirstMonster + 20; ++id) {
            if (!worldroad::Where(road, id, at))
                continue;
            bool open = true;
            for (const int x : {at.headX - kNameHalfWidth, at.headX + kNameHalfWidth, at.BodyX()})
                for (const int y : {at.headY - kNameHeight, at.headY + kNameHeight, at.BodyY()})
                    open = open && x >= 0 && x < 1024 && y >= 0 && y < 768 && !worldroad::OverWindow(x, y);
            if (open)
                return true;
        }
        worldroad::TurnView(road, 512, 740);
    }
    return false;
}

// The monster's name in the hover colour about its head, and under it the level label's
// strength word, red for monsters eleven levels above.
int HoverNamePixels(const worldroad::Picture& picture, int headX, int headY)
{
    return CountNear(picture, HoverName, headX, headY - kNameHeight / 2, kNameHalfWidth, kNameHeight / 2 + 4);
}
int StrengthPixels(const worldroad::Picture& picture, int headX, int headY)
{
    return CountNear(picture, StrengthRed, headX, headY, kNameHalfWidth, kNameHeight);
}

// Where the hovered monster's head stood, for the check.
worldroad::ScreenPoints g_hovered;
std::uint32_t g_hoveredId = 0;

const bool added = worldroad::AddChapter({
    300,
    "spawn",
    "",
    "",
    kSteps,
    [](worldroad::Road& road) {
        using worldroad::Wait;
        ASSERT_TRUE(worldroad::OwnCellReached(road, 1000, 1000)) << road.ServerLog();
        // Everyone listed is registered; the hidden player is not drawn, the others are.
        std::vector<std::string> listed = {
            Wait("object " + Player(kFirstPlayer)),           Wait("object " + Player(kFirstPlayer + 1)),
            Wait("object " + Player(kFirstPlayer + 2)),       Wait("drawn " + Player(kFirstPlayer) + " 1"),
            Wait("drawn " + Player(kFirstPlayer + 1) + " 1"), Wait("drawn " + Player(kFirstPlayer + 2) + " 0"),
            Wait("at " + Player(kFirstPlayer) + " 992 1006"), Wait("object npc:" + std::to_string(kNpc)),
            Wait("object pet:" + std::to_string(kPet))};
        for (std::uint32_t id = kFirstMonster + 4; id < kFirstMonster + 20; ++id)
            listed.push_back(Wait("object " + Monster(id)));
        listed.insert(listed.end(), {"+0 WM_MOUSEMOVE 0 " + scriptedclient::Point(512, 740), "wait frames 3 10000",
                                     "+0 capture spawned"});
        road.Script(listed);
        // The walk and the leave end what those lines look at: they come once the client has run them.
        ASSERT_TRUE(worldroad::Sync(road));

        // The first player walks eight cells on; the second leaves the view. A walk ends within
        // 1.5 of its target, so from cell 992 it stops in cell 998 or 999.
        road.OpenGate("spawn-walk");
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x430c", 30)) << road.ServerLog();
        road.Script({Wait("at " + Player(kFirstPlayer) + " 999 1006")});
        road.OpenGate("spawn-leave");
        road.Script({Wait("gone " + Player(kFirstPlayer + 1))});

        // The mouse onto a monster in the open: its name in the hover colour above it.
        std::uint32_t monster = 0;
        ASSERT_TRUE(MonsterInOpen(road, monster, g_hovered)) << "no monster in the open";
        road.Script({"+100 WM_MOUSEMOVE 0 " + scriptedclient::Point(g_hovered.BodyX(), g_hovered.BodyY()),
                     Wait("hover " + Monster(monster)), "wait frames 3 10000"});
        // Where the name stands now: the monster may have turned or stepped since it was aimed at.
        ASSERT_TRUE(worldroad::Where(road, monster, g_hovered));
        g_hoveredId = monster;
        worldroad::Picture hover;
        ASSERT_TRUE(road.Capture("hover-monster", hover));

        // Left as found: the mouse off the world, everyone gone.
        road.Script({"+100 WM_MOUSEMOVE 0 " + scriptedclient::Point(512, 740)});
        road.OpenGate("spawn-over");
        road.Script({Wait("gone " + Player(kFirstPlayer)), Wait("gone " + Player(kFirstPlayer + 2)),
                     Wait("gone " + Monster(kFirstMonster + 19)), Wait("gone npc:" + std::to_string(kNpc)),
                     Wait("gone pet:" + std::to_string(kPet))});
        ASSERT_TRUE(worldroad::Sync(road));
    },
    [](const worldroad::Road&) {
        worldroad::Picture spawned, hover;
        EXPECT_TRUE(worldroad::ReadCapture("spawned", spawned));
        ASSERT_TRUE(worldroad::ReadCapture("hover-monster", hover));
        EXPECT_GE(HoverNamePixels(hover, g_hovered.headX, g_hovered.headY), 20)
            << "no monster name over monster " << g_hoveredId << ", its head at " << g_hovered.headX << ","
            << g_hovered.headY;
        EXPECT_GE(StrengthPixels(hover, g_hovered.headX, g_hovered.headY), 10)
            << "no level label by the monster's name";
    },
});

} // namespace
