/*
 * Computes the reflected CRC-32 with sixteen tables built at compile time, sixteen bytes a step
 * and the tail byte by byte, giving the same value as the plain byte loop.
 */
#include "Crc32.h"

#include <array>

namespace {

using Table = std::array<std::array<std::uint32_t, 256>, 16>;

// Table k advances a byte that lies k bytes before the end of a 16-byte step.
constexpr Table MakeTables()
{
    Table tables{};
    // Table 0 is the classic byte table: each byte value shifted through eight bits of the
    // polynomial.
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][n] = c;
    }
    for (std::uint32_t n = 0; n < 256; ++n) {
        for (std::size_t k = 1; k < 16; ++k)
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
    // Inverting on entry and exit lets a result be passed back in to continue over more data: 0
    // becomes the register's start value 0xFFFFFFFF.
    std::uint32_t c = ~crc;
    // Sixteen bytes a step, read byte by byte (no alignment or byte-order assumption).
    while (length >= 16) {
        const std::uint32_t low = c ^ (static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                       static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
        // The byte at offset j in the step uses table 15 - j, since it has 15 - j bytes after it.
        c = kTables[15][low & 0xFFu] ^ kTables[14][(low >> 8) & 0xFFu] ^ kTables[13][(low >> 16) & 0xFFu] ^
            kTables[12][low >> 24] ^ kTables[11][p[4]] ^ kTables[10][p[5]] ^ kTables[9][p[6]] ^ kTables[8][p[7]] ^
            kTables[7][p[8]] ^ kTables[6][p[9]] ^ kTables[5][p[10]] ^ kTables[4][p[11]] ^ kTables[3][p[12]] ^
            kTables[2][p[13]] ^ kTables[1][p[14]] ^ kTables[0][p[15]];
        p += 16;
        length -= 16;
    }
    while (length-- > 0)
        c = kTables[0][(c ^ *p++) & 0xFFu] ^ (c >> 8);
    return ~c;
}
