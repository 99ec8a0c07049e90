#include "interface/windows/BankComboWindow.h"

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/Controls.h"
#include "interface/windows/MoneyInputWindow.h"

namespace {

constexpr int kDeposit = 0;
constexpr int kWithdraw = 1;
constexpr BYTE kDepositAction = 1;
constexpr BYTE kWithdrawAction = 2;
constexpr int kWithdrawLimit = 1;
constexpr int kLabel = 5;
constexpr int kNote = 6;

} // namespace

void OnBankComboEvent(int value)
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    const int item = value & 0xFFFF;
    QuorGameEngine::sFont* const font = QuorGameEngine::GetFont("Arial", 15);
    if (item == kDeposit) {
        ui->SetString(WND_MONEY_INPUT, kLabel, "Deposit Amount:", font);
        ui->Hide(WND_MONEY_INPUT, kWithdrawLimit);
        g_LocalPlayer.byBankAction = kDepositAction;
    } else if (item == kWithdraw) {
        ui->SetString(WND_MONEY_INPUT, kNote,
                      "The number of times you can withdraw will be reduced by one everytime you withdraw.", font);
        ui->SetString(WND_MONEY_INPUT, kLabel, "Withdrawal Amount:", font);
        ui->Show(WND_MONEY_INPUT, kWithdrawLimit);
        g_LocalPlayer.byBankAction = kWithdrawAction;
    }
    if (item == kDeposit || item == kWithdraw) {
        g_LocalPlayer.OpenWindow(WND_MONEY_INPUT);
        ui->SetFocus(WND_MONEY_INPUT, ControlId(MoneyInputControl::Edit));
    }
    ui->DeletePopSubMenu();
}
