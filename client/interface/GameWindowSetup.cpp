/*
 * Runs each character-independent window set-up once, in one fixed sequence, after the layouts are
 * loaded. Each set-up places a window's controls and sets its fixed texts and limits through the
 * UI manager. The select panel has no set-up function of its own: its single position row is
 * applied here. The set-ups that depend on the selected character, such as the skill and Five
 * Elements windows, are not part of this run.
 */
#include "interface/GameWindowSetup.h"

#include "interface/InterfaceGlobals.h"
#include "interface/WindowIds.h"
#include "interface/windows/AmountWindow.h"
#include "interface/windows/BigMapWindow.h"
#include "interface/windows/CharacterWindows.h"
#include "interface/windows/ChatInputWindow.h"
#include "interface/windows/ChestCombatWindow.h"
#include "interface/windows/CombineWindow.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/ExitMenu.h"
#include "interface/windows/GameTimeWindow.h"
#include "interface/windows/GatheringWindow.h"
#include "interface/windows/GuildFameWindow.h"
#include "interface/windows/GuildMarkWindow.h"
#include "interface/windows/GuildMemberWindows.h"
#include "interface/windows/GuildWarWindow.h"
#include "interface/windows/GuildWindow.h"
#include "interface/windows/HelpWindow.h"
#include "interface/windows/HornpipeWindow.h"
#include "interface/windows/ImbueWindow.h"
#include "interface/windows/InventoryWindow.h"
#include "interface/windows/ItemPriceWindow.h"
#include "interface/windows/ItemRecoverWindow.h"
#include "interface/windows/LuckyTagWindows.h"
#include "interface/windows/MainBarWindow.h"
#include "interface/windows/MenuBarWindow.h"
#include "interface/windows/MoneyInputWindow.h"
#include "interface/windows/NpcTradeWindow.h"
#include "interface/windows/OptionWindows.h"
#include "interface/windows/PartyFightBetWindow.h"
#include "interface/windows/PartyOptionsWindow.h"
#include "interface/windows/PersonalStoreWindow.h"
#include "interface/windows/PetCommandBarWindow.h"
#include "interface/windows/PetTradeWindow.h"
#include "interface/windows/PetWindow.h"
#include "interface/windows/PortalCharmWindow.h"
#include "interface/windows/QuestWindow.h"
#include "interface/windows/RefineWindow.h"
#include "interface/windows/SetupRows.h"
#include "interface/windows/WarpTargetWindow.h"

namespace {

using namespace setup_rows;

// The select panel only takes its place in the order.
constexpr SetupRow kSelectPanel[] = {At(415, 610)};

} // namespace

void SetupGameWindows()
{
    // Without a UI manager no set-up runs at all, so no window is left half set when it is
    // missing.
    if (g_pUIManager == nullptr)
        return;
    // The character create and select windows come first, followed by the panels shown beside them
    // in the select scene.
    SetupCharCreateWindow();
    SetupCharSelectWindow();
    // The one row, At(415, 610), only gives the panel its place, so it goes through ApplySetup
    // directly.
    ApplySetup(WND_SELECT_PANEL, kSelectPanel);
    SetupCharInfoPanel();
    SetupBigMapWindow();
    SetupGameTimeWindow();
    // Only the main bar's gauge modes are set here; the bar's other controls are not touched by
    // this run.
    SetupMainBarGaugeModes();
    SetupMenuBar();
    SetupChatWindows();
    SetupPetCommandBar();
    SetupInventoryWindow();
    SetupPartyListWindow();
    SetupGuildWindow();
    SetupGuildNoneWindow();
    SetupPetWindow();
    SetupPetInventoryWindow();
    // The trade window's set-up is declared in this file's header rather than in a window header
    // of its own.
    SetupTradeWindow();
    SetupNpcTradeWindow();
    SetupTabPanels();
    SetupImbueWindow();
    SetupAmountWindow();
    SetupGivePositionWindow();
    SetupGiveNameWindow();
    SetupGuildRanksWindow();
    SetupQuestWindow();
    SetupOptionWindows();
    SetupExitMenu();
    SetupPersonalStoreWindow();
    SetupItemPriceWindow();
    SetupHornpipeWindow();
    SetupPortalCharmWindow();
    SetupPartyFightBetWindow();
    SetupMoneyInputWindow();
    // The guild board's four windows are set up one after another: the board, its list, a message
    // and the write form.
    SetupGuildBoardWindow();
    SetupGuildBoardListWindow();
    SetupGuildBoardMessageWindow();
    SetupGuildBoardWriteWindow();
    SetupGuildFameWindow();
    SetupGuildWarSetupWindow();
    SetupGuildMarkRegisterWindow();
    // The mail windows follow the same pattern: mailbox, recipients and result, each declared in
    // this file's header.
    SetupMailboxWindow();
    SetupMailRecipientsWindow();
    SetupMailResultWindow();
    SetupPetPriceWindow();
    SetupPetTradeInfoWindow();
    SetupLuckyTagWindow();
    SetupLuckyTagResultWindow();
    SetupCombineWindow();
    SetupRefineWindow();
    SetupHelpAnswersWindow();
    SetupHelpQuestionWindow();
    SetupItemRecoverWindow();
    SetupPartyOptionsWindow();
    SetupWarpTargetWindow();
    SetupGatheringWindow();
    // The gathering and chest combat windows are the last set-ups in the sequence.
    SetupChestCombatWindow();
}
