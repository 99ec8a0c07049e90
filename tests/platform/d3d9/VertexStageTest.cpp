// The fixed-function vertex stage: lighting, material sources, fog and texture matrices,
// each probed cell compared with the Direct3D 9 formulas worked out here.
#include "ConformanceFrame.h"

#include "../../../platform/d3d9/src/Skinning.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

// Three floats serving as positions, normals, light directions and reflection vectors in the
// worked expectations.
struct Vec3 {
    float x, y, z;
};

// For unit vectors this is the cosine that the N.L, N.H and reflection terms need.
float Dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 Add(const Vec3& a, const Vec3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
// Sub(a, b) points from b to a: Sub(lightAt, corner) runs from a vertex to the light.
Vec3 Sub(const Vec3& a, const Vec3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 Scale(const Vec3& a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}
// For (0.5, -0.5, -1) this is sqrt(1.5) ≈ 1.225.
float Length(const Vec3& a)
{
    return std::sqrt(Dot(a, a));
}
// Divides by the length, so a zero vector would give non-finite components.
Vec3 Normalise(const Vec3& a)
{
    return Scale(a, 1.0f / Length(a));
}

// Eye space in pixels: x right, y down, z straight to device depth (w stays 1).
D3DMATRIX PixelProjection()
{
    D3DMATRIX m{};
    // Pixel (x, y) maps to clip (2x / kWidth - 1, 1 - 2y / kHeight), with z unchanged and w 1, so
    // the vertex z is the device depth.
    m._11 = 2.0f / D3D9Frame::kWidth;
    m._22 = -2.0f / D3D9Frame::kHeight;
    m._33 = 1.0f;
    m._41 = -1.0f;
    m._42 = 1.0f;
    m._44 = 1.0f;
    return m;
}

// Eye space around a cell: the eye axis through the cell's centre, x right and y up in
// units of pixelsPerUnit pixels, device depth = eye z x depthScale (w stays 1).
D3DMATRIX CellProjection(const Cell& cell, float pixelsPerUnit, float depthScale)
{
    // The cell's centre pixel, computed with integer division of kCell before the conversion.
    const float cx = static_cast<float>(cell.x + D3D9Frame::kCell / 2);
    const float cy = static_cast<float>(cell.y + D3D9Frame::kCell / 2);
    D3DMATRIX m{};
    // Eye x goes to pixel cx + pixelsPerUnit x x and eye y to pixel cy - pixelsPerUnit x y, so y
    // points up, unlike PixelProjection. At 12 pixels per unit, eye (0.5, 0.5) lands 6 pixels
    // right of the centre and 6 above it.
    m._11 = 2.0f * pixelsPerUnit / D3D9Frame::kWidth;
    m._22 = 2.0f * pixelsPerUnit / D3D9Frame::kHeight;
    // Device depth is eye z x depthScale: eye z = 1 with scale 0.25 draws at 0.25. Lighting and
    // vertex fog still see the unscaled eye position, with the eye at the origin.
    m._33 = depthScale;
    m._41 = 2.0f * cx / D3D9Frame::kWidth - 1.0f;
    m._42 = 1.0f - 2.0f * cy / D3D9Frame::kHeight;
    m._44 = 1.0f;
    return m;
}

D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Alpha defaults to 1, so a colour is opaque unless a test passes an alpha.
D3DCOLORVALUE Value(float r, float g, float b, float a = 1.0f)
{
    return {r, g, b, a};
}

// Field order follows the order Direct3D reads FVF components (position, normal, diffuse, texture
// coordinates), and sizeof is the stride, so fields must not be reordered or padded.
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
// The eight-light cell enables 32 lights starting here, indices 20 to 51.
constexpr DWORD kFirstExtraLight = 20;

// SetUp fixes the fixed-function state, each cell changes what it probes, and TearDown disables
// the lights the cell enabled and puts back the transform, fog, specular and blending state cells
// may have changed.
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
        // Culling is off, so a strip is drawn however its winding falls under the chosen
        // projection.
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d->SetRenderState(D3DRS_AMBIENT, 0);
        // A vertex that carries a diffuse colour is lit with it; one without falls back to the
        // material diffuse.
        d->SetRenderState(D3DRS_COLORVERTEX, TRUE);
        d->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
        d->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL);
        // SELECTARG2 with the default second argument outputs stage 0's input, the interpolated
        // diffuse, so no texture shows unless a cell changes the stage.
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    }

    // Runs after every cell, even one stopped by a failed assertion, so state changed there does
    // not carry into the next cell on the same device.
    void TearDown() override
    {
        IDirect3DDevice9* d = Device();
        // Disables each recorded index, once per EnableLight call, so an index enabled repeatedly
        // is disabled repeatedly.
        for (const DWORD index : m_enabled) {
            d->LightEnable(index, FALSE);
        }
        const D3DMATRIX identity = Identity();
        d->SetTransform(D3DTS_WORLD, &identity);
        d->SetTransform(D3DTS_PROJECTION, &identity);
        d->SetTransform(D3DTS_TEXTURE0, &identity);
        // Stage 1 and its matrix are reset as well, since the reflection cell uses them.
        d->SetTransform(D3DTS_TEXTURE1, &identity);
        d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        d->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        d->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
        d->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
        // Range fog, fog start and end, specular, local viewer, vertex blending and software
        // processing go back to device defaults: start 0, end 1, local viewer TRUE.
        d->SetRenderState(D3DRS_RANGEFOGENABLE, FALSE);
        d->SetRenderState(D3DRS_FOGSTART, std::bit_cast<DWORD>(0.0f));
        d->SetRenderState(D3DRS_FOGEND, std::bit_cast<DWORD>(1.0f));
        d->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
        d->SetRenderState(D3DRS_LOCALVIEWER, TRUE);
        d->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
        d->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE);
        d->SetSoftwareVertexProcessing(FALSE);
    }

    // A null light enables the index without SetLight, leaving the device to create it. A failed
    // ASSERT returns from this helper alone and skips recording the index.
    void EnableLight(DWORD index, const D3DLIGHT9* light)
    {
        if (light != nullptr) {
            ASSERT_EQ(Device()->SetLight(index, light), D3D_OK);
        }
        ASSERT_EQ(Device()->LightEnable(index, TRUE), D3D_OK);
        // Recorded only once both calls succeed, for TearDown.
        m_enabled.push_back(index);
    }

    // Fields not set stay zero, specular and range included; a cell wanting specular sets it on
    // the result.
    static D3DLIGHT9 Directional(const D3DCOLORVALUE& diffuse, const D3DCOLORVALUE& ambient, const Vec3& direction)
    {
        D3DLIGHT9 light{};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = diffuse;
        light.Ambient = ambient;
        light.Direction = {direction.x, direction.y, direction.z};
        return light;
    }

    // The device attenuates by 1 / (a0 + a1 d + a2 d^2) within range. Specular stays zero here as
    // well.
    static D3DLIGHT9 PointLight(const D3DCOLORVALUE& diffuse, const D3DCOLORVALUE& ambient, const Vec3& position,
                                float range, float a0, float a1, float a2)
    {
        D3DLIGHT9 light{};
        light.Type = D3DLIGHT_POINT;
        light.Diffuse = diffuse;
        light.Ambient = ambient;
        light.Position = {position.x, position.y, position.z};
        light.Range = range;
        light.Attenuation0 = a0;
        light.Attenuation1 = a1;
        light.Attenuation2 = a2;
        return light;
    }

    // A square facing the eye, corners (+-half, +-half, z) in eye space with world and view
    // the identity; with CellProjection it covers the middle of the cell.
    template<typename Vertex, typename Fill> static void DrawEyeQuad(DWORD fvf, float half, float z, Fill fill)
    {
        std::array<Vertex, 4> quad{};
        // Corners top-left, top-right, bottom-left, bottom-right with y up, the same strip order
        // as DrawCellQuad, so index 0 is (-half, half).
        const float xs[4] = {-half, half, -half, half};
        const float ys[4] = {half, half, -half, -half};
        for (int i = 0; i < 4; ++i) {
            quad[i].x = xs[i];
            quad[i].y = ys[i];
            quad[i].z = z;
            // fill sees the finished position; the reflection cell reads v.x, v.y and v.z inside
            // fill to choose each corner's normal.
            fill(quad[i], i);
        }
        ASSERT_EQ(Device()->SetFVF(fvf), D3D_OK);
        ASSERT_EQ(Device()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad.data(), sizeof(Vertex)), D3D_OK);
    }

    // A quad over the cell's inner square at depth z, facing the viewer (normal (0, 0, -1)).
    template<typename Vertex, typename Fill>
    static void DrawCellQuad(const Cell& cell, DWORD fvf, Fill fill, float z = 0.5f, float inset = 2.0f)
    {
        // Each edge moves inward by inset; inset 0 covers the whole cell.
        const float l = static_cast<float>(cell.x) + inset, t = static_cast<float>(cell.y) + inset;
        const float r = static_cast<float>(cell.x + kCell) - inset, b = static_cast<float>(cell.y + kCell) - inset;
        std::array<Vertex, 4> quad{};
        // Bit 0 of the vertex index means right and bit 1 means bottom; the texture cell builds u
        // and v from these bits.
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
    // Indices enabled in the current cell, in order, for TearDown.
    std::vector<DWORD> m_enabled;
};

// (0, 0, -1) faces the viewer under both projections, since eye z grows away from the eye.
void SetNormal(NormalVertex& v)
{
    v.nx = 0.0f, v.ny = 0.0f, v.nz = -1.0f;
}

TEST_F(VertexStage, VerticesWithoutNormalsAreLitByAmbientOnly)
{
    IDirect3DDevice9* d = Device();
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
    // 0x40 per channel is 64 / 255 ≈ 0.251 of global ambient.
    d->SetRenderState(D3DRS_AMBIENT, 0xFF404040);
    D3DMATERIAL9 material{};
    material.Diffuse = Value(1.0f, 1.0f, 1.0f);
    material.Ambient = Value(0.5f, 1.0f, 0.25f);
    material.Emissive = Value(0.1f, 0.0f, 0.2f);
    ASSERT_EQ(d->SetMaterial(&material), D3D_OK);
    const D3DLIGHT9 light = Directional(Value(1, 1, 1), Value(0.2f, 0.2f, 0.2f), {0, 0, 1});
    EnableLight(kKeyLight, &light);
    const Cell cell = NextCell();
    // No normal and no colour: diffuse falls back to the material, and only emissive and ambient
    // light the quad.
    DrawCellQuad<PlainVertex>(cell, D3DFVF_XYZ, [](PlainVertex&, int) {});
    Capture();
    // emissive + ambient material x (global ambient + light ambient); N.L is 0 without a normal.
    const float ambient = 64.0f / 255.0f + 0.2f;
    // Traced: ambient = 0.251 + 0.2 = 0.451, giving red ≈ 0.1 + 0.226 = 0.326, green ≈ 0.451 and
    // blue ≈ 0.2 + 0.113 = 0.313.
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
    // A scale above 1 shortens the transformed normal and one below lengthens it; both must show
    // in the brightness.
    for (const Case c : {Case{2.0f}, Case{0.75f}}) {
        SCOPED_TRACE(c.scale);
        // World scales about the origin: the quad is drawn at 1/scale so that it lands on the cell.
        D3DMATRIX world{};
        world._11 = world._22 = world._33 = c.scale;
        world._44 = 1.0f;
        ASSERT_EQ(d->SetTransform(D3DTS_WORLD, &world), D3D_OK);
        const Cell cell = NextCell();
        // Corners at pixel offsets 2 and 14 are divided by s so world scales them back onto the
        // cell. Depth 0.2 becomes 0.4 for s = 2 and 0.15 for s = 0.75.
        const float l = static_cast<float>(cell.x + 2) / c.scale, t = static_cast<float>(cell.y + 2) / c.scale;
        const float r = static_cast<float>(cell.x + 14) / c.scale, b = static_cast<float>(cell.y + 14) / c.scale;
        const NormalVertex quad[4] = {
            {l, t, 0.2f, 0, 0, -1}, {r, t, 0.2f, 0, 0, -1}, {l, b, 0.2f, 0, 0, -1}, {r, b, 0.2f, 0, 0, -1}};
        ASSERT_EQ(d->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL), D3D_OK);
        ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(NormalVertex)), D3D_OK);
        Capture();
        // The inverse transpose of a uniform scale s is 1/s: the normal (0, 0, -1/s), light towards (0, 0, -1).
        const float ndl = Dot({0, 0, -1.0f / c.scale}, {0, 0, -1});
        // s = 2 gives N.L = 0.5 and the cell (0.4, 0.3, 0.5). s = 0.75 gives N.L ≈ 1.333: red and
        // blue pass 1, and green shows 0.8 rather than the 0.6 a renormalised normal would give.
        const Colour expected{0.8f * ndl, 0.6f * ndl, 1.0f * ndl, 1.0f};
        EXPECT_TRUE(Near(CellPixel(cell), ToRgb(expected)));
    }
}

TEST_F(VertexStage, EnablingANeverSetLightCreatesTheDefaultLight)
{
    IDirect3DDevice9* d = Device();
    D3DLIGHT9 before{};
    // Index 1 is kept free of every other cell and the fixture for this check.
    EXPECT_EQ(d->GetLight(1, &before), D3DERR_INVALIDCALL) << "the light table is sparse";
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
    D3DMATERIAL9 material{};
    material.Diffuse = Value(0.6f, 0.4f, 0.2f);
    ASSERT_EQ(d->SetMaterial(&material), D3D_OK);
    // Enabling index 1 without SetLight must create the default light that the reads below check.
    EnableLight(1, nullptr);
    D3DLIGHT9 light{};
    ASSERT_EQ(d->GetLight(1, &light), D3D_OK);
    EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_EQ(light.Diffuse.r, 1.0f);
    EXPECT_EQ(light.Diffuse.g, 1.0f);
    EXPECT_EQ(light.Diffuse.b, 1.0f);
    // The default diffuse is white in RGB but has alpha 0.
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

    // The draw checks that the created light also takes part in lighting.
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
    // Opaque, with channels 0x80, 0x40 and 0xC0, the expected cell colour given N.L = 1 and a
    // white light.
    constexpr DWORD kVertexColour = 0xFF8040C0;

    const Cell coloured = NextCell();
    DrawCellQuad<NormalColourVertex>(coloured, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE,
                                     [](NormalColourVertex& v, int) {
                                         v.nx = 0, v.ny = 0, v.nz = -1;
                                         v.color = kVertexColour;
                                     });
    // Drawn before blending is turned on, so the material's alpha 0.5 does not show and the cell
    // is the material diffuse.
    const Cell colourless = NextCell();
    DrawCellQuad<NormalVertex>(colourless, D3DFVF_XYZ | D3DFVF_NORMAL, [](NormalVertex& v, int) { SetNormal(v); });
    // The fallback keeps the material's alpha: blended over the background at 0.5.
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // Source-alpha blending takes alpha x source + (1 - alpha) x background, with alpha coming
    // from the material.
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    const Cell faded = NextCell();
    DrawCellQuad<NormalVertex>(faded, D3DFVF_XYZ | D3DFVF_NORMAL, [](NormalVertex& v, int) { SetNormal(v); });
    Capture();
    EXPECT_TRUE(Near(CellPixel(coloured), ToRgb(FromArgb(kVertexColour))));
    EXPECT_TRUE(Near(CellPixel(colourless), ToRgb({0.3f, 0.7f, 0.5f, 1.0f})));
    const Colour background = FromArgb(kBackground);
    // For example red = 0.5 x 0.3 + 0.5 x background red.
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
    // A float render state is passed as its bit pattern, hence bit_cast.
    d->SetRenderState(D3DRS_FOGDENSITY, std::bit_cast<DWORD>(kDensity));
    constexpr DWORD kColour = 0xFFFF2080;
    // One cell per depth, captured right after its own draw.
    for (const float depth : {0.25f, 0.5f, 0.9f}) {
        SCOPED_TRACE(depth);
        const Cell cell = NextCell();
        DrawCellQuad<ColourVertex>(
            cell, D3DFVF_XYZ | D3DFVF_DIFFUSE, [](ColourVertex& v, int) { v.color = kColour; }, depth);
        Capture();
        // Depth 0.25 gives e^-0.25 ≈ 0.779, 0.5 gives e^-1 ≈ 0.368 and 0.9 gives e^-3.24 ≈ 0.039;
        // the depth is the vertex z under PixelProjection.
        const float f = std::exp(-(depth * kDensity) * (depth * kDensity));
        const Colour c = FromArgb(kColour), fog = FromArgb(0xFF00FF40);
        // f keeps the vertex colour and 1 - f takes the fog colour in each channel.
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
    // Unlit, the vertex colour would show, and fog is expected to replace it entirely.
    const Cell unlit = NextCell();
    DrawCellQuad<ColourVertex>(unlit, D3DFVF_XYZ | D3DFVF_DIFFUSE, [](ColourVertex& v, int) { v.color = 0xFFFFC000; });
    // Full emissive lighting would give white, so grey here shows fog overriding the lit colour
    // too.
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
    D3DMATERIAL9 material{};
    material.Diffuse = Value(1, 1, 1);
    material.Emissive = Value(1, 1, 1);
    ASSERT_EQ(d->SetMaterial(&material), D3D_OK);
    const Cell lit = NextCell();
    DrawCellQuad<PlainVertex>(lit, D3DFVF_XYZ, [](PlainVertex&, int) {});
    Capture();
    // 0x32 in each channel is the fog colour alone.
    EXPECT_TRUE(Near(CellPixel(unlit), {0x32, 0x32, 0x32}));
    EXPECT_TRUE(Near(CellPixel(lit), {0x32, 0x32, 0x32}));
}

TEST_F(VertexStage, Count2TextureMatrixRotatesAndTranslates)
{
    IDirect3DDevice9* d = Device();
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    // 2x2 texels: top-left red, top-right green, bottom-left blue, bottom-right white.
    const DWORD texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    // Row-major 2 x 2 texels: texel (tx, ty) is texels[ty * 2 + tx].
    TexturePtr texture = TextureFromTexels(2, 2, D3DFMT_A8R8G8B8, texels, sizeof texels);
    ASSERT_TRUE(texture);
    d->SetTexture(0, texture.get());
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    // COUNT2 takes the first two outputs of the texture matrix as (u, v).
    d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    // A quarter turn and a shift: (u, v, 1, 0) x M gives u' = -v + 0.5, v' = u + 0.25.
    D3DMATRIX m{};
    // Rows 1 and 2 rotate a quarter turn; row 3 is the shift that a 2D coordinate picks up through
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
            // u runs 0 to 1 left to right and v 0 to 1 top to bottom, across the whole cell since
            // inset is 0.
            v.u = (i & 1) ? 1.0f : 0.0f;
            v.v = (i & 2) ? 1.0f : 0.0f;
        },
        0.5f, 0.0f);
    // Unbound after drawing so later cells are untextured.
    d->SetTexture(0, nullptr);
    Capture();
    for (const int py : {4, 12}) {
        for (const int px : {4, 12}) {
            // Pixel centres at integer coordinates: u = (x - left) / width.
            const float u = static_cast<float>(px) / kCell, v = static_cast<float>(py) / kCell;
            // The device's product on the CPU. For u = v = 0.25: ut = 0.25 and vt = 0.5, which
            // picks texel (0, 1), blue.
            const float ut = u * m._11 + v * m._21 + m._31, vt = u * m._12 + v * m._22 + m._32;
            // Fractional part as wrap addressing takes it: -0.25 becomes 0.75.
            const auto wrap = [](float x) { return x - std::floor(x); };
            // Times the texture size 2, truncated, gives point sampling's texel index.
            const int tx = static_cast<int>(wrap(ut) * 2.0f), ty = static_cast<int>(wrap(vt) * 2.0f);
            SCOPED_TRACE(::testing::Message() << "pixel " << px << "," << py << " texel " << tx << "," << ty);
            // Zero tolerance: point sampling is expected to return an exact texel colour.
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
    // 32 lights: eight red at 0.1, then 24 cyan at 0.5.
    for (int i = 0; i < kKept + 24; ++i) {
        // All shine along +z onto the viewer-facing normal at N.L = 1.
        const D3DLIGHT9 light = i < kKept ? Directional(Value(0.1f, 0, 0), Value(0, 0, 0), {0, 0, 1})
                                          : Directional(Value(0, 0.5f, 0.5f), Value(0, 0, 0), {0, 0, 1});
        EnableLight(kFirstExtraLight + static_cast<DWORD>(i), &light);
    }
    const Cell cell = NextCell();
    DrawCellQuad<NormalVertex>(cell, D3DFVF_XYZ | D3DFVF_NORMAL, [](NormalVertex& v, int) { SetNormal(v); });
    Capture();
    // Eight reds sum to 0.8; any later light would add 0.5 green and blue.
    EXPECT_TRUE(Near(CellPixel(cell), ToRgb({0.1f * kKept, 0.0f, 0.0f, 1.0f})));
}

// Three weights and four byte indices, as the skinned meshes carry them (FVF 0x111C).
struct SkinVertex {
    // Position, then three float weights and a fourth beta that LASTBETA_UBYTE4 reads as four byte
    // indices; 48 bytes in all.
    float x, y, z;
    float weight[3];
    DWORD indices; // index i in byte i
    float nx, ny, nz;
    float u, v;
};
// 0xC (XYZB4) + 0x10 (normal) + 0x100 (TEX1) + 0x1000 (byte indices) = 0x111C.
constexpr DWORD kSkinFVF = D3DFVF_XYZB4 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_NORMAL | D3DFVF_TEX1;
static_assert(kSkinFVF == 0x111C);

// The unit model quad becomes a square of side scale with its corner at (tx, ty); z is unchanged.
D3DMATRIX ScaleTranslate(float scale, float tx, float ty)
{
    D3DMATRIX m{};
    m._11 = m._22 = scale;
    m._33 = 1.0f; // depth stays inside the clip range
    m._41 = tx;
    m._42 = ty;
    m._44 = 1.0f;
    return m;
}

// The blended position worked out directly: sum w_i (p x W[idx_i]), the last weight 1 - the others.
Vec3 BlendOnCpu(const SkinVertex& v, const D3DMATRIX* (&bones)[4])
{
    // Three weights are given and the fourth is what remains: (0.25, 0, 0) leaves 0.75.
    const float w[4] = {v.weight[0], v.weight[1], v.weight[2], 1.0f - v.weight[0] - v.weight[1] - v.weight[2]};
    Vec3 p{0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        // bones[i] is the matrix weight i takes, already chosen from index byte i with any clamp
        // applied.
        const D3DMATRIX& m = *bones[i];
        // Row vector with w = 1, so row 4 supplies the translation.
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
    // Indexed blending runs under software vertex processing in this cell; the end of the test
    // turns it back off.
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
        // upper spans x cx + 3.5 to cx + 11.5 and y cy + 1.5 to cy + 9.5; lower is the same square
        // 4 pixels lower.
        const D3DMATRIX upper = ScaleTranslate(8.0f, cx + 3.5f, cy + 1.5f);
        const D3DMATRIX lower = ScaleTranslate(8.0f, cx + 3.5f, cy + 5.5f);
        // Only 5 and 7 are written here, so 7 is the highest matrix set.
        ASSERT_EQ(d->SetTransform(D3DTS_WORLDMATRIX(5), &upper), D3D_OK);
        ASSERT_EQ(d->SetTransform(D3DTS_WORLDMATRIX(7), &lower), D3D_OK);
        D3DMATRIX stored{};
        // Reads matrix 7 back by raw number 263 to pin the WORLDMATRIX numbering.
        ASSERT_EQ(d->GetTransform(static_cast<D3DTRANSFORMSTATETYPE>(256 + 7), &stored), D3D_OK);
        EXPECT_EQ(stored._42, lower._42) << "WORLDMATRIX(n) is state 256 + n";
        // Top row on bone 5 alone; bottom row a quarter on bone 5 and the rest on index 200,
        // which no matrix was set for: it is clamped to the highest set, 7.
        const DWORD top = 5u | (0u << 8) | (0u << 16) | (7u << 24);
        // Byte 3 holds 200, far above any matrix set.
        const DWORD bottom = 5u | (0u << 8) | (0u << 16) | (200u << 24);
        // The top vertices take bone 5 at weight 1. The bottom vertices take 0.25 of bone 5 and
        // the implied 0.75 from byte 3.
        const SkinVertex strip[4] = {
            {0, 0, 0.5f, {1.0f, 0, 0}, top, 0, 0, -1, 0, 0},
            {1, 0, 0.5f, {1.0f, 0, 0}, top, 0, 0, -1, 1, 0},
            {0, 1, 0.5f, {0.25f, 0, 0}, bottom, 0, 0, -1, 0, 1},
            {1, 1, 0.5f, {0.25f, 0, 0}, bottom, 0, 0, -1, 1, 1},
        };
        const D3DMATRIX identity = Identity();
        // Slots mirror the index bytes: weight-0 slots take the identity, and slot 3 takes lower
        // because 200 clamps to 7.
        const D3DMATRIX* topBones[4] = {&upper, &identity, &identity, &lower};
        const D3DMATRIX* bottomBones[4] = {&upper, &identity, &identity, &lower};
        // Traced: top-left is (cx + 3.5, cy + 1.5). Bottom-right x is cx + 11.5 from both
        // matrices, and y = 0.25 x (cy + 9.5) + 0.75 x (cy + 13.5) = cy + 12.5.
        const Vec3 topLeft = BlendOnCpu(strip[0], topBones);
        const Vec3 bottomRight = BlendOnCpu(strip[3], bottomBones);
        // The buffer case sends the same strip through a system-memory vertex buffer instead of
        // user memory.
        if (c.fromBuffer) {
            IDirect3DVertexBuffer9* raw = nullptr;
            ASSERT_EQ(d->CreateVertexBuffer(sizeof strip, D3DUSAGE_SOFTWAREPROCESSING, kSkinFVF, D3DPOOL_SYSTEMMEM,
                                            &raw, nullptr),
                      D3D_OK);
            // Takes ownership of the new buffer and releases it at the end of the iteration.
            VertexBufferPtr buffer(raw);
            void* data = nullptr;
            ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
            std::memcpy(data, strip, sizeof strip);
            ASSERT_EQ(buffer->Unlock(), D3D_OK);
            ASSERT_EQ(d->SetStreamSource(0, buffer.get(), 0, sizeof(SkinVertex)), D3D_OK);
            ASSERT_EQ(d->SetFVF(kSkinFVF), D3D_OK);
            ASSERT_EQ(d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
            // No stream is left bound to the buffer being released.
            ASSERT_EQ(d->SetStreamSource(0, nullptr, 0, 0), D3D_OK);
        } else {
            ASSERT_EQ(d->SetFVF(kSkinFVF), D3D_OK);
            ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(SkinVertex)), D3D_OK);
        }
        Capture();
        // Edges on half pixels: pixels from ceil(edge) in, floor(edge) out.
        const int left = static_cast<int>(std::ceil(topLeft.x)), right = static_cast<int>(std::floor(bottomRight.x));
        // From the trace: pixels cx + 4 to cx + 11 across and cy + 2 to cy + 12 down. Half-pixel
        // edges never meet a pixel centre.
        const int upperEdge = static_cast<int>(std::ceil(topLeft.y));
        const int lowerEdge = static_cast<int>(std::floor(bottomRight.y));
        // No diffuse in the format and lighting off: the quad is expected white.
        const Rgb white{255, 255, 255};
        const Rgb background = ToRgb(FromArgb(kBackground));
        EXPECT_TRUE(Near(Pixel(left, upperEdge), white));
        EXPECT_TRUE(Near(Pixel(right, lowerEdge), white));
        // The pixel just outside each probed edge must be background.
        EXPECT_TRUE(Near(Pixel(left - 1, upperEdge), background));
        EXPECT_TRUE(Near(Pixel(left, upperEdge - 1), background));
        EXPECT_TRUE(Near(Pixel(right + 1, lowerEdge), background));
        EXPECT_TRUE(Near(Pixel(right, lowerEdge + 1), background));
    }
    // Undoes the blend states and software processing turned on above.
    d->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
    d->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE);
    d->SetSoftwareVertexProcessing(FALSE);
}

TEST_F(VertexStage, BlendingOffDrawsABlendedFormatUnderWorldAlone)
{
    // The character's skinned format with vertex blending off: weights and indices are read
    // past, and WORLD (which is WORLDMATRIX(0)) alone places the quad.
    IDirect3DDevice9* d = Device();
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
    const Cell cell = NextCell();
    const float cx = static_cast<float>(cell.x), cy = static_cast<float>(cell.y);
    // Places the unit quad on pixels cx + 4 to cx + 11 across and cy + 2 to cy + 9 down, the
    // pixels probed below.
    const D3DMATRIX world = ScaleTranslate(8.0f, cx + 3.5f, cy + 1.5f);
    // Where bone 5 would put it: a 2-pixel quad in the cell's far corner.
    const D3DMATRIX elsewhere = ScaleTranslate(2.0f, cx + 12.5f, cy + 12.5f);
    // Matrix 5 would cover x and y from 12.5 to 14.5, pixels 13 and 14, so pixel (cx + 13, cy +
    // 13) must stay background.
    ASSERT_EQ(d->SetTransform(D3DTS_WORLD, &world), D3D_OK);
    ASSERT_EQ(d->SetTransform(D3DTS_WORLDMATRIX(5), &elsewhere), D3D_OK);
    D3DMATRIX stored{};
    // Reading WORLD through WORLDMATRIX(0) shows that the two names share one matrix.
    ASSERT_EQ(d->GetTransform(D3DTS_WORLDMATRIX(0), &stored), D3D_OK);
    EXPECT_EQ(stored._41, world._41) << "WORLD is WORLDMATRIX(0)";
    // All four index bytes are 5, so a blend that ran would place the quad under matrix 5 alone.
    const DWORD onFive = 5u | (5u << 8) | (5u << 16) | (5u << 24);
    const SkinVertex strip[4] = {
        {0, 0, 0.5f, {1.0f, 0, 0}, onFive, 0, 0, -1, 0, 0},
        {1, 0, 0.5f, {1.0f, 0, 0}, onFive, 0, 0, -1, 1, 0},
        {0, 1, 0.5f, {1.0f, 0, 0}, onFive, 0, 0, -1, 0, 1},
        {1, 1, 0.5f, {1.0f, 0, 0}, onFive, 0, 0, -1, 1, 1},
    };
    ASSERT_EQ(d->SetFVF(kSkinFVF), D3D_OK);
    ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(SkinVertex)), D3D_OK);
    Capture();
    const Rgb white{255, 255, 255};
    const Rgb background = ToRgb(FromArgb(kBackground));
    const int left = cell.x + 4, top = cell.y + 2, right = cell.x + 11, bottom = cell.y + 9;
    EXPECT_TRUE(Near(Pixel(left, top), white));
    EXPECT_TRUE(Near(Pixel(right, bottom), white));
    EXPECT_TRUE(Near(Pixel(left - 1, top), background));
    EXPECT_TRUE(Near(Pixel(right + 1, bottom), background));
    EXPECT_TRUE(Near(Pixel(cell.x + 13, cell.y + 13), background));
    const D3DMATRIX identity = Identity();
    // Matrix 5 is reset here as well, since TearDown resets only WORLD.
    d->SetTransform(D3DTS_WORLD, &identity);
    d->SetTransform(D3DTS_WORLDMATRIX(5), &identity);
}

// Cells in eye space around the cell's centre: a 12-pixel quad of half size 0.5 at z = 1.
constexpr float kEyeQuadHalf = 0.5f;
constexpr float kEyeQuadDepth = 1.0f;
// 2 x 0.5 x 12 = 12 pixels on a side. Depth 1 at depth scale 0.25 draws at device depth 0.25.
constexpr float kEyeQuadPixelsPerUnit = 12.0f;

TEST_F(VertexStage, PointLightsFallOffWithDistanceAndStopAtTheirRange)
{
    // The light sits on the eye axis h nearer the eye than the quad: every corner is
    // d = sqrt(2 x 0.5^2 + h^2) from it, and its own direction to the light gives N.L = h / d.
    IDirect3DDevice9* d = Device();
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
    D3DMATERIAL9 material{};
    // Diffuse lands in red and green and ambient in blue, so the two terms can be read apart.
    material.Diffuse = Value(1.0f, 0.5f, 0.0f);
    material.Ambient = Value(0.0f, 0.0f, 1.0f);
    ASSERT_EQ(d->SetMaterial(&material), D3D_OK);
    struct Case {
        const char* name;
        float a0, a1, a2;
        float height;
        float range;
    };
    // With h = 1 the corner distance is sqrt(1.5) ≈ 1.2247, so range 1.25 keeps the light in reach
    // and 1.2 puts it out.
    const Case cases[] = {
        {"effect light (1, 0.7, 0), range 100", 1.0f, 0.7f, 0.0f, 1.0f, 100.0f},
        {"effect light further away", 1.0f, 0.7f, 0.0f, 3.0f, 100.0f},
        {"linear 1 / d", 0.0f, 1.0f, 0.0f, 1.0f, 100.0f},
        {"quadratic 1 / d^2", 0.0f, 0.0f, 1.0f, 1.5f, 100.0f},
        {"just inside the range", 1.0f, 0.7f, 0.0f, 1.0f, 1.25f},
        {"just beyond the range", 1.0f, 0.7f, 0.0f, 1.0f, 1.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Cell cell = NextCell();
        // Each cell gets its own projection centred on it.
        const D3DMATRIX projection = CellProjection(cell, kEyeQuadPixelsPerUnit, 0.25f);
        ASSERT_EQ(d->SetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
        // On the eye axis, h nearer the eye than the quad at z = 1.
        const Vec3 lightAt{0.0f, 0.0f, kEyeQuadDepth - c.height};
        // Light ambient in blue only: attenuated like the diffuse, and gone beyond the range.
        const D3DLIGHT9 light = PointLight(Value(1, 1, 1), Value(0.0f, 0.0f, 0.5f), lightAt, c.range, c.a0, c.a1, c.a2);
        // Index 0 is re-set each iteration, replacing the previous case's light; EnableLight
        // records it again each time.
        EnableLight(kKeyLight, &light);
        DrawEyeQuad<NormalVertex>(D3DFVF_XYZ | D3DFVF_NORMAL, kEyeQuadHalf, kEyeQuadDepth,
                                  [](NormalVertex& v, int) { SetNormal(v); });
        Capture();
        // The top-left corner; the other three mirror it.
        const Vec3 toLight = Sub(lightAt, {-kEyeQuadHalf, kEyeQuadHalf, kEyeQuadDepth});
        const float distance = Length(toLight);
        Colour expected{0, 0, 0, 1};
        // Inclusive test against the range. Outside it the cell is expected black, ambient term
        // included.
        if (distance <= c.range) {
            // First case traced: d ≈ 1.225, attenuation = 1 / (1 + 0.7 x 1.225) ≈ 0.538 and N.L =
            // 1 / 1.225 ≈ 0.816, giving about (0.44, 0.22, 0.27).
            const float attenuation = 1.0f / (c.a0 + c.a1 * distance + c.a2 * distance * distance);
            // N.L is clamped at 0, so a back-lit vertex gets no diffuse; h > 0 keeps it positive
            // in every case.
            const float ndl = std::max(Dot({0, 0, -1}, Normalise(toLight)), 0.0f);
            expected = {ndl * attenuation, 0.5f * ndl * attenuation, 0.5f * attenuation, 1};
        }
        // All four corners share the same distance and N.L, so the interpolated quad is uniform
        // and any probed pixel matches.
        EXPECT_TRUE(Near(CellPixel(cell), ToRgb(expected)));
    }
}

TEST_F(VertexStage, SpecularUsesTheHalfVectorAndIsAddedAfterTexturing)
{
    IDirect3DDevice9* d = Device();
    DWORD localViewer = FALSE;
    // The default is read before any case changes it.
    ASSERT_EQ(d->GetRenderState(D3DRS_LOCALVIEWER, &localViewer), D3D_OK);
    EXPECT_EQ(localViewer, static_cast<DWORD>(TRUE)) << "LOCALVIEWER starts TRUE";
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
    constexpr DWORD kTexel = 0xFF66CC33; // (0.4, 0.8, 0.2)
    TexturePtr texture = SolidTexture(kTexel);
    ASSERT_TRUE(texture);
    d->SetTexture(0, texture.get());
    // MODULATE with default arguments multiplies the texel by the lit diffuse. Specular is added
    // after the stages, so the texel does not scale it.
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    const Colour lightSpecular{0.6f, 0.6f, 0.3f, 1.0f};
    // The expectation is worked for this corner; the other three mirror it.
    const Vec3 corner{-kEyeQuadHalf, kEyeQuadHalf, kEyeQuadDepth};
    const Vec3 normal{0, 0, -1};
    struct Case {
        const char* name;
        BOOL specular;
        BOOL localViewer;
        bool pointLight;
        float power;
    };
    const Case cases[] = {
        {"local viewer, directional light", TRUE, TRUE, false, 8.0f},
        {"viewer at infinity, directional light", TRUE, FALSE, false, 8.0f},
        {"local viewer, effect point light", TRUE, TRUE, true, 8.0f},
        {"power 0, as the engine's materials have: (N.H)^0 = 1", TRUE, TRUE, false, 0.0f},
        {"specular off", FALSE, TRUE, false, 8.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DMATERIAL9 material{};
        material.Diffuse = Value(0.5f, 0.5f, 0.5f);
        material.Specular = Value(1.0f, 1.0f, 1.0f);
        // Power 0 gives (N.H)^0 = 1, full specular wherever the light reaches.
        material.Power = c.power;
        ASSERT_EQ(d->SetMaterial(&material), D3D_OK);
        d->SetRenderState(D3DRS_SPECULARENABLE, c.specular);
        d->SetRenderState(D3DRS_LOCALVIEWER, c.localViewer);
        const Vec3 lightAt{0.0f, 0.0f, kEyeQuadDepth - 1.0f};
        D3DLIGHT9 light = c.pointLight ? PointLight(Value(1, 1, 1), Value(0, 0, 0), lightAt, 100.0f, 1.0f, 0.7f, 0.0f)
                                       : Directional(Value(1, 1, 1), Value(0, 0, 0), {0, 0, 1});
        // Both helpers leave Specular zero, so it is set on the light afterwards.
        light.Specular = {lightSpecular.r, lightSpecular.g, lightSpecular.b, 1.0f};
        EnableLight(kKeyLight, &light);
        const Cell cell = NextCell();
        const D3DMATRIX projection = CellProjection(cell, kEyeQuadPixelsPerUnit, 0.25f);
        ASSERT_EQ(d->SetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
        DrawEyeQuad<NormalVertex>(D3DFVF_XYZ | D3DFVF_NORMAL, kEyeQuadHalf, kEyeQuadDepth,
                                  [](NormalVertex& v, int) { SetNormal(v); });
        Capture();
        // Diffuse: Cd x Ld x N.L x atten; specular: Cs x Ls x (N.H)^P x atten with
        // H = norm(norm(eye - vertex) + Ldir), or (0, 0, -1) for the eye direction at infinity.
        Vec3 toLight{0, 0, -1};
        float attenuation = 1.0f;
        // For the point light: d = sqrt(1.5) ≈ 1.225, attenuation ≈ 0.538 and N.L ≈ 0.816, which
        // scale both diffuse and specular.
        if (c.pointLight) {
            const Vec3 v = Sub(lightAt, corner);
            const float distance = Length(v);
            toLight = Normalise(v);
            attenuation = 1.0f / (1.0f + 0.7f * distance);
        }
        // A local viewer sits at the eye-space origin: for this corner the direction is (0.5,
        // -0.5, -1) / 1.225 ≈ (0.408, -0.408, -0.816). At infinity it is (0, 0, -1).
        const Vec3 toEye = c.localViewer ? Normalise(Scale(corner, -1.0f)) : Vec3{0, 0, -1};
        // First case traced: H = norm(0.408, -0.408, -1.816) and N.H ≈ 0.953, so (N.H)^8 ≈ 0.68
        // and red ≈ 0.4 x 0.5 + 0.6 x 0.68 ≈ 0.61. At infinity H = (0, 0, -1) and N.H = 1.
        const Vec3 half = Normalise(Add(toEye, toLight));
        // 0.5 is the material diffuse; NormalVertex carries no colour.
        const float diffuse = 0.5f * Dot(normal, toLight) * attenuation;
        const float specular = c.specular ? std::pow(Dot(normal, half), c.power) * attenuation : 0.0f;
        const Colour t = FromArgb(kTexel);
        // Specular off leaves the texel times 0.5: (0.2, 0.4, 0.1).
        const Colour expected{t.r * diffuse + lightSpecular.r * specular, t.g * diffuse + lightSpecular.g * specular,
                              t.b * diffuse + lightSpecular.b * specular, 1};
        EXPECT_TRUE(Near(CellPixel(cell), ToRgb(expected)));
    }
    d->SetTexture(0, nullptr);
}

// The texel of a 4x4 texture that point sampling with wrapping picks at (u, v).
int WrappedTexel(float coordinate)
{
    // For example 0.375 x 4 gives texel 1, and -0.375 wraps to 0.625, giving texel 2.
    return static_cast<int>((coordinate - std::floor(coordinate)) * 4.0f);
}

TEST_F(VertexStage, ReflectionVectorCoordinatesSampleWhereDirect3DWould)
{
    // The specular stage of the characters: stage 1 adds a texture looked up with the
    // camera-space reflection vector R = 2 (N.E) N - E, E the unit vector from the vertex to
    // the eye. Each corner's normal is chosen so that all four reflect to one R: the quad
    // shows one texel, the one at R's (x, y) (or at (R, 1) x M with a COUNT2 matrix).
    IDirect3DDevice9* d = Device();
    // Lighting off: the vertex colour passes through unlit, while texture-coordinate generation
    // still reads the normals.
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    std::array<DWORD, 16> texels{};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Red steps with x and green with y (0x20, 0x60, 0xA0, 0xE0), and blue stays 0x80, so
            // all 16 texels differ.
            texels[static_cast<std::size_t>(y * 4 + x)] = 0xFF000000u | static_cast<DWORD>(0x20 + 0x40 * x) << 16 |
                                                          static_cast<DWORD>(0x20 + 0x40 * y) << 8 | 0x80u;
        }
    }
    TexturePtr texture = TextureFromTexels(4, 4, D3DFMT_A8R8G8B8, texels.data(), sizeof texels);
    ASSERT_TRUE(texture);
    d->SetTexture(1, texture.get());
    // Stage 1 adds its texel to stage 0's output, which SetUp makes the vertex diffuse.
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    // The generation flag replaces the coordinates with the camera-space reflection vector; the
    // low bits select coordinate set 1.
    d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR | 1);
    // Scale and bias into 0..1 with v flipped; a generated vector enters as (x, y, z, 1).
    D3DMATRIX scaleBias = Identity();
    // u = 0.5 x + 0.5 and v = 0.5 - 0.5 y map -1..1 into 0..1 with v flipped.
    scaleBias._11 = 0.5f;
    scaleBias._22 = -0.5f;
    scaleBias._41 = 0.5f;
    scaleBias._42 = 0.5f;
    ASSERT_EQ(d->SetTransform(D3DTS_TEXTURE1, &scaleBias), D3D_OK);
    constexpr DWORD kDiffuse = 0xFF101010;
    struct Case {
        float rx, ry;
        DWORD transformFlags;
    };
    // Traced: R (0.375, 0.125) untransformed picks texel (1, 0). With COUNT2, u = 0.6875 and v =
    // 0.4375 pick texel (2, 1). R (0.625, -0.125) wraps v to 0.875, picking texel (2, 3).
    const Case cases[] = {
        {0.375f, 0.125f, D3DTTFF_DISABLE}, {-0.375f, 0.625f, D3DTTFF_DISABLE}, {0.625f, -0.125f, D3DTTFF_DISABLE},
        {0.375f, 0.125f, D3DTTFF_COUNT2},  {-0.375f, 0.625f, D3DTTFF_COUNT2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "R (" << c.rx << ", " << c.ry << ") flags " << c.transformFlags);
        // Set per case; TearDown puts it back to DISABLE.
        d->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, c.transformFlags);
        // z is negative so R is unit length and points back towards the viewer. This needs rx^2 +
        // ry^2 <= 1; the largest here, 0.375^2 + 0.625^2, is about 0.53.
        const Vec3 target{c.rx, c.ry, -std::sqrt(1.0f - c.rx * c.rx - c.ry * c.ry)};
        const Cell cell = NextCell();
        const D3DMATRIX projection = CellProjection(cell, kEyeQuadPixelsPerUnit, 0.25f);
        ASSERT_EQ(d->SetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
        // Captured by reference and filled in strip order, so normals[0] belongs to the top-left
        // corner.
        std::array<Vec3, 4> normals{};
        DrawEyeQuad<NormalColourVertex>(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE, kEyeQuadHalf, kEyeQuadDepth,
                                        [&](NormalColourVertex& v, int i) {
                                            // The normal halfway between the vertex-to-eye direction and R.
                                            const Vec3 toEye = Normalise({-v.x, -v.y, -v.z});
                                            // For unit E and R, the normal norm(E + R) bisects
                                            // them, and reflecting E about it gives R, so every
                                            // corner reflects to the same target.
                                            const Vec3 n = Normalise(Add(toEye, target));
                                            normals[static_cast<std::size_t>(i)] = n;
                                            v.nx = n.x, v.ny = n.y, v.nz = n.z;
                                            v.color = kDiffuse;
                                        });
        Capture();
        // R worked out from the top-left corner's position and normal.
        const Vec3 toEye = Normalise({kEyeQuadHalf, -kEyeQuadHalf, -kEyeQuadDepth});
        // The top-left corner is (-0.5, 0.5, 1), so its direction to the eye is (0.5, -0.5, -1)
        // normalised; n is the normal that corner received.
        const Vec3& n = normals[0];
        const Vec3 r = Sub(Scale(n, 2.0f * Dot(n, toEye)), toEye);
        // With DISABLE the raw x and y of R are the coordinates. With COUNT2, (x, y, z, 1) passes
        // through scaleBias.
        float u = r.x, v = r.y;
        if (c.transformFlags == D3DTTFF_COUNT2) {
            u = r.x * scaleBias._11 + r.y * scaleBias._21 + r.z * scaleBias._31 + scaleBias._41;
            v = r.x * scaleBias._12 + r.y * scaleBias._22 + r.z * scaleBias._32 + scaleBias._42;
        }
        const int tx = WrappedTexel(u), ty = WrappedTexel(v);
        SCOPED_TRACE(::testing::Message() << "texel " << tx << ", " << ty);
        const Colour texel = FromArgb(texels[static_cast<std::size_t>(ty * 4 + tx)]), diffuse = FromArgb(kDiffuse);
        // ADD sums the texel and the vertex diffuse in each channel.
        EXPECT_TRUE(Near(CellPixel(cell), ToRgb({texel.r + diffuse.r, texel.g + diffuse.g, texel.b + diffuse.b, 1})));
    }
    d->SetTexture(1, nullptr);
}

TEST_F(VertexStage, LinearTableFogRunsFromStartToEnd)
{
    // Device depth equals eye depth here, so depth and w fog agree.
    IDirect3DDevice9* d = Device();
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_FOGENABLE, TRUE);
    constexpr DWORD kFog = 0xFF00FF40, kColour = 0xFFFF2080;
    d->SetRenderState(D3DRS_FOGCOLOR, kFog);
    d->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    constexpr float kStart = 0.2f, kEnd = 0.8f;
    d->SetRenderState(D3DRS_FOGSTART, std::bit_cast<DWORD>(kStart));
    d->SetRenderState(D3DRS_FOGEND, std::bit_cast<DWORD>(kEnd));
    // Depths before the fog start, between start and end, and past the end.
    for (const float depth : {0.1f, 0.35f, 0.7f, 0.9f}) {
        SCOPED_TRACE(depth);
        const Cell cell = NextCell();
        DrawCellQuad<ColourVertex>(
            cell, D3DFVF_XYZ | D3DFVF_DIFFUSE, [](ColourVertex& v, int) { v.color = kColour; }, depth);
        Capture();
        // f = (0.8 - z) / 0.6: depth 0.1 gives 1.17 and 0.9 gives -0.17, both outside 0..1 before
        // Saturate; 0.35 gives 0.75 and 0.7 gives 0.17.
        const float f = Saturate((kEnd - depth) / (kEnd - kStart));
        const Colour c = FromArgb(kColour), fog = FromArgb(kFog);
        const Colour expected{f * c.r + (1 - f) * fog.r, f * c.g + (1 - f) * fog.g, f * c.b + (1 - f) * fog.b, 1};
        EXPECT_TRUE(Near(CellPixel(cell), ToRgb(expected)));
    }
}

TEST_F(VertexStage, LinearVertexFogTakesRangeOrDepth)
{
    // A quad of half size 1 at eye depth 2 around the eye axis: each corner is at depth 2 and
    // at distance sqrt(1 + 1 + 4) from the eye.
    IDirect3DDevice9* d = Device();
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_FOGENABLE, TRUE);
    constexpr DWORD kFog = 0xFF00FF40, kColour = 0xFFFF2080;
    d->SetRenderState(D3DRS_FOGCOLOR, kFog);
    d->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    constexpr float kStart = 1.0f, kEnd = 3.0f, kHalf = 1.0f, kDepth = 2.0f;
    d->SetRenderState(D3DRS_FOGSTART, std::bit_cast<DWORD>(kStart));
    d->SetRenderState(D3DRS_FOGEND, std::bit_cast<DWORD>(kEnd));
    for (const BOOL range : {FALSE, TRUE}) {
        SCOPED_TRACE(range ? "range fog" : "depth fog");
        // With range fog on, the distance from the eye is used, otherwise eye z.
        d->SetRenderState(D3DRS_RANGEFOGENABLE, range);
        const Cell cell = NextCell();
        // At 6 pixels per unit a half size of 1 spans 12 pixels, and eye depth 2 x 0.25 gives
        // device depth 0.5.
        const D3DMATRIX projection = CellProjection(cell, 6.0f, 0.25f);
        ASSERT_EQ(d->SetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
        DrawEyeQuad<ColourVertex>(D3DFVF_XYZ | D3DFVF_DIFFUSE, kHalf, kDepth,
                                  [](ColourVertex& v, int) { v.color = kColour; });
        Capture();
        // Range: sqrt(6) ≈ 2.449, so f = (3 - 2.449) / 2 ≈ 0.275. Depth: f = (3 - 2) / 2 = 0.5.
        // All four corners match, so the quad is uniform.
        const float distance = range ? Length({kHalf, kHalf, kDepth}) : kDepth;
        const float f = Saturate((kEnd - distance) / (kEnd - kStart));
        const Colour c = FromArgb(kColour), fog = FromArgb(kFog);
        const Colour expected{f * c.r + (1 - f) * fog.r, f * c.g + (1 - f) * fog.g, f * c.b + (1 - f) * fog.b, 1};
        EXPECT_TRUE(Near(CellPixel(cell), ToRgb(expected)));
    }
}

TEST_F(VertexStage, BlendIndicesAreClampedToTheHighestMatrixSet)
{
    // World matrices 3 to 7 are set (the highest any cell sets); an index above 7 takes
    // matrix 7. For each case only the expected matrix moves the quad onto its cell, the
    // others move it off the frame, and an unclamped index would read a matrix never set
    // (the identity, which leaves the quad off the frame too).
    IDirect3DDevice9* d = Device();
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    ASSERT_EQ(d->SetSoftwareVertexProcessing(TRUE), D3D_OK);
    d->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_3WEIGHTS);
    d->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, TRUE);
    constexpr DWORD kFirstSet = 3, kLastSet = 7;
    struct Case {
        DWORD index;
        DWORD matrix;
    };
    // Indices up to 7 select themselves; 8, 200 and 255 must all fall to 7.
    const Case cases[] = {{3, 3}, {6, 6}, {7, 7}, {8, 7}, {200, 7}, {255, 7}};
    // Model coordinates start at -100, off the frame, and world adds the distance back.
    constexpr float kOffFrame = -1000.0f, kModel = -100.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "index " << c.index);
        const Cell cell = NextCell();
        for (DWORD m = kFirstSet; m <= kLastSet; ++m) {
            // The expected matrix maps model x from -100 to -88 onto cell.x + 2 to cell.x + 14;
            // every other matrix adds a further -1000.
            const float shift = m == c.matrix ? 0.0f : kOffFrame;
            const D3DMATRIX world = ScaleTranslate(1.0f, static_cast<float>(cell.x + 2) - kModel + shift,
                                                   static_cast<float>(cell.y + 2) - kModel + shift);
            ASSERT_EQ(d->SetTransform(D3DTS_WORLDMATRIX(m), &world), D3D_OK);
        }
        // Weights spread over four copies of one index: the blend is that matrix alone.
        const DWORD indices = c.index * 0x01010101u;
        SkinVertex quad[4]{};
        const float xs[4] = {0, 12, 0, 12}, ys[4] = {0, 0, 12, 12};
        for (int i = 0; i < 4; ++i) {
            quad[i] = {kModel + xs[i], kModel + ys[i], 0.5f, {0.25f, 0.25f, 0.25f}, indices, 0, 0, -1, 0, 0};
        }
        ASSERT_EQ(d->SetFVF(kSkinFVF), D3D_OK);
        ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SkinVertex)), D3D_OK);
        Capture();
        // No colour in the format and lighting off: a quad on the cell is expected white.
        EXPECT_TRUE(Near(CellPixel(cell), {255, 255, 255}));
    }
}

// ---- the blend itself, on the CPU ------------------------------------------------------------

// World matrix k of these cases: x scaled by 1 + k, then moved by (k, 10 k, 100 k).
D3DMATRIX BoneMatrix(DWORD k)
{
    // Traced k = 2 on (1, 2, 3): x = 1 x 3 + 2 = 5, y = 2 + 20 = 22, z = 3 + 200 = 203. k = 0 is
    // the identity.
    D3DMATRIX m = Identity();
    m._11 = 1.0f + static_cast<float>(k);
    m._41 = static_cast<float>(k);
    m._42 = 10.0f * static_cast<float>(k);
    m._43 = 100.0f * static_cast<float>(k);
    return m;
}

Vec3 TransformPoint(const Vec3& p, const D3DMATRIX& m)
{
    // Row vector times matrix with w = 1, the same product BlendOnCpu forms.
    return {p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41, p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42,
            p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43};
}

// Runs the CPU blend in d3d9_detail directly on a DeviceState with no device: cells edit m_state
// and call BlendVertices through Blend.
class VertexBlending : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Defaults first, then indexed three-weight blending, which cells may override.
        d3d9_detail::ResetToDefaults(m_state, D3DPRESENT_PARAMETERS{});
        m_state.render[D3DRS_VERTEXBLEND] = D3DVBF_3WEIGHTS;
        m_state.render[D3DRS_INDEXEDVERTEXBLENDENABLE] = TRUE;
    }

    // The first count matrices set, as SetTransform records them.
    void SetBones(DWORD count)
    {
        // Fills world[0] to world[count - 1] and the count the blend clamps against. With count 3,
        // indices 3 and 4 fall to 2.
        for (DWORD k = 0; k < count; ++k) {
            m_state.world[k] = BoneMatrix(k);
        }
        m_state.worldMatricesSet = count;
    }

    // Blends one vertex at the given stride through the skin format and returns the output bytes;
    // the stride defaults to the full 48.
    std::vector<std::byte> Blend(const SkinVertex& vertex, std::size_t stride = sizeof(SkinVertex))
    {
        std::vector<std::byte> out;
        d3d9_detail::BlendVertices(m_state, d3d9_detail::DescribeVertexFormat(kSkinFVF),
                                   reinterpret_cast<const std::byte*>(&vertex), 1, stride, out);
        return out;
    }

    d3d9_detail::DeviceState m_state;
};

TEST_F(VertexBlending, PositionsTakeTheWeightedMatricesWithIndicesClampedToThoseSet)
{
    struct Case {
        const char* name;
        DWORD blend;
        BOOL indexed;
        std::array<std::uint8_t, 4> indices;
        DWORD matricesSet;
        std::array<DWORD, 4> matrices; // worked out: the matrix each weight takes
    };
    // Indexed cases clamp to matricesSet - 1, for example 200 and 255 with 8 set give 7. The
    // non-indexed case ignores the bytes and uses matrices 0 to 3.
    const Case cases[] = {
        {"all indices set", D3DVBF_3WEIGHTS, TRUE, {1, 2, 3, 4}, 5, {1, 2, 3, 4}},
        {"indices above the last set", D3DVBF_3WEIGHTS, TRUE, {1, 2, 3, 4}, 3, {1, 2, 2, 2}},
        {"byte indices 200 and 255", D3DVBF_3WEIGHTS, TRUE, {200, 0, 6, 255}, 8, {7, 0, 6, 7}},
        {"not indexed: matrices 0 to 3", D3DVBF_3WEIGHTS, FALSE, {9, 9, 9, 9}, 5, {0, 1, 2, 3}},
        {"one weight: two matrices", D3DVBF_1WEIGHTS, TRUE, {4, 2, 3, 1}, 5, {4, 2, 0, 0}},
    };
    const std::array<float, 3> given{0.5f, 0.25f, 0.125f};
    const Vec3 p{1.0f, 2.0f, 3.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetBones(c.matricesSet);
        m_state.render[D3DRS_VERTEXBLEND] = c.blend;
        m_state.render[D3DRS_INDEXEDVERTEXBLENDENABLE] = c.indexed;
        SkinVertex vertex{p.x, p.y, p.z, {given[0], given[1], given[2]}, 0, 0, 0, -1, 0.5f, 0.5f};
        // memcpy puts indices[i] at byte i in memory, which is where UBYTE4 reads index i.
        std::memcpy(&vertex.indices, c.indices.data(), 4);
        // n weights used, the last one 1 - the others.
        const unsigned used = c.blend;
        std::array<float, 4> weights{};
        float last = 1.0f;
        for (unsigned i = 0; i < used; ++i) {
            weights[i] = given[i];
            last -= given[i];
        }
        // Three weights give 0.5, 0.25, 0.125 and a last weight of 0.125; one weight gives 0.5 and
        // 0.5 over two matrices.
        weights[used] = last;
        Vec3 expected{0, 0, 0};
        // First case traced for x: matrices 1 to 4 send x = 1 to 3, 5, 7 and 9, so x = 1.5 + 1.25
        // + 0.875 + 1.125 = 4.75.
        for (unsigned i = 0; i <= used; ++i) {
            expected = Add(expected, Scale(TransformPoint(p, BoneMatrix(c.matrices[i])), weights[i]));
        }
        const std::vector<std::byte> out = Blend(vertex);
        ASSERT_EQ(out.size(), sizeof(SkinVertex));
        SkinVertex blended{};
        std::memcpy(&blended, out.data(), sizeof blended);
        EXPECT_NEAR(blended.x, expected.x, 1e-4f);
        EXPECT_NEAR(blended.y, expected.y, 1e-4f);
        // z gets a looser bound because translations reach 100 k, for example 700 for matrix 7,
        // where float steps are coarser.
        EXPECT_NEAR(blended.z, expected.z, 1e-3f);
        EXPECT_EQ(blended.u, 0.5f) << "texture coordinates pass through";
    }
}

TEST_F(VertexBlending, NormalsTakeTheInverseTransposesUnnormalised)
{
    // Bone 1 stretches x by 2, bone 2 stretches y by 4: their inverse transposes scale the
    // normal's x by 1/2 and its y by 1/4. Half of each: (0.5 x 0.5 + 0.5, 0.5 + 0.5 x 0.25, 1).
    D3DMATRIX stretchX = Identity(), stretchY = Identity();
    stretchX._11 = 2.0f;
    stretchX._41 = 5.0f; // translation leaves normals alone
    stretchY._22 = 4.0f;
    m_state.world[1] = stretchX;
    m_state.world[2] = stretchY;
    // world[0] keeps its default; a count of 3 keeps indices 1 and 2 unclamped.
    m_state.worldMatricesSet = 3;
    // Weight 0.5 goes on byte 0 (matrix 1) and the implied 0.5 on byte 3 (matrix 2); bytes 1 and 2
    // carry weight 0.
    const SkinVertex vertex{0, 0, 0, {0.5f, 0, 0}, 1u | (2u << 24), 1.0f, 1.0f, 1.0f, 0, 0};
    const std::vector<std::byte> out = Blend(vertex);
    SkinVertex blended{};
    std::memcpy(&blended, out.data(), sizeof blended);
    EXPECT_NEAR(blended.nx, 0.5f * 0.5f + 0.5f * 1.0f, 1e-6f);
    EXPECT_NEAR(blended.ny, 0.5f * 1.0f + 0.5f * 0.25f, 1e-6f);
    // The blended normal (0.75, 0.625, 1) has length about 1.40, showing that it is not
    // renormalised.
    EXPECT_NEAR(blended.nz, 1.0f, 1e-6f);
    // The origin moves to x = 5 under matrix 1 and stays under matrix 2, so the blend is half of
    // 5.
    EXPECT_NEAR(blended.x, 0.5f * 5.0f, 1e-6f);
}

TEST_F(VertexBlending, AStrideShorterThanTheFormatLeavesTheVerticesAsGiven)
{
    // Three 16-byte vertices under a 48-byte format: blending would read past the last one.
    SetBones(4);
    // 12 floats make 48 bytes, three 16-byte vertices.
    const std::array<float, 12> data{1, 2, 3, 0.5f, 4, 5, 6, 0.5f, 7, 8, 9, 0.5f};
    std::vector<std::byte> out;
    d3d9_detail::BlendVertices(m_state, d3d9_detail::DescribeVertexFormat(kSkinFVF),
                               reinterpret_cast<const std::byte*>(data.data()), 3, 16, out);
    // Same size and same bytes: the vertices come out exactly as given.
    ASSERT_EQ(out.size(), sizeof data);
    EXPECT_EQ(std::memcmp(out.data(), data.data(), sizeof data), 0);
}

// Runs last of the cells: it sets world matrix 255, after which no blend index is clamped.
TEST_F(VertexStage, TransformsStatesAndVertexProcessingReadBackAsSet)
{
    IDirect3DDevice9* d = Device();
    struct TransformCase {
        D3DTRANSFORMSTATETYPE set;
        D3DTRANSFORMSTATETYPE get;
    };
    const TransformCase transforms[] = {
        {D3DTS_WORLD, D3DTS_WORLDMATRIX(0)},
        {D3DTS_WORLDMATRIX(0), D3DTS_WORLD},
        {D3DTS_WORLDMATRIX(1), static_cast<D3DTRANSFORMSTATETYPE>(257)},
        {D3DTS_WORLDMATRIX(128), D3DTS_WORLDMATRIX(128)},
        {static_cast<D3DTRANSFORMSTATETYPE>(256 + 255), D3DTS_WORLDMATRIX(255)},
        {D3DTS_VIEW, D3DTS_VIEW},
        {D3DTS_PROJECTION, D3DTS_PROJECTION},
        {D3DTS_TEXTURE0, D3DTS_TEXTURE0},
        {D3DTS_TEXTURE1, D3DTS_TEXTURE1},
    };
    // Each matrix gets 16 distinct values and the seed moves on by 16, so no two cases write the
    // same matrix; memcmp compares exact bits.
    float seed = 1.0f;
    for (const TransformCase& c : transforms) {
        SCOPED_TRACE(::testing::Message() << "transform " << c.set);
        D3DMATRIX m{};
        float* values = &m._11;
        for (int i = 0; i < 16; ++i) {
            values[i] = seed + 0.25f * static_cast<float>(i);
        }
        seed += 16.0f;
        ASSERT_EQ(d->SetTransform(c.set, &m), D3D_OK);
        D3DMATRIX back{};
        ASSERT_EQ(d->GetTransform(c.get, &back), D3D_OK);
        EXPECT_EQ(std::memcmp(&back, &m, sizeof m), 0);
    }
    D3DMATRIX unused = Identity();
    // Rejected numbers: 0 and 1 lie below VIEW (2), 24 is past TEXTURE7 (23), 255 is just below
    // WORLDMATRIX(0) at 256, and 512 and 600 are past WORLDMATRIX(255) at 511.
    for (const DWORD bad : {0u, 1u, 24u, 255u, 512u, 600u}) {
        EXPECT_EQ(d->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(bad), &unused), D3DERR_INVALIDCALL) << bad;
        EXPECT_EQ(d->GetTransform(static_cast<D3DTRANSFORMSTATETYPE>(bad), &unused), D3DERR_INVALIDCALL) << bad;
    }
    EXPECT_EQ(d->SetTransform(D3DTS_WORLD, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(d->GetTransform(D3DTS_WORLD, nullptr), D3DERR_INVALIDCALL);
    const D3DMATRIX identity = Identity();
    // VIEW and world matrices 1 to 255 go back to identity; matrix 0 is WORLD, which TearDown
    // resets. All of them stay set, so no blend index is clamped after this cell.
    d->SetTransform(D3DTS_VIEW, &identity);
    for (DWORD i = 1; i < 256; ++i) {
        d->SetTransform(D3DTS_WORLDMATRIX(i), &identity);
    }

    struct RenderCase {
        D3DRENDERSTATETYPE state;
        DWORD value;
    };
    // FOGEND -3 and FOGDENSITY 0 check that values are stored exactly as given.
    const RenderCase renderStates[] = {
        {D3DRS_AMBIENT, 0xFF102030},
        {D3DRS_FOGSTART, std::bit_cast<DWORD>(12.5f)},
        {D3DRS_FOGEND, std::bit_cast<DWORD>(-3.0f)},
        {D3DRS_FOGDENSITY, std::bit_cast<DWORD>(0.0f)},
        {D3DRS_RANGEFOGENABLE, TRUE},
        {D3DRS_SPECULARENABLE, TRUE},
        {D3DRS_LOCALVIEWER, FALSE},
        {D3DRS_NORMALIZENORMALS, TRUE},
        {D3DRS_VERTEXBLEND, D3DVBF_3WEIGHTS},
        {D3DRS_INDEXEDVERTEXBLENDENABLE, TRUE},
        {D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR},
    };
    for (const RenderCase& c : renderStates) {
        SCOPED_TRACE(::testing::Message() << "render state " << c.state);
        DWORD before = 0, back = 0;
        // Each state is read first and restored afterwards, so the rest of this cell sees the
        // original values.
        ASSERT_EQ(d->GetRenderState(c.state, &before), D3D_OK);
        ASSERT_EQ(d->SetRenderState(c.state, c.value), D3D_OK);
        ASSERT_EQ(d->GetRenderState(c.state, &back), D3D_OK);
        EXPECT_EQ(back, c.value);
        ASSERT_EQ(d->SetRenderState(c.state, before), D3D_OK);
        ASSERT_EQ(d->GetRenderState(c.state, &back), D3D_OK);
        EXPECT_EQ(back, before);
    }
    DWORD value = 0;
    // One past the last render state is rejected.
    EXPECT_EQ(d->GetRenderState(static_cast<D3DRENDERSTATETYPE>(D3D_RENDERSTATE_COUNT), &value), D3DERR_INVALIDCALL);
    EXPECT_EQ(d->GetRenderState(D3DRS_AMBIENT, nullptr), D3DERR_INVALIDCALL);

    struct StageCase {
        DWORD stage;
        D3DTEXTURESTAGESTATETYPE type;
        DWORD value;
    };
    const StageCase stageStates[] = {
        {1, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR | 1},
        {0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2},
        {1, D3DTSS_COLOROP, D3DTOP_ADD},
        {7, D3DTSS_RESULTARG, D3DTA_TEMP},
    };
    for (const StageCase& c : stageStates) {
        SCOPED_TRACE(::testing::Message() << "stage " << c.stage << " state " << c.type);
        DWORD before = 0, back = 0;
        ASSERT_EQ(d->GetTextureStageState(c.stage, c.type, &before), D3D_OK);
        ASSERT_EQ(d->SetTextureStageState(c.stage, c.type, c.value), D3D_OK);
        ASSERT_EQ(d->GetTextureStageState(c.stage, c.type, &back), D3D_OK);
        EXPECT_EQ(back, c.value);
        ASSERT_EQ(d->SetTextureStageState(c.stage, c.type, before), D3D_OK);
    }
    // One past the last stage is rejected.
    EXPECT_EQ(d->GetTextureStageState(D3D_TEXTURESTAGE_COUNT, D3DTSS_COLOROP, &value), D3DERR_INVALIDCALL);
    EXPECT_EQ(d->GetTextureStageState(0, D3DTSS_COLOROP, nullptr), D3DERR_INVALIDCALL);

    // Ends on FALSE, the processing mode the other cells assume.
    for (const BOOL software : {TRUE, FALSE}) {
        ASSERT_EQ(d->SetSoftwareVertexProcessing(software), D3D_OK);
        EXPECT_EQ(d->GetSoftwareVertexProcessing(), software);
    }
}

} // namespace
