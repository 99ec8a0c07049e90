// The one TCP connection to a game server: connecting, the per-frame receive step that cuts
// the stream into messages, the key message, and sending through an order-keeping queue.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "net/Packet.h"
#include "win32/Types.h"

class CServerConnection {
public:
    CServerConnection();
    virtual ~CServerConnection();
    CServerConnection(const CServerConnection&) = delete;
    CServerConnection& operator=(const CServerConnection&) = delete;

    // 1 connected, 0 failed (no socket is left open).
    int Connect(const char* host, int port);
    // 1 closed, 0 nothing was open. Flushes what is queued for a short while first. Called by a
    // message handler, it ends the read as well: the messages held behind that one are dropped.
    int Close();
    // Close from a message handler whose read goes on: the messages held behind its own are
    // still handled.
    int CloseKeepingRead();
    // Close at program end: also waits briefly for the server to finish, so the last
    // requests arrive before the connection goes.
    int CloseAtExit();
    // Scrambles the packet in place and sends it; 1.
    int Send(CPacket* packet);
    // One poll: 0 when not connected or the wait failed, else 1.
    int Receive();

    // Takes bytes as a read would have delivered them and handles every complete message.
    // Returns the number of bytes taken (the buffer holds at most 4096).
    int FeedReceived(const BYTE* data, int count);

    int IsConnected() const { return bConnected; }
    std::size_t GetQueuedSendBytes() const { return sendQueue.size() - sendQueueHead; }

    int hSocket;
    std::string strHost;
    int nPort;
    int nRecvSize;
    BYTE* pRecvBuffer;
    CPacket RecvPacket;
    BYTE byScrambleKey;
    int bConnected;

private:
    void HandleReceived(int count);
    void QueueBytes(const BYTE* data, std::size_t count);
    // Sends what the socket takes now; false when the connection failed.
    bool FlushQueue();
    void FlushQueueFor(int milliseconds);
    void DiscardPendingInput();
    void ReleaseSocket();

    std::vector<BYTE> sendQueue;
    std::size_t sendQueueHead;
    // Counts new connections, so the framing loop notices one opened by a handler.
    unsigned connectSerial;
    bool inFraming;
    // A handler closed the connection: the framing loop drops the rest of the read.
    bool dropRead;
    // The last read took all the room the buffer had.
    bool lastReadFilledRoom;
};

extern CServerConnection g_ServerConnection;

using PacketCallback = int (*)(CPacket* packet);
using NotifyCallback = void (*)();
extern PacketCallback g_pfnOnPacket;
extern NotifyCallback g_pfnOnDisconnect;
extern NotifyCallback g_pfnOnServerKey;

int StartNetwork();
int StopNetwork();
int ConnectServer(const char* host, int port);
int DisconnectServer();
// From a message handler whose read goes on (CloseKeepingRead).
int DisconnectServerKeepingRead();
// Program end: flushes, ends the sending side and waits briefly for the server's end.
int DisconnectServerAtExit();
void ProcessNetwork();
// The send gate: 1 sent, 0 dropped (not connected, or g_pfnCanSend says no).
int SendPacket(CPacket* packet);
// Test seam: when set, the gate shows it every message it lets through, header and body as
// built, before the connection scrambles and sends it.
using SendCaptureHook = void (*)(const BYTE* message, int size);
extern SendCaptureHook g_pfnSendCaptureHook;
// The game's side of the connection, installed by the shell at start-up: whether a request may
// go out now (0 holds it back), and how the player is told that the server went away.
using SendGateCallback = int (*)();
extern SendGateCallback g_pfnCanSend;
extern NotifyCallback g_pfnShowDisconnectNotice;
// Shows that the server went away, through g_pfnShowDisconnectNotice.
void OnDisconnected();
