// One frame of screen text on the GL device under a virtual X screen, compared texel by
// texel with the glyph tiles and saved as a PNG for a person to look at.
#include "EngineFrame.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/Text2D.h"
#include "d3d9/D3D9.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

using namespace QuorGameEngine;

// The size of the virtual screen, the colour it is cleared to and the colour of the text drawn on
// it.
constexpr int kWidth = 480;
constexpr int kHeight = 160;
constexpr D3DCOLOR kBackground = 0xFF203048;
constexpr unsigned long kTextColour = 0xFFFFE080;

class Text2DFrameTest : public ::testing::Test {
protected:
    void SetUp() override { m_frame.Open("text", kWidth, kHeight); }
    void TearDown() override { m_frame.Close(); }

    quortest::EngineSdlFrame m_frame;
};

// Copies a tile's texels row by row using the locked pitch, two bytes per texel, because a row in
// memory can be wider than textureWidth.
std::vector<std::uint16_t> ReadTile(const sText2DTile& tile)
{
    std::vector<std::uint16_t> texels(static_cast<std::size_t>(tile.textureWidth * tile.textureHeight));
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(tile.texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    for (int y = 0; y < tile.textureHeight; ++y)
        std::memcpy(&texels[static_cast<std::size_t>(y * tile.textureWidth)],
                    static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch,
                    static_cast<std::size_t>(tile.textureWidth) * 2);
    tile.texture->UnlockRect(0);
    return texels;
}

// Every texel of a line's tiles lands on its own pixel: white glyph texels take the text
// colour, outline texels are black, empty texels leave the background.
void ExpectLineOnScreen(const CText2D_s& line, const quortest::FrameImage& frame, int* glyphPixels)
{
    // Only each tile's used area is compared, and pixels past the screen's right or bottom edge
    // are skipped. The ASSERT ends the check at the first wrong pixel, and only full glyph texels
    // add to glyphPixels.
    const sRect& rect = line.GetLineRect();
    for (int q = 0; q < line.GetQuadCount(); ++q) {
        const sText2DTile& tile = line.GetTiles()[static_cast<std::size_t>(q)];
        const auto texels = ReadTile(tile);
        for (int y = 0; y < tile.usedHeight; ++y) {
            for (int x = 0; x < tile.usedWidth; ++x) {
                const int sx = rect.left + tile.x + x;
                const int sy = rect.top + tile.y + y;
                if (sx >= kWidth || sy >= kHeight)
                    continue;
                const std::uint16_t texel = texels[static_cast<std::size_t>(y * tile.textureWidth + x)];
                const std::uint32_t expected = texel == 0xFFFF   ? (kTextColour & 0xFFFFFF)
                                               : texel == 0x8000 ? 0x000000
                                                                 : (kBackground & 0xFFFFFF);
                const std::uint32_t got = frame.At(sx, sy);
                ASSERT_EQ(got, expected) << "pixel " << sx << "," << sy << " texel " << std::hex << texel;
                *glyphPixels += texel == 0xFFFF;
            }
        }
    }
}

TEST_F(Text2DFrameTest, ConfirmationAndHangulShowOutlinedOnScreen)
{
    sFont* font = GetFont("Arial", 16);
    sFont* large = GetFont("Arial", 24);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(large, nullptr);
    CText2D confirmation;
    // The '|' characters split the text into three lines.
    ASSERT_EQ(confirmation.SetText(16, 12, "Buy? |Item: Sword|Price: 1,000 Jeon", font, kTextColour, 0, 0), 1);
    ASSERT_EQ(confirmation.GetLineNum(), 3u);
    CText2D hangul;
    // "한글 글자 시험 - Quor" (Hangul letters test)
    ASSERT_EQ(
        hangul.SetText(16, 100, "\xC7\xD1\xB1\xDB \xB1\xDB\xC0\xDA \xBD\xC3\xC7\xE8 - Quor", large, kTextColour, 0, 0),
        1);

    // The target is cleared to the background, both texts are rendered inside one scene, and the
    // frame is read back before Present.
    ASSERT_EQ(m_frame.Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_frame.Device()->BeginScene(), D3D_OK);
    confirmation.Render(0, 0);
    hangul.Render(0, 0);
    ASSERT_EQ(m_frame.Device()->EndScene(), D3D_OK);
    const auto frame = m_frame.ReadBack();
    m_frame.Device()->Present(nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(frame.SavePng(quortest::ArtifactFile("text2d_frame.png")));

    // Each confirmation line must put more than 30 glyph pixels on screen. The larger Hangul line
    // must put more than 200.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        int glyphPixels = 0;
        ExpectLineOnScreen(confirmation.GetLine(i), frame, &glyphPixels);
        EXPECT_GT(glyphPixels, 30);
    }
    int hangulPixels = 0;
    ExpectLineOnScreen(hangul.GetLine(0), frame, &hangulPixels);
    EXPECT_GT(hangulPixels, 200);
}

} // namespace
