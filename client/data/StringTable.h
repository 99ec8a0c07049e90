// The program's string table.
#pragma once

#include <string>

inline constexpr int IDS_APP_CAPTION = 101;
inline constexpr int IDS_ALREADY_RUNNING = 102;
inline constexpr int IDS_UI_LAYOUT_FIRST = 103;
inline constexpr int IDS_UI_LAYOUT_SECOND = 104;

// The string table entry (at most 255 characters); empty for an unknown id.
std::string LoadResString(int id);
