#include "interface/windows/AmountWindow.h"

#include <algorithm>
#include <cstdint>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "data/ClientApp.h"
#include "data/GameText.h"
#include "interface/HeldItem.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/Notices.h"
#include "interface/ParseAmount.h"
#include "interface/WindowIds.h"
#include "interface/windows/Controls.h"
#include "interface/windows/InputDialogs.h"
#include "interface/windows/OptionWindows.h"

namespace {

constexpr int kUp = 4;
constexpr int kDown = 5;
constexpr std::uint64_t kMostItems = 10;
constexpr std::uint64_t kMostTradeLimit = 1000000000;
constexpr int kLimitStyle = 8;
constexpr BYTE kFromBag = 1;

int Edit()
{
    return ControlId(AmountControl::Edit);
}

std::uint64_t ReadAmount(CUIManager& ui)
{
    char text[32] = {};
    ui.GetString(WND_AMOUNT, Edit(), text, QuorGameEngine::UIGET_TEXT);
    return ParseAmount(text);
}

void WriteAmount(CUIManager& ui, std::uint64_t amount)
{
    QuorGameEngine::sString text;
    FormatString(&text, "%llu", static_cast<unsigned long long>(amount));
    ui.SetString(WND_AMOUNT, Edit(), text.c_str(), QuorGameEngine::GetFont("Arial", 15));
    ui.SetFocus(WND_AMOUNT, Edit());
}

bool KnownKind(BYTE kind)
{
    return kind == AMOUNT_MONEY || kind == AMOUNT_ITEM_COUNT || kind == AMOUNT_TRADE_LIMIT;
}

CHeldItem* Held()
{
    return g_LocalPlayer.pHeldItem.get();
}

void TooMany()
{
    g_LocalPlayer.dwPendingAmount = static_cast<DWORD>(kMostItems);
    Notify(Notice::CannotPickUpMoreThan10);
}

// False when the window stays for another amount.
bool Accept(CUIManager& ui, std::uint64_t amount)
{
    CLocalPlayer& player = g_LocalPlayer;
    switch (player.byAmountKind) {
    case AMOUNT_MONEY: {
        if (amount == 0) {
            Notify(Notice::EnterAmount);
            return false;
        }
        if (amount > player.dwMoney) {
            Notify(Notice::NotEnoughMoney);
            break;
        }
        Notify(Notice::PickedUpMoney, static_cast<unsigned>(amount));
        if (CHeldItem* held = Held()) {
            held->SetMoneySource(kFromBag);
            held->HoldMoney(static_cast<DWORD>(amount));
        }
        break;
    }
    case AMOUNT_ITEM_COUNT: {
        CHeldItem* held = Held();
        if (held == nullptr || held->HasItem() == 0)
            break;
        if (amount == 0) {
            Notify(Notice::EnterAmount);
            return false;
        }
        if (amount <= kMostItems)
            player.dwPendingAmount = static_cast<DWORD>(amount);
        else
            TooMany();
        break;
    }
    case AMOUNT_TRADE_LIMIT: {
        g_GameOptionEdit.dwTradeMoneyLimit = static_cast<DWORD>(std::min(amount, kMostTradeLimit));
        QuorGameEngine::sString text;
        FormatString(&text, "%s jeon", FormatNumberComma(g_GameOptionEdit.dwTradeMoneyLimit).c_str());
        ui.SetString(WND_OPTION_TRADE, ControlId(TradeOptionControl::MoneyLimit), text.c_str(), kLimitStyle);
        break;
    }
    default: break;
    }
    return true;
}

void ResetCellCount()
{
    if (CHeldItem* held = Held())
        held->bShow = 1;
}

} // namespace

void OnAmountEvent(int value)
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    CLocalPlayer& player = g_LocalPlayer;
    const int control = value & 0xFFFF;
    if (control == kUp) {
        const std::uint64_t amount = ReadAmount(*ui);
        if (player.byAmountKind == AMOUNT_ITEM_COUNT && amount >= kMostItems)
            TooMany();
        else if (KnownKind(player.byAmountKind))
            WriteAmount(*ui, amount == UINT64_MAX ? amount : amount + 1);
    } else if (control == kDown) {
        const std::uint64_t typed = ReadAmount(*ui);
        const std::uint64_t amount = typed == 0 ? 0 : typed - 1;
        if (!KnownKind(player.byAmountKind))
            return;
        if (amount == 0)
            Notify(Notice::EnterAmount);
        else
            WriteAmount(*ui, amount);
    } else if (control == ControlId(AmountControl::Cancel)) {
        player.byAmountKind = AMOUNT_NONE;
        player.dwPendingAmount = 0;
        if (CHeldItem* held = Held(); held != nullptr && held->HasItem())
            held->Cancel();
        ResetCellCount();
        player.CloseWindow(WND_AMOUNT);
    } else if (control == Edit() || control == ControlId(AmountControl::Ok)) {
        if (!Accept(*ui, ReadAmount(*ui)))
            return;
        ResetCellCount();
        player.CloseWindow(WND_AMOUNT);
    }
}
