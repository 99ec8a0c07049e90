/*
 * Maps each interface window id to the function that handles its events. kRows is a compile-time
 * array built from two helpers: Row pairs an id with a handler, and NoHandler lists an id with
 * none. UIEventRows hands that array out read-only. RegisterUIEventHandlers copies only the rows
 * that hold a handler into the global handler map, so windows listed through NoHandler get no map
 * entry at all.
 */
#include "handlers/UIEventTable.h"

#include <array>

#include "handlers/BarWindowEvents.h"
#include "handlers/CharWindowEvents.h"
#include "handlers/LoginWindowEvents.h"
#include "handlers/NoticeActions.h"
#include "interface/WindowIds.h"
#include "interface/windows/AmountWindow.h"
#include "interface/windows/BankComboWindow.h"
#include "interface/windows/ChargeReadyWindow.h"
#include "interface/windows/ChatInputWindow.h"
#include "interface/windows/ChestCombatWindow.h"
#include "interface/windows/CombineWindow.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/CraftNpcMenuWindows.h"
#include "interface/windows/FiveElementsWindow.h"
#include "interface/windows/GatheringWindow.h"
#include "interface/windows/GuildBoardWindow.h"
#include "interface/windows/GuildFameWindow.h"
#include "interface/windows/GuildMarkWindow.h"
#include "interface/windows/GuildMemberWindows.h"
#include "interface/windows/GuildNpcMenu.h"
#include "interface/windows/GuildWarWindow.h"
#include "interface/windows/GuildWindow.h"
#include "interface/windows/HelpWindow.h"
#include "interface/windows/HornpipeWindow.h"
#include "interface/windows/ImbueWindow.h"
#include "interface/windows/InventoryWindow.h"
#include "interface/windows/ItemPriceWindow.h"
#include "interface/windows/ItemRecoverWindow.h"
#include "interface/windows/LuckyTagWindows.h"
#include "interface/windows/MailWindows.h"
#include "interface/windows/MoneyInputWindow.h"
#include "interface/windows/NoticeWindow.h"
#include "interface/windows/NpcMenuWindows.h"
#include "interface/windows/NpcTradeWindow.h"
#include "interface/windows/OptionWindows.h"
#include "interface/windows/PartyFightBetWindow.h"
#include "interface/windows/PartyOptionsWindow.h"
#include "interface/windows/PersonalStoreWindow.h"
#include "interface/windows/PetCommandBarWindow.h"
#include "interface/windows/PetMenuWindow.h"
#include "interface/windows/PetTradeWindow.h"
#include "interface/windows/PetWindow.h"
#include "interface/windows/PlayerMenu.h"
#include "interface/windows/PortalCharmWindow.h"
#include "interface/windows/QuestWindow.h"
#include "interface/windows/RefineWindow.h"
#include "interface/windows/SkillWindow.h"
#include "interface/windows/StatusWindow.h"
#include "interface/windows/TradeWindow.h"
#include "interface/windows/WarpTargetWindow.h"

namespace {

// The character information panel takes no clicks of its own.
void OnCharInfoEvent(int /*value*/)
{}

// Every row built here has bTakesEvents true. That includes the character information panel, whose
// handler does nothing but still gives that window a map entry.
constexpr UIEventRow Row(int windowId, UIEventHandler handler)
{
    return {windowId, handler, true};
}

// Keeps the window's id in the row list with a null handler and bTakesEvents false, so
// registration passes it over.
constexpr UIEventRow NoHandler(int windowId)
{
    return {windowId, nullptr, false};
}

// std::array deduces both the element type and the count from these initialisers, so adding a
// window takes only a new line here. The rows keep the order written, and UIEventRows returns them
// in that order unchanged; nothing here sorts them or checks for repeated ids.
constexpr std::array kRows = {
    Row(WND_STATUS, OnStatusEvent),
    Row(WND_SELECT_PANEL, OnSelectPanelEvent),
    Row(WND_CHAR_INFO, OnCharInfoEvent),
    Row(WND_MAIN_BAR, OnMainBarEvent),
    Row(WND_SKILL_SOFT, OnSkillSoftEvent),
    Row(WND_SKILL_HARD, OnSkillHardEvent),
    Row(WND_NPC_TRADE, OnNpcTradeEvent),
    Row(WND_TRADE, OnTradeEvent),
    NoHandler(WND_PANEL_47),
    NoHandler(WND_CHAT_LOG_LARGE),
    NoHandler(WND_GAME_TIME),
    Row(WND_NOTICE, OnNoticeEvent),
    Row(WND_NOTICE_OK, OnNoticeOkEvent),
    Row(WND_PARTY_LIST, OnPartyListEvent),
    Row(WND_CHAR_SELECT, OnCharSelectEvent),
    Row(WND_CHAR_CREATE, OnCharCreateEvent),
    Row(WND_CHAT_INPUT, OnChatInputEvent),
    Row(WND_INVENTORY, OnInventoryEvent),
    NoHandler(WND_BIG_MAP),
    Row(WND_MINIMAP, OnMinimapEvent),
    NoHandler(WND_PANEL_68),
    Row(WND_STORE_TABS, OnStoreTabsEvent),
    Row(WND_IMBUE, OnImbueEvent),
    Row(WND_AMOUNT, OnAmountEvent),
    Row(WND_GUILD_NONE, OnGuildNoneEvent),
    Row(WND_GUILD, OnGuildEvent),
    NoHandler(WND_HELP_GUIDE),
    NoHandler(WND_CHAT_LOG_SMALL),
    Row(WND_PET, OnPetEvent),
    Row(WND_GIVE_POSITION, OnGivePositionEvent),
    Row(WND_GIVE_NAME, OnGiveNameEvent),
    Row(WND_GUILD_RANKS, OnGuildRanksEvent),
    Row(WND_QUEST, OnQuestEvent),
    Row(WND_PET_INVENTORY, OnPetInventoryEvent),
    Row(WND_OPTION_GAME, OnOptionGameEvent),
    Row(WND_OPTION_ENVIRONMENT, OnOptionEnvironmentEvent),
    Row(WND_EXIT_MENU, OnExitMenuEvent),
    NoHandler(WND_LOADING),
    Row(WND_MENU_BAR, OnMenuBarEvent),
    Row(WND_SYSTEM_BAR, OnSystemBarEvent),
    Row(WND_PET_COMMAND_BAR, OnPetCommandBarEvent),
    Row(WND_PERSONAL_STORE, OnPersonalStoreEvent),
    Row(WND_ITEM_PRICE, OnItemPriceEvent),
    Row(WND_HORNPIPE, OnHornpipeEvent),
    Row(WND_PORTAL_CHARM, OnPortalCharmEvent),
    Row(WND_LOGIN, OnLoginEvent),
    Row(WND_SERVER_LIST, OnServerListEvent),
    Row(WND_PARTY_FIGHT_BET, OnPartyFightBetEvent),
    Row(WND_MONEY_INPUT, OnMoneyInputEvent),
    Row(WND_GUILD_FAME, OnGuildFameEvent),
    Row(WND_GUILD_BOARD, OnGuildBoardEvent),
    Row(WND_GUILD_BOARD_MESSAGE, OnGuildBoardMessageEvent),
    Row(WND_GUILD_BOARD_WRITE, OnGuildBoardWriteEvent),
    Row(WND_GUILD_WAR_SETUP, OnGuildWarSetupEvent),
    Row(WND_GUILD_BOARD_LIST, OnGuildBoardListEvent),
    Row(WND_MAILBOX, OnMailboxEvent),
    Row(WND_MAIL_RECIPIENTS, OnMailRecipientsEvent),
    Row(WND_MAIL_RESULT, OnMailResultEvent),
    Row(WND_PET_PRICE, OnPetPriceEvent),
    Row(WND_PET_TRADE_INFO, OnPetTradeInfoEvent),
    Row(WND_LUCKY_TAG, OnLuckyTagEvent),
    Row(WND_LUCKY_TAG_RESULT, OnLuckyTagResultEvent),
    Row(WND_GUILD_MARK_REGISTER, OnGuildMarkRegisterEvent),
    Row(WND_COMBINE, OnCombineWindowEvent),
    Row(WND_REFINE, OnRefineEvent),
    Row(WND_FIVE_ELEMENTS, OnFiveElementsEvent),
    Row(WND_OPTION_TRADE, OnOptionTradeEvent),
    Row(WND_HELP_QUESTION, OnHelpQuestionEvent),
    NoHandler(WND_HELP_ANSWERS),
    Row(WND_ITEM_RECOVER, OnItemRecoverEvent),
    Row(WND_WARP_TARGET, OnWarpTargetEvent),
    Row(WND_PARTY_OPTIONS, OnPartyOptionsEvent),
    Row(WND_CHARGE_READY, OnChargeReadyEvent),
    Row(WND_GATHERING, OnGatheringEvent),
    NoHandler(WND_SKILL_REBIRTH),
    Row(WND_CHEST_COMBAT, OnChestCombatEvent),
    Row(WND_MENU_PLAYER, OnPlayerMenuEvent),
    Row(WND_MENU_NPC, OnNpcMenuEvent),
    Row(WND_MENU_PET, OnPetMenuEvent),
    Row(WND_MENU_GUILD_NPC, OnGuildNpcMenuEvent),
    Row(WND_MENU_FAME_NPC, OnFameNpcMenuEvent),
    Row(WND_MENU_REFINE_NPC, OnRefineNpcMenuEvent),
    Row(WND_MENU_IMBUE_NPC, OnImbueNpcMenuEvent),
    Row(WND_MENU_WARP_NPC, OnWarpNpcMenuEvent),
    Row(WND_MENU_REPAIR_NPC, OnRepairNpcMenuEvent),
    Row(WND_MENU_GUILD_WAR_NPC, OnGuildWarNpcMenuEvent),
    Row(WND_MENU_COMBINE_NPC, OnCombineNpcMenuEvent),
    Row(WND_SUBMENU_RELATION, OnRelationSubMenuEvent),
    Row(WND_SUBMENU_PET_ORDER, OnPetOrderSubMenuEvent),
    Row(WND_SUBMENU_PET_ITEMS, OnPetItemsSubMenuEvent),
    Row(WND_SUBMENU_GUILD_MARK, OnGuildMarkSubMenuEvent),
    Row(WND_SUBMENU_GUILD_FACILITY, OnGuildFacilitySubMenuEvent),
    Row(WND_SUBMENU_GUILD_REQUEST, OnGuildRequestSubMenuEvent),
    Row(WND_SUBMENU_TRADE, OnTradeSubMenuEvent),
    Row(WND_SUBMENU_LUCKY_TAG, OnLuckyTagSubMenuEvent),
    Row(WND_COMBO_PET_SELECT, OnPetSelectComboEvent),
    Row(WND_COMBO_WAR_TIME, OnWarTimeComboEvent),
    Row(WND_COMBO_WAR_MONUMENT, OnWarMonumentComboEvent),
    Row(WND_COMBO_BANK, OnBankComboEvent),
    Row(WND_COMBO_RESURRECT, OnResurrectComboEvent),
    Row(WND_COMBO_PET_SEAL, OnPetSealComboEvent),
    Row(WND_COMBO_PRIZE_MONEY, OnPrizeMoneyComboEvent),
};

} // namespace

// The span views the namespace-scope array, which lives for the whole run, so callers may hold it.
std::span<const UIEventRow> UIEventRows()
{
    return kRows;
}

// Registration uses emplace, which the header describes as leaving an entry that is already
// present. So with two rows for one id, the first one registered wins, and a second call adds
// nothing new.
void RegisterUIEventHandlers()
{
    for (UIEventRow const& row : kRows) {
        // Null handlers come only from NoHandler rows; skipping them keeps null function pointers
        // out of the map the events are dispatched through.
        if (row.pfnHandler != nullptr)
            g_UIEventHandlerMap.emplace(row.nWindowId, row.pfnHandler);
    }
}
