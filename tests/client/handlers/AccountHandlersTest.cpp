// The login, list and channel-entry handlers on bodies built byte by byte, with the login scene
// in the scene table and a UI manager holding the login, server and notice windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoopbackPeer.h"
#include "QuorGameEngine/UIRecords.h"
#include "UIManagerHarness.h"
#include "data/ClientApp.h"
#include "handlers/AccountHandlers.h"
#include "handlers/PacketHandlers.h"
#include "handlers/ServerMessages.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LoginListView.h"
#include "interface/WindowIds.h"
#include "net/Packet.h"
#include "net/PacketDispatch.h"
#include "net/ServerConnection.h"
#include "scenes/LoginScene.h"
#include "win32/MessageBox.h"

namespace {

using Bytes = std::vector<BYTE>;

// Layout text the harness loads in SetUp: template lines first, then each frame line followed by
// its own control lines.
constexpr const char* kLayout = "template 1 1 0  0 0 40 20 1 1 0  0 0 40 20 1 1 0  0 0 40 20 1 1 0\n"
                                "template 6 2 0  0 0 200 20 1 1 0\n"
                                "frame 56 300 150 200 0\ncontrol 1 120 100 1 1\ncontrol 2 10 10 2 6\n"
                                "frame 105 1024 768 1 0\ncontrol 1 362 360 14 1\n"
                                "frame 106 1024 768 1 0\ncontrol 1 414 640 12 1\n";

// Encodes a string the way the handlers read one: a little-endian 16-bit length that counts the
// terminator, then the bytes, then a zero. Str("h") gives {2, 0, 'h', 0}, and Str("") gives {1, 0,
// 0}.
Bytes Str(const std::string& text)
{
    const auto length = static_cast<WORD>(text.size() + 1);
    Bytes out = {static_cast<BYTE>(length & 0xFF), static_cast<BYTE>(length >> 8)};
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
    return out;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Runs a handler on a packet that holds only the body. The opcode is fixed because the handler is
// called directly rather than dispatched. An empty body writes nothing, so the handler sees a
// packet with nothing to read.
int Handle(int (*handler)(CPacket*), const Bytes& body)
{
    CPacket packet;
    packet.SetOpcode(0x4400);
    if (!body.empty())
        packet.WriteBytes(body.data(), static_cast<int>(body.size()));
    return handler(&packet);
}

// One message as the server puts it on the wire, scrambled with the key.
Bytes Wire(WORD opcode, const Bytes& body, BYTE key)
{
    CPacket packet;
    packet.SetOpcode(opcode);
    if (!body.empty())
        packet.WriteBytes(body.data(), static_cast<int>(body.size()));
    // After scrambling, the bytes are as the server would send them, which is what FeedReceived
    // gets in the loopback test.
    packet.Scramble(key);
    return Bytes(packet.GetBuffer(), packet.GetBuffer() + packet.GetSize());
}

class AccountHandlersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        manager = ui.Load(kLayout, error);
        ASSERT_NE(manager, nullptr) << error;
        // Every window is closed, so a test sees only the windows its handler shows.
        manager->CloseAll();
        g_pUIManager = manager;
        scene = std::make_unique<CLoginScene>();
        g_vecScene.assign(SCENE_COUNT, nullptr);
        g_vecScene[SCENE_LOGIN] = scene.get();
        // The flag is a global that persists across handler calls, so it is reset for each test.
        g_bAccountInUseSeen = 0;
    }
    void TearDown() override
    {
        // The scene and the manager belong to the fixture and are destroyed after TearDown. The
        // globals are cleared so that nothing afterwards points at them.
        g_vecScene.clear();
        g_pUIManager = nullptr;
        g_nCurScene = SCENE_INTRO;
    }
    quortest::UIManagerHarness ui;
    QuorGameEngine::CUIManager* manager = nullptr;
    std::unique_ptr<CLoginScene> scene;
};

TEST(LoginResultTextTest, LoginAndChannelTexts)
{
    struct Case {
        int result;
        const char* login;
        const char* channel;
    };
    const std::vector<Case> cases = {
        {1, "Login failure", "Login failure"},
        {5, "Incorrect Password.", "Incorrect Password."},
        {6, "This account is already connected.", "This account is already connected."},
        {7, "This is not a Kivvel account.", "This is not a Kivvel account."},
        {8, "This account has been blocked.", "This account has been blocked."},
        {9, "Login failure. Try again later. 9", "Login failure. Try again later. 9"},
        {14, "Login failure. Try again later. 14", "Login failure. Try again later. 14"},
        {11, "Incorrect input. Please check again.", "Incorrect input. Please check again."},
        {12, "Incorrect game version.", "Incorrect game version."},
        {15, "if you login before 11/30/2005,|you need to set up new password using|Change password button",
         "Exiting game because another user|is connecting with the same account ID."},
        {16, "Disconnect from server |due to incorrect data transfer.", "Login failure"},
        {20, "Invalid IP address.", "Login failure"},
        {99, "Login failure", "Login failure"},
    };
    for (const Case& c : cases) {
        char buffer[64];
        // The buffer receives the formatted text for the results that append their number, 9 and
        // 14 here. Results 15, 16 and 20 are the ones whose login and channel texts differ. The
        // unlisted 99 falls back to "Login failure".
        EXPECT_STREQ(LoginResultText(c.result, false, buffer), c.login) << c.result;
        EXPECT_STREQ(LoginResultText(c.result, true, buffer), c.channel) << c.result;
    }
}

TEST_F(AccountHandlersTest, LoginRefusalsShowANoticeExceptTheFirstAccountInUse)
{
    struct Case {
        BYTE result;
        bool notice;
        int accountInUseSeen;
    };
    const std::vector<Case> cases = {{1, true, 0},  {5, true, 0},  {6, false, 1}, {15, true, 0},
                                     {16, true, 0}, {20, true, 0}, {99, true, 0}};
    for (const Case& c : cases) {
        // The flag is reset in every case, so result 6 always takes its first, silent path.
        g_bAccountInUseSeen = 0;
        manager->HideNotice(WND_NOTICE_OK);
        manager->SetData(WND_LOGIN, 14, QuorGameEngine::UISET_STATE, 2, 0, 0); // disabled by the request
        // The body is the result byte, four session bytes and one further byte.
        Handle(OnLogin, {c.result, 1, 2, 3, 4, 9});
        // Every refusal gives the login button back, the silent first "in use" too.
        EXPECT_EQ(manager->GetData(WND_LOGIN, 14, QuorGameEngine::UIGET_VALUE), -1) << int(c.result);
        EXPECT_EQ(manager->IsNotice(), c.notice) << int(c.result);
        EXPECT_EQ(g_bAccountInUseSeen, c.accountInUseSeen) << int(c.result);
        EXPECT_EQ(scene->nListState, 0) << int(c.result);
    }
    // The second "in use" of the run shows its text.
    g_bAccountInUseSeen = 0;
    manager->HideNotice(WND_NOTICE_OK);
    Handle(OnLogin, {6, 0, 0, 0, 0, 0});
    EXPECT_FALSE(manager->IsNotice());
    // The flag set by the first call makes this second call show the text.
    Handle(OnLogin, {6, 0, 0, 0, 0, 0});
    EXPECT_TRUE(manager->IsNotice());
}

TEST_F(AccountHandlersTest, LoginSuccessStoresTheSessionAndShowsTheServerWindow)
{
    manager->SetData(WND_LOGIN, 14, QuorGameEngine::UISET_STATE, 2, 0, 0);
    // The session bytes are little-endian, so 78 56 34 12 reads as 0x12345678. The sixth byte goes
    // to byLoginKept.
    Handle(OnLogin, {0, 0x78, 0x56, 0x34, 0x12, 0xAB});
    // The button stays disabled: its window is closed anyway.
    EXPECT_EQ(manager->GetData(WND_LOGIN, 14, QuorGameEngine::UIGET_VALUE), 2);
    EXPECT_EQ(g_ClientApp.dwSessionId, 0x12345678u);
    EXPECT_EQ(g_ClientApp.byLoginKept, 0xAB);
    EXPECT_EQ(scene->nListState, 1);
    EXPECT_TRUE(manager->IsInShownList(WND_SERVER_LIST));
    EXPECT_FALSE(manager->IsNotice());
}

TEST_F(AccountHandlersTest, LoginFailureWithoutInterfaceShowsTheBox)
{
    g_pUIManager = nullptr;
    // Static so that the captureless lambda can reach it.
    static std::vector<std::string> boxes;
    boxes.clear();
    SetMessageBoxHook([](const std::string& text, const std::string& caption, UINT) {
        boxes.push_back(text + "/" + caption);
        return IDOK;
    });
    Handle(OnLogin, {1, 0, 0, 0, 0, 0});
    Handle(OnLogin, {5, 0, 0, 0, 0, 0});
    // The hook is removed so it does not outlive this test.
    SetMessageBoxHook({});
    // Only result 1 reaches the box here; result 5 adds none.
    EXPECT_EQ(boxes, std::vector<std::string>{"Login failure/Quor"});
}

TEST_F(AccountHandlersTest, ListsFillTheScene)
{
    // A channel entry is an id byte, name, text, one byte, a 16-bit capacity, the host and a
    // 32-bit port. The port bytes 0x88 0x13 0 0 read as 0x1388, which is 5000.
    const Bytes channel = Cat({{7}, Str("Seven"), Str("tip"), {0}, {100, 0}, Str("127.0.0.1"), {0x88, 0x13, 0, 0}});
    const Bytes second = Cat({{3}, Str("Three"), Str(""), {0}, {0, 0}, Str("h"), {1, 0, 0, 0}});
    // A world entry is id 42, a name, a text and a channel count of 2, followed by the channels.
    Handle(OnServerList, Cat({{42}, Str("World"), Str("text"), {2}, channel, second}));
    ASSERT_TRUE(scene->mapWorlds.contains(42));
    const auto& channels = scene->mapWorlds.at(42)->mapChannels;
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(channels.at(7)->strName, "Seven");
    EXPECT_EQ(channels.at(7)->strText, "tip");
    EXPECT_EQ(channels.at(7)->wCapacity, 100);
    EXPECT_EQ(channels.at(7)->strHost, "127.0.0.1");
    EXPECT_EQ(channels.at(7)->dwPort, 5000u);
    // The status body is a 16-bit count of 2, then per entry a world byte, a channel byte, an
    // online byte and 16-bit users. Here that is world 42 channel 7, online with 45, and world 42
    // channel 3, online with 9.
    Handle(OnChannelStatus, {2, 0, 42, 7, 1, 45, 0, 42, 3, 1, 9, 0});
    EXPECT_EQ(channels.at(7)->bOnline, 1);
    EXPECT_EQ(channels.at(7)->wUsers, 45);
    EXPECT_EQ(channels.at(3)->wUsers, 9);
}

TEST_F(AccountHandlersTest, TruncatedListsAddNothingPastTheBody)
{
    // Counts of 200 and 60000 with one entry, then cut inside the next.
    const Bytes channel = Cat({{7}, Str("Seven"), Str(""), {0}, {100, 0}, Str("h"), {1, 0, 0, 0}});
    // The count of 200 announces far more channels than follow. After the one full entry, only two
    // bytes of the next remain.
    Handle(OnServerList, Cat({{1}, Str("W"), Str(""), {200}, channel, {8, 5}}));
    ASSERT_TRUE(scene->mapWorlds.contains(1));
    const auto& channels = scene->mapWorlds.at(1)->mapChannels;
    EXPECT_EQ(channels.size(), 2u); // the cut entry is added with zeroed fields past the cut
    EXPECT_TRUE(channels.contains(8));
    // The count bytes 0x60 0xEA read as 60000, followed by one full entry and a single stray byte.
    Handle(OnChannelStatus, {0x60, 0xEA, 1, 7, 1, 50, 0, 1});
    EXPECT_EQ(channels.at(7)->wUsers, 50);
    // Empty bodies end the test; the handlers are expected to return from them.
    Handle(OnServerList, {});
    Handle(OnChannelStatus, {});
}

TEST_F(AccountHandlersTest, ListHandlersWithoutTheSceneReadNothing)
{
    g_vecScene[SCENE_LOGIN] = nullptr;
    CPacket packet;
    packet.SetOpcode(0x4404);
    const Bytes body = Cat({{1}, Str("W"), Str(""), {0}});
    packet.WriteBytes(body.data(), static_cast<int>(body.size()));
    OnServerList(&packet);
    // A read position of 0 shows the handler returned before reading anything.
    EXPECT_EQ(packet.GetReadPos(), 0);
    OnChannelStatus(&packet);
    EXPECT_EQ(packet.GetReadPos(), 0);
}

TEST_F(AccountHandlersTest, ChannelRefusalReturnsToTheList)
{
    g_nCurScene = SCENE_CHARSELECT;
    scene->nListState = 2;
    // Result 5, then account flag 3, which is stored even though entry was refused.
    Handle(OnChannelEnter, {5, 3});
    EXPECT_EQ(g_ClientApp.byAccountFlag, 3);
    EXPECT_EQ(g_nCurScene, SCENE_LOGIN);
    EXPECT_EQ(scene->nListState, 1);
    EXPECT_TRUE(manager->IsInShownList(WND_SERVER_LIST));
    EXPECT_TRUE(manager->IsNotice());
}

TEST_F(AccountHandlersTest, ChannelEntrySuccessKeepsTheScene)
{
    g_nCurScene = SCENE_LOGIN;
    scene->nListState = 2;
    // Result 0 stores the flag and leaves both the scene and its list state as they were.
    Handle(OnChannelEnter, {0, 7});
    EXPECT_EQ(g_ClientApp.byAccountFlag, 7);
    EXPECT_EQ(scene->nListState, 2);
    EXPECT_FALSE(manager->IsNotice());
}

TEST_F(AccountHandlersTest, ListsInTheLoginAnswersReadAreHandledAfterTheClose)
{
    // StartNetwork and RegisterPacketHandlers let FeedReceived dispatch to the real handlers.
    ASSERT_EQ(StartNetwork(), 1);
    RegisterPacketHandlers();
    int port = 0;
    // Listen chooses the port and writes it to `port`.
    loopback::Socket listener(loopback::Listen(port));
    ASSERT_GE(listener.get(), 0);
    ASSERT_EQ(ConnectServer("127.0.0.1", port), 1);
    // Accept is bounded by the 2000 timeout, so a failed connect fails the test rather than
    // hanging it.
    loopback::Socket peer(loopback::Accept(listener.get(), 2000));
    ASSERT_GE(peer.get(), 0);

    const BYTE key = 0x3C;
    const Bytes channel = Cat({{9}, Str("Nine"), Str(""), {0}, {100, 0}, Str("127.0.0.1"), {0x88, 0x13, 0, 0}});
    const Bytes other = Cat({{1}, Str("One"), Str(""), {0}, {50, 0}, Str("127.0.0.1"), {0x89, 0x13, 0, 0}});
    // The stream opens with five bytes, the last of them the key the messages below are scrambled
    // with.
    Bytes stream = {0, 0, 1, 0, key};
    // World 6 arrives before world 2. The status message then updates one channel of each: world 6
    // channel 9 with 45 users, and world 2 channel 1 online with 7.
    for (const Bytes& message : {Wire(SC_LOGIN, {0, 0x0D, 0x0C, 0x0B, 0x0A, 0x5A}, key),
                                 Wire(SC_SERVER_LIST, Cat({{6}, Str("Later"), Str(""), {1}, channel}), key),
                                 Wire(SC_SERVER_LIST, Cat({{2}, Str("Earlier"), Str(""), {1}, other}), key),
                                 Wire(SC_CHANNEL_STATUS, {2, 0, 6, 9, 1, 45, 0, 2, 1, 1, 7, 0}, key)})
        stream.insert(stream.end(), message.begin(), message.end());
    // One call consumes every byte, including the messages after the login answer.
    EXPECT_EQ(g_ServerConnection.FeedReceived(stream.data(), static_cast<int>(stream.size())),
              static_cast<int>(stream.size()));

    // The login answer closed the connection; the messages behind it were still handled.
    EXPECT_FALSE(g_ServerConnection.IsConnected());
    EXPECT_EQ(g_ClientApp.dwSessionId, 0x0A0B0C0Du);
    EXPECT_EQ(scene->nListState, 1);
    ASSERT_EQ(scene->mapWorlds.size(), 2u);
    EXPECT_EQ(scene->nWorldRows, 2);
    EXPECT_EQ(scene->mapWorlds.at(6)->mapChannels.at(9)->wUsers, 45);
    EXPECT_EQ(scene->mapWorlds.at(2)->mapChannels.at(1)->bOnline, 1);
    // The first row is world 2, "Earlier", even though it arrived second, so the rows follow world
    // id order and not arrival order.
    EXPECT_EQ(std::string(scene->aWorldTexts[0].GetLineText(0)), "Earlier");
    StopNetwork();
}

} // namespace
