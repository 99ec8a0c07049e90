// Bodies of the own character's messages as the server writes them, for the handler tests and
// the fuzz seeds: the status block, the experience gain and the own pet records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "MessageBuilder.h"

namespace quortest {

// SC_STATUS with a distinct value in each of its 30 fields: level 12, the four attributes 21 to
// 24, life 300 of 400, mana 50 of 200, fame 130, name mark 9, rebirth count 2.
inline MessageBuilder StatusBody()
{
    MessageBuilder b;
    b.u16(12).u16(21).u16(22).u16(23).u16(24).u16(25).u32(26);
    b.u32(150).u32(160).u32(170).u8(2).u8(33);
    b.u16(300).u16(400).u16(50).u16(200).u16(41).u16(120).u16(130).u16(140);
    b.u8(3).u16(45).u8(6).u16(7).u32(48).u32(130);
    b.u8(9).u8(2).u32(51).u32(52);
    return b;
}

// SC_EXP_GAIN with the next thresholds 9000 (level) and 7000 (training) and the five-elements
// values 15 to 18.
inline MessageBuilder ExpGainBody(std::uint32_t gained, std::uint64_t current, std::uint32_t levelUp,
                                  std::uint32_t trainingUp, std::uint32_t bonus, std::uint32_t fiveElements)
{
    MessageBuilder b;
    b.u32(gained).u64(current).u8(levelUp).u8(trainingUp).u8(0).u64(9000).u64(7000);
    b.u16(15).u32(16).u32(17).u32(18).u32(bonus).u16(fiveElements);
    return b;
}

// One own pet of SC_PET_SPAWN: at cell (500, 600), level 9, life 100 of 120, damage, defence and
// attack rating 11 to 13, speed 15, experience 0x150 of 0x100 to 0x300, wildness 60; the owner
// value is 0xAABB0000 + id.
struct OwnPetCase {
    std::uint32_t id = 900;
    std::uint32_t dataFlag = 7;
    std::uint32_t petType = 1;
    std::uint32_t look6 = 0;
};

inline void PutOwnPet(MessageBuilder& b, const OwnPetCase& c)
{
    b.u32(c.id).u32(0xAABB0000u + c.id).u32(3).u8(c.dataFlag).str("pet" + std::to_string(c.id)).u16(9);
    b.u16(500).u16(600).u8(1).u16(2).u16(3).u8(4).u16(90).u16(120).u16(100);
    b.u16(11).u16(12).u16(13).u16(14).u8(15).u16(16).u16(17).u8(18).u32(19).u8(20);
    b.u64(0x150).u64(0x100).u64(0x300).u8(c.petType).u8(60);
    for (int i = 0; i < 5; ++i)
        b.u16(0);
    b.u16(c.look6);
}

// SC_PET_SPAWN with the records; count -1 gives their number.
inline MessageBuilder PetSpawnBody(const std::vector<OwnPetCase>& pets, int count = -1)
{
    MessageBuilder b;
    b.u32(0).u8(static_cast<std::uint32_t>(count >= 0 ? count : static_cast<int>(pets.size())));
    for (const OwnPetCase& p : pets)
        PutOwnPet(b, p);
    return b;
}

} // namespace quortest
