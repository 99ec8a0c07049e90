#include "interface/GameWindowSetup.h"

#include "QuorGameEngine/UIManager.h"
#include "interface/InterfaceGlobals.h"
#include "interface/WindowIds.h"
#include "interface/windows/CharacterWindows.h"

void SetupGameWindows()
{
    if (g_pUIManager == nullptr)
        return;
    SetupCharCreateWindow();
    SetupCharSelectWindow();
    g_pUIManager->SetPosition(WND_SELECT_PANEL, 415, 610);
    SetupCharInfoPanel();
    // TODO(game windows): the big map and the game time at their places, the mana gauge's
    // mode, then SetupMenuBar, SetupChatWindows, SetupPetCommandBar, SetupInventoryWindow,
    // SetupPartyListWindow, SetupGuildWindow, SetupGuildNoneWindow, SetupPetWindow, the pet
    // inventory's place, SetupTradeWindow, SetupNpcTradeWindow, SetupTabPanels,
    // SetupImbueWindow, SetupAmountWindow, SetupGivePositionWindow, SetupGiveNameWindow,
    // SetupGuildRanksWindow, SetupQuestWindow, SetupOptionWindows, SetupExitMenu,
    // SetupPersonalStoreWindow, SetupItemPriceWindow, SetupHornpipeWindow,
    // SetupPortalCharmWindow, SetupPartyFightBetWindow, SetupMoneyInputWindow,
    // SetupGuildBoardWindow, SetupGuildBoardListWindow, SetupGuildBoardMessageWindow,
    // SetupGuildBoardWriteWindow, SetupGuildFameWindow, SetupGuildWarSetupWindow,
    // SetupGuildMarkRegisterWindow, SetupMailboxWindow, SetupMailRecipientsWindow,
    // SetupMailResultWindow, SetupPetPriceWindow, SetupPetTradeInfoWindow, SetupLuckyTagWindow,
    // SetupLuckyTagResultWindow, SetupCombineWindow, SetupRefineWindow, the help answers'
    // place, SetupHelpQuestionWindow, SetupItemRecoverWindow, SetupPartyOptionsWindow,
    // SetupWarpTargetWindow, SetupGatheringWindow, SetupChestCombatWindow.
}
