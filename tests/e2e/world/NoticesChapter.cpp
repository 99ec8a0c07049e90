// What the server announces to everyone and its disconnection notices: a horn shout with its
// place and a zone boost in the notice list, the "overcrowded" question that leaves the client
// running, and, at the very end of the road, the notice after which the client closes itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "WorldRoad.h"

namespace {

using scriptedclient::Click;

using worldroad::CountNear;

// A notice window's Ok button, as the notice set-up places it at (400, 300).
std::vector<std::string> ClickNoticeOk(int okX)
{
    return Click(400 + okX, 300 + 124);
}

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
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3e02", 30));
        worldroad::Picture picture;
        ASSERT_TRUE(road.Capture("broadcasts", picture, 800));
    },
    [](const worldroad::Road&) {
        worldroad::Picture picture;
        ASSERT_TRUE(ReadCapture("broadcasts", picture));
        // The shout's line in the shout colour, the boost's two lines in the boost colour.
        EXPECT_GE(CountNear(picture, 0xFFFFFF78, 220, 45, 600, 65), 40) << "no shout line";
        EXPECT_GE(CountNear(picture, 0xFFC8F078, 220, 65, 600, 85), 40) << "no boost line";
        EXPECT_GE(CountNear(picture, 0xFFC8F078, 220, 85, 600, 105), 40) << "no second boost line";
    },
});

const bool overcrowded = worldroad::AddChapter({
    160,
    "overcrowded",
    "",
    "",
    R"(      {"send": [{"opcode": "0x3E08", "fields": [["u8", 9]]}]})",
    [](worldroad::Road& road) {
        road.Script({"wait shown 55 15000", "+300 capture overcrowded"});
        road.Script(ClickNoticeOk(88));
        worldroad::Picture answered;
        ASSERT_TRUE(road.Capture("overcrowded-answered", answered, 500));
    },
    [](const worldroad::Road&) {
        worldroad::Picture asked;
        ASSERT_TRUE(ReadCapture("overcrowded", asked));
        worldroad::Picture answered;
        ASSERT_TRUE(ReadCapture("overcrowded-answered", answered));
        // The notice's white text inside its window, gone once answered.
        const int before = CountNear(asked, 0xFFFFFFFF, 400, 300, 700, 410);
        EXPECT_GE(before, 40) << "no notice text";
        EXPECT_LT(CountNear(answered, 0xFFFFFFFF, 400, 300, 700, 410), before / 4) << "the notice stayed up";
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
        road.Script({"wait shown 56 15000", "+300 capture disconnect-notice"});
        road.Script(ClickNoticeOk(150));
    },
    [](const worldroad::Road&) {
        worldroad::Picture picture;
        ASSERT_TRUE(ReadCapture("disconnect-notice", picture));
        EXPECT_GE(CountNear(picture, 0xFFFFFFFF, 400, 300, 700, 410), 40) << "no notice text";
    },
});

} // namespace
