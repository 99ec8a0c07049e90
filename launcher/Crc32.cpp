#include "Crc32.h"

#include <array>

namespace {

using Table = std::array<std::array<std::uint32_t, 256>, 8>;

// Table k advances a byte that lies k bytes before the end of an 8-byte step.
constexpr Table MakeTables()
{
    Table tables{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][n] = c;
    }
    for (std::uint32_t n = 0; n < 256; ++n) {
        for (std::size_t k = 1; k < 8; ++k)
            tables[k][n] = (tables[k - 1][n] >> 8) ^ tables[0][tables[k - 1][n] & 0xFFu];
    }
    return tables;
}

constexpr Table kTables = MakeTables();

} // namespace

std::uint32_t CalcCrc32(std::uint32_t crc, const void* data, std::size_t length)
{
    if (data == nullptr)
        return 0;
    const auto* p = static_cast<const unsigned char*>(data);
    std::uint32_t c = ~crc;
    // Eight bytes a step, read byte by byte (no alignment or byte-order assumption).
    while (length >= 8) {
        const std::uint32_t low = c ^ (static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                       static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
        c = kTables[7][low & 0xFFu] ^ kTables[6][(low >> 8) & 0xFFu] ^ kTables[5][(low >> 16) & 0xFFu] ^
            kTables[4][low >> 24] ^ kTables[3][p[4]] ^ kTables[2][p[5]] ^ kTables[1][p[6]] ^ kTables[0][p[7]];
        p += 8;
        length -= 8;
    }
    while (length-- > 0)
        c = kTables[0][(c ^ *p++) & 0xFFu] ^ (c >> 8);
    return ~c;
}
