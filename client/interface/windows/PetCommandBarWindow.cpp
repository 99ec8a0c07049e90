/*
 * Runs the pet command bar. The setup table places the bar and gives each of its five buttons a
 * tooltip, and each click becomes the matching order for every pet through OrderPets.
 */
#include "interface/windows/PetCommandBarWindow.h"

#include "interface/WindowIds.h"
#include "interface/windows/PetMenuWindow.h"
#include "interface/windows/SetupRows.h"

namespace {

using namespace setup_rows;
using Bar = PetCommandBarControl;

constexpr SetupRow kPetCommandBar[] = {
    At(395, 681),
    Tip(Bar::Call, "Call (Alt + Ground)"),
    Tip(Bar::AttackTogether, "Attack Together"),
    Tip(Bar::TargetAttack, "Target Attack (Alt + Target)"),
    Tip(Bar::MartialArtsAttack, "Martial Arts Attack"),
    Tip(Bar::PickUp, "Pick Up Item (Alt + Item)"),
};

} // namespace

void SetupPetCommandBar()
{
    ApplySetup(WND_PET_COMMAND_BAR, kPetCommandBar);
}

void OnPetCommandBarEvent(int value)
{
    // Only the low 16 bits name the button. Any value without a case here gives no order.
    switch (static_cast<Bar>(value & 0xFFFF)) {
    case Bar::Call: OrderPets(PetOrder::Call); break;
    case Bar::AttackTogether: OrderPets(PetOrder::AttackTogether); break;
    case Bar::TargetAttack: OrderPets(PetOrder::Attack); break;
    case Bar::PickUp: OrderPets(PetOrder::CollectItems); break;
    default: break;
    }
}
