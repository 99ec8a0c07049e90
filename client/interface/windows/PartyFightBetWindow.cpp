/*
 * Runs the party fight bet prompt. The setup table fixes the window's place, captions and a
 * nine-digit, digits-only edit. The event handler reads the typed amount, checks that it is above
 * zero and no higher than the cap, and then sends a challenge. The challenge carries the party and
 * leader ids of both the own character and the menu's target player. The window closes and its
 * edit is emptied once a request has been tried, whether or not it could be sent, and also on
 * Cancel.
 */
#include "interface/windows/PartyFightBetWindow.h"

#include <cstdint>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "interface/GameWindowSetup.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/Notices.h"
#include "interface/ParseAmount.h"
#include "interface/WindowIds.h"
#include "interface/windows/SetupRows.h"
#include "requests/Requests.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

using namespace setup_rows;
using Bet = PartyFightBetControl;

constexpr SetupRow kPartyFightBet[] = {
    At(400, 300),
    Caption(Bet::Question, "Do you want to request|for a party fight |with the amount below?"),
    Caption(Bet::Label, "Bet Amount"),
    Caption(Bet::Ok, "Ok"),
    Caption(Bet::Cancel, "Cancel"),
    Limit(Bet::Edit, 9),
    Digits(Bet::Edit),
};

// The cap fits in a DWORD, so the cast at the send cannot cut the amount once this check has
// passed.
constexpr std::uint64_t kMostBet = 2100000000;
constexpr BYTE kChallenge = 0;

// Looks up a world object by id and kind. It gives null when the table has no entry for that key.
CCharacter* Object(DWORD id, BYTE kind)
{
    CWorldObjectEntry* entry = g_WorldObjectTable.Find(MakeObjectKey(id, kind));
    return entry != nullptr ? entry->pObject : nullptr;
}

// Emptying the edit on close means the next opening starts blank rather than with the last bet.
void CloseAndClear(CUIManager& ui)
{
    g_LocalPlayer.CloseWindow(WND_PARTY_FIGHT_BET);
    ui.SetString(WND_PARTY_FIGHT_BET, ControlId(Bet::Edit), "", QuorGameEngine::GetFont("Arial", 15));
}

} // namespace

void SetupPartyFightBetWindow()
{
    ApplySetup(WND_PARTY_FIGHT_BET, kPartyFightBet);
}

void OnPartyFightBetEvent(int value)
{
    // Only the low 16 bits name the control.
    const int control = value & 0xFFFF;
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    if (control == ControlId(Bet::Cancel)) {
        CloseAndClear(*ui);
        return;
    }
    // Enter in the edit arrives as an event of the edit itself, so it is treated like Ok.
    if (control != ControlId(Bet::Edit) && control != ControlId(Bet::Ok))
        return;
    char text[32] = {};
    ui->GetString(WND_PARTY_FIGHT_BET, ControlId(Bet::Edit), text, QuorGameEngine::UIGET_TEXT);
    const std::uint64_t bet = ParseAmount(text);
    // Too high is checked before zero. An empty edit presumably parses to 0 and gets the "set a
    // price" notice, while 3000000000 gets the "too high" one.
    if (bet > kMostBet) {
        Notify(Notice::PriceTooHigh);
        return;
    }
    if (bet == 0) {
        Notify(Notice::SetAPrice);
        return;
    }
    const CCharacter* target = Object(g_LocalPlayer.dwMenuTargetId, OBJ_PLAYER);
    const CCharacter* own = g_pMyCharEntry != nullptr ? g_pMyCharEntry->pObject : nullptr;
    // If either character is not in the object table, no request goes out, but the window still
    // closes below.
    if (target != nullptr && own != nullptr)
        SendPartyFightRequest(kChallenge, own->dwPartyId, own->dwPartyLeaderId, target->dwPartyId,
                              target->dwPartyLeaderId, static_cast<DWORD>(bet));
    CloseAndClear(*ui);
}
