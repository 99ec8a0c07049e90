// A short fight led by the server near the own character, with a monster and a player it brings
// into view: the own attack on the monster echoed once per hit moment of its animation, the hit
// lowering the monster's gauge, an art without a hit moment echoed at once, the player hidden and
// shown again by a status effect, and the own death, whose fade asks to return where it fell; the
// refusal brings the view back, and the character stands up again. The monster and the player
// leave the view at the end.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "SpawnPictures.h"
#include "WorldRoad.h"
#include "writers/DemoCharacterWriter.h"

namespace {

using namespace spawnpictures;
using worldroad::Wait;

constexpr std::uint32_t kOwnId = 7001;
// The monster the own character attacks and the player the effect hides (class 2), the fight's
// own, beside the entry cell.
constexpr std::uint32_t kMonster = 5401;
constexpr std::uint32_t kPlayer = 400000401;
// The own cell as the fight's messages name it; the client echoes it and returns to it.
constexpr int kCellX = 987;
constexpr int kCellZ = 1000;

// The art's target: nothing the client knows, at a cell near the own one.
constexpr std::uint32_t kNobody = 5999;
constexpr int kArtCellX = 997;
constexpr int kArtCellZ = 998;

std::string U(int bits, long long value)
{
    return R"(["u)" + std::to_string(bits) + R"(", )" + std::to_string(value) + "]";
}

// The own attack as the client echoes it: attacker kind and id, cell, height, target kind and
// id, the attack number.
const std::string kAttackFields = U(8, 1) + ", " + U(32, kOwnId) + ", " + U(16, kCellX) + ", " + U(16, kCellZ) + ", " +
                                  U(8, 0) + ", " + U(8, 3) + ", " + U(32, kMonster) + ", " + U(8, 1);

QuorTools::Bytes MonsterInView()
{
    QuorTools::WireMonster m;
    m.id = kMonster;
    m.type = static_cast<std::uint8_t>(QuorTools::kDemoMonsterType);
    m.x = 990;
    m.z = 1004;
    m.gauge = 300;
    m.name = "Boar";
    return QuorTools::MonsterListBody({m});
}

std::string PlayerInView()
{
    QuorTools::WirePlayer player;
    player.id = kPlayer;
    player.playerClass = 2;
    player.x = 994;
    player.z = 996;
    player.name = "Dan";
    return worldroad::SendBody("0x4410", QuorTools::PlayerInfoBody(player));
}

// Behind a gate the play opens at its end: the monster and the player leave the view.
std::string LeaveTheView()
{
    return R"(      {"gate": "{gates}/fight-over"},
      {"send": [{"opcode": "0x3506", "fields": [)" +
           U(8, 0) + ", " + U(32, kMonster) + ", " + U(8, 3) + ", " + U(32, 0) +
           R"(]}, {"opcode": "0x3506", "fields": [)" + U(8, 0) + ", " + U(32, kPlayer) + ", " + U(8, 1) + ", " +
           U(32, 0) + "]}]}";
}

const std::string kSteps =
    Send("0x352E", MonsterInView()) + ",\n" + PlayerInView() + R"(,
      {"send": [{"opcode": "0x4004", "fields": [)" +
    kAttackFields + ", " + U(8, 9) + R"(]}]},
      {"expect": {"opcode": "0x4005", "fields": [)" +
    kAttackFields + R"(]}},
      {"wait": 3},
      {"send": [{"opcode": "0x4006", "fields": [)" +
    U(8, 2) + ", " + U(8, 1) + ", " + U(32, kOwnId) + ", " + U(16, kCellX) + ", " + U(16, kCellZ) + ", " + U(8, 0) +
    ", " + U(8, 3) + ", " + U(32, kMonster) + ", " + U(16, 300) + ", " + U(16, 265) + ", " + U(16, 35) + ", " +
    U(32, 0) + ", " + U(8, 0) + ", " + U(8, 1) + R"(]}]},
      {"wait": 3},
      {"send": [{"opcode": "0x4014", "fields": [)" +
    U(8, 0) + ", " + U(32, QuorTools::kDemoStillArt) + ", " + U(8, 0) + ", " + U(8, 1) + ", " + U(32, kOwnId) + ", " +
    U(16, kCellX) + ", " + U(16, kCellZ) + ", " + U(8, 0) + ", " + U(8, 3) + ", " + U(32, kNobody) + ", " +
    U(16, kArtCellX) + ", " + U(16, kArtCellZ) + ", " + U(8, 0) + ", " + U(16, 0) + ", " + U(8, 0) + R"(]}]},
      {"expect": {"opcode": "0x4015", "fields": [)" +
    U(32, QuorTools::kDemoStillArt) + ", " + U(8, 1) + ", " + U(32, kOwnId) + ", " + U(16, kCellX) + ", " +
    U(16, kCellZ) + ", " + U(8, 0) + ", " + U(8, 3) + ", " + U(32, kNobody) + ", " + U(16, kArtCellX) + ", " +
    U(16, kArtCellZ) + ", " + U(8, 0) +
    R"(]}},
      {"wait": 1},
      {"send": [{"opcode": "0x402C", "fields": [)" +
    U(8, 0) + ", " + U(32, kPlayer) + ", " + U(8, 1) + ", " + U(32, 178) + ", " + U(8, 1) + R"(]}]},
      {"gate": "{gates}/fight-hidden"},
      {"send": [{"opcode": "0x402E", "fields": [)" +
    U(8, 0) + ", " + U(32, kPlayer) + ", " + U(8, 1) + ", " + U(32, 178) + ", " + U(8, 1) + R"(]}]},
      {"wait": 3},
      {"send": [{"opcode": "0x4002", "fields": [)" +
    U(32, kOwnId) + ", " + U(8, 5) + ", " + U(16, 0) + ", " + U(16, kCellX) + ", " + U(16, kCellZ) + R"(]}]},
      {"expect": {"opcode": "0x4307", "fields": [)" +
    U(32, 1) + ", " + U(16, kCellX) + ", " + U(16, kCellZ) + R"(]}},
      {"send": [{"opcode": "0x4308", "fields": [)" +
    U(8, 13) + ", " + U(32, 1) + ", " + U(16, kCellX) + ", " + U(16, kCellZ) + ", " + U(8, 0) + R"(]}]},
      {"gate": "{gates}/fight-refused"},
      {"send": [{"opcode": "0x4002", "fields": [)" +
    U(32, kOwnId) + ", " + U(8, 0) + ", " + U(16, 0) + ", " + U(16, kCellX) + ", " + U(16, kCellZ) + R"(]}]},
      {"send": [{"opcode": "0x4436", "fields": []}]},
      )" +
    LeaveTheView();

const bool added = worldroad::AddChapter({
    400,
    "fight",
    // The second hit moment's echo, the same again; a slow frame may pass over it (see the check).
    R"({"opcode": "0x4005", "fields": [)" + kAttackFields + "]}",
    "",
    kSteps,
    [](worldroad::Road& road) {
        const std::string monster = "monster:" + std::to_string(kMonster);
        const std::string player = "player:" + std::to_string(kPlayer);
        // In view, whole; the hit lowers the monster's gauge to what it names.
        road.Script({Wait("object " + monster), Wait("object " + player), Wait("life " + monster + " 300"),
                     Wait("life " + monster + " 265", 30000), "wait frames 3 10000"});
        worldroad::Picture hit;
        ASSERT_TRUE(road.Capture("fight-hit", hit));
        // Effect 178 hides the other player; its removal, held until the client has seen it hidden
        // (a slow frame would miss a timed window), shows it again.
        road.Script({Wait("drawn " + player + " 0", 30000)});
        ASSERT_TRUE(worldroad::Sync(road));
        road.OpenGate("fight-hidden");
        road.Script({Wait("drawn " + player + " 1", 30000)});
        // The refused return brings its line and the view back; the map-loaded message after it,
        // held until the client has seen them, empties the system messages.
        road.Script({Wait("message 1 Can't%20use%20in%20this%20area", 30000), Wait("covered 0")});
        ASSERT_TRUE(worldroad::Sync(road));
        road.OpenGate("fight-refused");
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x4436", 30)) << road.ServerLog();
        road.OpenGate("fight-over");
        road.Script({Wait("gone " + monster), Wait("gone " + player)});
        ASSERT_TRUE(worldroad::Sync(road));
    },
    [](const worldroad::Road& road) {
        const std::string log = road.ChapterLog("fight");
        // Each hit moment echoes the attack with its fields unchanged (the step and the tolerated
        // request match them): two moments, two echoes. A slow frame that carries the animation
        // past its second moment and its end together passes over that moment, so one echo is
        // let pass. The art without a hit moment is echoed at once.
        int echoes = 0;
        for (std::size_t at = log.find("recv 0x4005"); at != std::string::npos; at = log.find("recv 0x4005", at + 1))
            ++echoes;
        EXPECT_GE(echoes, 1) << log;
        EXPECT_LE(echoes, 2) << log;
        EXPECT_NE(log.find("recv 0x4015"), std::string::npos) << log;
    },
});

} // namespace
