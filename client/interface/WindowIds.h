// Integer ids of the game windows.
#pragma once

inline constexpr int WND_MAIN_BAR = 39;
inline constexpr int WND_CHAT_LOG_LARGE = 50;
// The Ok and Cancel notice: controls 1 and 2 the buttons, control 3 the text.
inline constexpr int WND_NOTICE = 55;
// The Ok notice: control 1 the button, control 2 the text.
inline constexpr int WND_NOTICE_OK = 56;
inline constexpr int WND_CHAT_INPUT = 63;
inline constexpr int WND_CHAT_LOG_SMALL = 80;
inline constexpr int WND_LOADING = 96;
