// The texture stage state machine: operations, arguments, modifiers, the defaults and the
// rules for stages without a texture and for a disabled alpha operation.
#include "ConformanceFrame.h"

namespace {

// The inputs of every modelled stage are the solid texture's texel, the vertex diffuse colour and
// the texture factor, all ARGB with alpha below 1, so alpha terms change the results.
constexpr DWORD kTexel = 0x80C08040;
constexpr DWORD kDiffuse = 0xC0608020;
constexpr DWORD kFactor = 0x40204080;

// Models one D3DTA argument: the source picked by the select bits, then ALPHAREPLICATE, then
// COMPLEMENT. The order matters when both are set: the diffuse alpha 0xC0/255 is replicated first
// and then complemented, giving 1 - 0xC0/255 in every channel.
Colour Select(DWORD arg, const Colour& texture, const Colour& current)
{
    Colour c;
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: c = FromArgb(kDiffuse); break;
    case D3DTA_CURRENT: c = current; break;
    case D3DTA_TEXTURE: c = texture; break;
    case D3DTA_TFACTOR: c = FromArgb(kFactor); break;
    // Sources the tests do not model fail the test rather than yield an unchecked colour.
    default: ADD_FAILURE() << "argument not modelled"; break;
    }
    if (arg & D3DTA_ALPHAREPLICATE) {
        c = {c.a, c.a, c.a, c.a};
    }
    if (arg & D3DTA_COMPLEMENT) {
        c = {1 - c.r, 1 - c.g, 1 - c.b, 1 - c.a};
    }
    return c;
}

// One channel of an operation; x0..x2 are the arguments' channel, the alphas are those
// the blend operations use.
float Apply(DWORD op, float x0, float x1, float x2, float diffuseAlpha, float textureAlpha, float currentAlpha)
{
    // x0 is ARG0, read only by MULTIPLYADD and LERP; no result is clamped here, and StageZero
    // passes each one through Saturate.
    switch (op) {
    case D3DTOP_SELECTARG1: return x1;
    case D3DTOP_SELECTARG2: return x2;
    case D3DTOP_MODULATE: return x1 * x2;
    case D3DTOP_MODULATE2X: return 2 * x1 * x2;
    case D3DTOP_MODULATE4X: return 4 * x1 * x2;
    case D3DTOP_ADD: return x1 + x2;
    // ADDSIGNED shifts the sum by -0.5: 0.75 + 0.5 gives 0.75.
    case D3DTOP_ADDSIGNED: return x1 + x2 - 0.5f;
    case D3DTOP_ADDSIGNED2X: return 2 * (x1 + x2 - 0.5f);
    case D3DTOP_SUBTRACT: return x1 - x2;
    case D3DTOP_ADDSMOOTH: return x1 + x2 - x1 * x2;
    case D3DTOP_BLENDDIFFUSEALPHA: return x1 * diffuseAlpha + x2 * (1 - diffuseAlpha);
    case D3DTOP_BLENDTEXTUREALPHA: return x1 * textureAlpha + x2 * (1 - textureAlpha);
    // The premultiplied form adds arg1 whole and weights only arg2 by the texture alpha.
    case D3DTOP_BLENDTEXTUREALPHAPM: return x1 + x2 * (1 - textureAlpha);
    case D3DTOP_BLENDCURRENTALPHA: return x1 * currentAlpha + x2 * (1 - currentAlpha);
    case D3DTOP_MULTIPLYADD: return x0 + x1 * x2;
    // LERP takes ARG0 as the weight: x0 of 1 gives arg1, x0 of 0 gives arg2.
    case D3DTOP_LERP: return x0 * x1 + (1 - x0) * x2;
    default: ADD_FAILURE() << "operation not modelled"; return 0;
    }
}

// The fields run op, ARG1, ARG2, ARG0, so ARG0 comes last in every table row.
struct StageCase {
    const char* name;
    DWORD op;
    DWORD arg1;
    DWORD arg2;
    DWORD arg0;
};

// Stage 0 with the texel texture and the diffuse vertex colour: current is the diffuse colour.
Colour StageZero(const StageCase& c, bool alpha)
{
    // At stage 0 the current colour is the diffuse, so d goes to each Select as current and to
    // Apply as the current alpha.
    const Colour t = FromArgb(kTexel);
    const Colour d = FromArgb(kDiffuse);
    const Colour a0 = Select(c.arg0, t, d), a1 = Select(c.arg1, t, d), a2 = Select(c.arg2, t, d);
    // DOTPRODUCT3 shifts each argument from 0..1 to -0.5..0.5, sums the three products and scales
    // by 4, then puts that one value in all channels including alpha; the alpha flag does not
    // change it.
    if (c.op == D3DTOP_DOTPRODUCT3) {
        const float dot = Saturate(
            4 * ((a1.r - 0.5f) * (a2.r - 0.5f) + (a1.g - 0.5f) * (a2.g - 0.5f) + (a1.b - 0.5f) * (a2.b - 0.5f)));
        return {dot, dot, dot, dot};
    }
    // For an alpha case only the alpha channels go in, and the value is copied to all channels to
    // match the grey that the alpha tests draw.
    if (alpha) {
        const float v = Saturate(Apply(c.op, a0.a, a1.a, a2.a, d.a, t.a, d.a));
        return {v, v, v, v};
    }
    // Colour cases work per channel and leave alpha at 1; Saturate keeps each channel in 0..1 as
    // the frame buffer does, so ADD of texel red 0xC0 and diffuse red 0x60 (0x120) reads as 255.
    return {Saturate(Apply(c.op, a0.r, a1.r, a2.r, d.a, t.a, d.a)),
            Saturate(Apply(c.op, a0.g, a1.g, a2.g, d.a, t.a, d.a)),
            Saturate(Apply(c.op, a0.b, a1.b, a2.b, d.a, t.a, d.a)), 1};
}

class TextureStages : public D3D9Frame {};

TEST_F(TextureStages, ColourOperationsAndArgumentsMatchTheFormulas)
{
    // Most rows take texture and diffuse as ARG1 and ARG2; the blend rows bring in TFACTOR so the
    // blend weight and the blended values come from different colours, and the last rows cover the
    // two argument modifiers.
    const StageCase cases[] = {
        {"SELECTARG1", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT},
        {"SELECTARG2", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT},
        {"MODULATE", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT},
        {"MODULATE2X", D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT},
        {"MODULATE4X", D3DTOP_MODULATE4X, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT},
        {"ADD", D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT},
        {"ADDSIGNED", D3DTOP_ADDSIGNED, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT},
        {"ADDSIGNED2X", D3DTOP_ADDSIGNED2X, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT},
        {"SUBTRACT", D3DTOP_SUBTRACT, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT},
        {"ADDSMOOTH", D3DTOP_ADDSMOOTH, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT},
        {"BLENDDIFFUSEALPHA", D3DTOP_BLENDDIFFUSEALPHA, D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTA_CURRENT},
        {"BLENDTEXTUREALPHA", D3DTOP_BLENDTEXTUREALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT},
        {"BLENDTEXTUREALPHAPM", D3DTOP_BLENDTEXTUREALPHAPM, D3DTA_TFACTOR, D3DTA_DIFFUSE, D3DTA_CURRENT},
        {"BLENDCURRENTALPHA", D3DTOP_BLENDCURRENTALPHA, D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTA_CURRENT},
        {"DOTPRODUCT3", D3DTOP_DOTPRODUCT3, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT},
        {"MULTIPLYADD", D3DTOP_MULTIPLYADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_TFACTOR},
        {"LERP", D3DTOP_LERP, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_TFACTOR},
        {"MODULATE TFACTOR", D3DTOP_MODULATE, D3DTA_TFACTOR, D3DTA_DIFFUSE, D3DTA_CURRENT},
        {"ADD CURRENT TFACTOR", D3DTOP_ADD, D3DTA_CURRENT, D3DTA_TFACTOR, D3DTA_CURRENT},
        {"COMPLEMENT", D3DTOP_MODULATE, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE, D3DTA_CURRENT},
        {"ALPHAREPLICATE", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE, D3DTA_DIFFUSE, D3DTA_CURRENT},
        {"both modifiers", D3DTOP_SELECTARG1, D3DTA_DIFFUSE | D3DTA_ALPHAREPLICATE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE,
         D3DTA_CURRENT},
    };
    // One solid texture and one factor serve every row; only the stage state changes between
    // cells.
    TexturePtr texture = SolidTexture(kTexel);
    Device()->SetTexture(0, texture.get());
    Device()->SetRenderState(D3DRS_TEXTUREFACTOR, kFactor);
    std::vector<Cell> cells;
    for (const StageCase& c : cases) {
        const Cell cell = NextCell();
        cells.push_back(cell);
        Device()->SetTextureStageState(0, D3DTSS_COLOROP, c.op);
        Device()->SetTextureStageState(0, D3DTSS_COLORARG1, c.arg1);
        Device()->SetTextureStageState(0, D3DTSS_COLORARG2, c.arg2);
        // Stage state carries over from row to row, so every row sets all four values, though only
        // MULTIPLYADD and LERP read ARG0.
        Device()->SetTextureStageState(0, D3DTSS_COLORARG0, c.arg0);
        // The fill's vertex colour is the diffuse input that the model assumes.
        FillCell(cell, kDiffuse);
    }
    Capture();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Each cell is compared with the model's colour using the default tolerance.
        EXPECT_TRUE(Near(CellPixel(cells[i]), ToRgb(StageZero(cases[i], false)))) << cases[i].name;
    }
}

TEST_F(TextureStages, AlphaOperationsMatchTheFormulas)
{
    // SUBTRACT takes diffuse minus texture so the result stays positive: alpha 0xC0 - 0x80 = 0x40.
    const StageCase cases[] = {
        {"SELECTARG1", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT},
        {"SELECTARG2", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT},
        {"MODULATE", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT},
        {"MODULATE2X", D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT},
        {"ADD", D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT},
        {"SUBTRACT", D3DTOP_SUBTRACT, D3DTA_DIFFUSE, D3DTA_TEXTURE, D3DTA_CURRENT},
        {"TFACTOR", D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_DIFFUSE, D3DTA_CURRENT},
        {"COMPLEMENT", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE, D3DTA_CURRENT},
    };
    TexturePtr texture = SolidTexture(kTexel);
    Device()->SetTexture(0, texture.get());
    Device()->SetRenderState(D3DRS_TEXTUREFACTOR, kFactor);
    std::vector<Cell> cells;
    for (const StageCase& c : cases) {
        const Cell cell = NextCell();
        cells.push_back(cell);
        // The alpha shows as grey: white under it, scaled by the source alpha.
        Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        Device()->SetTexture(0, nullptr);
        FillCell(cell, 0xFFFFFFFF);
        Device()->SetTexture(0, texture.get());
        Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        // A ZERO source and a SRCALPHA destination leave white * alpha, a grey equal to the
        // stage's alpha in all three channels.
        Device()->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
        Device()->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_SRCALPHA);
        Device()->SetTextureStageState(0, D3DTSS_ALPHAOP, c.op);
        Device()->SetTextureStageState(0, D3DTSS_ALPHAARG1, c.arg1);
        Device()->SetTextureStageState(0, D3DTSS_ALPHAARG2, c.arg2);
        // The colour operation stays as the fixture left it; only the alpha output shapes the
        // blend.
        FillCell(cell, kDiffuse);
    }
    Capture();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The model copies alpha into every channel, matching the grey.
        EXPECT_TRUE(Near(CellPixel(cells[i]), ToRgb(StageZero(cases[i], true)))) << cases[i].name;
    }
}

TEST_F(TextureStages, DotProductAsColourOperationAlsoWritesAlpha)
{
    const Cell cell = NextCell();
    // White under the quad, so the SRCALPHA destination factor shows the alpha.
    FillCell(cell, 0xFFFFFFFF);
    TexturePtr texture = SolidTexture(kTexel);
    Device()->SetTexture(0, texture.get());
    Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    Device()->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    Device()->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_SRCALPHA);
    // Only COLOROP is DOTPRODUCT3; ALPHAOP is left as the fixture set it.
    Device()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DOTPRODUCT3);
    Device()->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    FillCell(cell, kDiffuse);
    Capture();
    const StageCase dot{"DOTPRODUCT3", D3DTOP_DOTPRODUCT3, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT};
    // The grey equals the dot result, so DOTPRODUCT3 as the colour operation also sets the alpha
    // that ALPHAOP would give.
    EXPECT_TRUE(Near(CellPixel(cell), ToRgb(StageZero(dot, true))));
}

TEST_F(TextureStages, DefaultsAreThoseOfDirect3D9)
{
    // A fresh device state (the fixture sets the same values) read back from the device.
    DWORD value = 0;
    Device()->GetTextureStageState(0, D3DTSS_COLOROP, &value);
    // Stage 0 starts by modulating and stage 1 starts disabled.
    EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_MODULATE));
    Device()->GetTextureStageState(1, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_DISABLE));
    // TEXCOORDINDEX starts at the stage's own number: 1 at stage 1, 3 at stage 3.
    Device()->GetTextureStageState(1, D3DTSS_TEXCOORDINDEX, &value);
    EXPECT_EQ(value, 1u);
    Device()->GetTextureStageState(3, D3DTSS_TEXCOORDINDEX, &value);
    EXPECT_EQ(value, 3u);
    Device()->GetTextureStageState(2, D3DTSS_COLORARG0, &value);
    EXPECT_EQ(value, D3DTA_CURRENT);
    Device()->GetRenderState(D3DRS_TEXTUREFACTOR, &value);
    // The texture factor starts as opaque white.
    EXPECT_EQ(value, 0xFFFFFFFFu);
}

TEST_F(TextureStages, AnUntexturedQuadTakesColourAndAlphaFromItsVertices)
{
    // An opaque background under every cell gives each blend a known destination.
    constexpr DWORD kUnder = 0xFF2080F0;
    const Cell plain = NextCell();
    const Cell secondStage = NextCell();
    const Cell alphaOnly = NextCell();
    for (const Cell& cell : {plain, secondStage, alphaOnly}) {
        FillCell(cell, kUnder);
    }
    // Blending by source alpha makes the stage's alpha output visible in the mix with kUnder.
    Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    Device()->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    Device()->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Stage 0 defaults read TEXTURE for colour and alpha; nothing is bound.
    FillCell(plain, kDiffuse);
    // A second stage that reads TEXTURE without one passes what stage 0 gave.
    Device()->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    Device()->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    FillCell(secondStage, kDiffuse);
    // Stage 1 is disabled again, so the third cell tests stage 0 alone.
    Device()->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    Device()->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    // Only the alpha operation reads the missing texture.
    Device()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // Colour now comes from the factor, while the alpha operation still reads the absent texture.
    Device()->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    Device()->SetRenderState(D3DRS_TEXTUREFACTOR, kFactor);
    FillCell(alphaOnly, kDiffuse);
    Capture();
    const Colour d = FromArgb(kDiffuse);
    const Colour u = FromArgb(kUnder);
    const Colour f = FromArgb(kFactor);
    const Rgb blended =
        ToRgb({d.r * d.a + u.r * (1 - d.a), d.g * d.a + u.g * (1 - d.a), d.b * d.a + u.b * (1 - d.a), 1});
    EXPECT_TRUE(Near(CellPixel(plain), blended));
    EXPECT_TRUE(Near(CellPixel(secondStage), blended));
    // The factor's colour blended by the diffuse alpha: the colour operation keeps TFACTOR, and
    // the alpha operation falls back to the diffuse alpha.
    EXPECT_TRUE(Near(CellPixel(alphaOnly), ToRgb({f.r * d.a + u.r * (1 - d.a), f.g * d.a + u.g * (1 - d.a),
                                                  f.b * d.a + u.b * (1 - d.a), 1})));
}

TEST_F(TextureStages, AlphaDisableOnAnEnabledStagePassesThePreviousAlpha)
{
    const Cell stageZero = NextCell();
    const Cell stageOne = NextCell();
    for (const Cell& cell : {stageZero, stageOne}) {
        FillCell(cell, 0xFFFFFFFF);
    }
    // This texture's alpha of 0x20 must not reach the blend, because stage 1's ALPHAOP stays at
    // its default and stage 0's alpha goes on.
    constexpr DWORD kSecond = 0x20FF8000;
    TexturePtr first = SolidTexture(kTexel);
    TexturePtr second = SolidTexture(kSecond);
    Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    Device()->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    Device()->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    Device()->SetTexture(0, first.get());
    // Stage 0: its alpha disabled, so the diffuse alpha goes on.
    Device()->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    Device()->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    // The colour is texel * diffuse under stage 0's default operation, and the alpha is the
    // diffuse alpha because ALPHAOP is disabled.
    FillCell(stageZero, kDiffuse);
    // Stage 1 multiplies the colour with its texture and keeps stage 0's alpha (the texel's).
    Device()->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    Device()->SetTexture(1, second.get());
    Device()->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    // Stage 1 samples with coordinate set 0, the set the quads already supply for stage 0.
    Device()->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
    FillCell(stageOne, kDiffuse);
    Capture();
    const Colour t = FromArgb(kTexel);
    const Colour d = FromArgb(kDiffuse);
    const Colour s = FromArgb(kSecond);
    // The over-white blend again, with the alpha passed separately because the colour's own alpha
    // is not used.
    auto over_white = [](Colour c, float a) {
        return ToRgb({c.r * a + (1 - a), c.g * a + (1 - a), c.b * a + (1 - a), 1});
    };
    EXPECT_TRUE(Near(CellPixel(stageZero), over_white({t.r * d.r, t.g * d.g, t.b * d.b, 0}, d.a)));
    // The expected alpha is the texel's, from stage 0's SELECTARG1, not the second texture's 0x20.
    EXPECT_TRUE(Near(CellPixel(stageOne), over_white({t.r * d.r * s.r, t.g * d.g * s.g, t.b * d.b * s.b, 0}, t.a)));
}

TEST_F(TextureStages, StageOneReadsItsOwnCoordinateSet)
{
    // A pre-transformed vertex with two 2D coordinate sets, in the order that D3DFVF_XYZRHW |
    // D3DFVF_DIFFUSE | D3DFVF_TEX2 lays them out.
    struct Vertex {
        float x, y, z, rhw;
        DWORD color;
        float u0, v0, u1, v1;
    };
    const Cell cell = NextCell();
    const DWORD texels[2] = {0xFFFF0000, 0xFF00FF00};
    // A 2x1 texture: red texel 0 centred at u 0.25, green texel 1 centred at u 0.75.
    TexturePtr texture = TextureFromTexels(2, 1, D3DFMT_A8R8G8B8, texels, sizeof texels);
    Device()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // Stage 0 passes only the white diffuse, so the texture can show only through stage 1.
    Device()->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    Device()->SetTexture(1, texture.get());
    Device()->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // Stage 1 reads set 1, which points at the green texel; reading set 0 would give red.
    Device()->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    const float l = static_cast<float>(cell.x + 2), t = static_cast<float>(cell.y + 2);
    const float r = l + 12, b = t + 12;
    // Set 0 points at the red texel, set 1 at the green one.
    const Vertex quad[4] = {{l, t, 0, 1, 0xFFFFFFFF, 0.25f, 0.5f, 0.75f, 0.5f},
                            {r, t, 0, 1, 0xFFFFFFFF, 0.25f, 0.5f, 0.75f, 0.5f},
                            {l, b, 0, 1, 0xFFFFFFFF, 0.25f, 0.5f, 0.75f, 0.5f},
                            {r, b, 0, 1, 0xFFFFFFFF, 0.25f, 0.5f, 0.75f, 0.5f}};
    Device()->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX2);
    ASSERT_EQ(Device()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
    Capture();
    EXPECT_TRUE(Near(CellPixel(cell), Rgb{0, 255, 0}));
}

TEST_F(TextureStages, VerticesWithoutDiffuseColourAreOpaqueWhite)
{
    struct Vertex {
        float x, y, z, rhw;
        // No diffuse field: the FVF below carries only the position and one coordinate set.
        float u, v;
    };
    const Cell textured = NextCell();
    const Cell untextured = NextCell();
    TexturePtr texture = SolidTexture(kTexel);
    Device()->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
    const Cell cells[2] = {textured, untextured};
    for (int i = 0; i < 2; ++i) {
        const Cell& cell = cells[i];
        // The first cell is drawn with the texture, the second without one.
        Device()->SetTexture(0, i == 0 ? texture.get() : nullptr);
        const float l = static_cast<float>(cell.x + 2), t = static_cast<float>(cell.y + 2);
        const Vertex quad[4] = {
            {l, t, 0, 1, 0, 0}, {l + 12, t, 0, 1, 1, 0}, {l, t + 12, 0, 1, 0, 1}, {l + 12, t + 12, 0, 1, 1, 1}};
        ASSERT_EQ(Device()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
    }
    Capture();
    // The texel arrives unscaled, so vertices without a diffuse colour act as opaque white under
    // stage 0's default modulate.
    EXPECT_TRUE(Near(CellPixel(textured), ToRgb(FromArgb(kTexel))));
    // Without a texture, the default white diffuse alone shows.
    EXPECT_TRUE(Near(CellPixel(untextured), Rgb{255, 255, 255}));
}

TEST_F(TextureStages, AnOperationOfZeroDisablesTheStage)
{
    const Cell cell = NextCell();
    TexturePtr texture = SolidTexture(0xFF0000FF);
    Device()->SetTexture(0, texture.get());
    Device()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    Device()->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    Device()->SetTexture(1, texture.get());
    // 0 is not a D3DTOP value; the test expects stage 1 then to act as disabled.
    Device()->SetTextureStageState(1, D3DTSS_COLOROP, 0);
    // If stage 1 ran, ARG1 TEXTURE would select the blue texel.
    Device()->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    FillCell(cell, 0xFF00FF00);
    Capture();
    // The green is the diffuse colour passed on by stage 0's SELECTARG2.
    EXPECT_TRUE(Near(CellPixel(cell), Rgb{0, 255, 0}));
}

} // namespace
