/*
 * Runs the two pet trade windows: the seller's price prompt and the buyer's offer view.
 * ShowPetPriceWindow opens the prompt, empties its edit and focuses it. The price handler checks
 * the typed amount and offers the first pet in the pet table to the fight menu's target.
 * ShowPetTradeInfo fills the offer's fields before opening the view. The offer handler answers
 * that offer with a buy or a refusal, using the requester and the stored trade value.
 */
#include "interface/windows/PetTradeWindow.h"

#include <cstdint>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "data/GameText.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/Notices.h"
#include "interface/ParseAmount.h"
#include "interface/WindowIds.h"
#include "interface/windows/SetupRows.h"
#include "requests/Requests.h"
#include "world/PetManager.h"

namespace {

using namespace setup_rows;
using Price = PetPriceControl;
using Info = PetTradeInfoControl;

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

// The cap fits in a DWORD, so the price's cast at the send keeps its value.
constexpr std::uint64_t kHighestPrice = 2100000000;
// The name and type fields and the price field use one style, and the four numeric stats use the
// other.
constexpr int kTextStyle = 5;
constexpr int kNumberStyle = 1;
// The steps of a pet trade the two sides send.
constexpr BYTE kOfferStep = 0;
constexpr BYTE kBuyStep = 1;
constexpr BYTE kRefuseStep = 9;

} // namespace

void SetupPetPriceWindow()
{
    ApplySetup(WND_PET_PRICE, kPetPrice);
}

void SetupPetTradeInfoWindow()
{
    ApplySetup(WND_PET_TRADE_INFO, kPetTradeInfo);
}

void ShowPetPriceWindow()
{
    // The window opens even when there is no UI manager, but then its edit is not cleared or
    // focused.
    g_LocalPlayer.OpenWindow(WND_PET_PRICE);
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    ui->SetString(WND_PET_PRICE, ControlId(Price::Edit), "", QuorGameEngine::GetFont("Arial", 15));
    ui->SetFocus(WND_PET_PRICE, ControlId(Price::Edit));
}

void ShowPetTradeInfo(const PetTradeOffer& offer)
{
    if (CUIManager* ui = g_pUIManager) {
        constexpr int wnd = WND_PET_TRADE_INFO;
        ui->SetString(wnd, ControlId(Info::Type), offer.type, kTextStyle);
        ui->SetString(wnd, ControlId(Info::Name), offer.name, kTextStyle);
        ui->SetString(wnd, ControlId(Info::Damage), offer.damage, kNumberStyle);
        ui->SetString(wnd, ControlId(Info::Accuracy), offer.accuracy, kNumberStyle);
        ui->SetString(wnd, ControlId(Info::Defense), offer.defense, kNumberStyle);
        ui->SetString(wnd, ControlId(Info::Life), offer.life, kNumberStyle);
        // The price is shown with thousands separators.
        ui->SetString(wnd, ControlId(Info::Price), FormatNumberComma(offer.price).c_str(), kTextStyle);
    }
    // The window opens even when no UI manager was there to fill it.
    g_LocalPlayer.OpenWindow(WND_PET_TRADE_INFO);
}

void OnPetPriceEvent(int value)
{
    CUIManager* ui = g_pUIManager;
    CLocalPlayer& player = g_LocalPlayer;
    const int control = value & 0xFFFF;
    if (control == ControlId(Price::Cancel)) {
        player.CloseWindow(WND_PET_PRICE);
        return;
    }
    // Enter in the edit counts as Ok.
    if ((control != ControlId(Price::Ok) && control != ControlId(Price::Edit)) || ui == nullptr)
        return;
    char text[32] = {};
    ui->GetString(WND_PET_PRICE, ControlId(Price::Edit), text, QuorGameEngine::UIGET_TEXT);
    const std::uint64_t price = ParseAmount(text);
    // Too high is rejected before zero, and both leave the window open.
    if (price > kHighestPrice) {
        Notify(Notice::PriceTooHigh);
        return;
    }
    // A price of 0 leaves the window as it is.
    if (price == 0)
        return;
    // The offer always names the pet at index 0. If there is none, nothing is sent, yet the window
    // still closes.
    if (const CPetInfo* pet = g_PetManager.GetPetInfoAt(0)) {
        SendPetTrade(kOfferStep, player.dwCharId, player.dwFightMenuTargetId, pet->dwPetId, static_cast<DWORD>(price));
        Notify(Notice::TradeRequestSent);
    }
    player.CloseWindow(WND_PET_PRICE);
    // Focus is released after closing, so typing no longer goes to the hidden edit.
    ui->SetReleaseFocus(WND_PET_PRICE, ControlId(Price::Edit));
}

void OnPetTradeInfoEvent(int value)
{
    CLocalPlayer& player = g_LocalPlayer;
    const int control = value & 0xFFFF;
    // Only Ok and Cancel send an answer: Ok sends the buy step and Cancel the refusal step. Any
    // other control closes the window without sending.
    if (control == ControlId(Info::Ok) || control == ControlId(Info::Cancel)) {
        SendPetTrade(control == ControlId(Info::Ok) ? kBuyStep : kRefuseStep, player.dwRequesterId, player.dwCharId,
                     player.dwFightMenuTargetId, player.dwPetTradeValue);
    }
    player.CloseWindow(WND_PET_TRADE_INFO);
}
