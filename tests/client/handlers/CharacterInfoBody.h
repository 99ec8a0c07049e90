// SC_CHARACTER_INFO as a table of its 49 fields in wire order, each with the record field it
// fills, and bodies whose every field holds a value no other field has.
#pragma once

#include <cstdint>
#include <vector>

#include "MessageBuilder.h"
#include "interface/LocalPlayer.h"

namespace character_info_body {

using quortest::MessageBuilder;

struct InfoField {
    int width; // 1, 2, 4 or 8
    std::uint64_t (*get)(const CLocalPlayer&);
};

#define FIELD(width, member)                                                                                           \
    {                                                                                                                  \
        width, [](const CLocalPlayer& p) -> std::uint64_t { return p.member; }                                         \
    }

// The 49 fields in wire order.
inline const InfoField kInfoFields[] = {
    FIELD(2, wLevel),
    FIELD(2, wStat[1]),
    FIELD(2, wStat[2]),
    FIELD(2, wStat[3]),
    FIELD(2, wStat[0]),
    FIELD(1, byEntryBytes[0]),
    FIELD(1, byEntryBytes[1]),
    FIELD(1, byEntryBytes[2]),
    FIELD(1, byEntryBytes[3]),
    FIELD(2, wMaxMana),
    FIELD(2, wMana),
    FIELD(2, wMaxLife),
    FIELD(2, wLife),
    FIELD(8, qwExp[0]),
    FIELD(8, qwExp[1]),
    FIELD(8, qwExp[2]),
    FIELD(8, qwExp[3]),
    FIELD(8, qwExp[4]),
    FIELD(4, dwStatusValue1),
    FIELD(2, wStatPoints),
    FIELD(4, dwStatusValue2),
    FIELD(2, wSkillPoints),
    FIELD(2, wDamage),
    FIELD(4, dwDamageTotal),
    FIELD(2, wDefense),
    FIELD(4, dwDefenseTotal),
    FIELD(2, wAttackRating),
    FIELD(4, dwAttackRatingTotal),
    FIELD(2, wAttackRange),
    FIELD(1, byMoveSpeed),
    FIELD(1, byStatusByte1),
    FIELD(1, byMoveSpeedBonus),
    FIELD(1, byStatusByte2),
    FIELD(4, dwStatusValue3),
    FIELD(4, dwMoney),
    FIELD(2, wCriticalHit),
    FIELD(1, byStatusByte3),
    FIELD(1, byEntryState),
    FIELD(4, dwFame),
    FIELD(2, wFiveElementSkill),
    FIELD(4, dwFiveElementValue),
    FIELD(4, dwFiveElementMax),
    FIELD(4, dwFiveElementCharge),
    FIELD(2, wFiveElement[0]),
    FIELD(2, wFiveElement[1]),
    FIELD(2, wFiveElement[2]),
    FIELD(2, wFiveElement[3]),
    FIELD(2, wFiveElement[4]),
    FIELD(1, byRebirthCount),
};
#undef FIELD

// A value of its width that no other field of the body has; seed tells two bodies apart. The
// two halves of a u64 differ.
inline std::uint64_t InfoValue(std::size_t index, int width, int seed)
{
    const auto i = static_cast<std::uint64_t>(index + 1);
    const auto s = static_cast<std::uint64_t>(seed);
    switch (width) {
    case 1: return (i * 3 + s * 101) & 0xFF;
    case 2: return 0x1000 + i * 17 + s * 0x400;
    case 4: return 0x10000000 + i * 0x1011 + s * 0x01000000;
    default: return ((0x40000000 + i + s * 0x100) << 32) | (0x20000000 + i * 7 + s * 0x100);
    }
}

inline MessageBuilder InfoBody(int seed, std::vector<std::size_t>* ends = nullptr)
{
    MessageBuilder body;
    for (std::size_t i = 0; i < std::size(kInfoFields); ++i) {
        const std::uint64_t v = InfoValue(i, kInfoFields[i].width, seed);
        switch (kInfoFields[i].width) {
        case 1: body.u8(static_cast<std::uint32_t>(v)); break;
        case 2: body.u16(static_cast<std::uint32_t>(v)); break;
        case 4: body.u32(static_cast<std::uint32_t>(v)); break;
        default: body.u64(v); break;
        }
        if (ends != nullptr)
            ends->push_back(body.Size());
    }
    return body;
}

} // namespace character_info_body
