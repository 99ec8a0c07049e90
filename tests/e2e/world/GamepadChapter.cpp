// Playing with a game pad (a virtual one the client plugs in at its start), the own character
// placed on the entry cell with the demo's bag, a potion in slot 35 of bag page 1, a monster on
// that cell and half life. Lock held puts the marker under the monster; Attack with it attacks
// the monster. At half life the pad rumbles about twice a second. The life button drinks the
// potion; the Menu button shows the menu bar and closes it again. Then the monster and the
// potion leave and the life values go back to none, which stops the rumble.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "SpawnPictures.h"
#include "WorldRoad.h"

namespace {

using namespace spawnpictures;

// The monster on the own (entry) cell, and the potion (type 21000) in slot 35 of bag page 1.
constexpr std::uint32_t kPrey = 5601;
constexpr std::uint32_t kPotionUid = 9601;
constexpr int kPotionSlot = 35;
// The pad's buttons in the first layout.
constexpr int kMenuButton = 0, kAttackButton = 2, kLifeButton = 5, kLockButton = 10;
constexpr int kCellX = 1000, kCellY = 1000;
// A rumble each 500 ms at half life; measured over this long.
constexpr int kRumbleWindowMs = 4000;

QuorTools::Bytes Prey()
{
    QuorTools::WireMonster m;
    m.id = kPrey;
    m.type = static_cast<std::uint8_t>(QuorTools::kDemoMonsterType);
    m.x = kCellX;
    m.z = kCellY;
    m.name = "Boar";
    return QuorTools::MonsterListBody({m});
}

std::string LifeMana(int maxLife, int life, int maxMana, int mana)
{
    return R"({"opcode": "0x3B0D", "fields": [["u16", )" + std::to_string(maxLife) + R"(], ["u16", )" +
           std::to_string(life) + R"(], ["u16", )" + std::to_string(maxMana) + R"(], ["u16", )" + std::to_string(mana) +
           R"(], ["u8", 0]]})";
}

// The own cell, the bag, the monster, the potion and the life first; behind the chapter's gate
// at its end the monster's removal, the potion's and the life values of none.
const std::string kSteps = worldroad::OwnCellSteps(kCellX, kCellY) + ",\n" + worldroad::BagSetUpSteps() +
                           R"(,
      {"send": [)" + Message("0x352E", Prey()) +
                           R"(,
        {"opcode": "0x420A", "fields": [["u8", 2], ["u8", )" +
                           std::to_string(kPotionSlot) + R"(], ["u32", )" + std::to_string(kPotionUid) +
                           R"(], ["u16", 21000], ["u8", 23], ["u8", 0], ["u16", 21000], ["str", ""], ["u32", 1000],
          ["u16", 0], ["u8", 0], ["u16", 20], ["u16", 100], ["u16", 0]]}, )" +
                           LifeMana(400, 200, 200, 50) + R"(]},
      {"expect": {"opcode": "0x4003", "fields": [["u8", 1], ["u32", 7001], ["u16", null], ["u16", null], ["u8", null],
        ["u8", 3], ["u32", )" +
                           std::to_string(kPrey) +
                           R"(], ["u8", null]]}},
      {"expect": {"opcode": "0x4219", "fields": [["u8", 2], ["u8", )" +
                           std::to_string(kPotionSlot) + R"(], ["u32", )" + std::to_string(kPotionUid) + R"(]]}},
      {"gate": "{gates}/gamepad-over"},
      {"send": [{"opcode": "0x3506", "fields": [["u8", 0], ["u32", )" +
                           std::to_string(kPrey) + R"(], ["u8", 3], ["u32", 0]]},
        {"opcode": "0x4208", "fields": [["u8", 2], ["u8", )" +
                           std::to_string(kPotionSlot) + R"(], ["u8", 0]]}, )" + LifeMana(0, 0, 0, 0) + "]}";

std::vector<std::string> Press(int button)
{
    const std::string b = std::to_string(button);
    return {"+0 pad button " + b + " 1", "wait frames 3 10000", "+0 pad button " + b + " 0", "wait frames 2 10000"};
}

// The rumbles the pad reported that moved its motors.
int Rumbles(const std::string& errors)
{
    std::istringstream lines(errors);
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("[pad] rumble ", 0) == 0 && line != "[pad] rumble 0 0")
            ++count;
    }
    return count;
}

const bool added = worldroad::AddChapter({
    60,
    "gamepad",
    R"({"opcode": "0x430B", "any_body": true}, {"opcode": "0x430F", "any_body": true})",
    "",
    kSteps,
    [](worldroad::Road& road) {
        using worldroad::Wait;
        const std::string prey = "monster:" + std::to_string(kPrey);
        ASSERT_TRUE(worldroad::OwnCellReached(road, kCellX, kCellY)) << road.ServerLog();
        road.Script(worldroad::BagSetUpWaits());
        road.Script({Wait("item 1 " + std::to_string(kPotionSlot) + " " + std::to_string(kPotionUid)),
                     Wait("object " + prey), Wait("life 7001 200"), Wait("hidden WND_MENU_BAR"),
                     "+0 WM_MOUSEMOVE 0 " + scriptedclient::Point(600, 200)});

        // Lock held: the marker under the monster.
        road.Script({"+0 pad button " + std::to_string(kLockButton) + " 1",
                     Wait("marker " + std::to_string(kCellX) + " " + std::to_string(kCellY)), "wait frames 3 10000",
                     "+0 capture pad-lock"});
        // Attack with the lock held takes the monster as the target; then the lock let go.
        road.Script(Press(kAttackButton));
        EXPECT_TRUE(road.WaitForLog("channel: recv 0x4003", 30)) << road.ServerLog();
        road.Script({Wait("target " + std::to_string(kPrey)), "+0 pad button " + std::to_string(kLockButton) + " 0",
                     "wait frames 2 10000"});
        ASSERT_TRUE(worldroad::Sync(road));

        // Half life: a rumble every 500 ms (each stops by itself: the reports of 0 0 are not counted);
        // a life above 0.9 would rumble every second.
        const int first = Rumbles(road.ClientErrors());
        std::this_thread::sleep_for(std::chrono::milliseconds(kRumbleWindowMs));
        const int rumbles = Rumbles(road.ClientErrors()) - first;
        EXPECT_GE(rumbles, kRumbleWindowMs / 500 * 2 / 3) << road.ClientErrors();
        EXPECT_LE(rumbles, kRumbleWindowMs / 500 + 2) << road.ClientErrors();

        road.Script(Press(kLifeButton));
        EXPECT_TRUE(road.WaitForLog("channel: recv 0x4219", 30)) << road.ServerLog();

        road.Script(Press(kMenuButton));
        road.Script({Wait("shown WND_MENU_BAR", 3000), Wait("shown WND_SYSTEM_BAR"), "wait frames 3 10000",
                     "+0 capture pad-menu"});
        road.Script(Press(kMenuButton));
        road.Script({Wait("hidden WND_MENU_BAR", 3000), Wait("hidden WND_SYSTEM_BAR"),
                     "+100 WM_MOUSEMOVE 0 " + scriptedclient::Point(600, 200)});
        // Left as found: the monster and the potion gone, no life values, once the menu's capture
        // and waits have run on the scene they were written for.
        ASSERT_TRUE(worldroad::Sync(road));
        road.OpenGate("gamepad-over");
        road.Script({Wait("gone " + prey), Wait("item 1 " + std::to_string(kPotionSlot) + " 0"), Wait("life 7001 0")});
        ASSERT_TRUE(worldroad::Sync(road));
    },
    [](const worldroad::Road& road) {
        const std::string log = road.ChapterLog("gamepad");
        std::vector<std::uint8_t> body;
        std::size_t from = 0;
        ASSERT_TRUE(worldroad::NextRequest(log, "0x4003", body, from)) << "no attack";
        ASSERT_GE(body.size(), 15u);
        EXPECT_EQ(body[10], 3) << "a monster";
        EXPECT_EQ(worldroad::LittleEndian(body, 11, 4), kPrey);
        from = 0;
        ASSERT_TRUE(worldroad::NextRequest(log, "0x4219", body, from)) << "no potion";
        ASSERT_EQ(body.size(), 6u);
        EXPECT_EQ(body[0], 2) << "bag page 1";
        EXPECT_EQ(body[1], kPotionSlot);
        EXPECT_EQ(worldroad::LittleEndian(body, 2, 4), kPotionUid);
        worldroad::Picture locked, menu;
        EXPECT_TRUE(worldroad::ReadCapture("pad-lock", locked));
        EXPECT_TRUE(worldroad::ReadCapture("pad-menu", menu));
    },
    {"QUOR_VIRTUAL_PAD=1"},
});

} // namespace
