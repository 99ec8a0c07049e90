// The three pop-up menus: the radial menu around a point, the sub-menu beside a point and
// the combo list under a control. Each is a frame made at run time in the front list, with
// an almost transparent background that still takes the mouse.
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "ui/UIFrame.h"

#include <cmath>

namespace QuorGameEngine {

namespace {

constexpr int kRingSize = 120;
constexpr int kRingRadius = 40;
constexpr int kRingItemHalf = 26;
constexpr int kSubMenuWidth = 90;
constexpr int kSubMenuItemHeight = 36;
constexpr int kComboItemHeight = 28;
// kept: the list frames are n x 72 high while their items are 36 or 28 high.
constexpr int kListFrameStep = 72;
constexpr int kPopBackgroundAlpha = 1;

const sUIPopItem kMissingItem{0, 0, nullptr};

const sUIPopItem& ItemAt(std::span<const sUIPopItem> items, int i)
{
    return static_cast<std::size_t>(i) < items.size() ? items[static_cast<std::size_t>(i)] : kMissingItem;
}

} // namespace

CUIFrameHandle* CUIManager::MakePopFrame(int frame, int width, int height)
{
    // mended: an id that names a loaded window builds nothing; the table would keep the
    // window, orphan the new frame and let the next delete remove the window.
    if (m_Frames.contains(frame)) {
        return nullptr;
    }
    auto handle = std::make_unique<CUIFrameHandle>();
    if (!handle->Create({frame, width, height, 0, 0, kPopBackgroundAlpha})) {
        return nullptr;
    }
    CUIFrameHandle* made = handle.get();
    m_Frames.emplace(frame, std::move(handle));
    m_Front.insert_or_assign(frame, made);
    return made;
}

void CUIManager::AddPopItem(CUIFrameHandle* handle, int id, const sRect& rect, const sUIPopItem& item)
{
    sUIControlDef def;
    def.nId = id;
    def.rcRect = rect;
    def.nAlpha = 255;
    def.fU = 1.0f;
    def.fV = 1.0f;
    if (item.nIsButton != 0) {
        def.nKind = UI_KIND_BUTTON;
        def.nTextureId = UIWrapAdd(item.nTextureId, 1);
        def.nOverTextureId = UIWrapAdd(item.nTextureId, 2);
        def.nPressedTextureId = UIWrapAdd(item.nTextureId, 3);
    } else {
        def.nKind = UI_KIND_IMAGE;
        def.nTextureId = item.nTextureId;
    }
    handle->AddControl(def);
}

void CUIManager::MakePopMenuItems(int x, int y, int frame, int n, std::span<const sUIPopItem> items)
{
    DeletePopMenu();
    CUIFrameHandle* handle = MakePopFrame(frame, kRingSize, kRingSize);
    if (handle == nullptr) {
        return;
    }
    m_nPopMenu = frame;
    SetPosition(frame, -kRingSize / 2, -kRingSize / 2);
    // mended: no items make an empty ring instead of dividing 360 by 0.
    const int step = n > 0 ? 360 / n : 0;
    for (int i = 0; i < n; ++i) {
        // kept: 3.14 rather than pi, and truncation, as the menus were laid out with.
        const double radians = static_cast<double>(i * step) * 3.14 / 180.0;
        const int dx = UITruncToInt(std::sin(radians) * kRingRadius);
        const int dy = UITruncToInt(std::cos(radians) * -kRingRadius);
        const sUIPopItem& item = ItemAt(items, i);
        AddPopItem(handle, i, {dx - kRingItemHalf, dy - kRingItemHalf, dx + kRingItemHalf, dy + kRingItemHalf}, item);
        SetToolTip(frame, i, 4, item.pText, 0);
    }
    SetPosition(frame, UIWrapSub(x, kRingSize / 2), UIWrapSub(y, kRingSize / 2));
    // kept: controls 0, 1 and 2 whether or not they exist; a button then ignores the next
    // two presses over it.
    for (int i = 0; i < 3; ++i) {
        SetData(frame, i, UISET_MODE, 2, 0, 0);
    }
}

void CUIManager::BuildListMenu(int frame, int n, std::span<const sUIPopItem> items, int width, int itemHeight, int left,
                               int top)
{
    DeletePopSubMenu();
    CUIFrameHandle* handle = MakePopFrame(frame, width, n * kListFrameStep);
    if (handle == nullptr) {
        return;
    }
    m_nPopSubMenu = frame;
    sFont* font = GetFont("Arial", 15);
    for (int i = 0; i < n; ++i) {
        const sUIPopItem& item = ItemAt(items, i);
        AddPopItem(handle, i, {0, itemHeight * i, width, itemHeight * i + itemHeight}, item);
        SetString(frame, i, item.pText, font);
    }
    SetPosition(frame, left, top);
}

void CUIManager::MakePopSubMenuItems(int side, int x, int y, int frame, int n, std::span<const sUIPopItem> items)
{
    const int left = side == 1 ? UIWrapAdd(x, 5) : UIWrapSub(x, 80);
    BuildListMenu(frame, n, items, kSubMenuWidth, kSubMenuItemHeight, left, y);
}

void CUIManager::MakePopComboMenuItems(int width, int right, int y, int frame, int n, std::span<const sUIPopItem> items)
{
    BuildListMenu(frame, n, items, width, kComboItemHeight, UIWrapSub(right, width), y);
}

void CUIManager::DeletePopFrame(int& popId)
{
    if (popId == 0) {
        return;
    }
    const auto found = m_Frames.find(popId);
    if (found != m_Frames.end()) {
        found->second->ReleaseTextures();
        m_Front.erase(popId);
        // mended: Show may have put it in the shown list too; it must not stay there deleted.
        m_Shown.erase(popId);
        m_nCaptured = 0;
        m_Frames.erase(found);
    }
    popId = 0;
    g_bUIToolTipShown = 0;
}

void CUIManager::DeletePopMenu()
{
    DeletePopFrame(m_nPopMenu);
}

void CUIManager::DeletePopSubMenu()
{
    DeletePopFrame(m_nPopSubMenu);
}

} // namespace QuorGameEngine
