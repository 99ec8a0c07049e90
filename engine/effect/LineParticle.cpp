// Line particles.
#include "QuorGameEngine/LineParticle.h"

#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "d3d9/D3D9.h"

namespace QuorGameEngine {

namespace {

// Position, colour, one texture coordinate pair.
struct RibbonVertex {
    float x, y, z;
    D3DCOLOR color;
    float u, v;
};
static_assert(sizeof(RibbonVertex) == 24);

constexpr DWORD kRibbonFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr UINT kVertexBytes = CLineParticle::kMaxPoints * 4 * sizeof(RibbonVertex);
// kept: the index buffer has room for twice the quads the vertices hold.
constexpr UINT kIndexBytes = 720;
static_assert(kVertexBytes == 2880 && kIndexBytes >= CLineParticle::kMaxPoints * 6 * sizeof(WORD));

// A point is taken once more than this many milliseconds passed since the last.
constexpr DWORD kPointInterval = 49;
// Brightness lost per second.
constexpr float kFadePerSecond = 600.0f;

// The brightness a frame of elapsed ms takes away, truncated; a frame that fades everything
// stops at full brightness so that the product always fits the int.
int FadeFor(DWORD elapsed)
{
    const float fade = static_cast<float>(elapsed) / 1000.0f * kFadePerSecond;
    return fade >= CLineParticle::kFullBrightness ? CLineParticle::kFullBrightness : static_cast<int>(fade);
}

D3DMATRIX IdentityMatrix()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

} // namespace

CLineParticle::CLineParticle() = default;

CLineParticle::~CLineParticle()
{
    if (m_pVertexBuffer != nullptr) {
        m_pVertexBuffer->Release();
    }
    if (m_pIndexBuffer != nullptr) {
        m_pIndexBuffer->Release();
    }
}

int CLineParticle::Init()
{
    IDirect3DDevice9* d = g_pDirect3DDevice;
    if (d == nullptr ||
        FAILED(d->CreateVertexBuffer(kVertexBytes, 0, kRibbonFVF, D3DPOOL_MANAGED, &m_pVertexBuffer, nullptr)) ||
        FAILED(d->CreateIndexBuffer(kIndexBytes, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &m_pIndexBuffer, nullptr))) {
        return 0;
    }
    return 1;
}

void CLineParticle::Start(Vector3 position)
{
    m_bEnding = 0;
    m_bFinished = 0;
    m_dwElapsed = 0;
    m_dwLastPointTime = 0;
    m_nNewest = 0;
    m_vPoints[0] = position;
    m_nBrightness[0] = kFullBrightness;
}

void CLineParticle::Update(DWORD elapsed, Vector3 position)
{
    if (m_nNewest == -1) {
        return;
    }
    m_dwElapsed += elapsed;
    const int fade = FadeFor(elapsed);
    for (int k = 0; k <= m_nNewest; ++k) {
        m_nBrightness[k] = m_nBrightness[k] > fade ? m_nBrightness[k] - fade : 0;
    }
    if (m_bEnding == 0 && m_dwElapsed - m_dwLastPointTime > kPointInterval) {
        // kept: once all 30 points are taken the time still advances and the ribbon fades out.
        m_dwLastPointTime = m_dwElapsed;
        if (m_nNewest < kMaxPoints - 1) {
            ++m_nNewest;
            m_vPoints[m_nNewest] = position;
            m_nBrightness[m_nNewest] = kFullBrightness;
        }
    }
    if (m_nBrightness[m_nNewest] == 0) {
        m_bFinished = 1;
    }
    // mended: nothing is built without buffers (Init not called, or failed) or without a
    // camera to face; the quads of the last build stay.
    if (m_nNewest < 1 || m_pVertexBuffer == nullptr || m_pIndexBuffer == nullptr || g_pCurrentCamera == nullptr) {
        return;
    }

    void* vertexData = nullptr;
    void* indexData = nullptr;
    if (FAILED(m_pVertexBuffer->Lock(0, 0, &vertexData, 0))) {
        return;
    }
    if (FAILED(m_pIndexBuffer->Lock(0, 0, &indexData, 0))) {
        m_pVertexBuffer->Unlock();
        return;
    }
    auto* vertices = static_cast<RibbonVertex*>(vertexData);
    auto* indices = static_cast<WORD*>(indexData);
    const Vector3 eye = g_pCurrentCamera->m_vEye;
    for (int k = 0; k < m_nNewest; ++k) {
        const Vector3& p0 = m_vPoints[k];
        const Vector3& p1 = m_vPoints[k + 1];
        // Across the segment and the line of sight, so the ribbon faces the camera. A segment
        // of length 0 or one seen end-on has no such direction: the zero vector stays zero
        // and the quad has no width.
        Vector3 across = (p1 - p0).Cross(p0 - eye);
        across.Normalize();
        across *= kHalfWidth;
        const D3DCOLOR color = static_cast<DWORD>(m_nBrightness[k]) * 0x01010101u;
        const Vector3 corners[4] = {p1 - across, p1 + across, p0 - across, p0 + across};
        constexpr float kU[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        constexpr float kV[4] = {1.0f, 0.0f, 1.0f, 0.0f};
        RibbonVertex* v = vertices + k * 4;
        for (int c = 0; c < 4; ++c) {
            v[c] = {corners[c].x, corners[c].y, corners[c].z, color, kU[c], kV[c]};
        }
        const WORD first = static_cast<WORD>(k * 4);
        WORD* index = indices + k * 6;
        index[0] = first;
        index[1] = static_cast<WORD>(first + 1);
        index[2] = static_cast<WORD>(first + 2);
        index[3] = static_cast<WORD>(first + 1);
        index[4] = static_cast<WORD>(first + 3);
        index[5] = static_cast<WORD>(first + 2);
    }
    m_nQuads = m_nNewest;
    m_pIndexBuffer->Unlock();
    m_pVertexBuffer->Unlock();
}

void CLineParticle::Render()
{
    if (m_nNewest < 1 || m_nQuads == 0 || m_pVertexBuffer == nullptr || m_pIndexBuffer == nullptr) {
        return;
    }
    IDirect3DDevice9* d = g_pDirect3DDevice;
    // Whatever was drawn before may leave its texture bound; without one the stage passes
    // the vertex colour and alpha.
    g_Device.SetTexture(0, nullptr);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    g_Device.SetFVF(kRibbonFVF);
    const D3DMATRIX identity = IdentityMatrix();
    d->SetTransform(D3DTS_WORLD, &identity);
    g_Device.SetStreamSource(m_pVertexBuffer, sizeof(RibbonVertex));
    g_Device.SetIndices(m_pIndexBuffer);
    d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<UINT>(m_nQuads * 4), 0,
                            static_cast<UINT>(m_nQuads * 2));
    d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

} // namespace QuorGameEngine
