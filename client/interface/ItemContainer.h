// The item slot containers of the game windows: grids of cells and short lists of slots.
#pragma once

#include <vector>

#include "win32/Types.h"

struct sItem;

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

// The mouse button of a press; each press is offered to the containers on its own.
enum class PressButton { Left, Right };

class CItemContainer {
public:
    CItemContainer() = default;
    CItemContainer(BYTE type, BYTE slotCount) : bySlotCount(slotCount), byType(type), vecItems(slotCount, nullptr) {}
    // Deletes the items it holds.
    virtual ~CItemContainer();
    CItemContainer(const CItemContainer&) = delete;
    CItemContainer& operator=(const CItemContainer&) = delete;

    // Draws the slots' icons and the hovered item's tooltip; nothing while inactive.
    virtual void Draw() {}
    // A left click while the mouse carries an item or money: 1 when this container took it.
    virtual int DropHeld() { return 0; }
    // The slot takes the item and owns it: completed from the item type table, typed and
    // numbered for this container. 0 (refused, the item still the caller's) for a slot at or
    // past the slot count. An item already in the slot is not freed.
    // TODO(item containers): the icon and force-mark quads, and the equipment appearance.
    virtual int SetItem(BYTE slot, sItem* item);
    // The item in the slot; a grid reports an item for every cell it covers. Null when none.
    // TODO(item containers): the cells an item larger than one cell covers.
    virtual sItem* GetItem(int slot) const
    {
        return slot >= 0 && slot < static_cast<int>(vecItems.size()) ? vecItems[static_cast<std::size_t>(slot)]
                                                                     : nullptr;
    }
    // A press with nothing carried: 1 when this container used it.
    virtual int HandlePress(PressButton button)
    {
        static_cast<void>(button);
        return 0;
    }
    // Active containers take input and draw.
    virtual int IsActive() const { return bActive; }
    virtual void Activate() { bActive = 1; }
    // The argument is not looked at.
    virtual void Deactivate(int arg = 0)
    {
        static_cast<void>(arg);
        bActive = 0;
    }

    int bActive = 0;
    // The hovered item's tooltip is built again on its next draw.
    int bTooltipDirty = 0;
    BYTE bySlotCount = 0;
    BYTE byType = 0;
    // One entry per slot: the item or null.
    std::vector<sItem*> vecItems;
};

// Cells of 38 x 38 pixels, columns x rows of them.
class CItemGrid : public CItemContainer {
public:
    CItemGrid(BYTE type, BYTE columns, BYTE rows)
        : CItemContainer(type, static_cast<BYTE>(columns * rows)),
          byColumns(columns),
          byRows(rows)
    {}

    BYTE byColumns = 0;
    BYTE byRows = 0;
};

// Slots placed on controls of their window; the equipment list also watches durability.
class CItemSlotList : public CItemContainer {
public:
    CItemSlotList(BYTE type, BYTE slotCount) : CItemContainer(type, slotCount) {}

    // Every frame, on the equipment list: the low-durability warnings and their blink.
    void UpdateDurabilityWatch() {}
    // The blinking warning icons of the worn items at or below 20 % durability.
    void DrawDurabilityWarnings() {}

    DWORD dwLastBlink = 0;
    BYTE bBlinkOn = 0;
};
