// Weapon trails.
#include "QuorGameEngine/SwordTrace.h"

#include "QuadBuffers.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "d3d9/D3D9.h"

namespace QuorGameEngine {

namespace {

using TraceVertex = EffectQuads::Vertex;
using EffectQuads::IdentityMatrix;

constexpr UINT kVertexBytes = CSwordTrace::kMaxQuads * 4 * sizeof(TraceVertex);
// kept: the index buffer has room for twice the quads the vertices hold.
constexpr UINT kIndexBytes = 6000;
static_assert(kVertexBytes == 24000 && kIndexBytes >= CSwordTrace::kMaxQuads * 6 * sizeof(WORD));

// A new sample is stored once more than this many milliseconds passed since the last.
constexpr DWORD kSampleInterval = 10;
// Alpha lost per second: a full sample lasts 160 ms.
constexpr float kFadePerSecond = 800.0f;

// The alpha a frame of elapsed ms takes away, truncated; a frame that fades everything stops
// at full alpha so that the product always fits the int.
int FadeFor(DWORD elapsed)
{
    const float fade = static_cast<float>(elapsed) / 1000.0f * kFadePerSecond;
    return fade >= CSwordTrace::kFullAlpha ? CSwordTrace::kFullAlpha : static_cast<int>(fade);
}

} // namespace

CSwordTrace::CSwordTrace() = default;

CSwordTrace::~CSwordTrace()
{
    Release();
}

int CSwordTrace::Init()
{
    // mended: the client initialises the trails of a known player again; the buffers made
    // before are released instead of leaked.
    Release();
    m_bVisible = 0;
    return EffectQuads::BufferPair{m_pVertexBuffer, m_pIndexBuffer}.Create(kVertexBytes, kIndexBytes, 0) ? 1 : 0;
}

void CSwordTrace::Start(Vector3 base, Vector3 tip, int red, int green, int blue)
{
    m_bEnd = 0;
    m_dwElapsed = 0;
    m_dwLastSampleTime = 0;
    m_nQuads = 0;
    m_nIndex = 0;
    m_bStart = 1;
    m_vBase[0] = base;
    m_vTip[0] = tip;
    m_nAlpha[0] = kFullAlpha;
    m_nRed = red;
    m_nGreen = green;
    m_nBlue = blue;
}

void CSwordTrace::Update(DWORD elapsed, Vector3 base, Vector3 tip)
{
    if (m_nIndex == -1) {
        return;
    }
    m_dwElapsed += elapsed;
    const int fade = FadeFor(elapsed);
    // Samples past the newest are overwritten before they are read again.
    for (int i = 0; i <= m_nIndex; ++i) {
        m_nAlpha[i] = m_nAlpha[i] > fade ? m_nAlpha[i] - fade : 0;
    }
    if (m_bEnd == 0 && m_dwElapsed - m_dwLastSampleTime > kSampleInterval) {
        // kept: at the last sample the time still advances, and the newest sample fades out.
        m_dwLastSampleTime = m_dwElapsed;
        if (m_nIndex < kMaxSamples - 1) {
            ++m_nIndex;
            m_vBase[m_nIndex] = base;
            m_vTip[m_nIndex] = tip;
            m_nAlpha[m_nIndex] = kFullAlpha;
        }
    }
    if (m_nAlpha[m_nIndex] == 0) {
        m_bStart = 0;
        m_nIndex = -1;
        return;
    }
    // mended: without buffers (Init not called, or failed) nothing is built.
    if (m_nIndex < 1 || m_bVisible == 0 || m_pVertexBuffer == nullptr || m_pIndexBuffer == nullptr) {
        return;
    }

    const EffectQuads::PairLock lock(m_pVertexBuffer, m_pIndexBuffer);
    if (!lock.Ok()) {
        return;
    }
    TraceVertex* vertices = lock.Vertices();
    m_nQuads = 0;
    for (int i = 0; i < m_nIndex; ++i) {
        if (m_vTip[i].Distance(m_vTip[i + 1]) >= kSplitDistance) {
            // A jump (a new swing, a teleport) starts the strip again.
            m_nQuads = 0;
            continue;
        }
        const int q = m_nQuads;
        const D3DCOLOR older = D3DCOLOR_ARGB(static_cast<DWORD>(m_nAlpha[i]), static_cast<DWORD>(m_nRed),
                                             static_cast<DWORD>(m_nGreen), static_cast<DWORD>(m_nBlue));
        const D3DCOLOR newer = D3DCOLOR_ARGB(static_cast<DWORD>(m_nAlpha[i + 1]), static_cast<DWORD>(m_nRed),
                                             static_cast<DWORD>(m_nGreen), static_cast<DWORD>(m_nBlue));
        TraceVertex* v = vertices + q * 4;
        v[0] = {m_vBase[i].x, m_vBase[i].y, m_vBase[i].z, older, 0.0f, 1.0f};
        v[1] = {m_vTip[i].x, m_vTip[i].y, m_vTip[i].z, older, 0.0f, 0.0f};
        v[2] = {m_vBase[i + 1].x, m_vBase[i + 1].y, m_vBase[i + 1].z, newer, 1.0f, 1.0f};
        v[3] = {m_vTip[i + 1].x, m_vTip[i + 1].y, m_vTip[i + 1].z, newer, 1.0f, 0.0f};
        EffectQuads::WriteQuadIndices(lock.Indices(), q);
        if (q == kMaxQuads - 1) {
            // kept: the last quad of the buffer is written but not counted.
            break;
        }
        ++m_nQuads;
    }
}

void CSwordTrace::Render()
{
    if (m_nIndex < 1 || m_nQuads == 0 || m_bVisible == 0 || m_pVertexBuffer == nullptr || m_pIndexBuffer == nullptr) {
        return;
    }
    IDirect3DDevice9* d = g_pDirect3DDevice;
    // The character's parts drawn just before leave their texture bound; without one the
    // stage passes the vertex colour and alpha, which is all the trail draws with.
    g_Device.SetTexture(0, nullptr);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    const D3DMATRIX identity = IdentityMatrix();
    d->SetTransform(D3DTS_WORLD, &identity);
    g_Device.SetFVF(EffectQuads::kFVF);
    EffectQuads::BufferPair{m_pVertexBuffer, m_pIndexBuffer}.Draw(m_nQuads);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}

void CSwordTrace::Release()
{
    EffectQuads::BufferPair{m_pVertexBuffer, m_pIndexBuffer}.Release();
}

} // namespace QuorGameEngine
