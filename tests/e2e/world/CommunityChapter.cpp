// The community lists: the relation list arrives with Oren coming online and Bob forms a party
// with the player. R opens the relation list, whose first page holds five relations and the second
// the sixth; that one is chosen and ended and the server removes it. The party tab shows Bob's row
// as the leader's, his life gauge at the top of the screen, and Quit leaves the party, taking the
// gauge away. At the end the relations leave the list and Bob leaves the view.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "WorldRoad.h"
#include "writers/SpawnEntryWriter.h"

namespace {

using worldroad::CountNear;
using worldroad::Picture;
using worldroad::Wait;

// Players other than the own character come with ids from 400,000,000.
constexpr std::uint32_t kBob = 400007100;
// The relation list's and the party window's controls: the first row's name and status, the pages,
// the tabs and the quits.
constexpr int kFirstName = 13;
constexpr int kFirstStatus = 23;
constexpr int kPreviousPage = 28;
constexpr int kPageText = 29;
constexpr int kNextPage = 30;
constexpr int kPartyTab = 4;
constexpr int kRelationQuit = 33;
constexpr int kPartyQuit = 44;
constexpr std::uint32_t kCyan = 0xFF00FFFF;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kLeaderRed = 0xFFFF0000;
// The first party member's name and life gauge at the top of the screen.
constexpr int kGaugeLeft = 251;
constexpr int kGaugeRight = 320;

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

std::string RelationRemoved(int id)
{
    return R"({"opcode": "0x3A5A", "fields": [["u8", 0], ["u32", )" + std::to_string(id) + "]]}";
}

const std::string kSteps = BobInView() + R"(,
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
      {"gate": "{gates}/community-over"},
      {"send": [)" + RelationRemoved(7301) +
                           ", " + RelationRemoved(7302) + ", " + RelationRemoved(7303) + ", " + RelationRemoved(7304) +
                           ", " + RelationRemoved(7305) + R"(,
        {"opcode": "0x3506", "fields": [["u8", 0], ["u32", 400007100], ["u8", 1], ["u32", 0]]}]})";

std::string Text(const char* window, int control, const std::string& word)
{
    return Wait(std::string("text ") + window + " " + std::to_string(control) + " " + word);
}

std::vector<std::string> Join(std::vector<std::string> lines, const std::vector<std::string>& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

const bool community = worldroad::AddChapter({
    1600,
    "community",
    "",
    "",
    kSteps,
    [](worldroad::Road& road) {
        road.Script({Wait("object player:" + std::to_string(kBob))});
        ASSERT_TRUE(road.WaitForLog("sent 0x3b57", 60)) << road.ServerLog();

        // The relation list: five on the first page, Oren online; the sixth alone on the second.
        road.Script(worldroad::KeyPress('R', 0x13));
        road.Script({Wait("shown WND_PARTY_LIST")});
        road.Script({Text("WND_PARTY_LIST", kFirstName, "Mira"), Text("WND_PARTY_LIST", kFirstName + 4, "Pia"),
                     Text("WND_PARTY_LIST", kFirstStatus + 1, "Connect"),
                     Text("WND_PARTY_LIST", kPageText, "1%20/%202")});
        road.Script(worldroad::ClickRect(road, "WND_PARTY_LIST", kNextPage));
        road.Script({Text("WND_PARTY_LIST", kFirstName, "Tam"), Text("WND_PARTY_LIST", kPageText, "2%20/%202")});
        // Chosen and ended: the request names it, and once the server removed it the page before
        // is the last.
        road.Script(Join(worldroad::ClickRect(road, "WND_PARTY_LIST", kFirstName),
                         worldroad::ClickRect(road, "WND_PARTY_LIST", kRelationQuit)));
        ASSERT_TRUE(road.WaitForLog("sent 0x3a5a", 30)) << road.ServerLog();
        road.Script(worldroad::ClickRect(road, "WND_PARTY_LIST", kPreviousPage));
        road.Script({Text("WND_PARTY_LIST", kPageText, "1%20/%201"), Text("WND_PARTY_LIST", kFirstName, "Mira")});

        // The party tab: the party window, Bob's name the leader's, his gauge at the top.
        road.Script(worldroad::ClickRect(road, "WND_PARTY_LIST", kPartyTab));
        road.Script({Wait("shown WND_PARTY_OPTIONS"), Text("WND_PARTY_OPTIONS", kFirstName, "Bob"),
                     "+100 WM_MOUSEMOVE 0 " + scriptedclient::Point(600, 500), "wait frames 3 10000"});
        Picture party;
        ASSERT_TRUE(road.Capture("party-window", party));
        worldroad::ControlRect leader;
        ASSERT_TRUE(worldroad::Rect(road, "WND_PARTY_OPTIONS", kFirstName, leader));
        EXPECT_GE(CountNear(party, kLeaderRed, leader.left, leader.top, leader.right, leader.bottom, 40), 5)
            << "the leader's name is not red";
        EXPECT_GE(CountNear(party, kWhite, 250, 5, 330, 20, 40), 10) << "no name over the gauge";
        EXPECT_GE(CountNear(party, kCyan, kGaugeLeft, 25, kGaugeRight, 31, 40), 60) << "no life gauge";

        // Quit: the server disbands the party, its window closes and the gauge goes.
        road.Script(worldroad::ClickRect(road, "WND_PARTY_OPTIONS", kPartyQuit));
        ASSERT_TRUE(road.WaitForLog("sent 0x3b51", 30)) << road.ServerLog();
        road.Script({Wait("hidden WND_PARTY_OPTIONS"), "wait frames 3 10000"});
        Picture left;
        ASSERT_TRUE(road.Capture("party-left", left));
        EXPECT_LT(CountNear(left, kCyan, kGaugeLeft, 25, kGaugeRight, 31, 40), 10) << "the gauge stayed";

        road.OpenGate("community-over");
        road.Script({Wait("gone player:" + std::to_string(kBob))});
        ASSERT_TRUE(worldroad::Sync(road));
    },
    [](const worldroad::Road& road) {
        const std::string log = road.ChapterLog("community");
        // The relation ended is the sixth, chosen on the second page (the server expected it).
        EXPECT_NE(log.find("recv 0x3a42"), std::string::npos) << log;
        EXPECT_NE(log.find("recv 0x3b4e"), std::string::npos) << log;
    },
});

} // namespace
