// One login server of the list the launcher receives and hands to the client in INFO.DAT.
#pragma once

#include <string>

struct sLoginServerInfo {
    std::string host;
    int port = 0;
};
