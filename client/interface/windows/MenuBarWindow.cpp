/*
 * Places the menu bar, the charge-ready window and the system bar with setup rows, and gives their
 * buttons tooltips. SetupSystemBar reads where the menu bar's last button ends, so the menu bar's
 * setup has to be applied before it.
 */
#include "interface/windows/MenuBarWindow.h"

#include "QuorGameEngine/UIManager.h"
#include "interface/InterfaceGlobals.h"
#include "interface/WindowIds.h"
#include "interface/windows/SetupRows.h"

namespace {

using namespace setup_rows;

constexpr SetupRow kMenuBar[] = {
    At(51, 681),
    Tip(MenuBarControl::Bag, "Bag (I)"),
    Tip(MenuBarControl::CharacterStatus, "Character Status (C)"),
    Tip(MenuBarControl::MartialArt, "Martial Art (K)"),
    Tip(MenuBarControl::Relationship, "Relationship (R)"),
    Tip(MenuBarControl::Quest, "Quest (Q)"),
    Tip(MenuBarControl::Gathering, "Gathering(U)"),
};
// The charge-ready window starts at (4, 690) and hidden.
constexpr SetupRow kChargeReady[] = {At(4, 690), HideWindow()};
constexpr SetupRow kSystemBar[] = {
    Tip(SystemBarControl::MiniMap, "Mini Map (M)"),
    Tip(SystemBarControl::Help, "Help (F1)"),
    Tip(SystemBarControl::Option, "Option (O)"),
    Tip(SystemBarControl::Exit, "Exit (X)"),
};

} // namespace

void SetupMenuBar()
{
    ApplySetup(WND_MENU_BAR, kMenuBar);
    ApplySetup(WND_CHARGE_READY, kChargeReady);
}

void SetupSystemBar()
{
    if (g_pUIManager == nullptr)
        return;
    // At the right edge of the menu bar's last button, wherever the menu bar stands.
    RECT menu{0, 0, 0, 0};
    // The system bar's x is the Gathering button's right edge; it keeps the menu bar's height of
    // 681.
    g_pUIManager->GetRegionData(WND_MENU_BAR, ControlId(MenuBarControl::Gathering), menu);
    ApplySetup(WND_SYSTEM_BAR, At(menu.right, 681));
    ApplySetup(WND_SYSTEM_BAR, kSystemBar);
}
