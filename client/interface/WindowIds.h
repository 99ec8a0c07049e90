// Integer ids of the game windows.
#pragma once

inline constexpr int WND_MAIN_BAR = 39;
inline constexpr int WND_LOADING = 96;
