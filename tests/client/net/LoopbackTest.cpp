// The connection against the scripted game server over loopback.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "LoopbackPeer.h"
#include "NetRecorder.h"
#include "ScriptedServer.h"
#include "UIManagerHarness.h"
#include "handlers/UIEventTable.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/UIEventHandlers.h"
#include "net/PacketDispatch.h"
#include "net/ServerConnection.h"
#include "ui/UIFrame.h"

#include "shell/NetworkHooks.h"
#include "win32/MessageBox.h"
#include "winsock/Winsock.h"

namespace {

using nettest::Bytes;
using nettest::Record;
using QuorGameEngine::CUIManager;

// Returns the keys of a frame list in ascending order, as std::map keeps them, so a test can
// compare which frames are open.
std::vector<int> Keys(const std::map<int, QuorGameEngine::CUIFrameHandle*>& list)
{
    std::vector<int> keys;
    for (const auto& entry : list)
        keys.push_back(entry.first);
    return keys;
}

// Each test runs on the global g_ServerConnection with the network started and a recorder
// attached; TearDown resets every global a test may set.
class LoopbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallNetworkHooks();
        ASSERT_EQ(StartNetwork(), 1);
        // The recorder is optional so it can be built only after StartNetwork succeeds and dropped
        // in TearDown before StopNetwork.
        recorder.emplace(g_ServerConnection);
    }

    void TearDown() override
    {
        // A test that failed midway may still be connected, so disconnect while the recorder is
        // attached, then stop the network.
        DisconnectServer();
        recorder.reset();
        StopNetwork();
        // Reset what tests change, so the next test starts from the same state: the item
        // transaction flag, the registered handlers and both hooks.
        g_LocalPlayer.bItemTransactionPending = 0;
        g_PacketHandlerMap.clear();
        winsock::SetHostResolverHook({});
        SetMessageBoxHook({});
    }

    // Polls once a "frame" until the condition holds; false after the time-out.
    // The default bound is about the machine (a loaded one starts the server slowly); a wait
    // that must see nothing passes its own.
    static bool PollUntil(const std::function<bool()>& done, int timeoutMs = 60000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            // Each loop is one frame; counting it first lets a recorded message tell in which
            // frame it was handled.
            ++Record().poll;
            ProcessNetwork();
            if (done())
                return true;
        }
        return false;
    }

    // True once ConnectServer succeeded and a key message has been recorded within the default
    // time-out.
    static bool ConnectAndTakeKey(int port)
    {
        if (ConnectServer("127.0.0.1", port) != 1)
            return false;
        return PollUntil([] { return !Record().keys.empty(); });
    }

    // Builds a packet of the opcode and single-byte fields and returns SendPacket's result, which
    // the tests expect to be 1 when sent or queued and 0 when dropped.
    static int SendRequest(WORD opcode, std::initializer_list<BYTE> body)
    {
        CPacket packet;
        packet.SetOpcode(opcode);
        for (BYTE b : body)
            packet.WriteByte(b);
        return SendPacket(&packet);
    }

    std::optional<nettest::RecorderScope> recorder;
};

TEST_F(LoopbackTest, TwoMessagesInOneReadAreHandledInOrder)
{
    scripted::Server server(R"({"key": 16, "steps": [
        {"send": [{"opcode": "0x4402", "fields": [["u8", 0], ["u32", 305419896], ["u8", 1]]},
                  {"opcode": "0x4404", "fields": [["str", "abc"]]}]},
        {"expect_close": true}]})");
    ASSERT_NE(server.Port(), 0);
    ASSERT_TRUE(ConnectAndTakeKey(server.Port()));
    EXPECT_EQ(Record().keys, (Bytes{16}));
    ASSERT_TRUE(PollUntil([] { return Record().messages.size() >= 2; }));
    ASSERT_EQ(Record().messages.size(), 2u);
    EXPECT_EQ(Record().messages[0].opcode, 0x4402);
    // The u32 305419896 is 0x12345678, sent little-endian as 78 56 34 12 between the two u8
    // fields.
    EXPECT_EQ(Record().messages[0].body, (Bytes{0x00, 0x78, 0x56, 0x34, 0x12, 0x01}));
    EXPECT_EQ(Record().messages[1].opcode, 0x4404);
    // A str goes as a u16 length of 4 that counts the terminating zero, then the characters and
    // the zero.
    EXPECT_EQ(Record().messages[1].body, (Bytes{0x04, 0x00, 'a', 'b', 'c', 0x00}));
    // Both arrived in one read, so both were handled in the same frame.
    EXPECT_EQ(Record().messages[0].poll, Record().messages[1].poll);
    EXPECT_EQ(DisconnectServer(), 1);
    EXPECT_EQ(server.Wait(), 0) << server.Log();
}

TEST_F(LoopbackTest, MessageSplitOverReads)
{
    // 0x4404 with str "abc": 4 header bytes and 6 body bytes; cut inside the header, at its
    // end and inside the body.
    for (int split : {1, 3, 4, 7}) {
        SCOPED_TRACE(split);
        Record().messages.clear();
        Record().keys.clear();
        const std::string message = R"({"opcode": "0x4404", "fields": [["str", "abc"]]})";
        // The server sends bytes [0, split) of the message, waits for the client's 0x4401, then
        // sends the rest, so the two parts cannot arrive in one read.
        scripted::Server server(
            R"({"steps": [{"send_part": [)" + message + R"(], "from": 0, "to": )" + std::to_string(split) +
            R"(}, {"expect": {"opcode": "0x4401", "fields": [["u8", 1]]}}, {"send_part": [)" + message +
            R"(], "from": )" + std::to_string(split) + R"(, "to": 10}, {"expect_close": true}]})");
        ASSERT_NE(server.Port(), 0);
        ASSERT_TRUE(ConnectAndTakeKey(server.Port()));
        // The first part is held but not handled: exactly split bytes wait in the buffer.
        ASSERT_TRUE(PollUntil([&] { return g_ServerConnection.nRecvSize == split; }));
        EXPECT_TRUE(Record().messages.empty());
        // Only this request makes the server send the rest.
        ASSERT_EQ(SendRequest(0x4401, {1}), 1);
        ASSERT_TRUE(PollUntil([] { return !Record().messages.empty(); }));
        EXPECT_EQ(Record().messages[0].opcode, 0x4404);
        EXPECT_EQ(Record().messages[0].body, (Bytes{0x04, 0x00, 'a', 'b', 'c', 0x00}));
        EXPECT_EQ(g_ServerConnection.nRecvSize, 0);
        EXPECT_EQ(DisconnectServer(), 1);
        EXPECT_EQ(server.Wait(), 0) << server.Log();
    }
}

TEST_F(LoopbackTest, EmptyBodyIsHandledAndReadsNothing)
{
    static std::vector<int> emptyReads;
    emptyReads.clear();
    // Before recording, reads a byte from the empty 0x4430 and notes the value and the packet
    // size.
    g_pfnOnPacket = [](CPacket* packet) {
        if (packet->GetOpcode() == 0x4430) {
            BYTE value = 0xAA;
            packet->ReadByte(value);
            emptyReads.push_back(value);
            emptyReads.push_back(packet->GetSize());
        }
        return nettest::RecordPacket(packet);
    };
    scripted::Server server(R"({"steps": [
        {"send": [{"opcode": "0x4430"}, {"opcode": "0x4402", "fields": [["u8", 7]]}]},
        {"expect_close": true}]})");
    ASSERT_TRUE(ConnectAndTakeKey(server.Port()));
    ASSERT_TRUE(PollUntil([] { return Record().messages.size() >= 2; }));
    EXPECT_EQ(Record().messages[0].opcode, 0x4430);
    EXPECT_TRUE(Record().messages[0].body.empty());
    EXPECT_EQ(Record().messages[1].body, (Bytes{7}));
    // 0xAA was left unchanged, and GetSize counts only the 4 header bytes.
    EXPECT_EQ(emptyReads, (std::vector<int>{0xAA, 4}));
    DisconnectServer();
    EXPECT_EQ(server.Wait(), 0) << server.Log();
}

TEST_F(LoopbackTest, FramesWithNothingToReadAfterFullReadsKeepTheConnection)
{
    // Three largest messages: every read that finds them waiting fills all the room the buffer
    // has, and the frames after the last one find nothing.
    const std::string largest = R"({"opcode": "0x4404", "fields": [["str", ")" + std::string(4089, 'q') + R"("]]})";
    scripted::Server server(R"({"steps": [{"send": [)" + largest + "," + largest + "," + largest +
                            R"(]}, {"expect": {"opcode": "0x4401", "fields": [["u8", 1]]}},
        {"send": [{"opcode": "0x4402", "fields": [["u8", 7]]}]}, {"expect_close": true}]})");
    ASSERT_NE(server.Port(), 0);
    ASSERT_TRUE(ConnectAndTakeKey(server.Port()));
    ASSERT_TRUE(PollUntil([] { return Record().messages.size() >= 3; }));
    for (const auto& message : Record().messages)
        EXPECT_EQ(message.body.size(), 4092u);
    // For 50 ms of frames nothing arrives; the connection must stay open, so an empty read after
    // full ones is not taken as the server closing.
    EXPECT_FALSE(PollUntil([] { return !g_ServerConnection.IsConnected() || Record().messages.size() > 3; }, 50));
    // Nothing of the full reads stays held.
    EXPECT_EQ(g_ServerConnection.nRecvSize, 0);
    // The request lets the server send its last message, showing the connection still works.
    ASSERT_EQ(SendRequest(0x4401, {1}), 1);
    ASSERT_TRUE(PollUntil([] { return Record().messages.size() >= 4; }));
    EXPECT_EQ(Record().messages[3].opcode, 0x4402);
    EXPECT_EQ(Record().messages[3].body, (Bytes{7}));
    EXPECT_EQ(DisconnectServer(), 1);
    EXPECT_EQ(server.Wait(), 0) << server.Log();
}

TEST_F(LoopbackTest, UnknownOpcodeIsDroppedAndTheNextIsHandled)
{
    static std::vector<int> results;
    static std::vector<std::string> names;
    results.clear();
    names.clear();
    // DispatchPacket returns the registered handler's result; 0x4999 has no handler.
    RegisterPacketHandler(0x4404, [](CPacket* packet) {
        std::string name;
        packet->ReadString(name);
        names.push_back(name.c_str());
        return 1;
    });
    g_pfnOnPacket = [](CPacket* packet) {
        results.push_back(DispatchPacket(packet));
        return results.back();
    };
    scripted::Server server(R"({"steps": [
        {"send": [{"opcode": "0x4999", "fields": [["u32", 1]]}, {"opcode": "0x4404", "fields": [["str", "World"]]}]},
        {"expect_close": true}]})");
    ASSERT_TRUE(ConnectAndTakeKey(server.Port()));
    ASSERT_TRUE(PollUntil([] { return results.size() >= 2; }));
    // The unknown opcode gives 0, and the message behind it is still dispatched.
    EXPECT_EQ(results, (std::vector<int>{0, 1}));
    EXPECT_EQ(names, (std::vector<std::string>{"World"}));
    DisconnectServer();
    EXPECT_EQ(server.Wait(), 0) << server.Log();
}

// As the login answer does: its server lists come behind it in the same read.
TEST_F(LoopbackTest, HandlerThatDisconnectsKeepingItsReadStillGetsTheMessagesBehindIt)
{
    static std::vector<WORD> handled;
    static std::vector<int> connectedWhenHandled;
    handled.clear();
    connectedWhenHandled.clear();
    const PacketHandler note = [](CPacket* packet) {
        handled.push_back(packet->GetOpcode());
        connectedWhenHandled.push_back(g_ServerConnection.IsConnected());
        return 1;
    };
    // 0x4402 disconnects while keeping the read, as a login answer would.
    RegisterPacketHandler(0x4402, [](CPacket* packet) {
        handled.push_back(packet->GetOpcode());
        connectedWhenHandled.push_back(g_ServerConnection.IsConnected());
        DisconnectServerKeepingRead();
        return 1;
    });
    RegisterPacketHandler(0x4404, note);
    RegisterPacketHandler(0x4406, note);
    g_pfnOnPacket = [](CPacket* packet) {
        nettest::RecordPacket(packet);
        return DispatchPacket(packet);
    };
    scripted::Server server(R"({"steps": [
        {"send": [{"opcode": "0x4402", "fields": [["u8", 0], ["u32", 77], ["u8", 0]]},
                  {"opcode": "0x4404", "fields": [["u8", 1], ["str", "World"], ["str", ""], ["u8", 0]]},
                  {"opcode": "0x4406", "fields": [["u16", 0]]}]},
        {"expect_close": true}]})");
    ASSERT_TRUE(ConnectAndTakeKey(server.Port()));
    // Also stops if the connection closes, so a failure ends the wait early.
    ASSERT_TRUE(PollUntil([] { return handled.size() >= 3 || !g_ServerConnection.IsConnected(); }));
    EXPECT_EQ(handled, (std::vector<WORD>{0x4402, 0x4404, 0x4406}));
    // Only the first handler ran while connected; the two behind it ran after the disconnect,
    // still from the same read.
    EXPECT_EQ(connectedWhenHandled, (std::vector<int>{1, 0, 0}));
    ASSERT_EQ(Record().messages.size(), 3u);
    // All three were handled in one frame.
    EXPECT_EQ(Record().messages[0].poll, Record().messages[2].poll);
    // The server saw an orderly end, not a reset.
    EXPECT_EQ(server.Wait(), 0) << server.Log();
}

TEST_F(LoopbackTest, SendGateDropsWhileDisconnectedAndDuringAnItemTransaction)
{
    // With no connection yet, the send is dropped.
    EXPECT_EQ(SendRequest(0x4401, {1}), 0);

    scripted::Server server(R"({"steps": [
        {"expect": {"opcode": "0x442B", "fields": [["u32", 5000], ["u8", 0], ["u8", 1]]}},
        {"expect_close": true}]})");
    ASSERT_TRUE(ConnectAndTakeKey(server.Port()));
    // While an item transaction is pending, this 0x3D30 request is dropped.
    g_LocalPlayer.bItemTransactionPending = 1;
    EXPECT_EQ(SendRequest(0x3D30, {1, 2, 3}), 0);
    g_LocalPlayer.bItemTransactionPending = 0;
    CPacket keepAlive;
    // The keep-alive goes out once the flag is cleared, and it is the server's first expected
    // request.
    keepAlive.SetOpcode(0x442B).WriteDword(5000).WriteByte(0).WriteByte(1);
    EXPECT_EQ(SendPacket(&keepAlive), 1);
    EXPECT_EQ(DisconnectServer(), 1);
    // After disconnecting, sends are dropped again.
    EXPECT_EQ(SendRequest(0x4401, {1}), 0);
    // The dropped request never reached the server: its first request was the keep-alive.
    EXPECT_EQ(server.Wait(), 0) << server.Log();
}

TEST_F(LoopbackTest, RefusedPortFailsWithoutASocketLeftOpen)
{
    int port = 0;
    // A socket bound to a port but not listening, kept open for the test so that port refuses
    // connections.
    loopback::Socket closedPort(loopback::BoundNotListening(port));
    ASSERT_GE(closedPort.get(), 0);
    // Descriptors are counted before connecting, so a socket left open by the failed connect would
    // show as one more.
    const int descriptors = loopback::OpenDescriptorCount();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ConnectServer("127.0.0.1", port), 0);
    // The refusal must come back in well under two seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(g_ServerConnection.hSocket, -1);
    EXPECT_EQ(g_ServerConnection.IsConnected(), 0);
    EXPECT_EQ(loopback::OpenDescriptorCount(), descriptors);
    // Host and port are kept even though the connect failed.
    EXPECT_EQ(g_ServerConnection.strHost, "127.0.0.1");
    EXPECT_EQ(g_ServerConnection.nPort, port);
    // With nothing connected there is nothing to disconnect.
    EXPECT_EQ(DisconnectServer(), 0);
}

TEST_F(LoopbackTest, HostNamesAreResolvedAndUnknownNamesFailCleanly)
{
    static std::vector<std::string> asked;
    asked.clear();
    winsock::SetHostResolverHook([](const std::string& name, std::uint32_t& address) {
        asked.push_back(name);
        if (name != "channel.game.test")
            return false;
        address = winsock::htonl(0x7F000001u);
        return true;
    });
    const int descriptors = loopback::OpenDescriptorCount();
    EXPECT_EQ(ConnectServer("nowhere.game.test", 9), 0);
    EXPECT_EQ(g_ServerConnection.hSocket, -1);
    EXPECT_EQ(ConnectServer("not a host name", 9), 0);
    EXPECT_EQ(g_ServerConnection.hSocket, -1);
    EXPECT_EQ(loopback::OpenDescriptorCount(), descriptors);
    // "not a host name" fails before the resolver is asked, so only the first name reached it.
    EXPECT_EQ(asked, (std::vector<std::string>{"nowhere.game.test"}));

    scripted::Server server(R"({"steps": [
        {"expect": {"opcode": "0x4401", "fields": [["u8", 2]]}}, {"expect_close": true}]})");
    // The resolved name reaches the scripted server on loopback.
    ASSERT_EQ(ConnectServer("channel.game.test", server.Port()), 1);
    ASSERT_TRUE(PollUntil([] { return !Record().keys.empty(); }));
    EXPECT_EQ(SendRequest(0x4401, {2}), 1);
    DisconnectServer();
    EXPECT_EQ(server.Wait(), 0) << server.Log();
}

TEST_F(LoopbackTest, OversizeHeaderClosesAtOnce)
{
    // After one normal message the server sends raw header bytes whose length field is 0x0FFD,
    // 4093, one more than the buffer can hold.
    scripted::Server server(R"({"steps": [
        {"send": [{"opcode": "0x4402", "fields": [["u8", 5]]}]},
        {"raw": "0102fd0f0000"},
        {"expect_close": true}]})");
    ASSERT_TRUE(ConnectAndTakeKey(server.Port()));
    // The client disconnects by itself on the bad header.
    ASSERT_TRUE(PollUntil([] { return Record().disconnects > 0; }));
    EXPECT_EQ(Record().disconnects, 1);
    EXPECT_EQ(g_ServerConnection.IsConnected(), 0);
    EXPECT_EQ(g_ServerConnection.hSocket, -1);
    // The message before it was still handled.
    ASSERT_EQ(Record().messages.size(), 1u);
    EXPECT_EQ(Record().messages[0].opcode, 0x4402);
    EXPECT_EQ(server.Wait(), 0) << server.Log();
}

TEST_F(LoopbackTest, ServerGoneShowsTheDisconnectBoxBeforeTheInterfaceExists)
{
    // With no interface yet, OnDisconnected shows a message box, which the hook records as
    // caption|text|type.
    ASSERT_EQ(g_pUIManager, nullptr);
    g_pfnOnDisconnect = OnDisconnected;
    static std::vector<std::string> boxes;
    boxes.clear();
    SetMessageBoxHook([](const std::string& text, const std::string& caption, UINT type) {
        boxes.push_back(caption + "|" + text + "|" + std::to_string(type));
        return IDOK;
    });
    scripted::Server server(R"({"steps": [{"send": [{"opcode": "0x4402", "fields": [["u8", 0]]}]},
        {"close": true}]})");
    ASSERT_TRUE(ConnectAndTakeKey(server.Port()));
    ASSERT_TRUE(PollUntil([] { return !g_ServerConnection.IsConnected(); }));
    // Exactly one box, of type 0.
    EXPECT_EQ(boxes, (std::vector<std::string>{"Error|Disconnected from the server.|0"}));
    EXPECT_EQ(Record().messages.size(), 1u);
    EXPECT_EQ(g_ServerConnection.hSocket, -1);
    // The client closes quietly itself: no box.
    EXPECT_EQ(server.Wait(), 0) << server.Log();
    // The connection is already closed, so DisconnectServer returns 0 and shows no second box.
    EXPECT_EQ(DisconnectServer(), 0);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(LoopbackTest, ServerGoneShowsTheDisconnectNoticeOnceTheInterfaceExists)
{
    // Loads a small interface from template text, including frame 56 with its text control 2 used
    // for the notice.
    quortest::UIManagerHarness ui;
    std::string error;
    CUIManager* manager = ui.Load("template 1 1 0  0 0 40 20 1 1 0  0 0 40 20 1 1 0  0 0 40 20 1 1 0\n"
                                  "template 6 2 0  0 0 200 20 1 1 0\n"
                                  "frame 56 300 150 200 0\ncontrol 1 120 100 1 1\ncontrol 2 10 10 2 6\n",
                                  error);
    ASSERT_NE(manager, nullptr) << error;
    // Closes every frame so only the notice can appear in the front list.
    manager->CloseAll();
    g_pUIManager = manager;
    // Clears g_pUIManager when the test ends, even if an ASSERT returns early, so later tests see
    // no interface.
    struct Unset {
        ~Unset() { g_pUIManager = nullptr; }
    } const unset;
    g_pfnOnDisconnect = OnDisconnected;
    // What earlier cases left in the queue.
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE)) {}
    static int boxes;
    boxes = 0;
    // Counts any message box; with an interface present none may appear.
    SetMessageBoxHook([](const std::string&, const std::string&, UINT) {
        ++boxes;
        return IDOK;
    });
    scripted::Server server(R"({"steps": [{"send": [{"opcode": "0x4402", "fields": [["u8", 0]]}]},
        {"close": true}]})");
    ASSERT_TRUE(ConnectAndTakeKey(server.Port()));
    ASSERT_TRUE(PollUntil([] { return !g_ServerConnection.IsConnected(); }));
    EXPECT_EQ(server.Wait(), 0) << server.Log();

    // No box and no WM_CLOSE yet: the notice waits for the user.
    EXPECT_EQ(boxes, 0);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    // Only frame 56, the notice, is open, placed at 400, 300 and showing the disconnect text.
    EXPECT_EQ(Keys(manager->FrontList()), std::vector<int>{56});
    RECT rect{};
    manager->GetRegionData(56, -1, rect);
    EXPECT_EQ(rect.left, 400);
    EXPECT_EQ(rect.top, 300);
    const QuorGameEngine::CUIControl* text = manager->FindFrame(56)->GetFrame()->FindControl(2);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->GetText().GetLineText(0), "Disconnected from the server.");
    EXPECT_TRUE(manager->IsNotice());
    // Its Ok carries the notice kind that closes the program.
    ui.Click(525, 405);
    // The click posts frame 56 with the event value 0x10001 rather than acting at once.
    EXPECT_EQ(ui.TakePosts(), (std::vector<std::pair<WPARAM, LPARAM>>{{56, 0x10001}}));
    // Its handler closes the notice and the program.
    RegisterUIEventHandlers();
    // Dispatching that event closes the notice and posts WM_CLOSE.
    DispatchUIEvent(56, 0x10001);
    EXPECT_FALSE(manager->IsNotice());
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE));
}

TEST_F(LoopbackTest, LastRequestArrivesBeforeAnOrderlyEndDespiteUnreadMessages)
{
    // Closing with unread input would reset the connection: the server would see a reset
    // instead of the end, and could lose the last request.
    struct Closer {
        const char* name;
        int (*close)();
    };
    for (const Closer& closer :
         {Closer{"DisconnectServer", DisconnectServer}, Closer{"DisconnectServerAtExit", DisconnectServerAtExit}}) {
        SCOPED_TRACE(closer.name);
        Record().keys.clear();
        std::string messages;
        // 40 messages of 200 body bytes each, 8160 bytes with headers, sent after the client's
        // 0x4401 and left unread.
        for (int i = 0; i < 40; ++i)
            messages += std::string(i ? "," : "") + R"({"opcode": "0x4410", "body": ")" + std::string(200, '7') + "\"}";
        scripted::Server server(R"({"steps": [
            {"expect": {"opcode": "0x4401", "fields": [["u8", 1]]}},
            {"send": [)" + messages +
                                R"(]},
            {"expect": {"opcode": "0x4303", "fields": [["u8", 1], ["u8", 0]]}},
            {"expect_close": true}]})");
        ASSERT_TRUE(ConnectAndTakeKey(server.Port()));
        ASSERT_EQ(SendRequest(0x4401, {1}), 1);
        // Let the 40 messages arrive; the client reads none of them.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // No frames were polled, so none was handled.
        EXPECT_TRUE(Record().messages.empty());
        ASSERT_EQ(SendRequest(0x4303, {1, 0}), 1);
        // Closes right after sending 0x4303, with the 40 messages still unread.
        EXPECT_EQ(closer.close(), 1);
        EXPECT_EQ(g_ServerConnection.hSocket, -1);
        EXPECT_EQ(server.Wait(), 0) << server.Log();
        // The server's log shows it received 0x4303.
        EXPECT_NE(server.Log().find("recv 0x4303"), std::string::npos);
    }
}

TEST_F(LoopbackTest, ConnectingAgainClosesTheFirstConnection)
{
    scripted::Server first(R"({"steps": [{"expect_close": true}]})");
    scripted::Server second(R"({"steps": [{"expect": {"opcode": "0x4401", "fields": [["u8", 3]]}},
        {"expect_close": true}]})");
    ASSERT_TRUE(ConnectAndTakeKey(first.Port()));
    // Counted while connected to the first server: connecting to the second must replace its
    // socket, not add one.
    const int descriptors = loopback::OpenDescriptorCount();
    Record().keys.clear();
    ASSERT_TRUE(ConnectAndTakeKey(second.Port()));
    EXPECT_EQ(loopback::OpenDescriptorCount(), descriptors);
    // The first server saw its close.
    EXPECT_EQ(first.Wait(), 0) << first.Log();
    EXPECT_EQ(SendRequest(0x4401, {3}), 1);
    DisconnectServer();
    EXPECT_EQ(second.Wait(), 0) << second.Log();
}

TEST_F(LoopbackTest, RequestsTheSocketCannotTakeAreQueuedAndArriveInOrder)
{
    // 1500 messages of 4096 bytes, about 6 MB in all.
    constexpr int kRequests = 1500;
    // The server takes the first request, then waits half a second without reading while the
    // client's sends pile up.
    std::string steps = R"({"expect": {"opcode": "0x4401", "fields": [["u8", 1]]}}, {"wait": 0.5})";
    for (int i = 0; i < kRequests; ++i)
        steps += R"(, {"expect": {"opcode": "0x4420", "fields": [["u16", )" + std::to_string(i) + R"(], ["u32", )" +
                 std::to_string(i * 7919) + R"(], ["bytes", null]]}})";
    // A server receive buffer of 4096 bytes makes the socket fill sooner.
    scripted::Server server(R"({"receive_buffer": 4096, "steps": [)" + steps + R"(, {"expect_close": true}]})");
    ASSERT_TRUE(ConnectAndTakeKey(server.Port()));
    ASSERT_EQ(SendRequest(0x4401, {1}), 1);

    // 2 + 4 + 4086 body bytes and the 4-byte header give 4096 per packet, checked below.
    const Bytes filler(4086, 0x3C);
    std::size_t mostQueued = 0;
    for (int i = 0; i < kRequests; ++i) {
        CPacket packet;
        packet.SetOpcode(0x4420)
            .WriteWord(static_cast<WORD>(i))
            .WriteDword(static_cast<DWORD>(i * 7919))
            .WriteBytes(filler.data(), static_cast<int>(filler.size()));
        ASSERT_EQ(packet.GetSize(), 4096);
        ASSERT_EQ(SendPacket(&packet), 1);
        // Tracks the most bytes queued behind the socket; it must be nonzero at some point.
        mostQueued = std::max(mostQueued, g_ServerConnection.GetQueuedSendBytes());
    }
    // 6 MB against a server that does not read yet: more than the socket takes at once.
    EXPECT_GT(mostQueued, 0u);
    // Polling sends what was queued; the queue must empty, and the server's expectations check the
    // order.
    ASSERT_TRUE(PollUntil([] { return g_ServerConnection.GetQueuedSendBytes() == 0; }));
    EXPECT_EQ(DisconnectServer(), 1);
    EXPECT_EQ(server.Wait(), 0) << server.Log();
}

// A rule's timers: one without "each" starts at the first answer only; one with it starts at
// every answer and echoes the request whose answer started it.
TEST_F(LoopbackTest, RuleTimersEchoTheirRequestAndStartOncePerAnswerWhenAskedTo)
{
    // Each 0x4401 is answered with 0x4402 echoing its byte; the timer with "each" fires 0.2 s
    // after every answer, the other after the first answer only.
    scripted::Server server(R"({"key": 16, "respond": [{"when": {"opcode": "0x4401", "fields": [["u8", null]]},
        "send": [{"opcode": "0x4402", "fields": [["u8", {"echo": 0}]]}],
        "timed": [{"after": 0.2, "each": true, "send": [{"opcode": "0x4403", "fields": [["u8", {"echo": 0}]]}]},
                  {"after": 0.2, "send": [{"opcode": "0x4404", "fields": [["u8", {"echo": 0}]]}]}]}],
        "steps": [{"expect_close": true}]})");
    ASSERT_NE(server.Port(), 0);
    ASSERT_TRUE(ConnectAndTakeKey(server.Port()));
    ASSERT_EQ(SendRequest(0x4401, {7}), 1);
    ASSERT_EQ(SendRequest(0x4401, {9}), 1);
    ASSERT_TRUE(PollUntil([] { return Record().messages.size() >= 5; }));
    // Nothing more comes from the timers.
    PollUntil([] { return Record().messages.size() > 5; }, 600);
    std::vector<std::pair<WORD, Bytes>> got;
    for (const auto& message : Record().messages)
        got.emplace_back(message.opcode, message.body);
    // Sorted because timer messages may come before or after the second answer.
    std::sort(got.begin(), got.end());
    const std::vector<std::pair<WORD, Bytes>> expected = {
        {0x4402, {7}}, {0x4402, {9}}, {0x4403, {7}}, {0x4403, {9}}, {0x4404, {7}}};
    EXPECT_EQ(got, expected) << server.Log();
    EXPECT_EQ(DisconnectServer(), 1);
    EXPECT_EQ(server.Wait(), 0) << server.Log();
}

// A value bound by an expected request is kept for the connection, with the further values the
// bindings keep along with it: a rule's "when" naming it matches that value only, and the
// messages sent carry it.
TEST_F(LoopbackTest, BoundValueIsKeptWithItsBindingsForTheRulesThatNameIt)
{
    // own is bound by the expected 0x4401, and the bindings keep a name with each of the values 7
    // and 9.
    scripted::Server server(R"({"key": 16, "bindings": {"own": {"7": {"name": "6869"}, "9": {"name": "6e6f"}}},
        "respond": [{"when": {"opcode": "0x4403", "fields": [["u8", {"var": "own"}]]},
                     "send": [{"opcode": "0x4404", "fields": [["u8", {"var": "own"}], ["strhex", {"var": "name"}]]}]},
                    {"when": {"opcode": "0x4403", "fields": [["u8", null]]},
                     "send": [{"opcode": "0x4405", "fields": [["u8", {"echo": 0}]]}]}],
        "steps": [{"expect": {"opcode": "0x4401", "fields": [["u8", {"bind": "own"}]]}}, {"expect_close": true}]})");
    ASSERT_NE(server.Port(), 0);
    ASSERT_TRUE(ConnectAndTakeKey(server.Port()));
    ASSERT_EQ(SendRequest(0x4401, {7}), 1);
    // 8 is not the bound 7, so the first rule does not match and the second rule echoes it in
    // 0x4405.
    ASSERT_EQ(SendRequest(0x4403, {8}), 1);
    // 7 matches the first rule, which sends own and the name bound with it.
    ASSERT_EQ(SendRequest(0x4403, {7}), 1);
    ASSERT_TRUE(PollUntil([] { return Record().messages.size() >= 2; }));
    ASSERT_EQ(Record().messages.size(), 2u) << server.Log();
    EXPECT_EQ(Record().messages[0].opcode, 0x4405);
    EXPECT_EQ(Record().messages[0].body, (Bytes{8}));
    EXPECT_EQ(Record().messages[1].opcode, 0x4404);
    // The name goes as a str: length 3 counting the zero, then h, i and the zero.
    EXPECT_EQ(Record().messages[1].body, (Bytes{7, 3, 0, 'h', 'i', 0}));
    EXPECT_EQ(DisconnectServer(), 1);
    EXPECT_EQ(server.Wait(), 0) << server.Log();
}

// A rule's "when" binds as an expected request does, and a later answer of it binds again: the
// world entry answered by rule, once for each character.
TEST_F(LoopbackTest, RuleBindsTheValueItAnswersForTheRulesThatNameIt)
{
    // Here the rule's "when" binds own; no step expects anything before the close.
    scripted::Server server(R"({"key": 16, "bindings": {"own": {"9": {"name": "6e6f"}}},
        "respond": [{"when": {"opcode": "0x4401", "fields": [["u8", {"bind": "own"}]]},
                     "send": [{"opcode": "0x4402", "fields": []}]},
                    {"when": {"opcode": "0x4403", "fields": [["u8", {"var": "own"}]]},
                     "send": [{"opcode": "0x4404", "fields": [["u8", {"var": "own"}], ["strhex", {"var": "name"}]]}]}],
        "steps": [{"expect_close": true}]})");
    ASSERT_NE(server.Port(), 0);
    ASSERT_TRUE(ConnectAndTakeKey(server.Port()));
    // For each value, bind it with 0x4401, then ask for it with 0x4403; the rule answers each
    // 0x4401 with an empty 0x4402.
    for (BYTE own : {7, 9}) {
        ASSERT_EQ(SendRequest(0x4401, {own}), 1);
        ASSERT_EQ(SendRequest(0x4403, {own}), 1);
    }
    ASSERT_TRUE(PollUntil([] { return Record().messages.size() >= 4; })) << server.Log();
    ASSERT_EQ(Record().messages.size(), 4u) << server.Log();
    EXPECT_EQ(Record().messages[1].opcode, 0x4404);
    // Nothing is bound with 7, so the name is an empty str: length 1 and the zero.
    EXPECT_EQ(Record().messages[1].body, (Bytes{7, 1, 0, 0})) << "nothing kept with 7";
    EXPECT_EQ(Record().messages[3].opcode, 0x4404);
    // The second 0x4401 bound own again, to 9, whose binding gives the name.
    EXPECT_EQ(Record().messages[3].body, (Bytes{9, 3, 0, 'n', 'o', 0}));
    EXPECT_EQ(DisconnectServer(), 1);
    EXPECT_EQ(server.Wait(), 0) << server.Log();
}

// A rule with "end_timers" ends the timers running (a logout) and lets each rule's timers start
// again at its next answer (the next world entry).
TEST_F(LoopbackTest, RuleEndingTheTimersStopsThemUntilTheirRuleAnswersAgain)
{
    // 0x4401 is answered at once and starts a 0.5 s timer; 0x4405 sends nothing and ends the
    // timers.
    scripted::Server server(R"({"key": 16, "respond": [
        {"when": {"opcode": "0x4401", "fields": []}, "send": [{"opcode": "0x4402", "fields": []}],
         "timed": [{"after": 0.5, "send": [{"opcode": "0x4403", "fields": []}]}]},
        {"when": {"opcode": "0x4405", "fields": []}, "send": [], "end_timers": true}],
        "steps": [{"expect_close": true}]})");
    ASSERT_NE(server.Port(), 0);
    ASSERT_TRUE(ConnectAndTakeKey(server.Port()));
    ASSERT_EQ(SendRequest(0x4401, {}), 1);
    ASSERT_EQ(SendRequest(0x4405, {}), 1);
    // Past the first timer's time: it was ended and sends nothing.
    PollUntil([] { return false; }, 1200);
    // The next 0x4401 is answered again and starts its timer anew.
    ASSERT_EQ(SendRequest(0x4401, {}), 1);
    ASSERT_TRUE(PollUntil([] { return Record().messages.size() >= 3; })) << server.Log();
    // Waits a while longer to see that no second 0x4403 comes.
    PollUntil([] { return Record().messages.size() > 3; }, 800);
    std::vector<WORD> got;
    for (const auto& message : Record().messages)
        got.push_back(message.opcode);
    // Two answers and the one timer message from the second start.
    EXPECT_EQ(got, (std::vector<WORD>{0x4402, 0x4402, 0x4403})) << server.Log();
    EXPECT_EQ(DisconnectServer(), 1);
    EXPECT_EQ(server.Wait(), 0) << server.Log();
}

// Runs the server script's self-test in a child process and checks its whole output.
TEST(ScriptedServer, ScrambleKnownAnswers)
{
    int out = -1;
    const pid_t pid = scripted::Spawn({scripted::FindPython(), scripted::ServerScript(), "--self-test"}, out);
    ASSERT_GT(pid, 0);
    char buffer[256] = {};
    std::string text;
    // Reads until end of output, which comes when the child closes it.
    for (ssize_t got; (got = ::read(out, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(out);
    // Then reaps the child within 10 s and expects exit status 0.
    EXPECT_EQ(scripted::WaitForExit(pid, 10000), 0);
    EXPECT_EQ(text, "scramble known answers: ok\n");
}

// A plain test that sets up the network and the recorder itself rather than through the fixture.
TEST(ScriptedServer, FailsWhenTheClientSendsSomethingElse)
{
    ASSERT_EQ(StartNetwork(), 1);
    {
        nettest::RecorderScope scope(g_ServerConnection);
        scripted::Server server(R"({"steps": [
            {"expect": {"opcode": "0x4401", "fields": [["u8", 1]]}}, {"expect_close": true}]})");
        ASSERT_EQ(ConnectServer("127.0.0.1", server.Port()), 1);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Polls by hand until the key arrives or 60 s pass.
        while (Record().keys.empty() && std::chrono::steady_clock::now() < deadline)
            ProcessNetwork();
        CPacket packet;
        // Sends 2 where the script expects 1.
        packet.SetOpcode(0x4401).WriteByte(2);
        EXPECT_EQ(SendPacket(&packet), 1);
        // The server exits with 1, and its log names the expected value.
        EXPECT_EQ(server.Wait(), 1);
        EXPECT_NE(server.Log().find("expected 1"), std::string::npos) << server.Log();
        DisconnectServer();
    }
    // Stopped after the recorder scope ends, in the same order as the fixture's TearDown.
    StopNetwork();
}

} // namespace
