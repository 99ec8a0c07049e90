/*
 * Builds one interface window: a background control made from the frame definition, plus controls
 * created by kind and kept both in an id map for lookup and in a passive or interactive list. Draw
 * paints the background and then the mapped controls in id order. Input runs the background first,
 * then walks the interactive controls and folds their result states into one value returned to the
 * caller. CUIFrameHandle wraps an optional frame, so each of its calls does nothing until Create
 * succeeds. Init must run before Draw, Show, Hide or Input, since these use the background without
 * checking it.
 */
#include "ui/UIFrame.h"

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/UIImage.h"
#include "QuorGameEngine/UIManager.h"
#include "d3d9/D3D9.h"
#include "ui/UIBackground.h"
#include "ui/UIButton.h"
#include "ui/UIEditBox.h"
#include "ui/UIGauge.h"
#include "ui/UIImageGroup.h"
#include "ui/UIScrollBar.h"

#include <new>

namespace QuorGameEngine {

namespace {

// Maps a control kind to its class and passes the frame id on to each new control. Image and
// click-image share CUIImage, which tells them apart in its own Init. Any unlisted kind, the
// background kind among them, gives null, and AddControl turns that into false.
std::unique_ptr<CUIControl> MakeControl(CUIFrame* frame, const sUIControlDef& def)
{
    const int id = def.nId;
    const int frameId = frame->GetFrameId();
    switch (def.nKind) {
    case UI_KIND_GAUGE: return std::make_unique<CUIGauge>(frame, id, frameId);
    case UI_KIND_BUTTON: return std::make_unique<CUIButton>(frame, id, frameId);
    case UI_KIND_TOOLTIP_AREA: return std::make_unique<CUIToolTipArea>(frame, id, frameId);
    case UI_KIND_EDIT_BOX: return std::make_unique<CUIEditBox>(frame, id, frameId);
    case UI_KIND_IMAGE_GROUP: return std::make_unique<CUIImageGroup>(frame, id, frameId);
    case UI_KIND_SCROLL_BAR: return std::make_unique<CUIScrollBar>(frame, id, frameId);
    case UI_KIND_IMAGE:
    case UI_KIND_CLICK_IMAGE: return std::make_unique<CUIImage>(frame, id, frameId);
    default: return nullptr;
    }
}

} // namespace

CUIFrame::CUIFrame(int frameId) : m_nFrameId(frameId)
{}

CUIFrame::~CUIFrame() = default;

bool CUIFrame::Init(const sUIFrameDef& def)
{
    // The background takes the frame id as its own id and gets -1 as its frame-id argument.
    m_pBackground = std::make_unique<CUIBackground>(this, def.nFrameId, -1);
    sUIControlDef background;
    background.nId = def.nFrameId;
    background.nKind = UI_KIND_BACKGROUND;
    // The background covers the frame from its origin: a width of 200 and a height of 100 give {0,
    // 0, 200, 100}.
    background.rcRect = {0, 0, def.nWidth, def.nHeight};
    background.nTextureId = def.nTextureId;
    background.nAlpha = def.nAlpha;
    m_pBackground->Init(&background);
    // Returns true whatever the background's Init did.
    return true;
}

void CUIFrame::SetNotify(CUIControl* control, int id)
{
    // An explicit id wins, and -1 takes the id of the control passed: SetNotify(button, -1) on a
    // button with id 7 stores 7. The control is only read when id is -1.
    m_nNotified = id != -1 ? id : control->GetControlId();
}

void CUIFrame::ReloadTextures()
{
    // Reaches only the mapped controls: not the background, and not a control whose id was already
    // taken.
    for (auto& [id, control] : m_Controls) {
        control->ReloadTexture();
    }
}

void CUIFrame::ReleaseTextures()
{
    for (auto& [id, control] : m_Controls) {
        control->ReleaseTexture();
    }
}

void CUIFrame::Draw()
{
    // A hidden background hides the whole frame, including controls whose own flags say visible.
    if (!m_pBackground->IsVisible() || g_pDirect3DDevice == nullptr) {
        return;
    }
    m_pBackground->Draw();
    // The map is ordered by id, so a control with a higher id is drawn over one with a lower id.
    for (auto& [id, control] : m_Controls) {
        // The states are reset before each control because a control's Draw may change them; the
        // image group, for one, turns alpha blending on.
        g_pDirect3DDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
        g_pDirect3DDevice->SetRenderState(D3DRS_FOGENABLE, FALSE);
        g_pDirect3DDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        control->Draw();
    }
}

void CUIFrame::Show(int control)
{
    // UI_FRAME_ITSELF targets the background; an id with no control is ignored.
    if (control == UI_FRAME_ITSELF) {
        m_pBackground->SetVisible(true);
    } else if (CUIControl* found = FindControl(control)) {
        found->SetVisible(true);
    }
}

void CUIFrame::Hide(int control)
{
    if (control == UI_FRAME_ITSELF) {
        m_pBackground->SetVisible(false);
    } else if (CUIControl* found = FindControl(control)) {
        found->SetVisible(false);
    }
}

void CUIFrame::Input(sUIInput* input, int mode)
{
    if (mode == UI_INPUT_HIDDEN) {
        // No control finds the cursor: buttons return to normal and tooltips go down.
        input->pos.x = -99;
    }
    // The background's hit test leaves its result in nState.
    m_pBackground->Input(input);
    // In normal mode, a cursor that is not over the background ends here, and the background's
    // state is what the caller sees.
    if (mode == UI_INPUT_NORMAL && input->nState != UI_STATE_OVER) {
        return;
    }
    input->nState = UI_STATE_NONE;
    // The first frame reached claims the pressed frame, unless another frame has already claimed
    // it or an edit box holds focus.
    if (g_nPressedFrame == 0 && g_pFocusEdit == nullptr) {
        g_nPressedFrame = m_nFrameId;
    }
    // Keeps the last state other than none or over. If a button reports clicked and later controls
    // report only over, the frame still returns clicked.
    int remembered = UI_STATE_OVER;
    for (CUIControl* control : m_Interactive) {
        control->Input(input);
        if (input->nState != UI_STATE_NONE && input->nState != UI_STATE_OVER) {
            remembered = input->nState;
        }
        // Each control starts from a cleared state, so one control's result never reaches the
        // next.
        input->nState = UI_STATE_NONE;
    }
    // Captured and hidden modes always report none; normal mode reports the remembered state,
    // which is over by default.
    input->nState = mode == UI_INPUT_NORMAL ? remembered : UI_STATE_NONE;
}

void CUIFrame::SetData(sUISetData* data)
{
    // A control id reaches just that control; UI_FRAME_ITSELF is sent to the background and to
    // every mapped control, and each one decides whether the code concerns it.
    if (data->nControlId != UI_FRAME_ITSELF) {
        if (CUIControl* found = FindControl(data->nControlId)) {
            found->SetData(data);
        }
        return;
    }
    m_pBackground->SetData(data);
    for (auto& [id, control] : m_Controls) {
        control->SetData(data);
    }
}

void CUIFrame::GetData(sUIGetData* data)
{
    if (data->nControlId == UI_FRAME_ITSELF) {
        m_pBackground->GetData(data);
    } else if (CUIControl* found = FindControl(data->nControlId)) {
        found->GetData(data);
    }
}

// Only the first control created with an id can be found.
CUIControl* CUIFrame::FindControl(int id)
{
    const auto found = m_Controls.find(id);
    return found != m_Controls.end() ? found->second : nullptr;
}

bool CUIFrame::AddControl(const sUIControlDef& def)
{
    std::unique_ptr<CUIControl> control = MakeControl(this, def);
    if (!control) {
        return false;
    }
    // The control is initialised from its definition before it is registered anywhere.
    control->Init(&def);
    CUIControl* added = control.get();
    // The owning vector keeps the raw pointers valid: growing it moves the unique_ptrs, not the
    // controls they point to.
    m_Owned.push_back(std::move(control));
    // The map keeps the first control of an id; a later one is only in its list.
    m_Controls.try_emplace(def.nId, added);
    (def.nKind == UI_KIND_GAUGE ? m_Passive : m_Interactive).push_back(added);
    // The count includes controls whose id was already taken.
    ++m_nControlCount;
    return true;
}

CUIFrameHandle::~CUIFrameHandle() = default;

void CUIFrameHandle::Draw()
{
    if (m_pFrame) {
        m_pFrame->Draw();
    }
}

void CUIFrameHandle::Show(int control)
{
    if (m_pFrame) {
        m_pFrame->Show(control);
    }
}

void CUIFrameHandle::Hide(int control)
{
    if (m_pFrame) {
        m_pFrame->Hide(control);
    }
}

bool CUIFrameHandle::Create(const sUIFrameDef& def)
{
    // The nothrow allocation turns a failed allocation into false. On any failure the previous
    // frame, if there is one, stays in place.
    std::unique_ptr<CUIFrame> frame(new (std::nothrow) CUIFrame(def.nFrameId));
    if (!frame || !frame->Init(def)) {
        return false;
    }
    // Replacing an existing frame destroys the old one together with its controls.
    m_pFrame = std::move(frame);
    return true;
}

bool CUIFrameHandle::AddControl(const sUIControlDef& def)
{
    // False when there is no frame yet.
    return m_pFrame && m_pFrame->AddControl(def);
}

void CUIFrameHandle::Input(sUIInput* input, int mode)
{
    if (m_pFrame) {
        m_pFrame->Input(input, mode);
    }
}

void CUIFrameHandle::ReloadTextures()
{
    if (m_pFrame) {
        m_pFrame->ReloadTextures();
    }
}

void CUIFrameHandle::ReleaseTextures()
{
    if (m_pFrame) {
        m_pFrame->ReleaseTextures();
    }
}

void CUIFrameHandle::SetData(sUISetData* data)
{
    if (m_pFrame) {
        m_pFrame->SetData(data);
    }
}

void CUIFrameHandle::GetData(sUIGetData* data)
{
    if (m_pFrame) {
        m_pFrame->GetData(data);
    }
}

} // namespace QuorGameEngine
