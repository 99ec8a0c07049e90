/*
 * Holds the setup rows for the pet command bar, the pet status window and the pet trade's price
 * and information windows, and applies each list to its window id through ApplySetup. Each list
 * starts with the window's position, followed by captions, tooltips or a limit keyed by the
 * control enums from the header. UpdatePetInfoWindow fills the status window from the pet
 * manager's active pet: the name, life and experience as formatted text, and level and the stats
 * as numbers.
 */
#include "interface/windows/PetWindows.h"

#include <cstdint>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "data/GameText.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/SetupRows.h"
#include "world/PetManager.h"

namespace {

using namespace setup_rows;
using Bar = PetCommandBarControl;
using Pet = PetControl;
using Price = PetPriceControl;
using Info = PetTradeInfoControl;

// The command bar sits at 395, 681; its five buttons get tooltips and no captions.
constexpr SetupRow kPetCommandBar[] = {
    At(395, 681),
    Tip(Bar::Call, "Call (Alt + Ground)"),
    Tip(Bar::AttackTogether, "Attack Together"),
    Tip(Bar::TargetAttack, "Target Attack (Alt + Target)"),
    Tip(Bar::MartialArtsAttack, "Martial Arts Attack"),
    Tip(Bar::PickUp, "Pick Up Item (Alt + Item)"),
};
// The status window sits at 460, 0, and its name edit is given a limit of 10.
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
// The price window at 400, 300 gets only captions: its prompt, its label and its two buttons.
constexpr SetupRow kPetPrice[] = {
    At(400, 300),
    Caption(Price::Text, "Enter the price of the pet."),
    Caption(Price::Label, "Selling Price"),
    Caption(Price::Ok, "Ok"),
    Caption(Price::Cancel, "Cancel"),
};
// The trade information window at 350, 250 captions its title, its seven labels, the question and
// its buttons.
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

CPetInfo* CLocalPlayer::UpdatePetInfoWindow()
{
    // Yields nullptr when no pet is active; without a UI manager the pet is returned and no
    // control is written.
    CPetInfo* const pet = g_PetManager.GetActivePetInfo();
    if (pet == nullptr || g_pUIManager == nullptr)
        return pet;
    CUIManager& ui = *g_pUIManager;
    constexpr int wnd = WND_PET;
    // The name is written over whatever is being typed into it.
    if (ui.IsShow(wnd, -1))
        ui.SetReleaseFocus(wnd, ControlId(Pet::NameEdit));
    QuorGameEngine::sFont* const font = QuorGameEngine::GetFont("Arial", 15);
    QuorGameEngine::sString text;
    FormatString(&text, "%s", pet->strName.c_str());
    ui.SetString(wnd, ControlId(Pet::NameEdit), text.c_str(), font);
    // Level and the stats below use SetString's numeric form with 0 in place of a font.
    ui.SetString(wnd, ControlId(Pet::Level), pet->wLevel, 0);
    FormatString(&text, "%d / %d", static_cast<int>(pet->wLife), static_cast<int>(pet->wMaxLife));
    ui.SetString(wnd, ControlId(Pet::Life), text.c_str(), font);
    // kept: the low 32 bits of each 64-bit difference.
    FormatString(&text, "%d / %d", static_cast<int>(static_cast<std::uint32_t>(pet->qwExp - pet->qwExpBase)),
                 static_cast<int>(static_cast<std::uint32_t>(pet->qwExpNext - pet->qwExpBase)));
    // For example, qwExp 1500, qwExpBase 1000 and qwExpNext 3000 show as 500 / 2000.
    ui.SetString(wnd, ControlId(Pet::Experience), text.c_str(), font);
    ui.SetString(wnd, ControlId(Pet::Wildness), pet->byWildness, 0);
    ui.SetString(wnd, ControlId(Pet::Damage), pet->wDamage, 0);
    ui.SetString(wnd, ControlId(Pet::Defense), pet->wDefense, 0);
    ui.SetString(wnd, ControlId(Pet::AttackRating), pet->wAttackRating, 0);
    // This field is a fixed 0, not a value read from the pet.
    ui.SetString(wnd, ControlId(Pet::RecoverySpeed), "0", font);
    return pet;
}
