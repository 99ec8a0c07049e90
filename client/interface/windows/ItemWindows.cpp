#include "interface/windows/ItemWindows.h"
#include "interface/windows/ItemRecoverWindow.h"

#include "interface/WindowIds.h"
#include "interface/windows/SetupRows.h"
#include "interface/windows/TradeWindow.h"

namespace {

using namespace setup_rows;
using Store = PersonalStoreControl;

constexpr SetupRow kTrade[] = {
    At(460, 0),
    Caption(TradeControl::Title, "Trade"),
    Caption(TradeControl::OtherLabel, "Other Person's Trade Window"),
    Caption(TradeControl::MineLabel, "My Trade Window"),
    Caption(TradeControl::Ok, "Ok"),
    Caption(TradeControl::Cancel, "Cancel"),
};
constexpr SetupRow kNpcTrade[] = {
    At(460, 0),
    Caption(NpcTradeControl::Title, "NPC Trade"),
    Caption(NpcTradeControl::Cancel, "Cancel"),
};
constexpr SetupRow kTabPanel[] = {At(420, 30), State(TabPanelControl::FirstTab, 2)};
constexpr SetupRow kImbue[] = {
    At(460, 0),
    Caption(ImbueControl::Title, "Imbue Item"),
    Caption(ImbueControl::Imbue, "Imbue"),
    Caption(ImbueControl::Cancel, "Cancel"),
};
constexpr SetupRow kPersonalStore[] = {
    At(460, 0),
    Caption(Store::Title, "Personal Store"),
    Caption(Store::NameLabel, "Store Name"),
    Caption(Store::PhraseLabel, "Catch Phrase"),
    Caption(Store::TimeLabel, "Remaining Time"),
    Caption(Store::SalesLabel, "Total Sales Amount"),
    Caption(Store::Change, "Change"),
    Caption(Store::StartSelling, "Start Selling"),
    Caption(Store::RetrieveMoney, "Retrieve Money"),
    Limit(Store::NameEdit, 19),
    Limit(Store::PhraseEdit, 39),
};
constexpr SetupRow kCombine[] = {
    At(460, 0),
    Caption(CombineControl::Title, "Combine"),
    Caption(CombineControl::Ok, "Ok"),
    Caption(CombineControl::Cancel, "Cancel"),
};
constexpr SetupRow kItemRecover[] = {
    At(740, -2),
    Caption(ItemRecoverControl::Title, "Recover an Item"),
    Caption(ItemRecoverControl::Recover, "Recover"),
    Caption(ItemRecoverControl::Disappeared, "disappeared"),
    Caption(ItemRecoverControl::Cancel, "Cancel"),
};
constexpr SetupRow kGathering[] = {At(552, -2), Caption(ItemBoxControl::Title, "Gathering")};
constexpr SetupRow kChestCombat[] = {At(458, 0), Caption(ItemBoxControl::Title, "8 chest Combat")};

} // namespace

void SetupTradeWindow()
{
    ApplySetup(WND_TRADE, kTrade);
}
void SetupNpcTradeWindow()
{
    ApplySetup(WND_NPC_TRADE, kNpcTrade);
}
void SetupTabPanels()
{
    ApplySetup(WND_PANEL_47, kTabPanel);
    ApplySetup(WND_PANEL_68, kTabPanel);
    ApplySetup(WND_STORE_TABS, kTabPanel);
}
void SetupImbueWindow()
{
    ApplySetup(WND_IMBUE, kImbue);
}
void SetupPersonalStoreWindow()
{
    ApplySetup(WND_PERSONAL_STORE, kPersonalStore);
}
void SetupCombineWindow()
{
    ApplySetup(WND_COMBINE, kCombine);
}
void SetupItemRecoverWindow()
{
    ApplySetup(WND_ITEM_RECOVER, kItemRecover);
}
void SetupGatheringWindow()
{
    ApplySetup(WND_GATHERING, kGathering);
}
void SetupChestCombatWindow()
{
    ApplySetup(WND_CHEST_COMBAT, kChestCombat);
}
