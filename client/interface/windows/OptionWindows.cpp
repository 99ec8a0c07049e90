#include "interface/windows/OptionWindows.h"

#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "data/ClientApp.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/SetupRows.h"

namespace {

using namespace setup_rows;
using Game = GameOptionControl;
using Env = EnvironmentOptionControl;
using Trade = TradeOptionControl;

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

} // namespace

void SetupOptionWindows()
{
    ApplySetup(WND_OPTION_GAME, kOptionGame);
    ApplySetup(WND_OPTION_ENVIRONMENT, kOptionEnvironment);
    ApplySetup(WND_OPTION_TRADE, kOptionTrade);
}

void CLocalPlayer::HandleOptionClicks()
{
    if (g_pUIManager == nullptr)
        return;
    CUIManager& ui = *g_pUIManager;
    if (ui.IsShow(WND_OPTION_GAME, -1)) {
        sQuorGameEngine_CreateInfo& edit = g_GameOptionEdit;
        struct Choice {
            Game control;
            int* option;
        };
        Choice const choices[] = {
            {Game::WhisperOn, &edit.bWhisperOn},       {Game::AcceptRelation, &edit.bAcceptRelation},
            {Game::AcceptTrade, &edit.bAcceptTrade},   {Game::ShowDialogue, &edit.bShowDialogue},
            {Game::ShowCharName, &edit.bShowCharName}, {Game::ShowMonsterName, &edit.bShowMonsterName}};
        for (Choice const& choice : choices) {
            int const control = ControlId(choice.control);
            if (!ui.IsMouseOn(WND_OPTION_GAME, control))
                continue;
            bool const on = ui.GetData(WND_OPTION_GAME, control, QuorGameEngine::UIGET_VALUE) == 1;
            ui.SetData(WND_OPTION_GAME, control, QuorGameEngine::UISET_STATE, on ? 0 : 1, 0, 0);
            *choice.option = on ? 1 : 0;
        }
        return;
    }
    if (!ui.IsShow(WND_OPTION_TRADE, -1))
        return;
    RECT rect{};
    ui.GetRegionData(WND_OPTION_TRADE, ControlId(Trade::Picture), rect);
    const QuorGameEngine::sPoint mouse = QuorGameEngine::QuorInput::g_ptMouse;
    if (mouse.x >= rect.left && mouse.x <= rect.right && mouse.y >= rect.top && mouse.y <= rect.bottom)
        OpenWindow(WND_AMOUNT, 3);
}
