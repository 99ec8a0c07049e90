// QuorClient on the demo installation against the scripted login and channel servers, into the
// world: Game Start, the world entry's requests in order, map 1 with an ordinary and an arena
// portal, the map entry, and the main bar over the world with the own character and the portals;
// then the road's chapters in their order, and the logout.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ScriptedClientRun.h"
#include "WorldRoad.h"
#include "writers/DemoCharacterWriter.h"
#include "writers/DemoInstallWriter.h"

namespace {

using namespace std::chrono_literals;
using namespace scriptedclient;

// Two characters, slot 0 of class 1 with id 7001; Game Start enters map 1 at cell (1000, 1000),
// eight cells short of a wide portal region to map 3, an arena portal aside; the character information gives life
// 150 of 300 and mana 0 of 0. A keep-alive may come at any point. The chapters' steps follow the
// entry, each behind a gate the test opens when the chapter before has done, and ended by its
// mark; then the logout.
std::string RoadScenario(const std::vector<worldroad::Chapter>& chapters, const std::filesystem::path& gates)
{
    // Walks are tolerated anywhere: a chapter may turn the character round to find what it aims at.
    // Guild marks of players in view are asked for when first drawn.
    std::string tolerate = R"({"opcode": "0x442B", "fields": [["u32", null], ["u8", null], ["u8", null]]},
    {"opcode": "0x430B", "any_body": true}, {"opcode": "0x430D", "any_body": true},
    {"opcode": "0x430F", "any_body": true}, {"opcode": "0x3A62", "fields": [["u32", null]]})";
    std::string respond;
    std::string steps;
    for (const worldroad::Chapter& chapter : chapters) {
        if (!chapter.tolerate.empty())
            tolerate += ",\n    " + chapter.tolerate;
        if (!chapter.respond.empty())
            respond += (respond.empty() ? "" : ",\n    ") + chapter.respond;
        steps += R"(      {"gate": ")" + (gates / chapter.name).string() + R"(", "name": ")" + chapter.name + R"("},
)";
        if (!chapter.steps.empty()) {
            std::string own = chapter.steps;
            for (std::size_t at = own.find("{gates}"); at != std::string::npos; at = own.find("{gates}", at))
                own.replace(at, 7, gates.string());
            steps += own + ",\n";
        }
        steps += R"(      {"mark": ")" + chapter.name + R"("},
)";
    }
    return std::string(R"({"listeners": [
)") + kAsterLogin +
           R"(,
  {"name": "channel",
   "tolerate": [)" +
           tolerate + R"(],
   "respond": [)" +
           respond + R"(],
   "steps": [
)" + kTwoCharacterList +
           R"(,
)" + worldroad::kMapOneEntry +
           R"(,
      {"mark": "entry"},
)" + steps +
           R"(      {"expect": {"opcode": "0x4303", "fields": [["u8", 1], ["u8", 0]]}},
      {"expect_close": true}]}
]})";
}

// Pixels above the windows where both green and blue lead red by 80: the ordinary portal's
// cyan box.
int CyanCount(const Picture& picture)
{
    int count = 0;
    for (int y = 0; y < 600 && y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t p = picture.At(x, y);
            const int r = static_cast<int>((p >> 16) & 0xFF);
            const int g = static_cast<int>((p >> 8) & 0xFF);
            const int b = static_cast<int>(p & 0xFF);
            count += g > r + 80 && b > r + 80 && std::abs(g - b) < 60 ? 1 : 0;
        }
    return count;
}

// The keep-alives' time fields, in the order the channel server logged them.
std::vector<std::uint32_t> KeepAliveTimes(const std::string& log)
{
    std::vector<std::uint32_t> times;
    const std::string mark = "recv 0x442b (tolerated), 6 body bytes: ";
    for (std::size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<std::uint32_t>(std::stoul(log.substr(at + mark.size() + 3 * i, 2), nullptr, 16))
                     << (8 * i);
        times.push_back(value);
    }
    return times;
}

// QUOR_ROAD_CHAPTERS="walk,chat" plays only the chapters named, for working on one of them; the
// ones it needs before it must be named too.
std::vector<worldroad::Chapter> ChaptersInOrder()
{
    std::vector<worldroad::Chapter> chapters = worldroad::Chapters();
    if (const char* only = std::getenv("QUOR_ROAD_CHAPTERS"); only != nullptr && *only != '\0') {
        const std::string names = "," + std::string(only) + ",";
        std::erase_if(chapters, [&names](const worldroad::Chapter& chapter) {
            return names.find("," + chapter.name + ",") == std::string::npos;
        });
    }
    std::stable_sort(chapters.begin(), chapters.end(),
                     [](const worldroad::Chapter& a, const worldroad::Chapter& b) { return a.order < b.order; });
    // QUOR_ROAD_ORDER=named plays them in the order named instead (chapters standing alone pass
    // in any order).
    const char* order = std::getenv("QUOR_ROAD_ORDER");
    const char* only = std::getenv("QUOR_ROAD_CHAPTERS");
    if (order != nullptr && std::string(order) == "named" && only != nullptr) {
        const std::string names = "," + std::string(only) + ",";
        std::stable_sort(chapters.begin(), chapters.end(),
                         [&names](const worldroad::Chapter& a, const worldroad::Chapter& b) {
                             return names.find("," + a.name + ",") < names.find("," + b.name + ",");
                         });
    }
    return chapters;
}

// The last `count` lines of `text` for which `wanted(line)` holds.
template<typename Wanted> std::string LastLines(const std::string& text, std::size_t count, Wanted wanted)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        if (std::string line = text.substr(at, end - at); wanted(line))
            lines.push_back(std::move(line));
        at = end + 1;
    }
    std::string out;
    for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
        out += "  " + lines[i] + "\n";
    return out;
}

// Why the road stopped in `failed`: the chapter, the chapters it leaves unplayed, what the client
// wrote last (the wait that ran out names its line and what it saw), and the chapter's server log.
std::string RoadStopped(const worldroad::RoadRun& road, std::vector<worldroad::Chapter>::const_iterator failed,
                        std::vector<worldroad::Chapter>::const_iterator end)
{
    std::string unplayed;
    for (auto chapter = std::next(failed); chapter != end; ++chapter)
        unplayed += (unplayed.empty() ? "" : ", ") + chapter->name;
    const std::string errors = road.ClientErrors();
    std::string why = "the road stopped in chapter " + failed->name;
    why += road.ClientEnded() ? " (the client has ended)" : road.Stopped() ? " (the client stopped answering)" : "";
    why += "\nnot played: " + (unplayed.empty() ? std::string("none") : unplayed);
    why += "\n" + scriptedclient::TimedOutWait(errors);
    const auto scripted = [](const std::string& line) { return line.find("input script:") != std::string::npos; };
    // Besides the script's lines and the game pad's rumbles: what the client reported, a
    // sanitizer's report among them.
    const auto reported = [&](const std::string& line) {
        return !scripted(line) && line.find("[pad] rumble") == std::string::npos;
    };
    why += "\nthe client's last input script lines:\n" + LastLines(errors, 12, scripted);
    why += "the client's other last lines:\n" + LastLines(errors, 60, reported);
    why += "the chapter's server log, its end:\n" +
           LastLines(road.ChapterLog(failed->name), 60, [](const std::string&) { return true; });
    return why;
}

using WorldEntryTest = scriptedclient::ScriptedClientTest;

TEST_F(WorldEntryTest, GameStartEntersMapOneThenPlaysTheRoad)
{
    const std::vector<worldroad::Chapter> chapters = ChaptersInOrder();
    const std::filesystem::path gates = dir.Path() / "gates";
    std::filesystem::create_directories(gates);
    const std::string scenario = RoadScenario(chapters, gates);
    // A chapter's gate stays shut while its play runs, and a play that captures pictures under
    // the sanitizers on a busy machine can take minutes.
    scripted::Server server(scenario.c_str(), 300);
    ASSERT_GT(server.Port("login"), 0) << scenario;
    ASSERT_GT(server.Port("channel"), 0);
    ASSERT_NO_FATAL_FAILURE(WriteInstallation(server.Port("login")));
    const std::filesystem::path inWorld = kArtefacts / "in-world.png";
    const std::filesystem::path gameWindows = kArtefacts / "game-windows.png";
    std::filesystem::remove(inWorld);
    std::filesystem::remove(gameWindows);
    const auto logged = [&](const char* text) { return server.Log().find(text) != std::string::npos; };

    AppendScript({"500 WM_KEYDOWN 27 0"});
    std::vector<std::string> environment = ClientEnvironment();
    for (const worldroad::Chapter& chapter : chapters)
        environment.insert(environment.end(), chapter.environment.begin(), chapter.environment.end());
    ChildProcess client(kClient, {"tester|a|b|rest"}, environment, StderrPath());
    ASSERT_TRUE(client.Started());
    ASSERT_NO_FATAL_FAILURE(OnToTheCharacterList(client, server));

    // Once the select window is up and its spin is over: the slot panel's next arrow picks slot 0
    // (nothing is picked before), then Game Start, each posted as its button posts it.
    std::vector<std::string> start = {"wait shown 61 20000", "+3000 WM_UI_EVENT 35 1", "+1000 WM_UI_EVENT 61 1"};
    // The main bar comes with the game scene; the camera's entry pose settles meanwhile.
    start.push_back("wait shown 39 20000");
    start.push_back("+0 capture first-world-frame");
    start.push_back("+1500 capture in-world");
    start.push_back("+1500 capture game-windows");
    AppendScript(start);
    // The entry's time, from the world entry answer to the first frame of the world.
    const std::filesystem::path firstFrame = kArtefacts / "first-world-frame.png";
    std::filesystem::remove(firstFrame);
    ASSERT_TRUE(WaitFor(
        client, [&] { return logged("channel: sent 0x4302"); }, kLoadingSeconds))
        << server.Log();
    const auto answered = std::chrono::file_clock::now();
    ASSERT_TRUE(WaitFor(
        client, [&] { return std::filesystem::exists(firstFrame); }, kLoadingSeconds))
        << server.Log();
    const auto entryMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::filesystem::last_write_time(firstFrame) - answered);
    RecordProperty("world_entry_ms", static_cast<int>(entryMs.count()));
    std::printf("world entry: %lld ms from the entry answer to the first world frame\n",
                static_cast<long long>(entryMs.count()));
    ASSERT_TRUE(WaitFor(
        client, [&] { return std::filesystem::exists(gameWindows) && std::filesystem::file_size(gameWindows) > 0; },
        120))
        << ReadWholeFile(StderrPath()) << server.Log();
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(logged("channel: mark entry")) << server.Log();

    // The chapters, each played to its mark before the next begins.
    worldroad::RoadRun road([this](const std::vector<std::string>& lines) { AppendScript(lines); }, StderrPath(),
                            desc.settingsPath, gates, client, server);
    bool roadWhole = true;
    std::string previous = "entry";
    for (auto chapter = chapters.begin(); chapter != chapters.end(); ++chapter) {
        road.BeginChapter(previous);
        previous = chapter->name;
        std::ofstream(gates / chapter->name).put('\n');
        if (chapter->play)
            chapter->play(road);
        const std::string mark = "channel: mark " + chapter->name + "\n";
        const bool marked = WaitFor(
            client, [&] { return logged(mark.c_str()); }, road.Stopped() ? 0 : 120);
        // Only the last chapter may end the client.
        if (!marked || (road.Stopped() && std::next(chapter) != chapters.end())) {
            ADD_FAILURE() << RoadStopped(road, chapter, chapters.end());
            roadWhole = false;
            break;
        }
    }

    Picture picture;
    ASSERT_TRUE(ReadPicture(inWorld.string(), picture));
    // The own character (class 1) near the screen's centre, where the entry pose puts it.
    int x = 0;
    int y = 0;
    ASSERT_TRUE(FindHue(picture, QuorTools::kDemoBodyColours[0], x, y)) << "the own body is not in in-world";
    EXPECT_NEAR(x, picture.width / 2, 160);
    EXPECT_NEAR(y, 384, 200);
    // Its shadow: a value darker than any of the ground's at its feet.
    int darkest = 255;
    for (int py = y + 16; py < y + 32; ++py)
        for (int px = x - 32; px < x + 32; ++px) {
            const std::uint32_t p = picture.At(px, py);
            darkest = std::min(darkest, static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3);
        }
    EXPECT_LT(darkest, 40) << "no shadow at the own character's feet";
    // With the main bar up no gauge stands over the head: none of the life gauge's pixels there.
    int gauge = 0;
    for (int py = std::max(0, y - 90); py < y - 30; ++py)
        for (int px = x - 60; px < x + 60; ++px)
            gauge += worldroad::NearColour(picture.At(px, py), QuorTools::kDemoLifeColour) ? 1 : 0;
    EXPECT_LT(gauge, 10) << "a gauge over the own head";
    // Both portals by their hues.
    EXPECT_GE(CyanCount(picture), 30) << "the ordinary portal is not in in-world";
    int arenaX = 0;
    int arenaY = 0;
    EXPECT_TRUE(FindHue(picture, QuorTools::kDemoPortalColours[1], arenaX, arenaY, 718))
        << "the arena portal is not in in-world";
    // None of the select window's panels is left.
    QuorTools::DemoControlRect panel;
    ASSERT_TRUE(QuorTools::DemoFramePlace(61, panel));
    EXPECT_NE(picture.At(panel.left + 4, panel.top + panel.height - 4), QuorTools::kDemoInfoPanelColour);

    // The game windows at their places, each by its panel's colour.
    Picture windows;
    ASSERT_TRUE(ReadPicture(gameWindows.string(), windows));
    struct Place {
        int window, x, y;
    };
    for (const Place place : {Place{39, 173, 718}, Place{63, 570, 675}, Place{54, 740, 0}}) {
        QuorTools::DemoControlRect frame;
        ASSERT_TRUE(QuorTools::DemoFramePlace(place.window, frame)) << place.window;
        EXPECT_EQ(frame.left, place.x) << place.window;
        EXPECT_EQ(frame.top, place.y) << place.window;
        const std::uint32_t p = windows.At(frame.CentreX(), frame.CentreY());
        EXPECT_TRUE(worldroad::NearColour(p, QuorTools::kDemoBarPanelColour)) << place.window << " " << std::hex << p;
    }

    // The main bar's gauges over its panel: the demo character's life is half its maximum, its
    // mana range is empty, which shows full.
    struct Fill {
        int control;
        double at;
        std::uint32_t colour;
        bool filled;
    };
    for (const Fill fill :
         {Fill{8, 0.25, QuorTools::kDemoLifeColour, true}, Fill{8, 0.75, QuorTools::kDemoLifeColour, false},
          Fill{6, 0.9, QuorTools::kDemoManaColour, true}}) {
        QuorTools::DemoControlRect gauge;
        ASSERT_TRUE(QuorTools::DemoControlPlace(39, fill.control, gauge)) << fill.control;
        const int x = gauge.left + static_cast<int>(gauge.width * fill.at);
        const std::uint32_t p = windows.At(x, gauge.CentreY());
        EXPECT_EQ(worldroad::NearColour(p, fill.colour), fill.filled)
            << "gauge " << fill.control << " at " << fill.at << ": " << std::hex << p;
    }

    // While in the world the keep-alives go on: two at least, five seconds apart.
    const auto inWorldLog = [&] {
        const std::string log = server.Log();
        const std::size_t at = log.find("channel: sent 0x4436");
        return at == std::string::npos ? std::string() : log.substr(at);
    };
    ASSERT_TRUE(WaitFor(
        client, [&] { return KeepAliveTimes(inWorldLog()).size() >= 2; }, 60))
        << server.Log();
    const std::vector<std::uint32_t> times = KeepAliveTimes(inWorldLog());
    EXPECT_GE(times.back() - times.front(), 5000u);

    ASSERT_TRUE(roadWhole);
    ASSERT_NO_FATAL_FAILURE(CloseAndExpectCleanEnd(client, server));
    const std::string errors = ReadWholeFile(StderrPath());
    EXPECT_EQ(errors.find("input script: timed out"), std::string::npos) << errors;

    for (const worldroad::Chapter& chapter : chapters) {
        SCOPED_TRACE("chapter " + chapter.name);
        if (chapter.check)
            chapter.check(road);
    }
}

} // namespace
