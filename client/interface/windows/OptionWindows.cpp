/*
 * Runs the three option pages: game choices, environment sliders and trade limits. All of them
 * edit the working copy g_GameOptionEdit. A tab button closes one page and opens another with the
 * copy unchanged; Ok copies it into g_GameOption and saves; Cancel and Close only close the page.
 * HandleOptionClicks writes the game page's on-off boxes back into the copy and opens the amount
 * window for the trade money limit. The open handlers fill each page from the copy.
 */
#include "interface/windows/OptionWindows.h"

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "data/ClientApp.h"
#include "data/GameText.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/OptionSave.h"
#include "interface/WindowIds.h"
#include "interface/windows/AmountWindow.h"
#include "interface/windows/SetupRows.h"

namespace {

using namespace setup_rows;
using Game = GameOptionControl;
using Env = EnvironmentOptionControl;
using Trade = TradeOptionControl;

// The game page sits at (740, 0), and every choice box starts in state 1 until OnOpenGameOptions
// sets it from the working copy.
constexpr SetupRow kOptionGame[] = {
    At(740, 0),
    Caption(Game::Title, "Option"),
    Caption(Game::GameTab, "Game"),
    Caption(Game::EnvironmentTab, "Environment"),
    Caption(Game::TradeTab, "Trade"),
    Caption(Game::Ok, "Ok"),
    Caption(Game::Cancel, "Cancel"),
    Caption(Game::WhisperOnLabel, "Whisper On"),
    Caption(Game::AcceptRelationLabel, "Accept requests for a relationship"),
    Caption(Game::AcceptTradeLabel, "Accept requests for a trade"),
    Caption(Game::ShowDialogueLabel, "Show Dialogue"),
    Caption(Game::ShowCharNameLabel, "See Character Name"),
    Caption(Game::ShowMonsterNameLabel, "See Monster Name"),
    State(Game::WhisperOn, 1),
    State(Game::AcceptRelation, 1),
    State(Game::AcceptTrade, 1),
    State(Game::ShowDialogue, 1),
    State(Game::ShowCharName, 1),
    State(Game::ShowMonsterName, 1),
};
// A horizontal slider of ten steps that reports its own control number.
#define QUOR_OPTION_SLIDER(c) Mode(c, 0), Range(c, 10), Page(c, 10), Pos(c, 0), Value(c, ControlId(c))
// Each slider reports its own control id as its value, so the event value equals the slider's id
// and OnOptionEnvironmentEvent can switch on it directly.
constexpr SetupRow kOptionEnvironment[] = {
    At(740, 0),
    Caption(Env::Title, "Option"),
    Caption(Env::GameTab, "Game"),
    Caption(Env::EnvironmentTab, "Environment"),
    Caption(Env::TradeTab, "Trade"),
    Caption(Env::Ok, "Ok"),
    Caption(Env::Cancel, "Cancel"),
    Caption(Env::ViewRangeLabel, "Visibility range"),
    Caption(Env::DetailLabel, "Effective Stage"),
    Caption(Env::MusicLabel, "Background Music"),
    Caption(Env::EffectsLabel, "Special Effects Sound"),
    QUOR_OPTION_SLIDER(Env::ViewRange),
    QUOR_OPTION_SLIDER(Env::Detail),
    QUOR_OPTION_SLIDER(Env::Music),
    QUOR_OPTION_SLIDER(Env::Effects),
};
#undef QUOR_OPTION_SLIDER
// The picture drawn in mode 6 is the area that HandleOptionClicks watches for opening the trade
// money limit amount window.
constexpr SetupRow kOptionTrade[] = {
    At(740, 0),
    Caption(Trade::Title, "Option"),
    Caption(Trade::GameTab, "Game"),
    Caption(Trade::EnvironmentTab, "Environment"),
    Caption(Trade::TradeTab, "Trade"),
    Caption(Trade::Ok, "Ok"),
    Caption(Trade::Cancel, "Cancel"),
    Caption(Trade::PurchaseLimitLabel, "Limitation of purchase"),
    Caption(Trade::SellLimitLabel, "Limitation of selling"),
    Caption(Trade::Plus, "+"),
    Caption(Trade::Blank, ""),
    Mode(Trade::Picture, 6),
    Texture(Trade::Picture, 50000319),
};

// The game page's on-off choices and the options they show and set.
struct GameChoice {
    Game control;
    // A pointer to member, so one loop can read or write whichever int option a box stands for.
    int sQuorGameEngine_CreateInfo::*option;
};
// Shared by OnOpenGameOptions and HandleOptionClicks, so both walk the same six box and option
// pairs.
constexpr GameChoice kGameChoices[] = {
    {Game::WhisperOn, &sQuorGameEngine_CreateInfo::bWhisperOn},
    {Game::AcceptRelation, &sQuorGameEngine_CreateInfo::bAcceptRelation},
    {Game::AcceptTrade, &sQuorGameEngine_CreateInfo::bAcceptTrade},
    {Game::ShowDialogue, &sQuorGameEngine_CreateInfo::bShowDialogue},
    {Game::ShowCharName, &sQuorGameEngine_CreateInfo::bShowCharName},
    {Game::ShowMonsterName, &sQuorGameEngine_CreateInfo::bShowMonsterName},
};

constexpr int kMoneyLimitStyle = 8;
// Tab states: 2 pressed and -1 released, the same values the shop tabs use.
constexpr int kTabPressed = 2;
constexpr int kTabReleased = -1;
// The upper bound for the purchase and sell limits; the lower bound is 0.
constexpr int kMostItemLimit = 200;

// The three pages in tab order, each with its own three tab buttons.
struct OptionPage {
    int wnd;
    // The tabs are listed game, environment, trade, so a tab's index equals its page's PageIndex.
    int tabs[3];
};
// The order must match PageIndex, which indexes this table.
constexpr OptionPage kPages[] = {
    {WND_OPTION_GAME, {ControlId(Game::GameTab), ControlId(Game::EnvironmentTab), ControlId(Game::TradeTab)}},
    {WND_OPTION_ENVIRONMENT, {ControlId(Env::GameTab), ControlId(Env::EnvironmentTab), ControlId(Env::TradeTab)}},
    {WND_OPTION_TRADE, {ControlId(Trade::GameTab), ControlId(Trade::EnvironmentTab), ControlId(Trade::TradeTab)}},
};
enum PageIndex : int { kGamePage = 0, kEnvironmentPage = 1, kTradePage = 2 };

// The page's own tab pressed, the other two released.
void PressTab(PageIndex to)
{
    // PressTab sets only the target page's window, and it relies on tabs[i] belonging to page i.
    // For example, with kTradePage (2) on the trade window, tabs 0 and 1 get -1 and tab 2 gets 2.
    const OptionPage& page = kPages[to];
    for (int i = 0; i < 3; ++i)
        g_pUIManager->SetData(page.wnd, page.tabs[i], QuorGameEngine::UISET_STATE, i == to ? kTabPressed : kTabReleased,
                              0, 0);
}

// The working copy goes along: the target page shows it as it is.
void SwitchPage(int from, PageIndex to)
{
    // The source page closes before the target opens, and g_GameOptionEdit is not touched, so
    // changes made so far carry over to the other page.
    g_LocalPlayer.CloseWindow(from);
    PressTab(to);
    g_LocalPlayer.OpenWindow(kPages[to].wnd, 0);
}

void ConfirmOptions(int wnd)
{
    // serverSide is worked out before the copy below overwrites g_GameOption; afterwards both
    // sides would always match. Only whisper, the two accept choices and the three trade limits
    // count, so a change to view, detail or volume alone saves with 0.
    sQuorGameEngine_CreateInfo const& kept = g_GameOption;
    sQuorGameEngine_CreateInfo const& edit = g_GameOptionEdit;
    // The do-not-attack choice is not here: the martial-art window saves it at once.
    bool const serverSide = kept.bWhisperOn != edit.bWhisperOn || kept.bAcceptRelation != edit.bAcceptRelation ||
                            kept.bAcceptTrade != edit.bAcceptTrade ||
                            kept.dwTradeMoneyLimit != edit.dwTradeMoneyLimit ||
                            kept.byPurchaseLimit != edit.byPurchaseLimit || kept.bySellLimit != edit.bySellLimit;
    g_GameOption = g_GameOptionEdit;
    SaveOptions(serverSide ? 1 : 0);
    g_LocalPlayer.CloseWindow(wnd);
}

// One step of a trade limit within 0 to 200; a step past either end does nothing.
void StepLimit(BYTE& limit, int step, Trade shown)
{
    // The step is added in int, so 0 minus 1 gives -1 and is rejected instead of wrapping to 255.
    // Likewise 200 plus 1 gives 201 and is rejected, and nothing on screen changes.
    int const next = limit + step;
    if (next < 0 || next > kMostItemLimit)
        return;
    limit = static_cast<BYTE>(next);
    g_pUIManager->SetString(WND_OPTION_TRADE, ControlId(shown), next, 0);
}

// kept: the steps are stored as the slider positions; the volumes are clamped where they are used
void TakeSliderStep(Env slider)
{
    sQuorGameEngine_CreateInfo& edit = g_GameOptionEdit;
    // Any slider other than the first three falls to the default case and sets the effects volume,
    // which is why shown starts as EffectsStep.
    int const position =
        g_pUIManager->GetData(WND_OPTION_ENVIRONMENT, ControlId(slider), QuorGameEngine::UIGET_SCROLL_POS);
    Env shown = Env::EffectsStep;
    switch (slider) {
    case Env::ViewRange:
        edit.fViewDistance = static_cast<float>(position);
        shown = Env::ViewRangeStep;
        break;
    case Env::Detail:
        edit.fPolyDetail = static_cast<float>(position);
        shown = Env::DetailStep;
        break;
    case Env::Music:
        edit.dwBGMVolume = static_cast<DWORD>(position);
        shown = Env::MusicStep;
        break;
    default: edit.dwEffectVolume = static_cast<DWORD>(position); break;
    }
    // The step label shows the raw position, from 0 to 10.
    g_pUIManager->SetString(WND_OPTION_ENVIRONMENT, ControlId(shown), position, 0);
}

} // namespace

void OnOptionGameEvent(int value)
{
    if (g_pUIManager == nullptr)
        return;
    // The whole value is taken as the control id. Pressing the page's own tab falls to default and
    // does nothing.
    switch (static_cast<Game>(value)) {
    case Game::EnvironmentTab: SwitchPage(WND_OPTION_GAME, kEnvironmentPage); return;
    case Game::TradeTab: SwitchPage(WND_OPTION_GAME, kTradePage); return;
    case Game::Ok: ConfirmOptions(WND_OPTION_GAME); return;
    case Game::Close:
    // Closing without ConfirmOptions leaves g_GameOption as it was.
    case Game::Cancel: g_LocalPlayer.CloseWindow(WND_OPTION_GAME); return;
    default: return;
    }
}

void OnOptionEnvironmentEvent(int value)
{
    if (g_pUIManager == nullptr)
        return;
    switch (static_cast<Env>(value)) {
    case Env::GameTab: SwitchPage(WND_OPTION_ENVIRONMENT, kGamePage); return;
    case Env::TradeTab: SwitchPage(WND_OPTION_ENVIRONMENT, kTradePage); return;
    case Env::Ok: ConfirmOptions(WND_OPTION_ENVIRONMENT); return;
    case Env::Close:
    case Env::Cancel: g_LocalPlayer.CloseWindow(WND_OPTION_ENVIRONMENT); return;
    case Env::ViewRange:
    case Env::Detail:
    case Env::Music:
    // All four sliders share TakeSliderStep, which decides from the control which option to set.
    case Env::Effects: TakeSliderStep(static_cast<Env>(value)); return;
    default: return;
    }
}

void OnOptionTradeEvent(int value)
{
    if (g_pUIManager == nullptr)
        return;
    sQuorGameEngine_CreateInfo& edit = g_GameOptionEdit;
    switch (static_cast<Trade>(value)) {
    case Trade::GameTab: SwitchPage(WND_OPTION_TRADE, kGamePage); return;
    case Trade::EnvironmentTab: SwitchPage(WND_OPTION_TRADE, kEnvironmentPage); return;
    case Trade::Ok: ConfirmOptions(WND_OPTION_TRADE); return;
    case Trade::Close:
    case Trade::Cancel: g_LocalPlayer.CloseWindow(WND_OPTION_TRADE); return;
    // Each button moves its limit by one within 0 to 200.
    case Trade::PurchaseLimitUp: StepLimit(edit.byPurchaseLimit, 1, Trade::PurchaseLimit); return;
    case Trade::PurchaseLimitDown: StepLimit(edit.byPurchaseLimit, -1, Trade::PurchaseLimit); return;
    case Trade::SellLimitUp: StepLimit(edit.bySellLimit, 1, Trade::SellLimit); return;
    case Trade::SellLimitDown: StepLimit(edit.bySellLimit, -1, Trade::SellLimit); return;
    default: return;
    }
}

void SetupOptionWindows()
{
    ApplySetup(WND_OPTION_GAME, kOptionGame);
    ApplySetup(WND_OPTION_ENVIRONMENT, kOptionEnvironment);
    ApplySetup(WND_OPTION_TRADE, kOptionTrade);
}

void OnOpenGameOptions()
{
    // An option of 1 is shown with select 0 and any other value with 1; HandleOptionClicks keeps
    // the same pairing when it writes back.
    for (GameChoice const& choice : kGameChoices)
        g_pUIManager->SetData(WND_OPTION_GAME, ControlId(choice.control), QuorGameEngine::UISET_SELECT,
                              g_GameOptionEdit.*choice.option == 1 ? 0 : 1, 0, 0);
}

void OnOpenEnvironmentOptions()
{
    CUIManager& ui = *g_pUIManager;
    sQuorGameEngine_CreateInfo const& edit = g_GameOptionEdit;
    // Two sliders, then their two steps, view and detail first, then the volumes.
    int const view = static_cast<int>(edit.fViewDistance);
    int const detail = static_cast<int>(edit.fPolyDetail);
    int const music = static_cast<int>(edit.dwBGMVolume);
    int const effects = static_cast<int>(edit.dwEffectVolume);
    constexpr int wnd = WND_OPTION_ENVIRONMENT;
    using QuorGameEngine::UISET_SCROLL_POS;
    ui.SetData(wnd, ControlId(Env::ViewRange), UISET_SCROLL_POS, view, 0, 0);
    ui.SetData(wnd, ControlId(Env::Detail), UISET_SCROLL_POS, detail, 0, 0);
    ui.SetString(wnd, ControlId(Env::ViewRangeStep), view, 0);
    ui.SetString(wnd, ControlId(Env::DetailStep), detail, 0);
    ui.SetData(wnd, ControlId(Env::Music), UISET_SCROLL_POS, music, 0, 0);
    ui.SetData(wnd, ControlId(Env::Effects), UISET_SCROLL_POS, effects, 0, 0);
    ui.SetString(wnd, ControlId(Env::MusicStep), music, 0);
    ui.SetString(wnd, ControlId(Env::EffectsStep), effects, 0);
}

// Presses the game tab on the game page alone; the other pages' tabs are set when SwitchPage opens
// them.
void PressGameOptionTab()
{
    PressTab(kGamePage);
}

void ShowTradeMoneyLimit()
{
    QuorGameEngine::sString text;
    // The limit is formatted by FormatNumberComma and followed by " jeon", then written with style
    // 8.
    FormatString(&text, "%s jeon", FormatNumberComma(g_GameOptionEdit.dwTradeMoneyLimit).c_str());
    g_pUIManager->SetString(WND_OPTION_TRADE, ControlId(Trade::MoneyLimit), text.c_str(), kMoneyLimitStyle);
}

void OnOpenTradeOptions()
{
    // The two item limits are shown as plain numbers from the working copy.
    ShowTradeMoneyLimit();
    g_pUIManager->SetString(WND_OPTION_TRADE, ControlId(Trade::PurchaseLimit), g_GameOptionEdit.byPurchaseLimit, 0);
    g_pUIManager->SetString(WND_OPTION_TRADE, ControlId(Trade::SellLimit), g_GameOptionEdit.bySellLimit, 0);
}

void CLocalPlayer::HandleOptionClicks()
{
    if (g_pUIManager == nullptr)
        return;
    CUIManager& ui = *g_pUIManager;
    // While the game page shows, only its boxes are handled, and the trade picture is not checked.
    if (ui.IsShow(WND_OPTION_GAME, -1)) {
        for (GameChoice const& choice : kGameChoices) {
            int const control = ControlId(choice.control);
            if (!ui.IsMouseOn(WND_OPTION_GAME, control))
                continue;
            // Every box under the mouse is handled. A box value of 1 writes option 1 and state 0;
            // any other value writes option 0 and state 1.
            bool const on = ui.GetData(WND_OPTION_GAME, control, QuorGameEngine::UIGET_VALUE) == 1;
            ui.SetData(WND_OPTION_GAME, control, QuorGameEngine::UISET_STATE, on ? 0 : 1, 0, 0);
            g_GameOptionEdit.*choice.option = on ? 1 : 0;
        }
        return;
    }
    if (!ui.IsShow(WND_OPTION_TRADE, -1))
        return;
    RECT rect{};
    ui.GetRegionData(WND_OPTION_TRADE, ControlId(Trade::Picture), rect);
    const QuorGameEngine::sPoint mouse = QuorGameEngine::QuorInput::g_ptMouse;
    // The test includes all four edges of the picture's rectangle, and it uses the mouse position
    // from QuorInput.
    if (mouse.x >= rect.left && mouse.x <= rect.right && mouse.y >= rect.top && mouse.y <= rect.bottom)
        OpenWindow(WND_AMOUNT, AMOUNT_TRADE_LIMIT);
}
