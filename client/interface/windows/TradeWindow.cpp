/*
 * Writes the trade window's texts as a trade goes on, and turns the window's clicks and the trade
 * sub-menu's items into requests. Each Show function returns early without a UI manager.
 * OnTradeEvent sends the cancel or accept action against dwRequesterId. Accepting hides Ok and
 * shows "Waiting" until ShowTradeOpened shows Ok and "Trading" again.
 */
#include "interface/windows/TradeWindow.h"

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "data/GameText.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/Notices.h"
#include "interface/WindowIds.h"
#include "requests/Requests.h"
#include "world/PetManager.h"

namespace {

// Action codes for SendTradeAction: accept is 0 and cancel is 9. kTradeAsk is the first argument
// of SendTradeRequest.
constexpr BYTE kTradeAccept = 0;
constexpr BYTE kTradeCancel = 9;
constexpr BYTE kTradeAsk = 0;
// Sub-menu item numbers, read from the low 16 bits of the event value.
constexpr int kGeneralTrade = 0;
constexpr int kPetTrade = 1;

QuorGameEngine::sFont* Arial()
{
    return QuorGameEngine::GetFont("Arial", 15);
}

} // namespace

void ShowTradePartner(const char* name)
{
    if (g_pUIManager == nullptr)
        return;
    QuorGameEngine::sString text;
    FormatString(&text, "%s Trade Window", name);
    g_pUIManager->SetString(WND_TRADE, ControlId(TradeControl::OtherLabel), text.c_str(), Arial());
}

void ShowTradeMoney(bool mine, DWORD total)
{
    if (g_pUIManager == nullptr)
        return;
    const TradeControl control = mine ? TradeControl::MineMoney : TradeControl::OtherMoney;
    // The same total feeds both the comma-grouped text and GetMoneyColor, so the colour follows
    // the amount shown.
    g_pUIManager->SetString(WND_TRADE, ControlId(control), FormatNumberComma(total).c_str(),
                            g_LocalPlayer.GetMoneyColor(total));
}

void ShowTradePartnerAgreed()
{
    if (g_pUIManager != nullptr)
        g_pUIManager->SetString(WND_TRADE, ControlId(TradeControl::Status), "He/she has agreed", Arial());
}

void ShowTradeOpened()
{
    if (g_pUIManager == nullptr)
        return;
    QuorGameEngine::sFont* const font = Arial();
    g_pUIManager->SetString(WND_TRADE, ControlId(TradeControl::OtherMoney), "", font);
    g_pUIManager->SetString(WND_TRADE, ControlId(TradeControl::MineMoney), "", font);
    g_pUIManager->SetString(WND_TRADE, ControlId(TradeControl::Status), "Trading", font);
    g_pUIManager->Show(WND_TRADE, ControlId(TradeControl::Ok));
}

void OnTradeEvent(int value)
{
    const int control = value & 0xFFFF;
    CLocalPlayer& player = g_LocalPlayer;
    // Close and Cancel both only send the cancel action; nothing here closes the window.
    if (control == ControlId(TradeControl::Close) || control == ControlId(TradeControl::Cancel)) {
        SendTradeAction(kTradeCancel, player.dwRequesterId);
    } else if (control == ControlId(TradeControl::Ok)) {
        SendTradeAction(kTradeAccept, player.dwRequesterId);
        // The accept request is sent even with no UI manager; only the display change is skipped.
        if (g_pUIManager != nullptr) {
            g_pUIManager->Hide(WND_TRADE, ControlId(TradeControl::Ok));
            g_pUIManager->SetString(WND_TRADE, ControlId(TradeControl::Status), "Waiting", Arial());
        }
    }
}

void OnTradeSubMenuEvent(int value)
{
    const int item = value & 0xFFFF;
    CLocalPlayer& player = g_LocalPlayer;
    if (item == kGeneralTrade) {
        SendTradeRequest(kTradeAsk, player.dwCharId, player.dwMenuTargetId);
        Notify(Notice::TradeRequestSent);
    } else if (item == kPetTrade) {
        const auto& pets = g_PetManager.GetPets();
        // With no pets, a notice is shown and no request is sent. Otherwise the key of the first
        // entry in the pet container is offered.
        if (pets.empty())
            Notify(Notice::NoPetToTrade);
        else
            SendPetTradeRequest(player.dwMenuTargetId, pets.begin()->first);
    }
    // Both pop menus are removed after any item, including an unknown one.
    if (g_pUIManager != nullptr) {
        g_pUIManager->DeletePopMenu();
        g_pUIManager->DeletePopSubMenu();
    }
}
