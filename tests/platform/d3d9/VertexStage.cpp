// The fixed-function vertex stage: lighting, material sources, fog and texture matrices,
// each probed cell compared with the Direct3D 9 formulas worked out here.
#include "ConformanceFrame.h"

#include <array>

namespace {

struct Vec3 {
    float x, y, z;
};

float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Eye space in pixels: x right, y down, z straight to device depth (w stays 1).
D3DMATRIX PixelProjection()
{
    D3DMATRIX m{};
    m._11 = 2.0f / D3D9Frame::kWidth;
    m._22 = -2.0f / D3D9Frame::kHeight;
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

D3DCOLORVALUE Value(float r, float g, float b, float a = 1.0f) { return {r, g, b, a}; }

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
struct TexVertex {
    float x, y, z;
    float u, v;
};

// Light indices the cells use; 1 stays untouched for the default-light cell.
constexpr DWORD kKeyLight = 0;
constexpr DWORD kFirstExtraLight = 20;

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
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d->SetRenderState(D3DRS_AMBIENT, 0);
        d->SetRenderState(D3DRS_COLORVERTEX, TRUE);
        d->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
        d->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL);
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    }

    void TearDown() override
    {
        IDirect3DDevice9* d = Device();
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

    void EnableLight(DWORD index, const D3DLIGHT9* light)
    {
        if (light != nullptr) {
            ASSERT_EQ(Device()->SetLight(index, light), D3D_OK);
        }
        ASSERT_EQ(Device()->LightEnable(index, TRUE), D3D_OK);
        m_enabled.push_back(index);
    }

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
        const float l = static_cast<float>(cell.x) + inset, t = static_cast<float>(cell.y) + inset;
        const float r = static_cast<float>(cell.x + kCell) - inset, b = static_cast<float>(cell.y + kCell) - inset;
        std::array<Vertex, 4> quad{};
        const float xs[4] = {l, r, l, r};
        const float ys[4] = {t, t, b, b};
        for (int i = 0; i < 4; ++i) {
            quad[i].x = xs[i];
            quad[i].y = ys[i];
            quad[i].z = z;
            fill(quad[i], i);
        }
        ASSERT_EQ(Device()->SetFVF(fvf), D3D_OK);
        ASSERT_EQ(Device()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad.data(), sizeof(Vertex)), D3D_OK);
    }

private:
    std::vector<DWORD> m_enabled;
};

void SetNormal(NormalVertex& v) { v.nx = 0.0f, v.ny = 0.0f, v.nz = -1.0f; }

TEST_F(VertexStage, VerticesWithoutNormalsAreLitByAmbientOnly)
{
    IDirect3DDevice9* d = Device();
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
    d->SetRenderState(D3DRS_AMBIENT, 0xFF404040);
    D3DMATERIAL9 material{};
    material.Diffuse = Value(1.0f, 1.0f, 1.0f);
    material.Ambient = Value(0.5f, 1.0f, 0.25f);
    material.Emissive = Value(0.1f, 0.0f, 0.2f);
    ASSERT_EQ(d->SetMaterial(&material), D3D_OK);
    const D3DLIGHT9 light = Directional(Value(1, 1, 1), Value(0.2f, 0.2f, 0.2f), {0, 0, 1});
    EnableLight(kKeyLight, &light);
    const Cell cell = NextCell();
    DrawCellQuad<PlainVertex>(cell, D3DFVF_XYZ, [](PlainVertex&, int) {});
    Capture();
    // emissive + ambient material x (global ambient + light ambient); N.L is 0 without a normal.
    const float ambient = 64.0f / 255.0f + 0.2f;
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
    for (const Case c : {Case{2.0f}, Case{0.75f}}) {
        SCOPED_TRACE(c.scale);
        // World scales about the origin: the quad is drawn at 1/scale so that it lands on the cell.
        D3DMATRIX world{};
        world._11 = world._22 = world._33 = c.scale;
        world._44 = 1.0f;
        ASSERT_EQ(d->SetTransform(D3DTS_WORLD, &world), D3D_OK);
        const Cell cell = NextCell();
        const float l = static_cast<float>(cell.x + 2) / c.scale, t = static_cast<float>(cell.y + 2) / c.scale;
        const float r = static_cast<float>(cell.x + 14) / c.scale, b = static_cast<float>(cell.y + 14) / c.scale;
        const NormalVertex quad[4] = {{l, t, 0.2f, 0, 0, -1}, {r, t, 0.2f, 0, 0, -1}, {l, b, 0.2f, 0, 0, -1},
                                      {r, b, 0.2f, 0, 0, -1}};
        ASSERT_EQ(d->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL), D3D_OK);
        ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(NormalVertex)), D3D_OK);
        Capture();
        // The inverse transpose of a uniform scale s is 1/s: the normal (0, 0, -1/s), light towards (0, 0, -1).
        const float ndl = Dot({0, 0, -1.0f / c.scale}, {0, 0, -1});
        const Colour expected{0.8f * ndl, 0.6f * ndl, 1.0f * ndl, 1.0f};
        EXPECT_TRUE(Near(CellPixel(cell), ToRgb(expected)));
    }
}

TEST_F(VertexStage, EnablingANeverSetLightCreatesTheDefaultLight)
{
    IDirect3DDevice9* d = Device();
    D3DLIGHT9 before{};
    EXPECT_EQ(d->GetLight(1, &before), D3DERR_INVALIDCALL) << "the light table is sparse";
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
    D3DMATERIAL9 material{};
    material.Diffuse = Value(0.6f, 0.4f, 0.2f);
    ASSERT_EQ(d->SetMaterial(&material), D3D_OK);
    EnableLight(1, nullptr);
    D3DLIGHT9 light{};
    ASSERT_EQ(d->GetLight(1, &light), D3D_OK);
    EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_EQ(light.Diffuse.r, 1.0f);
    EXPECT_EQ(light.Diffuse.g, 1.0f);
    EXPECT_EQ(light.Diffuse.b, 1.0f);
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
    constexpr DWORD kVertexColour = 0xFF8040C0;

    const Cell coloured = NextCell();
    DrawCellQuad<NormalColourVertex>(coloured, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE,
                                     [](NormalColourVertex& v, int) {
                                         v.nx = 0, v.ny = 0, v.nz = -1;
                                         v.color = kVertexColour;
                                     });
    const Cell colourless = NextCell();
    DrawCellQuad<NormalVertex>(colourless, D3DFVF_XYZ | D3DFVF_NORMAL, [](NormalVertex& v, int) { SetNormal(v); });
    // The fallback keeps the material's alpha: blended over the background at 0.5.
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    const Cell faded = NextCell();
    DrawCellQuad<NormalVertex>(faded, D3DFVF_XYZ | D3DFVF_NORMAL, [](NormalVertex& v, int) { SetNormal(v); });
    Capture();
    EXPECT_TRUE(Near(CellPixel(coloured), ToRgb(FromArgb(kVertexColour))));
    EXPECT_TRUE(Near(CellPixel(colourless), ToRgb({0.3f, 0.7f, 0.5f, 1.0f})));
    const Colour background = FromArgb(kBackground);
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
    d->SetRenderState(D3DRS_FOGDENSITY, std::bit_cast<DWORD>(kDensity));
    constexpr DWORD kColour = 0xFFFF2080;
    for (const float depth : {0.25f, 0.5f, 0.9f}) {
        SCOPED_TRACE(depth);
        const Cell cell = NextCell();
        DrawCellQuad<ColourVertex>(cell, D3DFVF_XYZ | D3DFVF_DIFFUSE, [](ColourVertex& v, int) { v.color = kColour; },
                                   depth);
        Capture();
        const float f = std::exp(-(depth * kDensity) * (depth * kDensity));
        const Colour c = FromArgb(kColour), fog = FromArgb(0xFF00FF40);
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
    const Cell unlit = NextCell();
    DrawCellQuad<ColourVertex>(unlit, D3DFVF_XYZ | D3DFVF_DIFFUSE, [](ColourVertex& v, int) { v.color = 0xFFFFC000; });
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
    D3DMATERIAL9 material{};
    material.Diffuse = Value(1, 1, 1);
    material.Emissive = Value(1, 1, 1);
    ASSERT_EQ(d->SetMaterial(&material), D3D_OK);
    const Cell lit = NextCell();
    DrawCellQuad<PlainVertex>(lit, D3DFVF_XYZ, [](PlainVertex&, int) {});
    Capture();
    EXPECT_TRUE(Near(CellPixel(unlit), {0x32, 0x32, 0x32}));
    EXPECT_TRUE(Near(CellPixel(lit), {0x32, 0x32, 0x32}));
}

TEST_F(VertexStage, Count2TextureMatrixRotatesAndTranslates)
{
    IDirect3DDevice9* d = Device();
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    // 2x2 texels: top-left red, top-right green, bottom-left blue, bottom-right white.
    const DWORD texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    TexturePtr texture = TextureFromTexels(2, 2, D3DFMT_A8R8G8B8, texels, sizeof texels);
    ASSERT_TRUE(texture);
    d->SetTexture(0, texture.get());
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    // A quarter turn and a shift: (u, v, 1, 0) x M gives u' = -v + 0.5, v' = u + 0.25.
    D3DMATRIX m{};
    m._11 = 0.0f, m._12 = 1.0f;
    m._21 = -1.0f, m._22 = 0.0f;
    m._31 = 0.5f, m._32 = 0.25f;
    m._33 = 1.0f, m._44 = 1.0f;
    ASSERT_EQ(d->SetTransform(D3DTS_TEXTURE0, &m), D3D_OK);
    const Cell cell = NextCell();
    DrawCellQuad<TexVertex>(
        cell, D3DFVF_XYZ | D3DFVF_TEX1,
        [](TexVertex& v, int i) {
            v.u = (i & 1) ? 1.0f : 0.0f;
            v.v = (i & 2) ? 1.0f : 0.0f;
        },
        0.5f, 0.0f);
    d->SetTexture(0, nullptr);
    Capture();
    for (const int py : {4, 12}) {
        for (const int px : {4, 12}) {
            // Pixel centres at integer coordinates: u = (x - left) / width.
            const float u = static_cast<float>(px) / kCell, v = static_cast<float>(py) / kCell;
            const float ut = u * m._11 + v * m._21 + m._31, vt = u * m._12 + v * m._22 + m._32;
            const auto wrap = [](float x) { return x - std::floor(x); };
            const int tx = static_cast<int>(wrap(ut) * 2.0f), ty = static_cast<int>(wrap(vt) * 2.0f);
            SCOPED_TRACE(::testing::Message() << "pixel " << px << "," << py << " texel " << tx << "," << ty);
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
    for (int i = 0; i < kKept + 24; ++i) {
        const D3DLIGHT9 light = i < kKept ? Directional(Value(0.1f, 0, 0), Value(0, 0, 0), {0, 0, 1})
                                          : Directional(Value(0, 0.5f, 0.5f), Value(0, 0, 0), {0, 0, 1});
        EnableLight(kFirstExtraLight + static_cast<DWORD>(i), &light);
    }
    const Cell cell = NextCell();
    DrawCellQuad<NormalVertex>(cell, D3DFVF_XYZ | D3DFVF_NORMAL, [](NormalVertex& v, int) { SetNormal(v); });
    Capture();
    EXPECT_TRUE(Near(CellPixel(cell), ToRgb({0.1f * kKept, 0.0f, 0.0f, 1.0f})));
}

} // namespace
