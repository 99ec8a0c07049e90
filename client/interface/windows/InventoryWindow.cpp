#include "interface/windows/InventoryWindow.h"

#include "QuorGameEngine/UIManager.h"
#include "data/GameText.h"
#include "interface/InterfaceGlobals.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/SetupRows.h"

UpdateMoneyTextHook g_pfnUpdateMoneyTextHook = nullptr;

namespace {

using namespace setup_rows;
using C = InventoryControl;

constexpr SetupRow kInventory[] = {At(740, 0), State(C::FirstPageTab, 2), Caption(C::Title, "Bag")};

// The lowest amount of each money style after the plain one.
struct MoneyStyle {
    DWORD from;
    int style;
};
constexpr MoneyStyle kMoneyStyles[] = {
    {1000000000, 13}, {100000000, 12}, {10000000, 11}, {1000000, 10}, {100000, 9},
};

// The bag's pages and the equipment list, whose tooltips show prices against the money.
constexpr int kMoneyTooltipEntries[] = {0, 1, 2};

} // namespace

void SetupInventoryWindow()
{
    ApplySetup(WND_INVENTORY, kInventory);
    ApplySetup(WND_INVENTORY, Caption(C::Money, FormatNumberComma(g_LocalPlayer.dwMoney).c_str()));
}

int CLocalPlayer::GetMoneyColor(DWORD money) const
{
    for (const MoneyStyle& row : kMoneyStyles) {
        if (money >= row.from)
            return row.style;
    }
    return 0;
}

void CLocalPlayer::UpdateMoneyText()
{
    if (g_pfnUpdateMoneyTextHook != nullptr)
        g_pfnUpdateMoneyTextHook();
    if (g_pUIManager != nullptr)
        g_pUIManager->SetString(WND_INVENTORY, ControlId(C::Money), FormatNumberComma(dwMoney).c_str(),
                                GetMoneyColor(dwMoney));
    for (int entry : kMoneyTooltipEntries) {
        if (pContainer[entry] != nullptr)
            pContainer[entry]->bTooltipDirty = 1;
    }
}
