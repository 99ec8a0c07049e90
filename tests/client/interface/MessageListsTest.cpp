// The three on-screen message lists, the system messages and notices that feed them, the chat
// routing, the positional sounds and the chat input's keys and buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/Sound.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "ScopedTempDir.h"
#include "UIManagerHarness.h"
#include "data/ClientApp.h"
#include "fmod/Observe.h"
#include "fmod/fmod.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/SysMsgList.h"
#include "interface/WindowIds.h"
#include "interface/windows/ChatLogWindow.h"
#include "win32/Clock.h"
#include "win32/Window.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/QpkWriter.h"
#include "writers/WaveWriter.h"

namespace {

using QuorGameEngine::CUIManager;

// The chat input with its lock (1), tabs (2 to 5) and filters (7 to 10), each 30 wide at x 40 id.
constexpr const char* kLayout = "template 1 1 0  0 0 30 20 1 1 0  0 0 30 20 1 1 0  0 0 30 20 1 1 0\n"
                                "frame 63 500 60 255 0\n"
                                "control 1 40 10 1 1\ncontrol 1 80 10 2 1\ncontrol 1 120 10 3 1\n"
                                "control 1 160 10 4 1\ncontrol 1 200 10 5 1\ncontrol 1 280 10 7 1\n"
                                "control 1 320 10 8 1\ncontrol 1 360 10 9 1\ncontrol 1 400 10 10 1\n";

// Both ids are packed as sounds in the temporary package; kAlert is the one the alert checks
// count.
constexpr int kAlert = 50000552;
constexpr int kOther = 50000556;

// Current time for the injected clock; tests add to it to age the message lists.
DWORD g_now = 100000;

// An own character at a set edge distance from every point.
class FixedDistanceCharacter : public CCharacter {
public:
    float GetEdgeDistance(QuorGameEngine::Vector3) const override { return fEdge; }
    float fEdge = 0.0f;
};

class MessageListsTest : public ::testing::Test {
protected:
    // Starts the interface on kLayout, then writes a package of two short sine tones into a
    // temporary directory. It makes that directory current so the package loads by its bare name.
    // The null audio driver and FMOD loopback let sounds play without a device, and the play hook
    // records each play for Heard.
    void SetUp() override
    {
        std::string error;
        m_manager = m_ui.StartInterface(kLayout, error);
        ASSERT_NE(m_manager, nullptr) << error;
        SetClockSource([] { return g_now; });
        g_now = 100000;

        // m_cwd is declared after m_dir, so it is destroyed before the temporary directory is.
        std::filesystem::current_path(m_dir.Path());
        std::vector<QuorTools::QpkEntry> entries;
        for (std::uint32_t id : {std::uint32_t{kAlert}, std::uint32_t{kOther}}) {
            QuorTools::QpkEntry sound;
            sound.id = id;
            sound.type = QuorTools::kQpkSound;
            sound.data = QuorTools::MakeWave16(QuorTools::SineTone(2205, 1, 22050, 440.0, 0.25), 1, 22050);
            entries.push_back(sound);
        }
        ASSERT_TRUE(QuorTools::WriteQpk((m_dir.Path() / "sounds.QPK").string(), entries));
        // The 0 keeps any driver already set in the environment.
        setenv("ALSOFT_DRIVERS", "null", 0);
        FmodUseLoopback(true);
        ASSERT_EQ(FSOUND_Init(44100, 32, 0), 1);
        const char* packages[] = {"sounds.QPK"};
        ASSERT_EQ(QuorGameEngine::QuorPak::InitializeQuorPak(packages, 1), 1);
        m_alert = QuorGameEngine::QuorPak::GetSound(kAlert, 0);
        ASSERT_NE(m_alert, nullptr);
        // Saved before the two options below change, so TearDown restores the values the run began
        // with.
        m_savedOption = g_GameOption;
        g_GameOption.dwEffectVolume = 10;
        g_GameOption.bWhisperOn = 1;
        FmodSetPlayHook([this](const FmodPlayRecord& record) { m_played.push_back(record); });

        g_LocalPlayer.bEventBuffShown = 0;
        g_LocalPlayer.bPortalAllowed = 1;
    }
    // Resets every player field and key the tests touch. The play hook is removed before the
    // package and FMOD shut down, so no play is recorded against a closed system.
    void TearDown() override
    {
        m_ui.StopInterface();
        g_LocalPlayer.bEventBuffShown = 0;
        g_LocalPlayer.bPortalAllowed = 1;
        g_LocalPlayer.bChatLock = 0;
        g_LocalPlayer.byChatChannel = 0;
        for (BYTE& filter : g_LocalPlayer.byChatFilter)
            filter = 1;
        g_pMyCharEntry = nullptr;
        FmodSetPlayHook({});
        QuorGameEngine::QuorPak::UninitializeQuorPak();
        FSOUND_Close();
        FmodUseLoopback(false);
        g_GameOption = m_savedOption;
        Win32_SetKeyDown(VK_SHIFT, false);
        for (int key = VK_F1; key < VK_F1 + 4; ++key)
            Win32_SetKeyDown(key, false);
        SetClockSource({});
    }

    // Kind 0 is the upper list, 1 the system-message list and 2 the notice list, as the tests
    // below fill them.
    static CSysMsgList& List(int kind) { return *g_LocalPlayer.pSysMsgList[kind]; }
    static std::vector<std::string> Texts(const CSysMsgList& list)
    {
        std::vector<std::string> texts;
        for (const auto& line : list.vecLines)
            texts.push_back(line->strText);
        return texts;
    }
    // Top of each laid out line, and its text as the text line holds it.
    static std::vector<int> Tops(const CSysMsgList& list)
    {
        std::vector<int> tops;
        for (std::size_t i = 0; i < list.vecLines.size(); ++i) {
            tops.push_back(list.rcLine[i].top);
            EXPECT_EQ(std::string(list.text[i].GetLineText(0)), list.vecLines[i]->strText);
        }
        return tops;
    }
    // Counts the recorded plays of one sample, so other sounds don't change the result.
    std::size_t Heard(const FSOUND_SAMPLE* sample) const
    {
        std::size_t n = 0;
        for (const FmodPlayRecord& record : m_played)
            n += record.sample == sample ? 1 : 0;
        return n;
    }
    // One input update and one UI update after moving the cursor, so the manager's hover state
    // follows the new position.
    void Hover(int x, int y)
    {
        SetCursorPos(x, y);
        QuorGameEngine::QuorInput::UpdateInput();
        m_manager->UpDate();
    }
    // Reads a chat-input control's value and forces its state; the tab tests force a state first
    // so that untouched controls can be told apart.
    int State(int control) const { return m_manager->GetData(WND_CHAT_INPUT, control, QuorGameEngine::UIGET_VALUE); }
    void Force(int control, int state)
    {
        m_manager->SetData(WND_CHAT_INPUT, control, QuorGameEngine::UISET_STATE, state, 0, 0);
    }

    quortest::UIManagerHarness m_ui;
    ScopedTempDir m_dir;
    CurrentDirectoryGuard m_cwd;
    CUIManager* m_manager = nullptr;
    FSOUND_SAMPLE* m_alert = nullptr;
    sQuorGameEngine_CreateInfo m_savedOption{};
    std::vector<FmodPlayRecord> m_played;
};

TEST_F(MessageListsTest, EachListKeepsItsCapacityAndItsPlaces)
{
    for (int i = 1; i <= 8; ++i)
        g_LocalPlayer.AddSystemMessage(("line " + std::to_string(i)).c_str(), 0);
    EXPECT_EQ(Texts(List(1)),
              (std::vector<std::string>{"line 2", "line 3", "line 4", "line 5", "line 6", "line 7", "line 8"}));
    EXPECT_EQ(Tops(List(1)), (std::vector<int>{550, 570, 590, 610, 630, 650, 670}));
    EXPECT_EQ(List(1).rcLine[0], (QuorGameEngine::sRect{10, 550, 200, 570}));

    for (int i = 1; i <= 4; ++i)
        g_LocalPlayer.AddNotice(("notice " + std::to_string(i)).c_str(), 1);
    // Notices keep three lines stepping by 20 from 45; their rectangles run from x 220 to 600 and
    // are 45 high, e.g. 85 to 130.
    EXPECT_EQ(Texts(List(2)), (std::vector<std::string>{"notice 2", "notice 3", "notice 4"}));
    EXPECT_EQ(Tops(List(2)), (std::vector<int>{45, 65, 85}));
    EXPECT_EQ(List(2).rcLine[2], (QuorGameEngine::sRect{220, 85, 600, 130}));

    // The upper list: ten lines from y 250, the eleventh pushes the first out.
    for (int i = 1; i <= 11; ++i)
        List(0).Add(2, ("chat " + std::to_string(i)).c_str(), 0);
    ASSERT_EQ(List(0).vecLines.size(), 10u);
    EXPECT_EQ(List(0).vecLines.front()->strText, "chat 2");
    EXPECT_EQ(List(0).rcLine[0], (QuorGameEngine::sRect{10, 250, 200, 270}));
    // 250 + 9 × 20 = 430 for the tenth line.
    EXPECT_EQ(List(0).rcLine[9].top, 430);
    // AddAlt keeps ten too and moves the lines to the second layout.
    List(0).AddAlt(2, "chat 12", 1);
    EXPECT_EQ(Texts(List(0)).front(), "chat 3");
    EXPECT_EQ(Texts(List(0)).back(), "chat 12");
    EXPECT_EQ(Tops(List(0)).front(), 550);
    // The line added through AddAlt keeps its kind 2.
    EXPECT_EQ(List(0).vecLines.back()->nKind, 2);

    // A list of no known kind takes nothing from Add.
    CSysMsgList other(5);
    other.Add(0, "x", 0);
    EXPECT_TRUE(other.vecLines.empty());
}

TEST_F(MessageListsTest, TheOldestLineLeavesAMinuteAfterTheLastRemovalOrTheLastEmptyStep)
{
    CSysMsgList& list = List(1);
    // Empty steps restart the clock: the line added after them stays a full minute.
    g_now += 50000;
    list.UpdateTimer();
    EXPECT_EQ(list.bHasLines, 0);
    for (const char* text : {"a", "b", "c"})
        list.Add(0, text, 0);
    EXPECT_EQ(list.bHasLines, 0) << "the flag changes only at the timer step";
    // After exactly 60000 ms nothing is removed, and the flag now reports the three lines.
    g_now += 60000;
    list.UpdateTimer();
    EXPECT_EQ(list.bHasLines, 1);
    EXPECT_EQ(list.vecLines.size(), 3u);
    for (std::size_t left : {2u, 1u, 0u}) {
        g_now += 1;
        list.UpdateTimer();
        EXPECT_EQ(list.vecLines.size(), left);
        EXPECT_EQ(list.bHasLines, 1);
        g_now += 60000;
        list.UpdateTimer();
        EXPECT_EQ(list.vecLines.size(), left) << "one line a minute";
    }
    EXPECT_EQ(list.bHasLines, 0);

    // The upper list re-lays out in the second layout while an event buff shows.
    List(0).Add(2, "x", 0);
    List(0).Add(2, "y", 0);
    g_LocalPlayer.bEventBuffShown = 1;
    g_now += 60001;
    // 60001 ms is past the minute, so "x" goes and "y" is laid out again at the second layout's
    // top.
    List(0).UpdateTimer();
    EXPECT_EQ(Texts(List(0)), std::vector<std::string>{"y"});
    EXPECT_EQ(Tops(List(0)), std::vector<int>{550});

    // The clock wraps: the difference is unsigned.
    g_now = 0xFFFFFFF0u;
    List(2).Add(0, "n", 0);
    List(2).UpdateTimer();
    g_now = 60000;
    // 60000 − 0xFFFFFFF0 wraps to 60016 in 32 bits, just over a minute, so the line goes.
    List(2).UpdateTimer();
    EXPECT_TRUE(List(2).vecLines.empty());
}

TEST_F(MessageListsTest, DrawRendersTheLinesHeldAndClearEmpties)
{
    RecordingDevice& device = m_ui.Device();
    // Counts the DrawPrimitive calls of one Draw, with earlier calls cleared.
    auto draws = [&device](CSysMsgList& list) {
        device.ClearCalls();
        list.Draw();
        return device.Count(D3DCall::DrawPrimitive);
    };
    CSysMsgList& list = List(1);
    EXPECT_EQ(draws(list), 0u);
    list.Add(0, "same", 0);
    std::size_t const one = draws(list);
    ASSERT_GT(one, 0u);
    list.Add(0, "same", 0);
    list.Add(0, "same", 0);
    // Identical lines cost the same number of draws, so three lines must cost exactly three times
    // one.
    EXPECT_EQ(draws(list), 3 * one);
    // A steady list makes no new glyph texture.
    device.ClearCalls();
    list.UpdateTimer();
    list.Draw();
    EXPECT_EQ(device.Count(D3DCall::CreateTexture), 0u);
    list.Clear();
    EXPECT_TRUE(list.vecLines.empty());
    EXPECT_EQ(draws(list), 0u);

    // The controller's clears reach every list.
    for (int kind = 0; kind < 3; ++kind)
        List(kind).Add(0, "x", 0);
    // Both player-level clears are checked, each on all three lists.
    g_LocalPlayer.ClearMessageAndBuffLists();
    for (int kind = 0; kind < 3; ++kind)
        EXPECT_TRUE(List(kind).vecLines.empty()) << kind;
    for (int kind = 0; kind < 3; ++kind)
        List(kind).Add(0, "x", 0);
    g_LocalPlayer.ClearHudState();
    for (int kind = 0; kind < 3; ++kind)
        EXPECT_TRUE(List(kind).vecLines.empty()) << kind;
}

TEST_F(MessageListsTest, SystemMessagesAreHeldBackWhileTheUpperListShowsAndBuffsOrPortalsSaySo)
{
    struct Case {
        bool upperHasLines;
        BYTE eventBuff;
        BYTE portalAllowed;
        bool shown;
    };
    // A system message is held back, and its alert stays silent, only when the upper list had
    // lines at its last timer step and either an event buff shows or portals are not allowed.
    const Case cases[] = {
        {false, 0, 1, true}, {false, 1, 1, true}, {false, 0, 0, true}, {false, 1, 0, true},
        {true, 0, 1, true},  {true, 1, 1, false}, {true, 0, 0, false}, {true, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.upperHasLines << " " << int{c.eventBuff} << " " << int{c.portalAllowed});
        List(0).Clear();
        List(1).Clear();
        if (c.upperHasLines)
            List(0).Add(2, "upper", 0);
        // This timer step sets the upper list's flag that AddSystemMessage reads.
        List(0).UpdateTimer();
        g_LocalPlayer.bEventBuffShown = c.eventBuff;
        g_LocalPlayer.bPortalAllowed = c.portalAllowed;
        m_played.clear();
        g_LocalPlayer.AddSystemMessage("alert", 2);
        EXPECT_EQ(List(1).vecLines.size(), c.shown ? 1u : 0u);
        EXPECT_EQ(Heard(m_alert), c.shown ? 1u : 0u);
        // Notices are never held back and never sound.
        List(2).Clear();
        m_played.clear();
        g_LocalPlayer.AddNotice("notice", 2);
        EXPECT_EQ(List(2).vecLines.size(), 1u);
        EXPECT_TRUE(m_played.empty());
    }
    // The flag lags: a line added after the last timer step does not hold anything back yet.
    g_LocalPlayer.bEventBuffShown = 1;
    List(0).Clear();
    List(0).UpdateTimer();
    List(0).Add(2, "upper", 0);
    List(1).Clear();
    g_LocalPlayer.AddSystemMessage("through", 0);
    EXPECT_EQ(Texts(List(1)), std::vector<std::string>{"through"});

    // The alert colour is compared as a byte; other colours are silent.
    g_LocalPlayer.bEventBuffShown = 0;
    for (int colour : {2, 258, 0, 1, 3}) {
        m_played.clear();
        g_LocalPlayer.AddSystemMessage("c", colour);
        // 258 is 0x102, whose low byte is 2, so it sounds just like colour 2.
        EXPECT_EQ(Heard(m_alert), static_cast<BYTE>(colour) == 2 ? 1u : 0u) << colour;
    }
    // Before the lists exist nothing is added and nothing breaks.
    g_LocalPlayer.DestroyWindows();
    g_LocalPlayer.AddSystemMessage("none", 0);
    g_LocalPlayer.AddNotice("none", 0);
}

TEST_F(MessageListsTest, ChatLinesAreRoutedByKindAndFilter)
{
    // Where a line of each kind goes with every filter on, and with every filter off.
    enum Where { Log, Upper, Gone };
    struct Case {
        int kind;
        Where on;
        Where off;
        int colour;
    };
    // With filters on, kinds 2 and 14 go to the upper list and every other kind goes to the chat
    // log, unknown kinds 15 and 255 included. With filters off, kinds 0, 1, 5, 6 and 7 are dropped
    // and the rest route as before. Kind 14 carries colour 1.
    const Case cases[] = {
        {0, Log, Gone, 0}, {1, Log, Gone, 0},  {2, Upper, Upper, 0}, {3, Log, Log, 0},  {4, Log, Log, 0},
        {5, Log, Gone, 0}, {6, Log, Gone, 0},  {7, Log, Gone, 0},    {8, Log, Log, 0},  {9, Log, Log, 0},
        {10, Log, Log, 0}, {11, Log, Log, 0},  {12, Log, Log, 0},    {13, Log, Log, 0}, {14, Upper, Upper, 1},
        {15, Log, Log, 0}, {255, Log, Log, 0},
    };
    for (bool filtersOn : {true, false}) {
        for (BYTE& filter : g_LocalPlayer.byChatFilter)
            filter = filtersOn ? 1 : 0;
        // The whisper filter lives in the options, so it is switched along with the player's
        // filters.
        g_GameOption.bWhisperOn = filtersOn ? 1 : 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "kind " << c.kind << " filters " << filtersOn);
            g_LocalPlayer.pChatLog->Clear();
            List(0).Clear();
            sChatMsg msg;
            msg.byKind = static_cast<BYTE>(c.kind);
            msg.strText = "hello";
            msg.strSenderName = "someone";
            // A whisper whose addressee is connected.
            msg.nPartnerId = 7;
            g_LocalPlayer.OnChatMessage(msg);
            Where const expected = filtersOn ? c.on : c.off;
            ASSERT_EQ(g_LocalPlayer.pChatLog->dqLines.size(), expected == Log ? 1u : 0u);
            if (expected == Log) {
                // A log line reads as the sender, " : ", then the text.
                EXPECT_EQ(g_LocalPlayer.pChatLog->dqLines.back()->strText, "someone : hello");
            }
            ASSERT_EQ(List(0).vecLines.size(), expected == Upper ? 1u : 0u);
            if (expected == Upper) {
                EXPECT_EQ(List(0).vecLines[0]->nKind, 2);
                EXPECT_EQ(List(0).vecLines[0]->nColour, c.colour);
                EXPECT_EQ(List(0).rcLine[0].top, 250);
            }
        }
    }

    // Kind 2 while an event buff shows clears the system messages and goes to y 550.
    g_LocalPlayer.AddSystemMessage("system", 0);
    g_LocalPlayer.bEventBuffShown = 1;
    sChatMsg shout;
    shout.byKind = 2;
    shout.strText = "shout";
    // The system message added just before is the one this shout must clear.
    g_LocalPlayer.OnChatMessage(shout);
    EXPECT_TRUE(List(1).vecLines.empty());
    EXPECT_EQ(Texts(List(0)), std::vector<std::string>{"shout"});
    EXPECT_EQ(List(0).rcLine[0].top, 550);
    // Kind 14 with the buff takes the plain layout.
    shout.byKind = 14;
    g_LocalPlayer.OnChatMessage(shout);
    EXPECT_EQ(List(0).rcLine[0].top, 250);

    // Before the windows exist every kind is dropped.
    g_LocalPlayer.DestroyWindows();
    for (int kind : {0, 2, 14})
        g_LocalPlayer.OnChatMessage(sChatMsg{0, static_cast<BYTE>(kind), "x", "y", 0, ""});
}

TEST_F(MessageListsTest, PositionalSoundsFadeWithTheEdgeDistance)
{
    FixedDistanceCharacter own;
    CWorldObjectEntry entry;
    entry.pObject = &own;
    struct Case {
        bool ownCharacter;
        float edge;
        DWORD step;
        int volume; // -1 silent
    };
    // At effect step 10 the volume falls from 255 by 2.5 per unit of edge distance: 40 gives 155,
    // 100 gives 5 and 102 gives 0, while anything past 102 is not played. The sign of the distance
    // is ignored, step 12 still gives 255 and step 0 gives 0. With no own character nothing plays.
    const Case cases[] = {
        {true, 0.0f, 10, 255}, {true, 0.0f, 4, 100},   {true, 100.0f, 10, 5}, {true, 100.0f, 9, 5},
        {true, 100.0f, 5, 0},  {true, -100.0f, 10, 5}, {true, 102.0f, 10, 0}, {true, 102.01f, 10, -1},
        {false, 0.0f, 10, -1}, {true, 0.0f, 0, 0},     {true, 0.0f, 12, 255}, {true, 40.0f, 10, 155},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "edge " << c.edge << " step " << c.step << " own " << c.ownCharacter);
        g_pMyCharEntry = c.ownCharacter ? &entry : nullptr;
        own.fEdge = c.edge;
        g_GameOption.dwEffectVolume = c.step;
        m_played.clear();
        // Any position works here, since the overridden distance ignores it.
        g_LocalPlayer.PlaySoundAt(kAlert, {0.0f, 0.0f, 0.0f});
        if (c.volume < 0) {
            EXPECT_TRUE(m_played.empty());
            continue;
        }
        ASSERT_EQ(m_played.size(), 1u);
        EXPECT_EQ(m_played[0].sample, m_alert);
        EXPECT_EQ(m_played[0].volume, c.volume);
    }
    // A sound without a sample is silent.
    g_pMyCharEntry = &entry;
    g_GameOption.dwEffectVolume = 10;
    m_played.clear();
    g_LocalPlayer.PlaySoundAt(50009999, {});
    EXPECT_TRUE(m_played.empty());
    // The own character without an object is silent too.
    entry.pObject = nullptr;
    g_LocalPlayer.PlaySoundAt(kAlert, {});
    EXPECT_TRUE(m_played.empty());
}

TEST_F(MessageListsTest, ShiftWithAFunctionKeyChoosesTheChatTab)
{
    m_manager->Show(WND_CHAT_INPUT, -1);
    struct Case {
        bool shift;
        std::vector<int> keys;
        int tab; // control pressed, 0 none
        BYTE channel;
    };
    // Shift with F3, F4 or F2 chooses tab 3, 2 or 4 and channel 6, 5 or 1. With F1 and F3 both
    // held, tab 5 and channel 0 are chosen. Without shift, or with no function key, the tabs keep
    // the forced 7 and the channel stays 0.
    const Case cases[] = {
        {true, {VK_F3}, 3, 6}, {false, {VK_F3}, 0, 0}, {true, {VK_F1, VK_F3}, 5, 0},
        {true, {VK_F4}, 2, 5}, {true, {VK_F2}, 4, 1},  {true, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case tab " << c.tab << " shift " << c.shift);
        g_LocalPlayer.byChatChannel = 0;
        for (int control : {2, 3, 4, 5})
            Force(control, 7);
        Win32_SetKeyDown(VK_SHIFT, c.shift);
        for (int key : c.keys)
            Win32_SetKeyDown(key, true);
        g_LocalPlayer.HandleChatTabKeys();
        // Keys are released after each case so the next case starts with none held.
        for (int key : c.keys)
            Win32_SetKeyDown(key, false);
        EXPECT_EQ(g_LocalPlayer.byChatChannel, c.channel);
        for (int control : {2, 3, 4, 5})
            EXPECT_EQ(State(control), c.tab == 0 ? 7 : (control == c.tab ? 0 : 1)) << control;
    }
}

TEST_F(MessageListsTest, ChatInputButtonsSetFiltersLockAndChannel)
{
    m_manager->Show(WND_CHAT_INPUT, -1);
    // Controls sit at x 40 × id and are 30 wide, so 5 pixels in lands inside the one under test,
    // e.g. control 9 at x 365.
    auto at = [this](int control) { Hover(40 * control + 5, 15); };

    // The whisper filter changes the live option; a pressed button turns the filter on.
    at(9);
    // Forcing 0 on the whisper filter turns whisper off and leaves the button at 1; forcing 1
    // below does the reverse.
    Force(9, 0);
    g_LocalPlayer.HandleChatInputClicks();
    EXPECT_EQ(g_GameOption.bWhisperOn, 0);
    EXPECT_EQ(State(9), 1);
    Force(9, 1);
    g_LocalPlayer.HandleChatInputClicks();
    EXPECT_EQ(g_GameOption.bWhisperOn, 1);
    EXPECT_EQ(State(9), 0);

    // The general, guild and party filters.
    struct Filter {
        int control;
        int index;
    };
    // Forcing 2 on each of these turns its filter, by index, off and leaves the button at 1.
    for (const Filter& f : {Filter{10, 0}, Filter{8, 1}, Filter{7, 2}}) {
        at(f.control);
        Force(f.control, 2);
        g_LocalPlayer.HandleChatInputClicks();
        EXPECT_EQ(g_LocalPlayer.byChatFilter[f.index], 0) << f.control;
        EXPECT_EQ(State(f.control), 1) << f.control;
    }

    // The lock.
    at(1);
    Force(1, 1);
    g_LocalPlayer.HandleChatInputClicks();
    EXPECT_EQ(g_LocalPlayer.bChatLock, 1);
    EXPECT_EQ(State(1), 0);
    Force(1, 0);
    g_LocalPlayer.HandleChatInputClicks();
    EXPECT_EQ(g_LocalPlayer.bChatLock, 0);

    // A tab is chosen only when its value is 1; the others are released.
    struct Tab {
        int control;
        BYTE channel;
    };
    for (const Tab& t : {Tab{2, 5}, Tab{3, 6}, Tab{4, 1}, Tab{5, 0}}) {
        // 9 is not a channel any tab sets, so the check shows the channel was written.
        g_LocalPlayer.byChatChannel = 9;
        for (int control : {2, 3, 4, 5})
            Force(control, 0);
        at(t.control);
        Force(t.control, 1);
        g_LocalPlayer.HandleChatInputClicks();
        EXPECT_EQ(g_LocalPlayer.byChatChannel, t.channel) << t.control;
        for (int control : {2, 3, 4, 5})
            EXPECT_EQ(State(control), control == t.control ? 0 : 1) << control;
    }
    g_LocalPlayer.byChatChannel = 9;
    Force(2, 0);
    at(2);
    g_LocalPlayer.HandleChatInputClicks();
    EXPECT_EQ(g_LocalPlayer.byChatChannel, 9) << "a tab of another value is not chosen";

    // A hidden chat input takes no click.
    m_manager->Hide(WND_CHAT_INPUT, -1);
    at(1);
    Force(1, 1);
    g_LocalPlayer.HandleChatInputClicks();
    EXPECT_EQ(g_LocalPlayer.bChatLock, 0);
}

} // namespace
