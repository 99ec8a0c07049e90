// A click on a monster on map 1: the own character runs there, stops in reach and attacks; the
// server answers the attack and its hits, and the third hit fells the monster, which falls and
// leaves the view. Then the server walks another monster twelve cells.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "SpawnPictures.h"
#include "WorldRoad.h"

namespace {

using namespace spawnpictures;

// A lone monster between the own character and the others, short of the portal region that
// lies beside them.
constexpr std::uint32_t kPrey = 5301;

// The corner of the listed monsters nearest the own character, walked twelve cells on once the
// monster has fallen.
constexpr std::uint32_t kWalker = kFirstMonster + 4 + 3;

// `value`'s low `width` bytes, little-endian.
void Put(QuorTools::Bytes& body, std::uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        body.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::string Walk()
{
    QuorTools::Bytes body;
    const auto put = [&body](std::uint32_t value, int width) { Put(body, value, width); };
    put(0, 1);
    put(kWalker, 4);
    put(3, 1);
    put(982, 2);
    put(1008, 2);
    put(0, 1);
    put(994, 2);
    put(1008, 2);
    put(0, 1);
    put(0, 2);
    put(20, 1);
    put(9, 1);
    return Message("0x3508", body);
}

// The walker's throw at the own character, from the cell it walked to. The missile is small and
// flies for half the time given; each capture stalls the client's frames, so a quick flight shows
// it at the hand, then already inside the own body. Six seconds span many captures.
constexpr std::uint16_t kThrowTime = 12000;

std::string Throw()
{
    QuorTools::Bytes body;
    const auto put = [&body](std::uint32_t value, int width) { Put(body, value, width); };
    put(3, 1);
    put(kWalker, 4);
    put(994, 2);
    put(1008, 2);
    put(0, 1);
    put(1000, 2);
    put(1000, 2);
    put(0, 1);
    put(kThrowTime, 2);
    put(0, 1);
    put(7001, 4);
    put(1, 1);
    return Message("0x4008", body);
}

// The missile's body, lit or fogged: red and blue alike and well lit, little green.
bool MissileBody(std::uint32_t p)
{
    return Red(p) > 140 && Blue(p) > 120 && Green(p) * 100 < Red(p) * 45 && Blue(p) * 100 > Red(p) * 70;
}

// The own attack on the prey answered with its echo; every hit with a hit of 50, and the third
// also with the death and the removal of the prey, and six seconds later with another monster's
// walk. Only the prey's: the fight earlier on the road echoes its hits on another monster.
const std::string kAttackWhen =
    R"({"opcode": "0x4003", "fields": [["u8", 1], ["u32", 7001], ["u16", null], ["u16", null], ["u8", null], ["u8", 3], ["u32", )" +
    std::to_string(kPrey) + R"(], ["u8", null]]})";
const std::string kHitWhen =
    R"({"opcode": "0x4005", "fields": [["u8", 1], ["u32", 7001], ["u16", null], ["u16", null], ["u8", null], ["u8", 3], ["u32", )" +
    std::to_string(kPrey) + R"(], ["u8", null]]})";
const std::string kHit =
    R"({"opcode": "0x4006", "fields": [["u8", 2], ["u8", {"echo": 0}], ["u32", {"echo": 1}], ["u16", {"echo": 2}], ["u16", {"echo": 3}], ["u8", {"echo": 4}], ["u8", {"echo": 5}], ["u32", {"echo": 6}], ["u16", 300], ["u16", 200], ["u16", 50], ["u32", 0], ["u8", 0], ["u8", 1]]})";
const std::string kRespond =
    R"(      {"when": )" + kAttackWhen +
    R"(, "send": [{"opcode": "0x4004", "fields": [["u8", {"echo": 0}], ["u32", {"echo": 1}], ["u16", {"echo": 2}], ["u16", {"echo": 3}], ["u8", {"echo": 4}], ["u8", {"echo": 5}], ["u32", {"echo": 6}], ["u8", {"echo": 7}], ["u8", 9]]}]},
      {"when": )" +
    kHitWhen + R"(, "after": 3, "send": [)" + kHit +
    R"(, {"opcode": "0x3510", "fields": [["u8", 3], ["u32", {"echo": 6}], ["u8", 3], ["u16", 0], ["u8", 255]]}, {"opcode": "0x3506", "fields": [["u8", 0], ["u32", {"echo": 6}], ["u8", 3], ["u32", 0]]}],
       "timed": [{"after": 6, "send": [)" +
    Walk() + R"(]}, {"after": 12, "send": [)" + Throw() + R"(]}]},
      {"when": )" +
    kHitWhen + R"(, "send": [)" + kHit + "]}";

QuorTools::Bytes Prey()
{
    QuorTools::WireMonster m;
    m.id = kPrey;
    m.type = static_cast<std::uint8_t>(QuorTools::kDemoMonsterType);
    m.x = 993;
    m.z = 1003;
    m.name = "Boar";
    return QuorTools::MonsterListBody({m});
}

// Behind a gate the play opens at its end: the removal of every listed monster.
std::string LeaveTheView()
{
    std::string removals;
    for (std::uint32_t id = kFirstMonster + 4; id < kFirstMonster + 20; ++id) {
        QuorTools::Bytes body = {0};
        Put(body, id, 4);
        body.insert(body.end(), {3, 0, 0, 0, 0});
        removals += (removals.empty() ? "" : ", ") + Message("0x3506", body);
    }
    return R"(      {"gate": "{gates}/hunt-over"},
      {"send": [)" +
           removals + "]}";
}

const bool added = worldroad::AddChapter({
    9900,
    "hunt",
    "",
    kRespond,
    // The listed monsters (the walker among them) and the prey, whatever the chapters before left.
    Send("0x352E", SpawnMonsters()) + ",\n" + Send("0x352E", Prey()) + ",\n" + LeaveTheView(),
    [](worldroad::Road& road) {
        using worldroad::Wait;
        const std::string prey = "monster:" + std::to_string(kPrey);
        const std::string walker = "monster:" + std::to_string(kWalker);
        road.Script({Wait("object " + prey), Wait("object " + walker), "wait frames 3 10000"});
        worldroad::ScreenPoints at;
        ASSERT_TRUE(worldroad::Where(road, kPrey, at)) << "the prey is not in view";
        road.Script(scriptedclient::Click(at.BodyX(), at.BodyY()));
        road.Script(
            {"+100 WM_MOUSEMOVE 0 " + scriptedclient::Point(512, 740), Wait("target " + std::to_string(kPrey))});
        // In reach the attack goes on until the third hit fells the prey, which leaves the view.
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x4004", 60)) << road.ServerLog();
        road.Script({Wait("gone " + prey, 60000), "wait frames 3 10000", "+0 capture monster-gone"});
        // The walker walks twelve cells to (994, 1008), then throws at the own character; a body in
        // its way may stop it a cell or two short.
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3508", 60)) << road.ServerLog();
        road.Script({Wait("at " + walker + " 993 1008", 30000)});
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x4008", 60)) << road.ServerLog();
        worldroad::Picture missile;
        for (int look = 0; look < 30; ++look) {
            ASSERT_TRUE(road.Capture("missile", missile, 100));
            if (Count(missile, MissileBody) >= 12)
                break;
        }
        // At the end the listed monsters leave the view: the next chapter's clicks meet none.
        road.OpenGate("hunt-over");
        road.Script({Wait("gone " + walker), Wait("gone monster:" + std::to_string(kFirstMonster + 4))});
        ASSERT_TRUE(worldroad::Sync(road));
    },
    [](const worldroad::Road& road) {
        const std::string log = road.ChapterLog("hunt");
        // The attack on the prey, after the run there and its stop when it stood out of reach.
        const std::size_t attack = log.find("channel: recv 0x4003");
        ASSERT_NE(attack, std::string::npos) << "no attack:\n" << log;
        const std::size_t move = log.find("channel: recv 0x430b");
        if (move != std::string::npos && move < attack) {
            const std::size_t stop = log.find("channel: recv 0x430f", move);
            EXPECT_LT(stop, attack) << "the attack began before the run stopped:\n" << log;
        }
        std::size_t hits = 0;
        for (std::size_t at = log.find("channel: recv 0x4005", attack); at != std::string::npos;
             at = log.find("channel: recv 0x4005", at + 1))
            ++hits;
        EXPECT_GE(hits, 3u) << log;
        EXPECT_NE(log.find("channel: sent 0x3510"), std::string::npos) << log;

        worldroad::Picture missile;
        ASSERT_TRUE(worldroad::ReadCapture("missile", missile));
        EXPECT_GE(Count(missile, MissileBody), 12) << "no missile in flight";
    },
});

} // namespace
