/*
 * Runs the lucky tag lottery windows. The number picker keeps its picks only as the pressed state
 * of 25 buttons, which PressedNumbers reads back whenever a press or Buy arrives; the sub-menu
 * releases all of them when it opens the picker. Results and prize estimates are only requested
 * here, and ShowLuckyTagResults fills the result window when the draw's data is passed to it. A
 * prize claim hands over to the price window with the prize post value.
 */
#include "interface/windows/LuckyTagWindows.h"

#include <array>
#include <cstddef>
#include <string>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "data/GameText.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/Notices.h"
#include "interface/WindowIds.h"
#include "interface/windows/ItemPriceWindow.h"
#include "interface/windows/SetupRows.h"
#include "requests/Requests.h"

namespace {

using namespace setup_rows;

constexpr SetupRow kLuckyTag[] = {
    At(350, 200),
    Caption(LuckyTagControl::Title, "Lucky tag."),
    Caption(LuckyTagControl::Hint, "Please choose four numbers."),
    Caption(LuckyTagControl::Buy, "Buy"),
    Caption(LuckyTagControl::Cancel, "Cancel"),
    Caption(LuckyTagControl::Estimate, "Check the estimated prize amount."),
    Number(LuckyTagControl::Count, 1),
};
constexpr SetupRow kLuckyTagResult[] = {
    At(350, 200),
    Caption(LuckyTagResultControl::Title, "Lucky tag."),
    Caption(LuckyTagResultControl::LastNumber, "Last winning number."),
    Caption(LuckyTagResultControl::TodayNumber, "Today's winning number."),
};

constexpr int kPrizeStyle = 5;
// A pressed number button reports forced state 2, a released one -1.
constexpr int kPressed = 2;
constexpr int kReleased = -1;
constexpr int kBuyTag = 0;
constexpr int kAskResults = 1;
constexpr int kCheckTag = 0;
constexpr int kClaimPrize = 1;
constexpr int kPickerClose = 1;
constexpr int kResultClose = 1;
constexpr int kPreviousDraw = 10;
constexpr int kThisDraw = 11;

bool NumberButton(int control)
{
    return control >= kFirstLuckyNumber && control < kFirstLuckyNumber + kLuckyNumbers;
}

// Reads a button's value, which for the number buttons is its forced pressed or released state.
int ForcedState(CUIManager& ui, int control)
{
    return ui.GetData(WND_LUCKY_TAG, control, QuorGameEngine::UIGET_VALUE);
}

// The pressed numbers in ascending order, and how many there are (it may pass four).
struct Picks {
    std::array<BYTE, kLuckyPicks> numbers{};
    int count = 0;
};

// Scans the buttons in control order, so the numbers come out ascending: control 9 is number 1 and
// control 12 is number 4. Only the first four are stored, but count keeps rising, which lets Buy
// tell five or more pressed apart from exactly four.
Picks PressedNumbers(CUIManager& ui)
{
    Picks picks;
    for (int control = kFirstLuckyNumber; control < kFirstLuckyNumber + kLuckyNumbers; ++control) {
        if (ForcedState(ui, control) != kPressed)
            continue;
        if (picks.count < kLuckyPicks)
            picks.numbers[static_cast<std::size_t>(picks.count)] = static_cast<BYTE>(control - kFirstLuckyNumber + 1);
        ++picks.count;
    }
    return picks;
}

void DeleteMenus(CUIManager& ui)
{
    ui.DeletePopMenu();
    ui.DeletePopSubMenu();
}

} // namespace

void SetupLuckyTagWindow()
{
    ApplySetup(WND_LUCKY_TAG, kLuckyTag);
}
void SetupLuckyTagResultWindow()
{
    ApplySetup(WND_LUCKY_TAG_RESULT, kLuckyTagResult);
}

void ShowLuckyTagResults(DWORD draw, const BYTE (&numbers)[4], const char* const (&prizes)[3],
                         const DWORD (&winners)[3])
{
    if (g_pUIManager == nullptr)
        return;
    QuorGameEngine::sFont* const font = QuorGameEngine::GetFont("Arial", 15);
    QuorGameEngine::sString text;
    // The draw number is turned into text first and then put into the sentence as a string.
    const std::string number = std::to_string(draw);
    FormatString(&text, "The %s winning number.", number.c_str());
    g_pUIManager->SetString(WND_LUCKY_TAG_RESULT, ControlId(LuckyTagResultControl::Draw), text.c_str(), font);
    FormatString(&text, "%d %d %d %d", numbers[0], numbers[1], numbers[2], numbers[3]);
    g_pUIManager->SetString(WND_LUCKY_TAG_RESULT, ControlId(LuckyTagResultControl::Numbers), text.c_str(), font);
    // The three prize lines go to controls 7, 8 and 9 in order.
    for (int i = 0; i < 3; ++i) {
        // mended: the winners are printed unsigned.
        FormatString(&text, "The %d prize amount (%3u winners): %20s jeon.", i + 1, winners[i], prizes[i]);
        g_pUIManager->SetString(WND_LUCKY_TAG_RESULT, ControlId(LuckyTagResultControl::FirstPrize) + i, text.c_str(),
                                kPrizeStyle);
    }
}

void OnLuckyTagSubMenuEvent(int value)
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    const int item = value & 0xFFFF;
    // Every number is released on opening, so the picks of an earlier purchase are not carried
    // over.
    if (item == kBuyTag) {
        g_LocalPlayer.OpenWindow(WND_LUCKY_TAG);
        for (int control = kFirstLuckyNumber; control < kFirstLuckyNumber + kLuckyNumbers; ++control)
            ui->SetData(WND_LUCKY_TAG, control, QuorGameEngine::UISET_STATE, kReleased, 0, 0);
    } else if (item == kAskResults) {
        SendLuckyTagResults(1);
    }
    // The menus are deleted whichever item was chosen, unknown ones included.
    DeleteMenus(*ui);
}

void OnLuckyTagEvent(int value)
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    const int control = value & 0xFFFF;
    CLocalPlayer& player = g_LocalPlayer;
    if (NumberButton(control)) {
        // kept: a pressed number stays pressed; a wrong pick needs a new window.
        if (PressedNumbers(*ui).count < kLuckyPicks && ForcedState(*ui, control) == kReleased)
            ui->SetData(WND_LUCKY_TAG, control, QuorGameEngine::UISET_STATE, kPressed, 0, 0);
    } else if (control == ControlId(LuckyTagControl::Buy)) {
        const Picks picks = PressedNumbers(*ui);
        // Exactly four picks send the purchase and close the picker; fewer or more get different
        // notices and leave the picker open with its presses.
        if (picks.count == kLuckyPicks) {
            SendLuckyTagBuy(picks.numbers[0], picks.numbers[1], picks.numbers[2], picks.numbers[3]);
            player.CloseWindow(WND_LUCKY_TAG);
        } else if (picks.count < kLuckyPicks) {
            Notify(Notice::PleasePickFourNumbers);
        } else {
            Notify(Notice::LuckyTagIncorrectChoice);
        }
    } else if (control == ControlId(LuckyTagControl::Estimate)) {
        SendLuckyTagPrize();
    } else if (control == kPickerClose || control == ControlId(LuckyTagControl::Cancel)) {
        // Control 1 and Cancel both close without buying.
        player.CloseWindow(WND_LUCKY_TAG);
    }
}

void OnLuckyTagResultEvent(int value)
{
    const int control = value & 0xFFFF;
    // Control 10 asks for the earlier draw with 0 and control 11 for this draw with 1, the same 1
    // the sub-menu sends.
    if (control == kResultClose)
        g_LocalPlayer.CloseWindow(WND_LUCKY_TAG_RESULT);
    else if (control == kPreviousDraw)
        SendLuckyTagResults(0);
    else if (control == kThisDraw)
        SendLuckyTagResults(1);
}

void OnPrizeMoneyComboEvent(int value)
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    const int item = value & 0xFFFF;
    CLocalPlayer& player = g_LocalPlayer;
    if (item == kCheckTag) {
        SendLuckyTagCheck(player.dwPendingItemUid, player.byPendingItemPage, player.byPendingItemSlot);
    } else if (item == kClaimPrize) {
        // The price window's texts are switched to the prize wording, and once it is open its post
        // value is set to kPriceForPrize, which makes its Ok send the claim for the pending tag.
        ShowPrizeClaimTexts();
        player.OpenWindow(WND_ITEM_PRICE);
        ui->SetPostMsg(kPriceForPrize);
    }
    DeleteMenus(*ui);
}
