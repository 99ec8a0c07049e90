/*
 * Handles a pick from the bank book's menu. The low 16 bits of the event value choose deposit or
 * withdraw; that choice shows its form, records the action on the local player and opens the money
 * input. Any pick, even one that matches neither item, closes the pop-up menu.
 */
#include "interface/windows/BankComboWindow.h"

#include "QuorGameEngine/UIManager.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/MoneyInputWindow.h"

namespace {

constexpr int kDeposit = 0;
constexpr int kWithdraw = 1;
constexpr BYTE kDepositAction = 1;
constexpr BYTE kWithdrawAction = 2;

} // namespace

void OnBankComboEvent(int value)
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    const int item = value & 0xFFFF;
    if (item == kDeposit) {
        ShowDepositForm();
        g_LocalPlayer.byBankAction = kDepositAction;
    } else if (item == kWithdraw) {
        ShowWithdrawForm();
        g_LocalPlayer.byBankAction = kWithdrawAction;
    }
    if (item == kDeposit || item == kWithdraw)
        OpenMoneyInput();
    ui->DeletePopSubMenu();
}
