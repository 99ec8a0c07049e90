/*
 * Builds a group of child images from the sub items of its definition and forwards input, drawing,
 * textures and some data to them. When the selection is -1 every child is drawn; otherwise only
 * the child whose control id equals the selection is drawn. A move-by command shifts the group's
 * own rectangle along with the children.
 */
#include "ui/UIImageGroup.h"

#include "QuorGameEngine/Direct3DDevice.h"
#include "d3d9/D3D9.h"

namespace QuorGameEngine {

CUIImageGroup::~CUIImageGroup() = default;

void CUIImageGroup::Init(const sUIControlDef* def)
{
    CUIControl::Init(def);
    m_nSubItemCount = def->nSubItemCount;
    m_Children.clear();
    m_Children.reserve(def->SubItems.size());
    for (const sUIControlDef& sub : def->SubItems) {
        // The children know the group as their frame and have no owner frame.
        auto child = std::make_unique<CUIImage>(nullptr, sub.nId, m_nControlId);
        child->Init(&sub);
        m_Children.push_back(std::move(child));
    }
}

void CUIImageGroup::Input(sUIInput* input)
{
    // The group runs its own hit test before the children's.
    CUIControl::Input(input);
    for (const auto& child : m_Children) {
        child->Input(input);
        // Any child under the cursor records the group's frame and control id as the hit.
        if (input->nState == UI_STATE_OVER) {
            input->nHitFrame = m_nFrameId;
            input->nHitControl = m_nControlId;
        }
        // The state is cleared after each child, so after the loop the group reports none to its
        // frame.
        input->nState = UI_STATE_NONE;
    }
}

void CUIImageGroup::Draw()
{
    if (m_byVisible == 0 || g_pDirect3DDevice == nullptr) {
        return;
    }
    // Blending is switched on only when the group has alpha, and the states are left set. The
    // frame resets them before the next control.
    if (m_nAlpha != 0) {
        g_pDirect3DDevice->SetRenderState(D3DRS_FOGENABLE, FALSE);
        g_pDirect3DDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    }
    for (const auto& child : m_Children) {
        // The selection is matched against a child's control id, the sub item's id, not its
        // position.
        if (m_nSelected == -1 || child->GetControlId() == m_nSelected) {
            child->Draw();
        }
    }
}

void CUIImageGroup::SetData(sUISetData* data)
{
    switch (data->nCode) {
    case UISET_SELECT:
    // Select and state set the same value; -1 shows every child again.
    case UISET_STATE: m_nSelected = data->a; break;
    case UISET_MOVE_BY:
        MoveBy(data->a, data->b);
        for (const auto& child : m_Children) {
            child->MoveBy(data->a, data->b);
        }
        break;
    case UISET_TEXTURE:
        for (const auto& child : m_Children) {
            child->SetData(data);
        }
        break;
    default:
        // kept: UISET_MOVE_TO sent to the group alone moves its rectangle, not the children.
        CUIControl::SetData(data);
        break;
    }
}

void CUIImageGroup::GetData(sUIGetData* data)
{
    if (data->nCode == UIGET_VALUE) {
        // The value query answers with the selection.
        data->nResult = m_nSelected;
        return;
    }
    CUIControl::GetData(data);
}

// Only the children load textures; the group draws nothing of its own.
void CUIImageGroup::LoadTexture()
{
    for (const auto& child : m_Children) {
        child->LoadTexture();
    }
}

void CUIImageGroup::ReleaseTexture()
{
    for (const auto& child : m_Children) {
        child->ReleaseTexture();
    }
}

} // namespace QuorGameEngine
