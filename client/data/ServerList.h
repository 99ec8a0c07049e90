// INFO.DAT: the server list the launcher leaves for the client.
#pragma once

#include <string_view>

class CClientApp;

// Reads and deletes INFO.DAT in the current folder: 1, or 0 when there is none.
int LoadServerList();
// Fills the server list of `app` from the bytes of an INFO.DAT; returns the servers read.
int ReadServerList(std::string_view contents, CClientApp& app);
