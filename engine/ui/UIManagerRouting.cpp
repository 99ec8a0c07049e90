// The manager's per-frame work: the mouse routing with its captured frame, and the drawing of
// the shown list, the front list and the shared tooltip.
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIToolTip.h"
#include "d3d9/D3D9.h"
#include "ui/UIEditBox.h"
#include "ui/UIFrame.h"
#include "win32/Clock.h"
#include "win32/Window.h"

namespace QuorGameEngine {

void CUIManager::UpDate()
{
    sUIInput input;
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    input.pos = {cursor.x, cursor.y};
    input.byLButtonOn = QuorInput::g_bLButtonOn == 1 ? 1 : 0;
    input.byRButtonDown = QuorInput::g_bRButtonDown == 1 ? 1 : 0;
    input.dwTime = timeGetTime();

    // A press anywhere ends text entry before it is routed.
    if ((QuorInput::g_bLButtonDown != 0 || QuorInput::g_bRButtonDown != 0) && g_pFocusEdit != nullptr) {
        g_pFocusEdit->GiveUpFocus();
    }
    if (g_pFocusEdit != nullptr) {
        // The box keeps blinking. The record is shared: while typing, nothing is hovered.
        if (CUIFrameHandle* typing = FindFrame(g_pFocusEdit->GetFrameId())) {
            typing->Input(&input, UI_INPUT_HIDDEN);
        }
    } else {
        g_nPressedFrame = 0;
    }

    // mended: a notice up takes the mouse first, before the other front frames that would
    // cover it by id (the exit menu, a money window) and before a frame holding the capture
    // (a focused edit box under it would take the press meant for its buttons). A notice that
    // holds the capture itself keeps its place after the captured update.
    const bool noticeCaptured = m_Notices.contains(m_nCaptured);
    if (!noticeCaptured && RouteList(m_Front, input, false, Layer::Notices)) {
        return;
    }

    if (m_nCaptured != 0 && m_nCaptured != -1) {
        CUIFrameHandle* captured = FindFrame(m_nCaptured);
        if (captured == nullptr) {
            m_nCaptured = 0;
            return;
        }
        // Whether or not the cursor is still over it: a drag goes on for this update.
        captured->Input(&input, UI_INPUT_CAPTURED);
        if (g_pFocusEdit != nullptr) {
            m_nCaptured = g_pFocusEdit->GetFrameId();
        } else {
            m_nCaptured = 0;
            g_nPressedFrame = 0;
        }
        g_bUIToolTipShown = 0;
    }

    if (noticeCaptured && RouteList(m_Front, input, false, Layer::Notices)) {
        return;
    }
    if (RouteList(m_Front, input, false, Layer::Others)) {
        return;
    }
    RouteList(m_Shown, input, true, Layer::All);
}

bool CUIManager::InLayer(int frame, Layer layer) const
{
    switch (layer) {
    case Layer::Notices: return m_Notices.contains(frame);
    case Layer::Others: return !m_Notices.contains(frame);
    case Layer::All: break;
    }
    return true;
}

bool CUIManager::RouteList(const std::map<int, CUIFrameHandle*>& list, sUIInput& input, bool clearToolTip, Layer layer)
{
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (!InLayer(it->first, layer)) {
            continue;
        }
        it->second->Input(&input, UI_INPUT_NORMAL);
        if (input.nState == UI_STATE_OVER || input.nState == UI_STATE_PRESSED) {
            // Only the background under the cursor: the hit frame id is -1, which means none.
            if (input.nHitControl != -1) {
                m_nCaptured = input.nHitFrame;
            }
            if (input.nState == UI_STATE_PRESSED) {
                g_nPressedFrame = input.nHitFrame;
            }
            return true;
        }
        // kept: a frame whose control fired (state 4) does not stop the loop.
        if (clearToolTip && input.nState == UI_STATE_NONE) {
            g_bUIToolTipShown = 0;
        }
    }
    return false;
}

void CUIManager::SetDrawStates()
{
    IDirect3DDevice9* device = g_pDirect3DDevice;
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
}

void CUIManager::Draw()
{
    if (g_pDirect3DDevice == nullptr) {
        return;
    }
    SetDrawStates();
    DrawList(m_Shown, Layer::All);
}

void CUIManager::DrawList(const std::map<int, CUIFrameHandle*>& list, Layer layer) const
{
    for (const auto& [id, handle] : list) {
        if (InLayer(id, layer)) {
            handle->Draw();
        }
    }
}

void CUIManager::SpecialDraw()
{
    if (g_pDirect3DDevice == nullptr) {
        return;
    }
    SetDrawStates();
    // mended: a notice is drawn above the other front frames, which by id would cover it.
    DrawList(m_Front, Layer::Others);
    DrawList(m_Front, Layer::Notices);
    if (g_bUIToolTipShown != 0 && g_pUIToolTip != nullptr) {
        g_pUIToolTip->Draw();
    }
}

} // namespace QuorGameEngine
