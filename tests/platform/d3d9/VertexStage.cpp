// The fixed-function vertex stage: lighting, material sources, fog and texture matrices,
// each probed cell compared with the Direct3D 9 formulas worked out here.
#include "ConformanceFrame.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

struct Vec3 {
    float x, y, z;
};

float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Eye space in pixels: x right, y down, z straight to device depth (w stays 1).
D3DMATRIX PixelProjection()
{
    D3DMATRIX m{};
    // Maps pixel coordinates straight to clip space: x = 0 gives -1 and x = kWidth gives +1, while
    // y = 0 gives +1 and y = kHeight gives -1. A vertex at pixel (x, y) therefore lands on that
    // pixel, with no perspective divide because w stays 1.
    m._11 = 2.0f / D3D9Frame::kWidth;
    m._22 = -2.0f / D3D9Frame::kHeight;
    // z passes through unchanged, so a vertex's z is its device depth, and the table-fog cells
    // read it as such.
    m._33 = 1.0f;
    m._41 = -1.0f;
    m._42 = 1.0f;
    m._44 = 1.0f;
    return m;
}

D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Alpha defaults to 1 so lit colours stay opaque unless a test passes another alpha, as the faded
// cell does.
D3DCOLORVALUE Value(float r, float g, float b, float a = 1.0f) { return {r, g, b, a}; }

// Each vertex struct lists its fields in the order Direct3D reads an FVF vertex: position, normal,
// diffuse, texture coordinates. sizeof gives the stride passed to the draws, so fields must not be
// reordered or padded.
struct NormalVertex {
    float x, y, z;
    float nx, ny, nz;
};
struct NormalColourVertex {
    float x, y, z;
    float nx, ny, nz;
    DWORD color;
};
struct PlainVertex {
    float x, y, z;
};
struct ColourVertex {
    float x, y, z;
    DWORD color;
};
// Two floats, matching D3DFVF_TEX1 with its default two-component coordinate set.
struct TexVertex {
    float x, y, z;
    float u, v;
};

// Light indices the cells use; 1 stays untouched for the default-light cell.
constexpr DWORD kKeyLight = 0;
// The eight-light cell enables 32 lights from here, indices 20 to 51, clear of the key light 0 and
// of light 1.
constexpr DWORD kFirstExtraLight = 20;

// SetUp puts the device in one fixed-function state, each test changes only what it probes, and
// TearDown turns off the lights a test enabled and resets the world, projection, texture and fog
// state it may have changed.
class VertexStage : public D3D9Frame {
protected:
    void SetUp() override
    {
        D3D9Frame::SetUp();
        IDirect3DDevice9* d = Device();
        const D3DMATRIX identity = Identity();
        const D3DMATRIX projection = PixelProjection();
        d->SetTransform(D3DTS_WORLD, &identity);
        d->SetTransform(D3DTS_VIEW, &identity);
        d->SetTransform(D3DTS_PROJECTION, &projection);
        // Culling is off so a strip is drawn whatever its winding.
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // Global ambient is black, so only a test that sets it sees a global ambient term.
        d->SetRenderState(D3DRS_AMBIENT, 0);
        // With COLORVERTEX on and diffuse taken from COLOR1, a vertex that carries a diffuse
        // colour is lit with it. A vertex without one falls back to the material, which the
        // colour-vertex cell checks.
        d->SetRenderState(D3DRS_COLORVERTEX, TRUE);
        d->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
        d->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL);
        // SELECTARG2 with the stage's default second argument passes stage 0's input, the
        // interpolated diffuse, straight out, so no texture reaches a cell unless the test
        // reconfigures the stage.
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    }

    void TearDown() override
    {
        IDirect3DDevice9* d = Device();
        // Every index recorded by EnableLight is disabled again, and an index enabled twice is
        // disabled twice.
        for (const DWORD index : m_enabled) {
            d->LightEnable(index, FALSE);
        }
        const D3DMATRIX identity = Identity();
        d->SetTransform(D3DTS_WORLD, &identity);
        d->SetTransform(D3DTS_PROJECTION, &identity);
        d->SetTransform(D3DTS_TEXTURE0, &identity);
        d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        d->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
        d->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
    }

    // A null light enables the index without calling SetLight first; the default-light cell relies
    // on this. A failed ASSERT here returns from this helper only, not from the calling test, and
    // then the index is not recorded.
    void EnableLight(DWORD index, const D3DLIGHT9* light)
    {
        if (light != nullptr) {
            ASSERT_EQ(Device()->SetLight(index, light), D3D_OK);
        }
        ASSERT_EQ(Device()->LightEnable(index, TRUE), D3D_OK);
        m_enabled.push_back(index);
    }

    // Every field not set here stays zero, so specular colour, range and attenuation are all 0.
    static D3DLIGHT9 Directional(const D3DCOLORVALUE& diffuse, const D3DCOLORVALUE& ambient, const Vec3& direction)
    {
        D3DLIGHT9 light{};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = diffuse;
        light.Ambient = ambient;
        light.Direction = {direction.x, direction.y, direction.z};
        return light;
    }

    // A quad over the cell's inner square at depth z, facing the viewer (normal (0, 0, -1)).
    template <typename Vertex, typename Fill>
    static void DrawCellQuad(const Cell& cell, DWORD fvf, Fill fill, float z = 0.5f, float inset = 2.0f)
    {
        // Both edges move inward by inset; with inset 0 the quad covers the whole cell.
        const float l = static_cast<float>(cell.x) + inset, t = static_cast<float>(cell.y) + inset;
        const float r = static_cast<float>(cell.x + kCell) - inset, b = static_cast<float>(cell.y + kCell) - inset;
        std::array<Vertex, 4> quad{};
        // Strip order is top-left, top-right, bottom-left, bottom-right, so bit 0 of the vertex
        // index means right and bit 1 means bottom. The texture cell's fill lambda builds u and v
        // from these bits.
        const float xs[4] = {l, r, l, r};
        const float ys[4] = {t, t, b, b};
        for (int i = 0; i < 4; ++i) {
            quad[i].x = xs[i];
            quad[i].y = ys[i];
            quad[i].z = z;
            // The position is written before fill runs, so a fill lambda only adds normals,
            // colours or texture coordinates.
            fill(quad[i], i);
        }
        ASSERT_EQ(Device()->SetFVF(fvf), D3D_OK);
        ASSERT_EQ(Device()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad.data(), sizeof(Vertex)), D3D_OK);
    }

private:
    // Indices enabled in this test, in enabling order, for TearDown to disable.
    std::vector<DWORD> m_enabled;
};

// (0, 0, -1) points back at the viewer, since z grows into the screen under PixelProjection.
void SetNormal(NormalVertex& v) { v.nx = 0.0f, v.ny = 0.0f, v.nz = -1.0f; }

TEST_F(VertexStage, VerticesWithoutNormalsAreLitByAmbientOnly)
{
    IDirect3DDevice9* d = Device();
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
    // 0xFF404040 gives 64 / 255 ≈ 0.251 in each channel of the global ambient.
    d->SetRenderState(D3DRS_AMBIENT, 0xFF404040);
    D3DMATERIAL9 material{};
    material.Diffuse = Value(1.0f, 1.0f, 1.0f);
    material.Ambient = Value(0.5f, 1.0f, 0.25f);
    material.Emissive = Value(0.1f, 0.0f, 0.2f);
    ASSERT_EQ(d->SetMaterial(&material), D3D_OK);
    const D3DLIGHT9 light = Directional(Value(1, 1, 1), Value(0.2f, 0.2f, 0.2f), {0, 0, 1});
    EnableLight(kKeyLight, &light);
    const Cell cell = NextCell();
    // PlainVertex has no normal and no colour, so diffuse comes from the material and only
    // emissive and ambient can light the quad.
    DrawCellQuad<PlainVertex>(cell, D3DFVF_XYZ, [](PlainVertex&, int) {});
    Capture();
    // emissive + ambient material x (global ambient + light ambient); N.L is 0 without a normal.
    const float ambient = 64.0f / 255.0f + 0.2f;
    // Traced: ambient = 0.251 + 0.2 = 0.451, so red = 0.1 + 0.5 x 0.451 ≈ 0.326, green ≈ 0.451 and
    // blue = 0.2 + 0.25 x 0.451 ≈ 0.313.
    const Colour expected{0.1f + 0.5f * ambient, 1.0f * ambient, 0.2f + 0.25f * ambient, 1.0f};
    EXPECT_TRUE(Near(CellPixel(cell), ToRgb(expected)));
}

TEST_F(VertexStage, NormalsFollowTheInverseTransposeWithoutRenormalising)
{
    IDirect3DDevice9* d = Device();
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
    D3DMATERIAL9 material{};
    material.Diffuse = Value(0.8f, 0.6f, 1.0f);
    ASSERT_EQ(d->SetMaterial(&material), D3D_OK);
    const D3DLIGHT9 light = Directional(Value(1, 1, 1), Value(0, 0, 0), {0, 0, 1});
    EnableLight(kKeyLight, &light);
    struct Case {
        float scale;
    };
    // One scale above 1 and one below, so a shortened normal and a lengthened one each show up in
    // the brightness.
    for (const Case c : {Case{2.0f}, Case{0.75f}}) {
        SCOPED_TRACE(c.scale);
        // World scales about the origin: the quad is drawn at 1/scale so that it lands on the cell.
        D3DMATRIX world{};
        world._11 = world._22 = world._33 = c.scale;
        world._44 = 1.0f;
        ASSERT_EQ(d->SetTransform(D3DTS_WORLD, &world), D3D_OK);
        const Cell cell = NextCell();
        // With s = 2, the corner at cell.x + 2 is drawn at (cell.x + 2) / 2 and doubled back by
        // world. Depth 0.2 becomes 0.4 for s = 2 and 0.15 for s = 0.75, both inside the depth
        // range.
        const float l = static_cast<float>(cell.x + 2) / c.scale, t = static_cast<float>(cell.y + 2) / c.scale;
        const float r = static_cast<float>(cell.x + 14) / c.scale, b = static_cast<float>(cell.y + 14) / c.scale;
        const NormalVertex quad[4] = {{l, t, 0.2f, 0, 0, -1}, {r, t, 0.2f, 0, 0, -1}, {l, b, 0.2f, 0, 0, -1},
                                      {r, b, 0.2f, 0, 0, -1}};
        ASSERT_EQ(d->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL), D3D_OK);
        ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(NormalVertex)), D3D_OK);
        Capture();
        // The inverse transpose of a uniform scale s is 1/s: the normal (0, 0, -1/s), light towards (0, 0, -1).
        const float ndl = Dot({0, 0, -1.0f / c.scale}, {0, 0, -1});
        // With s = 2, N.L = 0.5 and the cell is (0.4, 0.3, 0.5). With s = 0.75, N.L ≈ 1.333, red
        // and blue pass 1, and green is 0.8, where a renormalised normal would give 0.6.
        const Colour expected{0.8f * ndl, 0.6f * ndl, 1.0f * ndl, 1.0f};
        EXPECT_TRUE(Near(CellPixel(cell), ToRgb(expected)));
    }
}

TEST_F(VertexStage, EnablingANeverSetLightCreatesTheDefaultLight)
{
    IDirect3DDevice9* d = Device();
    D3DLIGHT9 before{};
    // Index 1 must have no entry yet; no other cell and not the fixture touches it.
    EXPECT_EQ(d->GetLight(1, &before), D3DERR_INVALIDCALL) << "the light table is sparse";
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
    D3DMATERIAL9 material{};
    material.Diffuse = Value(0.6f, 0.4f, 0.2f);
    ASSERT_EQ(d->SetMaterial(&material), D3D_OK);
    // Enabling without SetLight must make the device create the light read back below.
    EnableLight(1, nullptr);
    D3DLIGHT9 light{};
    ASSERT_EQ(d->GetLight(1, &light), D3D_OK);
    EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_EQ(light.Diffuse.r, 1.0f);
    EXPECT_EQ(light.Diffuse.g, 1.0f);
    EXPECT_EQ(light.Diffuse.b, 1.0f);
    // The default diffuse alpha is 0, unlike its white RGB.
    EXPECT_EQ(light.Diffuse.a, 0.0f);
    EXPECT_EQ(light.Direction.x, 0.0f);
    EXPECT_EQ(light.Direction.y, 0.0f);
    EXPECT_EQ(light.Direction.z, 1.0f);
    EXPECT_EQ(light.Ambient.r, 0.0f);
    BOOL enabled = FALSE;
    ASSERT_EQ(d->GetLightEnable(1, &enabled), D3D_OK);
    EXPECT_EQ(enabled, TRUE);
    D3DLIGHT9 unset{};
    EXPECT_EQ(d->GetLight(2, &unset), D3DERR_INVALIDCALL) << "only the enabled index was created";

    // The draw checks that the created light also lights vertices, not only that it reads back.
    const Cell cell = NextCell();
    DrawCellQuad<NormalVertex>(cell, D3DFVF_XYZ | D3DFVF_NORMAL, [](NormalVertex& v, int) { SetNormal(v); });
    Capture();
    // Shining along +z onto a normal (0, 0, -1): N.L = 1, so the material diffuse itself.
    EXPECT_TRUE(Near(CellPixel(cell), ToRgb({0.6f, 0.4f, 0.2f, 1.0f})));
}

TEST_F(VertexStage, ColourVertexTakesTheVertexColourOrFallsBackToTheMaterial)
{
    IDirect3DDevice9* d = Device();
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
    D3DMATERIAL9 material{};
    material.Diffuse = Value(0.3f, 0.7f, 0.5f, 0.5f);
    ASSERT_EQ(d->SetMaterial(&material), D3D_OK);
    const D3DLIGHT9 light = Directional(Value(1, 1, 1), Value(0, 0, 0), {0, 0, 1});
    EnableLight(kKeyLight, &light);
    // Opaque, with channels 0x80, 0x40 and 0xC0. With N.L = 1 and a white light, these channels
    // are the expected cell colour.
    constexpr DWORD kVertexColour = 0xFF8040C0;

    const Cell coloured = NextCell();
    DrawCellQuad<NormalColourVertex>(coloured, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE,
                                     [](NormalColourVertex& v, int) {
                                         v.nx = 0, v.ny = 0, v.nz = -1;
                                         v.color = kVertexColour;
                                     });
    // Drawn before blending is enabled, so the material's 0.5 alpha has no effect here and the
    // cell shows the material diffuse at full strength.
    const Cell colourless = NextCell();
    DrawCellQuad<NormalVertex>(colourless, D3DFVF_XYZ | D3DFVF_NORMAL, [](NormalVertex& v, int) { SetNormal(v); });
    // The fallback keeps the material's alpha: blended over the background at 0.5.
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // Source-alpha blending: result = alpha x source + (1 - alpha) x background, with alpha 0.5
    // carried from the material diffuse.
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    const Cell faded = NextCell();
    DrawCellQuad<NormalVertex>(faded, D3DFVF_XYZ | D3DFVF_NORMAL, [](NormalVertex& v, int) { SetNormal(v); });
    Capture();
    EXPECT_TRUE(Near(CellPixel(coloured), ToRgb(FromArgb(kVertexColour))));
    EXPECT_TRUE(Near(CellPixel(colourless), ToRgb({0.3f, 0.7f, 0.5f, 1.0f})));
    const Colour background = FromArgb(kBackground);
    // Half the material diffuse plus half the background in each channel, for example red = 0.15 +
    // 0.5 x background red.
    const Colour blended{0.5f * 0.3f + 0.5f * background.r, 0.5f * 0.7f + 0.5f * background.g,
                         0.5f * 0.5f + 0.5f * background.b, 1.0f};
    EXPECT_TRUE(Near(CellPixel(faded), ToRgb(blended)));
}

TEST_F(VertexStage, Exp2TableFogAtThreeDepths)
{
    IDirect3DDevice9* d = Device();
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_FOGENABLE, TRUE);
    d->SetRenderState(D3DRS_FOGCOLOR, 0xFF00FF40);
    d->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_EXP2);
    constexpr float kDensity = 2.0f;
    // A float render state takes the float's bits as a DWORD, hence bit_cast rather than a numeric
    // conversion to 2.
    d->SetRenderState(D3DRS_FOGDENSITY, std::bit_cast<DWORD>(kDensity));
    constexpr DWORD kColour = 0xFFFF2080;
    for (const float depth : {0.25f, 0.5f, 0.9f}) {
        SCOPED_TRACE(depth);
        const Cell cell = NextCell();
        DrawCellQuad<ColourVertex>(cell, D3DFVF_XYZ | D3DFVF_DIFFUSE, [](ColourVertex& v, int) { v.color = kColour; },
                                   depth);
        Capture();
        // EXP2: f = exp(-(z x density)^2), with z the device depth, which PixelProjection makes
        // the vertex z. Depth 0.25 gives e^-0.25 ≈ 0.779, 0.5 gives e^-1 ≈ 0.368 and 0.9 gives
        // e^-3.24 ≈ 0.039.
        const float f = std::exp(-(depth * kDensity) * (depth * kDensity));
        const Colour c = FromArgb(kColour), fog = FromArgb(0xFF00FF40);
        // f keeps the vertex colour and 1 - f takes the fog colour, channel by channel.
        const Colour expected{f * c.r + (1 - f) * fog.r, f * c.g + (1 - f) * fog.g, f * c.b + (1 - f) * fog.b, 1};
        EXPECT_TRUE(Near(CellPixel(cell), ToRgb(expected)));
    }
}

TEST_F(VertexStage, FogWithBothModesOffTakesTheFogColour)
{
    // Without a specular colour the fog factor is its alpha, 0: the fog colour alone.
    IDirect3DDevice9* d = Device();
    d->SetRenderState(D3DRS_FOGENABLE, TRUE);
    d->SetRenderState(D3DRS_FOGCOLOR, 0xFF323232);
    d->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    d->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    // With lighting off the colour comes from the vertex, and fog is still expected to replace all
    // of it.
    const Cell unlit = NextCell();
    DrawCellQuad<ColourVertex>(unlit, D3DFVF_XYZ | D3DFVF_DIFFUSE, [](ColourVertex& v, int) { v.color = 0xFFFFC000; });
    // Full emissive with lighting on would make the quad white, so a fogged grey shows that fog
    // overrides the lit colour too.
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
    D3DMATERIAL9 material{};
    material.Diffuse = Value(1, 1, 1);
    material.Emissive = Value(1, 1, 1);
    ASSERT_EQ(d->SetMaterial(&material), D3D_OK);
    const Cell lit = NextCell();
    DrawCellQuad<PlainVertex>(lit, D3DFVF_XYZ, [](PlainVertex&, int) {});
    Capture();
    // Each channel is 0x32, the fog colour's value.
    EXPECT_TRUE(Near(CellPixel(unlit), {0x32, 0x32, 0x32}));
    EXPECT_TRUE(Near(CellPixel(lit), {0x32, 0x32, 0x32}));
}

TEST_F(VertexStage, Count2TextureMatrixRotatesAndTranslates)
{
    IDirect3DDevice9* d = Device();
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    // 2x2 texels: top-left red, top-right green, bottom-left blue, bottom-right white.
    const DWORD texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    // Four texels stored row by row, so texel (tx, ty) is texels[ty * 2 + tx].
    TexturePtr texture = TextureFromTexels(2, 2, D3DFMT_A8R8G8B8, texels, sizeof texels);
    ASSERT_TRUE(texture);
    d->SetTexture(0, texture.get());
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    // COUNT2 makes the rasteriser take the first two outputs of the texture matrix as (u, v).
    d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    // A quarter turn and a shift: (u, v, 1, 0) x M gives u' = -v + 0.5, v' = u + 0.25.
    D3DMATRIX m{};
    // Rows 1 and 2 rotate, and row 3 is the shift that a two-component coordinate picks up through
    // its third component, 1.
    m._11 = 0.0f, m._12 = 1.0f;
    m._21 = -1.0f, m._22 = 0.0f;
    m._31 = 0.5f, m._32 = 0.25f;
    m._33 = 1.0f, m._44 = 1.0f;
    ASSERT_EQ(d->SetTransform(D3DTS_TEXTURE0, &m), D3D_OK);
    const Cell cell = NextCell();
    DrawCellQuad<TexVertex>(
        cell, D3DFVF_XYZ | D3DFVF_TEX1,
        [](TexVertex& v, int i) {
            // u = 1 on the right and v = 1 on the bottom, so the untransformed coordinates span 0
            // to 1 across the cell, which inset 0 covers edge to edge.
            v.u = (i & 1) ? 1.0f : 0.0f;
            v.v = (i & 2) ? 1.0f : 0.0f;
        },
        0.5f, 0.0f);
    // Unbound after the draw so later cells draw untextured.
    d->SetTexture(0, nullptr);
    Capture();
    for (const int py : {4, 12}) {
        for (const int px : {4, 12}) {
            // Pixel centres at integer coordinates: u = (x - left) / width.
            const float u = static_cast<float>(px) / kCell, v = static_cast<float>(py) / kCell;
            // The same product the device forms. For u = v = 0.25: ut = -0.25 + 0.5 = 0.25 and vt
            // = 0.25 + 0.25 = 0.5, which is texel (0, 1), the blue one.
            const float ut = u * m._11 + v * m._21 + m._31, vt = u * m._12 + v * m._22 + m._32;
            // Fractional part, as wrap addressing takes it, negatives included: -0.25 wraps to
            // 0.75.
            const auto wrap = [](float x) { return x - std::floor(x); };
            // Scaling by the texture size 2 and truncating gives the texel that point sampling
            // picks, 0 or 1.
            const int tx = static_cast<int>(wrap(ut) * 2.0f), ty = static_cast<int>(wrap(vt) * 2.0f);
            SCOPED_TRACE(::testing::Message() << "pixel " << px << "," << py << " texel " << tx << "," << ty);
            // Tolerance 0: an exact texel colour is expected, so any filtering or half-texel shift
            // fails the cell.
            EXPECT_TRUE(Near(Pixel(cell.x + px, cell.y + py), ToRgb(FromArgb(texels[ty * 2 + tx])), 0));
        }
    }
}

TEST_F(VertexStage, LightsBeyondTheEightKeptGiveNoLight)
{
    // The first eight enabled lights by index light the vertex; further enabled ones are ignored.
    IDirect3DDevice9* d = Device();
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
    D3DMATERIAL9 material{};
    material.Diffuse = Value(1, 1, 1);
    ASSERT_EQ(d->SetMaterial(&material), D3D_OK);
    constexpr int kKept = 8;
    // 8 + 24 = 32 lights: the first eight red at 0.1, the rest cyan at 0.5.
    for (int i = 0; i < kKept + 24; ++i) {
        // Every light shines along +z onto the viewer-facing normal, so each one included
        // contributes its full diffuse.
        const D3DLIGHT9 light = i < kKept ? Directional(Value(0.1f, 0, 0), Value(0, 0, 0), {0, 0, 1})
                                          : Directional(Value(0, 0.5f, 0.5f), Value(0, 0, 0), {0, 0, 1});
        EnableLight(kFirstExtraLight + static_cast<DWORD>(i), &light);
    }
    const Cell cell = NextCell();
    DrawCellQuad<NormalVertex>(cell, D3DFVF_XYZ | D3DFVF_NORMAL, [](NormalVertex& v, int) { SetNormal(v); });
    Capture();
    // Eight red lights sum to 0.8 red. Any light past the eighth would add 0.5 green and blue,
    // which the comparison would catch.
    EXPECT_TRUE(Near(CellPixel(cell), ToRgb({0.1f * kKept, 0.0f, 0.0f, 1.0f})));
}

// Three weights and four byte indices, as the skinned meshes carry them (FVF 0x111C).
struct SkinVertex {
    // With XYZB4 the position is followed by three float weights and a fourth beta, which
    // LASTBETA_UBYTE4 reads as four byte indices; the struct is 48 bytes.
    float x, y, z;
    float weight[3];
    DWORD indices;  // index i in byte i
    float nx, ny, nz;
    float u, v;
};
// 0xC for XYZB4, 0x10 for the normal, 0x100 for one texture set and 0x1000 for byte indices add up
// to 0x111C.
constexpr DWORD kSkinFVF = D3DFVF_XYZB4 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_NORMAL | D3DFVF_TEX1;
static_assert(kSkinFVF == 0x111C);

// Scales x and y about the origin, then moves them: the unit model quad becomes a square of side
// scale with its corner at (tx, ty).
D3DMATRIX ScaleTranslate(float scale, float tx, float ty)
{
    D3DMATRIX m{};
    m._11 = m._22 = scale;
    m._33 = 1.0f;  // depth stays inside the clip range
    m._41 = tx;
    m._42 = ty;
    m._44 = 1.0f;
    return m;
}

// The blended position worked out directly: sum w_i (p x W[idx_i]), the last weight 1 - the others.
Vec3 BlendOnCpu(const SkinVertex& v, const D3DMATRIX* (&bones)[4])
{
    // The fourth weight is implied: weights (0.25, 0, 0) leave 0.75 for it.
    const float w[4] = {v.weight[0], v.weight[1], v.weight[2], 1.0f - v.weight[0] - v.weight[1] - v.weight[2]};
    Vec3 p{0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        // bones[i] is the matrix weight i uses, chosen by the caller from index byte i after any
        // clamping.
        const D3DMATRIX& m = *bones[i];
        // Row vector times matrix with w = 1, so row 4 adds the translation.
        p.x += w[i] * (v.x * m._11 + v.y * m._21 + v.z * m._31 + m._41);
        p.y += w[i] * (v.x * m._12 + v.y * m._22 + v.z * m._32 + m._42);
        p.z += w[i] * (v.x * m._13 + v.y * m._23 + v.z * m._33 + m._43);
    }
    return p;
}

TEST_F(VertexStage, IndexedThreeWeightBlendingMatchesPositionsWorkedOnTheCpu)
{
    IDirect3DDevice9* d = Device();
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    // Indexed blending runs under software vertex processing in this cell, and the end of the test
    // switches it back off.
    ASSERT_EQ(d->SetSoftwareVertexProcessing(TRUE), D3D_OK);
    d->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_3WEIGHTS);
    d->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, TRUE);
    struct Case {
        bool fromBuffer;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.fromBuffer ? "system-memory buffer" : "user memory");
        const Cell cell = NextCell();
        const float cx = static_cast<float>(cell.x), cy = static_cast<float>(cell.y);
        // upper sends the unit quad to x from cx + 3.5 to cx + 11.5 and y from cy + 1.5 to cy +
        // 9.5. lower is the same square 4 pixels lower.
        const D3DMATRIX upper = ScaleTranslate(8.0f, cx + 3.5f, cy + 1.5f);
        const D3DMATRIX lower = ScaleTranslate(8.0f, cx + 3.5f, cy + 5.5f);
        // Only matrices 5 and 7 are written, which makes 7 the highest set.
        ASSERT_EQ(d->SetTransform(D3DTS_WORLDMATRIX(5), &upper), D3D_OK);
        ASSERT_EQ(d->SetTransform(D3DTS_WORLDMATRIX(7), &lower), D3D_OK);
        D3DMATRIX stored{};
        // Reads matrix 7 back by its raw number, checking the WORLDMATRIX numbering.
        ASSERT_EQ(d->GetTransform(static_cast<D3DTRANSFORMSTATETYPE>(256 + 7), &stored), D3D_OK);
        EXPECT_EQ(stored._42, lower._42) << "WORLDMATRIX(n) is state 256 + n";
        // Top row on bone 5 alone; bottom row a quarter on bone 5 and the rest on index 200,
        // which no matrix was set for: it is clamped to the highest set, 7.
        const DWORD top = 5u | (0u << 8) | (0u << 16) | (7u << 24);
        const DWORD bottom = 5u | (0u << 8) | (0u << 16) | (200u << 24);
        // The top vertices put weight 1 on bone 5. The bottom vertices put 0.25 on bone 5 and,
        // through the implied fourth weight, 0.75 on the index in byte 3.
        const SkinVertex strip[4] = {
            {0, 0, 0.5f, {1.0f, 0, 0}, top, 0, 0, -1, 0, 0},
            {1, 0, 0.5f, {1.0f, 0, 0}, top, 0, 0, -1, 1, 0},
            {0, 1, 0.5f, {0.25f, 0, 0}, bottom, 0, 0, -1, 0, 1},
            {1, 1, 0.5f, {0.25f, 0, 0}, bottom, 0, 0, -1, 1, 1},
        };
        const D3DMATRIX identity = Identity();
        // Slots follow the index bytes. Bytes 1 and 2 carry weight 0, so the identity there adds
        // nothing. Slot 3 holds lower, since index 200 is clamped to 7.
        const D3DMATRIX* topBones[4] = {&upper, &identity, &identity, &lower};
        const D3DMATRIX* bottomBones[4] = {&upper, &identity, &identity, &lower};
        // Traced: top-left (0, 0) under upper gives (cx + 3.5, cy + 1.5). Bottom-right (1, 1)
        // gives x = cx + 11.5 under both matrices and y = 0.25 x (cy + 9.5) + 0.75 x (cy + 13.5) =
        // cy + 12.5.
        const Vec3 topLeft = BlendOnCpu(strip[0], topBones);
        const Vec3 bottomRight = BlendOnCpu(strip[3], bottomBones);
        // The same strip is drawn once from user memory and once from a system-memory vertex
        // buffer, so both input paths pass through the blend.
        if (c.fromBuffer) {
            IDirect3DVertexBuffer9* raw = nullptr;
            ASSERT_EQ(d->CreateVertexBuffer(sizeof strip, D3DUSAGE_SOFTWAREPROCESSING, kSkinFVF, D3DPOOL_SYSTEMMEM,
                                            &raw, nullptr),
                      D3D_OK);
            // Owns the created buffer and releases it when the iteration ends.
            VertexBufferPtr buffer(raw);
            void* data = nullptr;
            ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
            std::memcpy(data, strip, sizeof strip);
            ASSERT_EQ(buffer->Unlock(), D3D_OK);
            ASSERT_EQ(d->SetStreamSource(0, buffer.get(), 0, sizeof(SkinVertex)), D3D_OK);
            ASSERT_EQ(d->SetFVF(kSkinFVF), D3D_OK);
            ASSERT_EQ(d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
            // Unbinding stream 0 leaves no stream pointing at the buffer about to be released.
            ASSERT_EQ(d->SetStreamSource(0, nullptr, 0, 0), D3D_OK);
        } else {
            ASSERT_EQ(d->SetFVF(kSkinFVF), D3D_OK);
            ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(SkinVertex)), D3D_OK);
        }
        Capture();
        // Edges on half pixels: pixels from ceil(edge) in, floor(edge) out.
        const int left = static_cast<int>(std::ceil(topLeft.x)), right = static_cast<int>(std::floor(bottomRight.x));
        // From the trace: left = cx + 4, right = cx + 11, upper edge cy + 2 and lower edge cy +
        // 12. Edges at half pixels never coincide with a pixel centre.
        const int upperEdge = static_cast<int>(std::ceil(topLeft.y));
        const int lowerEdge = static_cast<int>(std::floor(bottomRight.y));
        // The format carries no diffuse and lighting is off; the quad is expected white.
        const Rgb white{255, 255, 255};
        const Rgb background = ToRgb(FromArgb(kBackground));
        EXPECT_TRUE(Near(Pixel(left, upperEdge), white));
        EXPECT_TRUE(Near(Pixel(right, lowerEdge), white));
        // One pixel past each probed edge must be background, so the quad is neither larger nor
        // shifted.
        EXPECT_TRUE(Near(Pixel(left - 1, upperEdge), background));
        EXPECT_TRUE(Near(Pixel(left, upperEdge - 1), background));
        EXPECT_TRUE(Near(Pixel(right + 1, lowerEdge), background));
        EXPECT_TRUE(Near(Pixel(right, lowerEdge + 1), background));
    }
    // Resets the blend states and software processing turned on at the start of this test.
    d->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
    d->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE);
    d->SetSoftwareVertexProcessing(FALSE);
}

} // namespace
