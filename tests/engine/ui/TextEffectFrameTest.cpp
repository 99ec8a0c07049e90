// One frame of floating texts and a row of energy gauges on the GL device under a virtual X
// screen, probed pixel by pixel and saved as a PNG for a person to look at.
#include "EngineFrame.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/TextEffect.h"
#include "d3d9/D3D9.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using namespace QuorGameEngine;

// The virtual screen's size; every probe below reads pixels inside this 1024 by 768 frame.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// The probes compare only the low 24 bits of each colour, so the alpha byte here and in the gauge
// colours never takes part in a match.
constexpr D3DCOLOR kClear = 0xFF304050;
constexpr DWORD kGaugeBack = 0xFF000000;
constexpr DWORD kCharge = 0xFFFFCC99;
constexpr DWORD kMana = 0xFF0000FF;
// The gauge's size as passed to RenderEnergyGauge; the pixel checks below take five rows from the
// height and columns x to x + 79 from the width.
constexpr int kGaugeWidth = 80;
constexpr int kGaugeHeight = 5;

class TextEffectFrameTest : public ::testing::Test {
protected:
    void SetUp() override { m_frame.Open("floating texts", kWidth, kHeight); }
    // The gauges are released before Close, while the frame and its device are still open.
    void TearDown() override
    {
        ReleaseEnergyGauge();
        m_frame.Close();
    }

    // Pixels of exactly that colour inside the box (inclusive edges).
    static int CountIn(const quortest::FrameImage& frame, const sRect& box, std::uint32_t colour)
    {
        // Only exact matches on the low 24 bits count, so a blended edge pixel adds nothing; with
        // inclusive edges a box of height 24 covers 25 rows.
        int n = 0;
        for (int y = box.top; y <= box.bottom; ++y)
            for (int x = box.left; x <= box.right; ++x)
                n += frame.At(x, y) == (colour & 0xFFFFFF);
        return n;
    }

    quortest::EngineSdlFrame m_frame;
};

TEST_F(TextEffectFrameTest, RisingTextsAndGaugesInProportion)
{
    sFont* font = GetFont("Arial", 20);
    ASSERT_NE(font, nullptr);
    struct Text {
        sRect made;
        const char* text;
        DWORD colour;
        unsigned char kind;
        // Only the top moves: kind 0 goes from 300 to 260 and kind 1 from 700 to 660 over the two
        // 250 ms updates, while kind 2 stays at 200.
        int topAfter; // after 500 ms
    };
    const Text texts[] = {
        {{60, 300, 200, 324}, "-125", 0xFFFF4040, 0, 260},
        {{260, 700, 400, 724}, "Level Up", 0xFFFFFF40, 1, 660},
        {{460, 200, 600, 224}, "Miss", 0xFF40FF40, 2, 200},
    };
    CTextEffect effect;
    effect.SetFont(font);
    for (const Text& t : texts)
        effect.CreateTextEffect(t.made, t.text, t.colour, 0, nullptr, t.kind);
    // The 500 ms are given as two updates, so the item is moved and kept twice before it is drawn.
    effect.Update(250);
    effect.Update(250);

    struct Gauge {
        int x, value, max;
        DWORD colour;
        // Columns x + 1 up to fillRight - 1 are filled: 3 of 5 at x 100 fills 101 to 146, and 0 of
        // 1000 at x 400 gives fillRight 401, so no column is filled.
        int fillRight; // first column past the fill
    };
    constexpr int kGaugeBottom = 500;
    const Gauge gauges[] = {
        {100, 3, 5, kCharge, 147},
        {200, 500, 1000, kMana, 239},
        {300, 1000, 1000, kMana, 379},
        {400, 0, 1000, kMana, 401},
    };
    InitEnergyGauge();

    // Texts and gauges are drawn over one known clear colour, so every pixel outside them can be
    // checked against kClear.
    ASSERT_EQ(m_frame.Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_frame.Device()->BeginScene(), D3D_OK);
    effect.Render();
    for (const Gauge& g : gauges)
        RenderEnergyGauge(g.x, kGaugeBottom, kGaugeWidth, g.value, g.max, g.colour, kGaugeBack, kGaugeHeight);
    ASSERT_EQ(m_frame.Device()->EndScene(), D3D_OK);
    // The frame is read back from the back buffer before Present hands it to the screen.
    const auto frame = m_frame.ReadBack();
    m_frame.Device()->Present(nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(frame.SavePng(quortest::ArtifactFile("text_effect_frame.png")));

    for (const Text& t : texts) {
        SCOPED_TRACE(t.text);
        const int height = t.made.bottom - t.made.top;
        const sRect now{t.made.left, t.topAfter, t.made.right, t.topAfter + height};
        EXPECT_GT(CountIn(frame, now, t.colour), 20) << "the text is drawn at its current top";
        // Only texts that have risen past their whole first box are checked there: for -125, 260 +
        // 24 = 284 < 300, but Miss stays at 200 and is skipped.
        if (t.topAfter + height < t.made.top) {
            const sRect before{t.made.left, t.made.top, t.made.right, t.made.bottom};
            EXPECT_EQ(CountIn(frame, before, t.colour), 0) << "nothing is left where it was made";
        }
    }

    // The fill and background checks are exact, with no tolerance, because they fall on whole
    // Direct3D pixel centres.
    const std::uint32_t back = kGaugeBack & 0xFFFFFF;
    const int y = kGaugeBottom;
    for (const Gauge& g : gauges) {
        SCOPED_TRACE(g.x);
        // Direct3D pixel centres: the background covers rows y - 5 to y - 1, columns x to
        // x + 79; the fill rows y - 4 to y - 2 from column x + 1 up to its right edge.
        for (int row = y - 5; row <= y - 1; ++row) {
            for (int col = g.x; col < g.x + kGaugeWidth; ++col) {
                const bool inFill = row >= y - 4 && row <= y - 2 && col >= g.x + 1 && col < g.fillRight;
                ASSERT_EQ(frame.At(col, row), inFill ? (g.colour & 0xFFFFFF) : back) << col << "," << row;
            }
        }
        for (int col = g.x; col < g.x + kGaugeWidth; ++col) {
            // The rows just above and just below the background are untouched, so the gauge is
            // exactly five rows tall.
            EXPECT_EQ(frame.At(col, y - 6), kClear & 0xFFFFFF) << col;
            EXPECT_EQ(frame.At(col, y), kClear & 0xFFFFFF) << col;
        }
        // The columns just left and right of the gauge on a middle row are untouched, so it is
        // exactly 80 columns wide.
        EXPECT_EQ(frame.At(g.x - 1, y - 3), kClear & 0xFFFFFF);
        EXPECT_EQ(frame.At(g.x + kGaugeWidth, y - 3), kClear & 0xFFFFFF);
    }
}

} // namespace
