// The patch list's CRC-32: the standard check value, the start and null cases, running values,
// and agreement with zlib on random data of every alignment.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <vector>

#include "Crc32.h"

namespace {

TEST(CalcCrc32, KnownValuesAndEdges)
{
    const char* check = "123456789";
    struct Case {
        const char* name;
        const void* data;
        std::size_t length;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"check value", check, 9, 0xCBF43926u},
        {"length 0", check, 0, 0},
        {"null data", nullptr, 9, 0},
        {"one byte 'a'", "a", 1, 0xE8B7BE43u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalcCrc32(0, c.data, c.length), c.expected) << c.name;
}

TEST(CalcCrc32, MatchesZlibInPiecesAndAtEveryOffset)
{
    std::mt19937 random(7);
    std::vector<unsigned char> data(1 << 20);
    for (auto& b : data)
        b = static_cast<unsigned char>(random());
    const auto reference = static_cast<std::uint32_t>(crc32(0L, data.data(), static_cast<uInt>(data.size())));
    EXPECT_EQ(CalcCrc32(0, data.data(), data.size()), reference);
    // A running value continued over two halves equals one pass; odd splits and starts cover
    // the byte-wise head and tail around the eight-byte steps.
    for (std::size_t split : {std::size_t{1}, std::size_t{7}, std::size_t{8}, std::size_t{13}, data.size() / 2}) {
        const std::uint32_t first = CalcCrc32(0, data.data(), split);
        EXPECT_EQ(CalcCrc32(first, data.data() + split, data.size() - split), reference) << split;
    }
    for (std::size_t offset = 1; offset < 9; ++offset) {
        const std::size_t length = 1000 + offset;
        EXPECT_EQ(CalcCrc32(0, data.data() + offset, length),
                  static_cast<std::uint32_t>(crc32(0L, data.data() + offset, static_cast<uInt>(length))))
            << offset;
    }
}

} // namespace
