// The main bar's quick slot bar: ten shortcut slots, five a page, and the selected martial art.
#pragma once

#include "interface/windows/Controls.h"
#include "win32/Types.h"

// WND_MAIN_BAR: the four gauges (percent) with their texts, the two menu buttons and the bar's
// picture.
enum class MainBarControl : int {
    Picture = 2,
    GameMenu = 3,
    SystemMenu = 4,
    Mana = 6,
    Life = 8,
    Experience = 12,
    SecondExperience = 13,
    ExperienceRate = 16,
    SecondExperienceRate = 17,
    ManaText = 19,
    LifeText = 20,
};

// The mana gauge's drawing mode, given once per run with the other fixed set-ups.
void SetupMainBarGaugeModes();

class CQuickSlotBar {
public:
    static constexpr int SLOT_COUNT = 10;
    static constexpr BYTE TOGGLE_PAGE = 255;

    CQuickSlotBar() { Reset(); }
    virtual ~CQuickSlotBar() = default;
    CQuickSlotBar(const CQuickSlotBar&) = delete;
    CQuickSlotBar& operator=(const CQuickSlotBar&) = delete;

    // Page 0, nothing selected, every slot empty.
    void Reset();
    // Stores one slot's value: 0 empty, up to 10000 a martial art, above it an item type.
    void SetSlot(BYTE index, DWORD value);
    // The slot number (1 to 10; 0 none) the server reports selected.
    void SetSelected(BYTE slot, DWORD value);
    // The selected slot's value; 0 while nothing is selected.
    DWORD GetSelectedValue() const;
    // 0 or 1, or TOGGLE_PAGE for the other page.
    void SetPage(BYTE page);
    // A slot used by its key: 0 when nothing was done.
    virtual int UseSlot(BYTE index);
    // Left press on the bar with nothing carried.
    virtual void ClickSlot() {}
    // A held item released over the bar: 1 when the slot's registration was asked for.
    virtual int DropItemOnSlot() { return 0; }
    // The tooltip of a slot (0 to 4) of the shown page, after the character's values changed.
    // TODO(quick slots): the slot's martial art or item tooltip.
    void UpdateSlotToolTip(int slot) { static_cast<void>(slot); }
    // Gives back the slot icons' texture before the bar goes.
    void ReleaseTexture() {}

    BYTE byPage = 0;
    BYTE bySelected = 0;
    DWORD values[SLOT_COUNT] = {};
};
