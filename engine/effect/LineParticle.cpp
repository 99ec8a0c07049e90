// Line particles.
#include "QuorGameEngine/LineParticle.h"

#include "QuadBuffers.h"
#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "d3d9/D3D9.h"

namespace QuorGameEngine {

namespace {

using RibbonVertex = EffectQuads::Vertex;
using EffectQuads::IdentityMatrix;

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

} // namespace

CLineParticle::CLineParticle() = default;

CLineParticle::~CLineParticle()
{
    EffectQuads::BufferPair{m_pVertexBuffer, m_pIndexBuffer}.Release();
}

int CLineParticle::Init()
{
    const EffectQuads::BufferPair buffers{m_pVertexBuffer, m_pIndexBuffer};
    // mended: a second Init releases the buffers of the first instead of leaking them.
    buffers.Release();
    m_nQuads = 0;
    return buffers.Create(kVertexBytes, kIndexBytes, 0) ? 1 : 0;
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

    const EffectQuads::PairLock lock(m_pVertexBuffer, m_pIndexBuffer);
    if (!lock.Ok()) {
        return;
    }
    RibbonVertex* vertices = lock.Vertices();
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
        EffectQuads::WriteQuadIndices(lock.Indices(), k);
    }
    m_nQuads = m_nNewest;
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
    g_Device.SetFVF(EffectQuads::kFVF);
    const D3DMATRIX identity = IdentityMatrix();
    d->SetTransform(D3DTS_WORLD, &identity);
    EffectQuads::BufferPair{m_pVertexBuffer, m_pIndexBuffer}.Draw(m_nQuads);
    d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

} // namespace QuorGameEngine
