// The connection to the launcher server and the server list handed to the client.
#pragma once

// Scrambles a host name in place with the client's rule (tab and line feed stay); returns 0.
int ScrambleText(char* text, int length);

class CLauncherSocket {
public:
    // INFO.DAT in the installation folder: the login server count, then per server its host
    // scrambled and its port, one a line, CR LF on disk. 0 when written; -1 when there is no
    // server (nothing is written) or the file cannot be made.
    int WriteInfoDat();
};
