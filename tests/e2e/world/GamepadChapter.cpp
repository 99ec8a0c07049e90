// Playing with a game pad (a virtual one the client plugs in at its start), while the own
// character still stands on the entry cell: a monster appears on that cell and the life drops to
// half. Lock held puts the marker under the monster; Attack with it attacks the monster. At half
// life the pad rumbles about twice a second. The life button drinks the potion sent into the
// bag; the Menu button shows the menu bar and closes it again. Then the monster leaves and the
// life values go back to the none the road had.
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
constexpr int kMenuBar = 97;
// Where the menu bar shows: above the main bar, from the left.
constexpr int kBarLeft = 51, kBarTop = 681, kBarRight = 420, kBarBottom = 712;
// A rumble each 500 ms at half life; measured over this long.
constexpr int kRumbleWindowMs = 4000;

QuorTools::Bytes Prey()
{
    QuorTools::WireMonster m;
    m.id = kPrey;
    m.type = static_cast<std::uint8_t>(QuorTools::kDemoMonsterType);
    m.x = 1000;
    m.z = 1000;
    m.name = "Boar";
    return QuorTools::MonsterListBody({m});
}

std::string LifeMana(int maxLife, int life, int maxMana, int mana)
{
    return R"({"opcode": "0x3B0D", "fields": [["u16", )" + std::to_string(maxLife) + R"(], ["u16", )" +
           std::to_string(life) + R"(], ["u16", )" + std::to_string(maxMana) + R"(], ["u16", )" + std::to_string(mana) +
           R"(], ["u8", 0]]})";
}

const std::string kSteps = R"(      {"send": [)" + Message("0x352E", Prey()) + R"(,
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
      {"send": [{"opcode": "0x3506", "fields": [["u8", 0], ["u32", )" +
                           std::to_string(kPrey) + R"(], ["u8", 3], ["u32", 0]]}, )" + LifeMana(0, 0, 0, 0) + "]}";

std::vector<std::string> Press(int button)
{
    const std::string b = std::to_string(button);
    return {"+0 pad button " + b + " 1", "wait frames 3 10000", "+0 pad button " + b + " 0", "wait frames 2 10000"};
}

// The lock marker's hue (the click marker's magenta under its half-blue vertex colour).
bool MarkerHue(std::uint32_t p)
{
    return Red(p) > 150 && Green(p) < 90 && Blue(p) > 50 && Blue(p) < Red(p);
}

// Marker pixels `after` shows where `before` did not, around the own body.
int MarkerGained(const worldroad::Picture& before, const worldroad::Picture& after)
{
    int x = 512, y = 384;
    OwnBodyCentre(before, x, y);
    int count = 0;
    for (int py = std::max(0, y - 120); py < y + 120 && py < after.height; ++py)
        for (int px = std::max(0, x - 160); px < x + 160 && px < after.width; ++px)
            count += !worldroad::OverWindow(px, py) && MarkerHue(after.At(px, py)) && !MarkerHue(before.At(px, py));
    return count;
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

int ChangedInBar(const worldroad::Picture& a, const worldroad::Picture& b)
{
    return worldroad::ChangedPixels(a, b, kBarLeft, kBarTop, kBarRight, kBarBottom, 60);
}

const bool added = worldroad::AddChapter({
    60,
    "gamepad",
    R"({"opcode": "0x430B", "any_body": true}, {"opcode": "0x430F", "any_body": true})",
    "",
    kSteps,
    [](worldroad::Road& road) {
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3b0d", 30));
        road.Script({"+0 WM_MOUSEMOVE 0 " + scriptedclient::Point(600, 200)});
        worldroad::Picture before;
        ASSERT_TRUE(road.Capture("pad-before", before, 800));

        // Lock held: the marker under the monster, taken again until it shows.
        road.Script({"+0 pad button " + std::to_string(kLockButton) + " 1", "wait frames 3 10000"});
        worldroad::Picture locked;
        for (int look = 0; look < 6; ++look) {
            ASSERT_TRUE(road.Capture("pad-lock", locked, 300));
            if (MarkerGained(before, locked) >= 40)
                break;
        }
        // Attack with the lock held, then the lock let go.
        road.Script(Press(kAttackButton));
        EXPECT_TRUE(road.WaitForLog("channel: recv 0x4003", 30)) << road.ServerLog();
        road.Script({"+0 pad button " + std::to_string(kLockButton) + " 0", "wait frames 2 10000"});

        // Half life: a rumble every 500 ms (each stops by itself: the reports of 0 0 are not counted);
        // a life above 0.9 would rumble every second.
        const int first = Rumbles(road.ClientErrors());
        std::this_thread::sleep_for(std::chrono::milliseconds(kRumbleWindowMs));
        const int rumbles = Rumbles(road.ClientErrors()) - first;
        EXPECT_GE(rumbles, kRumbleWindowMs / 500 * 2 / 3) << road.ClientErrors();
        EXPECT_LE(rumbles, kRumbleWindowMs / 500 + 2) << road.ClientErrors();

        road.Script(Press(kLifeButton));
        EXPECT_TRUE(road.WaitForLog("channel: recv 0x4219", 30)) << road.ServerLog();

        std::vector<std::string> menu = Press(kMenuButton);
        menu.push_back("wait shown " + std::to_string(kMenuBar) + " 3000");
        road.Script(menu);
        worldroad::Picture shown;
        ASSERT_TRUE(road.Capture("pad-menu", shown, 300));
        // Left as found: the menu closed, the mouse back where it was, the monster gone.
        road.Script(Press(kMenuButton));
        road.Script({"+100 WM_MOUSEMOVE 0 " + scriptedclient::Point(600, 200)});
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3506", 30));
        worldroad::Picture after;
        ASSERT_TRUE(road.Capture("pad-after", after, 800));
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

        worldroad::Picture before, locked, shown, after;
        ASSERT_TRUE(worldroad::ReadCapture("pad-before", before));
        ASSERT_TRUE(worldroad::ReadCapture("pad-lock", locked));
        ASSERT_TRUE(worldroad::ReadCapture("pad-menu", shown));
        ASSERT_TRUE(worldroad::ReadCapture("pad-after", after));
        EXPECT_GE(MarkerGained(before, locked), 40) << "no lock marker under the monster";
        EXPECT_GE(ChangedInBar(before, shown), 200) << "no menu bar";
        EXPECT_LE(ChangedInBar(before, after), 50) << "the menu bar stayed";
    },
    {"QUOR_VIRTUAL_PAD=1"},
});

} // namespace
