// What the server announces to everyone and its disconnection notices: a horn shout with its
// place and a zone boost in the notice list, the "overcrowded" question that leaves the client
// running, and, at the very end of the road, the notice after which the client closes itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "WorldRoad.h"

namespace {

using worldroad::Wait;

bool ReadCapture(const std::string& name, worldroad::Picture& picture)
{
    return scriptedclient::ReadPicture(worldroad::Road::CapturePath(name).string(), picture);
}

const bool broadcasts = worldroad::AddChapter({
    150,
    "broadcasts",
    "",
    "",
    R"(      {"send": [{"opcode": "0x3E02", "fields": [["u32", 400000500], ["u8", 11], ["str", "Gathering at the rock"],
          ["str", "Herald"], ["u32", 1], ["u16", 400], ["u16", 800]]},
        {"opcode": "0x3E02", "fields": [["u32", 400000501], ["u8", 13], ["str", ""], ["str", "Mira"], ["u32", 6],
          ["u8", 3], ["u8", 1], ["u32", 2], ["str", ""]]}]})",
    [](worldroad::Road& road) {
        // The shout's line with its place (a quarter of the cell given), the boost's two lines.
        road.Script({Wait("message 2 Herald%20:%20Gathering%20at%20the%20rock%20["), Wait("message 2 100,%20200%20]"),
                     Wait("message 2 'Mira'%20has%20used%20'Ring%20of%20Life'"),
                     Wait("message 2 life%20will%20be%20increased%20by%2020%25."), "wait frames 3 10000",
                     "+0 capture broadcasts"});
        ASSERT_TRUE(worldroad::Sync(road));
    },
    [](const worldroad::Road&) {
        worldroad::Picture picture;
        EXPECT_TRUE(ReadCapture("broadcasts", picture));
    },
});

const bool overcrowded = worldroad::AddChapter({
    160,
    "overcrowded",
    "",
    "",
    R"(      {"send": [{"opcode": "0x3E08", "fields": [["u8", 9]]}]})",
    [](worldroad::Road& road) {
        road.Script({Wait("shown WND_NOTICE", 15000), Wait("text WND_NOTICE 3 This%20server%20is%20overcrowded"),
                     "wait frames 3 10000", "+0 capture overcrowded"});
        // Its Ok closes the question and nothing else: the client stays in the world.
        road.Script(worldroad::ClickRect(road, "WND_NOTICE", 1));
        road.Script({Wait("hidden WND_NOTICE"), Wait("shown WND_MAIN_BAR"), "wait frames 20 10000"});
        ASSERT_TRUE(worldroad::Sync(road));
    },
    [](const worldroad::Road&) {
        worldroad::Picture asked;
        EXPECT_TRUE(ReadCapture("overcrowded", asked));
    },
});

// Last of all: the notice's Ok closes the client, which logs out as a close does.
const bool disconnect = worldroad::AddChapter({
    10000,
    "disconnect",
    "",
    "",
    R"(      {"send": [{"opcode": "0x3E08", "fields": [["u8", 1]]}]})",
    [](worldroad::Road& road) {
        road.Script({Wait("shown WND_NOTICE_OK", 15000), Wait("text WND_NOTICE_OK 2 incorrect%20data%20transfer"),
                     "wait frames 3 10000", "+0 capture disconnect-notice"});
        road.Script(worldroad::ClickRect(road, "WND_NOTICE_OK", 1));
    },
    [](const worldroad::Road&) {
        worldroad::Picture picture;
        EXPECT_TRUE(ReadCapture("disconnect-notice", picture));
    },
});

} // namespace
