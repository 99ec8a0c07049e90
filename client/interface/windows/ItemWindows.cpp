/*
 * Holds the trade window's setup table and applies it: the position and the captions of the title,
 * both side labels, Ok and Cancel.
 */
#include "interface/windows/ItemWindows.h"

#include "interface/WindowIds.h"
#include "interface/windows/SetupRows.h"
#include "interface/windows/TradeWindow.h"

namespace {

using namespace setup_rows;

constexpr SetupRow kTrade[] = {
    At(460, 0),
    Caption(TradeControl::Title, "Trade"),
    Caption(TradeControl::OtherLabel, "Other Person's Trade Window"),
    Caption(TradeControl::MineLabel, "My Trade Window"),
    Caption(TradeControl::Ok, "Ok"),
    Caption(TradeControl::Cancel, "Cancel"),
};

} // namespace

void SetupTradeWindow()
{
    ApplySetup(WND_TRADE, kTrade);
}
