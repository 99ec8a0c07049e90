// The buffer between curl's write callback and the reads: chunks of any size come out whole and
// in order, in pieces as small as the reader asks, and a chunk that does not fit waits.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "ReceiveBuffer.h"

namespace {

using wininet_detail::ReceiveBuffer;
constexpr std::size_t kCapacity = 4096;

std::vector<char> Sequence(std::size_t size, int start)
{
    std::vector<char> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((start + static_cast<int>(i) * 7) & 0xFF);
    return bytes;
}

// Reads everything as the patch thread does, 1024 bytes at a time.
std::vector<char> Drain(ReceiveBuffer<kCapacity>& buffer)
{
    std::vector<char> out;
    char piece[1024];
    while (buffer.Available() > 0) {
        const std::size_t got = buffer.Take(piece, sizeof piece);
        EXPECT_GT(got, 0u);
        out.insert(out.end(), piece, piece + got);
    }
    return out;
}

TEST(ReceiveBuffer, AChunkLargerThanTheBufferIsHandedOverInParts)
{
    ReceiveBuffer<kCapacity> buffer;
    const std::vector<char> small = Sequence(1000, 1);
    const std::vector<char> large = Sequence(kCapacity * 3 + 5, 2);
    // Bytes are waiting: the large chunk waits for them.
    ASSERT_TRUE(buffer.Put(small.data(), small.size()));
    EXPECT_FALSE(buffer.Put(large.data(), large.size()));
    EXPECT_FALSE(buffer.CanTakeHeld());
    EXPECT_EQ(Drain(buffer), small);
    // Once they are read it is taken whole, and nothing else until it is read.
    EXPECT_TRUE(buffer.CanTakeHeld());
    ASSERT_TRUE(buffer.Put(large.data(), large.size()));
    EXPECT_EQ(buffer.Available(), large.size());
    EXPECT_FALSE(buffer.Put(small.data(), small.size()));
    EXPECT_FALSE(buffer.CanTakeHeld());
    EXPECT_EQ(Drain(buffer), large);
    EXPECT_TRUE(buffer.CanTakeHeld());
}

TEST(ReceiveBuffer, ChunksThatFitGoRoundTheRingInOrder)
{
    ReceiveBuffer<kCapacity> buffer;
    std::vector<char> sent;
    std::vector<char> read;
    char piece[700];
    for (int i = 0; i < 40; ++i) {
        const std::vector<char> chunk = Sequence(900 + static_cast<std::size_t>(i) * 13, i);
        while (!buffer.Put(chunk.data(), chunk.size())) {
            EXPECT_FALSE(buffer.CanTakeHeld());
            const std::size_t got = buffer.Take(piece, sizeof piece);
            ASSERT_GT(got, 0u);
            read.insert(read.end(), piece, piece + got);
        }
        sent.insert(sent.end(), chunk.begin(), chunk.end());
        EXPECT_LE(buffer.Available(), kCapacity);
    }
    const std::vector<char> rest = Drain(buffer);
    read.insert(read.end(), rest.begin(), rest.end());
    EXPECT_EQ(read, sent);
}

} // namespace
