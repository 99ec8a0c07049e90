// The item slot containers of the game windows: grids of cells and short lists of slots.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "QuorGameEngine/ScreenTypes.h"
#include "interface/ScreenQuad.h"
#include "win32/Types.h"

struct sItem;
struct sIndexRecord;
class IDirect3DTexture9;

// Container types.
inline constexpr BYTE ITEMBOX_EQUIP = 0;
inline constexpr BYTE ITEMBOX_INVENTORY = 1;
inline constexpr BYTE ITEMBOX_TRADE_MINE = 3;
inline constexpr BYTE ITEMBOX_TRADE_OTHER = 4;
inline constexpr BYTE ITEMBOX_NPC_TRADE = 5;
inline constexpr BYTE ITEMBOX_STORAGE = 6;
inline constexpr BYTE ITEMBOX_IMBUE = 7;
inline constexpr BYTE ITEMBOX_PET_INVENTORY = 8;
inline constexpr BYTE ITEMBOX_PET = 17;
inline constexpr BYTE ITEMBOX_MY_STORE = 18;
inline constexpr BYTE ITEMBOX_STORE_VISIT = 19;
inline constexpr BYTE ITEMBOX_ITEM_MALL = 20;
inline constexpr BYTE ITEMBOX_COMBINE = 21;
inline constexpr BYTE ITEMBOX_REFINE = 22;
inline constexpr BYTE ITEMBOX_SELLING_TAG = 23;
inline constexpr BYTE ITEMBOX_GATHERING = 24;
inline constexpr BYTE ITEMBOX_CHEST_COMBAT = 25;

// No container type (the tooltip and hover bookkeeping).
inline constexpr BYTE kNoBoxType = 0xFF;

// The mouse button of a press; each press is offered to the containers on its own.
enum class PressButton { Left, Right };

using QuorGameEngine::sPoint;
using QuorGameEngine::sRect;

// Both edges count.
bool IsPointInRect(const sRect& rect, const sPoint& point);

// Where a container type's slots lie: its window, the control of the first grid cell or the
// controls of the list's slots, and which slots give a list's bounds (left, top, right, bottom).
struct sContainerLayout {
    BYTE type;
    int window;
    int firstControl;
    BYTE listCount;
    std::array<int, 10> controls;
    std::array<BYTE, 4> boundSlots;
};
// Null for a type without a layout.
const sContainerLayout* FindContainerLayout(BYTE type);

// A double click in a shop grid has been handled; cleared when a new first click is recorded.
extern BYTE g_bDoubleClickDone;

// Equipment slots whose item is at or below 20 % durability.
extern std::vector<BYTE> g_vecDurabilityWarn;
// Container type of the item whose tooltip is in the tooltip box, and of the item under the
// mouse; kNoBoxType for none.
extern BYTE g_byTooltipBoxType;
extern BYTE g_byHoverBoxType;

// Depth test and fog off, alpha blending, diffuse from the vertices, clamped addressing: the
// states of every item icon quad.
void SetItemIconStates();

// Force mark textures: the count frame of n marks, and a mark by its value (0 for none).
int ForceCountTexture(int count);
int ForceMarkTexture(BYTE mark);

class CItemContainer {
public:
    CItemContainer() = default;
    CItemContainer(BYTE type, BYTE slotCount);
    // Deletes the items it holds and releases every buffer.
    virtual ~CItemContainer();
    CItemContainer(const CItemContainer&) = delete;
    CItemContainer& operator=(const CItemContainer&) = delete;

    // Draws the slots' icons and the hovered item's tooltip; nothing while inactive.
    virtual void Draw();
    // A left click while the mouse carries an item or money: 1 when this container took it.
    virtual int DropHeld();
    // The slot takes the item and owns it: completed from the item type table, typed and
    // numbered for this container, its icon built. 0 (refused, the item still the caller's) for
    // a slot at or past the slot count.
    virtual int SetItem(BYTE slot, sItem* item);
    // Empties the slot (deleting its item with bDelete) and releases its quads; 0 for a slot at
    // or past the slot count.
    virtual int RemoveItem(BYTE slot, bool bDelete);
    // The item in the slot; a grid reports an item for every cell it covers. Null when none.
    virtual sItem* GetItem(int slot) const;
    // The staged item that came from the source slot (the imbue list only).
    virtual sItem* FindItemBySrcSlot(int slot) const;
    // Lays the slots out anew and rebuilds every icon.
    virtual void Refresh();
    // Places the slot's icon and force mark quads.
    virtual void BuildIcon(BYTE slot, sItem* item);
    // Reads the slots' places from the window's controls.
    virtual void UpdateLayout() {}

    // Active containers take input and draw.
    virtual int IsActive() const { return bActive; }
    virtual void Activate();
    // Transient containers give back or free their items. The argument is not looked at.
    virtual void Deactivate(int arg = 0);
    // A press with nothing carried: a left press to the pick-up rules, a right press to the
    // click actions; 1 when this container used it.
    virtual int HandlePress(PressButton button);

    sItem* FindItemByUid(DWORD uid) const;
    sItem* FindItemByType(WORD typeId) const;
    // Hands the held item or money to the drop rules for the slot (255: inside, on no cell).
    int DropHeldAt(int slot);
    void DrawSlot(BYTE slot);
    void DrawHoverTooltip(BYTE slot);

    // A left press: puts the item under the mouse on the mouse, or repairs it while the repair
    // cursor is on; 1 when the press was used.
    int PickUpItem();
    // A right press: uses a bag item (with its special cases) or buys from a shop by double
    // click; 1 when the press was used, 0 lets the next container have it.
    int ItemClickAction();
    // The held item released over the slot: refused, staged here, or asked of the server by
    // the pair of its container and this one. 1 except where a rule refuses with 0.
    int DropItemAt(int slot);
    // Held money released over the slot; 1.
    int DropMoneyAt(int slot);
    // Fills the shared tooltip box with the description of the slot's item; nothing for an
    // empty slot.
    void BuildItemTooltip(int slot);
    // The colour of an amount of money, brighter for larger amounts.
    static DWORD GetPriceColor(unsigned long long amount);
    // The required class line: white when it is the own class, red when not.
    static void AddClassRequirementLine(const sItem* item);
    // Each non-empty "|"-separated piece of the row's string column as a line of height 13.
    static void AddTipText(const sIndexRecord* row, int column, DWORD colour);
    // A description row: column 0 in light cyan, then column 1 in green unless it is "~".
    static void AddItemTip(const sIndexRecord* row);

    int bActive = 0;
    // The hovered item's tooltip is built again on its next draw.
    int bTooltipDirty = 0;
    BYTE byStashKind = 0;
    int nHoverSlot = -1;
    int nTooltipSlot = -1;
    BYTE bySlotCount = 0;
    BYTE byType = 0;
    sRect rcBounds{};
    // One entry per slot.
    std::vector<sItem*> vecItems;
    std::vector<ScreenQuad> vecIconBuffers;
    std::vector<IDirect3DTexture9*> vecIconTextures;
    std::vector<std::optional<sRect>> vecSlotRects;
    std::vector<ScreenQuad> vecForceCountBuffers;
    std::array<std::vector<ScreenQuad>, 3> vecForceMarkBuffers;

protected:
    // The first slot whose item covers the mouse; -1 for none.
    int SlotUnderMouse() const;
    // A staged item back into its source bag slot when that exists and is free; otherwise the
    // client copy is deleted (the server still holds the item).
    void ReturnStagedItem(sItem* item) const;
    bool HasSlot(int slot) const { return slot >= 0 && static_cast<std::size_t>(slot) < vecItems.size(); }
    // Makes the mouse forget a record this container is about to delete.
    static void ForgetIfHeld(const sItem* item);
    // Empties a slot and drops its icon, deleting its item (the mouse forgetting it) when asked;
    // false for a slot the container does not have.
    bool EmptySlot(BYTE slot, bool bDelete);
    void ReleaseQuads(BYTE slot);
};

// Cells of 38 x 38 pixels on a 41-pixel pitch, columns x rows of them.
class CItemGrid : public CItemContainer {
public:
    CItemGrid(BYTE type, BYTE columns, BYTE rows);

    void Draw() override;
    int DropHeld() override;
    sItem* GetItem(int slot) const override;
    void BuildIcon(BYTE slot, sItem* item) override;
    void UpdateLayout() override;

    int nOriginX = 0;
    int nOriginY = 0;
    BYTE byCellWidth = 38;
    BYTE byCellHeight = 38;
    BYTE byGap = 3;
    BYTE byColumns = 0;
    BYTE byRows = 0;
    // The bag's image over its money field.
    ScreenQuad pBackBuffer;
    IDirect3DTexture9* pBackTexture = nullptr;
};

// Slots placed on controls of their window; the equipment list also watches durability.
class CItemSlotList : public CItemContainer {
public:
    static constexpr int kWarnSlots = 9;

    CItemSlotList(BYTE type, BYTE slotCount);

    int DropHeld() override;
    int SetItem(BYTE slot, sItem* item) override;
    int RemoveItem(BYTE slot, bool bDelete) override;
    sItem* GetItem(int slot) const override;
    sItem* FindItemBySrcSlot(int slot) const override;
    void UpdateLayout() override;

    // Every frame, on the equipment list: the low-durability warnings and their blink.
    void UpdateDurabilityWatch();
    // The blinking warning icons of the worn items at or below 20 % durability.
    void DrawDurabilityWarnings();

    DWORD dwLastBlink = 0;
    BYTE bBlinkOn = 0;
    std::array<ScreenQuad, kWarnSlots> pWarnBuffers;
    std::array<IDirect3DTexture9*, kWarnSlots> pWarnTextures{};

private:
    void BuildWarnQuads();
};
