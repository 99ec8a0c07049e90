// The D3DX render-to-surface helper: draws a scene into a render-target surface (a level of a
// RENDERTARGET texture) with a depth buffer of its own, then puts back the device's target,
// depth surface and viewport.
#pragma once

#include "d3d9/D3D9.h"

struct D3DXRTS_DESC {
    UINT Width;
    UINT Height;
    D3DFORMAT Format;
    BOOL DepthStencil;
    D3DFORMAT DepthStencilFormat;
};

class ID3DXRenderToSurface : public IDirect3DUnknown {
public:
    virtual HRESULT GetDesc(D3DXRTS_DESC* desc) = 0;
    // Saves the device's target, depth surface and viewport, then draws into surface (of the
    // helper's size) through viewport, or all of it when viewport is null. Works inside a scene
    // the caller already began as well as outside one.
    virtual HRESULT BeginScene(IDirect3DSurface9* surface, const D3DVIEWPORT9* viewport) = 0;
    // Ends what BeginScene began and restores what it saved. mipFilter is for targets with
    // lower levels to fill; render targets here have one level.
    virtual HRESULT EndScene(DWORD mipFilter) = 0;
};

// depthStencil TRUE gives the helper a depth surface of depthFormat and the helper's size.
HRESULT D3DXCreateRenderToSurface(IDirect3DDevice9* device, UINT width, UINT height, D3DFORMAT format,
                                  BOOL depthStencil, D3DFORMAT depthFormat, ID3DXRenderToSurface** helper);
