// Integer ids of the game windows.
#pragma once

inline constexpr int WND_LOADING = 96;
