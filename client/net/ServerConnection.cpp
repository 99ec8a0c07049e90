#include "net/ServerConnection.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "net/PacketDispatch.h"
#include "win32/Window.h"
#include "winsock/Winsock.h"

CServerConnection g_ServerConnection;
PacketCallback g_pfnOnPacket = nullptr;
NotifyCallback g_pfnOnDisconnect = nullptr;
NotifyCallback g_pfnOnServerKey = nullptr;
SendCaptureHook g_pfnSendCaptureHook = nullptr;
SendGateCallback g_pfnCanSend = nullptr;
NotifyCallback g_pfnShowDisconnectNotice = nullptr;

namespace {

constexpr int kConnectWaitSeconds = 5;
constexpr int kReceiveWaitMicroseconds = 1000;
// How long a close may wait for queued requests, and at program end for the server's end.
constexpr int kCloseFlushMilliseconds = 200;
constexpr int kPeerEndWaitMilliseconds = 200;
// Enough to empty what a socket can hold without looping for ever on a flooding peer.
constexpr int kDiscardReadLimit = 1024;

using Clock = std::chrono::steady_clock;

void LogNet(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::fputs("QuorClient: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
}

int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until the socket is readable (or writable); false on time-out or error.
bool WaitFor(int socketHandle, bool forWriting, int milliseconds)
{
    winsock::fd_set set{};
    set.fd_count = 1;
    set.fd_array[0] = socketHandle;
    winsock::timeval wait{milliseconds / 1000, (milliseconds % 1000) * 1000};
    const int ready = forWriting ? winsock::select(0, nullptr, &set, nullptr, &wait)
                                 : winsock::select(0, &set, nullptr, nullptr, &wait);
    return ready > 0 && set.fd_count > 0;
}

} // namespace

CServerConnection::CServerConnection()
    : hSocket(winsock::INVALID_SOCKET),
      nPort(0),
      nRecvSize(0),
      pRecvBuffer(RecvPacket.abyBuffer),
      byScrambleKey(0),
      bConnected(0),
      sendQueueHead(0),
      connectSerial(0),
      inFraming(false),
      dropRead(false),
      lastReadFilledRoom(false)
{
    RecvPacket.Init();
}

CServerConnection::~CServerConnection()
{
    Close();
}

int CServerConnection::Connect(const char* host, int port)
{
    // mended: a second connect without a close would lose the open socket.
    if (hSocket != winsock::INVALID_SOCKET)
        Close();

    strHost = host != nullptr ? host : "";
    nPort = port;
    // A new connection's stream starts with its own key message; nothing of the old one
    // may stand in front of it.
    nRecvSize = 0;
    ++connectSerial;
    dropRead = false;
    lastReadFilledRoom = false;
    if (host == nullptr || port < 1 || port > 65535)
        return 0;

    hSocket = winsock::socket(winsock::AF_INET, winsock::SOCK_STREAM, winsock::IPPROTO_TCP);
    if (hSocket == winsock::INVALID_SOCKET)
        return 0;

    std::uint32_t address = winsock::inet_addr(host);
    if (address == winsock::INADDR_NONE) {
        const winsock::hostent* entry = winsock::gethostbyname(host);
        if (entry == nullptr || entry->h_addr_list == nullptr || entry->h_addr_list[0] == nullptr) {
            Close();
            return 0;
        }
        std::memcpy(&address, entry->h_addr_list[0], sizeof address);
    }

    std::uint32_t nonBlocking = 1;
    if (winsock::ioctlsocket(hSocket, winsock::FIONBIO, &nonBlocking) != 0) {
        Close();
        return 0;
    }

    winsock::sockaddr_in target{};
    target.sin_family = winsock::AF_INET;
    target.sin_port = winsock::htons(static_cast<std::uint16_t>(port));
    target.sin_addr.s_addr = address;
    if (winsock::connect(hSocket, reinterpret_cast<const winsock::sockaddr*>(&target), sizeof target) != 0 &&
        winsock::WSAGetLastError() != winsock::WSAEWOULDBLOCK) {
        Close();
        return 0;
    }

    winsock::fd_set writable{};
    writable.fd_count = 1;
    writable.fd_array[0] = hSocket;
    winsock::fd_set failed = writable;
    winsock::timeval wait{kConnectWaitSeconds, 0};
    if (winsock::select(0, nullptr, &writable, &failed, &wait) <= 0 || writable.fd_count == 0) {
        Close();
        return 0;
    }
    // A refused connection also makes the socket writable; the outcome is in SO_ERROR.
    int error = 0;
    int errorLength = sizeof error;
    if (failed.fd_count != 0 ||
        winsock::getsockopt(hSocket, winsock::SOL_SOCKET, winsock::SO_ERROR, reinterpret_cast<char*>(&error),
                            &errorLength) != 0 ||
        error != 0) {
        Close();
        return 0;
    }

    bConnected = 1;
    return 1;
}

int CServerConnection::Close()
{
    // mended: what the server sent behind the message whose handler closed belongs to the closed
    // session; handled, it acted on the next screen (after a logout, on the login screen).
    if (inFraming)
        dropRead = true;
    if (hSocket == winsock::INVALID_SOCKET)
        return 0;
    if (bConnected)
        FlushQueueFor(kCloseFlushMilliseconds);
    // Unread input would turn the close into a reset, which can cost the server the last
    // requests it has not read yet.
    DiscardPendingInput();
    winsock::shutdown(hSocket, winsock::SD_RECEIVE);
    ReleaseSocket();
    return 1;
}

int CServerConnection::CloseKeepingRead()
{
    const bool dropping = dropRead;
    const int closed = Close();
    dropRead = dropping;
    return closed;
}

int CServerConnection::CloseAtExit()
{
    if (hSocket == winsock::INVALID_SOCKET)
        return 0;
    if (bConnected) {
        FlushQueueFor(kCloseFlushMilliseconds);
        winsock::shutdown(hSocket, winsock::SD_SEND);
        // The server ends its side once it has read everything; wait for that briefly.
        const auto deadline = Clock::now() + std::chrono::milliseconds(kPeerEndWaitMilliseconds);
        char scratch[CPacket::BUFFER_SIZE];
        for (;;) {
            const int left = MillisecondsLeft(deadline);
            if (left <= 0 || !WaitFor(hSocket, false, left))
                break;
            const int got = winsock::recv(hSocket, scratch, sizeof scratch, 0);
            if (got == 0)
                break;
            if (got < 0 && winsock::WSAGetLastError() != winsock::WSAEWOULDBLOCK)
                break;
        }
    }
    DiscardPendingInput();
    ReleaseSocket();
    return 1;
}

void CServerConnection::ReleaseSocket()
{
    winsock::closesocket(hSocket);
    hSocket = winsock::INVALID_SOCKET;
    bConnected = 0;
    if (GetQueuedSendBytes() != 0)
        LogNet("%zu bytes of requests to %s:%d were lost with the connection", GetQueuedSendBytes(), strHost.c_str(),
               nPort);
    sendQueue.clear();
    sendQueueHead = 0;
}

void CServerConnection::DiscardPendingInput()
{
    char scratch[CPacket::BUFFER_SIZE];
    for (int i = 0; i < kDiscardReadLimit; ++i) {
        if (winsock::recv(hSocket, scratch, sizeof scratch, 0) <= 0)
            break;
    }
}

void CServerConnection::QueueBytes(const BYTE* data, std::size_t count)
{
    if (sendQueueHead == sendQueue.size()) {
        sendQueue.clear();
        sendQueueHead = 0;
    }
    sendQueue.insert(sendQueue.end(), data, data + count);
}

bool CServerConnection::FlushQueue()
{
    while (sendQueueHead < sendQueue.size()) {
        const std::size_t pending = sendQueue.size() - sendQueueHead;
        const int chunk = pending > 65536 ? 65536 : static_cast<int>(pending);
        const int sent =
            winsock::send(hSocket, reinterpret_cast<const char*>(sendQueue.data() + sendQueueHead), chunk, 0);
        if (sent > 0) {
            sendQueueHead += static_cast<std::size_t>(sent);
            continue;
        }
        if (sent < 0 && winsock::WSAGetLastError() == winsock::WSAEWOULDBLOCK)
            return true;
        LogNet("sending to %s:%d failed; %zu bytes of requests were lost", strHost.c_str(), nPort, pending);
        sendQueue.clear();
        sendQueueHead = 0;
        return false;
    }
    sendQueue.clear();
    sendQueueHead = 0;
    return true;
}

void CServerConnection::FlushQueueFor(int milliseconds)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (GetQueuedSendBytes() != 0) {
        if (!FlushQueue() || GetQueuedSendBytes() == 0)
            return;
        const int left = MillisecondsLeft(deadline);
        if (left <= 0 || !WaitFor(hSocket, true, left))
            return;
    }
}

int CServerConnection::Send(CPacket* packet)
{
    if (packet == nullptr || hSocket == winsock::INVALID_SOCKET)
        return 1;
    packet->Scramble(byScrambleKey);
    const BYTE* data = packet->GetBuffer();
    const int size = CPacket::HEADER_SIZE + packet->GetBodyLength();

    // Whatever is queued goes first, so the server gets whole messages in order.
    if (GetQueuedSendBytes() != 0) {
        QueueBytes(data, static_cast<std::size_t>(size));
        FlushQueue();
        return 1;
    }
    int sent = winsock::send(hSocket, reinterpret_cast<const char*>(data), size, 0);
    if (sent == size)
        return 1;
    if (sent < 0) {
        if (winsock::WSAGetLastError() != winsock::WSAEWOULDBLOCK) {
            LogNet("sending to %s:%d failed; a request of %d bytes was lost", strHost.c_str(), nPort, size);
            return 1;
        }
        sent = 0;
    }
    QueueBytes(data + sent, static_cast<std::size_t>(size - sent));
    return 1;
}

int CServerConnection::Receive()
{
    if (!bConnected)
        return 0;
    // A handler that polls again from inside the framing loop gets nothing new.
    if (inFraming)
        return 1;
    FlushQueue();

    // A read that filled all the room it had most likely left more behind: the next poll reads
    // at once instead of asking first whether there is anything (the socket never blocks).
    if (!lastReadFilledRoom) {
        winsock::fd_set readable{};
        readable.fd_count = 1;
        readable.fd_array[0] = hSocket;
        winsock::timeval wait{0, kReceiveWaitMicroseconds};
        const int ready = winsock::select(0, &readable, nullptr, nullptr, &wait);
        if (ready == winsock::SOCKET_ERROR)
            return 0;
        if (ready == 0 || readable.fd_count == 0)
            return 1;
    }

    const int room = CPacket::BUFFER_SIZE - nRecvSize;
    const int got = winsock::recv(hSocket, reinterpret_cast<char*>(pRecvBuffer + nRecvSize), room, 0);
    lastReadFilledRoom = got == room;
    if (got < 0 && winsock::WSAGetLastError() == winsock::WSAEWOULDBLOCK)
        return 1;
    if (got <= 0) {
        if (g_pfnOnDisconnect != nullptr)
            g_pfnOnDisconnect();
        Close();
        return 1;
    }
    HandleReceived(got);
    return 1;
}

int CServerConnection::FeedReceived(const BYTE* data, int count)
{
    const int room = CPacket::BUFFER_SIZE - nRecvSize;
    const int taken = count < room ? count : room;
    if (data == nullptr || taken <= 0)
        return 0;
    std::memcpy(pRecvBuffer + nRecvSize, data, static_cast<std::size_t>(taken));
    HandleReceived(taken);
    return taken;
}

void CServerConnection::HandleReceived(int count)
{
    nRecvSize += count;
    inFraming = true;
    const unsigned serial = connectSerial;
    int offset = 0;
    while (nRecvSize - offset >= CPacket::HEADER_SIZE) {
        const BYTE* front = pRecvBuffer + offset;
        const int bodyLength = front[2] | (front[3] << 8);
        if (bodyLength > CPacket::MAX_BODY_SIZE) {
            // mended: such a message can never fit the buffer; waiting for it would hang
            // the connection, so it is a protocol error at once.
            LogNet("message of %d body bytes from %s:%d; closing the connection", bodyLength, strHost.c_str(), nPort);
            nRecvSize = 0;
            RecvPacket.ViewAt(0);
            inFraming = false;
            if (g_pfnOnDisconnect != nullptr)
                g_pfnOnDisconnect();
            Close();
            return;
        }
        const int total = bodyLength + CPacket::HEADER_SIZE;
        if (nRecvSize - offset < total)
            break;

        // Each message is read where it lies; the rest moves to the front once at the end.
        RecvPacket.ViewAt(offset);
        // kept: opcode bytes 00 00 as received mark the key message whatever the key; the
        // servers never send a message that scrambles to them.
        if (front[0] == 0 && front[1] == 0) {
            RecvPacket.ReadByte(byScrambleKey);
            if (g_pfnOnServerKey != nullptr)
                g_pfnOnServerKey();
        } else {
            RecvPacket.Unscramble(byScrambleKey);
            if (g_pfnOnPacket != nullptr)
                g_pfnOnPacket(&RecvPacket);
        }
        RecvPacket.Reset();
        if (connectSerial != serial) {
            // A handler opened a new connection: the old stream's bytes are gone.
            RecvPacket.ViewAt(0);
            inFraming = false;
            return;
        }
        if (dropRead) {
            dropRead = false;
            nRecvSize = 0;
            RecvPacket.ViewAt(0);
            inFraming = false;
            return;
        }
        offset += total;
    }
    if (offset > 0) {
        nRecvSize -= offset;
        std::memmove(pRecvBuffer, pRecvBuffer + offset, static_cast<std::size_t>(nRecvSize));
    }
    RecvPacket.ViewAt(0);
    inFraming = false;
}

int StartNetwork()
{
    g_pfnOnPacket = DispatchPacket;
    g_pfnOnDisconnect = OnDisconnected;
    winsock::WSADATA data;
    return winsock::WSAStartup(winsock::MAKEWORD(1, 1), &data) == 0 ? 1 : 0;
}

int StopNetwork()
{
    winsock::WSACleanup();
    return 1;
}

int ConnectServer(const char* host, int port)
{
    return g_ServerConnection.Connect(host, port);
}

int DisconnectServer()
{
    return g_ServerConnection.Close();
}

int DisconnectServerKeepingRead()
{
    return g_ServerConnection.CloseKeepingRead();
}

int DisconnectServerAtExit()
{
    return g_ServerConnection.CloseAtExit();
}

void ProcessNetwork()
{
    g_ServerConnection.Receive();
}

int SendPacket(CPacket* packet)
{
    if (packet == nullptr || !g_ServerConnection.bConnected)
        return 0;
    if (g_pfnCanSend != nullptr && g_pfnCanSend() == 0)
        return 0;
    // mended: a field skipped for want of room would let the later fields take its place, and
    // the server would read a corrupted request.
    if (packet->WasWriteSkipped()) {
        std::fprintf(stderr, "QuorClient: request 0x%04X not sent: a field did not fit\n", packet->GetOpcode());
        return 0;
    }
    if (g_pfnSendCaptureHook != nullptr)
        g_pfnSendCaptureHook(packet->GetBuffer(), CPacket::HEADER_SIZE + packet->GetBodyLength());
    return g_ServerConnection.Send(packet);
}

void OnDisconnected()
{
    if (g_pfnShowDisconnectNotice != nullptr)
        g_pfnShowDisconnectNotice();
}
