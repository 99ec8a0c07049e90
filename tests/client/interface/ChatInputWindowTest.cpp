// The chat input's handler (lines by channel, emotes, whispers, Tab and the Enter focus) and the
// hornpipe's (shouts and the guild notice), driven through the demo layout's edit boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChatPartyFixture.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "interface/WindowIds.h"
#include "interface/WindowToggles.h"
#include "interface/windows/ChatInputWindow.h"
#include "interface/windows/HornpipeWindow.h"
#include "net/Opcodes.h"
#include "requests/Requests.h"
#include "win32/Window.h"

namespace {

using requests_test::Captured;

// Fixture for the chat input and hornpipe handlers: after the base chat/party setup it shows both
// windows, so the edits they hold can take focus and text.
class ChatInputWindowTest : public quortest::ChatPartyTest {
protected:
    void SetUp() override
    {
        ChatPartyTest::SetUp();
        // If the base setup failed fatally, the windows are not shown and the test body runs
        // without them.
        if (HasFatalFailure())
            return;
        ui->Show(WND_CHAT_INPUT, -1);
        ui->Show(WND_HORNPIPE, -1);
    }

    // Types the keys into the window's edit, as the keyboard would, and hands every event the
    // window posted to its handler.
    void Type(int wnd, int control, const std::string& keys, void (*handler)(int))
    {
        ui->SetFocus(wnd, -1);
        ui->SetFocus(wnd, control);
        // Each character goes in as a WM_CHAR. The cast through unsigned char keeps bytes above
        // 127 from turning into negative values.
        for (const char key : keys)
            ui->ProcessIME(nullptr, WM_CHAR, static_cast<unsigned char>(key), 0);
        // TakePosts drains everything posted while typing. Only events from the window under test
        // reach the handler, and the value is narrowed to the int the handler takes.
        for (const auto& [window, value] : quortest::UIManagerHarness::TakePosts()) {
            if (static_cast<int>(window) == wnd)
                handler(static_cast<int>(value));
        }
    }
    // The trailing carriage return is the Enter key, so the whole line is submitted as one event.
    void Say(const std::string& line) { Type(WND_CHAT_INPUT, kLine, line + "\r", OnChatInputEvent); }

    // What SendChat writes for these values.
    static std::vector<Captured> ChatBytes(BYTE kind, DWORD id, const std::string& text, const std::string& name)
    {
        // The captured messages are saved and cleared, SendChat runs alone, and the list is
        // restored. This is why the case table can be built while other messages are still
        // recorded.
        auto saved = messages();
        messages().clear();
        SendChat(kind, id, text, name);
        std::vector<Captured> sent = messages();
        messages() = saved;
        return sent;
    }
    static void ExpectSent(const std::vector<Captured>& expected)
    {
        // The count is asserted first so the indexing below stays in range. Bodies are compared as
        // hex text, so a mismatch shows readable bytes.
        ASSERT_EQ(messages().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(messages()[i].opcode, expected[i].opcode);
            EXPECT_EQ(requests_test::HexText(messages()[i].body), requests_test::HexText(expected[i].body));
        }
    }

    static constexpr int kName = ControlId(ChatInputControl::WhisperName);
    static constexpr int kLine = ControlId(ChatInputControl::Line);
};

enum class Party { Out, In };

TEST_F(ChatInputWindowTest, ALineGoesOutOnItsChannelOrAsAnEmote)
{
    Community().AddWhisperTarget(kAnn, "Ann");
    struct Case {
        const char* what;
        BYTE channel;
        const char* name;
        Party party;
        const char* line;
        std::vector<Captured> sent;
        const char* said; // the alert instead, or null
    };
    // The CS_ACTION body the emote test in ChatLogTest also expects for "/Dance": 10, action 3,
    // then six zero bytes.
    const std::vector<BYTE> dance = {10, 3, 0, 0, 0, 0, 0, 0};
    // Emote lines send the same CS_ACTION on every channel tried, while lowercase "/dance" sends
    // nothing. The whisper name "Ann" resolves to kAnn with an empty name, but "Zed" goes as id 0
    // plus the name. Channel 6 sends CS_GUILD_CHAT with its own body instead of SendChat's.
    const Case cases[] = {
        {"plain", 0, "", Party::Out, "hello", ChatBytes(0, 0, "hello", ""), nullptr},
        {"emote on 0", 0, "", Party::Out, "/Dance", {{CS_ACTION, 8, dance}}, nullptr},
        {"emote on 1", 1, "Ann", Party::Out, "/Dance", {{CS_ACTION, 8, dance}}, nullptr},
        {"emote on 5", 5, "", Party::In, "/Dance", {{CS_ACTION, 8, dance}}, nullptr},
        {"emote on 6", 6, "", Party::Out, "/Dance", {{CS_ACTION, 8, dance}}, nullptr},
        {"not an emote", 0, "", Party::Out, "/dance", {}, nullptr},
        {"whisper, no name", 1, "", Party::Out, "hi", {}, "Target has not been selected."},
        {"whisper, recent partner", 1, "Ann", Party::Out, "hi", ChatBytes(1, kAnn, "hi", ""), nullptr},
        {"whisper, other name", 1, "Zed", Party::Out, "hi", ChatBytes(1, 0, "hi", "Zed"), nullptr},
        {"party, in one", 5, "", Party::In, "go", ChatBytes(5, 0, "go", ""), nullptr},
        {"party, in none", 5, "", Party::Out, "go", {}, "You have not joined any party."},
        {"guild", 6, "", Party::Out, "yo", {{CS_GUILD_CHAT, 0, {6, 3, 0, 'y', 'o', 0}}}, nullptr},
        {"other channel", 3, "", Party::Out, "x", ChatBytes(3, 0, "x", ""), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_LocalPlayer.byChatChannel = c.channel;
        // Any non-zero party id counts as being in a party; 77 has no other meaning here.
        Community().dwPartyId = c.party == Party::In ? 77 : 0;
        ui->SetString(WND_CHAT_INPUT, kName, c.name, QuorGameEngine::GetFont("Arial", 15));
        // The focus flag is raised before each line, so the check below proves that Enter cleared
        // it in every case.
        g_LocalPlayer.bChatFocus = 1;
        messages().clear();
        Said().clear();

        Say(c.line);
        ExpectSent(c.sent);
        EXPECT_EQ(g_LocalPlayer.bChatFocus, 0);
        if (c.said != nullptr) {
            ASSERT_EQ(Said().size(), 1u);
            EXPECT_EQ(Said()[0].first, c.said);
            // Each alert is recorded with 2 as its second value.
            EXPECT_EQ(Said()[0].second, 2);
        } else {
            EXPECT_TRUE(Said().empty());
        }
    }
}

TEST_F(ChatInputWindowTest, EnterInTheNameEditSetsTheWhisperTarget)
{
    // Enter in the name edit stores the typed text as the whisper target, leaves it in the edit
    // and sends nothing.
    Type(WND_CHAT_INPUT, kName, "Friend\r", OnChatInputEvent);
    EXPECT_EQ(g_LocalPlayer.strWhisperTarget, "Friend");
    EXPECT_EQ(ui->GetString(WND_CHAT_INPUT, kName, QuorGameEngine::UIGET_TEXT), "Friend");
    EXPECT_TRUE(messages().empty());
}

TEST_F(ChatInputWindowTest, TabMovesTheFocusBetweenNameAndLine)
{
    // Tab swaps the focus between the line and the name edit, so two presses return to the line.
    ui->SetFocus(WND_CHAT_INPUT, kLine);
    OnChatInputEvent(QuorGameEngine::UI_EDIT_TAB);
    EXPECT_TRUE(ui->IsFocus(WND_CHAT_INPUT, kName));
    OnChatInputEvent(QuorGameEngine::UI_EDIT_TAB);
    EXPECT_TRUE(ui->IsFocus(WND_CHAT_INPUT, kLine));
}

TEST_F(ChatInputWindowTest, AnEmptyEnterKeepsTheFocusOnlyRightAfterTheEnterKeyFocusedTheLine)
{
    // FocusChatInput stands for the Enter key: it raises bChatFocus and puts the focus on the
    // line.
    FocusChatInput();
    ASSERT_EQ(g_LocalPlayer.bChatFocus, 1);
    ASSERT_TRUE(ui->IsFocus(WND_CHAT_INPUT, kLine));
    EXPECT_TRUE(Shown(WND_CHAT_INPUT)) << "the input line is shown with the small log";

    // The first empty Enter only clears bChatFocus and keeps the line focused. The next empty
    // Enter, with the flag already 0, drops the focus and ends editing, and neither sends a
    // message.
    Type(WND_CHAT_INPUT, kLine, "\r", OnChatInputEvent); // the Enter that focused it
    EXPECT_TRUE(ui->IsFocus(WND_CHAT_INPUT, kLine));
    EXPECT_EQ(g_LocalPlayer.bChatFocus, 0);

    Type(WND_CHAT_INPUT, kLine, "\r", OnChatInputEvent); // a later empty Enter
    EXPECT_FALSE(ui->IsFocus(WND_CHAT_INPUT, kLine));
    EXPECT_FALSE(ui->IsOnEditing());
    EXPECT_TRUE(messages().empty());
}

TEST_F(ChatInputWindowTest, AHornShoutsByItsKindAndStaysOpenForTheNext)
{
    // Each pair maps a pending horn choice to the kind passed to SendChat. For example, horn 2
    // shouts with kind 10 and horn 5 with kind 0.
    const std::pair<DWORD, BYTE> kinds[] = {{2, 10}, {3, 11}, {4, 12}, {8, 15}, {5, 0}};
    int const line = ControlId(HornpipeControl::Line);
    int const ok = ControlId(HornpipeControl::Ok);
    for (const auto& [horn, kind] : kinds) {
        SCOPED_TRACE(horn);
        g_LocalPlayer.nPendingChoice = horn;
        messages().clear();
        // Two shouts per horn show that Ok sends, clears the line and keeps the window open and
        // focused for the next one.
        for (const char* text : {"hi all", "again"}) {
            ui->SetString(WND_HORNPIPE, line, text, QuorGameEngine::GetFont("Arial", 15));
            OnHornpipeEvent(ok);
        }
        // The expected messages are the two SendChat outputs, one after the other.
        std::vector<Captured> expected = ChatBytes(kind, 0, "hi all", "");
        for (const Captured& second : ChatBytes(kind, 0, "again", ""))
            expected.push_back(second);
        ExpectSent(expected);
        EXPECT_TRUE(Shown(WND_HORNPIPE));
        EXPECT_EQ(ui->GetString(WND_HORNPIPE, line, QuorGameEngine::UIGET_TEXT), "");
        EXPECT_TRUE(ui->IsFocus(WND_HORNPIPE, line));
    }
    OnHornpipeEvent(ControlId(HornpipeControl::Cancel));
    EXPECT_FALSE(Shown(WND_HORNPIPE));
}

TEST_F(ChatInputWindowTest, TheGuildNoticePostsOnceAndClosesAndOtherPostValuesDoNothing)
{
    int const line = ControlId(HornpipeControl::Line);
    int const ok = ControlId(HornpipeControl::Ok);
    ui->SetString(WND_HORNPIPE, line, "meet", QuorGameEngine::GetFont("Arial", 15));
    // The upper 16 bits of the event value select the purpose. With 2 there, Ok sends nothing and
    // the window stays open.
    OnHornpipeEvent(2 << 16 | ok);
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(Shown(WND_HORNPIPE));

    // With kHornpipeGuildNotice in the upper bits, Ok sends exactly one CS_GUILD_NOTICE, hides the
    // window and empties the line.
    OnHornpipeEvent(kHornpipeGuildNotice << 16 | ok);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].opcode, CS_GUILD_NOTICE);
    EXPECT_FALSE(Shown(WND_HORNPIPE));
    EXPECT_EQ(ui->GetString(WND_HORNPIPE, line, QuorGameEngine::UIGET_TEXT), "");

    ui->Show(WND_HORNPIPE, -1);
    // Cancel with the guild notice value sends nothing more and leaves the window hidden.
    OnHornpipeEvent(kHornpipeGuildNotice << 16 | ControlId(HornpipeControl::Cancel));
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_FALSE(Shown(WND_HORNPIPE));
}

} // namespace
