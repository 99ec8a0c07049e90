// The main bar's quick slot bar: ten shortcut slots, five a page, and the selected martial art.
#pragma once

#include "win32/Types.h"

struct sItem;

class CQuickSlotBar {
public:
    static constexpr int SLOT_COUNT = 10;
    static constexpr int SLOTS_PER_PAGE = 5;
    static constexpr BYTE TOGGLE_PAGE = 255;
    // Slot values above this one are item types; 9301 and 9302 (pet food) are items too.
    static constexpr DWORD ART_LAST = 10000;

    CQuickSlotBar() { Reset(); }
    virtual ~CQuickSlotBar() = default;
    CQuickSlotBar(const CQuickSlotBar&) = delete;
    CQuickSlotBar& operator=(const CQuickSlotBar&) = delete;

    // Page 0, nothing selected, every slot empty and shown as a bare click area.
    void Reset();
    // Stores and shows one slot: 0 empty, up to 10000 a martial art, above it an item type. An
    // item type that is no potion-like item (class 23 or 16) in the bag empties the slot.
    void SetSlot(BYTE index, DWORD value);
    // The slot's tooltip again; a slot whose item has left the bag is emptied.
    void UpdateSlotToolTip(BYTE index);
    // 0 or 1, or TOGGLE_PAGE for the other page; every slot is shown again.
    void SetPage(BYTE page);
    // The slot number (1 to 10) the server reports selected, shown with its value's icon.
    void SetSelected(BYTE slot, DWORD value);
    // The selected slot's value; 0 while nothing is selected.
    DWORD GetSelectedValue() const;
    // 0 empty, 1 item, 2 martial art, -1 for the value 10000.
    int GetSlotKind(int index) const;
    // A slot used by its key: 0 when nothing was done.
    virtual int UseSlot(BYTE index);
    // Left press on the bar with nothing carried.
    virtual void ClickSlot();
    // Uses the first bag item of the slot's type.
    void UseItemSlot(BYTE index);
    // A held bag item released over a slot asks for its registration: 1 when asked.
    virtual int DropItemOnSlot();
    // Gives back the slot icons' texture before the bar goes.
    void ReleaseTexture() {}

    BYTE byPage = 0;
    BYTE bySelected = 0;
    DWORD values[SLOT_COUNT] = {};
    // When the last item use of the bar was sent (timeGetTime).
    DWORD dwLastItemUse = 0;

private:
    bool OnShownPage(int index) const { return index / SLOTS_PER_PAGE == byPage; }
    // The slot's empty tooltip and bare click area, when its page is shown.
    void ShowEmpty(int index);
};

// The first item of that type in bag page 0, else page 1; its page (0 or 1) in page. Null when
// neither holds one.
sItem* FindBagItem(DWORD typeId, BYTE& page);
