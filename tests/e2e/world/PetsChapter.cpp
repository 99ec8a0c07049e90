// The own pet the character chapter brought: placed beside its owner with a stop, a warp and a
// stop, then left near its owner it idles and tells the server each idle action. Its requests
// pass at any point of the road from here on, since the pet goes on thinking.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "WorldRoad.h"

namespace {

// The pet of the character chapter's spawn.
constexpr unsigned kPetId = 950;

const bool pets = worldroad::AddChapter({
    9750,
    "pets",
    R"({"opcode": "0x3501", "any_body": true},
    {"opcode": "0x3507", "any_body": true},
    {"opcode": "0x3509", "any_body": true},
    {"opcode": "0x350B", "any_body": true},
    {"opcode": "0x350F", "any_body": true},
    {"opcode": "0x3559", "any_body": true},
    {"opcode": "0x4003", "any_body": true})",
    "",
    R"(      {"wait": 10})",
    [](worldroad::Road& road) { EXPECT_TRUE(road.WaitForLog("channel: recv 0x350f", 20)) << "no idle action"; },
    [](const worldroad::Road& road) {
        // The spawn's placing, logged while the character chapter played.
        const std::string spawn = road.ChapterLog("character");
        std::vector<std::uint8_t> body;
        std::size_t from = 0;
        ASSERT_TRUE(worldroad::NextRequest(spawn, "0x350b", body, from)) << "no stop on placing";
        EXPECT_EQ(worldroad::LittleEndian(body, 0, 4), kPetId);
        ASSERT_TRUE(worldroad::NextRequest(spawn, "0x3501", body, from)) << "no warp on placing";
        EXPECT_EQ(worldroad::LittleEndian(body, 0, 4), kPetId);
        EXPECT_EQ(worldroad::LittleEndian(body, 4, 4), 1u) << "the map";
        ASSERT_TRUE(worldroad::NextRequest(spawn, "0x350b", body, from)) << "no second stop on placing";

        // Idle near its owner: an idle action of kind 4 with one of the idle states.
        const std::string log = road.ChapterLog("pets");
        from = 0;
        ASSERT_TRUE(worldroad::NextRequest(log, "0x350f", body, from)) << "no idle action";
        ASSERT_EQ(body.size(), 8u);
        EXPECT_EQ(body[0], 4);
        EXPECT_EQ(worldroad::LittleEndian(body, 1, 4), kPetId);
        EXPECT_TRUE(body[5] == 24 || body[5] == 25 || body[5] == 27) << "state " << int(body[5]);
    },
});

} // namespace
