#include "world/GuildMarks.h"

#include <cstring>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/QuorPak.h"
#include "d3d9/D3D9.h"

CGuildMarkCache g_GuildMarkCache;
COverheadIconSet g_OverheadIconSet;

HRESULT CreateOverheadQuadBuffer(IDirect3DVertexBuffer9** buffer)
{
    *buffer = nullptr;
    if (QuorGameEngine::g_pDirect3DDevice == nullptr)
        return D3DERR_INVALIDCALL;
    HRESULT const result = QuorGameEngine::g_pDirect3DDevice->CreateVertexBuffer(
        kOverheadQuadBytes, 0, kOverheadQuadFormat, D3DPOOL_MANAGED, buffer, nullptr);
    if (FAILED(result))
        *buffer = nullptr;
    return result;
}

void ReleaseVertexBuffer(IDirect3DVertexBuffer9*& buffer)
{
    if (buffer != nullptr)
        buffer->Release();
    buffer = nullptr;
}

CGuildMarkCache::~CGuildMarkCache()
{
    Clear();
}

HRESULT CGuildMarkCache::CreateBuffer()
{
    ReleaseVertexBuffer(pQuadBuffer);
    return CreateOverheadQuadBuffer(&pQuadBuffer);
}

void CGuildMarkCache::Clear()
{
    ReleaseVertexBuffer(pQuadBuffer);
}

COverheadIconSet::~COverheadIconSet()
{
    Release();
}

void COverheadIconSet::Create()
{
    ReleaseVertexBuffer(pQuadBuffer);
    CreateOverheadQuadBuffer(&pQuadBuffer);
    for (int i = 0; i < kIconCount; ++i)
        pTextures[i] = QuorGameEngine::QuorPak::GetTexture(kFirstTextureId + i, 1);
}

void COverheadIconSet::Release()
{
    ReleaseVertexBuffer(pQuadBuffer);
    for (IDirect3DTexture9*& texture : pTextures)
        texture = nullptr;
}

namespace {

struct sQuadVertex {
    float x, y, z, rhw;
    DWORD color;
    float u, v;
};

} // namespace

bool FillOverheadQuad(IDirect3DVertexBuffer9* buffer, int x, int y, float side)
{
    constexpr DWORD kColour = 0x64FFFFFF;
    if (buffer == nullptr)
        return false;
    const float left = static_cast<float>(x) - 0.5f;
    const float top = static_cast<float>(y) - 0.5f;
    const sQuadVertex quad[4] = {{left, top, 0.0f, 1.0f, kColour, 0.0f, 0.0f},
                                 {left + side, top, 0.0f, 1.0f, kColour, 1.0f, 0.0f},
                                 {left, top + side, 0.0f, 1.0f, kColour, 0.0f, 1.0f},
                                 {left + side, top + side, 0.0f, 1.0f, kColour, 1.0f, 1.0f}};
    void* data = nullptr;
    if (FAILED(buffer->Lock(0, 0, &data, 0)) || data == nullptr)
        return false;
    std::memcpy(data, quad, sizeof quad);
    buffer->Unlock();
    return true;
}

void DrawOverheadQuad(IDirect3DVertexBuffer9* buffer)
{
    QuorGameEngine::g_Device.SetStreamSource(buffer, sizeof(sQuadVertex));
    QuorGameEngine::g_Device.SetFVF(kOverheadQuadFormat);
    QuorGameEngine::g_pDirect3DDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
}

void COverheadIconSet::Draw(int icon, int x, int y)
{
    constexpr int kDrawnIcons = 6;
    constexpr float kSide = 16.0f;
    IDirect3DDevice9* device = QuorGameEngine::g_pDirect3DDevice;
    if (icon < 1 || icon > kDrawnIcons || device == nullptr || !FillOverheadQuad(pQuadBuffer, x, y, kSide))
        return;
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_NOTEQUAL);
    device->SetRenderState(D3DRS_ALPHAREF, 0);
    QuorGameEngine::g_Device.SetTexture(0, pTextures[icon - 1]);
    DrawOverheadQuad(pQuadBuffer);
}
