// The render-to-surface helper over the device's render-target calls.
#include "d3dx9/D3DX9Core.h"

namespace {

// Nulls the pointer after release so a second call does nothing.
void ReleaseAndClear(IDirect3DSurface9*& surface)
{
    if (surface != nullptr) {
        surface->Release();
        surface = nullptr;
    }
}

// Holds one device reference and owns the depth surface passed to it. The reference count starts
// at 1 for the creator.
class RenderToSurface final : public ID3DXRenderToSurface {
public:
    RenderToSurface(IDirect3DDevice9* device, const D3DXRTS_DESC& desc, IDirect3DSurface9* depth)
        : m_device(device),
          m_desc(desc),
          m_depth(depth)
    {
        m_device->AddRef();
    }
    RenderToSurface(const RenderToSurface&) = delete;
    RenderToSurface& operator=(const RenderToSurface&) = delete;

    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        const ULONG left = --m_references;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    HRESULT GetDesc(D3DXRTS_DESC* desc) override
    {
        if (desc == nullptr) {
            return D3DERR_INVALIDCALL;
        }
        *desc = m_desc;
        return D3D_OK;
    }

    // Only the width and height must match the description; the surface format is not compared. A
    // second BeginScene before EndScene is refused.
    HRESULT BeginScene(IDirect3DSurface9* surface, const D3DVIEWPORT9* viewport) override
    {
        D3DSURFACE_DESC desc{};
        if (m_active || surface == nullptr || FAILED(surface->GetDesc(&desc)) || desc.Width != m_desc.Width ||
            desc.Height != m_desc.Height) {
            return D3DERR_INVALIDCALL;
        }
        // The surface returned here carries a reference, which Restore releases.
        HRESULT hr = m_device->GetRenderTarget(0, &m_savedTarget);
        if (FAILED(hr)) {
            return hr;
        }
        // A device without a depth surface answers NOTFOUND; that is restored as none.
        if (FAILED(m_device->GetDepthStencilSurface(&m_savedDepth))) {
            m_savedDepth = nullptr;
        }
        m_device->GetViewport(&m_savedViewport);
        hr = m_device->SetRenderTarget(0, surface);
        if (SUCCEEDED(hr)) {
            // m_depth is null when no depth surface was requested, and then the scene has no depth
            // buffer.
            hr = m_device->SetDepthStencilSurface(m_depth);
        }
        if (SUCCEEDED(hr) && viewport != nullptr) {
            hr = m_device->SetViewport(viewport);
        }
        // On any failure the saved target, depth and viewport are put back before returning.
        if (FAILED(hr)) {
            Restore();
            return hr;
        }
        // Inside a scene the caller already began the device refuses a second one: the drawing
        // then belongs to that scene, and only a scene begun here is ended here.
        m_ownScene = SUCCEEDED(m_device->BeginScene());
        m_active = true;
        return D3D_OK;
    }

    // The flags are ignored. An EndScene failure is reported ahead of a restore failure.
    HRESULT EndScene(DWORD) override
    {
        if (!m_active) {
            return D3DERR_INVALIDCALL;
        }
        const HRESULT ended = m_ownScene ? m_device->EndScene() : D3D_OK;
        const HRESULT restored = Restore();
        return FAILED(ended) ? ended : restored;
    }

private:
    // The destructor is private, so only Release deletes. A scene still active when the last
    // reference goes is ended and the device state restored.
    ~RenderToSurface() override
    {
        if (m_active) {
            EndScene(0);
        }
        ReleaseAndClear(m_depth);
        m_device->Release();
    }

    HRESULT Restore()
    {
        HRESULT hr = D3D_OK;
        if (m_savedTarget != nullptr) {
            hr = m_device->SetRenderTarget(0, m_savedTarget);
        }
        const HRESULT depth = m_device->SetDepthStencilSurface(m_savedDepth);
        // After the target, whose change resets the viewport.
        const HRESULT viewport = m_device->SetViewport(&m_savedViewport);
        ReleaseAndClear(m_savedTarget);
        ReleaseAndClear(m_savedDepth);
        m_active = false;
        m_ownScene = false;
        // All three restores are attempted; the first failure, in target, depth, viewport order,
        // is returned.
        return FAILED(hr) ? hr : FAILED(depth) ? depth : viewport;
    }

    IDirect3DDevice9* m_device;
    D3DXRTS_DESC m_desc;
    IDirect3DSurface9* m_depth;
    IDirect3DSurface9* m_savedTarget = nullptr;
    IDirect3DSurface9* m_savedDepth = nullptr;
    D3DVIEWPORT9 m_savedViewport{};
    ULONG m_references = 1;
    bool m_active = false;
    bool m_ownScene = false;
};

} // namespace

HRESULT D3DXCreateRenderToSurface(IDirect3DDevice9* device, UINT width, UINT height, D3DFORMAT format,
                                  BOOL depthStencil, D3DFORMAT depthFormat, ID3DXRenderToSurface** helper)
{
    if (helper == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *helper = nullptr;
    if (device == nullptr || width == 0 || height == 0) {
        return D3DERR_INVALIDCALL;
    }
    IDirect3DSurface9* depth = nullptr;
    if (depthStencil) {
        // The depth surface has no multisampling and is discardable. Its single reference passes
        // to the helper, which releases it.
        const HRESULT hr = device->CreateDepthStencilSurface(width, height, depthFormat, D3DMULTISAMPLE_NONE, 0, TRUE,
                                                             &depth, nullptr);
        if (FAILED(hr)) {
            return hr;
        }
    }
    const D3DXRTS_DESC desc{width, height, format, depthStencil ? TRUE : FALSE,
                            depthStencil ? depthFormat : D3DFMT_UNKNOWN};
    *helper = new RenderToSurface(device, desc, depth);
    return D3D_OK;
}
