// The button (kind 1) with its over and pressed textures, and the tooltip area (kind 2): a
// button without the button's behaviour, which only reports the cursor and shows its tooltip.
#pragma once

#include "QuorGameEngine/UIControl.h"

namespace QuorGameEngine {

inline constexpr int UI_BUTTON_NORMAL = 0;
inline constexpr int UI_BUTTON_OVER = 1;
inline constexpr int UI_BUTTON_PRESSED = 2;

class CUIButton : public CUIControl {
public:
    using CUIControl::CUIControl;

    void Init(const sUIControlDef* def) override;
    void Input(sUIInput* input) override;
    void Draw() override;
    void SetData(sUISetData* data) override;
    void GetData(sUIGetData* data) override;
    void LoadTexture() override;
    void ReleaseTexture() override;

    int GetState() const { return m_nState; }
    int GetForcedState() const { return m_nForcedState; }
    int GetIgnoreCount() const { return m_nIgnoreCount; }
    IDirect3DTexture9* GetOverTexture() const { return m_pOverTexture.get(); }
    IDirect3DTexture9* GetPressedTexture() const { return m_pPressedTexture.get(); }

protected:
    int m_nOverTextureId = 0;
    int m_nPressedTextureId = 0;
    UITextureRef m_pOverTexture;
    UITextureRef m_pPressedTexture;
    int m_nState = UI_BUTTON_NORMAL;
    int m_nIgnoreCount = 0;
    int m_nForcedState = -1;
};

class CUIToolTipArea : public CUIButton {
public:
    using CUIButton::CUIButton;

    void Init(const sUIControlDef* def) override;
    void Input(sUIInput* input) override;
    // Draws nothing, not even its text.
    void Draw() override;
};

} // namespace QuorGameEngine
