#include "ui/UIBackground.h"

#include "QuorGameEngine/Direct3DDevice.h"
#include "d3d9/D3D9.h"

namespace QuorGameEngine {

void CUIBackground::Draw()
{
    if (!IsVisible() || g_pDirect3DDevice == nullptr) {
        return;
    }
    // kept: alpha 0 is an opaque white window, alpha 1 an invisible one that still takes the mouse.
    g_pDirect3DDevice->SetRenderState(D3DRS_FOGENABLE, FALSE);
    g_pDirect3DDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    DrawQuad(nullptr);
}

void CUIBackground::LoadTexture()
{
    CreateVertexBuffer();
    BuildQuad();
}

void CUIBackground::ReleaseTexture()
{
    ReleaseVertexBuffer();
}

} // namespace QuorGameEngine
