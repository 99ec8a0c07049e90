// Cursor files made by the writer, read back through a cursor handle: every pixel, hot spot,
// step and duration as written, and the malformed variants refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "win32/Window.h"
#include "writers/CursorWriter.h"

namespace {

using QuorTools::AnimatedCursor;
using QuorTools::AnimatedCursorFault;
using QuorTools::CursorEntry;
using QuorTools::TestImage;
using Bytes = std::vector<std::uint8_t>;

// A corner of the image made transparent (alpha and colour 0).
TestImage WithHole(TestImage image)
{
    // Zeroes each pixel with x + y below 6: 21 pixels in the triangle at the start of the pixel
    // array.
    for (std::uint32_t y = 0; y < image.height; ++y)
        for (std::uint32_t x = 0; x < image.width; ++x)
            if (x + y < 6)
                image.pixels[y * image.width + x] = 0;
    return image;
}

// White triangle on black, with a transparent corner: two colours for 1-bit entries.
TestImage TwoColours(std::uint32_t side)
{
    TestImage image = QuorTools::SolidImage(side, side, 0xFF000000u);
    // Sets to white the pixels with x at most y, the lower triangle with its diagonal; the rest
    // stay black.
    for (std::uint32_t y = 0; y < side; ++y)
        for (std::uint32_t x = 0; x <= y; ++x)
            image.pixels[y * side + x] = 0xFFFFFFFFu;
    return WithHole(image);
}

CursorEntry Entry(TestImage image, int bits, int hotX = 0, int hotY = 0)
{
    // Fills in only image, depth and hot spot; other fields keep their defaults.
    CursorEntry entry;
    entry.image = std::move(image);
    entry.bits = bits;
    entry.hotX = hotX;
    entry.hotY = hotY;
    return entry;
}

// What a reader makes of an entry: below 32 bits, and at 32 bits with the alpha left out of
// the pixels, the mask decides (transparent pixels read as 0, the rest opaque); otherwise the
// pixels as stored.
std::vector<DWORD> Expected(const CursorEntry& entry)
{
    std::vector<DWORD> pixels;
    for (std::uint32_t argb : entry.image.pixels) {
        // Only 32-bit entries that keep alpha in their pixels come back unchanged. For example, a
        // 24-bit pixel 0x80336699 reads as 0xFF336699, and any pixel with alpha 0 reads as 0.
        if (entry.bits == 32 && entry.alphaInPixels)
            pixels.push_back(argb);
        else
            pixels.push_back((argb >> 24) == 0 ? 0u : (argb | 0xFF000000u));
    }
    return pixels;
}

struct ReadBack {
    bool ok = false;
    Win32_CursorInfo info;
};

// ok is true only when the bytes make a cursor and describing it succeeds; a cursor that was made
// is always destroyed.
ReadBack Read(const Bytes& bytes)
{
    ReadBack result;
    HCURSOR cursor = Win32_CreateCursorFromMemory(bytes.data(), bytes.size());
    if (cursor == nullptr)
        return result;
    result.ok = Win32_DescribeCursor(cursor, &result.info) != FALSE;
    DestroyCursor(cursor);
    return result;
}

TEST(CursorReadBack, EveryEntryKindReadsBackAsWritten)
{
    // Alpha is left out of the pixels, so the mask alone decides which pixels are transparent.
    CursorEntry zeroAlpha = Entry(WithHole(QuorTools::ColourBars(32, 32)), 32, 3, 4);
    zeroAlpha.alphaInPixels = false;
    CursorEntry noMask = Entry(QuorTools::AlphaRamp(32, 32, 0x3366CCu), 32);
    noMask.withMask = false;
    struct Case {
        const char* name;
        std::vector<CursorEntry> entries;
        bool icon;
        // The chosen entry gives both the expected size and the expected pixels.
        std::size_t chosen; // the entry the reader takes
        int hotX;
        int hotY;
    };
    const Case cases[] = {
        {"1-bit with mask", {Entry(TwoColours(32), 1, 5, 7)}, false, 0, 5, 7},
        {"4-bit", {Entry(WithHole(QuorTools::ColourBars(32, 16)), 4, 1, 2)}, false, 0, 1, 2},
        {"8-bit",
         {Entry(WithHole(QuorTools::GradientImage(24, 24, 0xFF000000u, 0xFFFF8000u, true)), 8, 12, 12)},
         false,
         0,
         12,
         12},
        {"24-bit", {Entry(WithHole(QuorTools::ColourBars(32, 32)), 24, 31, 31)}, false, 0, 31, 31},
        {"32-bit with alpha", {Entry(QuorTools::AlphaRamp(32, 32, 0x3366CCu), 32, 9, 0)}, false, 0, 9, 0},
        {"32-bit with zero alpha takes the mask", {zeroAlpha}, false, 0, 3, 4},
        {"32-bit without a mask", {noMask}, false, 0, 0, 0},
        {"icon frame: no hot spot", {Entry(WithHole(QuorTools::ColourBars(32, 32)), 24, 7, 7)}, true, 0, 0, 0},
        {"the entry nearest 32 x 32",
         {Entry(QuorTools::SolidImage(16, 16, 0xFFFF0000u), 24, 1, 1),
          Entry(QuorTools::SolidImage(48, 48, 0xFF00FF00u), 24, 2, 2),
          Entry(QuorTools::SolidImage(32, 32, 0xFF0000FFu), 24, 3, 3)},
         false,
         2,
         3,
         3},
        {"48 x 48 is nearer than 16 x 16",
         {Entry(QuorTools::SolidImage(16, 16, 0xFFFF0000u), 8, 1, 1),
          Entry(QuorTools::SolidImage(48, 48, 0xFF00FF00u), 8, 2, 2)},
         false,
         1,
         2,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = QuorTools::EncodeCursor(c.entries, c.icon);
        ASSERT_FALSE(bytes.empty());
        const ReadBack read = Read(bytes);
        ASSERT_TRUE(read.ok);
        // Even with several entries, the reader keeps one frame, and its sequence is {0}.
        ASSERT_EQ(read.info.frames.size(), 1u);
        const CursorEntry& entry = c.entries[c.chosen];
        const Win32_CursorFrameInfo& frame = read.info.frames[0];
        EXPECT_EQ(frame.width, static_cast<int>(entry.image.width));
        EXPECT_EQ(frame.height, static_cast<int>(entry.image.height));
        EXPECT_EQ(frame.hotX, c.hotX);
        EXPECT_EQ(frame.hotY, c.hotY);
        EXPECT_EQ(frame.argb, Expected(entry));
        EXPECT_EQ(read.info.sequence, std::vector<int>{0});
    }
}

AnimatedCursor ThreeFrames()
{
    AnimatedCursor cursor;
    const std::uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    for (int i = 0; i < 3; ++i)
        cursor.frames.push_back(
            QuorTools::EncodeCursor({Entry(WithHole(QuorTools::SolidImage(32, 32, colours[i])), 32, i, i)}));
    return cursor;
}

TEST(CursorReadBack, AnimatedCursorsKeepTheirStepsAndDurations)
{
    struct Case {
        const char* name;
        std::vector<std::uint32_t> rates;
        std::vector<std::uint32_t> sequence;
        std::uint32_t displayRate;
        bool withInfo;
        std::vector<int> steps;
        std::vector<DWORD> durations;
    };
    // A rate counts sixtieths of a second: 10 lasts 166 ms.
    const Case cases[] = {
        {"rates and sequence", {10, 20, 6, 1}, {0, 2, 1, 2}, 30, true, {0, 2, 1, 2}, {166, 333, 100, 16}},
        {"the header's rate for every step", {}, {2, 0}, 10, false, {2, 0}, {166, 166}},
        {"frames in order without a sequence", {3, 60, 9}, {}, 10, true, {0, 1, 2}, {50, 1000, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimatedCursor cursor = ThreeFrames();
        cursor.rates = c.rates;
        cursor.sequence = c.sequence;
        cursor.displayRate = c.displayRate;
        cursor.withInfo = c.withInfo;
        const ReadBack read = Read(QuorTools::EncodeAnimatedCursor(cursor));
        ASSERT_TRUE(read.ok);
        ASSERT_EQ(read.info.frames.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(read.info.frames[static_cast<std::size_t>(i)].hotX, i);
            // Pixel (31, 31) lies outside the hole, since 31 + 31 is not below 6, so it keeps the
            // frame's solid colour.
            EXPECT_EQ(read.info.frames[static_cast<std::size_t>(i)].argb[31 * 32 + 31],
                      std::vector<DWORD>({0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu})[static_cast<std::size_t>(i)]);
        }
        EXPECT_EQ(read.info.sequence, c.steps);
        EXPECT_EQ(read.info.stepMs, c.durations);
    }
}

TEST(CursorReadBack, MalformedFilesAreRefused)
{
    AnimatedCursor cursor = ThreeFrames();
    cursor.rates = {10, 20};
    cursor.sequence = {0, 1};
    for (AnimatedCursorFault fault : {AnimatedCursorFault::StepPastFrames, AnimatedCursorFault::NoFrames,
                                      AnimatedCursorFault::RawFrames, AnimatedCursorFault::ChunkPastContainer}) {
        // Each fault has to yield bytes, so a rejection is the reader's doing and not an empty
        // input.
        const Bytes bytes = QuorTools::EncodeMalformedAnimatedCursor(cursor, fault);
        ASSERT_FALSE(bytes.empty());
        EXPECT_FALSE(Read(bytes).ok) << static_cast<int>(fault);
    }
    // Cut at every length, a static cursor and an animated one.
    const Bytes whole[] = {QuorTools::EncodeCursor({Entry(TwoColours(32), 1, 5, 7)}),
                           QuorTools::EncodeAnimatedCursor(cursor)};
    for (const Bytes& bytes : whole) {
        // The whole file must read first, so a refused prefix shows the cut and not a bad file.
        ASSERT_TRUE(Read(bytes).ok);
        for (std::size_t length = 0; length < bytes.size(); ++length)
            ASSERT_FALSE(Read(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length))).ok)
                << "cut at " << length << " of " << bytes.size();
    }
    // What the writer cannot express is not written.
    CursorEntry maskless = Entry(TwoColours(32), 8);
    maskless.withMask = false;
    EXPECT_TRUE(QuorTools::EncodeCursor({maskless}).empty());
    // ColourBars has more colours than one bit can hold, so the writer returns nothing.
    EXPECT_TRUE(QuorTools::EncodeCursor({Entry(QuorTools::ColourBars(32, 32), 1)}).empty()) << "8 colours in 1 bit";
}

} // namespace
