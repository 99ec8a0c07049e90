// Textures from image files through the recording device: the format each file's texture is
// made in, its texels read back through Lock, DXT blocks kept, resizing, mip levels, the colour
// key, and failures that leave no texture behind.
#include <gtest/gtest.h>

#include <functional>

#include "SampleImage.h"
#include "TextureReadback.h"
#include "d3d9/RecordingDevice.h"
#include "d3dx9/D3DX9Tex.h"
#include "writers/ImageWriter.h"

using QuorTools::DdsLayout;
using QuorTools::PngLayout;
using QuorTools::TestImage;

namespace {

// Holds the texture a call made.
struct Made {
    // Owns the one reference the create call hands back; it stays null when a call fails, which
    // the failure tests check directly.
    IDirect3DTexture9* texture = nullptr;
    Made() = default;
    // Copying is deleted so two holders can never Release the same reference; the destructor
    // releases only when a texture was made.
    Made(const Made&) = delete;
    Made& operator=(const Made&) = delete;
    ~Made()
    {
        if (texture != nullptr) {
            texture->Release();
        }
    }
};

// Width and height 0 keep the file's own size, D3DFMT_UNKNOWN lets the format be chosen from the
// file's, and levels 1 asks for one level. The texture always goes in the managed pool with usage
// 0 and a linear mip filter, and info, when given, receives what the file declares.
HRESULT Create(RecordingDevice& device, const std::vector<std::uint8_t>& file, Made& made, UINT width = 0,
               UINT height = 0, D3DFORMAT format = D3DFMT_UNKNOWN, DWORD filter = D3DX_FILTER_POINT, D3DCOLOR key = 0,
               UINT levels = 1, D3DXIMAGE_INFO* info = nullptr)
{
    return D3DXCreateTextureFromFileInMemoryEx(&device, file.data(), static_cast<UINT>(file.size()), width, height,
                                               levels, 0, format, D3DPOOL_MANAGED, filter, D3DX_FILTER_LINEAR, key,
                                               info, nullptr, &made.texture);
}

// Expected-texel mappers: Opaque forces alpha to 0xFF for files that carry no alpha, and Same
// leaves the source pixel as it is.
std::uint32_t Opaque(std::uint32_t c)
{
    return c | 0xFF000000u;
}
std::uint32_t Same(std::uint32_t c)
{
    return c;
}

// One file kind: its encoder, the format D3DXIMAGE_INFO must report, the format CreateTexture must
// be asked for, and how each sample pixel should read back.
struct FormatCase {
    const char* name;
    std::function<std::vector<std::uint8_t>()> file;
    D3DFORMAT declared; // what the file says
    D3DFORMAT made; // what the texture is made in
    std::uint32_t (*expected)(std::uint32_t);
};

class TextureFormats : public testing::TestWithParam<FormatCase> {};

TEST_P(TextureFormats, MadeInTheNearestOfferedFormatWithTheFilesTexels)
{
    const FormatCase& c = GetParam();
    RecordingDevice device;
    Made made;
    D3DXIMAGE_INFO info{};
    // Width and height 0 must carry the sample's 4x2 size straight into the recorded CreateTexture
    // call.
    ASSERT_EQ(Create(device, c.file(), made, 0, 0, D3DFMT_UNKNOWN, D3DX_FILTER_POINT, 0, 1, &info), D3D_OK);
    EXPECT_EQ(info.Format, c.declared);
    // The recorded arguments follow the device method's order: width, height, levels, usage,
    // format, pool; usage is not checked here.
    const RecordedCall* call = device.Last(D3DCall::CreateTexture);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->args[0], 4u);
    EXPECT_EQ(call->args[1], 2u);
    EXPECT_EQ(call->args[2], 1u);
    EXPECT_EQ(call->args[4], static_cast<DWORD>(c.made));
    EXPECT_EQ(call->args[5], static_cast<DWORD>(D3DPOOL_MANAGED));
    TextureLevel level;
    ASSERT_TRUE(ReadTextureLevel(made.texture, 0, level));
    const std::vector<std::uint32_t> texels = TexelsOf(level);
    const TestImage image = Sample();
    // Eight texels cover the whole 4x2 sample.
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(texels[i], c.expected(image.pixels[i])) << c.name << " texel " << i;
    }
}

// Palette files (8-bit BMP, 4- and 8-bit RLE BMP, 8-bit TGA, palette PNG) declare P8 and are made
// as A8R8G8B8; 24-bit files declare R8G8B8 and are made as X8R8G8B8; the 32-bit formats are made
// as declared. The last lambda turns each case name into the test name suffix.
INSTANTIATE_TEST_SUITE_P(
    Files, TextureFormats,
    testing::Values(
        FormatCase{"bmp8", [] { return QuorTools::EncodeBmp(Sample(), 8); }, D3DFMT_P8, D3DFMT_A8R8G8B8, Opaque},
        FormatCase{"bmprle8", [] { return QuorTools::EncodeBmpRle(Sample(), 8); }, D3DFMT_P8, D3DFMT_A8R8G8B8, Opaque},
        FormatCase{"bmprle4", [] { return QuorTools::EncodeBmpRle(Sample(), 4); }, D3DFMT_P8, D3DFMT_A8R8G8B8, Opaque},
        FormatCase{"bmp24", [] { return QuorTools::EncodeBmp(Sample(), 24); }, D3DFMT_R8G8B8, D3DFMT_X8R8G8B8, Opaque},
        FormatCase{"bmp32", [] { return QuorTools::EncodeBmp(Sample(), 32); }, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8,
                   Opaque},
        FormatCase{"tga8", [] { return QuorTools::EncodeTga(Sample(), 8, true); }, D3DFMT_P8, D3DFMT_A8R8G8B8, Same},
        FormatCase{"tga24", [] { return QuorTools::EncodeTga(Sample(), 24, false); }, D3DFMT_R8G8B8, D3DFMT_X8R8G8B8,
                   Opaque},
        FormatCase{"tga32", [] { return QuorTools::EncodeTga(Sample(), 32, true); }, D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8,
                   Same},
        FormatCase{"pngrgb", [] { return QuorTools::EncodePng(Sample(), PngLayout::Rgb); }, D3DFMT_R8G8B8,
                   D3DFMT_X8R8G8B8, Opaque},
        FormatCase{"pngrgba", [] { return QuorTools::EncodePng(Sample(), PngLayout::Rgba); }, D3DFMT_A8R8G8B8,
                   D3DFMT_A8R8G8B8, Same},
        FormatCase{"pngpalettealpha", [] { return QuorTools::EncodePng(Sample(), PngLayout::PaletteAlpha); }, D3DFMT_P8,
                   D3DFMT_A8R8G8B8, Same},
        FormatCase{"ddsargb", [] { return QuorTools::EncodeDds(Sample(), DdsLayout::A8R8G8B8); }, D3DFMT_A8R8G8B8,
                   D3DFMT_A8R8G8B8, Same},
        FormatCase{"ddsxrgb", [] { return QuorTools::EncodeDds(Sample(), DdsLayout::X8R8G8B8); }, D3DFMT_X8R8G8B8,
                   D3DFMT_X8R8G8B8, Opaque},
        FormatCase{"ddsrgb", [] { return QuorTools::EncodeDds(Sample(), DdsLayout::R8G8B8); }, D3DFMT_R8G8B8,
                   D3DFMT_X8R8G8B8, Opaque}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// Sixteen-bit layouts keep their own format; values worked by hand for 0x80102030 and friends.
TEST(TextureFromFile, SixteenBitDdsKeepsItsFormatAndBits)
{
    // The second pixel's alpha 0x7F sits just under 0x80, so 1-bit and 4-bit alpha treat the two
    // pixels differently.
    TestImage image;
    image.width = 2;
    image.height = 1;
    image.pixels = {0x80102030, 0x7FFFFFFF};
    struct Case {
        DdsLayout layout;
        D3DFORMAT format;
        std::uint32_t first;
        std::uint32_t second;
    };
    // Expected texels truncate each channel and repeat its top bits into the freed low bits. For
    // R5G6B5, blue 0x30 keeps 5 bits (6) and reads back as 0x31, while green 0x20 keeps 6 bits (8)
    // and reads back as 0x20. A1R5G5B5 turns alpha 0x80 into 0xFF and 0x7F into 0x00.
    const Case cases[] = {
        {DdsLayout::R5G6B5, D3DFMT_R5G6B5, 0xFF102031, 0xFFFFFFFF},
        {DdsLayout::X1R5G5B5, D3DFMT_X1R5G5B5, 0xFF102131, 0xFFFFFFFF},
        {DdsLayout::A1R5G5B5, D3DFMT_A1R5G5B5, 0xFF102131, 0x00FFFFFF},
        {DdsLayout::A4R4G4B4, D3DFMT_A4R4G4B4, 0x88112233, 0x77FFFFFF},
    };
    for (const Case& c : cases) {
        RecordingDevice device;
        Made made;
        ASSERT_EQ(Create(device, QuorTools::EncodeDds(image, c.layout), made), D3D_OK);
        TextureLevel level;
        ASSERT_TRUE(ReadTextureLevel(made.texture, 0, level));
        EXPECT_EQ(level.desc.Format, c.format);
        const auto texels = TexelsOf(level);
        EXPECT_EQ(texels[0], c.first) << c.format;
        EXPECT_EQ(texels[1], c.second) << c.format;
    }
}

TEST(TextureFromFile, DxtBlocksAreKeptAsTheFileHoldsThem)
{
    for (DdsLayout layout : {DdsLayout::DXT1, DdsLayout::DXT3, DdsLayout::DXT5}) {
        // No resize and key 0, so nothing requires the blocks to change.
        const auto file = QuorTools::EncodeDds(QuorTools::Checkerboard(8, 8, 4, 0xFFFF0000, 0x800000FF), layout);
        RecordingDevice device;
        Made made;
        ASSERT_EQ(Create(device, file, made), D3D_OK);
        TextureLevel level;
        ASSERT_TRUE(ReadTextureLevel(made.texture, 0, level));
        // A DDS file starts with a 4-byte magic and a 124-byte header, so block data begins at
        // byte 128; the level must equal the rest of the file byte for byte.
        const std::vector<std::uint8_t> blocks(file.begin() + 128, file.end());
        EXPECT_EQ(level.bytes, blocks);
    }
}

TEST(TextureFromFile, DxtThatMustChangeIsDecodedToThirtyTwoBits)
{
    // Halving to 4x4 and applying the colour key both change the texels, and the test expects an
    // A8R8G8B8 texture rather than DXT1.
    const auto file = QuorTools::EncodeDds(QuorTools::SolidImage(8, 8, 0xFFFF00FF), DdsLayout::DXT1);
    RecordingDevice device;
    Made made;
    ASSERT_EQ(Create(device, file, made, 4, 4, D3DFMT_UNKNOWN, D3DX_FILTER_LINEAR, 0xFFFF00FF), D3D_OK);
    TextureLevel level;
    ASSERT_TRUE(ReadTextureLevel(made.texture, 0, level));
    EXPECT_EQ(level.desc.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(level.desc.Width, 4u);
    for (std::uint32_t texel : TexelsOf(level)) {
        EXPECT_EQ(texel, 0u); // the magenta key made every texel transparent black
    }
}

TEST(TextureFromFile, ColourKeyNeedsAlphaToShow)
{
    // A 2x2 checkerboard of opaque magenta and opaque green; the key matches the magenta exactly,
    // so texels 0 and 3 are the keyed ones.
    const TestImage image = QuorTools::Checkerboard(2, 2, 1, 0xFFFF00FF, 0xFF00FF00);
    const auto file = QuorTools::EncodeBmp(image, 24);
    RecordingDevice device;
    Made withAlpha;
    ASSERT_EQ(Create(device, file, withAlpha, 0, 0, D3DFMT_A8R8G8B8, D3DX_FILTER_POINT, 0xFFFF00FF), D3D_OK);
    TextureLevel level;
    ASSERT_TRUE(ReadTextureLevel(withAlpha.texture, 0, level));
    EXPECT_EQ(TexelsOf(level), (std::vector<std::uint32_t>{0x00000000, 0xFF00FF00, 0xFF00FF00, 0x00000000}));
    // With no format requested the 24-bit file becomes X8R8G8B8: keyed texels still lose their
    // colour, but with no alpha channel they read back as opaque black.
    Made ownFormat;
    ASSERT_EQ(Create(device, file, ownFormat, 0, 0, D3DFMT_UNKNOWN, D3DX_FILTER_POINT, 0xFFFF00FF), D3D_OK);
    ASSERT_TRUE(ReadTextureLevel(ownFormat.texture, 0, level));
    EXPECT_EQ(level.desc.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(TexelsOf(level), (std::vector<std::uint32_t>{0xFF000000, 0xFF00FF00, 0xFF00FF00, 0xFF000000}));
}

TEST(TextureFromFile, ResizesWithTheRequestedFilter)
{
    // Columns 0x00, 0x40, 0x80, 0xC0 of blue.
    TestImage image;
    image.width = 4;
    image.height = 1;
    image.pixels = {0xFF000000, 0xFF000040, 0xFF000080, 0xFF0000C0};
    const auto file = QuorTools::EncodePng(image, PngLayout::Rgba);
    RecordingDevice device;
    Made linear;
    // Linear averages each pair of columns: 0x00 and 0x40 give 0x20, and 0x80 and 0xC0 give 0xA0.
    ASSERT_EQ(Create(device, file, linear, 2, 1, D3DFMT_UNKNOWN, D3DX_FILTER_LINEAR), D3D_OK);
    TextureLevel level;
    ASSERT_TRUE(ReadTextureLevel(linear.texture, 0, level));
    EXPECT_EQ(TexelsOf(level), (std::vector<std::uint32_t>{0xFF000020, 0xFF0000A0}));
    Made point;
    // Point takes the second source texel of each pair, 0x40 and 0xC0.
    ASSERT_EQ(Create(device, file, point, 2, 1, D3DFMT_UNKNOWN, D3DX_FILTER_POINT), D3D_OK);
    ASSERT_TRUE(ReadTextureLevel(point.texture, 0, level));
    EXPECT_EQ(TexelsOf(level), (std::vector<std::uint32_t>{0xFF000040, 0xFF0000C0}));
    Made none;
    // With no filter the source is copied into the top-left corner without scaling: two columns
    // fit in row 0, and row 1 has no source row, so it stays 0.
    ASSERT_EQ(Create(device, file, none, 2, 2, D3DFMT_UNKNOWN, D3DX_FILTER_NONE), D3D_OK);
    ASSERT_TRUE(ReadTextureLevel(none.texture, 0, level));
    EXPECT_EQ(TexelsOf(level), (std::vector<std::uint32_t>{0xFF000000, 0xFF000040, 0, 0}));
}

TEST(TextureFromFile, FullMipChainIsMadeLevelByLevel)
{
    // Levels 0 in the call below asks for the full chain 4x4, 2x2 and 1x1, so three levels.
    const auto file = QuorTools::EncodePng(QuorTools::Checkerboard(4, 4, 1, 0xFFFFFFFF, 0xFF000000), PngLayout::Rgb);
    RecordingDevice device;
    Made made;
    ASSERT_EQ(Create(device, file, made, 0, 0, D3DFMT_UNKNOWN, D3DX_FILTER_POINT, 0, 0), D3D_OK);
    EXPECT_EQ(made.texture->GetLevelCount(), 3u);
    TextureLevel level;
    ASSERT_TRUE(ReadTextureLevel(made.texture, 1, level));
    // Each 2x2 quarter holds two white and two black texels: 510 / 4 = 127.5, rounded to 128.
    for (std::uint32_t texel : TexelsOf(level)) {
        EXPECT_EQ(texel, 0xFF808080u);
    }
}

TEST(TextureFromFile, FailuresLeaveNoTexture)
{
    RecordingDevice device;
    Made made;
    // Sixty-four repeated bytes match no image kind, so decoding fails before any texture is asked
    // for.
    const std::vector<std::uint8_t> junk(64, 0x5A);
    EXPECT_EQ(Create(device, junk, made), D3DXERR_INVALIDDATA);
    EXPECT_EQ(made.texture, nullptr);
    EXPECT_EQ(device.Count(D3DCall::CreateTexture), 0u);

    device.SetFailing(D3DCall::CreateTexture, true);
    // With CreateTexture failing, a file that decodes still fails and must leave no texture.
    EXPECT_TRUE(FAILED(Create(device, QuorTools::EncodeBmp(Sample(), 24), made)));
    EXPECT_EQ(made.texture, nullptr);
    // A DXT file the device refuses falls back to 32 bits, which this device refuses as well.
    EXPECT_TRUE(FAILED(Create(device, QuorTools::EncodeDds(Sample(), DdsLayout::DXT5), made)));
    // The count runs over the whole device: none for the junk, one for the BMP, and two for the
    // DXT5 file (its own request, then the 32-bit retry).
    EXPECT_EQ(device.Count(D3DCall::CreateTexture), 3u);
    EXPECT_EQ(made.texture, nullptr);

    D3DXIMAGE_INFO info{};
    EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(junk.data(), static_cast<UINT>(junk.size()), &info),
              D3DXERR_INVALIDDATA);
    // Null data with a non-zero size is an invalid call, not invalid data.
    EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(nullptr, 10, &info), D3DERR_INVALIDCALL);
}

TEST(TextureFromFile, DamagedImagesAreInvalidDataAndMakeNoTexture)
{
    RecordingDevice device;
    const std::vector<std::vector<std::uint8_t>> damaged = {
        QuorTools::JpegWithUndefinedHuffmanTable(true), QuorTools::PngWithInvalidDistance(),
        QuorTools::TruncatedTga(QuorTools::SolidImage(64, 64, 0xFF112233), 32, 2)};
    for (const auto& file : damaged) {
        Made made;
        EXPECT_EQ(Create(device, file, made), D3DXERR_INVALIDDATA);
        EXPECT_EQ(made.texture, nullptr);
    }
    // None of the three damaged files may reach CreateTexture.
    EXPECT_EQ(device.Count(D3DCall::CreateTexture), 0u);
}

TEST(TextureFromFile, ImageInformationOfEachKind)
{
    struct Case {
        std::vector<std::uint8_t> file;
        D3DXIMAGE_FILEFORMAT kind;
        D3DFORMAT format;
        UINT levels;
    };
    const TestImage image = QuorTools::GradientImage(16, 8, 0xFF000000, 0xFFFFFFFF, true);
    // The declared format follows the file, not a device: 24-bit BMP reports R8G8B8, JPEG
    // X8R8G8B8, grey PNG L8, and the DDS its DXT3 blocks with 4 stored levels; every other kind
    // reports one level.
    const Case cases[] = {
        {QuorTools::EncodeBmp(image, 24), D3DXIFF_BMP, D3DFMT_R8G8B8, 1},
        {QuorTools::EncodeJpeg(image, 90), D3DXIFF_JPG, D3DFMT_X8R8G8B8, 1},
        {QuorTools::EncodeTga(image, 32, false), D3DXIFF_TGA, D3DFMT_A8R8G8B8, 1},
        {QuorTools::EncodePng(image, PngLayout::Grey), D3DXIFF_PNG, D3DFMT_L8, 1},
        {QuorTools::EncodeDds(image, DdsLayout::DXT3, 4), D3DXIFF_DDS, D3DFMT_DXT3, 4},
    };
    for (const Case& c : cases) {
        D3DXIMAGE_INFO info{};
        ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(c.file.data(), static_cast<UINT>(c.file.size()), &info), D3D_OK);
        EXPECT_EQ(info.Width, 16u);
        EXPECT_EQ(info.Height, 8u);
        EXPECT_EQ(info.Depth, 1u);
        EXPECT_EQ(info.MipLevels, c.levels);
        EXPECT_EQ(info.Format, c.format);
        EXPECT_EQ(info.ResourceType, D3DRTYPE_TEXTURE);
        EXPECT_EQ(info.ImageFileFormat, c.kind);
    }
}

} // namespace
