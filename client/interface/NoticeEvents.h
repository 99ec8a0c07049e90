// The handlers of the notice windows' buttons.
#pragma once

// WND_NOTICE_OK: value = kind << 16 | button. Kind NOTICE_OK_QUIT with button 1 closes the game;
// every press hides the notice and the pop-up menus.
void OnNoticeOkEvent(int value);
