// Monsters and pets the client does not know yet: a move of an unknown monster near the own
// character asks the server about it, a pet's warp asks about the pet, and a removal naming the
// own character's key leaves the character in the world (the chapters after this one walk it).
#include <gtest/gtest.h>

#include <string>

#include "WorldRoad.h"

namespace {

const bool added = worldroad::AddChapter({
    700,
    "objects",
    "",
    "",
    R"(      {"send": [{"opcode": "0x3508", "fields": [["u8", 0], ["u32", 7777], ["u8", 3], ["u16", 1000], ["u16", 1002],
        ["u8", 0], ["u16", 1004], ["u16", 1002], ["u8", 0], ["u16", 0], ["u8", 20], ["u8", 9]]}]},
      {"expect": {"opcode": "0x352B", "fields": [["u32", 7777], ["u32", 1]]}},
      {"send": [{"opcode": "0x3506", "fields": [["u8", 0], ["u32", 7001], ["u8", 1], ["u32", 0]]},
        {"opcode": "0x3502", "fields": [["u8", 0], ["u32", 0], ["u32", 8888], ["u8", 4], ["u16", 0], ["u16", 0],
        ["u8", 0], ["u16", 0], ["u8", 0], ["u8", 0]]}]},
      {"expect": {"opcode": "0x3537", "fields": [["u32", 8888], ["u32", 1]]}})",
    [](worldroad::Road& road) {
        // The removal named the own character's key: it stays registered.
        ASSERT_TRUE(road.WaitForLog("recv 0x3537", 30)) << road.ServerLog();
        road.Script({worldroad::Wait("object player:7001"), "wait frames 3 10000"});
        ASSERT_TRUE(worldroad::Sync(road));
    },
    [](const worldroad::Road& road) {
        const std::string log = road.ChapterLog("objects");
        EXPECT_NE(log.find("recv 0x352b"), std::string::npos) << log;
        EXPECT_NE(log.find("recv 0x3537"), std::string::npos) << log;
    },
});

} // namespace
