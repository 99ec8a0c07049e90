// The login scene's lists, row statuses, selections, busy refusal and sprite starts on the
// recording device with a UI manager holding the notice window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoopbackPeer.h"
#include "QuorGameEngine/PopUp.h"
#include "UIManagerHarness.h"
#include "data/ClientApp.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/NoticeKinds.h"
#include "interface/WindowIds.h"
#include "interface/windows/NoticeWindow.h"
#include "net/ServerConnection.h"
#include "scenes/LoginScene.h"
#include "win32/Clock.h"
#include "win32/Random.h"
#include "writers/DemoInstallWriter.h"

namespace {

using QuorGameEngine::CUIManager;

// Layout text read by the UI manager harness; it supplies the templates, frame and controls the
// notice window is built from.
constexpr const char* kNoticeLayout = "template 1 1 0  0 0 40 20 1 1 0  0 0 40 20 1 1 0  0 0 40 20 1 1 0\n"
                                      "template 6 2 0  0 0 200 20 1 1 0\n"
                                      "frame 56 300 150 200 0\ncontrol 1 120 100 1 1\ncontrol 2 10 10 2 6\n";

class LoginSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed clock, so every time the scene reads is 1000 ms.
        SetClockSource([] { return DWORD{1000}; });
        std::string error;
        manager = ui.Load(kNoticeLayout, error);
        ASSERT_NE(manager, nullptr) << error;
        // Every window is closed so each test starts with nothing shown, and the manager becomes
        // the global the scene and the notices use.
        manager->CloseAll();
        g_pUIManager = manager;
    }
    void TearDown() override
    {
        g_pUIManager = nullptr;
        // Both injected sources go back to their defaults; the sprite tests install their own.
        SetRandomSource({});
        SetClockSource({});
    }
    std::string Status(const CLoginScene& scene, int row) { return scene.aStatusTexts[row].GetLineText(0); }
    std::string Channel(const CLoginScene& scene, int row) { return scene.aChannelTexts[row].GetLineText(0); }

    quortest::UIManagerHarness ui;
    CUIManager* manager = nullptr;
};

TEST_F(LoginSceneTest, StatusFollowsTheLoadAndTheOnlineFlag)
{
    struct Case {
        WORD users;
        WORD capacity;
        BYTE online;
        const char* status;
    };
    // Load counts as users over capacity in whole percent: 30 is Good and 31 Normal, 75 and 90 are
    // Busy, 95 is Overcrowded; a capacity of 0 gives Good, and an offline channel shows Checking
    // Server whatever its load.
    const std::vector<Case> cases = {
        {10, 100, 1, "Good"},        {30, 100, 1, "Good"}, {31, 100, 1, "Normal"},
        {45, 100, 1, "Normal"},      {75, 100, 1, "Busy"}, {90, 100, 1, "Busy"},
        {95, 100, 1, "Overcrowded"}, {50, 0, 1, "Good"},   {10, 100, 0, "Checking Server"},
        {1, 3, 1, "Normal"}, // 33.3 truncated
    };
    CLoginScene scene;
    scene.AddWorld(7, "World", "");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Ids count down from 40, so insertion order is the reverse of row order.
        scene.AddChannel(7, static_cast<BYTE>(40 - i), ("ch" + std::to_string(i)).c_str(), "", 0, cases[i].capacity,
                         5000, "127.0.0.1");
        scene.SetChannelStatus(7, static_cast<BYTE>(40 - i), cases[i].online, cases[i].users);
    }
    scene.bySelWorld = 7;
    scene.RefreshList();
    ASSERT_EQ(scene.nChannelRows, static_cast<int>(cases.size()));
    // Rows go in key order: the last case has the smallest id.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Example: case 0 has id 40, the largest of the ten, so it lands on row 9.
        const int row = static_cast<int>(cases.size() - 1 - i);
        EXPECT_EQ(Channel(scene, row), "ch" + std::to_string(i)) << i;
        EXPECT_EQ(Status(scene, row), cases[i].status) << i;
    }
}

TEST_F(LoginSceneTest, RowTextsStartInsideTheirRows)
{
    CLoginScene scene;
    scene.AddWorld(1, "World", "");
    scene.AddChannel(1, 2, "Channel", "", 0, 100, 1, "h");
    scene.SetChannelStatus(1, 2, 1, 10);
    scene.bySelWorld = 1;
    scene.RefreshList();
    // A text is drawn at its parent's corner plus its line's own corner.
    const auto inside = [](const QuorGameEngine::CText2D& text, const QuorGameEngine::sRect& row) {
        const QuorGameEngine::sRect& line = text.GetLine(0).GetLineRect();
        const int x = row.left + line.left;
        const int y = row.top + line.top;
        // Right and bottom edges are excluded, the same rule that gives a shared edge to the lower
        // row.
        return x >= row.left && x < row.right && y >= row.top && y < row.bottom;
    };
    EXPECT_TRUE(inside(scene.aWorldTexts[0], scene.aWorldRects[0]));
    EXPECT_TRUE(inside(scene.aChannelTexts[0], scene.aChannelRects[0]));
    EXPECT_TRUE(inside(scene.aStatusTexts[0], scene.aStatusRects[0]));
    // Row 19 is checked too: all twenty status rows are laid out although only one channel exists.
    EXPECT_TRUE(inside(scene.aStatusTexts[19], scene.aStatusRects[19]));
}

TEST_F(LoginSceneTest, DuplicateAndUnknownEntriesAreIgnored)
{
    CLoginScene scene;
    scene.AddWorld(3, "First", "");
    // A second world or channel with an id already present is dropped, a channel for an unknown
    // world is dropped, and status updates for an unknown world or channel change nothing.
    scene.AddWorld(3, "Again", "");
    scene.AddChannel(3, 9, "Kept", "", 0, 100, 1, "h");
    scene.AddChannel(3, 9, "Dropped", "", 0, 100, 1, "h");
    scene.AddChannel(4, 1, "NoWorld", "", 0, 100, 1, "h");
    scene.SetChannelStatus(4, 9, 1, 10);
    scene.SetChannelStatus(3, 8, 1, 10);
    EXPECT_EQ(scene.nWorldRows, 1);
    ASSERT_EQ(scene.mapWorlds.size(), 1u);
    EXPECT_EQ(scene.mapWorlds.at(3)->strName, "First");
    ASSERT_EQ(scene.mapWorlds.at(3)->mapChannels.size(), 1u);
    const sChannelInfo& channel = *scene.mapWorlds.at(3)->mapChannels.at(9);
    EXPECT_EQ(channel.strName, "Kept");
    // The kept channel stays offline with no users, since neither status call matched it.
    EXPECT_EQ(channel.bOnline, 0);
    EXPECT_EQ(channel.wUsers, 0);
}

TEST_F(LoginSceneTest, RowsStopAtFiveWorldsAndTwentyChannels)
{
    CLoginScene scene;
    // Worlds 60 down to 55 are added, so the rows sort ascending from 55.
    for (int i = 0; i < 6; ++i)
        scene.AddWorld(static_cast<BYTE>(60 - i), ("w" + std::to_string(60 - i)).c_str(), "");
    for (int i = 0; i < 21; ++i)
        scene.AddChannel(55, static_cast<BYTE>(i), ("c" + std::to_string(i)).c_str(), "", 0, 100, 1, "h");
    // nWorldRows counts all six worlds, while row texts 0 to 4 hold the five smallest ids in
    // ascending order.
    EXPECT_EQ(scene.nWorldRows, 6);
    EXPECT_EQ(std::string(scene.aWorldTexts[0].GetLineText(0)), "w55");
    EXPECT_EQ(std::string(scene.aWorldTexts[4].GetLineText(0)), "w59");
    // World 55 exists (60 - 5), so its 21 channels can be listed; only 20 rows fill and c20 gets
    // none.
    scene.bySelWorld = 55;
    scene.RefreshList();
    EXPECT_EQ(scene.nChannelRows, 20);
    EXPECT_EQ(Channel(scene, 19), "c19");
}

TEST_F(LoginSceneTest, ClicksSelectAWorldThenAChannel)
{
    CLoginScene scene;
    scene.nListState = 1;
    scene.AddWorld(9, "Second", "");
    scene.AddWorld(4, "First", "");
    scene.AddChannel(4, 30, "B", "", 0, 100, 1, "h");
    scene.AddChannel(4, 20, "A", "", 0, 100, 1, "h");
    // Worlds sort by id, so row 0 is world 4 although it was added second; the click sets both the
    // scene's selection and g_ClientApp's world id.
    ui.Step(420, 240, true); // world row 0: id 4
    scene.OnClick();
    EXPECT_EQ(scene.bySelWorld, 4);
    EXPECT_EQ(g_ClientApp.byWorldId, 4);
    EXPECT_EQ(scene.bySelChannel, kLoginNoSelection);
    // Selecting a world lists its channels and clears any channel selection.
    EXPECT_EQ(scene.nChannelRows, 2);
    ui.Step(420, 240, true); // still held: no new click
    // Releasing the button lets the next press count as a new click.
    ui.Step(490, 260, false);
    ui.Step(490, 260, true); // channel row 1: id 30
    // Channels also sort by id, so row 1 is id 30; bySelChannel holds the row index while
    // g_ClientApp.byChannelId holds the channel id.
    scene.OnClick();
    EXPECT_EQ(scene.bySelChannel, 1);
    EXPECT_EQ(g_ClientApp.byChannelId, 30);
    // A world click clears the channel selection.
    ui.Step(420, 240, false);
    ui.Step(420, 240, true);
    scene.OnClick();
    EXPECT_EQ(scene.bySelChannel, kLoginNoSelection);
    EXPECT_EQ(scene.bySelWorld, 4);
}

TEST_F(LoginSceneTest, SharedEdgeBelongsToTheLowerRow)
{
    CLoginScene scene;
    scene.AddWorld(1, "A", "");
    scene.AddWorld(2, "B", "");
    ui.Step(420, 252, true); // row 0's bottom edge is row 1's top
    scene.OnClick();
    // The press at y 252 selects world 2, so a row excludes its bottom edge.
    EXPECT_EQ(scene.bySelWorld, 2);
}

TEST_F(LoginSceneTest, ConnectChannelRefusesBusyAndMarksRefusingPortsOffline)
{
    ASSERT_EQ(StartNetwork(), 1);
    int listenPort = 0;
    int refusingPort = 0;
    loopback::Socket listener(loopback::Listen(listenPort));
    loopback::Socket refusing(loopback::BoundNotListening(refusingPort));
    ASSERT_GE(listener.get(), 0);
    ASSERT_GE(refusing.get(), 0);
    struct Case {
        WORD users;
        int port;
        bool notice;
        int listState;
        const char* status;
    };
    // 95 and 91 of 100 users are Overcrowded and refused with a notice before any connection; 10
    // users on a refusing port lets the attempt run, and its failure shows a notice and marks the
    // channel offline. 91 is Overcrowded while 90 was Busy above.
    const std::vector<Case> cases = {
        {95, listenPort, true, 1, "Overcrowded"}, // refused before any attempt
        {10, refusingPort, true, 1, "Checking Server"}, // the connect fails
        {91, listenPort, true, 1, "Overcrowded"},
    };
    for (const Case& c : cases) {
        // The previous case's notice is hidden and the channel name cleared, so each case checks
        // only its own result.
        manager->HideNotice(WND_NOTICE_OK);
        g_strChannelName.clear();
        CLoginScene scene;
        scene.nListState = 1;
        scene.AddWorld(1, "W", "");
        scene.AddChannel(1, 5, "Chosen", "", 0, 100, static_cast<DWORD>(c.port), "127.0.0.1");
        scene.SetChannelStatus(1, 5, 1, c.users);
        scene.bySelWorld = 1;
        scene.RefreshList();
        // Row 0 is the only channel, id 5, matching g_ClientApp.byChannelId.
        scene.bySelChannel = 0;
        g_ClientApp.byChannelId = 5;
        scene.ConnectChannel();
        EXPECT_EQ(manager->IsNotice(), c.notice) << c.users;
        EXPECT_FALSE(g_ServerConnection.IsConnected());
        EXPECT_EQ(scene.nListState, c.listState);
        EXPECT_EQ(Status(scene, 0), c.status) << c.users;
        // The channel name is set only when a connection is attempted, which here happens only for
        // the refusing port.
        EXPECT_EQ(g_strChannelName, c.port == refusingPort ? "Chosen" : "") << c.users;
    }
    // The busy cases made no attempt on the listening port.
    EXPECT_LT(loopback::Accept(listener.get(), 100), 0);
    DisconnectServer();
    StopNetwork();
}

TEST_F(LoginSceneTest, ASecondClickOnTheSelectedChannelConnects)
{
    ASSERT_EQ(StartNetwork(), 1);
    int port = 0;
    loopback::Socket listener(loopback::Listen(port));
    ASSERT_GE(listener.get(), 0);
    CLoginScene scene;
    scene.nListState = 1;
    scene.AddWorld(1, "W", "");
    scene.AddChannel(1, 5, "Open", "", 0, 100, static_cast<DWORD>(port), "127.0.0.1");
    scene.SetChannelStatus(1, 5, 1, 10);
    ui.Step(420, 240, true);
    // The first click selects the world; the next click on channel row 0 selects it without
    // connecting.
    scene.OnClick();
    ui.Step(490, 240, false);
    ui.Step(490, 240, true);
    scene.OnClick();
    EXPECT_EQ(scene.nListState, 1);
    ui.Step(490, 240, true); // held: still one click
    scene.OnClick();
    EXPECT_EQ(scene.nListState, 1);
    ui.Step(490, 240, false);
    // A release then a press on the already selected row counts as a second click and connects:
    // nListState becomes 2 and the listener accepts.
    ui.Step(490, 240, true);
    scene.OnClick();
    EXPECT_EQ(scene.nListState, 2);
    EXPECT_TRUE(g_ServerConnection.IsConnected());
    EXPECT_EQ(g_strChannelName, "Open");
    loopback::Socket accepted(loopback::Accept(listener.get(), 2000));
    EXPECT_GE(accepted.get(), 0);
    DisconnectServer();
    StopNetwork();
}

TEST_F(LoginSceneTest, ANoticeBlocksRowClicksUntilItsOk)
{
    CLoginScene scene;
    scene.AddWorld(1, "A", "");
    ASSERT_TRUE(manager->ShowNotice("This server is busy.", NOTICE_STYLE_OK, NOTICE_NONE, 400, 300));
    // While the notice is shown, a press on a world row leaves the selection unchanged.
    ui.Step(420, 240, true);
    scene.OnClick();
    EXPECT_EQ(scene.bySelWorld, kLoginNoSelection);
    // The argument carries NOTICE_NONE in its upper 16 bits and 1 in the low bits; after this OK
    // event the notice is gone and the same press selects world 1.
    OnNoticeOkEvent(NOTICE_NONE << 16 | 1);
    EXPECT_FALSE(manager->IsNotice());
    ui.Step(420, 240, false);
    ui.Step(420, 240, true);
    scene.OnClick();
    EXPECT_EQ(scene.bySelWorld, 1);
}

TEST_F(LoginSceneTest, HoveringAChannelLaysTheSharedBoxOutOnceAndDrawsIt)
{
    g_LocalPlayer.CreateWindows();
    // The guard calls DestroyWindows on every exit, including the early return of a failed ASSERT.
    struct Destroy {
        ~Destroy() { g_LocalPlayer.DestroyWindows(); }
    } const destroy;
    ASSERT_NE(g_LocalPlayer.pItemToolTip, nullptr);
    const QuorGameEngine::CIPopUp& box = *g_LocalPlayer.pItemToolTip;
    // Counts the SetStreamSource calls that bind the tooltip box's vertex buffer since the last
    // clear, then clears the record, so each call reports draws since the previous one.
    const auto boxDraws = [&] {
        std::size_t n = 0;
        for (const RecordedCall& call : ui.Device().Calls())
            n += call.call == D3DCall::SetStreamSource && call.object == box.GetVertexBuffer() ? 1 : 0;
        ui.Device().ClearCalls();
        return n;
    };
    CLoginScene scene;
    scene.nListState = 1;
    scene.AddWorld(2, "W", "");
    scene.AddChannel(2, 8, "Second", "Quiet hours", 0, 100, 1, "h");
    scene.AddChannel(2, 3, "First", "Events", 0, 100, 1, "h");
    // Selecting the world lists channels 3 and 8 as rows 0 and 1.
    ui.Step(420, 240, true);
    scene.OnClick();
    ui.Step(490, 262); // channel row 1: id 8
    // Discards the calls made so far, so the next count covers only the Render.
    boxDraws();
    scene.Render();
    EXPECT_EQ(scene.nHoverChannel, 1);
    EXPECT_EQ(boxDraws(), 1u);
    // The box holds the channel name, then its text.
    ASSERT_EQ(box.GetLineCount(), 2);
    EXPECT_STREQ(box.GetLineText(0).GetLineText(0), "Second");
    EXPECT_STREQ(box.GetLineText(1).GetLineText(0), "Quiet hours");
    // Anchored at (480 + 45, 252 + 10) to (600 + 100, 272).
    EXPECT_EQ(box.GetFrame().left, 525);
    EXPECT_EQ(box.GetFrame().top, 262);
    EXPECT_EQ(box.GetFrame().right, 700);

    // The box is laid out again only when the hovered row changes.
    scene.mapWorlds.at(2)->mapChannels.at(8)->strText = "Changed";
    scene.Render();
    EXPECT_STREQ(box.GetLineText(1).GetLineText(0), "Quiet hours");
    EXPECT_EQ(boxDraws(), 1u);
    // Moving off the list clears the hover and draws no box; returning to row 1 lays the box out
    // again and picks up the new text.
    ui.Step(300, 100);
    scene.Render();
    EXPECT_EQ(scene.nHoverChannel, -1);
    EXPECT_EQ(boxDraws(), 0u);
    ui.Step(490, 262);
    scene.Render();
    EXPECT_STREQ(box.GetLineText(1).GetLineText(0), "Changed");
    ui.Step(490, 240); // row 0
    scene.Render();
    EXPECT_EQ(scene.nHoverChannel, 0);
    EXPECT_STREQ(box.GetLineText(0).GetLineText(0), "First");
}

TEST_F(LoginSceneTest, MarksAndSpritesLeaveTextureStageZeroModulatingForTheInterface)
{
    CLoginScene scene;
    scene.nListState = 1;
    scene.AddWorld(2, "W", "");
    ui.Step(420, 240, true);
    scene.OnClick();
    ASSERT_NE(scene.bySelWorld, kLoginNoSelection);
    ui.Device().ClearCalls();
    scene.Render();

    // The highlight is drawn from vertex colour alone; the interface drawn after it (and in
    // every later frame) needs its textures modulated again.
    bool vertexColourOnly = false;
    // Looks for stage 0's colour operation being set to SELECTARG2 at any point during the render.
    for (const RecordedCall& call : ui.Device().Calls())
        vertexColourOnly |= call.call == D3DCall::SetTextureStageState && call.args[0] == 0 &&
                            call.args[1] == D3DTSS_COLOROP && call.args[2] == D3DTOP_SELECTARG2;
    EXPECT_TRUE(vertexColourOnly);
    DWORD op = 0;
    DWORD arg2 = 0;
    // The recording device reports the state left after the render, which must be MODULATE with
    // CURRENT as the second argument.
    ui.Device().GetTextureStageState(0, D3DTSS_COLOROP, &op);
    ui.Device().GetTextureStageState(0, D3DTSS_COLORARG2, &arg2);
    EXPECT_EQ(op, static_cast<DWORD>(D3DTOP_MODULATE));
    EXPECT_EQ(arg2, static_cast<DWORD>(D3DTA_CURRENT));
}

TEST(LocalPlayerWindowsTest, CreateWindowsReplacesTheToolTipBoxAndDestroyDeletesIt)
{
    quortest::UIManagerHarness ui;
    g_LocalPlayer.CreateWindows();
    ASSERT_NE(g_LocalPlayer.pItemToolTip, nullptr);
    // Leaves a line in the box so the second CreateWindows can be seen to give a new, empty box.
    g_LocalPlayer.pItemToolTip->AddToolTip("left over", 0xFFFFFFFFu);
    g_LocalPlayer.CreateWindows();
    ASSERT_NE(g_LocalPlayer.pItemToolTip, nullptr);
    EXPECT_EQ(g_LocalPlayer.pItemToolTip->GetLineCount(), 0);
    g_LocalPlayer.DestroyWindows();
    // DestroyWindows deletes the box and nulls the pointer; the second call runs with the pointer
    // already null.
    EXPECT_EQ(g_LocalPlayer.pItemToolTip, nullptr);
    g_LocalPlayer.DestroyWindows(); // twice is safe
}

TEST(LoginSceneDialogsTest, InitDialogsLeavesTheLoginViewOnTheDemoLayout)
{
    quortest::UIManagerHarness ui;
    std::string error;
    CUIManager* manager = ui.Load(QuorTools::kDemoLayoutText, error);
    ASSERT_NE(manager, nullptr) << error;
    g_pUIManager = manager;
    // The guard clears the global manager on every exit.
    struct Unset {
        ~Unset() { g_pUIManager = nullptr; }
    } const unset;
    CLoginScene scene;
    scene.InitDialogs();
    // After InitDialogs, controls 12 to 18 of the login window are shown, 19 to 29 are hidden, and
    // focus is on 12.
    for (int control = 12; control <= 18; ++control)
        EXPECT_TRUE(manager->IsShow(WND_LOGIN, control)) << control;
    for (int control = 19; control <= 29; ++control)
        EXPECT_FALSE(manager->IsShow(WND_LOGIN, control)) << control;
    EXPECT_TRUE(manager->IsFocus(WND_LOGIN, 12));
    // Limits 17 and 9.
    const auto typed = [&](int control) {
        manager->Show(WND_LOGIN, control);
        manager->SetFocus(WND_LOGIN, control);
        for (int i = 0; i < 30; ++i)
            manager->ProcessIME(nullptr, WM_CHAR, 'x', 0);
        char buffer[64] = {};
        manager->GetString(WND_LOGIN, control, buffer, QuorGameEngine::UIGET_TEXT);
        return std::string(buffer).size();
    };
    // Controls 12, 13 and 24 keep 17 characters; 25 and 27 keep 9.
    EXPECT_EQ(typed(12), 17u);
    EXPECT_EQ(typed(13), 17u);
    EXPECT_EQ(typed(24), 17u);
    EXPECT_EQ(typed(25), 9u);
    EXPECT_EQ(typed(27), 9u);
}

// The random source hands out these values in turn, then zeros.
std::vector<int> g_randomValues;
// Index of the next value to hand out.
std::size_t g_randomNext = 0;
// Read by the sprite tests' captureless clock lambdas.
DWORD g_clock = 0;

void UseRandomValues(std::vector<int> values)
{
    g_randomValues = std::move(values);
    g_randomNext = 0;
    // Past the end of the list the source returns 0 on every call.
    SetRandomSource([] { return g_randomNext < g_randomValues.size() ? g_randomValues[g_randomNext++] : 0; });
}

TEST_F(LoginSceneTest, SpritesStartBesideTheListOrAtTheRight)
{
    struct Case {
        int listState;
        int random;
        float startX;
    };
    // At list state 1 the value 0 starts at x 190 and 199 at 389; at state 0 the value 0 starts at
    // 530, and at state 2 the value 399 starts at 729.
    for (const Case& c : std::vector<Case>{{1, 0, 190.0f}, {1, 199, 389.0f}, {0, 0, 530.0f}, {2, 399, 729.0f}}) {
        // An empty list before construction, so the constructor draws only zeros.
        UseRandomValues({});
        CLoginScene scene; // every sprite: motion 0, kind 0
        scene.nListState = c.listState;
        g_clock = 5000;
        SetClockSource([] { return g_clock; });
        // The chance, the pick (sprite 3), the start position.
        UseRandomValues({20, 3, c.random});
        // One Update draws the three values in turn and starts sprite 3.
        scene.Update();
        ASSERT_EQ(scene.aSprites[3].bRunning, 1);
        // Motion 0 at tick 0 moves x by sin(0) x 4.5 = 0.
        EXPECT_FLOAT_EQ(scene.aSprites[3].fX, c.startX) << c.listState << " " << c.random;
        // Every start is at y -46.
        EXPECT_FLOAT_EQ(scene.aSprites[3].fY, -46.0f);
        // Sprite 0 stays stopped, so only the picked sprite starts.
        EXPECT_EQ(scene.aSprites[0].bRunning, 0);
    }
}

TEST_F(LoginSceneTest, SpriteMotionRowsAndTheStepInterval)
{
    struct Case {
        int motion;
        int tick;
        float dx; // subtracted from x
        float dy;
    };
    // Worked by hand: w = tick x 0.017444444444444446.
    const std::vector<Case> cases = {
        {10, 0, 3.7f, 2.5f}, // cos 0 x 3.5 + 0.2
        {0, 90, 4.5f * 0.99999999f, 4.0f}, // sin(1.57) x 4.5
        {2, 0, 4.3f, 4.8f}, // cos 0 x 4.3
        {7, 180, 1.3f * -0.99999f, 5.5f}, // cos(3.14) x 1.3
    };
    g_clock = 1000;
    SetClockSource([] { return g_clock; });
    // The scene is built while the source gives zeros, as in the start test.
    UseRandomValues({});
    CLoginScene scene;
    UseRandomValues(std::vector<int>(64, 1)); // never a start
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Four sprites run from (500, 100) with the case's motion and tick.
        sLoginSprite& sprite = scene.aSprites[i];
        sprite.bRunning = 1;
        sprite.nMotion = cases[i].motion;
        sprite.nTick = cases[i].tick;
        sprite.fX = 500.0f;
        sprite.fY = 100.0f;
    }
    scene.dwLastSpriteMove = 1000;
    g_clock = 1050; // not more than 50 ms: no step
    scene.Update();
    EXPECT_FLOAT_EQ(scene.aSprites[0].fY, 100.0f);
    // 51 ms after the last move one step runs: x goes down by dx, y up by dy, and each tick
    // advances by 1.
    g_clock = 1051;
    scene.Update();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // x uses a 1e-3 tolerance because the expected values come from rounded sine and cosine
        // values.
        EXPECT_NEAR(scene.aSprites[i].fX, 500.0f - cases[i].dx, 1e-3f) << i;
        EXPECT_FLOAT_EQ(scene.aSprites[i].fY, 100.0f + cases[i].dy) << i;
        EXPECT_EQ(scene.aSprites[i].nTick, cases[i].tick + 1) << i;
    }
    // Falling off the bottom starts again from the top.
    scene.aSprites[0].fY = 799.0f;
    // 149 ms after the last step, Update runs another step; sprite 0 restarts at y -50 and stays
    // running.
    g_clock = 1200;
    scene.Update();
    EXPECT_FLOAT_EQ(scene.aSprites[0].fY, -50.0f);
    EXPECT_EQ(scene.aSprites[0].bRunning, 1);
}

} // namespace
