// QuorClient losing its server while it waits for an answer: at the login, at the channel
// entry, for the character list and behind the loading picture of the world entry. Each time
// the server closes the connection right after the request, and the client shows its
// lost-connection notice within a few seconds; the notice's Ok ends the program.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "ScriptedClientRun.h"
#include "writers/DemoInstallWriter.h"

namespace {

using namespace scriptedclient;

constexpr int kNoticeOk = 56;
constexpr int kNoticeOkButton = 1;
constexpr int kSelectPanel = 35;
constexpr int kSelectPanelNext = 1;
constexpr int kCharSelect = 61;
constexpr int kGameStart = 1;

struct Wait {
    const char* name;
    // The road up to the request the server answers by closing: "login" ends at the login
    // request, the others go on to the channel.
    const char* channelSteps;
    // The listener that closes.
    const char* closer;
};

std::string Scenario(const Wait& wait)
{
    const std::string close = R"({"close": true})";
    if (wait.channelSteps == nullptr)
        return std::string(R"({"listeners": [{"name": "login", "steps": [
      {"expect": {"opcode": "0x4401", "fields": [["str", "tester"], ["str", "0"], ["u32", 1],
                                                 ["str", "tester|a|b|"], ["str", "rest"]]}},
      )") + close +
               "]}]}";
    return std::string(R"({"listeners": [
)") + kAsterLogin +
           R"(,
  {"name": "channel",
   "tolerate": [{"opcode": "0x442B", "fields": [["u32", null], ["u8", null], ["u8", null]]}],
   "steps": [
)" + wait.channelSteps +
           ",\n      " + close + "]}]}";
}

const std::string kCharacterListThenEntry = std::string(kTwoCharacterList) + R"(,
      {"expect": {"opcode": "0x4301", "fields": [["u32", 7001], ["u32", 168496141]]}})";

const Wait kWaits[] = {
    {"login", nullptr, "login"},
    {"channel-entry",
     R"(      {"expect": {"opcode": "0x4407", "fields": [["str", "tester"], ["u32", 168496141], ["u8", 5], ["u16", 357]]}})",
     "channel"},
    {"character-list",
     R"(      {"expect": {"opcode": "0x4407", "fields": [["str", "tester"], ["u32", 168496141], ["u8", 5], ["u16", 357]]}},
      {"send": [{"opcode": "0x4408", "fields": [["u8", 0], ["u8", 0]]}]},
      {"expect": {"opcode": "0x4409", "fields": []}})",
     "channel"},
    {"world-entry", kCharacterListThenEntry.c_str(), "channel"},
};

class LostConnection : public ScriptedClientTest, public ::testing::WithParamInterface<Wait> {};

// The notice's Ok where the notice is shown, at (400, 300).
std::vector<std::string> ClickNoticeOk()
{
    QuorTools::DemoControlRect frame;
    QuorTools::DemoControlRect rect;
    EXPECT_TRUE(QuorTools::DemoFramePlace(kNoticeOk, frame));
    EXPECT_TRUE(QuorTools::DemoControlPlace(kNoticeOk, kNoticeOkButton, rect));
    return Click(400 + rect.left - frame.left + rect.width / 2, 300 + rect.top - frame.top + rect.height / 2);
}

TEST_P(LostConnection, TheNoticeShowsAndItsOkEndsTheProgram)
{
    const Wait& wait = GetParam();
    const std::string scenario = Scenario(wait);
    scripted::Server server(scenario.c_str(), 90);
    ASSERT_GT(server.Port("login"), 0);
    ASSERT_NO_FATAL_FAILURE(WriteInstallation(server.Port("login")));
    const std::string captureName = std::string("lost-connection-") + wait.name;
    const std::filesystem::path capture = kArtefacts / (captureName + ".png");
    std::filesystem::remove(capture);
    const auto logged = [&](const std::string& text) { return server.Log().find(text) != std::string::npos; };

    AppendScript({"500 WM_KEYDOWN 27 0"});
    ChildProcess client(kClient, {"tester|a|b|rest"}, ClientEnvironment(), StderrPath());
    ASSERT_TRUE(client.Started());
    if (wait.channelSteps != nullptr) {
        // The select view shows the last slot, an empty one: the panel's next arrow turns to
        // slot 0's character, whose Game Start follows.
        std::vector<std::string> then;
        if (std::string(wait.name) == "world-entry")
            then = {"wait shown " + std::to_string(kCharSelect) + " 20000",
                    "+500 WM_UI_EVENT " + std::to_string(kSelectPanel) + " " + std::to_string(kSelectPanelNext),
                    "+300 WM_UI_EVENT " + std::to_string(kCharSelect) + " " + std::to_string(kGameStart)};
        ASSERT_NO_FATAL_FAILURE(OnToTheChannel(client, server, then));
    }
    const std::string closed = std::string(wait.closer) + ": closed the connection";
    ASSERT_TRUE(WaitFor(
        client, [&] { return logged(closed); }, 60))
        << ReadWholeFile(StderrPath()) << server.Log();

    // The notice within a few seconds of the close; a wait that runs out ends the script, and
    // then neither the capture nor the Ok comes.
    std::vector<std::string> answer = {"wait shown " + std::to_string(kNoticeOk) + " 5000", "+0 WM_KEYUP 27 0",
                                       "+300 capture " + captureName};
    for (const auto& lines : {ClickNoticeOk()})
        answer.insert(answer.end(), lines.begin(), lines.end());
    AppendScript(answer);
    const auto code = client.Wait(std::chrono::seconds(60));
    const std::string errors = ReadWholeFile(StderrPath());
    ASSERT_TRUE(code.has_value()) << "still running\n" << errors;
    EXPECT_EQ(*code, 0) << errors;
    EXPECT_EQ(errors.find("input script: timed out"), std::string::npos) << errors;
    EXPECT_TRUE(std::filesystem::exists(capture)) << errors;
    EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("ERROR: AddressSanitizer"), std::string::npos) << errors;
    EXPECT_EQ(server.Wait(), 0) << server.Log();
}

INSTANTIATE_TEST_SUITE_P(Waits, LostConnection, ::testing::ValuesIn(kWaits),
                         [](const ::testing::TestParamInfo<Wait>& info) {
                             std::string name = info.param.name;
                             std::erase(name, '-');
                             return name;
                         });

} // namespace
