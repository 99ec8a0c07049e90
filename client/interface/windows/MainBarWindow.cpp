#include "interface/windows/MainBarWindow.h"

#include "interface/GameWindowSetup.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/SetupRows.h"

namespace {

using namespace setup_rows;
using C = MainBarControl;

constexpr SetupRow kGaugeModes[] = {Mode(C::Mana, 1)};
constexpr SetupRow kMainBar[] = {
    At(173, 718),
    Tip(C::GameMenu, "Game Menu"),
    Tip(C::SystemMenu, "System Menu"),
    Texture(C::Picture, 1536),
};

} // namespace

void SetupMainBarGaugeModes()
{
    ApplySetup(WND_MAIN_BAR, kGaugeModes);
}

void SetupMainBar()
{
    if (g_pUIManager == nullptr)
        return;
    const CLocalPlayer& p = g_LocalPlayer;
    ApplySetup(WND_MAIN_BAR, kMainBar);
    ApplySetup(WND_MAIN_BAR, Value(C::Life, MainBarPercent(p.wLife, p.wMaxLife)));
    ApplySetup(WND_MAIN_BAR, Value(C::Mana, MainBarPercent(p.wMana, p.wMaxMana)));
    ApplySetup(WND_MAIN_BAR, Value(C::Experience, ExperiencePercent(p.qwExp[0], p.qwExp[1], p.qwExp[2])));
    ApplySetup(WND_MAIN_BAR, Value(C::SecondExperience, ExperiencePercent(p.qwExp[0], p.qwExp[3], p.qwExp[4])));
}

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
    // A refused use reports 0 and leaves the selection as it was.
    if (value == 0)
        return;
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
