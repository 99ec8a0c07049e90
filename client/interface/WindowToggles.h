// The operations that open and close the game's windows from the keys, the bars and other
// handlers.
#pragma once

#include "win32/Types.h"

// Resets the screen to the bare game view: the game time bar shown, the pop-up menus gone, a
// held item put back, every item window and the other closable windows closed (an open trade
// is cancelled on the way), the normal cursor. Nothing before the UI manager exists.
void CloseAllWindows();

// Every window closed, then the own store's window in the column at x with its container active.
void ReopenOwnStoreAt(int x);

// Esc: drops a pending amount entry, resets the screen and closes an open selling tag.
void OnEscapeKey();
// Enter: the chat line takes the keyboard unless an edit box is being edited.
void FocusChatInput();
// The chat input's mode button: the keyboard goes from the window's control 0 to the chat line
// (control 6), or back to control 0.
void ToggleChatFocus();

void ToggleMainBar();
void ToggleInventoryWindow();
void ToggleOptionWindow();
void ToggleExitMenu();
void ToggleQuestWindow();
void ToggleGatheringWindow();
void ToggleStatusWindow();
// 1 hard, 2 soft, 3 five elements, 4 rebirth; any other value acts as 1.
void ToggleSkillWindow(BYTE type);
// 0 party, 1 relations, 2 guild.
void ToggleCommunityWindow(BYTE tab);

// Openers of the pop-up menus.
void OpenPetBagWindow();
void OpenPetWindow();
void OpenImbueWindow();

// The main bar's chat button: hidden, small, large, hidden again.
void CycleChatLogMode();
// A large chat log goes back to the small one.
void ShrinkChatLog();
