// The sky dome and its two cloud layers.
#include "QuorGameEngine/Sky.h"

#include <cmath>
#include <cstring>
#include <ctime>

#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/QuorPak.h"
#include "d3d9/D3D9.h"
#include "d3dx9/D3DX9Math.h"
#include "win32/Random.h"

namespace QuorGameEngine {

namespace {

static_assert(sizeof(CSKY::DomeVertex) == 16);
static_assert(sizeof(CSKY::CloudVertex) == 20);

constexpr DWORD kDomeFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE;
constexpr DWORD kCloudFVF = D3DFVF_XYZ | D3DFVF_TEX1;

// The sky's own projection, whatever the world camera uses. kept: aspect 1.0 on a 4:3 screen.
constexpr float kSkyFov = D3DX_PI / 4.0f;
constexpr float kSkyAspect = 1.0f;
constexpr float kSkyNear = 1.0f;
constexpr float kSkyFar = 2000.0f;
// The alpha test the sky draws with, and the one it leaves for the world.
constexpr DWORD kSkyAlphaRef = 1;
constexpr DWORD kWorldAlphaRef = 8;
// The drift of FrameMove: the step times the layer's speed times this.
constexpr float kDriftScale = 500.0f;

D3DMATRIX ToD3D(const Matrix4x4& m)
{
    D3DMATRIX out{};
    static_assert(sizeof(out) == sizeof(m.m));
    std::memcpy(&out, m.m, sizeof(out));
    return out;
}

// A uniform value in 0 to 1 from the game's generator.
float Uniform()
{
    return static_cast<float>(QuorRand()) / static_cast<float>(QUOR_RAND_MAX);
}

// The n x n frames of an atlas, each a horizontal square of half size s.
template<std::size_t Frames> void BuildAtlas(CSKY::CloudVertex (&frames)[Frames][4], int n, float s)
{
    const float step = 1.0f / static_cast<float>(n);
    for (int j = 0; j < n; ++j) {
        for (int k = 0; k < n; ++k) {
            const float u0 = static_cast<float>(j) * step;
            const float u1 = static_cast<float>(j + 1) * step;
            const float v0 = static_cast<float>(k) * step;
            const float v1 = static_cast<float>(k + 1) * step;
            CSKY::CloudVertex* f = frames[j * n + k];
            f[0] = {-s, 0.0f, -s, u0, v0};
            f[1] = {s, 0.0f, -s, u1, v0};
            f[2] = {s, 0.0f, s, u1, v1};
            f[3] = {-s, 0.0f, s, u0, v1};
        }
    }
}

// z before x, then the frame, each from the generator.
void PlaceClouds(CSKY::sCloud (&clouds)[CSKY::kCloudsPerLayer], float height, int frames)
{
    const float range = CSKY::kCloudRange;
    for (CSKY::sCloud& cloud : clouds) {
        cloud.z = Uniform() * (2.0f * range) - range;
        cloud.x = Uniform() * (2.0f * range) - range;
        cloud.y = height;
        const int frame = static_cast<int>(Uniform() * static_cast<float>(frames));
        cloud.frame = frame < frames - 1 ? frame : frames - 1;
    }
}

void Drift(CSKY::sCloud (&clouds)[CSKY::kCloudsPerLayer], float distance)
{
    for (CSKY::sCloud& cloud : clouds) {
        cloud.x += distance;
        // kept: a jump, not a wrap by the excess.
        if (cloud.x > CSKY::kCloudRange) {
            cloud.x = -CSKY::kCloudRange;
        }
    }
}

void SetLinearFilters(IDirect3DDevice9* d, DWORD sampler)
{
    d->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(sampler, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
}

} // namespace

CSKY::CSKY()
{
    Init();
}

CSKY::~CSKY()
{
    DestroyData();
}

int CSKY::Init()
{
    m_DomeVertices.resize(kDomeVertices);
    m_DomeIndices.resize(static_cast<std::size_t>(kDomeTriangles) * 3);
    const float half = kDomeSpacing * static_cast<float>(kDomeSide - 1) / 2.0f;
    for (int r = 0; r < kDomeSide; ++r) {
        for (int c = 0; c < kDomeSide; ++c) {
            const float x = -half + kDomeSpacing * static_cast<float>(c);
            const float z = -half + kDomeSpacing * static_cast<float>(r);
            const float y = std::sqrt(kDomeRadius * kDomeRadius - x * x - z * z) - kDomeRadius + kDomeTop;
            m_DomeVertices[static_cast<std::size_t>(r * kDomeSide + c)] = {x, y, z, m_dwSkyColor};
        }
    }
    std::size_t i = 0;
    for (int r = 0; r < kDomeSide - 1; ++r) {
        for (int c = 0; c < kDomeSide - 1; ++c) {
            const auto v = static_cast<WORD>(r * kDomeSide + c);
            const WORD cell[6] = {v,
                                  static_cast<WORD>(v + 1),
                                  static_cast<WORD>(v + kDomeSide),
                                  static_cast<WORD>(v + 1),
                                  static_cast<WORD>(v + kDomeSide + 1),
                                  static_cast<WORD>(v + kDomeSide)};
            for (const WORD index : cell) {
                m_DomeIndices[i++] = index;
            }
        }
    }

    BuildAtlas(m_Atlas2x2, 2, kLayer1HalfSize);
    BuildAtlas(m_Atlas4x4, 4, kLayer2HalfSize);

    QuorSrand(static_cast<unsigned>(std::time(nullptr)));
    PlaceClouds(m_Layer1, kLayer1Height, 4);
    PlaceClouds(m_Layer2, kLayer2Height, 16);

    m_dwCloudColor1 = 0xFFFFFFFF;
    m_dwCloudColor2 = 0xFFFFFFFF;
    return 0;
}

bool CSKY::Load()
{
    // The sun and glow images (the last four) are loaded but not drawn: the squares they were
    // drawn on had vertices that fit none of the formats set for them, and showed nothing useful.
    for (int i = 0; i < kTextureCount; ++i) {
        m_pTextures[i] = QuorPak::GetTexture(kTextureIds[i], 1);
    }
    return true;
}

int CSKY::FrameMove(D3DXVECTOR3& position, float step)
{
    m_matSky.m[3][0] = position.x;
    m_matSky.m[3][1] = position.y;
    m_matSky.m[3][2] = position.z;
    Drift(m_Layer1, step * m_fSpeed1 * kDriftScale);
    Drift(m_Layer2, step * m_fSpeed2 * kDriftScale);
    return 0;
}

void CSKY::SetColor(DWORD color)
{
    m_dwSkyColor = color;
    const DWORD grey = 0xFF000000u + (color & 0xFFu) * 0x010101u;
    m_dwCloudColor1 = grey;
    m_dwCloudColor2 = grey;
}

int CSKY::Render()
{
    IDirect3DDevice9* d = g_pDirect3DDevice;
    // mended: without a camera there is no eye to centre the sky on.
    if (d == nullptr || g_pCurrentCamera == nullptr) {
        return 0;
    }

    // 1. Filters, the sky's projection, the sky at the eye.
    SetLinearFilters(d, 0);
    SetLinearFilters(d, 1);
    D3DMATRIX savedProjection{};
    d->GetTransform(D3DTS_PROJECTION, &savedProjection);
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, kSkyFov, kSkyAspect, kSkyNear, kSkyFar);
    d->SetTransform(D3DTS_PROJECTION, &projection);
    const Vector3 eye = g_pCurrentCamera->m_vEye;
    m_matSky.m[3][0] = eye.x;
    m_matSky.m[3][1] = eye.y;
    m_matSky.m[3][2] = eye.z;

    // 2. Unlit, no depth writes; the colour from the texture factor, the alpha from the
    // texture, or without one from the vertex colour.
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    d->SetRenderState(D3DRS_ALPHAREF, kSkyAlphaRef);
    d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);

    // 3. The dome. kept: fogged with whatever fog states the last terrain pass left; before any
    // terrain pass (both fog modes none) it shows the fog colour.
    const D3DMATRIX sky = ToD3D(m_matSky);
    if (!m_DomeVertices.empty() && !m_DomeIndices.empty()) {
        d->SetTransform(D3DTS_WORLD, &sky);
        d->SetRenderState(D3DRS_TEXTUREFACTOR, m_dwSkyColor);
        g_Device.SetTexture(0, nullptr);
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        d->SetRenderState(D3DRS_FOGENABLE, TRUE);
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
        g_Device.SetFVF(kDomeFVF);
        d->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, kDomeVertices, kDomeTriangles, m_DomeIndices.data(),
                                  D3DFMT_INDEX16, m_DomeVertices.data(), sizeof(DomeVertex));
    }

    // 4. The clouds: the layer's colour times the (white) vertex colour, the texture's alpha.
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetRenderState(D3DRS_FOGENABLE, FALSE);
    d->SetRenderState(D3DRS_ZENABLE, FALSE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    d->SetRenderState(D3DRS_ALPHAREF, kSkyAlphaRef);
    d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    g_Device.SetFVF(kCloudFVF);
    const auto drawLayer = [&](const sCloud(&clouds)[kCloudsPerLayer], const CloudVertex(*frames)[4],
                               IDirect3DTexture9* texture, DWORD color) {
        g_Device.SetTexture(0, texture);
        d->SetRenderState(D3DRS_TEXTUREFACTOR, color);
        for (const sCloud& cloud : clouds) {
            Matrix4x4 place;
            place.m[3][0] = cloud.x;
            place.m[3][1] = cloud.y;
            place.m[3][2] = cloud.z;
            const D3DMATRIX world = ToD3D(m_matSky * place);
            d->SetTransform(D3DTS_WORLD, &world);
            d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, frames[cloud.frame], sizeof(CloudVertex));
        }
    };
    drawLayer(m_Layer2, m_Atlas4x4, m_pTextures[0], m_dwCloudColor2);
    drawLayer(m_Layer1, m_Atlas2x2, m_pTextures[1], m_dwCloudColor1);

    // 5. What the world expects.
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->SetRenderState(D3DRS_ALPHAREF, kWorldAlphaRef);
    d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    const D3DMATRIX identity = ToD3D(Matrix4x4());
    d->SetTransform(D3DTS_WORLD, &identity);
    d->SetTransform(D3DTS_PROJECTION, &savedProjection);
    return 0;
}

void CSKY::DestroyData()
{
    std::vector<DomeVertex>().swap(m_DomeVertices);
    std::vector<WORD>().swap(m_DomeIndices);
}

// The sky: its constructor seeds the generator and places the clouds.
CSKY g_Sky;

} // namespace QuorGameEngine
