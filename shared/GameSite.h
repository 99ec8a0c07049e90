// The game's web site, named to players who start a program by hand instead of logging in
// there first.
#pragma once

inline constexpr char GAME_WEB_SITE[] = "www.quor.example";
