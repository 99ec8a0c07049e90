/*
 * Turns the value a bar window's control reports into window toggles, map calls, quick bar page
 * changes and chat log changes. Each handler switches on that value and ignores values it does not
 * know. While the player's own store is open, most of the menu bar's and system bar's windows stay
 * shut.
 */
#include "handlers/BarWindowEvents.h"

#include "QuorGameEngine/UIManager.h"
#include "interface/InterfaceGlobals.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/WindowToggles.h"
#include "interface/windows/ChatLogWindow.h"
#include "interface/windows/MainBarWindow.h"

namespace {

// The container whose presence blocks the main bar's chat log mode change.
constexpr int kSellingTag = 16;

// Flips a whole window between shown and hidden, using -1 for the control as the other
// whole-window calls here do; does nothing before the UI manager exists.
void ToggleShown(int wnd)
{
    if (g_pUIManager == nullptr)
        return;
    if (g_pUIManager->IsShow(wnd, -1))
        g_pUIManager->Hide(wnd, -1);
    else
        g_pUIManager->Show(wnd, -1);
}

} // namespace

void OnMenuBarEvent(int value)
{
    // The bag (1) toggles even while the store is open; values 2 to 6 do not.
    const bool storeOpen = g_LocalPlayer.bStoreOpen != 0;
    if (value == 1)
        ToggleInventoryWindow();
    else if (!storeOpen) {
        switch (value) {
        case 2: ToggleStatusWindow(); break;
        case 3: ToggleSkillWindow(1); break;
        case 4: ToggleCommunityWindow(0); break;
        case 5: ToggleQuestWindow(); break;
        case 6: ToggleGatheringWindow(); break;
        default: break;
        }
    }
    // Runs after every menu bar value, including ones that toggled nothing.
    ShrinkChatLog();
}

void OnSystemBarEvent(int value)
{
    switch (value) {
    case 1: g_LocalPlayer.ToggleBigMap(1); break;
    case 2: g_LocalPlayer.OpenWindow(WND_HELP_GUIDE); break;
    case 3:
        // The options window stays shut while the store is open, but the chat log still shrinks.
        if (g_LocalPlayer.bStoreOpen == 0)
            ToggleOptionWindow();
        ShrinkChatLog();
        break;
    case 4: ToggleExitMenu(); break;
    default: break;
    }
}

void OnMainBarEvent(int value)
{
    CLocalPlayer& player = g_LocalPlayer;
    player.PlaySound(kSoundButtonClick);
    switch (value) {
    case 3: ToggleShown(WND_MENU_BAR); break;
    case 4: ToggleShown(WND_SYSTEM_BAR); break;
    // 14 shows quick bar page 1 and 15 shows page 0.
    case 14:
    case 15:
        if (player.pQuickSlotBar)
            player.pQuickSlotBar->SetPage(value == 14 ? 1 : 0);
        break;
    case 18:
        // The mode changes only with no store open and no selling container present.
        if (player.bStoreOpen == 0 && player.Container(kSellingTag) == nullptr)
            CycleChatLogMode();
        break;
    default: break;
    }
}

void OnMinimapEvent(int value)
{
    g_LocalPlayer.PlaySound(kSoundButtonClick);
    if (value == 3)
        g_LocalPlayer.ToggleBigMap(0);
    else if (value == 4)
        g_LocalPlayer.ToggleMiniMapRotation();
}
