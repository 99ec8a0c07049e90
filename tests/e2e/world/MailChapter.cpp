// Carrier pigeon mail: a pigeon comes into the bag and a list of two mails arrives; a right click
// on the pigeon opens the mailbox, the first mail is selected and read, then a mail is written to
// the own character and sent: the channel answers with its result and the mail's arrival. At the
// end the mailbox is closed and the pigeon leaves the bag again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WorldRoad.h"

namespace {

using worldroad::Wait;

// The pigeon's cell on bag page 0; bag cells are the bag window's controls from 17 on.
constexpr int kPigeonCell = 30;
constexpr int kFirstBagCell = 17;

// The demo's bag, then the pigeon (class 32, use kind 7, five sends of five) into bag page 0 and
// the mail list; the reading and the sending answered; at the end the pigeon leaves the bag.
const std::string kSteps = worldroad::BagSetUpSteps() + R"(,
      {"send": [
        {"opcode": "0x420A", "fields": [["u8", 1], ["u8", 30], ["u32", 9012], ["u16", 8011], ["u8", 32],
          ["u8", 0], ["u16", 8011], ["str", ""], ["u32", 1000], ["u16", 0], ["u8", 0], ["u16", 1],
          ["u16", 7], ["u16", 5], ["u16", 5], ["u32", 0]]},
        {"opcode": "0x424E", "fields": [["u8", 2],
          ["u32", 201], ["str", "Ann"], ["u32", 45648], ["str", "Welcome"], ["u8", 0],
          ["u32", 202], ["str", "Bob"], ["u32", 45672], ["str", "Trade"], ["u8", 1]]}]},
      {"expect": {"opcode": "0x4253", "fields": [["u32", 201]]}},
      {"send": [{"opcode": "0x4254", "fields": [["u8", 0], ["u32", 201], ["str", "Mail one|Second line|Third line"]]}]},
      {"expect": {"opcode": "0x424F", "fields": [["str", "Hero"], ["str", "Hi me"], ["str", "A line|||||||"],
        ["u8", 1], ["u8", 30]]}},
      {"send": [{"opcode": "0x4250", "fields": [["u8", 0], ["str", "Hero"]]},
        {"opcode": "0x4252", "fields": [["u32", 203], ["str", "Hero"], ["u32", 45696], ["str", "Hi me"]]}]},
      {"gate": "{gates}/mail-closed"},
      {"send": [{"opcode": "0x4208", "fields": [["u8", 1], ["u8", 30], ["u8", 0]]}]})";

// The I key, as the keyboard reports it (scan code 23).
constexpr const char* kKeyI = "WM_KEYDOWN 73 1507329";
constexpr const char* kEnter = "+100 WM_KEYDOWN 13 0";

// The mailbox's controls: the first row's sender, the eight text lines counting down from 11, the
// recipient and title boxes, the page text and the buttons.
constexpr int kFirstSender = 36;
constexpr int kFirstLine = 11;
constexpr int kTitleEdit = 14;
constexpr int kRecipientEdit = 15;
constexpr int kPageText = 21;
constexpr int kClose = 37;
constexpr int kWrite = 40;
constexpr int kRead = 41;
constexpr int kSend = 42;
// The results' first row: its result and its name.
constexpr int kFirstResult = 19;
constexpr int kFirstResultName = 39;

void Append(std::vector<std::string>& lines, const std::vector<std::string>& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
}

std::string Line(int line, const std::string& word)
{
    return Wait("text WND_MAILBOX " + std::to_string(kFirstLine - line) + " " + word);
}

const bool added = worldroad::AddChapter({
    1300,
    "mail",
    "",
    "",
    kSteps,
    [](worldroad::Road& road) {
        road.Script(worldroad::BagSetUpWaits());
        road.Script({Wait("item 0 " + std::to_string(kPigeonCell) + " 9012"), "+0 " + std::string(kKeyI),
                     Wait("shown WND_INVENTORY")});
        ASSERT_TRUE(road.WaitForLog("sent 0x424e", 30));
        worldroad::ControlRect pigeon;
        ASSERT_TRUE(worldroad::Rect(road, "WND_INVENTORY", kFirstBagCell + kPigeonCell, pigeon));
        const std::string at = scriptedclient::Point(pigeon.CentreX(), pigeon.CentreY());
        // The mailbox takes the bag's place.
        road.Script({"+300 WM_MOUSEMOVE 0 " + at, "+200 WM_RBUTTONDOWN 2 " + at, "wait frames 2 10000",
                     "+0 WM_RBUTTONUP 0 " + at, Wait("shown WND_MAILBOX"), Wait("hidden WND_INVENTORY"),
                     Wait("text WND_MAILBOX " + std::to_string(kFirstSender) + " Ann")});
        std::vector<std::string> lines = worldroad::ClickRect(road, "WND_MAILBOX", kFirstSender);
        Append(lines, worldroad::ClickRect(road, "WND_MAILBOX", kRead));
        road.Script(lines);
        ASSERT_TRUE(road.WaitForLog("sent 0x4254", 30));
        road.Script({Line(0, "Mail%20one"), Line(1, "Second%20line"), Line(2, "Third%20line"),
                     Wait("text WND_MAILBOX " + std::to_string(kPageText) + " 1/1"), "wait frames 3 10000"});
        worldroad::Picture picture;
        ASSERT_TRUE(road.Capture("mail-read", picture));

        lines = worldroad::ClickRect(road, "WND_MAILBOX", kWrite);
        Append(lines, {"+200 TEXTINPUT Hero", kEnter, "+100 TEXTINPUT Hi me", kEnter, "+100 TEXTINPUT A line",
                       Wait("text WND_MAILBOX " + std::to_string(kRecipientEdit) + " Hero"),
                       Wait("text WND_MAILBOX " + std::to_string(kTitleEdit) + " Hi%20me"), Line(0, "A%20line")});
        road.Script(lines);
        // The send asks first; its Ok sends, and the results show the name and its result.
        road.Script(worldroad::ClickRect(road, "WND_MAILBOX", kSend));
        road.Script({Wait("shown WND_NOTICE")});
        road.Script(worldroad::ClickRect(road, "WND_NOTICE", 1));
        ASSERT_TRUE(road.WaitForLog("sent 0x4252", 30));
        road.Script({Wait("shown WND_MAIL_RESULT"), Wait("hidden WND_NOTICE"),
                     Wait("text WND_MAIL_RESULT " + std::to_string(kFirstResultName) + " Hero"),
                     Wait("text WND_MAIL_RESULT " + std::to_string(kFirstResult) + " Send%20Complete")});
        // The mailbox's close shuts the mail windows.
        road.Script(worldroad::ClickRect(road, "WND_MAILBOX", kClose));
        road.Script({Wait("hidden WND_MAILBOX"), Wait("hidden WND_MAIL_RESULT"),
                     "+300 WM_MOUSEMOVE 0 " + scriptedclient::Point(600, 300)});
        road.OpenGate("mail-closed");
        road.Script({Wait("item 0 " + std::to_string(kPigeonCell) + " 0")});
        ASSERT_TRUE(worldroad::Sync(road));
    },
    [](const worldroad::Road& road) {
        std::string const log = road.ChapterLog("mail");
        // The read named the first row's mail and the send what was typed (the server expected
        // both exactly); the mailbox read, as evidence.
        EXPECT_NE(log.find("recv 0x4253"), std::string::npos) << "no read request\n" << log;
        EXPECT_NE(log.find("recv 0x424f"), std::string::npos) << "no send request\n" << log;
        worldroad::Picture read;
        EXPECT_TRUE(worldroad::ReadCapture("mail-read", read));
    },
});

} // namespace
