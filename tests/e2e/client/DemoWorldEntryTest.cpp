// QuorClient on the demo installation against the demo's own scenario, in one run as a newcomer
// plays it: the select screen shows each character as the world has it; "Hero" enters map 1 as
// itself, a click on open ground walks it there, the exit menu's "Another Character" goes back to
// the select screen, whose list comes again, and the second character enters as itself. The
// client asks for the map entry with the picked character's id, the map entry names that id
// back, the main bar comes up over the world, and the status the channel sends is that
// character's own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ScriptedClientRun.h"
#include "WorldRoad.h"
#include "interface/WindowIds.h"
#include "interface/windows/ExitMenu.h"
#include "interface/windows/StatusWindow.h"
#include "writers/DemoCharacterWriter.h"
#include "writers/DemoInstallWriter.h"

namespace {

using namespace scriptedclient;
using worldroad::Wait;

std::string DemoScenario()
{
    return ReadWholeFile(std::string(QUOR_SOURCE_DIR) + "/tools/scripted_server/scenarios/demo.json");
}

// The little-endian bytes of a 16- or 32-bit value as the server logs a body.
std::string LoggedBytes(unsigned value, int width)
{
    std::string text;
    for (int i = 0; i < width; ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02x", (value >> (8 * i)) & 0xFF);
        text += (i == 0 ? "" : " ") + std::string(byte);
    }
    return text;
}

bool Captured(const std::string& name)
{
    const std::filesystem::path path = kArtefacts / (name + ".png");
    return std::filesystem::exists(path) && std::filesystem::file_size(path) > 0;
}

struct DemoCharacter {
    const char* name;
    // The name as a script's text condition writes it (code page 949 bytes as %XX).
    const char* scriptName;
    int slot;
    int charClass;
    unsigned id;
    unsigned level;
};

// The demo's two characters, as the channel's bindings give their level to the world.
constexpr DemoCharacter kHero{"Hero", "Hero", 0, 1, 7001, 12};
constexpr DemoCharacter kSecond{"the second, Hangul-named character", "%B0%A1%B3%AA", 1, 3, 7002, 45};

// Open ground on the entry's left as the camera first looks, clear of the keepers and of the
// guild war structures; the entry cell is (1000, 1000).
constexpr int kWalkToX = 1000, kWalkToZ = 988;

class DemoWorldEntryTest : public ScriptedClientTest {
protected:
    // On the select screen: picks the character by a click on its body, found by its class's
    // hue, checks what the screen tells of it, then Game Start into map 1. The idle camera
    // circles the characters and turns by the frame's length: the press waits until the body lies
    // under the mouse as the next frame tests it, for a slow frame's turn would carry a body the
    // last frame hovered away from the press.
    void PickAndEnter(ChildProcess& client, worldroad::Road& road, const DemoCharacter& c)
    {
        const std::string view = "select-" + std::to_string(c.id);
        std::filesystem::remove(kArtefacts / (view + ".png"));
        AppendScript({Wait("shown " + std::to_string(WND_CHAR_SELECT)),
                      Wait("slot " + std::to_string(c.slot) + " " + c.scriptName), Wait("covered 0"),
                      "wait frames 20 20000", "+3000 capture " + view});
        ASSERT_TRUE(WaitFor(
            client, [&] { return Captured(view); }, kLoadingSeconds))
            << ReadWholeFile(StderrPath());
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Picture picture;
        ASSERT_TRUE(ReadPicture((kArtefacts / (view + ".png")).string(), picture));
        int bodyX = 0;
        int bodyY = 0;
        ASSERT_TRUE(FindHue(picture, QuorTools::kDemoBodyColours[c.charClass - 1], bodyX, bodyY)) << view;
        road.WaitFromHere();
        std::vector<std::string> pick = {
            "+300 WM_MOUSEMOVE 0 " + Point(bodyX, bodyY), "wait under " + std::to_string(c.slot) + " 120000",
            "+0 WM_LBUTTONDOWN 1 " + Point(bodyX, bodyY), "wait frames 2 10000",
            "+0 WM_LBUTTONUP 0 " + Point(bodyX, bodyY), Wait("shown " + std::to_string(WND_CHAR_INFO)),
            // The select screen tells the name and the level the world gives the character.
            Wait("text WND_CHAR_INFO 2 Name%20:%20" + std::string(c.scriptName)),
            Wait("text WND_CHAR_INFO 3 Level%20:%20" + std::to_string(c.level)),
            // The camera turns to the picked character first.
            "+2500 WM_MOUSEMOVE 0 0"};
        const std::vector<std::string> start = ClickControl(WND_CHAR_SELECT, 1);
        pick.insert(pick.end(), start.begin(), start.end());
        pick.push_back("+1000 capture entering-" + std::to_string(c.id));
        const std::string capture = "entered-" + std::to_string(c.id);
        std::filesystem::remove(kArtefacts / (capture + ".png"));
        pick.push_back(Wait("shown " + std::to_string(WND_MAIN_BAR), kLoadingSeconds * 1000));
        AppendScript(pick);

        // The world entry and the map entry name the picked character; the map entry's answer
        // names it back and the client reports the map loaded with it.
        const std::string id = LoggedBytes(c.id, 4);
        ASSERT_TRUE(road.WaitForLog("channel: kept own = " + std::to_string(c.id), kLoadingSeconds))
            << ReadWholeFile(StderrPath()) << road.ServerLog();
        ASSERT_TRUE(
            road.WaitForLog("recv 0x4305 (answered by rule), 8 body bytes: " + id + " 01 00 00 00", kLoadingSeconds))
            << ReadWholeFile(StderrPath()) << road.ServerLog();
        ASSERT_TRUE(
            road.WaitForLog("recv 0x4435 (answered by rule), 8 body bytes: " + id + " 01 00 00 00", kLoadingSeconds))
            << ReadWholeFile(StderrPath()) << road.ServerLog();
        // Its own status: the level leads the block; the experience lies between the level's
        // thresholds the character information gives.
        ASSERT_TRUE(road.WaitForLog("sent 0x3b02 (timed): " + LoggedBytes(c.level, 2) + " ", 30)) << road.ServerLog();
        AppendScript(
            {Wait("text WND_STATUS " + std::to_string(static_cast<int>(StatusControl::Experience)) + " 500%20/%202000"),
             "+1000 capture " + capture});
        // The main bar over the world: the script's waits did not run out.
        ASSERT_TRUE(WaitFor(
            client, [&] { return Captured(capture); }, kLoadingSeconds))
            << TimedOutWait(ReadWholeFile(StderrPath()));
    }

    // Twin's trade request, twenty seconds in, is cancelled; then a click on open ground walks
    // the character off the entry cell to where the move request says.
    void WalkOnOpenGround(ChildProcess& client, worldroad::Road& road, const DemoCharacter& c)
    {
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3d92 (timed)", 60)) << road.ServerLog();
        road.Script({Wait("shown WND_NOTICE"), "wait frames 3 10000"});
        road.Script(worldroad::ClickRect(road, "WND_NOTICE", 2));
        road.Script({Wait("hidden WND_NOTICE"), Wait("at player:" + std::to_string(c.id) + " 1000 1000")});
        ASSERT_TRUE(worldroad::Sync(road)) << TimedOutWait(road.ClientErrors());
        int x = 0, y = 0;
        ASSERT_TRUE(worldroad::SpotInView(road, kWalkToX, kWalkToZ, 0, x, y)) << "the cell walked to";
        road.WaitFromHere();
        road.Script(Click(x, y));
        ASSERT_TRUE(road.WaitForLog("channel: recv 0x430b", 30)) << road.ServerLog();
        std::vector<std::uint8_t> move;
        std::size_t from = road.ServerLog().rfind("channel: recv 0x430b");
        ASSERT_TRUE(worldroad::NextRequest(road.ServerLog(), "0x430b", move, from));
        ASSERT_EQ(move.size(), 18u);
        EXPECT_EQ(worldroad::LittleEndian(move, 4, 2), 1000u);
        EXPECT_EQ(worldroad::LittleEndian(move, 6, 2), 1000u);
        const unsigned toX = worldroad::LittleEndian(move, 9, 2);
        const unsigned toZ = worldroad::LittleEndian(move, 11, 2);
        EXPECT_NEAR(static_cast<int>(toX), kWalkToX, 3);
        EXPECT_NEAR(static_cast<int>(toZ), kWalkToZ, 3);
        // A slow frame's stride ends the walk short of the cell clicked: the stop says where.
        worldroad::Stop stop;
        ASSERT_TRUE(worldroad::WalkEnded(road, stop, c.id)) << road.ServerLog();
        EXPECT_LT(stop.z, 1000) << "the character did not leave the entry cell";
        EXPECT_GE(stop.z, static_cast<int>(toZ) - 1) << "the walk went past the cell clicked";
        const std::string walked = "walked-" + std::to_string(c.id);
        std::filesystem::remove(kArtefacts / (walked + ".png"));
        road.Script({"+0 capture " + walked});
        ASSERT_TRUE(WaitFor(
            client, [&] { return Captured(walked); }, kLoadingSeconds))
            << TimedOutWait(road.ClientErrors());
    }

    // X, then the exit menu's "Another Character": the logout ends the world's timers and the
    // list comes again.
    void AnotherCharacter(worldroad::Road& road)
    {
        road.WaitFromHere();
        road.Script(worldroad::KeyPress('X', 0x2D));
        road.Script({Wait("shown " + std::to_string(WND_EXIT_MENU)), "wait frames 3 10000"});
        road.Script(worldroad::ClickRect(road, "WND_EXIT_MENU", static_cast<int>(ExitMenuControl::AnotherCharacter)));
        ASSERT_TRUE(road.WaitForLog("channel: timers ended", 30)) << road.ServerLog();
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x440a", 30)) << road.ServerLog();
    }
};

TEST_F(DemoWorldEntryTest, HeroWalksThenAnotherCharacterEntersAsItself)
{
    const std::string scenario = DemoScenario();
    ASSERT_FALSE(scenario.empty());
    scripted::Server server(scenario.c_str(), 120);
    ASSERT_GT(server.Port("login"), 0);
    ASSERT_GT(server.Port("channel"), 0);
    ASSERT_NO_FATAL_FAILURE(WriteInstallation(server.Port("login")));

    AppendScript({"500 WM_KEYDOWN 27 0"});
    ChildProcess client(kClient, {"tester|a|b|rest"}, ClientEnvironment(), StderrPath());
    ASSERT_TRUE(client.Started());
    ASSERT_NO_FATAL_FAILURE(OnToTheCharacterList(client, server));
    worldroad::RoadRun road([this](const std::vector<std::string>& lines) { AppendScript(lines); }, StderrPath(),
                            desc.settingsPath, dir.Path(), client, server);

    {
        SCOPED_TRACE(kHero.name);
        ASSERT_NO_FATAL_FAILURE(PickAndEnter(client, road, kHero));
        ASSERT_NO_FATAL_FAILURE(WalkOnOpenGround(client, road, kHero));
        ASSERT_NO_FATAL_FAILURE(AnotherCharacter(road));
    }
    // From the logout to the next world entry the world's timers send nothing.
    const std::string log = server.Log();
    const std::size_t logout = log.find("channel: timers ended");
    {
        SCOPED_TRACE(kSecond.name);
        ASSERT_NO_FATAL_FAILURE(PickAndEnter(client, road, kSecond));
    }
    const std::string after = server.Log();
    const std::size_t entry = after.find("channel: kept own = 7002", logout);
    ASSERT_NE(entry, std::string::npos);
    EXPECT_EQ(after.substr(logout, entry - logout).find("(timed)"), std::string::npos)
        << after.substr(logout, entry - logout);

    ASSERT_NO_FATAL_FAILURE(CloseAndExpectCleanClientEnd(client));
    // The demo's server replays for the next player: it never completes, and its wait for a next
    // player's login runs out on a run slower than that wait, but nothing else failed.
    const std::string ended = server.Log();
    for (std::size_t at = ended.find("FAILED"); at != std::string::npos; at = ended.find("FAILED", at + 1))
        EXPECT_EQ(ended.compare(at, 30, "FAILED: no connection 2 within"), 0) << ended;
}

} // namespace
