/*
 * Runs the guild fame window. It shows the guild's present fame, reads a desired level typed as at
 * most three digits, asks for the contribution that level costs and sends the payment.
 * OpenGuildFameWindow prepares the window with Pay pressed, ShowFameContribution writes the quote
 * and frees Pay, and OnGuildFameEvent handles Confirm, Pay and Cancel. Paying and cancelling both
 * close the window and blank the quote.
 */
#include "interface/windows/GuildFameWindow.h"

#include <algorithm>
#include <cstdint>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "data/GameText.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/ParseAmount.h"
#include "interface/WindowIds.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/SetupRows.h"
#include "requests/Requests.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

using namespace setup_rows;
using C = GuildFameControl;

constexpr SetupRow kGuildFame[] = {
    At(350, 250),
    Caption(GuildFameControl::Pay, "Pay"),
    Caption(GuildFameControl::Cancel, "Cancel"),
    Caption(GuildFameControl::Text, "Enter a desired guild fame level|and pay a contribution to increase|the guild "
                                    "reputation level."),
    Styled(GuildFameControl::CurrentLabel, "Current Guild |Fame Level:", 5),
    Styled(GuildFameControl::DesiredLabel, "Desired Guild |Fame Level:", 5),
    Styled(GuildFameControl::ContributionLabel, "Contribution Amount:", 4),
    Caption(GuildFameControl::Confirm, "Confirm"),
    Limit(GuildFameControl::LevelEdit, 3),
    Digits(GuildFameControl::LevelEdit),
};

constexpr int kFameStyle = 1;
constexpr int kTextStyle = 5;
// The Pay state set on opening; ShowFameContribution sets -1 to free the button again.
constexpr int kPressed = 2;
constexpr int kEditBuffer = 64;

DWORD TypedLevel()
{
    char text[kEditBuffer] = {};
    // The edit is read into a zeroed 64-byte buffer; with the three-digit limit the text is at
    // most "999".
    g_pUIManager->GetString(WND_GUILD_FAME, ControlId(C::LevelEdit), text, QuorGameEngine::UIGET_TEXT);
    std::uint64_t const amount = ParseAmount(text);
    // The parsed value is clamped to the DWORD range before narrowing, so a large value cannot
    // wrap around.
    return static_cast<DWORD>(std::min<std::uint64_t>(amount, 0xFFFFFFFFu));
}

// The own character's guild; 0 without an own character (nothing is asked then).
DWORD OwnGuildId()
{
    return g_pMyCharEntry != nullptr && g_pMyCharEntry->pObject != nullptr ? g_pMyCharEntry->pObject->dwGuildId : 0;
}

void CloseFameWindow()
{
    g_LocalPlayer.CloseWindow(WND_GUILD_FAME);
    // The quote is overwritten with a single space in a style, so the next opening does not show
    // an old amount.
    g_pUIManager->SetString(WND_GUILD_FAME, ControlId(C::Contribution), " ", kTextStyle);
}

} // namespace

void SetupGuildFameWindow()
{
    ApplySetup(WND_GUILD_FAME, kGuildFame);
}

void OpenGuildFameWindow()
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    g_LocalPlayer.OpenWindow(WND_GUILD_FAME);
    // The present fame is shown from dwGuildValue as a number in style 1.
    ui->SetString(WND_GUILD_FAME, ControlId(C::Fame), static_cast<int>(g_LocalPlayer.dwGuildValue), kFameStyle);
    // An edit's typed text goes only with a text set in a font; a style would blank the view alone.
    ui->SetString(WND_GUILD_FAME, ControlId(C::LevelEdit), "", QuorGameEngine::GetFont("Arial", 15));
    ui->SetFocus(WND_GUILD_FAME, ControlId(C::LevelEdit));
    ui->SetData(WND_GUILD_FAME, ControlId(C::Pay), QuorGameEngine::UISET_STATE, kPressed, 0, 0);
}

void ShowFameContribution(DWORD amount)
{
    if (g_pUIManager == nullptr)
        return;
    QuorGameEngine::sString text;
    FormatString(&text, "%s jeon", FormatNumberComma(amount).c_str());
    g_pUIManager->SetString(WND_GUILD_FAME, ControlId(C::Contribution), text.c_str(),
                            QuorGameEngine::GetFont("Arial", 15));
    g_pUIManager->SetData(WND_GUILD_FAME, ControlId(C::Pay), QuorGameEngine::UISET_STATE, -1, 0, 0);
}

void OnGuildFameEvent(int value)
{
    if (g_pUIManager == nullptr)
        return;
    if (value == ControlId(C::Confirm) || value == ControlId(C::LevelEdit)) {
        DWORD const level = TypedLevel();
        // A level below 1, such as "0", sends no query.
        if (level >= 1 && g_pMyCharEntry != nullptr && g_pMyCharEntry->pObject != nullptr)
            SendGuildFameQuery(OwnGuildId(), level);
    } else if (value == ControlId(C::Pay)) {
        DWORD const level = TypedLevel();
        if (level < 1)
            return;
        if (g_pMyCharEntry != nullptr && g_pMyCharEntry->pObject != nullptr) {
            const CCommunityWindow* community = g_LocalPlayer.pCommunity.get();
            // The contribution sent is the community window's dwFameAmount, or 0 when there is no
            // community window.
            SendGuildFameRaise(OwnGuildId(), level, community != nullptr ? community->dwFameAmount : 0);
        }
        // The window closes after Pay even when nothing could be sent for lack of an own
        // character.
        CloseFameWindow();
    } else if (value == ControlId(C::Cancel)) {
        CloseFameWindow();
    }
}
