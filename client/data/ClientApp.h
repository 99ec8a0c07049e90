// The application record: what the client took from its command line, the launcher's server
// list and the login replies; and the live option record.
#pragma once

#include <string>

#include "QuorGameEngine/EngineCreateInfo.h"
#include "shared/LoginServerInfo.h"
#include "win32/Types.h"

class CClientApp {
public:
    static constexpr int kMaxAccount = 19;
    static constexpr int kMaxLoginArgs = 127;
    static constexpr int kMaxLoginExtra = 255;
    static constexpr int kMaxServers = 16;

    HINSTANCE hInstance = nullptr;
    HWND hWnd = nullptr;
    std::string strAppName = "QuorClient";
    // Before the first "|" of the command line; a manual login replaces it with the typed name.
    char strAccount[kMaxAccount + 1] = {};
    DWORD dwSessionId = 0;
    BYTE byWorldId = 0;
    BYTE byChannelId = 0;
    BYTE byAccountFlag = 0;
    // The login answer's last byte: kept, never read.
    BYTE byLoginKept = 0;
    int nServerCount = 0;
    sLoginServerInfo ServerList[kMaxServers];
    // Up to and including the third "|": sent unchanged in the login request.
    char strLoginArgs[kMaxLoginArgs + 1] = {};
    // After the third "|".
    char strLoginExtra[kMaxLoginExtra + 1] = {};
};

extern CClientApp g_ClientApp;
// The live option record; read from the settings store at start-up.
extern sQuorGameEngine_CreateInfo g_GameOption;
// The working copy an option window edits; copied back as one value on Ok.
extern sQuorGameEngine_CreateInfo g_GameOptionEdit;

// The name of the channel the player connected to last (the exit menu shows it).
extern std::string g_strChannelName;
