#include "world/GuildMarks.h"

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
