#include "interface/windows/InventoryWindow.h"

#include "data/GameText.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/SetupRows.h"

namespace {

using namespace setup_rows;
using C = InventoryControl;

constexpr SetupRow kInventory[] = {At(740, 0), State(C::FirstPageTab, 2), Caption(C::Title, "Bag")};

} // namespace

void SetupInventoryWindow()
{
    ApplySetup(WND_INVENTORY, kInventory);
    ApplySetup(WND_INVENTORY, Caption(C::Money, FormatNumberComma(g_LocalPlayer.dwMoney).c_str()));
}
