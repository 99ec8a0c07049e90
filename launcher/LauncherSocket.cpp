// The launcher server connection: connect thread, receive loop and the message handlers.
#include "LauncherSocket.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "LauncherData.h"
#include "mfc/Afx.h"
#include "shared/GameSite.h"
#include "win32/Files.h"
#include "win32/MessageBox.h"
#include "win32/Process.h"
#include "win32/ServicePorts.h"
#include "winsock/Winsock.h"

namespace {

// A string field ends at its first zero byte: the sender counts the terminator in the length.
void ReadText(CPacket& packet, std::string& text)
{
    std::string field = text; // a field not all there leaves the target as it was
    packet.ReadString(field);
    // A field "abcd" sent with its terminator arrives as 5 bytes and is kept as "abcd".
    const std::size_t zero = field.find('\0');
    if (zero != std::string::npos)
        field.resize(zero);
    text = std::move(field);
}

} // namespace

// Asks for WinSock 1.1; OnInitDialog stops setting up the dialog when this returns 0.
int InitNetwork()
{
    winsock::WSADATA data{};
    if (winsock::WSAStartup(winsock::MAKEWORD(1, 1), &data) != 0) {
        MessageBoxA(nullptr, "Cannot initialize the network. \nPlease check network status.", "", MB_OK);
        return 0;
    }
    return 1;
}

// The port comes from Win32_ServicePort, given kLauncherServerPort.
CLauncherSocket::CLauncherSocket() : m_nPort(Win32_ServicePort(ServicePort::LauncherServer, kLauncherServerPort))
{}

CLauncherSocket::~CLauncherSocket()
{
    Close();
}

// When m_MessageSink is set, it takes every notification in place of the dialog window. A send
// blocks the calling thread until the dialog thread has handled the message.
LRESULT CLauncherSocket::Notify(bool post, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_MessageSink)
        return m_MessageSink(post, message, wParam, lParam);
    if (post)
        return PostMessageA(m_hDialog, message, wParam, lParam);
    return SendMessageA(m_hDialog, message, wParam, lParam);
}

void CLauncherSocket::CloseSocket()
{
    // -1 marks that no socket is open.
    if (m_hSocket < 0)
        return;
    // mended: unregistered before closing: a socket at end of file stays readable and would
    // spin the loop
    winsock::WSAAsyncSelect(m_hSocket, m_hDialog, 0, 0);
    winsock::closesocket(m_hSocket);
    m_hSocket = -1;
}

void CLauncherSocket::Close()
{
    // The thread is joined before the socket is closed, so the connect thread never works on a
    // closed handle.
    if (m_ConnectThread.joinable()) {
        // Shutting the socket down ends a connect still waiting.
        if (m_hSocket >= 0)
            winsock::shutdown(m_hSocket, winsock::SD_BOTH);
        m_ConnectThread.join();
    }
    CloseSocket();
}

int CLauncherSocket::Connect(HWND dialog)
{
    m_hDialog = dialog;
    // When the LauncherServer setting is not a dotted address, the name resolved is g_szHostName,
    // the first word of the command line, not the setting.
    std::uint32_t address = winsock::inet_addr(g_strLauncherServer.c_str());
    if (address == winsock::INADDR_NONE) {
        const winsock::hostent* host = winsock::gethostbyname(g_szHostName);
        if (host == nullptr || host->h_addr_list == nullptr || host->h_addr_list[0] == nullptr) {
            MessageBoxA(nullptr, "Cannot find domain name.", "", MB_OK);
            return 0;
        }
        // Takes the first address listed for the host, 4 bytes for AF_INET.
        std::memcpy(&address, host->h_addr_list[0], sizeof address);
    }
    // The socket is made here on the dialog thread, so Close can shut it down while the connect
    // thread still waits on it.
    m_hSocket = winsock::socket(winsock::AF_INET, winsock::SOCK_STREAM, 0);
    if (m_hSocket < 0)
        return 0;
    m_nAddress = address;
    // Receiving starts again at the start of the buffer.
    m_nBuffered = 0;
    // Returns 1 before the connection exists; a failure is reported later through
    // WM_LAUNCHER_CONNECT_FAILED.
    m_ConnectThread = std::thread(&CLauncherSocket::ConnectThreadProc, this);
    return 1;
}

int CLauncherSocket::ConnectThreadProc(CLauncherSocket* socket)
{
    socket->ConnectAndSendVersion();
    return 0;
}

int CLauncherSocket::ConnectAndSendVersion()
{
    winsock::sockaddr_in address{};
    address.sin_family = winsock::AF_INET;
    address.sin_port = winsock::htons(static_cast<std::uint16_t>(m_nPort));
    address.sin_addr.s_addr = m_nAddress;
    // A blocking connect, on the connect thread.
    if (winsock::connect(m_hSocket, reinterpret_cast<const winsock::sockaddr*>(&address), sizeof address) != 0) {
        MessageBoxA(m_hDialog, "Server under test or busy.\rPlease try again later.", "", MB_OK);
        // Sent rather than posted, so this thread waits until the dialog has handled the failure.
        Notify(false, WM_LAUNCHER_CONNECT_FAILED);
        return -1;
    }
    // Registered only after the connect succeeds. Each FD_READ posts WM_LAUNCHER_SOCKET, and the
    // dialog answers it by calling Receive.
    winsock::WSAAsyncSelect(m_hSocket, m_hDialog, WM_LAUNCHER_SOCKET, winsock::FD_READ);
    std::uint32_t nonBlocking = 1;
    winsock::ioctlsocket(m_hSocket, winsock::FIONBIO, &nonBlocking);
    m_Packet.Init();
    // g_nClientVersion was set from the registry version by ResetLauncherData.
    m_Packet.SetOpcode(LCS_VERSION_CHECK).WriteDword(static_cast<DWORD>(g_nClientVersion));
    SendPacket();
    return 0;
}

void CLauncherSocket::SendPacket()
{
    // kept: the send's result is not checked; a closed connection sends nothing
    if (m_hSocket >= 0)
        winsock::send(m_hSocket, reinterpret_cast<const char*>(m_Packet.GetBuffer()), m_Packet.GetSize(), 0);
}

void CLauncherSocket::SendGameStart()
{
    // The buffer may hold the start of a message still arriving: build the request apart.
    CPacket request;
    // The session number was taken from the command line or from Cmd.ini at start-up.
    request.SetOpcode(LCS_GAME_START).WriteDword(static_cast<DWORD>(g_nSessionNumber));
    if (m_hSocket >= 0) {
        // Set only when the request actually goes out; OnGameStartResult ignores any answer that
        // comes without it.
        m_bGameStartAsked = true;
        winsock::send(m_hSocket, reinterpret_cast<const char*>(request.GetBuffer()), request.GetSize(), 0);
    }
}

int CLauncherSocket::Receive(HWND dialog)
{
    // A null window keeps the one given earlier.
    m_hDialog = dialog != nullptr ? dialog : m_hDialog;
    if (m_hSocket < 0)
        return 0;
    winsock::fd_set readSet{};
    readSet.fd_count = 1;
    readSet.fd_array[0] = m_hSocket;
    // A 1000-microsecond wait, so a notification with nothing left to read returns at once instead
    // of blocking in recv.
    const winsock::timeval timeout{0, 1000};
    if (winsock::select(0, &readSet, nullptr, nullptr, &timeout) <= 0)
        return 0;
    BYTE* buffer = m_Packet.abyBuffer;
    const int received =
        winsock::recv(m_hSocket, reinterpret_cast<char*>(buffer) + m_nBuffered, CPacket::BUFFER_SIZE - m_nBuffered, 0);
    // A failed recv closes the socket and sends WM_LAUNCHER_SOCKET_ERROR to the dialog.
    if (received < 0) {
        CloseSocket();
        Notify(false, WM_LAUNCHER_SOCKET_ERROR);
        return 0;
    }
    if (received == 0) {
        // mended: the server is gone; nothing else changes
        CloseSocket();
        return 0;
    }
    return HandleReceived(received);
}

int CLauncherSocket::ReceiveBytes(const BYTE* data, int size)
{
    // Bytes handed in directly take the same path as Receive, clipped to the free space in the
    // buffer; when the buffer is full, nothing is taken and 0 comes back.
    const int count = std::min(size, CPacket::BUFFER_SIZE - m_nBuffered);
    if (count <= 0)
        return 0;
    std::memcpy(m_Packet.abyBuffer + m_nBuffered, data, static_cast<std::size_t>(count));
    return HandleReceived(count);
}

int CLauncherSocket::HandleReceived(int received)
{
    BYTE* buffer = m_Packet.abyBuffer;
    m_nBuffered += received;
    int result = 0;
    // Handles each whole message at the start of the buffer in turn. With wLength 10, a message
    // needs HEADER_SIZE + 10 bytes; if fewer have arrived, the loop stops and the bytes wait for
    // more.
    while (m_nBuffered >= CPacket::HEADER_SIZE) {
        sPacketHeader header{};
        std::memcpy(&header, buffer, sizeof header);
        const int messageSize = header.wLength + CPacket::HEADER_SIZE;
        if (messageSize > CPacket::BUFFER_SIZE) {
            // mended: a message that can never fit ends the connection instead of stalling it
            CloseSocket();
            m_nBuffered = 0;
            return result;
        }
        if (m_nBuffered < messageSize)
            break;
        m_Packet.ViewAt(0);
        result = Dispatch();
        m_nBuffered -= messageSize;
        // The handled message is removed before the dialog is told, so the buffer then holds only
        // later bytes.
        std::memmove(buffer, buffer + messageSize, static_cast<std::size_t>(m_nBuffered));
        // 0 marks the end of an exchange (the login server list or a game start answer). Any bytes
        // still buffered stay there until the next call.
        if (result == 0) {
            Notify(false, WM_LAUNCHER_SERVER_DATA_DONE);
            break;
        }
        // -3 means the version was refused: WM_QUIT is posted, and the loop goes on with any bytes
        // that are left.
        if (result == -3)
            Notify(true, WM_QUIT);
    }
    return result;
}

int CLauncherSocket::Dispatch()
{
    // -1 means go on reading, 0 ends an exchange and -3 asks for quit; an unknown opcode is
    // skipped as -1.
    switch (m_Packet.GetOpcode()) {
    case LSC_VERSION_CHECK_RESULT: return OnVersionCheckResult() == -1 ? -3 : -1;
    case LSC_PATCH_FILE_LIST: OnPatchFileList(); return -1;
    case LSC_PATCH_SERVER_INFO: OnPatchServerInfo(); return -1;
    case LSC_LOGIN_SERVER_LIST: OnLoginServerList(); return 0;
    case LSC_GAME_START_RESULT: return OnGameStartResult();
    default: return -1;
    }
}

int CLauncherSocket::OnVersionCheckResult()
{
    BYTE result = 0;
    DWORD version = static_cast<DWORD>(g_nServerVersion);
    m_Packet.ReadByte(result).ReadDword(version);
    g_nServerVersion = static_cast<std::int32_t>(version);
    // Results 2 and 3 show their box and become -3 in Dispatch; any other result lets the exchange
    // continue.
    if (result == 2) {
        MessageBoxA(m_hDialog, "Please download and install the full version.", "", MB_OK);
        return -1;
    }
    if (result == 3) {
        MessageBoxA(m_hDialog, "Incorrect client version.\nPlease install Quor again.", "", MB_OK);
        return -1;
    }
    return 0;
}

int CLauncherSocket::OnPatchFileList()
{
    // mended: once the start-up exchange has ended (and with it the patch may have started), a
    // further list is refused whole; appended entries would be downloaded unchecked
    if (g_bPatchListClosed) {
        std::fprintf(stderr, "launcher: a patch file list after the start-up exchange is ignored\n");
        return -1;
    }
    DWORD version = static_cast<DWORD>(g_nServerVersion);
    WORD count = 0;
    m_Packet.ReadDword(version).ReadWord(count);
    // The patch thread takes its copy under the same mutex, so it never sees a list half written.
    std::lock_guard lock(PatchTablesMutex());
    g_nServerVersion = static_cast<std::int32_t>(version);
    // Each list adds to the entries already held, until the login server list closes the table.
    // Entries past the 1024 slots are still read, so that the fields after them stay in step.
    for (int i = 0; i < count; ++i) {
        DWORD unused1 = 0, unused2 = 0, crc = 0;
        BYTE type = 0;
        std::string name, remote, local;
        m_Packet.ReadDword(unused1).ReadDword(unused2);
        ReadText(m_Packet, name);
        m_Packet.ReadDword(crc).ReadByte(type);
        ReadText(m_Packet, remote);
        ReadText(m_Packet, local);
        // mended: entries beyond the table are read past, not stored; the overflow is
        // remembered so that a cut list is never patched
        if (g_nPatchFileCount >= kMaxPatchFiles) {
            g_bPatchListCut = true;
            continue;
        }
        sPatchFileInfo& entry = g_PatchFiles[g_nPatchFileCount++];
        // The slot is reset first, so nSize starts again at 0.
        entry = sPatchFileInfo{};
        entry.byType = type;
        entry.nCrc = static_cast<std::int32_t>(crc);
        entry.strFileName = std::move(name);
        entry.strRemoteFolder = std::move(remote);
        entry.strLocalFolder = std::move(local);
        entry.nUnused1 = static_cast<std::int32_t>(unused1);
        entry.nUnused2 = static_cast<std::int32_t>(unused2);
    }
    return -1;
}

int CLauncherSocket::OnPatchServerInfo()
{
    // Starts from the current values, so a field that is not all there leaves the old value in
    // place.
    std::string host = g_strPatchHost, user = g_strPatchUser, password = g_strPatchPassword;
    BYTE transport = g_bPatchByHttp;
    ReadText(m_Packet, host);
    ReadText(m_Packet, user);
    ReadText(m_Packet, password);
    m_Packet.ReadByte(transport);
    // The fields are read outside the lock and stored under it.
    std::lock_guard lock(PatchTablesMutex());
    g_strPatchHost = std::move(host);
    g_strPatchUser = std::move(user);
    g_strPatchPassword = std::move(password);
    g_bPatchByHttp = transport;
    return -1;
}

int CLauncherSocket::OnLoginServerList()
{
    DWORD ignored = 0;
    BYTE count = 0;
    m_Packet.ReadDword(ignored).ReadByte(count);
    // kept: a list beyond the table keeps its first 64 servers
    // mended: a host that INFO.DAT would hand to the client altered is left out, so the client
    // reads exactly the servers listed here
    int kept = 0;
    int refused = 0;
    for (int i = 0; i < count; ++i) {
        std::string host;
        DWORD port = 0;
        ReadText(m_Packet, host);
        m_Packet.ReadDword(port);
        // A refused host takes no slot. With 70 servers listed and 2 of them refused, the first 64
        // accepted are kept and the last 4 are dropped without a message.
        if (!HostSurvivesInfoDat(host)) {
            ++refused;
            continue;
        }
        if (kept < kMaxLoginServers) {
            g_LoginServers[kept].host = std::move(host);
            g_LoginServers[kept].port = static_cast<int>(port);
            ++kept;
        }
    }
    g_nLoginServerCount = kept;
    if (refused > 0)
        std::fprintf(stderr, "launcher: %d login server(s) left out: a host INFO.DAT cannot carry as it is\n", refused);
    // Returning 0 leads to WM_LAUNCHER_SERVER_DATA_DONE, on which the dialog either starts the
    // patch or enables Game Start.
    g_bPatchListClosed = true;
    return 0;
}

int CLauncherSocket::OnGameStartResult()
{
    // mended: an answer nobody asked for (the patch may still be running) starts nothing
    if (!m_bGameStartAsked) {
        std::fprintf(stderr, "launcher: a game start answer without a request is ignored\n");
        return -1;
    }
    m_bGameStartAsked = false;
    BYTE result = 0xFF;
    m_Packet.ReadByte(result);
    // Set for every answer, so the WM_LAUNCHER_SERVER_DATA_DONE that follows it is ignored by the
    // dialog; a result byte other than 0, 1 or 2 does nothing else.
    g_bGameStartAnswered = true;
    if (result == 1) {
        HandOverToClient();
    } else if (result == 0) {
        const std::string text = std::string("Please visit to the ") + GAME_WEB_SITE + " and login in for game start";
        AfxMessageBox(text.c_str());
        // Relative to the current folder, which LoadRegistrySettings made the installation folder.
        DeleteFileA(".\\INFO.DAT");
        Notify(true, WM_QUIT);
    } else if (result == 2) {
        AfxMessageBox("Time out, please try again.");
        DeleteFileA(".\\INFO.DAT");
        Notify(true, WM_QUIT);
    }
    return 0;
}

void CLauncherSocket::HandOverToClient()
{
    // A non-zero result from WriteInfoDat only shows a box; the client is still started.
    if (WriteInfoDat() != 0)
        AfxMessageBox("Failed to save server data.");
    char application[1024];
    std::snprintf(application, sizeof application, "%s\\QuorClient.exe ", g_strInstallDir.c_str());
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // g_szClientCmdLine is passed as the writable command line; handles are inherited and the
    // client starts in the current folder.
    if (CreateProcessA(application, g_szClientCmdLine, nullptr, nullptr, TRUE, 0, nullptr, ".\\", &startup, &process)) {
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    } else {
        AfxMessageBox("Cannot execute QUOR. Please check \nQuorClient.exe.");
    }
    // Closes the connection and posts quit whether or not the client started.
    CloseSocket();
    Notify(true, WM_QUIT);
}
