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

using scriptedclient::ClickControl;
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
std::vector<std::string> DragMusicDown()
{
    QuorTools::DemoControlRect track;
    EXPECT_TRUE(QuorTools::DemoControlPlace(92, 13, track));
    const int y = track.CentreY();
    const int thumb = track.left + track.width - 6;
    const int to = thumb - 30;
    return {"+300 WM_MOUSEMOVE 0 " + Point(thumb, y),
            "+100 WM_LBUTTONDOWN 1 " + Point(thumb, y),
            "wait frames 2 10000",
            "+100 WM_MOUSEMOVE 1 " + Point(to, y),
            "wait frames 2 10000",
            "+0 WM_LBUTTONUP 0 " + Point(to, y)};
}

std::vector<std::string> Join(std::vector<std::vector<std::string>> parts)
{
    std::vector<std::string> lines;
    for (const auto& part : parts)
        lines.insert(lines.end(), part.begin(), part.end());
    return lines;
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
        const std::string aside = "+300 WM_MOUSEMOVE 0 " + Point(512, 740);
        road.Script(Join({{"+200 WM_KEYDOWN 79 " + std::to_string((0x18 << 16) | 1),
                           "+50 WM_KEYUP 79 " + std::to_string((0x18 << 16) | 1 | (3 << 30)), "wait shown 91 3000"},

                          ClickControl(91, 5),
                          {"wait shown 92 3000"},
                          DragMusicDown(),
                          {aside}}));
        worldroad::Picture picture;
        ASSERT_TRUE(road.Capture("options-changed", picture));
        road.Script(Join({ClickControl(92, 6),
                          {"wait shown 132 3000"},
                          ClickControl(132, 12),
                          ClickControl(132, 8),
                          {"wait frames 5 10000", aside}}));
        ASSERT_TRUE(road.Capture("options-kept", picture));
    },
    [](const worldroad::Road& road) {
        EXPECT_NE(road.ChapterLog("options").find("recv 0x3901"), std::string::npos) << road.ChapterLog("options");
        // Two steps down from the default 10; the options not touched written as they were read.
        EXPECT_EQ(StoredValue(road.SettingsPath(), "BV"), 8);
        EXPECT_EQ(StoredValue(road.SettingsPath(), "SN"), 1);
        EXPECT_EQ(StoredValue(road.SettingsPath(), "VD"), 5);
        worldroad::Picture kept;
        ASSERT_TRUE(scriptedclient::ReadPicture(road.CapturePath("options-kept").string(), kept));
        // The Ok closed the page: no panel left over the right column where the page stood.
        worldroad::Picture changed;
        ASSERT_TRUE(scriptedclient::ReadPicture(road.CapturePath("options-changed").string(), changed));
        int differing = 0;
        for (int y = 40; y < 360; y += 4)
            for (int x = 750; x < 1010; x += 4)
                differing += changed.At(x, y) != kept.At(x, y) ? 1 : 0;
        EXPECT_GT(differing, 1000) << "the option page still shows after Ok";
    },
});

} // namespace
