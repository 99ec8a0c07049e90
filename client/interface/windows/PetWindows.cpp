#include "interface/windows/PetWindows.h"

#include "interface/WindowIds.h"
#include "interface/windows/SetupRows.h"

namespace {

using namespace setup_rows;
using Bar = PetCommandBarControl;
using Pet = PetControl;
using Price = PetPriceControl;
using Info = PetTradeInfoControl;

constexpr SetupRow kPetCommandBar[] = {
    At(395, 681),
    Tip(Bar::Call, "Call (Alt + Ground)"),
    Tip(Bar::AttackTogether, "Attack Together"),
    Tip(Bar::TargetAttack, "Target Attack (Alt + Target)"),
    Tip(Bar::MartialArtsAttack, "Martial Arts Attack"),
    Tip(Bar::PickUp, "Pick Up Item (Alt + Item)"),
};
constexpr SetupRow kPet[] = {
    At(460, 0),
    Caption(Pet::Title, "Pet Monster"),
    Caption(Pet::NameLabel, "Name "),
    Caption(Pet::Change, "Change"),
    Caption(Pet::LevelLabel, "Level"),
    Caption(Pet::LifeLabel, "Life"),
    Caption(Pet::ExperienceLabel, "Experience"),
    Caption(Pet::WildnessLabel, "Wildness"),
    Caption(Pet::DamageLabel, "Damage"),
    Caption(Pet::DefenseLabel, "Defense"),
    Caption(Pet::AttackRatingLabel, "Attack Rating"),
    Caption(Pet::RecoverySpeedLabel, "Recovery Speed"),
    Limit(Pet::NameEdit, 10),
};
constexpr SetupRow kPetPrice[] = {
    At(400, 300),
    Caption(Price::Text, "Enter the price of the pet."),
    Caption(Price::Label, "Selling Price"),
    Caption(Price::Ok, "Ok"),
    Caption(Price::Cancel, "Cancel"),
};
constexpr SetupRow kPetTradeInfo[] = {
    At(350, 250),
    Caption(Info::Title, "Pet Trade Info"),
    Caption(Info::TypeLabel, "Type:"),
    Caption(Info::NameLabel, "Name:"),
    Caption(Info::DamageLabel, "Damage:"),
    Caption(Info::AccuracyLabel, "Accuracy:"),
    Caption(Info::DefenseLabel, "Defense:"),
    Caption(Info::LifeLabel, "Life:"),
    Caption(Info::PriceLabel, "Selling Price:"),
    Caption(Info::Question, "Buy?"),
    Caption(Info::Ok, "Ok"),
    Caption(Info::Cancel, "Cancel"),
};

} // namespace

void SetupPetCommandBar()
{
    ApplySetup(WND_PET_COMMAND_BAR, kPetCommandBar);
}
void SetupPetWindow()
{
    ApplySetup(WND_PET, kPet);
}
void SetupPetPriceWindow()
{
    ApplySetup(WND_PET_PRICE, kPetPrice);
}
void SetupPetTradeInfoWindow()
{
    ApplySetup(WND_PET_TRADE_INFO, kPetTradeInfo);
}
