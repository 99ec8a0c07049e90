/*
 * Builds cursor and animated cursor files byte by byte and checks what the cursor functions accept
 * and refuse: depths 1 to 32, a missing mask, RIFF chunks, and fields corrupted at known offsets.
 * Also checks loading by Windows paths that differ in case, the previous cursor that SetCursor
 * returns, double destruction, and the ShowCursor count. The offsets in the corruption cases
 * follow the layout CursorFile writes: a 6-byte header, a 16-byte directory entry, then the image
 * from offset 22.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ScopedTempDir.h"
#include "win32/Window.h"

namespace {

std::string Le16(unsigned v)
{
    // Little-endian: low byte first.
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
std::string Le32(std::uint32_t v)
{
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}

// A cursor file: one directory entry whose image is a bitmap of the given depth with an
// AND mask (left out when asked, which 32-bit images allow).
std::string CursorFile(int side, int bits, int hotX, int hotY, bool withMask = true)
{
    // XOR rows are padded to 4 bytes: 32 pixels at 4 bits gives 128 bits, or 16 bytes.
    const std::size_t xorRow = ((static_cast<std::size_t>(side) * bits + 31) / 32) * 4;
    // AND mask rows are 1 bit per pixel, also padded to 4 bytes: 24 or 32 pixels both give 4.
    const std::size_t andRow = ((static_cast<std::size_t>(side) + 31) / 32) * 4;
    const std::size_t colors = bits <= 8 ? (1u << bits) : 0;
    // The 40-byte bitmap header: size, width, doubled height for the XOR and AND halves, 1 plane,
    // depth, then six zero fields.
    std::string image = Le32(40) + Le32(static_cast<std::uint32_t>(side)) + Le32(static_cast<std::uint32_t>(side * 2)) +
                        Le16(1) + Le16(static_cast<unsigned>(bits)) + Le32(0) + Le32(0) + Le32(0) + Le32(0) + Le32(0) +
                        Le32(0);
    for (std::size_t i = 0; i < colors; ++i) {
        // The palette's first colour is black and every other one white.
        image += Le32(i == 0 ? 0x000000u : 0xFFFFFFu);
    }
    image += std::string(xorRow * static_cast<std::size_t>(side), '\x55');
    if (withMask) {
        image += std::string(andRow * static_cast<std::size_t>(side), '\x0F');
    }
    // Reserved 0, type 2 for a cursor, 1 entry.
    std::string file = Le16(0) + Le16(2) + Le16(1);
    file += std::string(1, static_cast<char>(side)) + std::string(1, static_cast<char>(side)) + std::string(2, '\0');
    // The hot spot goes in the entry's two 16-bit fields after the size bytes; the image starts at
    // 22, that is 6 + 16.
    file += Le16(static_cast<unsigned>(hotX)) + Le16(static_cast<unsigned>(hotY)) +
            Le32(static_cast<std::uint32_t>(image.size())) + Le32(22);
    return file + image;
}

std::string Chunk(const std::string& id, const std::string& body)
{
    std::string chunk = id + Le32(static_cast<std::uint32_t>(body.size())) + body;
    // RIFF chunks are padded to an even length; the size field keeps the unpadded length.
    if (body.size() % 2) {
        chunk += '\0';
    }
    return chunk;
}

// An animated cursor: header, rates, sequence, then the frames.
std::string AnimatedFile(int frames, const std::vector<std::uint32_t>& sequence)
{
    // Nine 32-bit fields, 36 bytes: header size, frame count, step count, four zeros, then two
    // fixed values.
    std::string header = Le32(36) + Le32(static_cast<std::uint32_t>(frames)) +
                         Le32(static_cast<std::uint32_t>(sequence.size())) + Le32(0) + Le32(0) + Le32(0) + Le32(0) +
                         Le32(6) + Le32(3);
    std::string rates;
    std::string seq;
    for (std::uint32_t index : sequence) {
        // Every step gets rate 10, one entry in each of the rate and sequence chunks.
        rates += Le32(10);
        seq += Le32(index);
    }
    std::string list = "fram";
    for (int i = 0; i < frames; ++i) {
        list += Chunk("icon", CursorFile(32, 4, 1, 1));
    }
    const std::string body =
        "ACON" + Chunk("anih", header) + Chunk("rate", rates) + Chunk("seq ", seq) + Chunk("LIST", list);
    // The RIFF size counts everything after the size field itself.
    return "RIFF" + Le32(static_cast<std::uint32_t>(body.size())) + body;
}

bool Accepted(const std::string& bytes)
{
    HCURSOR cursor = Win32_CreateCursorFromMemory(bytes.data(), bytes.size());
    // Accepted only if a cursor is created and then destroyed.
    return cursor != nullptr && DestroyCursor(cursor);
}

TEST(CursorFiles, ReadsStaticAndAnimatedCursors)
{
    EXPECT_TRUE(Accepted(CursorFile(32, 1, 5, 7)));
    EXPECT_TRUE(Accepted(CursorFile(32, 4, 0, 0)));
    EXPECT_TRUE(Accepted(CursorFile(24, 8, 3, 3)));
    EXPECT_TRUE(Accepted(CursorFile(32, 24, 0, 0)));
    EXPECT_TRUE(Accepted(CursorFile(32, 32, 0, 0, false)));
    EXPECT_TRUE(Accepted(AnimatedFile(2, {0, 1, 0})));
}

TEST(CursorFiles, RefusesMalformedFiles)
{
    std::string badBits = CursorFile(32, 1, 0, 0);
    // Byte 14 of the image header is the depth field.
    badBits[22 + 14] = 16; // 16-bit images do not exist in cursors
    std::string zeroWidth = CursorFile(32, 1, 0, 0);
    // Bytes 4 to 7 of the image header are the width.
    zeroWidth.replace(22 + 4, 4, Le32(0));
    std::string offsetPastEnd = CursorFile(32, 1, 0, 0);
    // Offset 18 is the entry's image offset field.
    offsetPastEnd.replace(18, 4, Le32(0x7FFFFFF0));
    std::string countPastEnd = CursorFile(32, 1, 0, 0);
    // Offset 4 is the entry count; 5000 entries would need far more bytes than the file holds.
    countPastEnd.replace(4, 2, Le16(5000));
    std::string hugeSize = CursorFile(32, 1, 0, 0);
    // Offset 14 is the entry's image size field.
    hugeSize.replace(14, 4, Le32(0xFFFFFFFF));
    const std::string cases[] = {
        "",
        "RIFF",
        badBits,
        zeroWidth,
        offsetPastEnd,
        countPastEnd,
        hugeSize,
        CursorFile(32, 8, 0, 0, false), // only 32-bit images may lack the mask
        AnimatedFile(2, {0, 5}), // a step names a frame that is not there
        AnimatedFile(0, {}), // no frames
    };
    for (const std::string& bytes : cases) {
        EXPECT_FALSE(Accepted(bytes)) << bytes.size();
    }
    // Every proper prefix of a valid file is refused, from the empty string up to one byte short.
    for (const std::string& whole : {CursorFile(32, 1, 5, 7), AnimatedFile(2, {1, 0})}) {
        for (std::size_t length = 0; length < whole.size(); ++length) {
            ASSERT_FALSE(Accepted(whole.substr(0, length))) << "cut at " << length << " of " << whole.size();
        }
    }
}

TEST(CursorFiles, LoadsByWindowsPathAndSwitchesTheCursor)
{
    ScopedTempDir folder;
    folder.Write("Data/Cursor/Normal.cur", CursorFile(32, 1, 5, 7));
    folder.Write("Data/Cursor/Busy.ani", AnimatedFile(2, {0, 1}));
    // The files were written in other case and with forward slashes; lookup has to match them
    // regardless of case.
    HCURSOR normal = LoadCursorFromFileA((folder.Str() + "\\data\\CURSOR\\normal.cur").c_str());
    HCURSOR busy = LoadCursorFromFileA((folder.Str() + "\\DATA\\cursor\\BUSY.ANI").c_str());
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(busy, nullptr);
    EXPECT_EQ(LoadCursorFromFileA((folder.Str() + "\\data\\cursor\\missing.cur").c_str()), nullptr);

    // Clears the current cursor so the next return value is known.
    SetCursor(nullptr);
    EXPECT_EQ(SetCursor(normal), nullptr);
    EXPECT_EQ(SetCursor(busy), normal);
    EXPECT_EQ(SetCursor(nullptr), busy);
    EXPECT_TRUE(DestroyCursor(normal));
    EXPECT_TRUE(DestroyCursor(busy));
    EXPECT_FALSE(DestroyCursor(busy));
    // busy was refused, so the current cursor is still null and that is what comes back.
    EXPECT_EQ(SetCursor(busy), nullptr); // a destroyed cursor is not taken
    // The display count starts at 0 here: hiding gives -1, showing gives 0 again.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
}

} // namespace
