// The .qps index reader on its own, over files in memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "QuorGameEngine/SoundPakIndex.h"
#include "writers/SoundPakWriter.h"

namespace {

using QuorGameEngine::QuorSoundPak::ReadSoundPakIndex;
using QuorGameEngine::QuorSoundPak::sSoundPakRecord;

// Holds the bytes a FILE reads from; bytes is declared before file, so it is built first and
// destroyed after the stream is closed.
struct MemoryFile {
    explicit MemoryFile(std::vector<std::uint8_t> b) : bytes(std::move(b))
    {
        if (bytes.empty()) {
            // An empty input therefore reaches the reader as a one-byte file, too short for the
            // count.
            bytes.push_back(0); // fmemopen needs a buffer; read as a 1-byte file
        }
        file.reset(fmemopen(bytes.data(), bytes.size(), "rb"));
    }
    std::vector<std::uint8_t> bytes;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{nullptr, std::fclose};
};

// Each value is written low byte first, so 0x01020304 becomes 04 03 02 01.
std::vector<std::uint8_t> U32s(std::initializer_list<std::uint32_t> values)
{
    std::vector<std::uint8_t> out;
    for (std::uint32_t v : values) {
        for (int shift = 0; shift < 32; shift += 8) {
            out.push_back(static_cast<std::uint8_t>(v >> shift));
        }
    }
    return out;
}

TEST(SoundPakIndex, ReadsTheFieldsInFileOrder)
{
    // A count of 2, then two records of five words each: id, play time, reserved, offset, size.
    MemoryFile f(U32s({2, 11, 12, 13, 14, 15, 21, 22, 23, 24, 25}));
    std::vector<sSoundPakRecord> records;
    ASSERT_TRUE(ReadSoundPakIndex(f.file.get(), records));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].dwId, 11u);
    EXPECT_EQ(records[0].dwPlayTime, 12u);
    EXPECT_EQ(records[0].dwReserved, 13u);
    EXPECT_EQ(records[0].dwOffset, 14u);
    EXPECT_EQ(records[0].dwSize, 15u);
    EXPECT_EQ(records[1].dwId, 21u);
    EXPECT_EQ(records[1].dwSize, 25u);
}

TEST(SoundPakIndex, WriterPutsOffsetBeforeSize)
{
    QuorTools::SoundPakEntry a;
    a.id = 0x01020304;
    a.data = std::vector<std::uint8_t>(7, 1);
    QuorTools::SoundPakEntry b;
    b.id = 9;
    b.data = std::vector<std::uint8_t>(3, 2);
    MemoryFile f(QuorTools::BuildSoundPak({a, b}));
    std::vector<sSoundPakRecord> records;
    ASSERT_TRUE(ReadSoundPakIndex(f.file.get(), records));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].dwId, 0x01020304u);
    // The data of the second record follows the first one's 7 bytes, at 44 + 7 = 51.
    EXPECT_EQ(records[0].dwOffset, 44u); // 4 + 2 x 20
    EXPECT_EQ(records[0].dwSize, 7u);
    EXPECT_EQ(records[1].dwOffset, 51u);
    EXPECT_EQ(records[1].dwSize, 3u);
    EXPECT_EQ(f.bytes[44], 1);
    EXPECT_EQ(f.bytes[51], 2);
}

struct MalformedCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
};

// A record is 20 bytes: record_cut_short gives 17 of them, and count_one_too_many claims 3 records
// with room for 2, needing 64 bytes where 44 exist.
const MalformedCase kMalformed[] = {
    {"one_byte", {7}},
    {"three_bytes", {1, 0, 0}},
    {"count_without_records", U32s({1})},
    {"record_cut_short",
     [] {
         auto b = U32s({1, 1, 2, 3, 4});
         b.push_back(5);
         return b;
     }()},
    {"count_one_too_many", U32s({3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})},
    {"count_of_4g", U32s({0xFFFFFFFFu, 1, 2, 3, 4, 5})},
};

TEST(SoundPakIndex, MalformedIndexesFailAndLeaveNoRecords)
{
    for (const MalformedCase& c : kMalformed) {
        MemoryFile f(c.bytes);
        // Filled with 3 entries beforehand, so the test sees a failing read empty the vector.
        std::vector<sSoundPakRecord> records(3);
        EXPECT_FALSE(ReadSoundPakIndex(f.file.get(), records)) << c.name;
        EXPECT_TRUE(records.empty()) << c.name;
    }
    std::vector<sSoundPakRecord> records;
    EXPECT_FALSE(ReadSoundPakIndex(nullptr, records));
    // A folder opened in place of the package has no size to trust.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> folder{std::fopen(".", "rb"), std::fclose};
    ASSERT_NE(folder, nullptr);
    EXPECT_FALSE(ReadSoundPakIndex(folder.get(), records));
}

TEST(SoundPakIndex, ZeroCountAndTrailingDataAreFine)
{
    // The 2 entries put in beforehand must be gone after a zero count.
    MemoryFile zero(U32s({0}));
    std::vector<sSoundPakRecord> records(2);
    EXPECT_TRUE(ReadSoundPakIndex(zero.file.get(), records));
    EXPECT_TRUE(records.empty());
    // The three words of 99 after the one record are left unread.
    MemoryFile trailing(U32s({1, 1, 2, 3, 4, 5, 99, 99, 99}));
    ASSERT_TRUE(ReadSoundPakIndex(trailing.file.get(), records));
    EXPECT_EQ(records.size(), 1u);
}

} // namespace
