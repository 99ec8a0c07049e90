/*
 * Drives the bank book's amount window. Setup rows give it captions and a digits-only edit, the
 * deposit or withdrawal form sets its label and whether the limit shows, and OpenMoneyInput opens
 * it with the edit focused. OnMoneyInputEvent reads the typed amount and checks it. It then sends
 * the amount with the bank action and the money item's uid, page and slot stored on the local
 * player, and closes the window with the edit emptied.
 */
#include "interface/windows/MoneyInputWindow.h"

#include <cstdint>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/Notices.h"
#include "interface/ParseAmount.h"
#include "interface/WindowIds.h"
#include "interface/windows/SetupRows.h"
#include "requests/Requests.h"

namespace {

using namespace setup_rows;
using Money = MoneyInputControl;

constexpr SetupRow kMoneyInput[] = {
    At(400, 300),          Caption(Money::Ok, "Ok"), Caption(Money::Cancel, "Cancel"),
    Limit(Money::Edit, 9), Digits(Money::Edit),
};

// The highest amount accepted; it fits in a DWORD, so the cast before sending keeps its value.
constexpr std::uint64_t kMostMoney = 2100000000;

// Emptying the edit on close means the next opening starts without the last amount.
void CloseAndClear(CUIManager& ui)
{
    g_LocalPlayer.CloseWindow(WND_MONEY_INPUT);
    ui.SetString(WND_MONEY_INPUT, ControlId(MoneyInputControl::Edit), "", QuorGameEngine::GetFont("Arial", 15));
}

} // namespace

void SetupMoneyInputWindow()
{
    ApplySetup(WND_MONEY_INPUT, kMoneyInput);
}

void ShowDepositForm()
{
    CUIManager& ui = *g_pUIManager;
    ui.SetString(WND_MONEY_INPUT, ControlId(Money::Label), "Deposit Amount:", QuorGameEngine::GetFont("Arial", 15));
    ui.Hide(WND_MONEY_INPUT, ControlId(Money::WithdrawLimit));
}

void ShowWithdrawForm()
{
    CUIManager& ui = *g_pUIManager;
    QuorGameEngine::sFont* const font = QuorGameEngine::GetFont("Arial", 15);
    ui.SetString(WND_MONEY_INPUT, ControlId(Money::Note),
                 "The number of times you can withdraw will be reduced by one everytime you withdraw.", font);
    ui.SetString(WND_MONEY_INPUT, ControlId(Money::Label), "Withdrawal Amount:", font);
    ui.Show(WND_MONEY_INPUT, ControlId(Money::WithdrawLimit));
}

void OpenMoneyInput()
{
    g_LocalPlayer.OpenWindow(WND_MONEY_INPUT);
    g_pUIManager->SetFocus(WND_MONEY_INPUT, ControlId(Money::Edit));
}

void OnMoneyInputEvent(int value)
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    // The low 16 bits carry the control; an event from the edit itself is handled like Ok.
    const int control = value & 0xFFFF;
    if (control == ControlId(MoneyInputControl::Cancel)) {
        CloseAndClear(*ui);
        return;
    }
    if (control != ControlId(MoneyInputControl::Ok) && control != ControlId(MoneyInputControl::Edit))
        return;
    char text[32] = {};
    ui->GetString(WND_MONEY_INPUT, ControlId(MoneyInputControl::Edit), text, QuorGameEngine::UIGET_TEXT);
    const std::uint64_t amount = ParseAmount(text);
    CLocalPlayer& player = g_LocalPlayer;
    // Too large is checked before zero; after either notice the window stays open with the text as
    // typed.
    if (amount > kMostMoney) {
        Notify(Notice::PriceTooHigh);
        return;
    }
    if (amount == 0) {
        Notify(Notice::SetAPrice);
        return;
    }
    SendMoneyBag(player.byBankAction, player.dwMoneyItemUid, player.byMoneyItemPage, player.byMoneyItemSlot,
                 static_cast<DWORD>(amount));
    CloseAndClear(*ui);
}
