#include "interface/GameWindowSetup.h"

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "interface/InterfaceGlobals.h"
#include "interface/WindowIds.h"

namespace {

void Caption(int wnd, int control, const char* text)
{
    g_pUIManager->SetString(wnd, control, text, QuorGameEngine::GetFont("Arial", 15));
}

} // namespace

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

void SetupCharCreateWindow()
{
    g_pUIManager->SetPosition(WND_CHAR_CREATE, 400, 680);
    Caption(WND_CHAR_CREATE, 3, "Name ");
    Caption(WND_CHAR_CREATE, 2, "Create");
    g_pUIManager->SetData(WND_CHAR_CREATE, 4, QuorGameEngine::UISET_MAX_LENGTH, 10, 0, 0);
    g_pUIManager->Hide(WND_CHAR_CREATE, 1);
}

void SetupCharSelectWindow()
{
    g_pUIManager->SetPosition(WND_CHAR_SELECT, 180, 680);
    Caption(WND_CHAR_SELECT, 0, "Create a Character");
    Caption(WND_CHAR_SELECT, 1, "Game Start");
    Caption(WND_CHAR_SELECT, 2, "Select channel");
    Caption(WND_CHAR_SELECT, 3, "Exit Game");
}

void SetupCharInfoPanel()
{
    g_pUIManager->SetPosition(WND_CHAR_INFO, 700, 250);
    Caption(WND_CHAR_INFO, 1, "Character Information");
    Caption(WND_CHAR_INFO, 2, "Name: ");
    Caption(WND_CHAR_INFO, 3, "Level: ");
    // kept: the format itself is the panel's first text.
    Caption(WND_CHAR_INFO, 4, "Location : %s");
}
