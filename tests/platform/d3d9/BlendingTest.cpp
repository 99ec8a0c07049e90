// Frame-buffer blending and the alpha test against the Direct3D 9 formulas.
#include "ConformanceFrame.h"

#include <utility>

#include "d3d9/RecordingDevice.h"

namespace {

// Source alpha 0x80 with colour C0 60 40; destination fully opaque with colour 30 70 A0.
constexpr DWORD kSource = 0x80C06040;
constexpr DWORD kDest = 0xFF3070A0;

// The factor of one channel; the back buffer has no alpha, so destination alpha is 1.
float Factor(DWORD blend, float s, float sa, float d)
{
    const float da = 1.0f;
    switch (blend) {
    case D3DBLEND_ZERO: return 0.0f;
    case D3DBLEND_ONE: return 1.0f;
    case D3DBLEND_SRCCOLOR: return s;
    case D3DBLEND_INVSRCCOLOR: return 1.0f - s;
    case D3DBLEND_SRCALPHA: return sa;
    case D3DBLEND_INVSRCALPHA: return 1.0f - sa;
    case D3DBLEND_DESTALPHA: return da;
    case D3DBLEND_INVDESTALPHA: return 1.0f - da;
    case D3DBLEND_DESTCOLOR: return d;
    case D3DBLEND_INVDESTCOLOR: return 1.0f - d;
    case D3DBLEND_SRCALPHASAT: return std::min(sa, 1.0f - da);
    default: return 0.0f;
    }
}

float Blend(DWORD op, DWORD sf, DWORD df, float s, float sa, float d)
{
    const float fs = Factor(sf, s, sa, d);
    const float fd = Factor(df, s, sa, d);
    switch (op) {
    // MIN and MAX take the plain channels and ignore both factors; every code other than the three
    // named ones blends as ADD, with the sums clamped by Saturate.
    case D3DBLENDOP_SUBTRACT: return Saturate(s * fs - d * fd);
    case D3DBLENDOP_REVSUBTRACT: return Saturate(d * fd - s * fs);
    case D3DBLENDOP_MIN: return std::min(s, d);
    case D3DBLENDOP_MAX: return std::max(s, d);
    default: return Saturate(s * fs + d * fd);
    }
}

Rgb Expected(DWORD op, DWORD sf, DWORD df, DWORD source, DWORD dest)
{
    const Colour s = FromArgb(source);
    const Colour d = FromArgb(dest);
    // Red under SRCALPHA, INVSRCALPHA, ADD: s = 0xC0/255 ≈ 0.753, sa ≈ 0.502, d = 0x30/255 ≈
    // 0.188, so 0.753 × 0.502 + 0.188 × 0.498 ≈ 0.472, about 120 of 255; the result alpha is 1
    // because the back buffer keeps none.
    return ToRgb(
        {Blend(op, sf, df, s.r, s.a, d.r), Blend(op, sf, df, s.g, s.a, d.g), Blend(op, sf, df, s.b, s.a, d.b), 1});
}

// source and dest are the blend factor codes of one case, not colours.
struct BlendCase {
    const char* name;
    DWORD source;
    DWORD dest;
    DWORD op;
};

class BlendPairs : public D3D9Frame {};

TEST_F(BlendPairs, EveryFactorAndOperationMatchesTheFormula)
{
    const BlendCase cases[] = {
        {"ZERO, ZERO", D3DBLEND_ZERO, D3DBLEND_ZERO, D3DBLENDOP_ADD},
        {"ONE, ZERO", D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_ADD},
        {"SRCCOLOR, ZERO", D3DBLEND_SRCCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD},
        {"INVSRCCOLOR, ZERO", D3DBLEND_INVSRCCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD},
        {"SRCALPHA, ZERO", D3DBLEND_SRCALPHA, D3DBLEND_ZERO, D3DBLENDOP_ADD},
        {"INVSRCALPHA, ZERO", D3DBLEND_INVSRCALPHA, D3DBLEND_ZERO, D3DBLENDOP_ADD},
        {"DESTALPHA, ZERO", D3DBLEND_DESTALPHA, D3DBLEND_ZERO, D3DBLENDOP_ADD},
        {"INVDESTALPHA, ONE", D3DBLEND_INVDESTALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD},
        {"DESTCOLOR, ZERO", D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD},
        {"INVDESTCOLOR, ZERO", D3DBLEND_INVDESTCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD},
        {"SRCALPHASAT, ONE", D3DBLEND_SRCALPHASAT, D3DBLEND_ONE, D3DBLENDOP_ADD},
        {"ZERO, SRCCOLOR", D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, D3DBLENDOP_ADD},
        {"ZERO, INVSRCCOLOR", D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR, D3DBLENDOP_ADD},
        {"ZERO, DESTCOLOR", D3DBLEND_ZERO, D3DBLEND_DESTCOLOR, D3DBLENDOP_ADD},
        {"ZERO, INVDESTCOLOR", D3DBLEND_ZERO, D3DBLEND_INVDESTCOLOR, D3DBLENDOP_ADD},
        {"ZERO, DESTALPHA", D3DBLEND_ZERO, D3DBLEND_DESTALPHA, D3DBLENDOP_ADD},
        {"SRCALPHA, INVSRCALPHA", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD},
        {"ONE, ONE", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_ADD},
        {"SRCALPHA, ONE", D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD},
        {"DESTCOLOR, SRCCOLOR", D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR, D3DBLENDOP_ADD},
        {"SUBTRACT ONE, SRCALPHA", D3DBLEND_ONE, D3DBLEND_SRCALPHA, D3DBLENDOP_SUBTRACT},
        {"REVSUBTRACT SRCALPHA, ONE", D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT},
        {"MIN", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_MIN},
        {"MAX", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_MAX},
    };
    // Each case gets its own cell, and all cells are read in one capture after every case is
    // drawn.
    std::vector<Cell> cells;
    for (const BlendCase& c : cases) {
        const Cell cell = NextCell();
        cells.push_back(cell);
        // Blending is off while the destination colour is painted, so the cell holds exactly kDest
        // before the case's factors blend kSource over it.
        Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        FillCell(cell, kDest);
        Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        Device()->SetRenderState(D3DRS_SRCBLEND, c.source);
        Device()->SetRenderState(D3DRS_DESTBLEND, c.dest);
        Device()->SetRenderState(D3DRS_BLENDOP, c.op);
        FillCell(cell, kSource);
    }
    Capture();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const BlendCase& c = cases[i];
        EXPECT_TRUE(Near(CellPixel(cells[i]), Expected(c.op, c.source, c.dest, kSource, kDest))) << c.name;
    }
}

// Each blend state set to a code, then to 0: the code stays. Ends with ONE, ONE, REVSUBTRACT.
void ExpectZeroBlendCodesKeepTheState(IDirect3DDevice9* d)
{
    const std::pair<D3DRENDERSTATETYPE, DWORD> states[] = {
        {D3DRS_SRCBLEND, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_ONE},
        {D3DRS_BLENDOP, D3DBLENDOP_REVSUBTRACT},
    };
    for (const auto& [state, code] : states) {
        SCOPED_TRACE(::testing::Message() << "render state " << state);
        ASSERT_EQ(d->SetRenderState(state, code), D3D_OK);
        // A zero code is accepted with D3D_OK but not stored.
        EXPECT_EQ(d->SetRenderState(state, 0), D3D_OK);
        DWORD back = 0;
        ASSERT_EQ(d->GetRenderState(state, &back), D3D_OK);
        EXPECT_EQ(back, code);
    }
}

TEST_F(BlendPairs, ABlendCodeOfZeroLeavesTheStateAsItWas)
{
    const Cell cell = NextCell();
    FillCell(cell, kDest);
    Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    ExpectZeroBlendCodesKeepTheState(Device());
    FillCell(cell, kSource);
    Capture();
    // ONE, ONE, REVSUBTRACT gives d - s per channel: red 0x30 - 0xC0 clamps to 0, green 0x70 -
    // 0x60 = 0x10, blue 0xA0 - 0x40 = 0x60.
    EXPECT_TRUE(Near(CellPixel(cell), Expected(D3DBLENDOP_REVSUBTRACT, D3DBLEND_ONE, D3DBLEND_ONE, kSource, kDest)));
}

// The recording device keeps the state as the device does, while the call is recorded as made.
TEST(RecordingBlendStates, ABlendCodeOfZeroLeavesTheStateAsItWas)
{
    RecordingDevice device;
    ExpectZeroBlendCodesKeepTheState(&device);
    // The last SetRenderState on record is the final (BLENDOP, 0), so the record holds the zero
    // even though the state kept REVSUBTRACT.
    const RecordedCall* last = device.Last(D3DCall::SetRenderState);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->args[0], static_cast<DWORD>(D3DRS_BLENDOP));
    EXPECT_EQ(last->args[1], 0u);
}

TEST_F(BlendPairs, StatesPersistAcrossDrawsAndFrames)
{
    const Cell first = NextCell();
    const Cell second = NextCell();
    // Both cells get kDest before blending is enabled; only the first is blended before the frame
    // boundary.
    FillCell(first, kDest);
    FillCell(second, kDest);
    Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    Device()->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    Device()->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    FillCell(first, kSource);
    // A frame boundary in between: nothing is reset by ending, presenting or beginning.
    ASSERT_EQ(Device()->EndScene(), D3D_OK);
    ASSERT_EQ(Device()->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ASSERT_EQ(Device()->BeginScene(), D3D_OK);
    FillCell(second, kSource);
    Capture();
    const Rgb expected = Expected(D3DBLENDOP_ADD, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, kSource, kDest);
    // Both cells must match the same SRCALPHA, INVSRCALPHA result, though the second was drawn
    // after the boundary with no state set again.
    EXPECT_TRUE(Near(CellPixel(first), expected));
    EXPECT_TRUE(Near(CellPixel(second), expected));
}

struct AlphaTestCase {
    DWORD func;
    DWORD ref;
    DWORD alpha;
    // Whether the second fill passes the test and so covers the underlay.
    bool drawn;
};

class AlphaTest : public D3D9Frame {};

TEST_F(AlphaTest, CompareRoundedAlphaWithTheEightBitReference)
{
    const AlphaTestCase cases[] = {
        {D3DCMP_ALWAYS, 0xFF, 0x00, true},
        {D3DCMP_NEVER, 0x00, 0xFF, false},
        {D3DCMP_GREATER, 0x80, 0x80, false},
        {D3DCMP_GREATER, 0x7F, 0x80, true},
        {D3DCMP_GREATER, 80, 81, true},
        {D3DCMP_GREATER, 80, 80, false},
        {D3DCMP_GREATEREQUAL, 0x80, 0x80, true},
        {D3DCMP_GREATEREQUAL, 0x81, 0x80, false},
        {D3DCMP_NOTEQUAL, 0x00, 0x00, false},
        {D3DCMP_NOTEQUAL, 0x00, 0x01, true},
        {D3DCMP_EQUAL, 0x42, 0x42, true},
        {D3DCMP_EQUAL, 0x42, 0x43, false},
        {D3DCMP_LESS, 0x42, 0x41, true},
        {D3DCMP_LESS, 0x42, 0x42, false},
        {D3DCMP_LESSEQUAL, 0x42, 0x42, true},
        {D3DCMP_LESSEQUAL, 0x42, 0x43, false},
        // Only the low byte of the reference counts.
        {D3DCMP_EQUAL, 0x142, 0x42, true},
    };
    constexpr DWORD kUnder = 0xFF102030;
    std::vector<Cell> cells;
    Device()->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    for (const AlphaTestCase& c : cases) {
        const Cell cell = NextCell();
        cells.push_back(cell);
        // ALWAYS while the underlay is painted, so the previous case's test cannot reject it.
        Device()->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_ALWAYS);
        FillCell(cell, kUnder);
        Device()->SetRenderState(D3DRS_ALPHAFUNC, c.func);
        Device()->SetRenderState(D3DRS_ALPHAREF, c.ref);
        // The untextured default stage takes the vertex alpha.
        FillCell(cell, (c.alpha << 24) | 0x00F0E0D0);
    }
    Capture();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const AlphaTestCase& c = cases[i];
        // A passing fill leaves its colour F0 E0 D0; a rejected one leaves the underlay 10 20 30.
        const Rgb expected = c.drawn ? Rgb{0xF0, 0xE0, 0xD0} : Rgb{0x10, 0x20, 0x30};
        EXPECT_TRUE(Near(CellPixel(cells[i]), expected))
            << "func " << c.func << " ref " << c.ref << " alpha " << c.alpha;
    }
}

TEST_F(AlphaTest, TextureAlphaIsTestedAfterTheStages)
{
    // The overlay mode of the UI: NOTEQUAL 0 keeps texels with any alpha.
    const Cell cell = NextCell();
    FillCell(cell, 0xFF102030);
    // Each row of the 2x2 texture is red with alpha 0 at x 0 and alpha 1 at x 1.
    const DWORD texels[4] = {0x00FF0000, 0x01FF0000, 0x00FF0000, 0x01FF0000};
    TexturePtr texture = TextureFromTexels(2, 2, D3DFMT_A8R8G8B8, texels, sizeof texels);
    Device()->SetTexture(0, texture.get());
    Device()->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    Device()->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_NOTEQUAL);
    Device()->SetRenderState(D3DRS_ALPHAREF, 0);
    // Texel columns: x 0 alpha 0, x 1 alpha 1; each texel covers a 6x12 half of the square.
    DrawQuad(static_cast<float>(cell.x + 2) - 0.5f, static_cast<float>(cell.y + 2) - 0.5f,
             static_cast<float>(cell.x + 14) - 0.5f, static_cast<float>(cell.y + 14) - 0.5f, 0xFFFFFFFF);
    Capture();
    // x + 4 falls in the left half, pixels 2 to 7, whose alpha 0 fails NOTEQUAL 0 and leaves the
    // underlay; x + 11 falls in the right half, pixels 8 to 13, where alpha 1 passes and red
    // shows.
    EXPECT_TRUE(Near(Pixel(cell.x + 4, cell.y + 8), Rgb{0x10, 0x20, 0x30}));
    EXPECT_TRUE(Near(Pixel(cell.x + 11, cell.y + 8), Rgb{0xFF, 0, 0}));
}

} // namespace
