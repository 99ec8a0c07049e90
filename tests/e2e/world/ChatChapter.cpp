// Chat and party: a chat line shows in the small chat log, and Bob, standing beside the own
// character, invites the player to a party, which the player accepts; the party then disbands.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "WorldRoad.h"
#include "writers/SpawnEntryWriter.h"

namespace {

constexpr std::uint32_t kBob = 7100;

using worldroad::CountNear;

bool ReadCapture(const std::string& name, worldroad::Picture& picture)
{
    return scriptedclient::ReadPicture(worldroad::Road::CapturePath(name).string(), picture);
}

// Bob's entry into view, beside the own character at (1000, 1000).
std::string BobInView()
{
    QuorTools::WirePlayer bob;
    bob.id = kBob;
    bob.x = 1003;
    bob.z = 1000;
    bob.name = "Bob";
    std::string hex;
    for (std::uint8_t byte : QuorTools::PlayerInfoBody(bob)) {
        static const char digits[] = "0123456789abcdef";
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return R"({"send": [{"opcode": "0x4410", "body": ")" + hex + R"("}]})";
}

// The small chat log's rows, from the top of its text area in the demo layout.
constexpr int kLogLeft = 580;
constexpr int kLogRight = 980;
constexpr int kRow0 = 580;
constexpr int kRowHeight = 15;

const bool chat = worldroad::AddChapter({
    250,
    "chat",
    "",
    "",
    BobInView() + R"(,
      {"send": [{"opcode": "0x3E02", "fields": [["u32", 7001], ["u8", 0], ["str", "hello"], ["str", "Hero"]]}]},
      {"send": [{"opcode": "0x3B47", "fields": [["u32", 7100], ["u32", 0], ["u8", 0], ["u8", 0]]}]},
      {"expect": {"opcode": "0x3B46", "fields": [["u32", 7100], ["u32", 7001], ["u8", 1], ["u8", 0]]}},
      {"send": [{"opcode": "0x3B49", "fields": [["u32", 500], ["u32", 7100], ["u8", 0]]},
        {"opcode": "0x3B57", "fields": [["u32", 500], ["u8", 2], ["u8", 0],
          ["u32", 7100], ["u8", 0], ["str", "Bob"], ["u16", 20], ["u16", 4012], ["u16", 4000], ["u16", 90],
          ["u16", 100], ["u32", 1],
          ["u32", 7001], ["u8", 1], ["str", "Hero"], ["u16", 20], ["u16", 4000], ["u16", 4000], ["u16", 90],
          ["u16", 100], ["u32", 1]]}]},
      {"send": [{"opcode": "0x3B51", "fields": [["u32", 500]]}]})",
    [](worldroad::Road& road) {
        ASSERT_TRUE(road.WaitForLog("sent 0x3b47", 60));
        road.Script({"wait shown 55 5000"});
        worldroad::Picture picture;
        ASSERT_TRUE(road.Capture("chat", picture, 500));
        // The invitation's Ok, as the notice set-up places the notice at (400, 300).
        road.Script(scriptedclient::Click(400 + 88, 300 + 124));
        ASSERT_TRUE(road.WaitForLog("sent 0x3b51", 30));
        ASSERT_TRUE(road.Capture("party", picture, 800));
    },
    [](const worldroad::Road&) {
        worldroad::Picture picture;
        ASSERT_TRUE(ReadCapture("chat", picture));
        // The line in white in the small log's first row, and the invitation's text in the notice's
        // text area (above the ground's light squares).
        EXPECT_GE(CountNear(picture, 0xFFFFFFFF, kLogLeft, kRow0, kLogRight, kRow0 + kRowHeight, 40), 20)
            << "no chat line";
        EXPECT_GE(CountNear(picture, 0xFFFFFFFF, 420, 315, 690, 370, 40), 40) << "no invitation";
        worldroad::Picture party;
        ASSERT_TRUE(ReadCapture("party", party));
        EXPECT_LT(CountNear(party, 0xFFFFFFFF, 420, 315, 690, 370, 40), 10) << "the invitation stayed up";
    },
});

} // namespace
