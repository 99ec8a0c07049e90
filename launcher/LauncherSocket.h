// The connection to the launcher server and the server list handed to the client.
#pragma once

#include <cstdint>
#include <functional>
#include <thread>

#include "net/Packet.h"
#include "win32/Types.h"
#include "win32/Window.h"

// The launcher's own window messages.
inline constexpr UINT WM_LAUNCHER_PATCH_DONE = WM_USER + 100;
inline constexpr UINT WM_LAUNCHER_CONNECT = WM_USER + 101;
inline constexpr UINT WM_LAUNCHER_PATCH_ERROR = WM_USER + 102;
inline constexpr UINT WM_LAUNCHER_SOCKET = WM_USER + 103;
inline constexpr UINT WM_LAUNCHER_SOCKET_ERROR = WM_USER + 104;
inline constexpr UINT WM_LAUNCHER_SERVER_DATA_DONE = WM_USER + 105;
inline constexpr UINT WM_LAUNCHER_CONNECT_FAILED = WM_USER + 106;

// Launcher messages; the launcher never scrambles them.
inline constexpr WORD LCS_VERSION_CHECK = 0x2040;
inline constexpr WORD LSC_VERSION_CHECK_RESULT = 0x2041;
inline constexpr WORD LSC_PATCH_FILE_LIST = 0x2043;
inline constexpr WORD LSC_PATCH_SERVER_INFO = 0x2045;
inline constexpr WORD LSC_LOGIN_SERVER_LIST = 0x2047;
inline constexpr WORD LCS_GAME_START = 0x2048;
inline constexpr WORD LSC_GAME_START_RESULT = 0x2049;

inline constexpr int kLauncherServerPort = 8500;

// Starts Winsock 1.1; 1, or 0 after its box.
int InitNetwork();

// Scrambles a host name in place with the client's rule (tab and line feed stay); returns 0.
int ScrambleText(char* text, int length);

class CLauncherSocket {
public:
    // Where the socket's window messages go: sent (post false) or posted to the dialog. Tests
    // record them instead.
    using MessageSink = std::function<LRESULT(bool post, UINT message, WPARAM wParam, LPARAM lParam)>;

    CLauncherSocket();
    ~CLauncherSocket();
    CLauncherSocket(const CLauncherSocket&) = delete;
    CLauncherSocket& operator=(const CLauncherSocket&) = delete;

    // 1 when the connect thread was started, 0 on failure (the dialog then quits).
    int Connect(HWND dialog);
    static int ConnectThreadProc(CLauncherSocket* socket);
    // 0 when connected and the version check was sent, -1 on failure.
    int ConnectAndSendVersion();
    void SendGameStart();
    // On WM_LAUNCHER_SOCKET: the last handler result, 0 when nothing was handled.
    int Receive(HWND dialog);
    // Bytes as a receive would append them, then the same framing and dispatch (fuzzing).
    int ReceiveBytes(const BYTE* data, int size);
    // Runs the handler of the message at the start of the buffer.
    int Dispatch();
    int OnVersionCheckResult();
    int OnPatchFileList();
    int OnPatchServerInfo();
    int OnLoginServerList();
    // 0 when acted on; -1 when no game start was asked (the answer is ignored).
    int OnGameStartResult();
    // INFO.DAT in the installation folder: the login server count, then per server its host
    // scrambled and its port, one a line, CR LF on disk. 0 when written; -1 when there is no
    // server (nothing is written) or the file cannot be made.
    int WriteInfoDat();

    // Ends the connection and its notifications; joins the connect thread.
    void Close();
    // Waits until the connect thread has connected and sent the version check, or failed.
    void JoinConnectThread()
    {
        if (m_ConnectThread.joinable())
            m_ConnectThread.join();
    }
    bool IsConnected() const { return m_hSocket >= 0; }
    int BufferedBytes() const { return m_nBuffered; }
    void SetMessageSink(MessageSink sink) { m_MessageSink = std::move(sink); }
    // Tests and the demo reach the server on their own port (QUOR_LAUNCHER_PORT).
    void SetServerPort(int port) { m_nPort = port; }

private:
    LRESULT Notify(bool post, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void SendPacket();
    int HandleReceived(int received);
    void CloseSocket();
    void HandOverToClient();

    int m_hSocket = -1;
    std::uint32_t m_nAddress = 0; // network byte order
    int m_nPort = kLauncherServerPort;
    CPacket m_Packet;
    int m_nBuffered = 0;
    HWND m_hDialog = nullptr;
    // LCS_GAME_START was sent and not answered yet.
    bool m_bGameStartAsked = false;
    MessageSink m_MessageSink;
    std::thread m_ConnectThread;
};
