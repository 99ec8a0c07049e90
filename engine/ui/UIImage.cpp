#include "QuorGameEngine/UIImage.h"

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/QuorInput.h"
#include "d3d9/D3D9.h"

namespace QuorGameEngine {

void CUIImage::Init(const sUIControlDef* def)
{
    CUIControl::Init(def);
    m_byClickArea = def->nKind == UI_KIND_CLICK_IMAGE ? 1 : 0;
}

void CUIImage::Input(sUIInput* input)
{
    CUIControl::Input(input);
    if (m_byClickArea == 0 || m_byVisible == 0 || input->nState != UI_STATE_OVER) {
        return;
    }
    if (QuorInput::g_bLButtonOn != 0) {
        // kept: posts on every update while the button stays held over it.
        PostUIEvent(m_nFrameId, m_nControlId);
        input->nState = UI_STATE_CLICKED;
    }
}

void CUIImage::Draw()
{
    if (m_byVisible == 0 || g_pDirect3DDevice == nullptr) {
        return;
    }
    if (m_byClickArea == 0) {
        if (m_nOverlayMode == 1) {
            // kept: the alpha test stays on until the manager's next drawing resets it.
            g_pDirect3DDevice->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
            g_pDirect3DDevice->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_NOTEQUAL);
            g_pDirect3DDevice->SetRenderState(D3DRS_ALPHAREF, 0);
            DrawQuad(m_pOverlay.get());
        } else {
            CUIControl::Draw();
        }
    }
    DrawText();
}

void CUIImage::SetData(sUISetData* data)
{
    switch (data->nCode) {
    case UISET_MODE: m_byClickArea = data->a == UI_KIND_CLICK_IMAGE ? 1 : 0; break;
    case UISET_OVERLAY: {
        m_nOverlayMode = data->a;
        auto* texture = reinterpret_cast<IDirect3DTexture9*>(data->dwValue);
        // The image owns what it is handed; the one it replaces is released, unless it is the
        // same texture handed again.
        if (texture != m_pOverlay.get()) {
            m_pOverlay.reset(texture);
        }
        break;
    }
    default: CUIControl::SetData(data); break;
    }
}

void CUIImage::ReleaseTexture()
{
    CUIControl::ReleaseTexture();
    m_pOverlay.reset();
}

} // namespace QuorGameEngine
