// The launcher's process-wide state: what start-up takes from the command line and the
// settings, and the tables the launcher server's messages fill.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "shared/LoginServerInfo.h"

inline constexpr int kMaxClientCmdLine = 255; // characters of g_szClientCmdLine and the session text
inline constexpr int kMaxLoginServers = 64;
inline constexpr int kMaxPatchFiles = 1024;

// Install types of a patch file.
inline constexpr std::uint8_t PATCH_FILE_COPY = 1;
inline constexpr std::uint8_t PATCH_FILE_ZIP = 2;
inline constexpr std::uint8_t PATCH_FILE_COPY8 = 8;
inline constexpr std::uint8_t PATCH_FILE_LAUNCHER = 9;

struct sPatchFileInfo {
    std::uint8_t byType = 0;
    std::int32_t nCrc = 0;
    std::int32_t nSize = 0; // 0 until the download sets it
    std::string strFileName;
    std::string strRemoteFolder;
    std::string strLocalFolder;
    std::int32_t nUnused1 = 0; // received with the entry, kept, not used
    std::int32_t nUnused2 = 0;
};

extern char g_szClientCmdLine[kMaxClientCmdLine + 1];
extern char g_szHostName[kMaxClientCmdLine + 1];
extern std::int32_t g_nSessionNumber;
extern std::string g_strInstallDir;
extern std::int32_t g_nRegVersion;
extern std::int32_t g_nClientVersion;
extern std::int32_t g_nServerVersion;
// Read by the patch thread and the dialog thread.
extern std::atomic<std::int32_t> g_bPatchDone;
extern std::atomic<std::int32_t> g_bSelfUpdate;
extern std::string g_strSelfUpdateFile;

extern std::string g_strPatchHost;
extern std::string g_strPatchUser;
extern std::string g_strPatchPassword;
extern std::uint8_t g_bPatchByHttp;
extern std::int32_t g_nLoginServerCount;
extern sLoginServerInfo g_LoginServers[kMaxLoginServers];
extern std::int32_t g_nPatchFileCount;
extern sPatchFileInfo g_PatchFiles[kMaxPatchFiles];
// The server sent more patch entries than the table holds: such a list is never patched.
extern bool g_bPatchListCut;
// The start-up exchange has ended (the login server list came): a later patch file list is
// refused, so the list the patch thread works on cannot grow under it.
extern bool g_bPatchListClosed;
// Held while the dialog's thread writes the patch file list and the patch server fields, and
// while the patch thread takes its own copy of them.
std::mutex& PatchTablesMutex();
// LSC_GAME_START_RESULT arrived: the start-up exchange's end is not acted on again.
extern bool g_bGameStartAnswered;
// The launcher server's dotted address (setting LauncherServer).
extern std::string g_strLauncherServer;

// Once before the dialog is made: versions, tables and flags to their start values.
void ResetLauncherData();

// The launcher's own command line (GetCommandLineA: its arguments, or its quoted path when it
// has none): the client command line after the first "|" up to a blank, the session number
// from its third "|" field, and the first word of the arguments as the host name.
void ParseLauncherCommandLine(std::string_view commandLine, bool hasArguments);
// The same fields from the text of Cmd.ini (at most 255 bytes of it), read from its first
// character; the host name stays.
void ParseCmdIniText(std::string_view text);
