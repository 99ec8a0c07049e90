// The options: O opens the Game page; the Environment tab, the music slider dragged two steps
// down, the Trade tab, the purchase limit's + and Ok. The server learns the purchase limit, and
// the settings store holds the new music step for the next start, which reads it back. The
// names of characters stay on: the later chapters find the characters with their labels shown.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "WorldRoad.h"
#include "writers/DemoInstallWriter.h"

namespace {

using scriptedclient::Point;

// A value of the settings store's text form ("BV=dword:8"); -1 when it is not there.
long long StoredValue(const std::filesystem::path& store, const std::string& name)
{
    std::ifstream in(store);
    std::string line;
    const std::string prefix = name + "=dword:";
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stoll(line.substr(prefix.size()), nullptr, 0);
    }
    return -1;
}

// Two steps down: the slider starts at step 10, its thumb at the track's right end, one step
// (a twelfth of the track) wide.
std::vector<std::string> DragMusicDown(const worldroad::ControlRect& track)
{
    const int y = track.CentreY();
    const int thumb = track.right - 6;
    const int to = thumb - 30;
    return {"+300 WM_MOUSEMOVE 0 " + Point(thumb, y),
            "+100 WM_LBUTTONDOWN 1 " + Point(thumb, y),
            "wait frames 2 10000",
            "+100 WM_MOUSEMOVE 1 " + Point(to, y),
            "wait frames 2 10000",
            "+0 WM_LBUTTONUP 0 " + Point(to, y)};
}

const bool added = worldroad::AddChapter({
    1400,
    "options",
    "",
    "",
    // whisper, relation and trade acceptance and the do-not-attack choice as the client holds
    // them; the money limit 0, the purchase limit 1, the selling limit 0
    R"({"expect": {"opcode": "0x3901", "fields": [["u32", 7001], ["u8", null], ["u8", null], ["u8", null],
        ["u8", null], ["u32", 0], ["u8", 1], ["u8", 0]]}})",
    [](worldroad::Road& road) {
        using worldroad::Wait;
        road.Script({"+200 WM_KEYDOWN 79 " + std::to_string((0x18 << 16) | 1),
                     "+50 WM_KEYUP 79 " + std::to_string((0x18 << 16) | 1 | (3 << 30)), Wait("shown WND_OPTION_GAME")});
        road.Script(worldroad::ClickRect(road, "WND_OPTION_GAME", 5));
        road.Script({Wait("shown WND_OPTION_ENVIRONMENT")});
        worldroad::ControlRect track;
        ASSERT_TRUE(worldroad::Rect(road, "WND_OPTION_ENVIRONMENT", 13, track));
        road.Script(DragMusicDown(track));
        road.Script(worldroad::ClickRect(road, "WND_OPTION_ENVIRONMENT", 6));
        road.Script({Wait("shown WND_OPTION_TRADE"), "wait frames 3 10000", "+0 capture options-trade"});
        // The purchase limit's + and the page's Ok, which closes it.
        road.Script(worldroad::ClickRect(road, "WND_OPTION_TRADE", 12));
        road.Script(worldroad::ClickRect(road, "WND_OPTION_TRADE", 8));
        road.Script(
            {Wait("hidden WND_OPTION_TRADE"), Wait("hidden WND_OPTION_ENVIRONMENT"), Wait("hidden WND_OPTION_GAME")});
        ASSERT_TRUE(worldroad::Sync(road));
    },
    [](const worldroad::Road& road) {
        EXPECT_NE(road.ChapterLog("options").find("recv 0x3901"), std::string::npos) << road.ChapterLog("options");
        // Two steps down from the default 10; the options not touched written as they were read.
        EXPECT_EQ(StoredValue(road.SettingsPath(), "BV"), 8);
        EXPECT_EQ(StoredValue(road.SettingsPath(), "SN"), 1);
        EXPECT_EQ(StoredValue(road.SettingsPath(), "VD"), 5);
        worldroad::Picture trade;
        EXPECT_TRUE(worldroad::ReadCapture("options-trade", trade));
    },
});

} // namespace
