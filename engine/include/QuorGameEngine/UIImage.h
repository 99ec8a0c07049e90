// The image (kind 6) and the clickable image (kind 9): a textured quad, or an invisible area
// that posts while the left button is held over it; either can draw an overlay texture with
// its transparent texels cut out.
#pragma once

#include "QuorGameEngine/UIControl.h"

namespace QuorGameEngine {

class CUIImage : public CUIControl {
public:
    using CUIControl::CUIControl;

    void Init(const sUIControlDef* def) override;
    void Input(sUIInput* input) override;
    void Draw() override;
    void SetData(sUISetData* data) override;
    void ReleaseTexture() override;

    bool IsClickArea() const { return m_byClickArea != 0; }
    int GetOverlayMode() const { return m_nOverlayMode; }
    IDirect3DTexture9* GetOverlayTexture() const { return m_pOverlay.get(); }

protected:
    BYTE m_byClickArea = 0;
    int m_nOverlayMode = 0;
    // Handed over by UISET_OVERLAY: the image owns it.
    UITextureRef m_pOverlay;
};

} // namespace QuorGameEngine
