// The character screens' window handlers against the real select scene and UI manager.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CharSelectFixture.h"
#include "InterfaceSounds.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/RainSnow.h"
#include "QuorGameEngine/UIRecords.h"
#include "data/ClientOptions.h"
#include "data/NameCodes.h"
#include "handlers/CharWindowEvents.h"
#include "handlers/UIEventTable.h"
#include "interface/SysMsgList.h"
#include "interface/UIEventHandlers.h"
#include "interface/WindowIds.h"
#include "interface/windows/ChatInputWindow.h"
#include "net/Opcodes.h"
#include "win32/Window.h"
#include "world/GameCamera.h"
#include "world/MapManager.h"
#include "world/WorldGlobals.h"
#include "world/WorldObjectTable.h"
#include "writers/DemoInstallWriter.h"
#include "writers/NameCodeWriter.h"

namespace {

using CharWindowEventsTest = quortest::CharSelectFixture;

TEST_F(CharWindowEventsTest, TheArrowsStepTheSlotOrTheClassWithTheirWrap)
{
    // Each case sets the view and the character count, starts at slot or class before, sends one
    // control and expects after. Control 0 steps back and control 1 steps forward, each wrapping.
    // For example, a count of 3 from slot 2 with control 0 gives 1, and class 1 with control 0
    // wraps to 4. Any other control, such as 7, leaves the value as it was.
    struct Case {
        BYTE mode;
        int count;
        int before;
        int control;
        int after;
    };
    const std::vector<Case> cases = {
        // select view: slots wrap at the character count
        {kCharSelectSelectMode, 2, 0, 0, 1},
        {kCharSelectSelectMode, 2, 1, 1, 0},
        {kCharSelectSelectMode, 3, 1, 1, 2},
        {kCharSelectSelectMode, 3, 2, 0, 1},
        {kCharSelectSelectMode, 3, 2, 7, 2},
        // a list of five: no slot beyond the three is shown, the slot stays
        {kCharSelectSelectMode, 5, 0, 0, 0},
        {kCharSelectSelectMode, 5, 2, 1, 2},
        // create view: classes 1 to 4
        {kCharSelectCreateMode, 2, 1, 0, 4},
        {kCharSelectCreateMode, 2, 4, 1, 1},
        {kCharSelectCreateMode, 2, 2, 1, 3},
        {kCharSelectCreateMode, 2, 3, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << " count " << c.count << " from " << c.before << " control "
                                        << c.control);
        GiveCharacters(c.count);
        scene->byMode = c.mode;
        scene->byCurSlot = static_cast<BYTE>(c.mode == kCharSelectSelectMode ? c.before : 0);
        scene->byCreateClass = static_cast<BYTE>(c.mode == kCharSelectCreateMode ? c.before : 1);
        OnSelectPanelEvent(c.control);
        EXPECT_EQ(c.mode == kCharSelectSelectMode ? scene->byCurSlot : scene->byCreateClass, c.after);
    }
}

TEST_F(CharWindowEventsTest, GameStartEntersTheWorldWithTheSlotsCharacter)
{
    // Two characters with slot 1 picked, so the handler has a character to enter the world with.
    GiveCharacters(2);
    scene->byMode = kCharSelectSelectMode;
    scene->byCurSlot = 1;
    // Each of these globals is set away from its end state, so the checks below show that game
    // start reset or recomputed it.
    g_bCameraLocked = 1;
    g_ClientApp.dwSessionId = 0x0A0B0C0D;
    g_strChannelName = "Channel 3";
    g_GameOption.fViewDistance = 5.0f;
    g_MapRenderInfo.wViewRange = 1;
    g_LocalPlayer.byChargePoints = 4;
    g_LocalPlayer.bChargeReady = 1;
    manager->Show(WND_MAIN_BAR, -1);
    manager->Show(WND_CHARGE_READY, -1);
    QuorGameEngine::g_RainSnow.Start(2);

    // Control 1 of the select window is game start.
    OnCharSelectEvent(1);

    // Exactly one request goes out, and it is the world entry.
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].opcode, CS_ENTER_WORLD);
    // The last four bytes are the session id 0x0A0B0C0D, low byte first: 0D 0C 0B 0A.
    EXPECT_EQ(Sent()[0].body, (std::vector<BYTE>{101, 0, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A}));
    EXPECT_TRUE(manager->IsInFrontList(WND_LOADING));
    EXPECT_EQ(g_bCameraLocked, 0);
    EXPECT_EQ(Text(WND_EXIT_MENU, 2), "Connection Channel : Channel 3");
    // The view range is recomputed from the option's view distance of 5.0, replacing the 1 set
    // above.
    EXPECT_EQ(g_MapRenderInfo.wViewRange, ViewRangeForDistance(5.0f));
    // The rain and snow started with type 2 is stopped, so its type reads 0.
    EXPECT_EQ(QuorGameEngine::g_RainSnow.GetType(), 0);
    // Controls 27 to 31 of the main bar are hidden for the new character.
    for (int control = 27; control <= 31; ++control)
        EXPECT_FALSE(Shown(WND_MAIN_BAR, control)) << control;
    EXPECT_FALSE(Shown(WND_CHARGE_READY));
    // The charge points and the charge-ready flag are both cleared.
    EXPECT_EQ(g_LocalPlayer.byChargePoints, 0);
    EXPECT_EQ(g_LocalPlayer.bChargeReady, 0);
}

TEST_F(CharWindowEventsTest, GameStartOnAnEmptySlotOnlySounds)
{
    struct Case {
        int count;
        int slot;
    };
    // The three cases are: no characters at all; slot 2 with only two characters; and slot 3 in a
    // list of five, which lies past the three slots shown.
    for (const Case c : {Case{0, 0}, Case{2, 2}, Case{5, 2 + 1}}) {
        SCOPED_TRACE(c.count);
        GiveCharacters(c.count);
        scene->byCurSlot = static_cast<BYTE>(c.slot);
        // The camera lock and the view range get values that game start would change, so any
        // partial start would show.
        g_bCameraLocked = 1;
        g_MapRenderInfo.wViewRange = 7;
        // Requests left from the fixture or an earlier case are cleared, so an empty list means
        // this event sent nothing.
        Sent().clear();
        OnCharSelectEvent(1);
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(g_bCameraLocked, 1);
        EXPECT_EQ(g_MapRenderInfo.wViewRange, 7);
        EXPECT_FALSE(Shown(WND_LOADING));
    }
}

TEST_F(CharWindowEventsTest, CreateButtonRefusedAtThreeCharacters)
{
    GiveCharacters(3);
    scene->byMode = kCharSelectSelectMode;
    // Control 0 is the create button; with three characters it only posts the refusal message and
    // stays in the select view.
    OnCharSelectEvent(0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].first, "Unable to create an additional character");
    EXPECT_EQ(scene->byMode, kCharSelectSelectMode);
}

TEST_F(CharWindowEventsTest, LogoutButtonsSendTheirMode)
{
    struct Case {
        int button;
        std::vector<BYTE> body;
        bool closes;
    };
    // Button 2 sends mode bytes {1, 1} and leaves the window open. Button 3 sends {1, 0} and also
    // posts WM_CLOSE.
    const std::vector<Case> cases = {{2, {1, 1}, false}, {3, {1, 0}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        GiveCharacters(1);
        scene->byMode = kCharSelectSelectMode;
        Sent().clear();
        MSG drained{};
        // Any WM_CLOSE already queued is removed, so the check below sees only a close posted by
        // this button.
        while (PeekMessageA(&drained, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE)) {}
        OnCharSelectEvent(c.button);
        ASSERT_EQ(Sent().size(), 1u);
        EXPECT_EQ(Sent()[0].opcode, CS_LOGOUT);
        EXPECT_EQ(Sent()[0].body, c.body);
        MSG msg{};
        // PM_REMOVE with WM_CLOSE as both filter bounds takes a posted close out of the queue, so
        // later cases start clean.
        EXPECT_EQ(PeekMessageA(&msg, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE) != 0, c.closes);
    }
}

TEST_F(CharWindowEventsTest, DroppingThePickRestoresTheButtonsAndBacksOut)
{
    struct Case {
        int count;
        bool createShown;
    };
    // With two characters the create control comes back; with three it stays hidden.
    for (const Case c : {Case{2, true}, Case{3, false}}) {
        SCOPED_TRACE(c.count);
        GiveCharacters(c.count);
        scene->byMode = kCharSelectSelectMode;
        // A picked slot in turn phase 2 is the state that control 0 backs out of.
        scene->bSlotPicked = 1;
        scene->nTurnPhase = 2;
        manager->Show(WND_CHAR_SELECT, -1);
        manager->Show(WND_CHAR_INFO, -1);
        // The pitch starts at zero, so the check below shows the handler set a new target.
        g_GameCamera.fTargetPitch = 0.0f;
        // While a slot is picked, control 0 drops the pick instead of opening creation.
        OnCharSelectEvent(0);
        EXPECT_FALSE(Shown(WND_CHAR_INFO));
        EXPECT_EQ(Shown(WND_CHAR_SELECT, 0), c.createShown);
        EXPECT_FALSE(Shown(WND_CHAR_SELECT, 1));
        EXPECT_TRUE(Shown(WND_CHAR_SELECT, 2));
        EXPECT_EQ(Text(WND_CHAR_SELECT, 3), "Exit Game");
        // The turn phase moves on from 2 to 3.
        EXPECT_EQ(scene->nTurnPhase, 3);
        EXPECT_FLOAT_EQ(g_GameCamera.fTargetPitch, -0.43633234f);
    }
}

TEST_F(CharWindowEventsTest, TheTableHoldsThePanelAndTheSelectWindow)
{
    // The map is emptied first, so every entry checked comes from RegisterUIEventHandlers. It is
    // emptied again at the end so other tests start without it.
    g_UIEventHandlerMap.clear();
    RegisterUIEventHandlers();
    // at throws if the window has no handler, so each line also checks that the entry exists.
    EXPECT_EQ(g_UIEventHandlerMap.at(WND_SELECT_PANEL), &OnSelectPanelEvent);
    EXPECT_EQ(g_UIEventHandlerMap.at(WND_CHAR_SELECT), &OnCharSelectEvent);
    EXPECT_EQ(g_UIEventHandlerMap.at(WND_CHAR_CREATE), &OnCharCreateEvent);
    EXPECT_EQ(g_UIEventHandlerMap.at(WND_EXIT_MENU), &OnExitMenuEvent);
    EXPECT_TRUE(g_UIEventHandlerMap.contains(WND_CHAR_INFO));
    EXPECT_TRUE(g_UIEventHandlerMap.contains(WND_NOTICE_OK));
    g_UIEventHandlerMap.clear();
}

constexpr int kRefusalSound = 50000552;
constexpr int kClickSound = 50000556;
constexpr int kClosedSound = 50000551;

// The demo's windows with the game interface's lists, the sounds heard and a forbidden-character
// file beside them in the current folder.
class CharMenuTest : public quortest::CharSelectFixture {
protected:
    void SetUp() override
    {
        // The base fixture sets up first, because the player's windows are created on its UI
        // manager.
        quortest::CharSelectFixture::SetUp();
        g_LocalPlayer.CreateWindows();
        // Only the three listed sounds are loaded. The callback appends each played sample to
        // Heard, a static list, because the capture-free lambda cannot reach the fixture.
        sounds = std::make_unique<quortest::InterfaceSounds>(
            std::initializer_list<int>{kRefusalSound, kClickSound, kClosedSound},
            [](const FmodPlayRecord& record) { Heard().push_back(record.sample); });
        ASSERT_TRUE(sounds->Ready());
        // Sounds played while setting up are dropped, so each test sees only its own.
        Heard().clear();
        // the space and 'c' of "ab cd"
        ASSERT_TRUE(WriteNameCodeFile(NAME_CODE_FILE, {{0x6320}}));
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp: sounds first, then the windows, then the
        // base fixture.
        sounds.reset();
        g_LocalPlayer.DestroyWindows();
        quortest::CharSelectFixture::TearDown();
    }
    // The fixture builds its windows from the demo layout text instead of its default.
    const char* Layout() const override { return QuorTools::kDemoLayoutText; }

    static std::vector<const FSOUND_SAMPLE*>& Heard()
    {
        static std::vector<const FSOUND_SAMPLE*> list;
        return list;
    }
    // This maps a sound id to the sample pointer that Heard records, so expected and heard lists
    // compare as pointers.
    static const FSOUND_SAMPLE* Sound(int id) { return quortest::InterfaceSounds::Sample(id); }

    std::unique_ptr<quortest::InterfaceSounds> sounds;
};

TEST_F(CharMenuTest, CreatingTestsTheCountAndTheName)
{
    struct Case {
        const char* what;
        int count;
        int event;
        const char* name;
        std::vector<int> sounds;
        std::vector<std::pair<std::string, int>> messages;
        bool sent;
        bool inputShown;
    };
    // Event 2 is the button and event 4 is Enter. A count of three or more is refused before the
    // name is looked at, with only the refusal sound. A name containing the listed pair plays the
    // click and then the refusal, posts the message with 2, and keeps controls 4 and 2 shown.
    const std::vector<Case> cases = {
        {"three characters",
         3,
         2,
         "Newbie",
         {kRefusalSound},
         {{"Unable to create an additional character", 0}},
         false,
         false},
        {"five characters",
         5,
         4,
         "Newbie",
         {kRefusalSound},
         {{"Unable to create an additional character", 0}},
         false,
         false},
        {"improper word",
         2,
         2,
         "ab cd",
         {kClickSound, kRefusalSound},
         {{"There is an improper word.", 2}},
         false,
         true},
        {"allowed by the button", 2, 2, "Newbie", {kClickSound}, {}, true, false},
        {"allowed by Enter", 1, 4, "Newbie", {kClickSound}, {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GiveCharacters(c.count);
        // Class 3 is the first byte of the request body checked below.
        scene->byCreateClass = 3;
        manager->Show(WND_CHAR_CREATE, -1);
        manager->Show(WND_CHAR_CREATE, 4);
        manager->Show(WND_CHAR_CREATE, 2);
        manager->SetString(WND_CHAR_CREATE, 4, c.name, QuorGameEngine::GetFont("Arial", 15));
        manager->SetFocus(WND_CHAR_CREATE, 4);
        Sent().clear();
        Messages().clear();
        Heard().clear();

        OnCharCreateEvent(c.event);

        std::vector<const FSOUND_SAMPLE*> expected;
        for (int id : c.sounds)
            expected.push_back(Sound(id));
        EXPECT_EQ(Heard(), expected);
        EXPECT_EQ(Messages(), c.messages);
        EXPECT_EQ(Shown(WND_CHAR_CREATE, 4), c.inputShown);
        EXPECT_EQ(Shown(WND_CHAR_CREATE, 2), c.inputShown);
        EXPECT_FALSE(manager->IsFocus(WND_CHAR_CREATE, 4));
        // The typed name stays in the control, whether the request was sent or refused.
        EXPECT_EQ(manager->GetString(WND_CHAR_CREATE, 4, QuorGameEngine::UIGET_TEXT).c_str(), std::string(c.name));
        if (c.sent) {
            ASSERT_EQ(Sent().size(), 1u);
            EXPECT_EQ(Sent()[0].opcode, CS_CHARACTER_CREATE);
            // The body is class 3, then 7 as two little-endian bytes, then "Newbie" and its
            // terminating zero, which together make up those 7 bytes.
            EXPECT_EQ(Sent()[0].body, (std::vector<BYTE>{3, 7, 0, 'N', 'e', 'w', 'b', 'i', 'e', 0}));
        } else {
            EXPECT_TRUE(Sent().empty());
        }
    }
}

TEST_F(CharMenuTest, WithoutTheFileEveryNameIsRefused)
{
    // With the name code file removed, even a plain name like "Abc123" is refused with the
    // improper-word message.
    std::filesystem::remove(NAME_CODE_FILE);
    GiveCharacters(0);
    manager->SetString(WND_CHAR_CREATE, 4, "Abc123", QuorGameEngine::GetFont("Arial", 15));
    OnCharCreateEvent(2);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Messages(), (std::vector<std::pair<std::string, int>>{{"There is an improper word.", 2}}));
}

TEST_F(CharMenuTest, TheExitMenuClosesOrEndsTheGame)
{
    manager->Show(WND_EXIT_MENU, -1);
    Heard().clear();
    // Event 5 hides the exit menu and plays the closed sound without sending anything.
    OnExitMenuEvent(5);
    EXPECT_FALSE(Shown(WND_EXIT_MENU));
    EXPECT_EQ(Heard(), std::vector<const FSOUND_SAMPLE*>{Sound(kClosedSound)});
    EXPECT_TRUE(Sent().empty());

    MSG drained{};
    // Any earlier WM_CLOSE is drained, so only one posted by event 6 is found below.
    while (PeekMessageA(&drained, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE)) {}
    // Event 6 posts WM_CLOSE and sends no request.
    OnExitMenuEvent(6);
    MSG msg{};
    EXPECT_NE(PeekMessageA(&msg, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE), 0);
    EXPECT_TRUE(Sent().empty());
}

// What each request found when it went out.
struct SentState {
    // Each field is filled inside the send hook, so it holds the state at the moment that request
    // went out.
    WORD opcode = 0;
    int scene = 0;
    std::size_t objects = 0;
    std::size_t lines = 0;
    bool loading = false;
};

std::vector<SentState>& SentStates()
{
    // The list is static so the capture-free hook below can append to it.
    static std::vector<SentState> list;
    return list;
}

TEST_F(CharMenuTest, AnotherCharacterLeavesTheWorldForTheSelectScene)
{
    // Every global here is set to an in-world, non-default value, so the checks after event 4 show
    // each one reset.
    g_nCurScene = SCENE_GAME;
    g_bInWorld = 1;
    g_LocalPlayer.bStoreOpen = 1;
    g_LocalPlayer.bRequestListsOnEnter = 0;
    g_LocalPlayer.bMoveArt = 1;
    // The own entry plus a second object give the two objects counted when the logout goes out.
    g_pMyCharEntry = g_WorldObjectTable.Add(7001, OBJ_PLAYER, new CCharacter);
    ASSERT_NE(g_pMyCharEntry, nullptr);
    ASSERT_NE(g_WorldObjectTable.Add(9, OBJ_PLAYER, new CCharacter), nullptr);
    for (int wnd : {97, 98, 99, 50, 86})
        manager->Show(wnd, -1);
    for (const auto& list : g_LocalPlayer.pSysMsgList)
        list->Add(0, "line", 0);
    scene->byCharCount = 2;
    scene->bSlotPicked = 1;
    // The map render info is set wholesale to non-default values so that each field's reset shows
    // below.
    g_MapRenderInfo = {0x11223344, 0x55667788, 0, 0.5f, 1000, 0.25f, 1};
    for (DWORD& colour : g_dwMapExtraColor)
        colour = 0x10203040;
    g_MapLightTransition.bActive = 1;
    manager->SetData(WND_MAIN_BAR, 2, QuorGameEngine::UISET_TEXTURE, 7, 0, 0);
    g_LocalPlayer.strWhisperTarget = "Bob";
    g_LocalPlayer.byChatChannel = 1;
    g_LocalPlayer.bGuildWarEntrant = 1;
    manager->SetString(WND_CHAT_INPUT, ControlId(ChatInputControl::WhisperName), "Bob",
                       QuorGameEngine::GetFont("Arial", 15));
    SentStates().clear();
    // The hook reads the opcode from the first two bytes, low byte first, and keeps the bytes
    // after the four-byte header as the body.
    g_pfnSendCaptureHook = [](const BYTE* message, int size) {
        ASSERT_GE(size, 4);
        SentState state;
        state.opcode = static_cast<WORD>(message[0] | (message[1] << 8));
        state.scene = g_nCurScene;
        state.objects = g_WorldObjectTable.GetCount();
        state.lines = g_LocalPlayer.pSysMsgList[1]->vecLines.size();
        state.loading = g_pUIManager->IsShow(WND_LOADING, -1);
        SentStates().push_back(state);
        Sent().push_back({state.opcode, std::vector<BYTE>(message + 4, message + size)});
    };

    // Exit menu event 4 sends the logout, leaves the world and requests the character list.
    OnExitMenuEvent(4);

    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[0].opcode, CS_LOGOUT);
    EXPECT_EQ(Sent()[0].body, (std::vector<BYTE>{1, 0}));
    EXPECT_EQ(Sent()[1].opcode, CS_CHARACTER_LIST);
    // The logout leaves the world as it was, the loading window up; the list request finds the
    // select scene current and the world and the lists emptied.
    EXPECT_EQ(SentStates()[0].scene, SCENE_GAME);
    EXPECT_EQ(SentStates()[0].objects, 2u);
    EXPECT_EQ(SentStates()[0].lines, 1u);
    EXPECT_TRUE(SentStates()[0].loading);
    EXPECT_EQ(SentStates()[1].scene, SCENE_CHARSELECT);
    EXPECT_EQ(SentStates()[1].objects, 0u);
    EXPECT_EQ(SentStates()[1].lines, 0u);

    // The own entry is cleared and the select scene pointer is again the fixture's scene.
    EXPECT_EQ(g_pMyCharEntry, nullptr);
    EXPECT_EQ(g_pCharSelectScene, scene.get());
    EXPECT_EQ(scene->byCharCount, 0);
    EXPECT_EQ(scene->bSlotPicked, 0);
    // The scene waits for the list reply, with its count and pick zeroed.
    EXPECT_EQ(scene->bWaiting, 1);
    for (const auto& list : g_LocalPlayer.pSysMsgList)
        EXPECT_TRUE(list->vecLines.empty());
    for (int wnd : {97, 98, 99, 50, 86})
        EXPECT_FALSE(Shown(wnd)) << wnd;
    EXPECT_TRUE(Shown(WND_CHAR_SELECT));
    EXPECT_EQ(manager->GetData(WND_MAIN_BAR, 2, QuorGameEngine::UIGET_TEXTURE), 1536);
    EXPECT_EQ(g_LocalPlayer.bStoreOpen, 0);
    EXPECT_EQ(g_LocalPlayer.bRequestListsOnEnter, 1);
    EXPECT_EQ(g_LocalPlayer.bMoveArt, 0);
    EXPECT_EQ(g_bInWorld, 0);
    // The next character has no whisper partner, chat channel or guild war entry of this one.
    EXPECT_TRUE(g_LocalPlayer.strWhisperTarget.empty());
    EXPECT_EQ(g_LocalPlayer.byChatChannel, 0);
    EXPECT_EQ(g_LocalPlayer.bGuildWarEntrant, 0);
    EXPECT_EQ(Text(WND_CHAT_INPUT, ControlId(ChatInputControl::WhisperName)), "");
    EXPECT_EQ(g_MapRenderInfo.dwLightColor, 0xFFFFFFFFu);
    EXPECT_EQ(g_MapRenderInfo.dwFogColor, 0xFFECEFFFu);
    EXPECT_EQ(g_MapRenderInfo.bFogEnable, 1);
    EXPECT_FLOAT_EQ(g_MapRenderInfo.fFogDensity, 0.005f);
    EXPECT_EQ(g_MapRenderInfo.wViewRange, 396);
    EXPECT_FLOAT_EQ(g_MapRenderInfo.fDetailRatio, 1.0f);
    EXPECT_EQ(g_MapRenderInfo.bFixedFog, 0);
    for (DWORD colour : g_dwMapExtraColor)
        EXPECT_EQ(colour, 0xFFFFFFFFu);
    EXPECT_EQ(g_MapLightTransition.bActive, 0);
    // The flag is cleared again so later tests start outside the world even if the check above
    // failed.
    g_bInWorld = 0;
}

} // namespace
