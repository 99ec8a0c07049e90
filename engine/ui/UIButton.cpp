/*
 * Runs the button's state machine and drawing. Input first lets the base control do the hit test
 * and tooltip, then picks normal, over or pressed from the left-button globals. A click is posted
 * when the button is let go over the control after a pressed frame. Draw shows the texture for the
 * forced state if one is set, otherwise for the live state, and then the text. SetData can force a
 * state, or set how many left-button presses to swallow before the button reacts.
 */
#include "ui/UIButton.h"

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/QuorPak.h"
#include "d3d9/D3D9.h"

namespace QuorGameEngine {

void CUIButton::Init(const sUIControlDef* def)
{
    m_nOverTextureId = def->nOverTextureId;
    m_nPressedTextureId = def->nPressedTextureId;
    CUIControl::Init(def);
}

void CUIButton::LoadTexture()
{
    CUIControl::LoadTexture();
    // An id of 0 loads nothing. HoldTexture takes its own reference on whatever the pak returns.
    m_pOverTexture = HoldTexture(m_nOverTextureId != 0 ? QuorPak::GetTexture(m_nOverTextureId, 1) : nullptr);
    m_pPressedTexture = HoldTexture(m_nPressedTextureId != 0 ? QuorPak::GetTexture(m_nPressedTextureId, 1) : nullptr);
}

void CUIButton::ReleaseTexture()
{
    CUIControl::ReleaseTexture();
    m_pOverTexture.reset();
    m_pPressedTexture.reset();
    if (m_nOverTextureId != 0) {
        QuorPak::ReleaseRes(m_nOverTextureId);
    }
    if (m_nPressedTextureId != 0) {
        QuorPak::ReleaseRes(m_nPressedTextureId);
    }
}

void CUIButton::Input(sUIInput* input)
{
    // kept: a forced state takes no input at all, not even the tooltip.
    if (m_nForcedState != -1) {
        return;
    }
    CUIControl::Input(input);
    // Hidden, or not under the cursor, drops the state to normal, so a press dragged off the
    // button and let go elsewhere posts no click.
    if (m_byVisible == 0 || input->nState != UI_STATE_OVER) {
        m_nState = UI_BUTTON_NORMAL;
        return;
    }
    // Each frame with g_bLButtonDown set spends one ignored press, and the button stays normal
    // until the count reaches 0.
    if (m_nIgnoreCount > 0) {
        if (QuorInput::g_bLButtonDown != 0) {
            --m_nIgnoreCount;
        }
        m_nState = UI_BUTTON_NORMAL;
        NotifyFrame();
        return;
    }
    if (QuorInput::g_bLButtonOn != 0) {
        m_nState = UI_BUTTON_PRESSED;
        input->nState = UI_STATE_PRESSED;
        NotifyFrame();
        return;
    }
    // Letting go after a pressed frame is the click: the state moves from pressed to over, so the
    // event is posted once.
    if (m_nState == UI_BUTTON_PRESSED) {
        PostClick();
        input->nState = UI_STATE_CLICKED;
    }
    m_nState = UI_BUTTON_OVER;
    NotifyFrame();
}

void CUIButton::Draw()
{
    if (m_byVisible == 0 || g_pDirect3DDevice == nullptr) {
        return;
    }
    if (m_nAlpha != 0) {
        g_pDirect3DDevice->SetRenderState(D3DRS_FOGENABLE, FALSE);
        g_pDirect3DDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    }
    // -1 means no forced state.
    const int shown = m_nForcedState != -1 ? m_nForcedState : m_nState;
    IDirect3DTexture9* texture = shown == UI_BUTTON_OVER      ? m_pOverTexture.get()
                                 : shown == UI_BUTTON_PRESSED ? m_pPressedTexture.get()
                                                              : m_pTexture.get();
    DrawQuad(texture);
    DrawText();
}

void CUIButton::SetData(sUISetData* data)
{
    switch (data->nCode) {
    case UISET_MODE: m_nIgnoreCount = data->a; break;
    case UISET_STATE: m_nForcedState = data->a; break;
    default: CUIControl::SetData(data); break;
    }
}

void CUIButton::GetData(sUIGetData* data)
{
    if (data->nCode == UIGET_VALUE) {
        // Reports the forced state, or -1 when none is set.
        data->nResult = m_nForcedState;
        return;
    }
    CUIControl::GetData(data);
}

void CUIToolTipArea::Init(const sUIControlDef* def)
{
    CUIControl::Init(def);
}

void CUIToolTipArea::Input(sUIInput* input)
{
    CUIControl::Input(input);
}

void CUIToolTipArea::Draw()
{}

} // namespace QuorGameEngine
