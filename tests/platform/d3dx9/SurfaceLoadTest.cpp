// Surfaces of memory textures filled from pixels in memory: every mip level from the whole
// source, the filters, the colour key, format conversion, rectangles and refused arguments.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "TextureReadback.h"
#include "d3d9/RecordingDevice.h"
#include "d3dx9/D3DX9Tex.h"

namespace {

// Deleter for the smart pointers below: it drops the reference with Release rather than deleting,
// so a texture or surface obtained from the device is given back when the test scope ends.
struct Releaser {
    void operator()(IDirect3DUnknown* object) const { object->Release(); }
};
using TexturePtr = std::unique_ptr<IDirect3DTexture9, Releaser>;
using SurfacePtr = std::unique_ptr<IDirect3DSurface9, Releaser>;

class SurfaceLoad : public testing::Test {
protected:
    // Levels 0 asks for the full chain (a 4x4 texture reports 3 levels below). EXPECT is used
    // instead of ASSERT because the helper returns a value, so on failure the test continues with
    // a null pointer.
    TexturePtr MakeTexture(UINT width, UINT height, UINT levels, D3DFORMAT format)
    {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(device.CreateTexture(width, height, levels, 0, format, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        return TexturePtr(texture);
    }
    // GetSurfaceLevel hands out a referenced surface; SurfacePtr releases it, so callers never
    // call Release themselves.
    static SurfacePtr Level(IDirect3DTexture9* texture, UINT level)
    {
        IDirect3DSurface9* surface = nullptr;
        EXPECT_EQ(texture->GetSurfaceLevel(level, &surface), D3D_OK);
        return SurfacePtr(surface);
    }
    // Every texel of the level as its packed value (2 or 4 bytes, little-endian).
    static std::vector<std::uint32_t> Packed(IDirect3DTexture9* texture, UINT level)
    {
        // The level is read through ReadTextureLevel. The bytes per texel come from rowBytes /
        // Width, e.g. 8 / 2 = 4 for a 2x2 A8R8G8B8 level and 64 / 32 = 2 for a 32-wide R5G6B5
        // level.
        TextureLevel read;
        EXPECT_TRUE(ReadTextureLevel(texture, level, read));
        const std::size_t unit = read.rowBytes / read.desc.Width;
        std::vector<std::uint32_t> values;
        // The loop walks read.bytes as texels lying back to back, one unit at a time, so the
        // result lists the texels in row order.
        for (std::size_t at = 0; at + unit <= read.bytes.size(); at += unit) {
            std::uint32_t v = 0;
            for (std::size_t b = 0; b < unit; ++b) {
                // Bytes are assembled little-endian, so the pair 0x10, 0x84 becomes 0x8410,
                // matching how the packed formats are written in the expectations.
                v |= static_cast<std::uint32_t>(read.bytes[at + b]) << (8 * b);
            }
            values.push_back(v);
        }
        return values;
    }
    // Writes value into every texel of the level.
    static void Fill(IDirect3DTexture9* texture, UINT level, std::uint32_t value)
    {
        D3DSURFACE_DESC desc{};
        texture->GetLevelDesc(level, &desc);
        // Only the two 32-bit formats take 4 bytes; every other format this file fills is a 16-bit
        // one.
        const UINT unit = (desc.Format == D3DFMT_A8R8G8B8 || desc.Format == D3DFMT_X8R8G8B8) ? 4 : 2;
        D3DLOCKED_RECT locked{};
        // Because this helper returns void, ASSERT can be used here, but a failed lock only
        // returns from Fill, not from the test.
        ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < desc.Height; ++y) {
            // Rows are stepped by the locked Pitch, not by Width x unit, so any padding the lock
            // reports between rows is skipped.
            auto* row = static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(locked.Pitch) * y;
            for (UINT x = 0; x < desc.Width; ++x) {
                // The low unit bytes of value are copied, so on a little-endian host a 16-bit
                // format receives the low half of value.
                std::memcpy(row + x * unit, &value, unit);
            }
        }
        // The level is unlocked before returning so that later loads and reads can lock it again.
        texture->UnlockRect(level);
    }

    RecordingDevice device;
};

// The 4x4 picture: red only in the four corners (so the middle of the picture says nothing
// about the whole), green rising with the texel number, blue with the column.
std::vector<std::uint32_t> CornerPattern()
{
    // The output is 16 texels, indexed i = y x 4 + x.
    std::vector<std::uint32_t> texels(16);
    for (std::uint32_t y = 0; y < 4; ++y) {
        for (std::uint32_t x = 0; x < 4; ++x) {
            const std::uint32_t i = y * 4 + x;
            const std::uint32_t red = ((x == 0 || x == 3) && (y == 0 || y == 3)) ? 255 : 0;
            // Green is 16 x i and blue is 80 x x; both reach at most 240, so each stays within its
            // own byte. Alpha is always 0xFF.
            texels[i] = 0xFF000000u | (red << 16) | ((16 * i) << 8) | (80 * x);
        }
    }
    return texels;
}

// The rounded mean of each channel over the size x size block at (x0, y0).
std::uint32_t BlockAverage(const std::vector<std::uint32_t>& texels, std::uint32_t x0, std::uint32_t y0,
                           std::uint32_t size)
{
    // The four channels are handled one byte at a time (shifts 0, 8, 16, 24) and ORed back
    // together. Indexing is texels[y * 4 + x], so the helper only suits 4-wide pictures.
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        std::uint32_t sum = 0;
        for (std::uint32_t y = y0; y < y0 + size; ++y) {
            for (std::uint32_t x = x0; x < x0 + size; ++x) {
                sum += (texels[y * 4 + x] >> shift) & 0xFF;
            }
        }
        const std::uint32_t count = size * size;
        // (2 x sum + count) / (2 x count) is sum / count rounded half up. For one red corner in a
        // 2x2 block: (510 + 4) / 8 = 64.
        result |= ((2 * sum + count) / (2 * count)) << shift;
    }
    return result;
}

TEST_F(SurfaceLoad, EveryLevelFromTheWholeSourceIsTheAverageOfWhatItCovers)
{
    const std::vector<std::uint32_t> source = CornerPattern();
    const RECT all{0, 0, 4, 4};
    // A 4x4 texture with levels 0 gets sizes 4, 2 and 1.
    const TexturePtr texture = MakeTexture(4, 4, 0, D3DFMT_A8R8G8B8);
    ASSERT_EQ(texture->GetLevelCount(), 3u);
    // Every level is loaded from the whole 4x4 rectangle, not from the level above. The loader
    // therefore scales 4 -> 4, 4 -> 2 and 4 -> 1 itself.
    for (UINT level = 0; level < 3; ++level) {
        const SurfacePtr surface = Level(texture.get(), level);
        ASSERT_EQ(D3DXLoadSurfaceFromMemory(surface.get(), nullptr, nullptr, source.data(), D3DFMT_A8R8G8B8, 16,
                                            nullptr, &all, D3DX_FILTER_LINEAR, 0),
                  D3D_OK);
    }
    // At equal size the linear filter reproduces the source exactly.
    EXPECT_EQ(Packed(texture.get(), 0), source);
    EXPECT_EQ(Packed(texture.get(), 1),
              (std::vector<std::uint32_t>{BlockAverage(source, 0, 0, 2), BlockAverage(source, 2, 0, 2),
                                          BlockAverage(source, 0, 2, 2), BlockAverage(source, 2, 2, 2)}));
    // Red: one corner of 255 in each block: 63.75 rounds to 64; green (0+1+4+5) * 16 / 4 = 40.
    EXPECT_EQ(Packed(texture.get(), 1)[0], 0xFF402828u);
    // The 1x1 level must be the mean of all 16 texels. A filter that sampled only the middle would
    // miss every red corner and give red 0.
    EXPECT_EQ(Packed(texture.get(), 2), (std::vector<std::uint32_t>{BlockAverage(source, 0, 0, 4)}));
    // The whole picture: red 4 x 255 / 16 = 63.75 -> 64; green 16 x 7.5 = 120; blue 120.
    EXPECT_EQ(Packed(texture.get(), 2)[0], 0xFF407878u);
}

TEST_F(SurfaceLoad, DetailTextureChainFromSixteenBitPixels)
{
    // A 64x64 R5G6B5 picture white in every fourth column, as the map's detail textures load:
    // each level from the whole picture, pitch width x 2, linear filter.
    constexpr UINT kSide = 64;
    // A white texel in this 16-bit format is 0xFFFF and black is 0, so only one column in four is
    // nonzero.
    std::vector<std::uint16_t> source(kSide * kSide);
    for (UINT y = 0; y < kSide; ++y) {
        for (UINT x = 0; x < kSide; ++x) {
            source[y * kSide + x] = (x % 4 == 0) ? 0xFFFF : 0x0000;
        }
    }
    const RECT all{0, 0, kSide, kSide};
    const TexturePtr texture = MakeTexture(kSide, kSide, 0, D3DFMT_R5G6B5);
    // 64 -> 32 -> 16 -> 8 -> 4 -> 2 -> 1 is 7 levels.
    ASSERT_EQ(texture->GetLevelCount(), 7u);
    for (UINT level = 0; level < 7; ++level) {
        const SurfacePtr surface = Level(texture.get(), level);
        // The pitch is the source row length in bytes: 64 texels x 2 bytes.
        ASSERT_EQ(D3DXLoadSurfaceFromMemory(surface.get(), nullptr, nullptr, source.data(), D3DFMT_R5G6B5, kSide * 2,
                                            nullptr, &all, D3DX_FILTER_LINEAR, 0),
                  D3D_OK);
    }
    const std::vector<std::uint32_t> top = Packed(texture.get(), 0);
    // Level 0 has the same size and format as the source, so each packed value must equal its
    // source value unchanged.
    EXPECT_EQ(top, std::vector<std::uint32_t>(source.begin(), source.end()));
    // Half size: columns {white, black} give grey 127.5 -> 128: r5 = (128 x 31 + 127) / 255 = 16,
    // g6 = (128 x 63 + 127) / 255 = 32: 0x8410; columns {black, black} stay 0.
    const std::vector<std::uint32_t> half = Packed(texture.get(), 1);
    // Output column x covers source columns 2x and 2x + 1. Exactly one of them is white when x is
    // even (2x is a multiple of 4), and none is when x is odd. Row 5 stands for any row, since the
    // pattern does not change with y.
    ASSERT_EQ(half.size(), 32u * 32u);
    for (UINT x = 0; x < 32; ++x) {
        EXPECT_EQ(half[5 * 32 + x], x % 2 == 0 ? 0x8410u : 0x0000u) << "column " << x;
    }
    // A quarter of each block or more is white: 63.75 -> 64: r5 = 8, g6 = 16: 0x4208, however
    // small the level (a filter that looked only at the middle texels would see black).
    for (UINT level = 2; level < 7; ++level) {
        // From level 2 down, each texel spans a multiple of four source columns, so exactly a
        // quarter of what it covers is white.
        const std::vector<std::uint32_t> texels = Packed(texture.get(), level);
        EXPECT_EQ(texels, std::vector<std::uint32_t>(texels.size(), 0x4208u)) << "level " << level;
    }
}

TEST_F(SurfaceLoad, PointTakesTheTexelUnderEachCentreAndNoneCopiesTheOverlap)
{
    const std::vector<std::uint32_t> source = CornerPattern();
    const RECT all{0, 0, 4, 4};
    // A single-level 2x2 target takes the whole 4x4 source, so the point filter scales by one
    // half.
    const TexturePtr small = MakeTexture(2, 2, 1, D3DFMT_A8R8G8B8);
    const SurfacePtr smallSurface = Level(small.get(), 0);
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(smallSurface.get(), nullptr, nullptr, source.data(), D3DFMT_A8R8G8B8, 16,
                                        nullptr, &all, D3DX_FILTER_POINT, 0),
              D3D_OK);
    // Centres of the 2x2 texels fall on source texels (1, 1), (3, 1), (1, 3), (3, 3).
    EXPECT_EQ(Packed(small.get(), 0), (std::vector<std::uint32_t>{source[5], source[7], source[13], source[15]}));

    // The same surface is loaded again with no filter. Only the top-left 2x2 of the source
    // (indices 0, 1, 4, 5) fits, and it is copied without scaling.
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(smallSurface.get(), nullptr, nullptr, source.data(), D3DFMT_A8R8G8B8, 16,
                                        nullptr, &all, D3DX_FILTER_NONE, 0),
              D3D_OK);
    EXPECT_EQ(Packed(small.get(), 0), (std::vector<std::uint32_t>{source[0], source[1], source[4], source[5]}));

    // A larger surface: the rest is transparent black.
    const TexturePtr large = MakeTexture(8, 4, 1, D3DFMT_A8R8G8B8);
    // The level is first filled with a recognisable value. The check below can then tell that
    // columns 4 to 7 were written with 0, not left as they were.
    Fill(large.get(), 0, 0x12345678);
    const SurfacePtr largeSurface = Level(large.get(), 0);
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(largeSurface.get(), nullptr, nullptr, source.data(), D3DFMT_A8R8G8B8, 16,
                                        nullptr, &all, D3DX_FILTER_NONE, 0),
              D3D_OK);
    const std::vector<std::uint32_t> texels = Packed(large.get(), 0);
    for (UINT y = 0; y < 4; ++y) {
        for (UINT x = 0; x < 8; ++x) {
            // Columns 0 to 3 of each row are the source row; columns 4 to 7 must be 0, the
            // padding.
            EXPECT_EQ(texels[y * 8 + x], x < 4 ? source[y * 4 + x] : 0u) << x << "," << y;
        }
    }
}

TEST_F(SurfaceLoad, ColourKeyTexelsBecomeTransparentBlackBeforeFiltering)
{
    constexpr std::uint32_t kKey = 0xFFFF00FF;
    // The third texel differs from the key only in alpha, so it must not be keyed.
    const std::vector<std::uint32_t> source = {kKey, 0xFF00FF00, 0xFE00FF00, kKey}; // 2x2
    const RECT all{0, 0, 2, 2};
    // A 2x2 texture with a full chain has 2 levels: 2x2 and 1x1.
    const TexturePtr texture = MakeTexture(2, 2, 0, D3DFMT_A8R8G8B8);
    for (UINT level = 0; level < 2; ++level) {
        const SurfacePtr surface = Level(texture.get(), level);
        // The pitch is 8 bytes: 2 texels x 4 bytes. The last argument passes kKey as the colour
        // key, so keyed texels are replaced before any averaging.
        ASSERT_EQ(D3DXLoadSurfaceFromMemory(surface.get(), nullptr, nullptr, source.data(), D3DFMT_A8R8G8B8, 8, nullptr,
                                            &all, D3DX_FILTER_LINEAR, kKey),
                  D3D_OK);
    }
    EXPECT_EQ(Packed(texture.get(), 0), (std::vector<std::uint32_t>{0, 0xFF00FF00, 0xFE00FF00, 0}));
    // The keyed texels count as transparent black in the average: a = (255 + 254) / 4 = 127.25
    // -> 127, g = 510 / 4 = 127.5 -> 128.
    EXPECT_EQ(Packed(texture.get(), 1), (std::vector<std::uint32_t>{0x7F008000u}));

    // A 16-bit source is compared after widening: 0xF81F is 0xFFFF00FF.
    const std::vector<std::uint16_t> sixteen = {0xF81F, 0x07E0};
    const RECT row{0, 0, 2, 1};
    const TexturePtr alpha = MakeTexture(2, 1, 1, D3DFMT_A1R5G5B5);
    const SurfacePtr surface = Level(alpha.get(), 0);
    // The pitch is 4 bytes: 2 texels x 2 bytes. The target has a 1-bit alpha, so the keyed texel
    // comes out as 0x0000.
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(surface.get(), nullptr, nullptr, sixteen.data(), D3DFMT_R5G6B5, 4, nullptr,
                                        &row, D3DX_FILTER_NONE, kKey),
              D3D_OK);
    // Green 0xFF narrows to 5-bit 31, which gives 0x03E0; the widened alpha 0xFF sets the top bit,
    // 0x8000; together 0x83E0.
    EXPECT_EQ(Packed(alpha.get(), 0), (std::vector<std::uint32_t>{0x0000, 0x83E0})); // opaque green
}

// One single-texel conversion. source holds the packed value in the from format (only the low 16
// bits for 16-bit formats), and expected holds the packed result in the to format.
struct ConversionCase {
    const char* what;
    D3DFORMAT from;
    std::uint32_t source;
    D3DFORMAT to;
    std::uint32_t expected;
};

TEST_F(SurfaceLoad, FormatsConvertThroughEightBitChannels)
{
    const std::vector<ConversionCase> cases = {
        // Widening repeats the high bits: 5-bit 16 is 0x84, 5-bit 1 is 0x08, 4-bit n is n x 17.
        {"565 red", D3DFMT_R5G6B5, 0xF800, D3DFMT_A8R8G8B8, 0xFFFF0000},
        {"565 green", D3DFMT_R5G6B5, 0x07E0, D3DFMT_A8R8G8B8, 0xFF00FF00},
        {"565 half blue", D3DFMT_R5G6B5, 0x0010, D3DFMT_A8R8G8B8, 0xFF000084},
        {"1555 clear red", D3DFMT_A1R5G5B5, 0x7C00, D3DFMT_A8R8G8B8, 0x00FF0000},
        {"1555 opaque", D3DFMT_A1R5G5B5, 0x8001, D3DFMT_A8R8G8B8, 0xFF000008},
        {"4444", D3DFMT_A4R4G4B4, 0x8F0A, D3DFMT_A8R8G8B8, 0x88FF00AA},
        {"8888", D3DFMT_A8R8G8B8, 0x12345678, D3DFMT_A8R8G8B8, 0x12345678},
        {"x888 reads opaque", D3DFMT_X8R8G8B8, 0x12345678, D3DFMT_A8R8G8B8, 0xFF345678},
        // Narrowing rounds to nearest: 128 -> 5-bit (128 x 31 + 127) / 255 = 16, 6-bit 32,
        // 4-bit (128 x 15 + 127) / 255 = 8, 1-bit 1.
        {"to 565", D3DFMT_A8R8G8B8, 0x80FF8000, D3DFMT_R5G6B5, 0xFC00},
        {"to 1555", D3DFMT_A8R8G8B8, 0x80FF8000, D3DFMT_A1R5G5B5, 0xFE00},
        {"to 1555 clear", D3DFMT_A8R8G8B8, 0x7FFF8000, D3DFMT_A1R5G5B5, 0x7E00},
        {"to 4444", D3DFMT_A8R8G8B8, 0x80FF8000, D3DFMT_A4R4G4B4, 0x8F80},
        {"to x888", D3DFMT_A8R8G8B8, 0x80FF8000, D3DFMT_X8R8G8B8, 0xFFFF8000},
        {"565 to 1555", D3DFMT_R5G6B5, 0xFFFF, D3DFMT_A1R5G5B5, 0xFFFF},
        {"1555 to 4444", D3DFMT_A1R5G5B5, 0x7FFF, D3DFMT_A4R4G4B4, 0x0FFF},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own 1x1 single-level texture in the target format, released at the
        // end of the iteration.
        const TexturePtr texture = MakeTexture(1, 1, 1, c.to);
        const SurfacePtr surface = Level(texture.get(), 0);
        const RECT one{0, 0, 1, 1};
        // &c.source is read as pixels, with a 1x1 rectangle and a 4-byte pitch. For a 16-bit
        // format only the first two bytes are used, which on a little-endian host are the low half
        // of source.
        ASSERT_EQ(D3DXLoadSurfaceFromMemory(surface.get(), nullptr, nullptr, &c.source, c.from, 4, nullptr, &one,
                                            D3DX_FILTER_NONE, 0),
                  D3D_OK);
        EXPECT_EQ(Packed(texture.get(), 0), (std::vector<std::uint32_t>{c.expected}));
    }
}

TEST_F(SurfaceLoad, RectanglesPickTheSourceAreaAndTheTargetArea)
{
    // A 4x3 source whose rows are 20 bytes apart (4 bytes of padding each).
    std::vector<std::uint32_t> source(5 * 3, 0xDEADBEEF);
    for (std::uint32_t y = 0; y < 3; ++y) {
        for (std::uint32_t x = 0; x < 4; ++x) {
            // Green carries the row and blue the column, so 0xFF000102 is the texel at row 1,
            // column 2.
            source[y * 5 + x] = 0xFF000000u | (y << 8) | x;
        }
    }
    const TexturePtr texture = MakeTexture(4, 4, 1, D3DFMT_A8R8G8B8);
    Fill(texture.get(), 0, 0x11111111);
    const SurfacePtr surface = Level(texture.get(), 0);
    // The source and target rectangles are both 2x2, so no scaling is involved and the default
    // filter copies texels straight across, shifted from (1, 1) to (2, 0).
    const RECT from{1, 1, 3, 3};
    const RECT to{2, 0, 4, 2};
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(surface.get(), nullptr, &to, source.data(), D3DFMT_A8R8G8B8, 20, nullptr, &from,
                                        D3DX_DEFAULT, 0),
              D3D_OK);
    const std::uint32_t o = 0x11111111;
    // Texels outside the target rectangle keep the fill value, so only that area was written.
    EXPECT_EQ(Packed(texture.get(), 0), (std::vector<std::uint32_t>{o, o, 0xFF000101, 0xFF000102, //
                                                                    o, o, 0xFF000201, 0xFF000202, //
                                                                    o, o, o, o, //
                                                                    o, o, o, o}));
}

// One rejected call. The bools replace the surface, source or source rectangle with null; destRect
// is passed only when useDestRect is set.
struct RefusedCase {
    const char* what;
    bool nullSurface;
    bool nullSource;
    bool nullSourceRect;
    RECT sourceRect;
    UINT pitch;
    D3DFORMAT format;
    bool useDestRect;
    RECT destRect;
    DWORD filter;
};

TEST_F(SurfaceLoad, BadArgumentsAreRefusedAndLeaveTheSurfaceAlone)
{
    const std::vector<std::uint32_t> source(16, 0xFFFFFFFF);
    const RECT all{0, 0, 4, 4};
    const RECT none{};
    const D3DFORMAT argb = D3DFMT_A8R8G8B8;
    const DWORD linear = D3DX_FILTER_LINEAR;
    // Each case changes one argument from an otherwise valid load of a 4x4 white source into the
    // 4x4 surface. The huge case gives a pitch that matches its width (100000 x 4), so its refusal
    // cannot come from the pitch. The pitch case uses 12 bytes against the 16 the 4-wide rectangle
    // needs.
    const std::vector<RefusedCase> cases = {
        {"null surface", true, false, false, all, 16, argb, false, none, linear},
        {"null source", false, true, false, all, 16, argb, false, none, linear},
        {"null source rect", false, false, true, all, 16, argb, false, none, linear},
        {"empty source rect", false, false, false, {1, 1, 1, 3}, 16, argb, false, none, linear},
        {"inverted source rect", false, false, false, {3, 0, 1, 4}, 16, argb, false, none, linear},
        {"negative source rect", false, false, false, {-1, 0, 3, 4}, 16, argb, false, none, linear},
        {"huge source rect", false, false, false, {0, 0, 100000, 1}, 400000, argb, false, none, linear},
        {"pitch shorter than the rect", false, false, false, all, 12, argb, false, none, linear},
        {"zero pitch", false, false, false, all, 0, argb, false, none, linear},
        {"dest rect outside", false, false, false, all, 16, argb, true, {0, 0, 5, 4}, linear},
        {"dest rect negative", false, false, false, all, 16, argb, true, {-1, 0, 2, 2}, linear},
        {"dest rect empty", false, false, false, all, 16, argb, true, {2, 2, 2, 4}, linear},
        {"depth source format", false, false, false, all, 16, D3DFMT_D16, false, none, linear},
        {"palette source format", false, false, false, all, 16, static_cast<D3DFORMAT>(41), false, none, linear},
        {"compressed source format", false, false, false, all, 16, D3DFMT_DXT1, false, none, linear},
        {"filter 0", false, false, false, all, 16, argb, false, none, 0},
        {"filter 6", false, false, false, all, 16, argb, false, none, 6},
    };
    const TexturePtr texture = MakeTexture(4, 4, 1, D3DFMT_A8R8G8B8);
    // The surface is filled before the rejected calls, so the check after the loop can show that
    // none of them wrote to it.
    Fill(texture.get(), 0, 0x11111111);
    const SurfacePtr surface = Level(texture.get(), 0);
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(D3DXLoadSurfaceFromMemory(c.nullSurface ? nullptr : surface.get(), nullptr,
                                            c.useDestRect ? &c.destRect : nullptr,
                                            c.nullSource ? nullptr : source.data(), c.format, c.pitch, nullptr,
                                            c.nullSourceRect ? nullptr : &c.sourceRect, c.filter, 0),
                  D3DERR_INVALIDCALL);
    }
    // The fill survives every case, so a refused call leaves the surface untouched.
    EXPECT_EQ(Packed(texture.get(), 0), std::vector<std::uint32_t>(16, 0x11111111));

    // A compressed surface is not written.
    const TexturePtr blocks = MakeTexture(4, 4, 1, D3DFMT_DXT1);
    const SurfacePtr blockSurface = Level(blocks.get(), 0);
    // Here the arguments are valid and the source is plain A8R8G8B8; the DXT1 target alone is
    // rejected.
    EXPECT_EQ(D3DXLoadSurfaceFromMemory(blockSurface.get(), nullptr, nullptr, source.data(), argb, 16, nullptr, &all,
                                        linear, 0),
              D3DERR_INVALIDCALL);
}

TEST_F(SurfaceLoad, FilterFlagsAboveTheKindAreAccepted)
{
    const std::vector<std::uint32_t> source = CornerPattern();
    const RECT all{0, 0, 4, 4};
    const TexturePtr texture = MakeTexture(2, 2, 1, D3DFMT_A8R8G8B8);
    const SurfacePtr surface = Level(texture.get(), 0);
    constexpr DWORD kDither = 0x00080000;
    // The filter kind is the low part (point), and kDither is ORed in above it. The call must be
    // accepted and behave as plain point filtering, so texel 0 is source texel (1, 1), index 5.
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(surface.get(), nullptr, nullptr, source.data(), D3DFMT_A8R8G8B8, 16, nullptr,
                                        &all, D3DX_FILTER_POINT | kDither, 0),
              D3D_OK);
    EXPECT_EQ(Packed(texture.get(), 0)[0], source[5]);
}

} // namespace
