// The community lists: the relation list arrives with Oren coming online and Bob forms a party
// with the player, whose life gauge shows at the top of the screen. R opens the relation list,
// a click selects its first row; the second page's relation is ended and the server removes it;
// the party tab shows Bob's row as the leader's, and Quit leaves the party, taking the gauge away;
// then Bob leaves the view.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "WorldRoad.h"
#include "writers/DemoInstallWriter.h"
#include "writers/SpawnEntryWriter.h"

namespace {

using scriptedclient::ClickControl;
using worldroad::CountNear;
using worldroad::Picture;
using worldroad::ReadCapture;

// Players other than the own character come with ids from 400,000,000.
constexpr std::uint32_t kBob = 400007100;
constexpr int kPartyList = 59;
constexpr int kPartyOptions = 139;
constexpr std::uint32_t kCyan = 0xFF00FFFF;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kLeaderRed = 0xFFFF0000;

// Bob's entry into view, beside the own character at (1000, 1000).
std::string BobInView()
{
    QuorTools::WirePlayer bob;
    bob.id = kBob;
    bob.x = 1003;
    bob.z = 1000;
    bob.name = "Bob";
    return worldroad::SendBody("0x4410", QuorTools::PlayerInfoBody(bob));
}

QuorTools::DemoControlRect Place(int window, int control)
{
    QuorTools::DemoControlRect rect;
    EXPECT_TRUE(QuorTools::DemoControlPlace(window, control, rect)) << window << "/" << control;
    return rect;
}

// A row of the party windows: from its name to the end of its status.
QuorTools::DemoControlRect Row(int window, int row)
{
    QuorTools::DemoControlRect name = Place(window, 13 + row);
    const QuorTools::DemoControlRect status = Place(window, 23 + row);
    name.width = status.left + status.width - name.left;
    return name;
}

int CountNear(const Picture& picture, std::uint32_t colour, const QuorTools::DemoControlRect& r, int tolerance)
{
    return worldroad::CountNear(picture, colour, r.left, r.top, r.left + r.width, r.top + r.height, tolerance);
}

// The pixels of a rectangle that differ between two captures.
int Changed(const Picture& before, const Picture& after, const QuorTools::DemoControlRect& r)
{
    int changed = 0;
    for (int y = r.top; y < r.top + r.height; ++y)
        for (int x = r.left; x < r.left + r.width; ++x)
            changed += (before.At(x, y) & 0xFFFFFF) != (after.At(x, y) & 0xFFFFFF) ? 1 : 0;
    return changed;
}

// Bob's name and life gauge, the first of the party's places.
constexpr int kGaugeLeft = 251;
constexpr int kGaugeRight = 320;

const bool community = worldroad::AddChapter({
    1600,
    "community",
    "",
    "",
    BobInView() + R"(,
      {"send": [{"opcode": "0x3A56", "fields": [["u8", 6],
          ["u8", 40], ["u32", 7301], ["str", "Mira"], ["u8", 0], ["u32", 0], ["u8", 1],
          ["u8", 20], ["u32", 7302], ["str", "Oren"], ["u8", 0], ["u32", 0], ["u8", 0],
          ["u8", 40], ["u32", 7303], ["str", "Lin"], ["u8", 0], ["u32", 0], ["u8", 1],
          ["u8", 40], ["u32", 7304], ["str", "Ned"], ["u8", 0], ["u32", 0], ["u8", 0],
          ["u8", 40], ["u32", 7305], ["str", "Pia"], ["u8", 0], ["u32", 0], ["u8", 0],
          ["u8", 40], ["u32", 7306], ["str", "Tam"], ["u8", 0], ["u32", 0], ["u8", 0]]}]},
      {"send": [{"opcode": "0x3A5C", "fields": [["u32", 7302], ["u8", 0], ["u32", 0], ["u8", 1]]}]},
      {"send": [{"opcode": "0x3B49", "fields": [["u32", 501], ["u32", 400007100], ["u8", 0]]},
        {"opcode": "0x3B57", "fields": [["u32", 501], ["u8", 2], ["u8", 0],
          ["u32", 400007100], ["u8", 0], ["str", "Bob"], ["u16", 20], ["u16", 4012], ["u16", 4000], ["u16", 90],
          ["u16", 100], ["u32", 1],
          ["u32", 7001], ["u8", 1], ["str", "Hero"], ["u16", 20], ["u16", 4000], ["u16", 4000], ["u16", 90],
          ["u16", 100], ["u32", 1]]}]},
      {"expect": {"opcode": "0x3A42", "fields": [["u8", 40], ["u8", 11], ["u32", 7001], ["u32", 7306]]}},
      {"send": [{"opcode": "0x3A5A", "fields": [["u8", 0], ["u32", 7306]]}]},
      {"expect": {"opcode": "0x3B4E", "fields": [["u32", 501]]}},
      {"send": [{"opcode": "0x3B51", "fields": [["u32", 501]]}]},
      {"send": [{"opcode": "0x3506", "fields": [["u8", 0], ["u32", 400007100], ["u8", 1], ["u32", 0]]}]})",
    [](worldroad::Road& road) {
        ASSERT_TRUE(road.WaitForLog("sent 0x3b57", 60)) << road.ServerLog();
        Picture picture;
        ASSERT_TRUE(road.Capture("party-gauge", picture, 500));

        road.Script(worldroad::KeyPress('R', 0x13));
        road.Script({"wait shown 59 5000"});
        ASSERT_TRUE(road.Capture("relations-open", picture, 400));
        road.Script(ClickControl(kPartyList, 13));
        ASSERT_TRUE(road.Capture("relations", picture, 400));

        // The second page holds the sixth relation alone: chosen and ended.
        road.Script(ClickControl(kPartyList, 30));
        road.Script({"wait shown 59 5000"});
        road.Script(ClickControl(kPartyList, 13));
        ASSERT_TRUE(road.Capture("relation-page-two", picture, 400));
        road.Script(ClickControl(kPartyList, 33));
        ASSERT_TRUE(road.WaitForLog("sent 0x3a5a", 30)) << road.ServerLog();
        ASSERT_TRUE(road.Capture("relation-ended", picture, 400));

        // The party tab: the party window, as the party's member.
        road.Script(ClickControl(kPartyList, 4));
        road.Script({"wait shown 139 5000"});
        ASSERT_TRUE(road.Capture("party-window", picture, 400));
        road.Script(ClickControl(kPartyOptions, 44));
        ASSERT_TRUE(road.WaitForLog("sent 0x3b51", 30)) << road.ServerLog();
        ASSERT_TRUE(road.Capture("party-left", picture, 500));
        // Bob leaves the view: later chapters click the ground beside the own character.
        ASSERT_TRUE(road.WaitForLog("sent 0x3506", 30)) << road.ServerLog();
    },
    [](const worldroad::Road& road) {
        const std::string log = road.ChapterLog("community");
        EXPECT_NE(log.find("recv 0x3a42"), std::string::npos) << log;
        EXPECT_NE(log.find("recv 0x3b4e"), std::string::npos) << log;

        Picture gauge;
        ASSERT_TRUE(ReadCapture("party-gauge", gauge));
        EXPECT_GE(worldroad::CountNear(gauge, kWhite, 250, 5, 330, 20, 40), 10) << "no name over the gauge";
        EXPECT_GE(worldroad::CountNear(gauge, kCyan, kGaugeLeft, 25, kGaugeRight, 31, 40), 60) << "no life gauge";

        Picture open;
        Picture selected;
        ASSERT_TRUE(ReadCapture("relations-open", open));
        ASSERT_TRUE(ReadCapture("relations", selected));
        for (int row = 0; row < 5; ++row)
            EXPECT_GE(CountNear(open, kWhite, Place(kPartyList, 13 + row), 40), 5) << "no name in row " << row + 1;
        // The grey quad over the first row only.
        EXPECT_GE(Changed(open, selected, Row(kPartyList, 0)), 400) << "no selection over row 1";
        EXPECT_LT(Changed(open, selected, Row(kPartyList, 1)), 40) << "row 2 changed";

        Picture pageTwo;
        Picture ended;
        ASSERT_TRUE(ReadCapture("relation-page-two", pageTwo));
        ASSERT_TRUE(ReadCapture("relation-ended", ended));
        EXPECT_GE(CountNear(pageTwo, kWhite, Place(kPartyList, 13), 40), 5) << "no sixth relation";
        EXPECT_LT(CountNear(ended, kWhite, Place(kPartyList, 13), 40), 3) << "the ended relation stayed";

        Picture party;
        ASSERT_TRUE(ReadCapture("party-window", party));
        EXPECT_GE(CountNear(party, kLeaderRed, Place(kPartyOptions, 13), 40), 5) << "no leader's row";

        Picture left;
        ASSERT_TRUE(ReadCapture("party-left", left));
        EXPECT_LT(worldroad::CountNear(left, kCyan, kGaugeLeft, 25, kGaugeRight, 31, 40), 10) << "the gauge stayed";
    },
});

} // namespace
