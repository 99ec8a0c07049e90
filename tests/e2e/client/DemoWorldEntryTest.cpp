// QuorClient on the demo installation against the demo's own scenario: each of the two
// characters the channel lists enters the world on map 1 as itself. The client asks for the map
// entry with the picked character's id, the map entry names that id back, the main bar comes up
// over the world, and the status the channel sends is that character's own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ScriptedClientRun.h"
#include "interface/WindowIds.h"
#include "writers/DemoCharacterWriter.h"
#include "writers/DemoInstallWriter.h"

namespace {

using namespace scriptedclient;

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

using DemoWorldEntryTest = ScriptedClientTest;

TEST_F(DemoWorldEntryTest, EitherListedCharacterEntersMapOneAsItself)
{
    struct Case {
        const char* name;
        int slot;
        int charClass;
        unsigned id;
        unsigned level;
    };
    const Case cases[] = {{"Hero", 0, 1, 7001, 12}, {"the second, Hangul-named character", 1, 3, 7002, 45}};

    const std::string scenario = DemoScenario();
    ASSERT_FALSE(scenario.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A server of its own: the road to the list waits for lines of this run's log.
        scripted::Server server(scenario.c_str(), 120);
        ASSERT_GT(server.Port("login"), 0);
        ASSERT_GT(server.Port("channel"), 0);
        // The client deletes the server list it read: each run gets the installation anew.
        std::filesystem::remove_all(dir.Path() / "install");
        std::filesystem::remove(ScriptPath());
        ASSERT_NO_FATAL_FAILURE(WriteInstallation(server.Port("login")));
        const auto loggedInRun = [&](const std::string& text) { return server.Log().find(text) != std::string::npos; };

        AppendScript({"500 WM_KEYDOWN 27 0"});
        ChildProcess client(kClient, {"tester|a|b|rest"}, ClientEnvironment(), StderrPath());
        ASSERT_TRUE(client.Started());
        ASSERT_NO_FATAL_FAILURE(OnToTheCharacterList(client, server));

        // Game Start shows once a character is picked: a click on its body, found by its class's
        // hue. The idle camera circles the characters, so the press waits until the scene hovers
        // that slot under the mouse.
        const std::string view = "select-" + std::to_string(c.id);
        std::filesystem::remove(kArtefacts / (view + ".png"));
        AppendScript({"wait shown " + std::to_string(WND_CHAR_SELECT) + " 20000", "+3000 capture " + view});
        ASSERT_TRUE(WaitFor(
            client, [&] { return Captured(view); }, 60))
            << ReadWholeFile(StderrPath());
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Picture picture;
        ASSERT_TRUE(ReadPicture((kArtefacts / (view + ".png")).string(), picture));
        int bodyX = 0;
        int bodyY = 0;
        ASSERT_TRUE(FindHue(picture, QuorTools::kDemoBodyColours[c.charClass - 1], bodyX, bodyY)) << view;
        std::vector<std::string> pick = {
            "+300 WM_MOUSEMOVE 0 " + Point(bodyX, bodyY), "wait hovered " + std::to_string(c.slot) + " 120000",
            "+0 WM_LBUTTONDOWN 1 " + Point(bodyX, bodyY), "wait frames 2 10000",
            "+0 WM_LBUTTONUP 0 " + Point(bodyX, bodyY), "wait shown " + std::to_string(WND_CHAR_INFO) + " 20000",
            // The camera turns to the picked character first.
            "+2500 WM_MOUSEMOVE 0 0"};
        const std::vector<std::string> start = ClickControl(WND_CHAR_SELECT, 1);
        pick.insert(pick.end(), start.begin(), start.end());
        pick.push_back("+1000 capture entering-" + std::to_string(c.id));
        const std::string capture = "entered-" + std::to_string(c.id);
        std::filesystem::remove(kArtefacts / (capture + ".png"));
        pick.push_back("wait shown " + std::to_string(WND_MAIN_BAR) + " 60000");
        pick.push_back("+1000 capture " + capture);
        AppendScript(pick);

        // The world entry and the map entry name the picked character; the map entry's answer
        // names it back and the client reports the map loaded with it.
        const std::string id = LoggedBytes(c.id, 4);
        ASSERT_TRUE(WaitFor(
            client, [&] { return loggedInRun("channel: kept own = " + std::to_string(c.id)); }, 90))
            << ReadWholeFile(StderrPath()) << server.Log();
        ASSERT_TRUE(WaitFor(
            client, [&] { return loggedInRun("recv 0x4305 (answered by rule), 8 body bytes: " + id + " 01 00 00 00"); },
            60))
            << ReadWholeFile(StderrPath()) << server.Log();
        ASSERT_TRUE(WaitFor(
            client, [&] { return loggedInRun("recv 0x4435 (answered by rule), 8 body bytes: " + id + " 01 00 00 00"); },
            60))
            << ReadWholeFile(StderrPath()) << server.Log();
        // Its own status: the level leads the block.
        ASSERT_TRUE(WaitFor(
            client, [&] { return loggedInRun("sent 0x3b02 (timed): " + LoggedBytes(c.level, 2) + " "); }, 30))
            << server.Log();
        // The main bar over the world: the script's wait for it did not run out.
        ASSERT_TRUE(WaitFor(
            client, [&] { return Captured(capture); }, 90))
            << ReadWholeFile(StderrPath());
        EXPECT_EQ(ReadWholeFile(StderrPath()).find("input script: timed out"), std::string::npos)
            << ReadWholeFile(StderrPath());

        AppendScript({"+0 WM_KEYUP 27 0"});
        ASSERT_NO_FATAL_FAILURE(CloseAndExpectCleanClientEnd(client));
        // The demo's server replays for the next player: it never completes, but nothing failed.
        EXPECT_FALSE(loggedInRun("FAILED")) << server.Log();
    }
}

} // namespace
