// The login scene's world and channel lists as the message handlers below the scenes reach them.
#pragma once

#include "win32/Types.h"

class CLoginListView {
public:
    virtual ~CLoginListView() = default;
    virtual void AddWorld(BYTE worldId, const char* name, const char* text) = 0;
    virtual void AddChannel(BYTE worldId, BYTE channelId, const char* name, const char* text, BYTE unused,
                            WORD capacity, DWORD port, const char* host) = 0;
    virtual void SetChannelStatus(BYTE worldId, BYTE channelId, BYTE online, WORD users) = 0;
    // 1 = the world list is shown.
    virtual void SetListState(int state) = 0;
    // Makes the login scene the current scene.
    virtual void MakeCurrent() = 0;
    // Connects to the chosen channel, or refuses a full or unreachable one with a notice.
    virtual void ConnectChannel() = 0;
};

// The scene table's login entry, null while there is none; installed by the scene itself.
using LoginListFinder = CLoginListView* (*)();
extern LoginListFinder g_pfnFindLoginList;
