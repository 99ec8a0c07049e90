// The own pet the character chapter brought: placed beside its owner with a stop, a warp and a
// stop, then left near its owner it idles and tells the server each idle action. Its requests
// pass at any point of the road from here on, since the pet goes on thinking. Then the server
// sends the pet's full record (name "Bori", level 5) and a wildness of 91, which warns the player;
// the command bar's Call gives the pet its new order, and Attack Together gives back the one it
// had.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "SpawnPictures.h"
#include "WorldRoad.h"
#include "writers/PetRecordWriter.h"

namespace {

using namespace spawnpictures;

// The pet of the character chapter's spawn, and its owner.
constexpr unsigned kPetId = 950;
constexpr unsigned kOwnerId = 77;
constexpr std::uint32_t kAlertRed = 0xFFFF0000;
// Where the system messages stand.
constexpr int kMessagesLeft = 0, kMessagesTop = 540, kMessagesRight = 330, kMessagesBottom = 670;

std::string PetData()
{
    QuorTools::WirePetRecord pet;
    pet.id = kPetId;
    pet.ownerId = kOwnerId;
    pet.mapId = 1;
    pet.modelType = 1;
    pet.name = "Bori";
    pet.level = 5;
    pet.x = 1003;
    pet.z = 1000;
    pet.maxLife = 120;
    pet.life = 100;
    pet.damage = 11;
    pet.defense = 12;
    pet.attackRating = 13;
    pet.exp = 40;
    pet.expNext = 100;
    pet.petClass = 1;
    pet.wildness = 91;
    return R"({"opcode": "0x353E", "fields": [["u8", 0], )" + QuorTools::PetRecordFieldsJson(pet, true) + "]}";
}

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
    R"(      {"wait": 10},
      {"send": [)" +
        PetData() +
        R"(, {"opcode": "0x354C", "fields": [["u32", 0], ["u32", 950], ["u8", 91]]}]},
      {"wait": 6})",
    [](worldroad::Road& road) {
        EXPECT_TRUE(road.WaitForLog("channel: recv 0x350f", 20)) << "no idle action";
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x354c", 30)) << road.ServerLog();
        worldroad::Picture uncalled;
        ASSERT_TRUE(road.Capture("pet-uncalled", uncalled, 800));
        road.Script(scriptedclient::ClickControl(99, 1));
        road.Script({"+300 WM_MOUSEMOVE 0 " + scriptedclient::Point(600, 200)});
        worldroad::Picture call;
        ASSERT_TRUE(road.Capture("pet-call", call, 800));
        // Left as found: the pets attacking together again.
        road.Script(scriptedclient::ClickControl(99, 2));
        road.Script({"+300 WM_MOUSEMOVE 0 " + scriptedclient::Point(600, 200)});
        worldroad::Picture after;
        ASSERT_TRUE(road.Capture("pet-after", after, 500));
    },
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

        worldroad::Picture uncalled, call;
        ASSERT_TRUE(worldroad::ReadCapture("pet-uncalled", uncalled));
        ASSERT_TRUE(worldroad::ReadCapture("pet-call", call));
        // The wildness warning's second line in the alert colour among the system messages.
        EXPECT_GE(
            worldroad::CountNear(uncalled, kAlertRed, kMessagesLeft, kMessagesTop, kMessagesRight, kMessagesBottom, 80),
            20)
            << "no wildness warning";
        // The call's message: a new line in the list.
        EXPECT_GE(Changed(uncalled, call, (kMessagesLeft + kMessagesRight) / 2, (kMessagesTop + kMessagesBottom) / 2,
                          (kMessagesRight - kMessagesLeft) / 2, (kMessagesBottom - kMessagesTop) / 2),
                  30)
            << "no call message";
    },
});

} // namespace
