// Hit marks: damage numbers, words and bursts.
#include "QuorGameEngine/HitEffect.h"

#include <array>
#include <cstddef>

#include "QuadBuffers.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorPak.h"
#include "d3d9/D3D9.h"

namespace QuorGameEngine {

namespace {

using MarkVertex = EffectQuads::Vertex;

constexpr UINT kVertexBytes = 28800;
constexpr UINT kIndexBytes = 7200;
static_assert(kVertexBytes == CHitEffect::kMaxQuads * 4 * sizeof(MarkVertex));
static_assert(kIndexBytes >= CHitEffect::kMaxQuads * 6 * sizeof(WORD));

constexpr D3DCOLOR kMarkRGB = 0x00FAFAFA;

// Stage 0 while the marks draw: texture times vertex colour, in colour and in alpha.
struct StageState {
    D3DTEXTURESTAGESTATETYPE state;
    DWORD value;
};
constexpr std::array<StageState, 6> kStageStates{{
    {D3DTSS_COLOROP, D3DTOP_MODULATE},
    {D3DTSS_COLORARG1, D3DTA_TEXTURE},
    {D3DTSS_COLORARG2, D3DTA_DIFFUSE},
    {D3DTSS_ALPHAOP, D3DTOP_MODULATE},
    {D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
    {D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
}};
// Units a second a mark rises.
constexpr float kRisePerSecond = 5.0f;
constexpr float kSwellPerSecond = 2.0f;
constexpr float kFadePerSecond = 500.0f;

// Age limits of the phases: swelling up to grow, shrinking up to shrink, fading up to life.
struct Phases {
    DWORD grow;
    DWORD shrink;
    DWORD life;
};
constexpr Phases kPool1Phases{250, 500, 1000};
constexpr Phases kPool2Phases{175, 350, 700};

// Quad sizes in units at scale 1, and how far a scaled mark's start moves back along R.
struct MarkShape {
    float width;
    float height;
    float shift;
    // Distance from one glyph's start to the next.
    float advance;
};
constexpr MarkShape kDigitShape{1.4f, 2.0f, 0.5f, 1.1f};
constexpr MarkShape kWordShape{5.6f, 2.0f, 2.0f, 0.0f};
constexpr MarkShape kBurstShape{6.6f, 2.6f, 1.5f, 0.0f};

// The digit and word atlas: 5 columns, 6 rows; the second style half a texture lower.
constexpr float kAtlasColumn = 0.2f;
constexpr float kAtlasRow = 1.0f / 6.0f;
constexpr float kSecondStyleOffset = 0.5f;
constexpr float kWordWidth = 0.8f;

// This frame's time in whole milliseconds: g_fFrameScale x 33, truncated.
DWORD FrameMilliseconds()
{
    const float ms = g_fFrameScale * 33.0f;
    if (!(ms > 0.0f)) {
        return 0;
    }
    return ms >= 4294967040.0f ? 4294967040u : static_cast<DWORD>(ms);
}

CHitEffect::sGlyph Glyph(float u0, float u1, float v0, float v1)
{
    return {{{u0, v1}, {u0, v0}, {u1, v1}, {u1, v0}}};
}

// Ages one mark by t ms; true when it expired.
bool Age(CHitEffect::sHitEntry& entry, DWORD t, const Phases& phases)
{
    const float seconds = static_cast<float>(t) / 1000.0f;
    entry.dwAge += t;
    entry.vPos.y += seconds * kRisePerSecond;
    if (entry.dwAge <= phases.grow) {
        entry.fScale += seconds * kSwellPerSecond;
    } else if (entry.dwAge <= phases.shrink) {
        entry.fScale -= seconds * kSwellPerSecond;
    } else if (entry.dwAge > phases.life) {
        return true;
    } else {
        const float fade = seconds * kFadePerSecond;
        const int step = fade >= 255.0f ? 255 : static_cast<int>(fade);
        entry.nAlpha = entry.nAlpha > step ? entry.nAlpha - step : 0;
    }
    return false;
}

} // namespace

CHitEffect::CHitEffect() = default;

CHitEffect::~CHitEffect()
{
    Release();
    m_Pool1.Clear();
    m_Pool2.Clear();
}

int CHitEffect::Init()
{
    Release();
    // mended: a buffer that cannot be made is reported; no entry is freed, so no mark is taken.
    if (!EffectQuads::BufferPair{m_pVertexBuffer1, m_pIndexBuffer1}.Create(kVertexBytes, kIndexBytes,
                                                                           D3DUSAGE_WRITEONLY) ||
        !EffectQuads::BufferPair{m_pVertexBuffer2, m_pIndexBuffer2}.Create(kVertexBytes, kIndexBytes,
                                                                           D3DUSAGE_WRITEONLY)) {
        Release();
        m_Pool1.Clear();
        m_Pool2.Clear();
        m_nAlive1 = 0;
        m_nAlive2 = 0;
        return 0;
    }
    m_pTexture1 = QuorPak::GetTexture(kDigitTexture, 0);
    m_pTexture2 = QuorPak::GetTexture(kBurstTexture, 0);
    m_Pool1.Fill();
    m_Pool2.Fill();
    m_nAlive1 = 0;
    m_nAlive2 = 0;
    m_nQuads1 = 0;
    m_nQuads2 = 0;
    const int powers[5] = {10, 100, 1000, 10000, 100000};
    for (int i = 0; i < 5; ++i) {
        m_nPowers[i] = powers[i];
    }
    return 1;
}

void CHitEffect::SplitDigits(sHitEntry& entry, int kind, WORD value) const
{
    const int n = value >= kLargestShown ? kLargestShown : value;
    int digits = 1;
    while (digits < 5 && n >= m_nPowers[digits - 1]) {
        ++digits;
    }
    const float offset = kind == kDigitsSecondStyle ? kSecondStyleOffset : 0.0f;
    for (int i = 0; i < digits; ++i) {
        const int divisor = i == digits - 1 ? 1 : m_nPowers[digits - 2 - i];
        const int digit = (n / divisor) % 10;
        const float u0 = static_cast<float>(digit % 5) * kAtlasColumn;
        const float v0 = static_cast<float>(digit / 5) * kAtlasRow + offset;
        entry.Glyphs[i] = Glyph(u0, u0 + kAtlasColumn, v0, v0 + kAtlasRow);
    }
    entry.nGlyphs = digits;
}

int CHitEffect::AddHitEffect(int kind, WORD value, Vector3 position)
{
    Pool& pool = kind == kBurst ? m_Pool2 : m_Pool1;
    sHitEntry* entry = pool.Take();
    if (entry == nullptr) {
        return 0;
    }
    (kind == kBurst ? m_nAlive2 : m_nAlive1) = static_cast<int>(pool.LiveCount());
    entry->dwAge = 0;
    entry->nKind = kind;
    entry->vPos = position;
    entry->fScale = 1.0f;
    entry->nAlpha = 255;
    entry->nGlyphs = 0;
    switch (kind) {
    case kBurst:
        entry->Glyphs[0] = Glyph(0.0f, 1.0f, 0.0f, 1.0f);
        entry->nGlyphs = 1;
        break;
    case kDigits:
    case kDigitsSecondStyle: SplitDigits(*entry, kind, value); break;
    case kWord:
    case kWordSecondStyle: {
        const float offset = kind == kWordSecondStyle ? kSecondStyleOffset : 0.0f;
        entry->Glyphs[0] = Glyph(0.0f, kWordWidth, 1.0f / 3.0f + offset, 0.5f + offset);
        entry->nGlyphs = 1;
        break;
    }
    default:
        // No image: the mark only ages and expires.
        break;
    }
    return 1;
}

int CHitEffect::BuildQuads(Pool& pool, IDirect3DVertexBuffer9* vb, IDirect3DIndexBuffer9* ib, const Vector3& right)
{
    const EffectQuads::PairLock lock(vb, ib);
    if (!lock.Ok()) {
        return 0;
    }
    MarkVertex* vertices = lock.Vertices();
    int quads = 0;
    for (std::size_t i = 0; i < pool.LiveCount() && quads < kMaxQuads; ++i) {
        const sHitEntry& entry = pool.Live(i);
        const MarkShape* shape = nullptr;
        switch (entry.nKind) {
        case kDigits:
        case kDigitsSecondStyle: shape = &kDigitShape; break;
        case kWord:
        case kWordSecondStyle: shape = &kWordShape; break;
        case kBurst: shape = &kBurstShape; break;
        default: break;
        }
        if (shape == nullptr) {
            continue;
        }
        const float scale = entry.fScale;
        Vector3 start = entry.vPos;
        if (scale != 1.0f) {
            start -= right * (shape->shift * scale);
        }
        const Vector3 across = right * (shape->width * scale);
        const Vector3 up{0.0f, shape->height * scale, 0.0f};
        const Vector3 advance = right * (shape->advance * scale);
        const D3DCOLOR color = (static_cast<DWORD>(entry.nAlpha) << 24) | kMarkRGB;
        for (int g = 0; g < entry.nGlyphs && quads < kMaxQuads; ++g) {
            const Vector3 corners[4] = {start, start + up, start + across, start + across + up};
            const sGlyph& glyph = entry.Glyphs[g];
            MarkVertex* v = vertices + static_cast<std::ptrdiff_t>(quads) * 4;
            for (int c = 0; c < 4; ++c) {
                v[c] = {corners[c].x, corners[c].y, corners[c].z, color, glyph.uv[c][0], glyph.uv[c][1]};
            }
            EffectQuads::WriteQuadIndices(lock.Indices(), quads);
            ++quads;
            start += advance;
        }
    }
    return quads;
}

int CHitEffect::Update()
{
    // mended: nothing is aged or built without buffers (Init not called, failed, or released).
    if (m_nAlive1 + m_nAlive2 == 0 || m_pVertexBuffer1 == nullptr || g_pDirect3DDevice == nullptr) {
        return 1;
    }
    const DWORD t = FrameMilliseconds();
    D3DMATRIX view{};
    g_pDirect3DDevice->GetTransform(D3DTS_VIEW, &view);
    // The camera's right axis as the view matrix holds it, not normalised.
    const Vector3 right{view._11, view._21, view._31};

    m_Pool1.ReturnIf([t](sHitEntry& entry) { return Age(entry, t, kPool1Phases); });
    m_Pool2.ReturnIf([t](sHitEntry& entry) { return Age(entry, t, kPool2Phases); });
    m_nAlive1 = static_cast<int>(m_Pool1.LiveCount());
    m_nAlive2 = static_cast<int>(m_Pool2.LiveCount());

    // mended: a pool without marks has no quads; its last ones were drawn again every frame.
    m_nQuads1 = m_nAlive1 > 0 ? BuildQuads(m_Pool1, m_pVertexBuffer1, m_pIndexBuffer1, right) : 0;
    m_nQuads2 = m_nAlive2 > 0 ? BuildQuads(m_Pool2, m_pVertexBuffer2, m_pIndexBuffer2, right) : 0;
    return 1;
}

int CHitEffect::Render()
{
    IDirect3DDevice9* d = g_pDirect3DDevice;
    if (m_nAlive1 + m_nAlive2 == 0 || d == nullptr || m_pVertexBuffer1 == nullptr) {
        return 1;
    }
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    // mended: the marks take their colour and fading alpha from the texture and the vertex
    // colour; stage 0's operations were whatever the draw before left. They are given back.
    DWORD kept[kStageStates.size()] = {};
    for (std::size_t i = 0; i < kStageStates.size(); ++i) {
        d->GetTextureStageState(0, kStageStates[i].state, &kept[i]);
        d->SetTextureStageState(0, kStageStates[i].state, kStageStates[i].value);
    }
    const D3DMATRIX identity = EffectQuads::IdentityMatrix();
    d->SetTransform(D3DTS_WORLD, &identity);
    g_Device.SetFVF(EffectQuads::kFVF);
    if (m_nQuads1 > 0) {
        g_Device.SetTexture(0, m_pTexture1);
        EffectQuads::BufferPair{m_pVertexBuffer1, m_pIndexBuffer1}.Draw(m_nQuads1);
    }
    if (m_nQuads2 > 0) {
        g_Device.SetTexture(0, m_pTexture2);
        EffectQuads::BufferPair{m_pVertexBuffer2, m_pIndexBuffer2}.Draw(m_nQuads2);
    }
    for (std::size_t i = 0; i < kStageStates.size(); ++i) {
        d->SetTextureStageState(0, kStageStates[i].state, kept[i]);
    }
    // kept: blending stays on.
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    return 1;
}

int CHitEffect::Release()
{
    EffectQuads::BufferPair{m_pVertexBuffer1, m_pIndexBuffer1}.Release();
    EffectQuads::BufferPair{m_pVertexBuffer2, m_pIndexBuffer2}.Release();
    return 1;
}

} // namespace QuorGameEngine
