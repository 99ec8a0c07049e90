// The energy gauge: two quads from two small buffers, rewritten for every gauge drawn.
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/TextEffect.h"
#include "d3d9/D3D9.h"

#include <cstdint>

namespace QuorGameEngine {

IDirect3DVertexBuffer9* g_pEnergyGaugeVB[kEnergyGaugeBuffers] = {};

namespace {

struct GaugeVertex {
    float x, y, z, rhw;
    DWORD colour;
    float u, v;
};
static_assert(sizeof(GaugeVertex) == 28);

constexpr DWORD kGaugeFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
static_assert(kGaugeFvf == 0x144);
constexpr UINT kQuadVertices = 4;
constexpr UINT kGaugeBufferBytes = kQuadVertices * sizeof(GaugeVertex); // 112

// Writes the quad (left, bottom), (left, top), (right, bottom), (right, top) and draws it as a
// strip of two triangles.
void DrawQuad(IDirect3DDevice9* device, IDirect3DVertexBuffer9* buffer, float left, float top, float right,
              float bottom, DWORD colour)
{
    void* data = nullptr;
    if (FAILED(buffer->Lock(0, 0, &data, 0)))
        return;
    auto* v = static_cast<GaugeVertex*>(data);
    v[0] = {left, bottom, 0.0f, 1.0f, colour, 0.0f, 0.0f};
    v[1] = {left, top, 0.0f, 1.0f, colour, 0.0f, 0.0f};
    v[2] = {right, bottom, 0.0f, 1.0f, colour, 0.0f, 0.0f};
    v[3] = {right, top, 0.0f, 1.0f, colour, 0.0f, 0.0f};
    buffer->Unlock();
    g_Device.SetTexture(0, nullptr);
    g_Device.SetIndices(nullptr);
    g_Device.SetFVF(kGaugeFvf);
    g_Device.SetStreamSource(buffer, sizeof(GaugeVertex));
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
}

} // namespace

void InitEnergyGauge()
{
    ReleaseEnergyGauge();
    if (g_pDirect3DDevice == nullptr)
        return;
    for (IDirect3DVertexBuffer9*& buffer : g_pEnergyGaugeVB) {
        if (FAILED(g_pDirect3DDevice->CreateVertexBuffer(kGaugeBufferBytes, D3DUSAGE_WRITEONLY, kGaugeFvf,
                                                         D3DPOOL_MANAGED, &buffer, nullptr)))
            buffer = nullptr;
    }
}

void RenderEnergyGauge(int x, int y, int width, int value, int max, DWORD fillColour, DWORD backgroundColour,
                       int height)
{
    IDirect3DDevice9* device = g_pDirect3DDevice;
    IDirect3DVertexBuffer9* background = g_pEnergyGaugeVB[0];
    IDirect3DVertexBuffer9* fill = g_pEnergyGaugeVB[1];
    if (device == nullptr || background == nullptr || fill == nullptr)
        return;

    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    // kept: the cull mode is left counter-clockwise for whatever draws next.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    const std::int64_t left = x;
    const std::int64_t bottom = y;
    const auto px = [](std::int64_t v) { return static_cast<float>(v); };
    DrawQuad(device, background, px(left), px(bottom - height), px(left + width), px(bottom), backgroundColour);

    // mended: the product is taken in 64 bits; in an int it overflows for large values.
    // Otherwise as in integer arithmetic: truncated toward zero and not clamped to the bar.
    const std::int64_t divisor = max == 0 ? 1 : max;
    const std::int64_t filled = static_cast<std::int64_t>(value) * (static_cast<std::int64_t>(width) - 1) / divisor;
    DrawQuad(device, fill, px(left + 1), px(bottom - height + 1), px(left + filled), px(bottom - 1), fillColour);

    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
}

void ReleaseEnergyGauge()
{
    for (IDirect3DVertexBuffer9*& buffer : g_pEnergyGaugeVB) {
        if (buffer != nullptr)
            buffer->Release();
        buffer = nullptr;
    }
}

} // namespace QuorGameEngine
