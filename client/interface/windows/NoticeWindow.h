// The notice windows and the handler of their buttons.
#pragma once

#include "interface/windows/Controls.h"

// WND_NOTICE: Ok and Cancel.
enum class NoticeControl : int { Ok = 1, Cancel = 2, Text = 3 };
// WND_NOTICE_OK: Ok alone.
enum class NoticeOkControl : int { Ok = 1, Text = 2 };

// WND_NOTICE_OK: value = kind << 16 | button. Kind NOTICE_OK_QUIT with button 1 closes the game;
// every press hides the notice and the pop-up menus.
void OnNoticeOkEvent(int value);
