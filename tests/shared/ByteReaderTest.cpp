// The bounded byte reader every binary format is read with: fields at the end of the data,
// reads that would pass it, the reason kept, and whole files read only when they are files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "ScopedTempDir.h"
#include "shared/ByteReader.h"
#include "shared/WholeFile.h"

namespace {

using QuorShared::ByteReader;
using QuorShared::ReadFailure;

// The reader is built over 15 of the 21 bytes, exactly the 1 + 2 + 4 + 4 + 4 bytes of the
// little-endian fields, so the last field ends on the reader's last byte.
TEST(ByteReader, ReadsLittleEndianFieldsUpToTheLastByte)
{
    const std::uint8_t bytes[] = {0x81, // u8
                                  0x34, 0x12, // u16
                                  0x78, 0x56, 0x34, 0x12, // u32
                                  0xFE, 0xFF, 0xFF, 0xFF, // i32 -2
                                  0x00, 0x00, 0xC0, 0x3F, // f32 1.5
                                  0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}; // big-endian u16 and u32
    ByteReader reader(bytes, sizeof bytes - 6);
    std::uint8_t u8 = 0;
    std::uint16_t u16 = 0;
    std::uint32_t u32 = 0;
    std::int32_t i32 = 0;
    float f32 = 0;
    ASSERT_TRUE(reader.ReadU8(u8) && reader.ReadU16(u16) && reader.ReadU32(u32) && reader.ReadI32(i32) &&
                reader.ReadF32(f32));
    EXPECT_EQ(u8, 0x81);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(u32, 0x12345678u);
    EXPECT_EQ(i32, -2);
    EXPECT_EQ(f32, 1.5f);
    // All 15 bytes are consumed, and reading up to the last byte counts as success.
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.Failure(), ReadFailure::None);

    // A second reader over only the final six bytes: 12 34 read big-endian gives 0x1234, and 56 78
    // 9A BC gives 0x56789ABC.
    ByteReader big(bytes + sizeof bytes - 6, 6);
    std::uint16_t be16 = 0;
    ASSERT_TRUE(big.ReadU16Be(be16) && big.ReadU32Be(u32));
    EXPECT_EQ(be16, 0x1234);
    EXPECT_EQ(u32, 0x56789ABCu);
    EXPECT_TRUE(big.AtEnd());
}

TEST(ByteReader, AReadThatWouldPassTheEndFailsAndLeavesThePosition)
{
    const std::uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::uint8_t target[8] = {};
    std::int32_t ints[2] = {};
    // Each case returns true when its read succeeded or touched its output, so the single
    // EXPECT_FALSE below checks both.
    struct Case {
        const char* name;
        std::function<bool(ByteReader&)> read;
    };
    // Five bytes are read first, so three remain.
    const Case cases[] = {
        {"u32",
         [](ByteReader& r) {
             std::uint32_t v = 7;
             // v starts at 7, so a failed read that still wrote to it is caught as well as a
             // successful one.
             return r.ReadU32(v) || v != 7;
         }},
        {"i32",
         [](ByteReader& r) {
             std::int32_t v = 7;
             return r.ReadI32(v) || v != 7;
         }},
        {"f32",
         [](ByteReader& r) {
             float v = 7;
             return r.ReadF32(v) || v != 7;
         }},
        {"big-endian u32",
         [](ByteReader& r) {
             std::uint32_t v = 7;
             return r.ReadU32Be(v) || v != 7;
         }},
        {"bytes",
         [](ByteReader& r) {
             std::span<const std::uint8_t> s;
             return r.ReadBytes(4, s);
         }},
        {"copy", [&](ByteReader& r) { return r.CopyBytes(target, 4) || target[0] != 0; }},
        {"int32 array", [&](ByteReader& r) { return r.ReadI32s(ints, 1) || ints[0] != 0; }},
        {"int32 array whose byte count overflows",
         [&](ByteReader& r) { return r.ReadI32s(ints, std::numeric_limits<std::size_t>::max() / 2); }},
        {"part",
         [](ByteReader& r) {
             ByteReader part;
             return r.ReadReader(4, part);
         }},
        {"skip", [](ByteReader& r) { return r.Skip(4); }},
        {"seek", [](ByteReader& r) { return r.Seek(9); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteReader reader(bytes, sizeof bytes);
        // Skipping 5 of the 8 bytes leaves 3, one short of every four-byte read below.
        ASSERT_TRUE(reader.Skip(5));
        EXPECT_FALSE(c.read(reader));
        // The failed read leaves the position where it was and records Truncated as the reason.
        EXPECT_EQ(reader.Position(), 5u);
        EXPECT_EQ(reader.Failure(), ReadFailure::Truncated);
        // What still fits is read from where the failed read started.
        std::uint16_t next = 0;
        ASSERT_TRUE(reader.ReadU16(next));
        // Bytes 7 and 8, at positions 5 and 6, read little-endian give 0x0706, which shows the
        // reader is still usable after the failure.
        EXPECT_EQ(next, 0x0706);
    }
}

TEST(ByteReader, PartsSeeksAndArraysStayInsideTheirBytes)
{
    const std::uint8_t bytes[] = {9, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0xAA};
    ByteReader reader(bytes, sizeof bytes);
    std::int32_t ints[3] = {};
    // Twelve bytes give three ints; 0xFFFFFFFF read as a signed int is -1.
    ASSERT_TRUE(reader.ReadI32s(ints, 3));
    EXPECT_EQ(ints[0], 9);
    EXPECT_EQ(ints[1], -1);
    EXPECT_EQ(ints[2], 2);

    ASSERT_TRUE(reader.Seek(4));
    ByteReader part;
    // The part covers bytes 4 to 7, and the outer reader moves past them to position 8.
    ASSERT_TRUE(reader.ReadReader(4, part));
    EXPECT_EQ(reader.Position(), 8u);
    EXPECT_EQ(part.Size(), 4u);
    std::uint32_t inside = 0;
    ASSERT_TRUE(part.ReadU32(inside));
    EXPECT_EQ(inside, 0xFFFFFFFFu);
    std::uint8_t beyond = 0;
    EXPECT_FALSE(part.ReadU8(beyond)) << "a part ends where its bytes end, not where the whole does";

    // A seek to exactly the size lands at the end without recording a failure.
    ASSERT_TRUE(reader.Seek(sizeof bytes));
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_EQ(reader.Failure(), ReadFailure::None);

    // No data is no bytes, whatever size comes with it.
    ByteReader none(nullptr, 16);
    EXPECT_EQ(none.Size(), 0u);
    EXPECT_FALSE(none.ReadU8(beyond));
}

TEST(ByteReader, KeepsTheFirstReasonAndNamesEveryReason)
{
    const std::uint8_t bytes[2] = {'M', 'Z'};
    ByteReader reader(bytes, sizeof bytes);
    // Fail records the reason and returns false, so a parser can return its result directly.
    EXPECT_FALSE(reader.Fail(ReadFailure::BadMagic));
    std::uint32_t value = 0;
    // Two bytes cannot hold a u32, but this truncation does not replace the BadMagic reason
    // already kept.
    EXPECT_FALSE(reader.ReadU32(value));
    EXPECT_EQ(reader.Failure(), ReadFailure::BadMagic);

    std::set<std::string> names;
    // Walks every value from None through IoError as consecutive ints; none may fall back to the
    // generic name.
    for (auto f = static_cast<int>(ReadFailure::None); f <= static_cast<int>(ReadFailure::IoError); ++f) {
        const std::string name = QuorShared::ReadFailureName(static_cast<ReadFailure>(f));
        EXPECT_NE(name, "unknown failure") << f;
        names.insert(name);
    }
    // The set reaches IoError + 1 entries only if no two reasons share a name.
    EXPECT_EQ(names.size(), static_cast<std::size_t>(ReadFailure::IoError) + 1) << "two reasons share a name";
}

TEST(WholeFile, ReadsRegularFilesAndRefusesFoldersBeforeAllocating)
{
    ScopedTempDir dir;
    // The explicit length keeps the embedded zero byte, so the whole four bytes are compared.
    const std::string content("\x01\x02\x00\x03", 4);
    const std::string file = dir.Write("data.bin", content).string();
    const std::string empty = dir.Write("empty.bin", "").string();
    std::filesystem::create_directories(dir.Path() / "folder.idx");
    const std::string folder = (dir.Path() / "folder.idx").string();

    QuorShared::WholeFile whole;
    ASSERT_EQ(QuorShared::ReadWholeFile(file.c_str(), whole), ReadFailure::None);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(whole.bytes.get()), whole.size), content);
    // An empty regular file reads successfully with size 0.
    EXPECT_EQ(QuorShared::ReadWholeFile(empty.c_str(), whole), ReadFailure::None);
    EXPECT_EQ(whole.size, 0u);

    struct Case {
        const char* name;
        std::string path;
        std::size_t maxBytes;
        ReadFailure failure;
    };
    const Case cases[] = {
        {"folder", folder, QuorShared::kMaxWholeFileBytes, ReadFailure::NotRegularFile},
        {"missing", (dir.Path() / "missing.bin").string(), QuorShared::kMaxWholeFileBytes, ReadFailure::NotFound},
        {"over the limit", file, content.size() - 1, ReadFailure::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The size is preset to 99 so that the checks below show a failed read clears the result
        // instead of leaving old values.
        whole.size = 99;
        EXPECT_EQ(QuorShared::ReadWholeFile(c.path.c_str(), whole, c.maxBytes), c.failure);
        EXPECT_EQ(whole.size, 0u);
        EXPECT_EQ(whole.bytes, nullptr);
    }

    // A folder opens as a stream on Linux; the open stream is refused all the same.
    std::FILE* stream = std::fopen(folder.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    // The FILE* overload checks what the open stream refers to, so a folder is refused even after
    // fopen succeeds.
    EXPECT_EQ(QuorShared::ReadWholeFile(stream, whole), ReadFailure::NotRegularFile);
    std::fclose(stream);
}

} // namespace
