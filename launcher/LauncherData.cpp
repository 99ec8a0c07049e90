#include "LauncherData.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "shared/GameSite.h"

char g_szClientCmdLine[kMaxClientCmdLine + 1] = {};
char g_szHostName[kMaxClientCmdLine + 1] = {};
std::int32_t g_nSessionNumber = 0;
std::string g_strInstallDir;
std::int32_t g_nRegVersion = 0;
std::int32_t g_nClientVersion = 0;
std::int32_t g_nServerVersion = 0;
std::atomic<std::int32_t> g_bPatchDone{1};
std::atomic<std::int32_t> g_bSelfUpdate{0};
std::string g_strSelfUpdateFile;

std::string g_strPatchHost;
std::string g_strPatchUser;
std::string g_strPatchPassword;
std::uint8_t g_bPatchByHttp = 0;
std::int32_t g_nLoginServerCount = 0;
sLoginServerInfo g_LoginServers[kMaxLoginServers];
std::int32_t g_nPatchFileCount = 0;
sPatchFileInfo g_PatchFiles[kMaxPatchFiles];
bool g_bPatchListCut = false;
bool g_bPatchListClosed = false;
bool g_bGameStartAnswered = false;
std::string g_strLauncherServer = LAUNCHER_SERVER_DEFAULT;

std::mutex& PatchTablesMutex()
{
    static std::mutex mutex;
    return mutex;
}

namespace {

bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Copies into a fixed field, cut at its size.
void CopyField(char* field, std::string_view text)
{
    const std::size_t n = std::min<std::size_t>(text.size(), kMaxClientCmdLine);
    if (n > 0)
        std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// mended: the session number is read as strtol reads it and clamped to the int range
std::int32_t SessionNumber(const std::string& text)
{
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<std::int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

// From `text` on: the client command line up to the first blank, counting "|"; the session
// text is what is not "|" while exactly two have been counted.
void ScanFields(std::string_view text)
{
    std::string copied;
    std::string session;
    int bars = 0;
    for (char c : text) {
        if (c == ' ')
            break;
        // mended: both fields hold 255 characters; what is longer is cut
        if (copied.size() < kMaxClientCmdLine)
            copied += c;
        if (c == '|')
            ++bars;
        else if (bars == 2 && session.size() < kMaxClientCmdLine)
            session += c;
    }
    const auto end = std::find_if(copied.begin(), copied.end(), IsWhiteSpace);
    CopyField(g_szClientCmdLine, std::string_view(copied.data(), static_cast<std::size_t>(end - copied.begin())));
    g_nSessionNumber = SessionNumber(session);
}

} // namespace

void ResetLauncherData()
{
    std::lock_guard lock(PatchTablesMutex());
    g_nClientVersion = g_nRegVersion;
    g_nServerVersion = 0;
    g_strPatchHost.clear();
    g_strPatchUser.clear();
    g_strPatchPassword.clear();
    g_bPatchByHttp = 0;
    g_nLoginServerCount = 0;
    for (sLoginServerInfo& server : g_LoginServers)
        server = sLoginServerInfo{};
    g_nPatchFileCount = 0;
    for (sPatchFileInfo& file : g_PatchFiles)
        file = sPatchFileInfo{};
    g_bPatchListCut = false;
    g_bPatchListClosed = false;
    g_bGameStartAnswered = false;
    g_bSelfUpdate = 0;
    g_strSelfUpdateFile.clear();
    g_bPatchDone = 1;
}

void ParseLauncherCommandLine(std::string_view commandLine, bool hasArguments)
{
    const std::size_t bar = commandLine.find('|');
    ScanFields(bar == std::string_view::npos ? std::string_view() : commandLine.substr(bar + 1));
    // The first word of the arguments; a start without arguments has none (the quoted program
    // path is not an argument).
    std::string_view word;
    if (hasArguments) {
        std::size_t begin = 0;
        while (begin < commandLine.size() && IsWhiteSpace(commandLine[begin]))
            ++begin;
        std::size_t end = begin;
        while (end < commandLine.size() && !IsWhiteSpace(commandLine[end]))
            ++end;
        word = commandLine.substr(begin, end - begin);
    }
    CopyField(g_szHostName, word);
}

void ParseCmdIniText(std::string_view text)
{
    ScanFields(text.substr(0, std::min<std::size_t>(text.size(), kMaxClientCmdLine)));
}
