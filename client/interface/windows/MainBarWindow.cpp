#include "interface/windows/MainBarWindow.h"

void CQuickSlotBar::Reset()
{
    byPage = 0;
    bySelected = 0;
    for (DWORD& value : values)
        value = 0;
}

void CQuickSlotBar::SetSlot(BYTE index, DWORD value)
{
    if (index < SLOT_COUNT)
        values[index] = value;
}

void CQuickSlotBar::SetSelected(BYTE slot, DWORD value)
{
    static_cast<void>(value);
    bySelected = slot;
}

DWORD CQuickSlotBar::GetSelectedValue() const
{
    if (bySelected == 0 || bySelected > SLOT_COUNT)
        return 0;
    return values[bySelected - 1];
}

void CQuickSlotBar::SetPage(BYTE page)
{
    byPage = page == TOGGLE_PAGE ? static_cast<BYTE>(byPage == 0 ? 1 : 0) : page;
}

int CQuickSlotBar::UseSlot(BYTE index)
{
    static_cast<void>(index);
    return 0;
}
