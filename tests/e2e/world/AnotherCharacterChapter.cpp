// The exit menu's "Another Character", after the portal: the logout and the list request go out,
// the select scene comes back with its characters under its own fog, and Game Start enters map 1
// again with the entry's thirteen requests.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "WorldRoad.h"
#include "writers/DemoCharacterWriter.h"

namespace {

// The channel's list request and its list of two, as the road's start has them.
std::string ListAgain()
{
    const std::string list = scriptedclient::kTwoCharacterList;
    const std::size_t at = list.find(R"({"expect": {"opcode": "0x4409")");
    return at == std::string::npos ? std::string() : "      " + list.substr(at);
}

// The select screen's pale blue fog (0xFFECEFFF) over the far ground below the white sky.
bool Fogged(std::uint32_t p)
{
    const int r = static_cast<int>((p >> 16) & 0xFF);
    const int g = static_cast<int>((p >> 8) & 0xFF);
    const int b = static_cast<int>(p & 0xFF);
    return r >= 200 && g >= 200 && b >= 230 && b - r >= 10;
}

const bool added = worldroad::AddChapter({
    9500,
    "another",
    "",
    "",
    R"(      {"expect": {"opcode": "0x4303", "fields": [["u8", 1], ["u8", 0]]}},
)" + ListAgain() +
        ",\n" + worldroad::kMapOneEntry,
    [](worldroad::Road& road) {
        road.Script({"+500 WM_UI_EVENT 95 4"});
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x440a", 60)) << road.ServerLog();
        road.Script({"wait shown 61 20000"});
        // The select screen's scene may take a few slow frames to show its fog: the capture is
        // taken again until it does (the check reads the last one).
        worldroad::Picture select;
        for (int i = 0; i < 6; ++i) {
            ASSERT_TRUE(road.Capture("back-to-select", select, i == 0 ? 3000 : 1000));
            int x = 0, y = 0;
            if (scriptedclient::FindPixels(
                    select, [&select](int px, int py) { return Fogged(select.At(px, py)); }, x, y, 200))
                break;
        }
        // Game Start again, as the road's start posts it.
        road.Script({"+500 WM_UI_EVENT 35 1", "+1000 WM_UI_EVENT 61 1", "wait shown 39 20000"});
    },
    [](const worldroad::Road& road) {
        const std::string log = road.ChapterLog("another");
        // The logout before the list request, the list before the world entry.
        const std::size_t logout = log.find("channel: recv 0x4303");
        const std::size_t list = log.find("channel: recv 0x4409");
        const std::size_t enter = log.find("channel: recv 0x4301");
        ASSERT_NE(logout, std::string::npos) << log;
        EXPECT_LT(logout, list);
        EXPECT_LT(list, enter);
        worldroad::Picture picture;
        ASSERT_TRUE(scriptedclient::ReadPicture(road.CapturePath("back-to-select").string(), picture));
        int x = 0;
        int y = 0;
        EXPECT_TRUE(scriptedclient::FindHue(picture, QuorTools::kDemoBodyColours[0], x, y)) << "slot 0's body";
        EXPECT_TRUE(scriptedclient::FindHue(picture, QuorTools::kDemoBodyColours[2], x, y)) << "slot 1's body";
        const auto fogged = [&picture](int px, int py) { return Fogged(picture.At(px, py)); };
        EXPECT_TRUE(scriptedclient::FindPixels(picture, fogged, x, y, 200)) << "no fog in back-to-select";
    },
});

} // namespace
