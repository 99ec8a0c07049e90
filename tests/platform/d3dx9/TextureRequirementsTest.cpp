// Texture requests corrected to a device's caps: sizes, levels and formats.
#include <gtest/gtest.h>

#include <vector>

#include "d3d9/RecordingDevice.h"
#include "d3dx9/D3DX9Tex.h"
#include "d3dx9/TextureRequirements.h"

namespace {

// Only the texture-caps flags and the largest width and height are set; every other caps field is
// zero.
D3DCAPS9 Caps(DWORD textureCaps, DWORD maxSide)
{
    D3DCAPS9 caps{};
    caps.TextureCaps = textureCaps;
    caps.MaxTextureWidth = maxSide;
    caps.MaxTextureHeight = maxSide;
    return caps;
}

struct Request {
    UINT width;
    UINT height;
    UINT levels;
    DWORD usage;
    D3DFORMAT format;
};

// The request as passed in, and what width, height, levels and format must become; the expected
// usage is ignored.
struct RequirementCase {
    const char* what;
    D3DCAPS9 caps;
    Request asked;
    Request got; // usage unused
};

// Passed as width, height or levels to ask for the default.
constexpr UINT kDefault = D3DX_DEFAULT;
constexpr DWORD kPow2 = D3DPTEXTURECAPS_POW2;
constexpr DWORD kConditional = D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL;
constexpr DWORD kSquare = D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_SQUAREONLY;
constexpr D3DFORMAT A1 = D3DFMT_A1R5G5B5;
constexpr D3DFORMAT R565 = D3DFMT_R5G6B5;
constexpr D3DFORMAT ARGB = D3DFMT_A8R8G8B8;
constexpr D3DFORMAT XRGB = D3DFMT_X8R8G8B8;
constexpr D3DFORMAT L8 = static_cast<D3DFORMAT>(50);
constexpr D3DFORMAT A8L8 = static_cast<D3DFORMAT>(51);

TEST(TextureRequirements, CorrectionsFollowTheCaps)
{
    const D3DCAPS9 free = Caps(0, 8192);
    // Worked chains: 64x16 runs 64 down to 1 on its longer side, 7 levels; 100x30 runs 100, 50,
    // 25, 12, 6, 3, 1, also 7; pow2 takes 100x30 to 128x32 and then 8 levels. Under a cap of 1000,
    // 600 rounds up to 1024, which is over the cap, so it drops to 512, the largest power of two
    // that fits. Square-only gives both sides the larger rounded one.
    const std::vector<RequirementCase> cases = {
        // A device without size rules keeps any size.
        {"text tile", free, {137, 20, 1, 0, A1}, {137, 20, 1, 0, A1}},
        {"zero sides become 1", free, {0, 0, 1, 0, A1}, {1, 1, 1, 0, A1}},
        {"both default", free, {kDefault, kDefault, 1, 0, A1}, {256, 256, 1, 0, A1}},
        {"one default takes the other", free, {kDefault, 64, 1, 0, A1}, {64, 64, 1, 0, A1}},
        {"cut to the largest side", free, {10000, 300, 1, 0, A1}, {8192, 300, 1, 0, A1}},
        {"full chain for 0 levels", free, {64, 16, 0, 0, R565}, {64, 16, 7, 0, R565}},
        {"full chain for default levels", free, {100, 30, kDefault, 0, R565}, {100, 30, 7, 0, R565}},
        {"at most the full chain", free, {8, 8, 20, 0, R565}, {8, 8, 4, 0, R565}},
        {"fewer levels kept", free, {256, 256, 3, 0, R565}, {256, 256, 3, 0, R565}},
        // Power-of-two devices round up, and then cut to their largest side.
        {"pow2 rounds up", Caps(kPow2, 2048), {137, 20, 1, 0, A1}, {256, 32, 1, 0, A1}},
        {"pow2 keeps powers", Caps(kPow2, 2048), {256, 1, 1, 0, A1}, {256, 1, 1, 0, A1}},
        {"pow2 then cut", Caps(kPow2, 2048), {3000, 5, 1, 0, A1}, {2048, 8, 1, 0, A1}},
        {"pow2 under an odd cap", Caps(kPow2, 1000), {600, 600, 1, 0, A1}, {512, 512, 1, 0, A1}},
        {"pow2 chain after rounding", Caps(kPow2, 2048), {100, 30, 0, 0, R565}, {128, 32, 8, 0, R565}},
        // Conditional devices take other sizes for a single level only.
        {"conditional single level", Caps(kConditional, 2048), {137, 20, 1, 0, A1}, {137, 20, 1, 0, A1}},
        {"conditional mipmapped", Caps(kConditional, 2048), {137, 20, 0, 0, A1}, {256, 32, 9, 0, A1}},
        {"square only", Caps(kSquare, 2048), {137, 20, 1, 0, A1}, {256, 256, 1, 0, A1}},
        // Formats: kept when offered, else the nearest offered one with the same alpha.
        {"unknown format", free, {4, 4, 1, 0, D3DFMT_UNKNOWN}, {4, 4, 1, 0, ARGB}},
        {"24-bit", free, {4, 4, 1, 0, D3DFMT_R8G8B8}, {4, 4, 1, 0, XRGB}},
        {"luminance", free, {4, 4, 1, 0, L8}, {4, 4, 1, 0, XRGB}},
        {"luminance with alpha", free, {4, 4, 1, 0, A8L8}, {4, 4, 1, 0, ARGB}},
        {"compressed kept", free, {4, 4, 1, 0, D3DFMT_DXT1}, {4, 4, 1, 0, D3DFMT_DXT1}},
        {"render target keeps 32-bit", free, {128, 128, 1, D3DUSAGE_RENDERTARGET, ARGB}, {128, 128, 1, 0, ARGB}},
        {"render target without alpha", free, {128, 128, 1, D3DUSAGE_RENDERTARGET, R565}, {128, 128, 1, 0, XRGB}},
        {"render target with alpha",
         free,
         {128, 128, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A4R4G4B4},
         {128, 128, 1, 0, ARGB}},
    };
    for (const RequirementCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, because AdjustTextureRequest rewrites the fields in place.
        Request r = c.asked;
        ASSERT_EQ(d3dx9::AdjustTextureRequest(c.caps, &r.width, &r.height, &r.levels, r.usage, &r.format), D3D_OK);
        EXPECT_EQ(r.width, c.got.width);
        EXPECT_EQ(r.height, c.got.height);
        EXPECT_EQ(r.levels, c.got.levels);
        EXPECT_EQ(r.format, c.got.format);
    }
}

TEST(TextureRequirements, FormatsWithoutAColourNeighbourAreNotAvailable)
{
    // A depth format, an index format and an undefined value have no colour format to fall back
    // to; the format must come back unchanged, and null height and levels are accepted.
    for (const D3DFORMAT format : {D3DFMT_D16, D3DFMT_INDEX16, static_cast<D3DFORMAT>(12345)}) {
        UINT width = 64;
        D3DFORMAT f = format;
        EXPECT_EQ(d3dx9::AdjustTextureRequest(Caps(0, 8192), &width, nullptr, nullptr, 0, &f), D3DERR_NOTAVAILABLE);
        EXPECT_EQ(f, format);
        EXPECT_EQ(width, 64u);
    }
}

TEST(D3DXCheckTextureRequirements, AsksTheDevice)
{
    // The recording device's caps let a 137x20 single-level request stand unchanged.
    RecordingDevice device;
    // The tile and the detail texture requests the engine makes.
    UINT width = 137;
    UINT height = 20;
    UINT levels = 1;
    D3DFORMAT format = D3DFMT_A1R5G5B5;
    ASSERT_EQ(D3DXCheckTextureRequirements(&device, &width, &height, &levels, 0, &format, D3DPOOL_MANAGED), D3D_OK);
    EXPECT_EQ(width, 137u);
    EXPECT_EQ(height, 20u);
    EXPECT_EQ(levels, 1u);
    EXPECT_EQ(format, D3DFMT_A1R5G5B5);

    width = 64;
    height = 64;
    // Zero levels on 64x64 asks for the full chain, 64 down to 1, seven levels.
    levels = 0;
    format = D3DFMT_R5G6B5;
    ASSERT_EQ(D3DXCheckTextureRequirements(&device, &width, &height, &levels, 0, &format, D3DPOOL_MANAGED), D3D_OK);
    EXPECT_EQ(levels, 7u);
    EXPECT_EQ(format, D3DFMT_R5G6B5);

    // Every pointer may be null.
    EXPECT_EQ(D3DXCheckTextureRequirements(&device, nullptr, nullptr, nullptr, 0, nullptr, D3DPOOL_MANAGED), D3D_OK);
    // A null device is refused even when every output pointer is valid.
    EXPECT_EQ(D3DXCheckTextureRequirements(nullptr, &width, &height, &levels, 0, &format, D3DPOOL_MANAGED),
              D3DERR_INVALIDCALL);
}

} // namespace
