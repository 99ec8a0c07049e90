// The notice styles (the window a notice is shown in) and the notice kinds, which come back
// as the high word of the notice buttons' click messages.
#pragma once

#include "interface/WindowIds.h"

inline constexpr int NOTICE_STYLE_OK_CANCEL = WND_NOTICE;
inline constexpr int NOTICE_STYLE_OK = WND_NOTICE_OK;

inline constexpr int NOTICE_NONE = 0;
// Confirming it closes the program.
inline constexpr int NOTICE_OK_QUIT = 1;
