// Chat and party: a chat line shows in the small chat log, and Bob, standing beside the own
// character, invites the player to a party, which the player accepts; the party then disbands.
// Then the player types a line, which the server echoes, and an emote, which sends an action and
// no chat; Bob leaves the view again. Late on the road, with whispers let through by the
// server-side options, a whisper from Friend fills the reply name, and one whose partner is not
// connected brings the refusal among the system messages; the options are set back after it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "WorldRoad.h"
#include "writers/SpawnEntryWriter.h"

namespace {

constexpr std::uint32_t kBob = 400007100;
// Enter, as the keyboard reports it (scan code 28).
const std::string kEnter = "WM_KEYDOWN 13 " + std::to_string(28 << 16 | 1);

using worldroad::Wait;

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

const bool chat = worldroad::AddChapter({
    250,
    "chat",
    "",
    "",
    BobInView() + R"(,
      {"send": [{"opcode": "0x3E02", "fields": [["u32", 7001], ["u8", 0], ["str", "hello"], ["str", "Hero"]]}]},
      {"send": [{"opcode": "0x3B47", "fields": [["u32", 400007100], ["u32", 0], ["u8", 0], ["u8", 0]]}]},
      {"expect": {"opcode": "0x3B46", "fields": [["u32", 400007100], ["u32", 7001], ["u8", 1], ["u8", 0]]}},
      {"send": [{"opcode": "0x3B49", "fields": [["u32", 500], ["u32", 400007100], ["u8", 0]]},
        {"opcode": "0x3B57", "fields": [["u32", 500], ["u8", 2], ["u8", 0],
          ["u32", 400007100], ["u8", 0], ["str", "Bob"], ["u16", 20], ["u16", 4012], ["u16", 4000], ["u16", 90],
          ["u16", 100], ["u32", 1],
          ["u32", 7001], ["u8", 1], ["str", "Hero"], ["u16", 20], ["u16", 4000], ["u16", 4000], ["u16", 90],
          ["u16", 100], ["u32", 1]]}]},
      {"send": [{"opcode": "0x3B51", "fields": [["u32", 500]]}]},
      {"expect": {"opcode": "0x3E01", "fields": [["u8", 0], ["u32", 0], ["str", "hello"], ["str", ""]]}},
      {"send": [{"opcode": "0x3E02", "fields": [["u32", 7001], ["u8", 0], ["str", "hello"], ["str", "Hero"]]}]},
      {"expect": {"opcode": "0x3F03", "fields": [["u8", 10], ["u8", 3], ["u16", 0], ["u32", 0]]}},
      {"gate": "{gates}/chat-over"},
      {"send": [{"opcode": "0x3506", "fields": [["u8", 0], ["u32", 400007100], ["u8", 1], ["u32", 0]]}]})",
    [](worldroad::Road& road) {
        // Bob in view asks; the invitation's Ok answers him.
        road.Script({Wait("object player:" + std::to_string(kBob), 60000), Wait("chat 0 Hero%20:%20hello"),
                     Wait("shown WND_NOTICE", 60000), Wait("text WND_NOTICE 3 wants%20to%20create%20a%20party"),
                     "wait frames 3 10000"});
        worldroad::Picture picture;
        ASSERT_TRUE(road.Capture("chat", picture));
        road.Script(worldroad::ClickRect(road, "WND_NOTICE", 1));
        road.Script({Wait("hidden WND_NOTICE")});
        ASSERT_TRUE(road.WaitForLog("sent 0x3b51", 30));
        // Enter focuses the chat line, the text goes in, Enter sends it.
        road.WaitFromHere();
        road.Script({"+300 " + kEnter, "+300 TEXTINPUT hello", "+300 " + kEnter});
        ASSERT_TRUE(road.WaitForLog("sent 0x3e02: 59 1b 00 00", 30)) << road.ServerLog();
        // The line keeps the focus after a send: the emote goes straight in.
        road.Script({"+300 TEXTINPUT /Dance", "+300 " + kEnter});
        ASSERT_TRUE(road.WaitForLog("recv 0x3f03", 30)) << road.ServerLog();
        // Enter on the empty line gives the keys back to the game; Bob leaves.
        road.Script({"+300 " + kEnter});
        road.OpenGate("chat-over");
        road.Script({Wait("gone player:" + std::to_string(kBob))});
        ASSERT_TRUE(worldroad::Sync(road));
    },
    [](const worldroad::Road& road) {
        // The echoed line, the emote's action and no chat between them.
        const std::string log = road.ChapterLog("chat");
        const std::size_t typed = log.find("recv 0x3e01");
        const std::size_t action = log.find("recv 0x3f03");
        ASSERT_NE(typed, std::string::npos) << log;
        ASSERT_NE(action, std::string::npos) << log;
        EXPECT_EQ(log.find("recv 0x3e01", typed + 1), std::string::npos) << "the emote was sent as chat";
    },
});

// The whispers come late on the road; the server-side options let them through and are set back
// at the end.
const bool whispers = worldroad::AddChapter({
    9800,
    "whisper",
    "",
    "",
    R"(      {"send": [{"opcode": "0x3904", "fields": [["u8", 1], ["u8", 1], ["u8", 1], ["u8", 0], ["u32", 0], ["u8", 0],
          ["u8", 0]]}]},
      {"send": [{"opcode": "0x3E02", "fields": [["u32", 7200], ["u8", 1], ["str", "psst"], ["str", "Friend"],
          ["u32", 7200], ["str", "Friend"]]},
        {"opcode": "0x3E02", "fields": [["u32", 7001], ["u8", 1], ["str", "lost"], ["str", "Hero"], ["u32", 0],
          ["str", "Ghost"]]}]},
      {"gate": "{gates}/whisper-over"},
      {"send": [{"opcode": "0x3904", "fields": [["u8", 0], ["u8", 0], ["u8", 0], ["u8", 0], ["u32", 0], ["u8", 0],
          ["u8", 0]]}]})",
    [](worldroad::Road& road) {
        // The whisper in the chat log, its sender in the chat input's reply name, the refusal
        // among the system messages.
        road.Script({Wait("chat 1 Friend%20:%20psst"), Wait("text WND_CHAT_INPUT 0 Friend"),
                     Wait("message 1 Not%20connected%20or%20the%20Name%20does%20not%20exist."), "wait frames 3 10000"});
        worldroad::Picture picture;
        ASSERT_TRUE(road.Capture("chat-whisper", picture));
        road.OpenGate("whisper-over");
        ASSERT_TRUE(road.WaitForLog("channel: mark whisper", 30));
        ASSERT_TRUE(worldroad::Sync(road));
    },
    // The play checked the client's side as it went.
    [](const worldroad::Road&) {},
});

} // namespace
