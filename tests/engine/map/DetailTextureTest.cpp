// Detail textures: records, repeated ids, a missing end record, oversized and empty records,
// and the mip levels filtered from the whole source.
#include <cstdlib>

#include "MapTestSupport.h"
#include "TextureReadback.h"
#include "core/LoadError.h"

namespace MapTest {
namespace {

using QuorTools::DetailTextureDesc;

// A texture of side by side texels, all of them equal to pixel.
DetailTextureDesc Solid(std::int32_t id, std::int32_t side, std::uint16_t pixel)
{
    return {id, side, side, std::vector<std::uint16_t>(static_cast<std::size_t>(side * side), pixel)};
}

class DetailTextures : public MapFilesTest {
protected:
    // The global list is released first, so each load starts from an empty list. The result is
    // whatever LoadDetailTexture returns.
    int Load(const std::vector<DetailTextureDesc>& textures, bool endRecord = true)
    {
        Map::g_DetailTextureList.Release();
        const std::string path = PathOf("detail.tex");
        EXPECT_TRUE(QuorTools::WriteDetailTextures(path, textures, endRecord));
        return Map::g_DetailTextureList.LoadDetailTexture(path.c_str());
    }
    // Reads texel 0 of level 0 from two little-endian bytes. It gives 0 if the level has fewer
    // than two bytes.
    std::uint16_t FirstTexel(int id)
    {
        TextureLevel level;
        EXPECT_TRUE(ReadTextureLevel(Map::g_DetailTextureList.GetDetailTexture(id), 0, level));
        return level.bytes.size() >= 2 ? static_cast<std::uint16_t>(level.bytes[0] | (level.bytes[1] << 8)) : 0;
    }
};

TEST_F(DetailTextures, RecordsRepeatedIdsAndTheEndOfTheFile)
{
    // The file is read to the same result with or without an end record.
    for (const bool endRecord : {true, false}) {
        SCOPED_TRACE(endRecord);
        ASSERT_EQ(Load({Solid(3, 4, 0xF800), Solid(9, 4, 0x07E0), Solid(3, 4, 0x001F)}, endRecord), 1);
        EXPECT_EQ(Map::g_DetailTextureList.Count(), 2u);
        EXPECT_EQ(FirstTexel(3), 0xF800); // the first of an id is kept
        EXPECT_EQ(FirstTexel(9), 0x07E0);
        EXPECT_EQ(Map::g_DetailTextureList.GetDetailTexture(4), nullptr);
    }
    // A record cut short ends the list.
    std::vector<DetailTextureDesc> cut = {Solid(1, 4, 0xFFFF), Solid(2, 4, 0x1234)};
    // Seven texels where sixteen are expected make the second record too short, so only the first
    // record is loaded.
    cut[1].pixels.resize(7);
    ASSERT_EQ(Load(cut, false), 1);
    EXPECT_EQ(Map::g_DetailTextureList.Count(), 1u);
    EXPECT_EQ(Map::g_DetailTextureList.GetDetailTexture(2), nullptr);
    // A file that does not exist makes the load return 0.
    EXPECT_EQ(Map::g_DetailTextureList.LoadDetailTexture(PathOf("none.tex").c_str()), 0);
}

TEST_F(DetailTextures, OversizedRecordsAreSkippedAndEmptyOnesFail)
{
    // 453 × 453 texels of 2 bytes take 410418 bytes. The record is skipped, and the record after
    // it still loads.
    ASSERT_EQ(Load({Solid(1, 453, 0x1111), Solid(2, 4, 0x2222)}), 1); // 453 x 453 x 2 > 409,600
    EXPECT_EQ(Map::g_DetailTextureList.GetDetailTexture(1), nullptr);
    EXPECT_EQ(FirstTexel(2), 0x2222);
    // A zero width or a negative height throws LoadError instead of returning a result.
    for (const DetailTextureDesc& empty : {DetailTextureDesc{5, 0, 4, {}}, DetailTextureDesc{5, 4, -2, {}}}) {
        Map::g_DetailTextureList.Release();
        ASSERT_TRUE(QuorTools::WriteDetailTextures(PathOf("detail.tex"), {empty, Solid(6, 4, 0)}));
        EXPECT_THROW(Map::g_DetailTextureList.LoadDetailTexture(PathOf("detail.tex").c_str()),
                     QuorGameEngine::LoadError);
    }
    // Through the start-up call, the failure is its result 0.
    EXPECT_EQ(Initialize(WriteStartupFiles({}, {}, {DetailTextureDesc{5, 0, 0, {}}})), 0);
}

// The channels of an R5G6B5 texel.
std::array<int, 3> Channels(std::uint16_t texel)
{
    // R5G6B5: red is the top 5 bits, green the middle 6 and blue the low 5.
    return {texel >> 11, (texel >> 5) & 0x3F, texel & 0x1F};
}

TEST_F(DetailTextures, LevelsAreFilteredFromTheWholeSource)
{
    QuorGameEngine::g_EngineInfo.wTextureQuality = 3;
    DetailTextureDesc big{7, 32, 32, {}};
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Red equals x, green rises with y, and blue with x + y, so every 2 × 2 block differs.
            const int r = (x * 31) / 31 % 32;
            const int g = (y * 2) % 64;
            const int b = ((x + y) * 3) % 32;
            big.pixels.push_back(static_cast<std::uint16_t>((r << 11) | (g << 5) | b));
        }
    }
    ASSERT_EQ(Load({big, Solid(8, 4, 0xABCD)}), 1);
    IDirect3DTexture9* texture = Map::g_DetailTextureList.GetDetailTexture(7);
    ASSERT_NE(texture, nullptr);
    // The 32-side source is stored from 16 down to 1, which makes five levels.
    EXPECT_EQ(texture->GetLevelCount(), 5u); // 16, 8, 4, 2, 1
    for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
        SCOPED_TRACE(level);
        TextureLevel read;
        ASSERT_TRUE(ReadTextureLevel(texture, level, read));
        const int side = static_cast<int>(read.desc.Width);
        ASSERT_EQ(side, 16 >> level);
        // Source texels per level texel along each side: 2 at level 0, up to 32 at level 4, where
        // the whole source is averaged.
        const int span = 32 / side;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                std::array<double, 3> sum{};
                for (int sy = 0; sy < span; ++sy) {
                    for (int sx = 0; sx < span; ++sx) {
                        const auto c =
                            Channels(big.pixels[static_cast<std::size_t>((y * span + sy) * 32 + x * span + sx)]);
                        for (int k = 0; k < 3; ++k) {
                            sum[static_cast<std::size_t>(k)] += c[static_cast<std::size_t>(k)];
                        }
                    }
                }
                const std::size_t at = static_cast<std::size_t>((y * side + x) * 2);
                const auto got = Channels(static_cast<std::uint16_t>(read.bytes[at] | (read.bytes[at + 1] << 8)));
                for (std::size_t k = 0; k < 3; ++k) {
                    // Each channel must lie within 1 of the box average of its span × span block
                    // of the source.
                    EXPECT_LE(std::abs(got[k] - sum[k] / (span * span)), 1.0) << x << ", " << y << " channel " << k;
                }
            }
        }
    }
    EXPECT_EQ(FirstTexel(8), 0xABCD); // the record after the large one reads right
}

} // namespace
} // namespace MapTest
