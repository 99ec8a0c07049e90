// A short fight led by the server near the own character: the own attack on a monster echoed
// once per hit moment of its animation, the hit with its number, an art without a hit moment
// echoed at once, a player hidden and shown again by a status effect, and the own death, whose
// fade asks to return where it fell; the refusal brings the view back, and the character stands
// up again.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "SpawnPictures.h"
#include "WorldRoad.h"
#include "writers/DemoCharacterWriter.h"

namespace {

using namespace spawnpictures;

constexpr std::uint32_t kOwnId = 7001;
// The first monster of the spawn chapter's list and its first player (class 2).
constexpr std::uint32_t kMonster = kFirstMonster + 4;
// Where the earlier chapters leave the own character.
constexpr int kCellX = 987;
constexpr int kCellZ = 1000;
// The art's target: nothing the client knows, at a cell on the walk's way, so that the caster
// turns back to the facing the walk left and the portal stays ahead.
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

const std::string kSteps =
    R"(      {"send": [{"opcode": "0x4004", "fields": [)" + kAttackFields + ", " + U(8, 9) + R"(]}]},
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
    U(8, 0) + ", " + U(32, kFirstPlayer) + ", " + U(8, 1) + ", " + U(32, 178) + ", " + U(8, 1) + R"(]}]},
      {"wait": 5},
      {"send": [{"opcode": "0x402E", "fields": [)" +
    U(8, 0) + ", " + U(32, kFirstPlayer) + ", " + U(8, 1) + ", " + U(32, 178) + ", " + U(8, 1) + R"(]}]},
      {"wait": 3},
      {"send": [{"opcode": "0x4002", "fields": [)" +
    U(32, kOwnId) + ", " + U(8, 5) + ", " + U(16, 0) + ", " + U(16, kCellX) + ", " + U(16, kCellZ) + R"(]}]},
      {"expect": {"opcode": "0x4307", "fields": [)" +
    U(32, 1) + ", " + U(16, kCellX) + ", " + U(16, kCellZ) + R"(]}},
      {"send": [{"opcode": "0x4308", "fields": [)" +
    U(8, 13) + ", " + U(32, 1) + ", " + U(16, kCellX) + ", " + U(16, kCellZ) + ", " + U(8, 0) + R"(]}]},
      {"wait": 3},
      {"send": [{"opcode": "0x4002", "fields": [)" +
    U(32, kOwnId) + ", " + U(8, 0) + ", " + U(16, 0) + ", " + U(16, kCellX) + ", " + U(16, kCellZ) + R"(]}]},
      {"send": [{"opcode": "0x4436", "fields": []}]},
      {"wait": 3})";

// The mean value of the view above the windows.
int Brightness(const worldroad::Picture& picture)
{
    long sum = 0, n = 0;
    for (int y = 250; y < 540; y += 4)
        for (int x = 330; x < 1024; x += 4) {
            const std::uint32_t p = picture.At(x, y);
            sum += (Red(p) + Green(p) + Blue(p)) / 3;
            ++n;
        }
    return static_cast<int>(sum / n);
}

const bool added = worldroad::AddChapter({
    400,
    "fight",
    // The second hit moment's echo, the same again; a slow frame may pass over it (see the check).
    R"({"opcode": "0x4005", "fields": [)" + kAttackFields + "]}",
    "",
    kSteps,
    [](worldroad::Road& road) {
        // Each capture waits for its message, then for the frames that draw it.
        const auto captureAfter = [&road](const char* opcode, int ms, const char* name) {
            worldroad::Picture picture;
            if (!WaitForSent(road, opcode))
                return false;
            road.Script({"+" + std::to_string(ms) + " WM_MOUSEMOVE 0 " + scriptedclient::Point(512, 740)});
            return road.Capture(name, picture);
        };
        ASSERT_TRUE(WaitForLogged(road, "channel: recv 0x4005")) << road.ServerLog();
        ASSERT_TRUE(captureAfter("0x4004", 0, "before-hit"));
        // The hit, the hiding and the showing again take a few frames, which a loaded machine
        // draws slowly: the captures are taken again, a moment apart, until they show it or six
        // tries have passed.
        const auto captureUntil = [&road](const char* opcode, const char* name,
                                          const std::function<bool(const worldroad::Picture&)>& done,
                                          int intervalMs = 500) {
            if (!WaitForSent(road, opcode))
                return false;
            worldroad::Picture picture;
            for (int i = 0; i < 6; ++i) {
                road.Script({"+" + std::to_string(intervalMs) + " WM_MOUSEMOVE 0 " + scriptedclient::Point(512, 740)});
                if (!road.Capture(name, picture))
                    return false;
                if (done(picture))
                    break;
            }
            return true;
        };
        worldroad::Picture beforeHit;
        ASSERT_TRUE(worldroad::ReadCapture("before-hit", beforeHit));
        int mx = 0, my = 0;
        ASSERT_TRUE(Centre(beforeHit, MonsterBody, mx, my)) << "no monster in before-hit";
        ASSERT_TRUE(captureUntil(
            "0x4006", "hit",
            [&beforeHit, mx, my](const worldroad::Picture& p) {
                return Changed(beforeHit, p, mx, my, 300, 200) >= 300;
            },
            200))
            << road.ServerLog();
        ASSERT_TRUE(captureUntil("0x402c", "hidden", [](const worldroad::Picture& p) {
            return CountNearOwn(p, BlueBody) < 10;
        })) << road.ServerLog();
        ASSERT_TRUE(captureUntil("0x402e", "shown", [](const worldroad::Picture& p) {
            return CountNearOwn(p, BlueBody) >= 30;
        })) << road.ServerLog();
        ASSERT_TRUE(captureAfter("0x4308", 1500, "after-death")) << road.ServerLog();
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
        worldroad::Picture before, hit, hidden, shown, afterDeath;
        ASSERT_TRUE(scriptedclient::ReadPicture(road.CapturePath("before-hit").string(), before));
        ASSERT_TRUE(scriptedclient::ReadPicture(road.CapturePath("hit").string(), hit));
        ASSERT_TRUE(scriptedclient::ReadPicture(road.CapturePath("hidden").string(), hidden));
        ASSERT_TRUE(scriptedclient::ReadPicture(road.CapturePath("shown").string(), shown));
        ASSERT_TRUE(scriptedclient::ReadPicture(road.CapturePath("after-death").string(), afterDeath));
        // The number and the hit effect among the monsters, off the windows: falling snow alone
        // changes a few dozen pixels there, the hit's flash well over a thousand.
        int mx = 0, my = 0;
        ASSERT_TRUE(Centre(before, MonsterBody, mx, my)) << "no monster in before-hit";
        EXPECT_GE(Changed(before, hit, mx, my, 300, 200), 300) << "nothing drawn over the monsters in hit";
        // Effect 178 hides the other player; its removal shows it again.
        EXPECT_LT(CountNearOwn(hidden, BlueBody), 10) << "the hidden player is drawn";
        EXPECT_GE(CountNearOwn(shown, BlueBody), 30) << "the player is not shown again";
        // After the refused return the view is back: terrain, not black.
        EXPECT_GT(Brightness(afterDeath), 20) << "the screen stayed dark after the refused return";
    },
});

} // namespace
