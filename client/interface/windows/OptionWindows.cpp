#include "interface/windows/OptionWindows.h"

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
