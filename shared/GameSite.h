// The game's web site, named to players who start a program by hand instead of logging in
// there first.
#pragma once

inline constexpr char GAME_WEB_SITE[] = "www.quor.example";

// The launcher server's dotted IPv4 address when the settings name none.
inline constexpr char LAUNCHER_SERVER_DEFAULT[] = "127.0.0.1";

// String values of the settings key the launcher reads, with their built-in defaults.
inline constexpr char SETTING_LAUNCHER_SERVER[] = "LauncherServer";
inline constexpr char SETTING_NOTICE_PAGE[] = "NoticePage";
inline constexpr char SETTING_NOTICE_BANNER[] = "NoticeBanner";
inline constexpr char SETTING_EVENT_PAGE[] = "EventPage";
inline constexpr char SETTING_HOME_PAGE[] = "HomePage";
inline constexpr char SETTING_BROWSER[] = "Browser";
inline constexpr char NOTICE_PAGE_DEFAULT[] = "http://www.quor.example/launcher/notice";
inline constexpr char NOTICE_BANNER_DEFAULT[] = "http://www.quor.example/launcher/banner";
inline constexpr char EVENT_PAGE_DEFAULT[] = "http://www.quor.example/event";
inline constexpr char HOME_PAGE_DEFAULT[] = "http://www.quor.example/";
inline constexpr char BROWSER_DEFAULT[] = "xdg-open";
