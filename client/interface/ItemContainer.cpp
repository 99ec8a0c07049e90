/*
 * Keeps the client's item containers as slots of owned sItem records, with screen quads for icons
 * and force mark overlays. CItemContainer holds the slots, builds an icon from each slot's rect,
 * draws the icons and then the hovered slot's tooltip, and on deactivation either frees staged
 * items or returns them to their source. CItemGrid lays cells on a 41-pixel pitch from its
 * window's first control. CItemSlotList takes each slot's rect from a listed window control. A
 * static layout table ties each container type to its window and controls. The equipment list also
 * dresses the own character's model and tracks blinking low-durability warnings.
 */
#include "interface/ItemContainer.h"

#include <algorithm>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/PopUp.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/UIManager.h"
#include "d3d9/D3D9.h"
#include "interface/HeldItem.h"
#include "interface/InterfaceGlobals.h"
#include "interface/Item.h"
#include "interface/LocalPlayer.h"
#include "interface/Notices.h"
#include "interface/WindowIds.h"
#include "interface/windows/InventoryWindow.h"
#include "world/EquipmentLook.h"
#include "world/WorldObjectTable.h"

using QuorGameEngine::g_pDirect3DDevice;
using QuorGameEngine::QuorInput::g_ptMouse;

// Equipment slot indices whose durability is at or below the soft limit, filled by
// UpdateDurabilityWatch and drawn by DrawDurabilityWarnings; each slot appears at most once.
std::vector<BYTE> g_vecDurabilityWarn;
BYTE g_bDoubleClickDone = 0;
// Container type whose slot tooltip was last built, compared with the hovered type so a tooltip is
// rebuilt only when the box changes.
BYTE g_byTooltipBoxType = kNoBoxType;
// Container type under the mouse this frame; kNoBoxType while nothing is hovered or the mouse
// holds something.
BYTE g_byHoverBoxType = kNoBoxType;

namespace {

// Grid cells sit 41 pixels apart: in a 5-column grid, slot 7 is column 2, row 1, so its icon
// starts at origin + (82, 41).
constexpr int kCellPitch = 41;
constexpr int kMoneyImageTexture = 50000319;
constexpr DWORD kWhite = 0xFFFFFFFF;

// clang-format off
constexpr sContainerLayout kLayouts[] = {
    {ITEMBOX_EQUIP, WND_INVENTORY, 0, 9, {11, 6, 12, 9, 8, 7, 5, 13, 10}, {0, 1, 7, 3}},
    {ITEMBOX_INVENTORY, WND_INVENTORY, 17, 0, {}, {}},
    {ITEMBOX_TRADE_MINE, WND_TRADE, 37, 0, {}, {}},
    {ITEMBOX_TRADE_OTHER, WND_TRADE, 13, 0, {}, {}},
    {ITEMBOX_NPC_TRADE, WND_NPC_TRADE, 7, 0, {}, {}},
    {ITEMBOX_STORAGE, WND_NPC_TRADE, 7, 0, {}, {}},
    {ITEMBOX_IMBUE, WND_IMBUE, 0, 4, {5, 6, 7, 8}, {0, 1, 1, 3}},
    {ITEMBOX_PET_INVENTORY, WND_PET_INVENTORY, 5, 0, {}, {}},
    {ITEMBOX_PET, WND_PET, 0, 6, {32, 30, 31, 28, 29, 33}, {0, 4, 4, 2}},
    {ITEMBOX_MY_STORE, WND_PERSONAL_STORE, 15, 0, {}, {}},
    {ITEMBOX_STORE_VISIT, WND_NPC_TRADE, 7, 0, {}, {}},
    {ITEMBOX_ITEM_MALL, WND_NPC_TRADE, 7, 0, {}, {}},
    {ITEMBOX_COMBINE, WND_COMBINE, 7, 0, {}, {}},
    {ITEMBOX_REFINE, WND_REFINE, 0, 4, {8, 11, 10, 9}, {0, 1, 1, 3}},
    {ITEMBOX_SELLING_TAG, WND_NPC_TRADE, 7, 0, {}, {}},
    {ITEMBOX_GATHERING, WND_GATHERING, 0, 10, {5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, {0, 0, 2, 9}},
    {ITEMBOX_CHEST_COMBAT, WND_CHEST_COMBAT, 0, 3, {5, 6, 7}, {0, 0, 0, 2}},
};
// clang-format on

// Warning icons of the equipment slots (0: none).
constexpr int kWarnTextures[CItemSlotList::kWarnSlots] = {887, 885, 890, 889, 0, 888, 886, 0, 1071};
// Warning icons are 30-pixel squares laid left to right, slot n at x = 30 * n.
constexpr int kWarnSize = 30;
// Durability percentage at or below which an equipment slot joins the warning list.
constexpr int kDurabilitySoftLimit = 20;
// Half period of the warning blink: the icons toggle at most once per 500 ms.
constexpr DWORD kBlinkMs = 500;
// Event items (class 8) are skipped by the durability watch and keep whatever warning state they
// had.
constexpr BYTE kEventItemClass = 8;

// Container types whose items stay in their slots when the window deactivates; every other type
// empties on Deactivate.
bool KeepsItems(BYTE type)
{
    switch (type) {
    case ITEMBOX_EQUIP:
    case ITEMBOX_INVENTORY:
    case ITEMBOX_PET_INVENTORY:
    case 9:
    case 16:
    case ITEMBOX_PET:
    case ITEMBOX_GATHERING: return true;
    default: return false;
    }
}

// Staging containers whose items go back to their source slot on deactivation instead of being
// freed.
bool ReturnsItems(BYTE type)
{
    return type == ITEMBOX_IMBUE || type == ITEMBOX_COMBINE || type == ITEMBOX_REFINE || type == ITEMBOX_CHEST_COMBAT;
}

// The corners come in the order top-left, top-right, bottom-left, bottom-right, all white, with
// texture coordinates spanning the whole texture.
void Corners(sScreenVertex (&v)[4], float l, float t, float r, float b)
{
    v[0] = {l, t, 0.0f, 1.0f, kWhite, 0.0f, 0.0f};
    v[1] = {r, t, 0.0f, 1.0f, kWhite, 1.0f, 0.0f};
    v[2] = {l, b, 0.0f, 1.0f, kWhite, 0.0f, 1.0f};
    v[3] = {r, b, 0.0f, 1.0f, kWhite, 1.0f, 1.0f};
}

// Fills the quad, making its buffer when it has none.
void PlaceQuad(ScreenQuad& quad, int l, int t, int r, int b)
{
    sScreenVertex v[4];
    Corners(v, static_cast<float>(l), static_cast<float>(t), static_cast<float>(r), static_cast<float>(b));
    // A quad that already has a buffer is rewritten in place, so moving an icon each frame creates
    // no new buffer.
    if (quad.Created())
        quad.Write(v);
    else
        quad.Create(v);
}

// Point sampling keeps small icons sharp instead of blurring them with filtering.
void SetPointFilter()
{
    if (g_pDirect3DDevice == nullptr)
        return;
    g_pDirect3DDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    g_pDirect3DDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
}

// The control's rectangle; nothing without an interface or when the control is not there.
std::optional<sRect> ControlRect(int window, int control)
{
    if (g_pUIManager == nullptr)
        return std::nullopt;
    // The rect starts inverted (right < left), so a query that fills nothing reads as a missing
    // control.
    RECT rect{-1, -1, -2, -2};
    g_pUIManager->GetRegionData(window, control, rect);
    if (rect.right < rect.left)
        return std::nullopt;
    return sRect{static_cast<int>(rect.left), static_cast<int>(rect.top), static_cast<int>(rect.right),
                 static_cast<int>(rect.bottom)};
}

// The local player's held-item object; it may be null, so every caller checks before use.
CHeldItem* Held()
{
    return g_LocalPlayer.pHeldItem.get();
}

// Records what an equipment slot holds and dresses the own character's model in it.
void WearOnOwnCharacter(BYTE slot, WORD type, BYTE grade, BYTE look)
{
    CLocalPlayer& player = g_LocalPlayer;
    player.wEquipType[slot] = type;
    player.byEquipGrade[slot] = grade;
    player.byEquipLook[slot] = look;
    // The caller must ensure g_pMyCharEntry and its pObject are non-null, as both SlotList callers
    // check before calling.
    ApplyEquipmentLook(g_pMyCharEntry->pObject, player.wEquipType, player.byEquipGrade, player.byEquipLook);
}

} // namespace

// All four edges are inclusive, so a point on the right or bottom border still hits.
bool IsPointInRect(const sRect& rect, const sPoint& point)
{
    return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top && point.y <= rect.bottom;
}

void SetItemIconStates()
{
    IDirect3DDevice9* device = g_pDirect3DDevice;
    if (device == nullptr)
        return;
    // Overlay states first, then vertex colour as the diffuse source and clamped addressing, so an
    // icon's edge texels do not wrap.
    SetOverlayStates(device);
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
}

// Linear search over the layout table. Grid types have listCount 0 and a first control, while slot
// lists name each control. An unknown type returns null, and both UpdateLayout methods then do
// nothing.
const sContainerLayout* FindContainerLayout(BYTE type)
{
    for (const sContainerLayout& layout : kLayouts) {
        if (layout.type == type)
            return &layout;
    }
    return nullptr;
}

int ForceCountTexture(int count)
{
    // Counts 1 to 3 map to consecutive textures (count 2 gives 1365); any other count gives 0,
    // meaning no texture.
    return count >= 1 && count <= 3 ? 1363 + count : 0;
}

int ForceMarkTexture(BYTE mark)
{
    // Only marks with element 1 to 5 and level 0 or 1 have a texture; any other mark returns 0.
    switch (mark) {
    case 10: return 1314;
    case 11: return 1313;
    case 20: return 1306;
    case 21: return 1305;
    case 30: return 1312;
    case 31: return 1311;
    case 40: return 1310;
    case 41: return 1309;
    case 50: return 1308;
    case 51: return 1307;
    default: return 0;
    }
}

// ---- base ---------------------------------------------------------------------------------

CItemContainer::CItemContainer(BYTE type, BYTE slotCount)
    : bySlotCount(slotCount),
      byType(type),
      vecItems(slotCount, nullptr),
      vecIconBuffers(slotCount),
      vecIconTextures(slotCount, nullptr),
      vecSlotRects(slotCount),
      vecForceCountBuffers(slotCount),
      vecForceMarkBuffers{std::vector<ScreenQuad>(slotCount), std::vector<ScreenQuad>(slotCount),
                          std::vector<ScreenQuad>(slotCount)}
{}

// The container owns every record in its slots, so destroying it frees them.
CItemContainer::~CItemContainer()
{
    for (sItem* item : vecItems)
        delete item;
}

// Run before a slot frees its record, so the held item never keeps a pointer to a deleted record.
void CItemContainer::ForgetIfHeld(const sItem* item)
{
    CHeldItem* held = Held();
    if (held != nullptr && item != nullptr && held->pItem == item)
        held->ReleaseItem();
}

// With bDelete false the record is only detached, for an item moving elsewhere; the quads are
// released either way. Slots out of range return false and change nothing.
bool CItemContainer::EmptySlot(BYTE slot, bool bDelete)
{
    if (!HasSlot(slot) || slot >= bySlotCount)
        return false;
    if (bDelete && vecItems[slot] != nullptr) {
        ForgetIfHeld(vecItems[slot]);
        delete vecItems[slot];
    }
    vecItems[slot] = nullptr;
    ReleaseQuads(slot);
    return true;
}

void CItemContainer::ReleaseQuads(BYTE slot)
{
    vecIconBuffers[slot].Release();
    vecIconTextures[slot] = nullptr;
    vecForceCountBuffers[slot].Release();
    for (std::vector<ScreenQuad>& marks : vecForceMarkBuffers)
        marks[slot].Release();
}

// Type info is loaded first so the icon id and cell size exist before BuildIcon runs. Setting the
// same record again does not delete it.
int CItemContainer::SetItem(BYTE slot, sItem* item)
{
    if (!HasSlot(slot) || slot >= bySlotCount || item == nullptr)
        return 0;
    LoadItemTypeInfo(item);
    item->byContainerType = byType;
    item->bySlot = slot;
    // mended: the slot owns its record; one it held before is deleted, not lost.
    if (sItem* old = vecItems[slot]; old != nullptr && old != item) {
        ForgetIfHeld(old);
        delete old;
    }
    vecItems[slot] = item;
    BuildIcon(slot, item);
    return 1;
}

int CItemContainer::RemoveItem(BYTE slot, bool bDelete)
{
    if (!EmptySlot(slot, bDelete))
        return 0;
    // Grid rects are recomputed per item in BuildIcon, so an emptied grid slot drops its rect and
    // stops hit testing.
    vecSlotRects[slot].reset();
    return 1;
}

// The base has no lookup and always answers null; the grid and the slot list answer for their own
// layouts.
sItem* CItemContainer::GetItem(int slot) const
{
    static_cast<void>(slot);
    return nullptr;
}

sItem* CItemContainer::FindItemBySrcSlot(int slot) const
{
    static_cast<void>(slot);
    return nullptr;
}

void CItemContainer::Refresh()
{
    // The pet and personal store windows update their layout even when empty; all containers
    // update again before each occupied slot, since a window may have moved.
    if (byType == ITEMBOX_PET || byType == ITEMBOX_MY_STORE)
        UpdateLayout();
    for (std::size_t slot = 0; slot < vecItems.size(); ++slot) {
        if (vecItems[slot] == nullptr)
            continue;
        UpdateLayout();
        BuildIcon(static_cast<BYTE>(slot), vecItems[slot]);
    }
}

void CItemContainer::BuildIcon(BYTE slot, sItem* item)
{
    // A slot without a rect gets no icon; the grid computes the rect before calling this.
    if (!HasSlot(slot) || item == nullptr || !vecSlotRects[slot])
        return;
    const sRect rc = *vecSlotRects[slot];
    PlaceQuad(vecIconBuffers[slot], rc.left, rc.top, rc.right, rc.bottom);
    vecIconTextures[slot] = QuorGameEngine::QuorPak::GetTexture(item->nIconId, 1);

    const int count = item->byForceCount;
    // Force overlays exist only for classes 1 to 4 with at least one mark; otherwise any overlays
    // left from an earlier item are released.
    if (count == 0 || item->byClass < 1 || item->byClass > 4) {
        vecForceCountBuffers[slot].Release();
        for (std::vector<ScreenQuad>& marks : vecForceMarkBuffers)
            marks[slot].Release();
        return;
    }
    // The count badge grows with the count: 12, 28 or 44 pixels tall for 1, 2 or 3 marks.
    const int h = count == 1 ? 12 : (count == 2 ? 28 : 44);
    // Classes 1 and 2 place the overlays 65 to 67 pixels in from the left; other classes use a
    // narrow column 5 to 17 pixels from the right edge.
    const bool wide = item->byClass <= 2;
    const int L = rc.left, R = rc.right, B = rc.bottom;
    if (wide)
        PlaceQuad(vecForceCountBuffers[slot], L + 65, B - h, R, B);
    else
        PlaceQuad(vecForceCountBuffers[slot], R - 17, B - h + 2, R - 5, B + 2);
    // Marks 1 to 3 from the bottom up: (top, bottom) above B for each shape.
    constexpr int kWide[3][2] = {{12, 0}, {26, 16}, {42, 32}};
    constexpr int kNarrow[3][2] = {{10, -2}, {24, 14}, {40, 30}};
    // Example: a wide item's second mark spans from B - 26 to B - 16. A zero mark releases its
    // quad, so no stale mark is drawn.
    for (int i = 0; i < 3; ++i) {
        ScreenQuad& quad = vecForceMarkBuffers[static_cast<std::size_t>(i)][slot];
        if (item->byForce[i] == 0) {
            quad.Release();
            continue;
        }
        if (wide)
            PlaceQuad(quad, L + 67, B - kWide[i][0], R, B - kWide[i][1]);
        else
            PlaceQuad(quad, R - 17, B - kNarrow[i][0], R - 5, B - kNarrow[i][1]);
    }
}

void CItemContainer::Activate()
{
    // Marking the tooltip dirty forces a rebuild on the next hover, even over the same slot.
    bTooltipDirty = 1;
    bActive = 1;
    Refresh();
}

void CItemContainer::Deactivate(int arg)
{
    static_cast<void>(arg);
    bActive = 0;
    if (KeepsItems(byType))
        return;
    // For a returning type the slot pointer is cleared before ReturnStagedItem, so the RemoveItem
    // below only releases quads and cannot delete the returned record. Any other type has its
    // records deleted.
    for (std::size_t i = 0; i < vecItems.size(); ++i) {
        sItem* item = vecItems[i];
        if (item == nullptr)
            continue;
        const auto slot = static_cast<BYTE>(i);
        if (ReturnsItems(byType)) {
            vecItems[i] = nullptr;
            ReturnStagedItem(item);
        }
        RemoveItem(slot, true);
    }
}

void CItemContainer::ReturnStagedItem(sItem* item) const
{
    if (item == nullptr)
        return;
    // mended: staged items go back only into a source that exists and has the slot free;
    // otherwise the client copy goes (the server still holds the item).
    CItemContainer* source = g_LocalPlayer.Container(item->bySrcContainer);
    // The item goes back only into a different existing container whose source slot is still
    // empty. SetItem then takes ownership and repositions it.
    const bool back = source != nullptr && source != this && source->GetItem(item->bySrcSlot) == nullptr &&
                      source->SetItem(item->bySrcSlot, item) != 0;
    if (back) {
        // For the inventory the source container index is also the page, so it is copied into
        // byPage.
        if (source->byType == ITEMBOX_INVENTORY)
            item->byPage = item->bySrcContainer;
        return;
    }
    // When no source takes the item, it is dropped from the held item first and then deleted.
    ForgetIfHeld(item);
    delete item;
}

int CItemContainer::SlotUnderMouse() const
{
    // Returns the first occupied slot whose rect holds the cursor, or -1; empty slots are never
    // hit.
    for (std::size_t slot = 0; slot < vecItems.size(); ++slot) {
        if (vecItems[slot] != nullptr && vecSlotRects[slot] && IsPointInRect(*vecSlotRects[slot], g_ptMouse))
            return static_cast<int>(slot);
    }
    return -1;
}

int CItemContainer::HandlePress(PressButton button)
{
    if (bActive == 0)
        return 0;
    // Left presses pick the item up; any other button runs the item's click action. An inactive
    // container ignores both.
    return button == PressButton::Left ? PickUpItem() : ItemClickAction();
}

sItem* CItemContainer::FindItemByUid(DWORD uid) const
{
    for (sItem* item : vecItems) {
        if (item != nullptr && item->dwUid == uid)
            return item;
    }
    return nullptr;
}

sItem* CItemContainer::FindItemByType(WORD typeId) const
{
    for (sItem* item : vecItems) {
        if (item != nullptr && item->wTypeId == typeId)
            return item;
    }
    return nullptr;
}

int CItemContainer::DropHeld()
{
    // The base only reports whether the cursor is inside its bounds; it places nothing.
    return IsPointInRect(rcBounds, g_ptMouse) ? 1 : 0;
}

int CItemContainer::DropHeldAt(int slot)
{
    CHeldItem* held = Held();
    if (held == nullptr)
        return 1;
    // An item takes precedence over money. With nothing held, or no held object, the drop is still
    // reported as handled.
    if (held->HasItem() != 0)
        return DropItemAt(slot);
    if (held->HasMoney() != 0)
        return DropMoneyAt(slot);
    return 1;
}

void CItemContainer::Draw()
{
    if (bActive == 0)
        return;
    SetPointFilter();
    // All icons draw in the first pass and tooltips in the second, so a tooltip is never covered
    // by a later slot's icon.
    for (std::size_t slot = 0; slot < vecItems.size(); ++slot) {
        if (vecItems[slot] != nullptr)
            DrawSlot(static_cast<BYTE>(slot));
    }
    for (std::size_t slot = 0; slot < vecItems.size(); ++slot) {
        if (vecItems[slot] != nullptr)
            DrawHoverTooltip(static_cast<BYTE>(slot));
    }
}

void CItemContainer::DrawSlot(BYTE slot)
{
    if (!HasSlot(slot) || vecItems[slot] == nullptr || !vecIconBuffers[slot].Created())
        return;
    const sItem& item = *vecItems[slot];
    SetItemIconStates();
    vecIconBuffers[slot].Draw(vecIconTextures[slot]);
    // The badge and marks draw only for counts 1 to 3 with a built badge quad.
    if (!vecForceCountBuffers[slot].Created() || item.byForceCount < 1 || item.byForceCount > 3)
        return;
    vecForceCountBuffers[slot].Draw(QuorGameEngine::QuorPak::GetTexture(ForceCountTexture(item.byForceCount), 1));
    for (int i = 0; i < 3; ++i) {
        const ScreenQuad& quad = vecForceMarkBuffers[static_cast<std::size_t>(i)][slot];
        if (item.byForce[i] == 0 || !quad.Created())
            continue;
        const int texture = ForceMarkTexture(item.byForce[i]);
        // kept: a mark without a texture still draws its quad.
        quad.Draw(texture != 0 ? QuorGameEngine::QuorPak::GetTexture(texture, 1) : nullptr);
    }
}

void CItemContainer::DrawHoverTooltip(BYTE slot)
{
    if (!HasSlot(slot) || vecItems[slot] == nullptr || !vecSlotRects[slot])
        return;
    // Leaving the tooltip's slot clears nTooltipSlot, so hovering it again rebuilds the tooltip.
    if (!IsPointInRect(*vecSlotRects[slot], g_ptMouse)) {
        if (slot == nTooltipSlot)
            nTooltipSlot = -1;
        return;
    }
    const CHeldItem* held = Held();
    // While the mouse holds anything, no tooltip shows and hover is cleared.
    if (held != nullptr && held->IsHolding() != 0) {
        nHoverSlot = -1;
        g_byHoverBoxType = kNoBoxType;
        return;
    }
    const BYTE type = vecItems[slot]->byContainerType;
    nHoverSlot = slot;
    g_byHoverBoxType = type;
    // Rebuilding only on a change of slot or box type, or when dirty, spares a tooltip rebuild
    // every frame the cursor rests.
    if (slot != nTooltipSlot || type != g_byTooltipBoxType || bTooltipDirty != 0) {
        nTooltipSlot = slot;
        g_byTooltipBoxType = type;
        bTooltipDirty = 0;
        BuildItemTooltip(slot);
    }
    if (g_LocalPlayer.pItemToolTip)
        g_LocalPlayer.pItemToolTip->Draw();
}

// ---- grid ---------------------------------------------------------------------------------

CItemGrid::CItemGrid(BYTE type, BYTE columns, BYTE rows)
    : CItemContainer(type, static_cast<BYTE>(columns * rows)),
      byColumns(columns),
      byRows(rows)
{
    UpdateLayout();
}

void CItemGrid::UpdateLayout()
{
    const sContainerLayout* layout = FindContainerLayout(byType);
    // Only grid layouts (listCount 0) apply. A missing first control leaves the previous origin in
    // place.
    if (layout == nullptr || layout->listCount != 0)
        return;
    if (std::optional<sRect> first = ControlRect(layout->window, layout->firstControl)) {
        nOriginX = first->left;
        nOriginY = first->top;
    }
    // Bounds cover every cell: 8 columns by 5 rows give 328 by 205 pixels from the origin.
    rcBounds = {nOriginX, nOriginY, nOriginX + byColumns * kCellPitch, nOriginY + byRows * kCellPitch};
    // Only the inventory gets the money area image, and it is built once.
    if (byType != ITEMBOX_INVENTORY || pBackBuffer.Created())
        return;
    if (std::optional<sRect> money = ControlRect(WND_INVENTORY, ControlId(InventoryControl::MoneyArea))) {
        PlaceQuad(pBackBuffer, money->left, money->top, money->right, money->bottom);
        pBackTexture = QuorGameEngine::QuorPak::GetTexture(kMoneyImageTexture, 1);
    }
}

void CItemGrid::BuildIcon(BYTE slot, sItem* item)
{
    if (!HasSlot(slot) || item == nullptr || byColumns == 0)
        return;
    const int x = kCellPitch * (slot % byColumns) + nOriginX;
    const int y = kCellPitch * (slot / byColumns) + nOriginY;
    // The rect spans byWidth by byHeight cells of byCellWidth by byCellHeight pixels, so a 2-by-2
    // item covers four cells.
    vecSlotRects[slot] = sRect{x, y, x + byCellWidth * item->byWidth, y + byCellHeight * item->byHeight};
    CItemContainer::BuildIcon(slot, item);
}

sItem* CItemGrid::GetItem(int cell) const
{
    // Cell 255 stands for no cell and answers null.
    if (cell == 255 || !HasSlot(cell) || byColumns == 0)
        return nullptr;
    // Scanned in slot order as a cell map would be filled: a later item wins a shared cell.
    sItem* found = nullptr;
    const int columns = byColumns;
    for (std::size_t i = 0; i < vecItems.size(); ++i) {
        sItem* item = vecItems[i];
        if (item == nullptr)
            continue;
        const int own = static_cast<int>(i);
        if (own == cell) {
            found = item;
            continue;
        }
        // kept: an item one cell wide maps only its own cell, however tall.
        if (item->byWidth != 2)
            continue;
        // mended: an item in the last column maps no cell of the next row.
        const bool right = own % columns + 1 < columns;
        // Example with 5 columns: a 2-wide item at slot 3 covers 3, 4, 8 and 9; at slot 4 in the
        // last column, it covers only 4 and 9.
        if ((right && cell == own + 1) || cell == own + columns || (right && cell == own + columns + 1))
            found = item;
    }
    return found;
}

int CItemGrid::DropHeld()
{
    if (bActive == 0 || !IsPointInRect(rcBounds, g_ptMouse))
        return 0;
    // Over a visited store the drop counts as handled and a held item is cancelled back to its
    // slot.
    if (byType == ITEMBOX_STORE_VISIT) {
        // A visited store takes no drops: the item goes back.
        if (CHeldItem* held = Held(); held != nullptr && held->HasItem() != 0)
            held->Cancel();
        return 1;
    }
    const sContainerLayout* layout = FindContainerLayout(byType);
    if (layout != nullptr) {
        // Cells are hit-tested by their window controls, firstControl + cell. When none holds the
        // cursor, cell 255 is passed on.
        for (int cell = 0; cell < bySlotCount; ++cell) {
            std::optional<sRect> rect = ControlRect(layout->window, layout->firstControl + cell);
            if (rect && IsPointInRect(*rect, g_ptMouse))
                return DropHeldAt(cell);
        }
    }
    return DropHeldAt(255);
}

void CItemGrid::Draw()
{
    if (bActive == 0)
        return;
    SetPointFilter();
    // The money area image draws under the icons.
    if (pBackBuffer.Created()) {
        SetItemIconStates();
        pBackBuffer.Draw(pBackTexture);
    }
    CItemContainer::Draw();
}

// ---- slot list ----------------------------------------------------------------------------

CItemSlotList::CItemSlotList(BYTE type, BYTE slotCount) : CItemContainer(type, slotCount)
{
    UpdateLayout();
    if (type == ITEMBOX_EQUIP)
        BuildWarnQuads();
}

void CItemSlotList::BuildWarnQuads()
{
    // Slots 0 to 5 sit at y 730 and slots 6 to 8 at y 700; for example, slot 8 spans x 240 to 270,
    // y 700 to 730.
    for (int slot = 0; slot < kWarnSlots; ++slot) {
        const int x = kWarnSize * slot;
        const int top = slot <= 5 ? 730 : 700;
        PlaceQuad(pWarnBuffers[static_cast<std::size_t>(slot)], x, top, x + kWarnSize, top + kWarnSize);
        const int texture = kWarnTextures[slot];
        // Slots whose texture entry is 0 draw their quad with a null texture.
        pWarnTextures[static_cast<std::size_t>(slot)] =
            texture != 0 ? QuorGameEngine::QuorPak::GetTexture(texture, 0) : nullptr;
    }
}

void CItemSlotList::UpdateLayout()
{
    const sContainerLayout* layout = FindContainerLayout(byType);
    if (layout == nullptr || layout->listCount == 0)
        return;
    // The equipment's slots never move: copied once.
    if (byType == ITEMBOX_EQUIP && std::all_of(vecSlotRects.begin(), vecSlotRects.end(),
                                               [](const std::optional<sRect>& r) { return r.has_value(); }))
        return;
    const std::size_t count = std::min<std::size_t>(vecSlotRects.size(), layout->listCount);
    for (std::size_t slot = 0; slot < count; ++slot) {
        if (std::optional<sRect> rect = ControlRect(layout->window, layout->controls[slot]))
            vecSlotRects[slot] = rect;
    }
    // Each bounding edge comes from one slot named in boundSlots (left, top, right, bottom);
    // equipment uses slots 0, 1, 7 and 3. The bounds change only when all four slots have rects.
    auto edge = [&](int index) -> const sRect* {
        const BYTE slot = layout->boundSlots[static_cast<std::size_t>(index)];
        return slot < vecSlotRects.size() && vecSlotRects[slot] ? &*vecSlotRects[slot] : nullptr;
    };
    const sRect* l = edge(0);
    const sRect* t = edge(1);
    const sRect* r = edge(2);
    const sRect* b = edge(3);
    if (l != nullptr && t != nullptr && r != nullptr && b != nullptr)
        rcBounds = {l->left, t->top, r->right, b->bottom};
}

int CItemSlotList::SetItem(BYTE slot, sItem* item)
{
    // Equipment dresses the model before storing. With no character object the item is not stored
    // and 0 is returned.
    if (byType == ITEMBOX_EQUIP && g_pMyCharEntry != nullptr && slot < bySlotCount && item != nullptr &&
        slot < CLocalPlayer::EQUIP_SLOTS) {
        if (g_pMyCharEntry->pObject == nullptr)
            return 0;
        WearOnOwnCharacter(slot, item->wTypeId, item->byGrade, item->byLook);
    }
    return CItemContainer::SetItem(slot, item);
}

int CItemSlotList::RemoveItem(BYTE slot, bool bDelete)
{
    // The slots keep their rects: a slot list's places come from its window's layout.
    // mended: a removal that frees its item frees it here too; every such removal leaked.
    if (!EmptySlot(slot, bDelete))
        return 0;
    // Removing equipment clears the slot on the model by wearing type 0.
    if (byType == ITEMBOX_EQUIP && slot < CLocalPlayer::EQUIP_SLOTS && g_pMyCharEntry != nullptr &&
        g_pMyCharEntry->pObject != nullptr)
        WearOnOwnCharacter(slot, 0, 0, 0);
    return 1;
}

sItem* CItemSlotList::GetItem(int slot) const
{
    // mended: slots at or past the count answer null.
    return HasSlot(slot) ? vecItems[static_cast<std::size_t>(slot)] : nullptr;
}

sItem* CItemSlotList::FindItemBySrcSlot(int slot) const
{
    // Only the imbue list tracks source slots; any other type answers null.
    if (byType != ITEMBOX_IMBUE)
        return nullptr;
    for (sItem* item : vecItems) {
        if (item != nullptr && item->bySrcSlot == slot)
            return item;
    }
    return nullptr;
}

int CItemSlotList::DropHeld()
{
    // Inside the bounds but over no slot, the drop is left unhandled (0).
    if (bActive == 0 || !IsPointInRect(rcBounds, g_ptMouse))
        return 0;
    for (std::size_t slot = 0; slot < vecSlotRects.size(); ++slot) {
        if (vecSlotRects[slot] && IsPointInRect(*vecSlotRects[slot], g_ptMouse))
            return DropHeldAt(static_cast<int>(slot));
    }
    return 0;
}

void CItemSlotList::UpdateDurabilityWatch()
{
    if (byType != ITEMBOX_EQUIP)
        return;
    auto leave = [](BYTE slot) {
        g_vecDurabilityWarn.erase(std::remove(g_vecDurabilityWarn.begin(), g_vecDurabilityWarn.end(), slot),
                                  g_vecDurabilityWarn.end());
    };
    bool warning = false;
    for (std::size_t i = 0; i < vecItems.size(); ++i) {
        const auto slot = static_cast<BYTE>(i);
        sItem* item = vecItems[i];
        if (item == nullptr) {
            leave(slot);
            continue;
        }
        if (item->byClass == kEventItemClass)
            continue;
        if (item->wMaxDurability == 0) {
            leave(slot);
            continue;
        }
        // Integer percent: durability 15 of 80 gives 18, which is at or below 20, so the slot is
        // listed.
        const int p = item->wDurability * 100 / item->wMaxDurability;
        if (p > kDurabilitySoftLimit) {
            leave(slot);
            continue;
        }
        // Durability that fell below the last warned level re-arms the warning. Notices fire only
        // at exactly 20, 10 and 5 percent, once per level.
        if (item->wDurabilityWarnLevel > p)
            item->bDurabilityWarn = 1;
        if ((p == 5 || p == 10 || p == 20) && item->bDurabilityWarn != 0) {
            // Class 1 sub-class 8 gets no notice but still joins the warning list.
            if (item->byClass != 1 || item->bySubClass != 8)
                Notify(Notice::RepairAtStore);
            item->wDurabilityWarnLevel = static_cast<WORD>(p);
            item->bDurabilityWarn = 0;
        }
        if (std::find(g_vecDurabilityWarn.begin(), g_vecDurabilityWarn.end(), slot) == g_vecDurabilityWarn.end())
            g_vecDurabilityWarn.push_back(slot);
        warning = true;
    }
    const DWORD now = QuorGameEngine::g_dwCurTime;
    // Unsigned subtraction keeps the interval right across a wrap of the tick counter. Without
    // warnings the blink goes off at the next tick.
    if (now - dwLastBlink >= kBlinkMs) {
        bBlinkOn = warning && bBlinkOn == 0 ? 1 : 0;
        dwLastBlink = now;
    }
}

void CItemSlotList::DrawDurabilityWarnings()
{
    // Icons show only in the on half of the blink. Slots past the nine warning icons are skipped,
    // and missing quads are rebuilt before drawing.
    if (bBlinkOn == 0)
        return;
    SetItemIconStates();
    for (BYTE slot : g_vecDurabilityWarn) {
        if (slot >= kWarnSlots)
            continue;
        ScreenQuad& quad = pWarnBuffers[slot];
        if (!quad.Created())
            BuildWarnQuads();
        quad.Draw(pWarnTextures[slot]);
    }
}
