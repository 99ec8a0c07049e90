// The confirmation notices: one of the notice frames filled with its captions and text,
// moved and shown in front, with the post value its buttons' clicks carry.
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"

namespace QuorGameEngine {

namespace {

constexpr BYTE kNoticeOkCancel = 55;
constexpr BYTE kNoticeOk = 56;
constexpr BYTE kNoticeTeachOrLovers = 60;
constexpr BYTE kNoticeEndRelationship = 61;

} // namespace

bool CUIManager::ShowNotice(const char* text, BYTE type, BYTE postValue, int x, int y)
{
    const int used = type == kNoticeTeachOrLovers || type == kNoticeEndRelationship ? kNoticeOkCancel : type;
    // mended: types 60 and 61 fill frame 55, so they are refused while it is up too; else they
    // would take the place of an open confirmation, whose answer would never come.
    if (m_Shown.contains(type) || m_Front.contains(type) || m_Shown.contains(used) || m_Front.contains(used)) {
        return false;
    }
    // mended: without its frame there is no notice, and the flag must not go up for none.
    if (FindFrame(used) == nullptr) {
        return false;
    }
    sFont* font = GetFont("Arial", 15);
    switch (type) {
    case kNoticeOkCancel:
        SetString(used, 1, "Ok", font);
        SetString(used, 2, "Cancel", font);
        SetString(used, 3, text, font);
        break;
    case kNoticeOk:
        SetString(used, 1, "Ok", font);
        SetString(used, 2, text, font);
        break;
    case kNoticeTeachOrLovers:
        SetString(used, 1, "Teach-Student", font);
        SetString(used, 2, "Lovers", font);
        SetString(used, 3, text, font);
        break;
    case kNoticeEndRelationship:
        SetString(used, 1, "End Relationship", font);
        SetString(used, 2, "Cancel", font);
        SetString(used, 3, text, font);
        break;
    default: break;
    }
    SetPosition(used, x, y);
    m_byNotice = 1;
    g_nPostMsg = postValue;
    ForwardShow(used);
    m_Notices.insert(used);
    return true;
}

void CUIManager::HideNotice(BYTE frame)
{
    Hide(frame, UI_FRAME_ITSELF);
    // kept: only this clears the notice flag.
    m_byNotice = 0;
    g_nPostMsg = 0;
}

} // namespace QuorGameEngine
