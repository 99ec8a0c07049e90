// The shadow texture.
#include "QuorGameEngine/ShadowTexture.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "QuorGameEngine/Direct3DDevice.h"
#include "d3d9/D3D9.h"
#include "d3dx9/D3DX9Core.h"
#include "d3dx9/D3DX9Math.h"

namespace QuorGameEngine {

namespace {

// Skinned vertices: position, three blend weights, four blend indices, normal, one texture
// coordinate pair; the position comes first.
constexpr DWORD kSkinnedFVF = D3DFVF_XYZB4 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_NORMAL | D3DFVF_TEX1;
constexpr UINT kSkinnedStride = 48;
static_assert(kSkinnedFVF == 0x111C);

// Pre-transformed screen vertex with one texture coordinate pair.
struct ScreenVertex {
    float x, y, z, rhw;
    float u, v;
};
static_assert(sizeof(ScreenVertex) == 24);
constexpr DWORD kScreenFVF = D3DFVF_XYZRHW | D3DFVF_TEX1;

// The silhouette's colour, almost black, on the cleared white.
constexpr D3DCOLOR kSilhouetteColor = 0xFF010101;
constexpr D3DCOLOR kClearColor = 0x00FFFFFF;
// The silhouette's extreme reaches 98 % of the way to the texture's edge.
constexpr float kFill = 0.98f;
// Vertices this close to the eye's plane give no usable ratio.
constexpr float kMinDepth = 1e-6f;

Matrix4x4 ToMatrix(const D3DXMATRIX& m)
{
    Matrix4x4 out;
    static_assert(sizeof(out.m) == sizeof(D3DMATRIX));
    std::memcpy(out.m, &m, sizeof(out.m));
    return out;
}

D3DMATRIX ToDevice(const Matrix4x4& m)
{
    D3DMATRIX out{};
    std::memcpy(&out, m.m, sizeof(out));
    return out;
}

// The device's states a shadow draw changes, read before it and given back after it, so that
// the draws after it keep hardware vertex processing, no vertex blending and their depth test.
class SavedShadowStates {
public:
    explicit SavedShadowStates(IDirect3DDevice9* device) : m_device(device)
    {
        for (std::size_t i = 0; i < kRenderStates.size(); ++i) {
            m_device->GetRenderState(kRenderStates[i], &m_render[i]);
        }
        for (std::size_t i = 0; i < kStageStates.size(); ++i) {
            m_device->GetTextureStageState(0, kStageStates[i], &m_stage[i]);
        }
        for (std::size_t i = 0; i < kTransforms.size(); ++i) {
            m_device->GetTransform(kTransforms[i], &m_transforms[i]);
        }
        m_software = m_device->GetSoftwareVertexProcessing();
    }
    ~SavedShadowStates()
    {
        m_device->SetSoftwareVertexProcessing(m_software);
        for (std::size_t i = 0; i < kRenderStates.size(); ++i) {
            m_device->SetRenderState(kRenderStates[i], m_render[i]);
        }
        for (std::size_t i = 0; i < kStageStates.size(); ++i) {
            m_device->SetTextureStageState(0, kStageStates[i], m_stage[i]);
        }
        for (std::size_t i = 0; i < kTransforms.size(); ++i) {
            m_device->SetTransform(kTransforms[i], &m_transforms[i]);
        }
    }
    SavedShadowStates(const SavedShadowStates&) = delete;
    SavedShadowStates& operator=(const SavedShadowStates&) = delete;

private:
    static constexpr std::array<D3DRENDERSTATETYPE, 6> kRenderStates{
        D3DRS_ALPHABLENDENABLE, D3DRS_CULLMODE,    D3DRS_ZENABLE,
        D3DRS_TEXTUREFACTOR,    D3DRS_VERTEXBLEND, D3DRS_INDEXEDVERTEXBLENDENABLE,
    };
    static constexpr std::array<D3DTEXTURESTAGESTATETYPE, 4> kStageStates{D3DTSS_COLOROP, D3DTSS_COLORARG1,
                                                                          D3DTSS_ALPHAOP, D3DTSS_ALPHAARG1};
    static constexpr std::array<D3DTRANSFORMSTATETYPE, 3> kTransforms{D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION};

    IDirect3DDevice9* m_device;
    std::array<DWORD, kRenderStates.size()> m_render{};
    std::array<DWORD, kStageStates.size()> m_stage{};
    std::array<D3DMATRIX, kTransforms.size()> m_transforms{};
    BOOL m_software = FALSE;
};

template<class T> void ReleaseAndClear(T*& object)
{
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}

} // namespace

cShadow::cShadow()
{
    Create();
}

cShadow::~cShadow()
{
    Destroy();
}

int cShadow::Create()
{
    // mended: a second Create releases what the first made instead of leaking it.
    Destroy();
    IDirect3DDevice9* d = g_pDirect3DDevice;
    // Whatever cannot be made stays null: Render then draws nothing.
    if (d == nullptr || FAILED(d->CreateTexture(kTextureSize, kTextureSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                                D3DPOOL_DEFAULT, &m_pShadowTexture, nullptr))) {
        return 1;
    }
    D3DSURFACE_DESC desc{};
    if (FAILED(m_pShadowTexture->GetSurfaceLevel(0, &m_pSurface)) || FAILED(m_pSurface->GetDesc(&desc))) {
        return 1;
    }
    D3DXCreateRenderToSurface(d, desc.Width, desc.Height, desc.Format, TRUE, D3DFMT_D16, &m_pRenderToSurface);
    return 1;
}

int cShadow::Destroy()
{
    ReleaseAndClear(m_pRenderToSurface);
    ReleaseAndClear(m_pShadowTexture);
    ReleaseAndClear(m_pSurface);
    return 1;
}

int cShadow::Detect(IDirect3DVertexBuffer9* vertices, int vertexCount, int faceCount)
{
    // mended: the loop reads vertexCount 48-byte skinned vertices; a rigid mesh's buffer, or
    // one too small for the count, would be read past its end, so it is refused.
    const std::size_t needed = vertexCount > 0 ? static_cast<std::size_t>(vertexCount) * kSkinnedStride : 0;
    D3DVERTEXBUFFER_DESC desc{};
    if (vertices == nullptr || FAILED(vertices->GetDesc(&desc)) || desc.FVF != kSkinnedFVF || desc.Size < needed) {
        return 0;
    }
    void* data = nullptr;
    if (FAILED(vertices->Lock(0, 0, &data, D3DLOCK_READONLY))) {
        return 0;
    }
    m_pVertexBuffer = vertices;
    m_nVertexCount = vertexCount;
    m_nFaceCount = faceCount;

    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 1.0f, 1.0f, 0.0f);
    const D3DXVECTOR3 eye(0.0f, 2.0f, 0.0f);
    const D3DXVECTOR3 at(1.0f, 1.0f, 0.0f);
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMATRIX worldView;
    D3DXMatrixMultiply(&worldView, &world, &view);

    float largestX = 0.0f;
    float largestY = 0.0f;
    const auto* bytes = static_cast<const std::byte*>(data);
    for (std::size_t i = 0; i < needed; i += kSkinnedStride) {
        float position[3];
        std::memcpy(position, bytes + i, sizeof(position));
        const D3DXVECTOR3 p(position);
        D3DXVECTOR4 v;
        D3DXVec3Transform(&v, &p, &worldView);
        // mended: a vertex in the eye's plane would divide by zero.
        if (std::fabs(v.z) < kMinDepth) {
            continue;
        }
        const float ratioX = std::fabs(v.x / v.z);
        const float ratioY = std::fabs(v.y / v.z);
        largestX = ratioX > largestX ? ratioX : largestX;
        largestY = ratioY > largestY ? ratioY : largestY;
    }
    vertices->Unlock();

    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4.0f, 1.0f, 1.0f, 1000.0f);
    // A mesh without any usable vertex keeps the plain perspective's scale.
    if (largestX > 0.0f) {
        projection._11 = kFill / largestX;
    }
    if (largestY > 0.0f) {
        projection._22 = kFill / largestY;
    }
    m_matWorld = ToMatrix(world);
    m_matView = ToMatrix(view);
    m_matProj = ToMatrix(projection);
    return 1;
}

int cShadow::Render(IDirect3DIndexBuffer9* indices)
{
    IDirect3DDevice9* d = g_pDirect3DDevice;
    if (d == nullptr || m_pShadowTexture == nullptr || m_pSurface == nullptr || m_pRenderToSurface == nullptr) {
        return 0;
    }
    // mended: before any Detect there is no mesh; it drew whatever stream was bound.
    if (m_pVertexBuffer == nullptr) {
        return 0;
    }
    // mended: the states changed below are given back when the draw is done.
    const SavedShadowStates saved(d);
    // mended: when the texture cannot be made the target, the silhouette is not drawn onto
    // the screen instead.
    if (FAILED(m_pRenderToSurface->BeginScene(m_pSurface, nullptr))) {
        return 0;
    }
    d->Clear(0, nullptr, D3DCLEAR_TARGET, kClearColor, 1.0f, 0);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    g_Device.SetTexture(0, nullptr);
    d->SetRenderState(D3DRS_TEXTUREFACTOR, kSilhouetteColor);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);

    // kept: world matrix 0 is also the first skinning matrix; the caller's others stay.
    const D3DMATRIX world = ToDevice(m_matWorld);
    const D3DMATRIX view = ToDevice(m_matView);
    const D3DMATRIX projection = ToDevice(m_matProj);
    d->SetTransform(D3DTS_WORLD, &world);
    d->SetTransform(D3DTS_VIEW, &view);
    d->SetTransform(D3DTS_PROJECTION, &projection);
    d->SetSoftwareVertexProcessing(TRUE);
    d->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_3WEIGHTS);
    d->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, TRUE);
    g_Device.SetStreamSource(m_pVertexBuffer, kSkinnedStride);
    g_Device.SetFVF(kSkinnedFVF);
    g_Device.SetIndices(indices);
    d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<UINT>(m_nVertexCount), 0,
                            static_cast<UINT>(m_nFaceCount));
    m_pRenderToSurface->EndScene(0);

    g_Device.SetTexture(0, m_pShadowTexture);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    const float size = static_cast<float>(kTextureSize);
    const ScreenVertex quad[4] = {
        {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f},
        {size, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f},
        {size, size, 0.0f, 1.0f, 1.0f, 1.0f},
        {0.0f, size, 0.0f, 1.0f, 0.0f, 1.0f},
    };
    g_Device.SetFVF(kScreenFVF);
    d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(ScreenVertex));
    return 1;
}

} // namespace QuorGameEngine
