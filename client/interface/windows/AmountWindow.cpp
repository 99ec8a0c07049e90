/*
 * Runs the amount window, where the player types a money sum, an item count or a trade money
 * limit. OnOpenAmount stores the kind in the local player's byAmountKind and places the window
 * next to the mouse. OnAmountEvent handles the up and down buttons, Cancel, and Ok or Enter in the
 * edit, and Accept applies the typed amount according to the stored kind. Every control reads and
 * writes the edit as decimal text. Cancel resets the kind to AMOUNT_NONE, while Ok leaves it set.
 */
#include "interface/windows/AmountWindow.h"

#include <algorithm>
#include <cstdint>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorInput.h"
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
#include "interface/windows/OptionWindows.h"
#include "interface/windows/SetupRows.h"

namespace {

using namespace setup_rows;

// The window's default place, its captions, and for the edit a limit of 12, digits only and a
// starting number of 1.
constexpr SetupRow kAmount[] = {
    At(400, 300),
    Caption(AmountControl::Label, "Amount"),
    Caption(AmountControl::Ok, "Ok"),
    Caption(AmountControl::Cancel, "Cancel"),
    Limit(AmountControl::Edit, 12),
    Digits(AmountControl::Edit),
    Number(AmountControl::Edit, 1),
};

// Item counts above 10 are refused, and trade limits above the next value are cut down to it.
constexpr std::uint64_t kMostItems = 10;
constexpr std::uint64_t kMostTradeLimit = 1000000000;
// Passed to SetMoneySource when money is picked up through this window.
constexpr BYTE kFromBag = 1;
// The count a split of the held item starts from.
constexpr int kFirstItemCount = 10;
// Left of the mouse by this much, less beside the shop so that its grid stays in view.
constexpr int kLeftOfMouse = 300;
constexpr int kLeftOfMouseBesideShop = 100;

int Edit()
{
    return ControlId(AmountControl::Edit);
}

// The edit's text is read into a 32-byte buffer and parsed; what text that is not a number gives
// is up to ParseAmount.
std::uint64_t ReadAmount(CUIManager& ui)
{
    char text[32] = {};
    ui.GetString(WND_AMOUNT, Edit(), text, QuorGameEngine::UIGET_TEXT);
    return ParseAmount(text);
}

// The amount is written back as decimal text, and the edit takes the focus again.
void WriteAmount(CUIManager& ui, std::uint64_t amount)
{
    QuorGameEngine::sString text;
    FormatString(&text, "%llu", static_cast<unsigned long long>(amount));
    ui.SetString(WND_AMOUNT, Edit(), text.c_str(), QuorGameEngine::GetFont("Arial", 15));
    ui.SetFocus(WND_AMOUNT, Edit());
}

// Only these three kinds let the up and down buttons change the edit.
bool KnownKind(BYTE kind)
{
    return kind == AMOUNT_MONEY || kind == AMOUNT_ITEM_COUNT || kind == AMOUNT_TRADE_LIMIT;
}

CHeldItem* Held()
{
    return g_LocalPlayer.pHeldItem.get();
}

// The pending count is set to the cap of 10 along with the notice, so an oversized count becomes
// 10.
void TooMany()
{
    g_LocalPlayer.dwPendingAmount = static_cast<DWORD>(kMostItems);
    Notify(Notice::CannotPickUpMoreThan10);
}

// False when the window stays for another amount.
bool Accept(std::uint64_t amount)
{
    CLocalPlayer& player = g_LocalPlayer;
    // Zero keeps the window open for money and item counts. Every other outcome returns true and
    // closes it, including not enough money, no held item and an unknown kind.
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
        // For example, 5000000000 is stored as 1000000000.
        g_GameOptionEdit.dwTradeMoneyLimit = static_cast<DWORD>(std::min(amount, kMostTradeLimit));
        ShowTradeMoneyLimit();
        break;
    }
    default: break;
    }
    return true;
}

// Runs whenever the window closes through Ok or Cancel, and sets the held item's bShow back to 1.
void ResetCellCount()
{
    if (CHeldItem* held = Held())
        held->bShow = 1;
}

} // namespace

void SetupAmountWindow()
{
    ApplySetup(WND_AMOUNT, kAmount);
}

void OnOpenAmount(int value)
{
    CUIManager& ui = *g_pUIManager;
    g_LocalPlayer.byAmountKind = static_cast<BYTE>(value);
    // For example, with the mouse at x 700 the window goes to x 400, or to 600 while the shop
    // window is shown.
    int const left = ui.IsShow(WND_NPC_TRADE, -1) ? kLeftOfMouseBesideShop : kLeftOfMouse;
    ui.SetPosition(WND_AMOUNT, QuorGameEngine::QuorInput::g_ptMouse.x - left, QuorGameEngine::QuorInput::g_ptMouse.y);
    ui.SetFocus(WND_AMOUNT, -1);
    ui.SetFocus(WND_AMOUNT, Edit());
    int const label = ControlId(AmountControl::Label);
    if (value == AMOUNT_MONEY || value == AMOUNT_TRADE_LIMIT) {
        ui.SetString(WND_AMOUNT, label, "Money", QuorGameEngine::GetFont("Arial", 15));
    } else if (value == AMOUNT_ITEM_COUNT) {
        // Item counts start at 10 in the edit; money and trade limits keep the edit as it was.
        ui.SetString(WND_AMOUNT, Edit(), kFirstItemCount, 0);
        ui.SetString(WND_AMOUNT, label, "Amount", QuorGameEngine::GetFont("Arial", 15));
    }
}

void OnCloseAmount()
{
    // Closing puts the edit back to 1.
    g_pUIManager->SetString(WND_AMOUNT, Edit(), 1, 0);
}

void ClearAmountEdit()
{
    if (g_pUIManager != nullptr)
        g_pUIManager->SetString(WND_AMOUNT, Edit(), 0, 0);
}

void OnAmountEvent(int value)
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    CLocalPlayer& player = g_LocalPlayer;
    // The control id is the low 16 bits of the event value.
    const int control = value & 0xFFFF;
    if (control == ControlId(AmountControl::Up)) {
        const std::uint64_t amount = ReadAmount(*ui);
        // An item count at 10 or more does not rise: it gets the cap and the notice instead. Other
        // known kinds add one and stop at the largest 64-bit value.
        if (player.byAmountKind == AMOUNT_ITEM_COUNT && amount >= kMostItems)
            TooMany();
        else if (KnownKind(player.byAmountKind))
            WriteAmount(*ui, amount == UINT64_MAX ? amount : amount + 1);
    } else if (control == ControlId(AmountControl::Down)) {
        const std::uint64_t typed = ReadAmount(*ui);
        // For example, 5 becomes 4, while 1 and 0 both give 0, which shows the enter-amount notice
        // and leaves the edit as it is.
        const std::uint64_t amount = typed == 0 ? 0 : typed - 1;
        if (!KnownKind(player.byAmountKind))
            return;
        if (amount == 0)
            Notify(Notice::EnterAmount);
        else
            WriteAmount(*ui, amount);
    } else if (control == ControlId(AmountControl::Cancel)) {
        // Cancel drops the kind and the pending count, and puts back a held item before closing.
        player.byAmountKind = AMOUNT_NONE;
        player.dwPendingAmount = 0;
        if (CHeldItem* held = Held(); held != nullptr && held->HasItem())
            held->Cancel();
        ResetCellCount();
        player.CloseWindow(WND_AMOUNT);
    } else if (control == Edit() || control == ControlId(AmountControl::Ok)) {
        // When Accept returns false the window stays open for another amount.
        if (!Accept(ReadAmount(*ui)))
            return;
        ResetCellCount();
        player.CloseWindow(WND_AMOUNT);
    }
}
