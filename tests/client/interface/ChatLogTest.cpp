// The chat log (its lines, rows, colours, modes and ageing) and the emote commands, on the demo
// layout's chat windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChatPartyFixture.h"
#include "QuorGameEngine/UIManager.h"
#include "interface/WindowIds.h"
#include "interface/windows/ChatInputWindow.h"
#include "interface/windows/ChatLogWindow.h"
#include "net/Opcodes.h"

namespace {

using requests_test::Hex;

// Fixture for the local player's chat log and the emote parser. It builds messages and reads back
// the rows the log lays out in its current mode.
class ChatLogTest : public quortest::ChatPartyTest {
protected:
    CChatLog& Log() { return *g_LocalPlayer.pChatLog; }

    // Builds a message of the given kind. By default it comes from Bob with id kBob, and the log
    // stores it as "Bob : text".
    static sChatMsg Line(BYTE kind, const std::string& text, const std::string& sender = "Bob", DWORD senderId = kBob)
    {
        sChatMsg msg;
        msg.dwSenderId = senderId;
        msg.byKind = kind;
        msg.strText = text;
        msg.strSenderName = sender;
        return msg;
    }
    // A kind-1 message with the text "psst" that carries a partner id and name, as a whisper does.
    static sChatMsg Whisper(const std::string& sender, int partnerId, const std::string& partner)
    {
        sChatMsg msg = Line(1, "psst", sender);
        msg.nPartnerId = partnerId;
        msg.strPartnerName = partner;
        return msg;
    }
    // The top of the text area the mode's rows start from.
    RECT Area(int wnd, ChatLogControl control)
    {
        RECT area{};
        ui->GetRegionData(wnd, ControlId(control), area);
        return area;
    }
    // Both helpers read only the first line of a row's text.
    std::string RowText(int row) { return Log().RowText(row).GetLineText(0); }
    DWORD Colour(int row) { return Log().RowText(row).GetLine(0).GetColor(); }
};

TEST_F(ChatLogTest, TheFiftyFirstLineDropsTheFirstAndEachModeShowsTheNewestFromTheTopOfItsArea)
{
    for (int i = 1; i <= 51; ++i)
        Log().AddLine(Line(0, "line " + std::to_string(i)));
    ASSERT_EQ(Log().dqLines.size(), CChatLog::MAX_LINES);
    EXPECT_EQ(Log().dqLines.front()->strText, "Bob : line 2");
    EXPECT_EQ(Log().dqLines.front()->dwSenderId, kBob);

    struct Case {
        BYTE mode;
        int wnd;
        ChatLogControl area;
        int rows;
        int firstShown;
    };
    const Case cases[] = {
        {CChatLog::MODE_SMALL, WND_CHAT_LOG_SMALL, ChatLogControl::SmallLines, 6, 46},
        {CChatLog::MODE_LARGE, WND_CHAT_LOG_LARGE, ChatLogControl::LargeLines, 41, 13},
    };
    int next = 52;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Log().SetMode(c.mode);
        RECT const area = Area(c.wnd, c.area);
        ASSERT_GT(area.bottom, area.top) << "the demo layout has the text area";
        ASSERT_EQ(Log().ShownCount(), c.rows);
        for (int row = 0; row < c.rows; ++row) {
            EXPECT_EQ(RowText(row), "Bob : line " + std::to_string(c.firstShown + row));
            // Every row rectangle is the area rectangle moved down 15 pixels per row, with both
            // top and bottom shifted. For example, row 2 starts at area.top + 30.
            EXPECT_EQ(Log().RowRect(row).top, area.top + 15 * row);
            EXPECT_EQ(Log().RowRect(row).bottom, area.bottom + 15 * row);
            EXPECT_EQ(Log().RowRect(row).left, area.left);
        }
        // Two more lines: every row moves up one and the newest takes the last row.
        for (int i = 0; i < 2; ++i)
            Log().AddLine(Line(0, "line " + std::to_string(next++)));
        for (int row = 0; row < c.rows; ++row) {
            EXPECT_EQ(RowText(row), "Bob : line " + std::to_string(next - c.rows + row));
            EXPECT_EQ(Log().RowRect(row).top, area.top + 15 * row);
        }
    }
}

TEST_F(ChatLogTest, AFewLinesInTheLargeLogTakeTheFirstRows)
{
    // With fewer lines than rows, they fill the rows from the top of the area, not from the
    // bottom.
    Log().SetMode(CChatLog::MODE_LARGE);
    for (const char* text : {"a", "b", "c"})
        Log().AddLine(Line(0, text));
    RECT const area = Area(WND_CHAT_LOG_LARGE, ChatLogControl::LargeLines);
    ASSERT_EQ(Log().ShownCount(), 3);
    EXPECT_EQ(RowText(0), "Bob : a");
    EXPECT_EQ(RowText(2), "Bob : c");
    EXPECT_EQ(Log().RowRect(2).top, area.top + 30);
}

TEST_F(ChatLogTest, LinesAreColouredByKindAndKindFourTakesTheColourAbove)
{
    Log().SetMode(CChatLog::MODE_LARGE);
    struct Case {
        sChatMsg msg;
        DWORD colour;
    };
    // A kind-4 line takes the colour of the row above, and the first row, with nothing above, is
    // white. Whispers, party lines and guild lines have their own colours, while kinds 0 and 9
    // stay white.
    const Case cases[] = {
        {Line(4, ""), 0xFFFFFFFF}, // first shown: nothing above
        {Whisper("Bob", 9, "Bob"), 0xFF00FF00},
        {Line(4, ""), 0xFF00FF00},
        {Line(5, "party"), 0xFF00FFFF},
        {Line(6, "guild"), 0xFFFFAF60},
        {Line(4, ""), 0xFFFFAF60},
        {Line(0, "plain"), 0xFFFFFFFF},
        {Line(9, "other"), 0xFFFFFFFF},
    };
    for (const Case& c : cases)
        Log().AddLine(c.msg);
    ASSERT_EQ(Log().ShownCount(), static_cast<int>(std::size(cases)));
    for (std::size_t row = 0; row < std::size(cases); ++row)
        EXPECT_EQ(Colour(static_cast<int>(row)), cases[row].colour) << "row " << row;
}

TEST_F(ChatLogTest, ModesShowOneLogAndFocusTheLineOrHideEverything)
{
    struct Case {
        BYTE mode;
        bool small;
        bool large;
        bool input;
    };
    // Each visible mode shows only its own log and puts the input line in front with the focus.
    // Hidden mode hides both logs and the input line.
    const Case cases[] = {
        {CChatLog::MODE_LARGE, false, true, true},
        {CChatLog::MODE_HIDDEN, false, false, false},
        {CChatLog::MODE_SMALL, true, false, true},
        {CChatLog::MODE_HIDDEN, false, false, false},
    };
    int const line = ControlId(ChatInputControl::Line);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Log().SetMode(c.mode);
        EXPECT_EQ(Log().byMode, c.mode);
        EXPECT_EQ(Shown(WND_CHAT_LOG_SMALL), c.small);
        EXPECT_EQ(Shown(WND_CHAT_LOG_LARGE), c.large);
        EXPECT_EQ(ui->IsInFrontList(WND_CHAT_INPUT), c.input);
        EXPECT_EQ(ui->IsFocus(WND_CHAT_INPUT, line), c.input);
    }
}

TEST_F(ChatLogTest, TheOldestLineGoesEveryThirtySecondsCountedFromTheLastEmptyLogOrAgeing)
{
    Log().SetMode(CChatLog::MODE_SMALL);
    // A timer call on an empty log records the time as the start of the ageing clock.
    Log().UpdateTimer(); // empty at 1000
    for (const char* text : {"a", "b", "c"})
        Log().AddLine(Line(0, text));
    // At 31000, exactly 30000 ms after the start, nothing goes. At 31001 one line goes, and the
    // clock restarts from then, so the next removal waits until 61002. Each call removes at most
    // one line.
    const std::pair<DWORD, std::size_t> steps[] = {
        {31000, 3},
        {31001, 2},
        {61001, 2},
        {61002, 1},
    };
    for (const auto& [now, left] : steps) {
        Now() = now;
        Log().UpdateTimer();
        EXPECT_EQ(Log().dqLines.size(), left) << now;
    }
    EXPECT_EQ(Log().ShownCount(), 1);
    EXPECT_EQ(RowText(0), "Bob : c");

    // After Clear, the clock restarts from the first timer call on the empty log, at 200000. So
    // line d survives at 230000 and goes at 230001.
    Log().Clear();
    EXPECT_EQ(Log().ShownCount(), 0);
    Now() = 200000;
    Log().UpdateTimer(); // the clock starts again while the log is empty
    Log().AddLine(Line(0, "d"));
    Now() = 230000;
    Log().UpdateTimer();
    EXPECT_EQ(Log().dqLines.size(), 1u);
    Now() = 230001;
    Log().UpdateTimer();
    EXPECT_TRUE(Log().dqLines.empty());
}

TEST_F(ChatLogTest, DrawRendersTheShownLinesAndNothingWhileHidden)
{
    Log().SetMode(CChatLog::MODE_SMALL);
    for (const char* text : {"a", "b"})
        Log().AddLine(Line(0, text));
    // Counts the DrawPrimitive calls made by one Draw of the log.
    auto draws = [this] {
        harness.Device().ClearCalls();
        Log().Draw();
        return harness.Device().Count(D3DCall::DrawPrimitive);
    };
    std::size_t const two = draws();
    EXPECT_GT(two, 0u);
    // With one line fewer, fewer primitives are drawn. In hidden mode nothing is drawn at all.
    Log().RemoveOldest();
    EXPECT_GT(two, draws()) << "one line fewer drawn";
    Log().SetMode(CChatLog::MODE_HIDDEN);
    EXPECT_EQ(draws(), 0u);
}

TEST_F(ChatLogTest, ALongLineOfBreaksStaysInsideItsRow)
{
    Log().SetMode(CChatLog::MODE_LARGE);
    // The 255 break characters plus the "Bob : " prefix come out as a stored line of exactly 255
    // characters, which still takes a single row.
    Log().AddLine(Line(0, std::string(255, '|')));
    ASSERT_EQ(Log().dqLines.size(), 1u);
    EXPECT_EQ(Log().dqLines.back()->strText.size(), 255u) << "the line is cut to 255 characters";
    EXPECT_EQ(Log().ShownCount(), 1);
}

enum class Balloon { None, Set };

TEST_F(ChatLogTest, AddLineSetsTheReplyTargetNamesGuildNoticesAndShowsBalloons)
{
    // Member id 5 lets a guild line from id 5 be shown under the member's name.
    Community().guildMembers.push_back({.nId = 5, .strName = "Guildie"});
    struct Case {
        const char* what;
        sChatMsg msg;
        BYTE channel;
        BYTE showDialogue;
        const char* stored; // null: nothing stored
        const char* target; // the reply target afterwards ("old" unchanged)
        Balloon balloon;
    };
    // A whisper with partner id 0 stores nothing and gives an alert. A whisper from Bob sets the
    // reply target only while the channel is not 1, and the player's own echo never sets it. Guild
    // lines replace the sender name with "Me" or the member's name when the id matches. Plain chat
    // sets Bob's balloon only when bShowDialogue is 1.
    const Case cases[] = {
        {"whisper to nobody", Whisper("Bob", 0, ""), 0, 1, nullptr, "old", Balloon::None},
        {"whisper from Bob", Whisper("Bob", 9, "Bob"), 0, 1, "Bob : psst", "Bob", Balloon::None},
        {"whisper while whispering", Whisper("Bob", 9, "Bob"), 1, 1, "Bob : psst", "old", Balloon::None},
        {"own echo", Whisper(kOwnName, 9, "Bob"), 0, 1, "Me : psst", "old", Balloon::None},
        {"guild notice of mine", Line(6, "hi", "x", kOwn), 0, 1, "Me : hi", "old", Balloon::None},
        {"guild notice of a member", Line(6, "hi", "x", 5), 0, 1, "Guildie : hi", "old", Balloon::None},
        {"guild notice of a stranger", Line(6, "hi", "x", 6), 0, 1, "x : hi", "old", Balloon::None},
        {"plain chat, balloons on", Line(0, "hey"), 0, 1, "Bob : hey", "old", Balloon::Set},
        {"plain chat, balloons off", Line(0, "hey"), 0, 0, "Bob : hey", "old", Balloon::None},
        {"plain chat of someone away", Line(0, "hey", "Zed", 99), 0, 1, "Zed : hey", "old", Balloon::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log, alerts, whisper targets, Bob's balloon, reply target, channel and dialogue
        // option are all reset so each case starts alike.
        Log().Clear();
        Said().clear();
        Community().whisperTargets.clear();
        Player(kBob)->strChat.clear();
        g_LocalPlayer.strWhisperTarget = "old";
        g_LocalPlayer.byChatChannel = c.channel;
        g_GameOption.bShowDialogue = c.showDialogue;

        Log().AddLine(c.msg);
        if (c.stored == nullptr) {
            EXPECT_TRUE(Log().dqLines.empty());
            ASSERT_EQ(Said().size(), 1u);
            EXPECT_EQ(Said()[0].first, "Not connected or the Name does not exist.");
            EXPECT_EQ(Said()[0].second, 2);
            EXPECT_TRUE(Community().whisperTargets.empty());
        } else {
            ASSERT_EQ(Log().dqLines.size(), 1u);
            EXPECT_EQ(Log().dqLines[0]->strText, c.stored);
        }
        // Any kind-1 message with a non-zero partner, the own echo included, records that
        // partner's id 9 under the name "Bob".
        if (c.msg.byKind == 1 && c.msg.nPartnerId != 0) {
            ASSERT_EQ(Community().whisperTargets.size(), 1u);
            EXPECT_EQ(Community().FindWhisperTarget("Bob"), 9u);
        }
        EXPECT_EQ(g_LocalPlayer.strWhisperTarget, c.target);
        // When the reply target becomes Bob, the whisper name edit shows the name too.
        if (std::string(c.target) == "Bob") {
            EXPECT_EQ(
                ui->GetString(WND_CHAT_INPUT, ControlId(ChatInputControl::WhisperName), QuorGameEngine::UIGET_TEXT),
                "Bob");
        }
        EXPECT_EQ(Player(kBob)->strChat, c.balloon == Balloon::Set ? "hey" : "");
    }
}

TEST_F(ChatLogTest, EmotesMatchTheWholeFirstWordAndNeverSendChat)
{
    struct Case {
        const char* text;
        int action; // 0: nothing sent
    };
    // Only a case-exact whole first word counts, and anything after it is ignored. Aliases share
    // an action: "/Sorrow" and "/Sob" give 6, and "/Greetings", "/Hi" and "/Hello" give 5.
    // Unmatched, bare or empty text sends nothing.
    const Case cases[] = {
        {"/Sit", 1},    {"/Sorrow", 6},     {"/Sob", 6},   {"/Greetings", 5}, {"/Hi", 5},
        {"/Hello", 5},  {"/Love", 4},       {"/Dance", 3}, {"/Dance now", 3}, {"/dance", 0},
        {"/Dancer", 0}, {"/I love you", 0}, {"/", 0},      {"", 0},           {"/Sit a b c d e f g h i j k l", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        messages().clear();
        // The parser returns 1 for every input here, matched or not.
        EXPECT_EQ(ParseEmoteCommand(c.text), 1);
        if (c.action == 0) {
            EXPECT_TRUE(messages().empty());
        } else {
            ExpectOneMessage(CS_ACTION, {10, static_cast<BYTE>(c.action), 0, 0, 0, 0, 0, 0});
        }
    }
}

} // namespace
