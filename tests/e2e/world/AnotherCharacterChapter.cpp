// The exit menu's "Another Character": the logout and the list request go out, the select screen
// comes back with both characters of the list, and Game Start enters map 1 again with the entry's
// thirteen requests, on the entry cell.
#include <gtest/gtest.h>

#include <string>

#include "WorldRoad.h"

namespace {

// The channel's list request and its list of two, as the road's start has them.
std::string ListAgain()
{
    const std::string list = scriptedclient::kTwoCharacterList;
    const std::size_t at = list.find(R"({"expect": {"opcode": "0x4409")");
    return at == std::string::npos ? std::string() : "      " + list.substr(at);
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
        // Both characters of the list in their slots: Hero and the second's code page 949 name.
        road.Script({worldroad::Wait("shown WND_CHAR_SELECT"), worldroad::Wait("slot 0 Hero"),
                     worldroad::Wait("slot 1 %B0%A1%B3%AA"), "wait frames 3 10000"});
        worldroad::Picture select;
        ASSERT_TRUE(road.Capture("back-to-select", select));
        // Game Start again, as the road's start posts it, once the select screen's spin is over.
        road.Script({"+3000 WM_UI_EVENT 35 1", "+1000 WM_UI_EVENT 61 1", worldroad::Wait("shown WND_MAIN_BAR"),
                     worldroad::Wait("at player:7001 1000 1000"), "wait frames 30 20000"});
        ASSERT_TRUE(worldroad::Sync(road));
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
        EXPECT_TRUE(worldroad::ReadCapture("back-to-select", picture));
    },
});

} // namespace
