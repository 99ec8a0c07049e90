// The game's web site, named to players who start a program by hand instead of logging in
// there first.
#pragma once

inline constexpr char GAME_WEB_SITE[] = "www.quor.example";

// The launcher server's dotted IPv4 address when the settings name none.
inline constexpr char LAUNCHER_SERVER_DEFAULT[] = "127.0.0.1";
