// The answers to creating and deleting a character and to the password change, on the demo
// layout's windows, with the requests they send captured at the send gate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MessageBuilder.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIRecords.h"
#include "UIManagerHarness.h"
#include "handlers/AccountHandlers.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/CharacterWindows.h"
#include "interface/windows/LoginWindow.h"
#include "net/Opcodes.h"
#include "net/Packet.h"
#include "net/ServerConnection.h"
#include "shell/NetworkHooks.h"
#include "ui/UIFrame.h"
#include "writers/DemoInstallWriter.h"

namespace {

using QuorGameEngine::UIGET_TEXT;
using QuorGameEngine::UIGET_VALUE;
using QuorGameEngine::UISET_STATE;
using quortest::MessageBuilder;

// One captured system message, with its text and colour.
struct Message {
    std::string text;
    int colour;
};
// The hooks are captureless lambdas used as function pointers, so what they record has to live in
// globals. SetUp clears the globals for each test.
std::vector<Message> g_messages;
std::vector<WORD> g_sent;

constexpr int kCreate = ControlId(CharCreateControl::CreateButton);
constexpr int kName = ControlId(CharCreateControl::NameEdit);
constexpr int kChange = ControlId(LoginControl::ChangeButton);

class CharacterResultsTest : public ::testing::Test {
protected:
    // The demo layout is loaded and every window is closed, so only what a test shows is visible.
    // The send hook reads the opcode from the first two bytes, low byte first, and requires at
    // least 4 bytes. The connection is marked connected so that requests reach the send gate.
    void SetUp() override
    {
        std::string error;
        manager = ui.Load(QuorTools::kDemoLayoutText, error);
        ASSERT_NE(manager, nullptr) << error;
        manager->CloseAll();
        g_pUIManager = manager;
        g_messages.clear();
        g_sent.clear();
        g_pfnSystemMessageHook = [](const char* text, int colour) { g_messages.push_back({text, colour}); };
        InstallNetworkHooks();
        g_pfnSendCaptureHook = [](const BYTE* message, int size) {
            ASSERT_GE(size, 4);
            g_sent.push_back(static_cast<WORD>(message[0] | message[1] << 8));
        };
        g_ServerConnection.bConnected = 1;
    }
    void TearDown() override
    {
        // Resets the hooks, the connection flag and the manager pointer so that later tests start
        // without them.
        g_pfnSendCaptureHook = nullptr;
        g_pfnSystemMessageHook = nullptr;
        g_ServerConnection.bConnected = 0;
        g_pUIManager = nullptr;
    }

    // The handler is called directly, so the 0x4400 framed here is not what selects it.
    int Handle(int (*handler)(CPacket*), const MessageBuilder& body)
    {
        CPacket packet;
        body.Frame(packet, 0x4400);
        return handler(&packet);
    }
    std::string Text(int frame, int control)
    {
        char buffer[160] = {};
        manager->GetString(frame, control, buffer, UIGET_TEXT);
        return buffer;
    }
    // The notice's text, its lines joined by "|" again.
    std::string Notice()
    {
        // Returns "" when no notice is shown or its control 2 is missing. Otherwise the lines are
        // joined with "|", so a two-line notice compares with "first|second".
        QuorGameEngine::CUIFrameHandle* handle = manager->FindFrame(WND_NOTICE_OK);
        const QuorGameEngine::CUIControl* label = handle != nullptr ? handle->GetFrame()->FindControl(2) : nullptr;
        if (!manager->IsNotice() || label == nullptr)
            return "";
        std::string text;
        for (DWORD line = 0; line < label->GetText().GetLineNum(); ++line)
            text += (line > 0 ? "|" : "") + std::string(label->GetText().GetLineText(line));
        return text;
    }

    quortest::UIManagerHarness ui;
    QuorGameEngine::CUIManager* manager = nullptr;
};

TEST_F(CharacterResultsTest, CreateResults)
{
    struct Case {
        BYTE result;
        const char* text; // null: no system message
        int colour;
        bool shown; // the create button and the name edit shown again
        bool focus;
        bool asksList;
    };
    // Result 0 asks for the list again. Results 2, 5, 6 and 9 show their text in colour 2, show
    // the controls again and focus the name. Results 3 and 4 print "error(n)" and leave the
    // controls hidden. The unlisted 77 shows the controls with no message and no request.
    const Case cases[] = {
        {0, nullptr, 0, true, false, true},
        {2, "Same name exists.", 2, true, true, false},
        {5, "The character name is too long (9 characters maximum)", 2, true, true, false},
        {6, "There is an improper word.", 2, true, true, false},
        {9, "You cannot create anymore character.", 2, true, true, false},
        {3, "error(3)", 2, false, false, false},
        {4, "error(4)", 2, false, false, false},
        {77, nullptr, 0, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.result));
        // Each case starts from the same state: the window shown, the button and the name hidden,
        // and the focus released. Each outcome then comes from its own result alone.
        manager->Show(WND_CHAR_CREATE, -1);
        manager->Hide(WND_CHAR_CREATE, kCreate);
        manager->Hide(WND_CHAR_CREATE, kName);
        manager->SetReleaseFocus(WND_CHAR_CREATE, kName);
        g_messages.clear();
        g_sent.clear();
        // The body is the result byte followed by a u32, which none of the checks examine.
        EXPECT_EQ(Handle(OnCharacterCreate, MessageBuilder().u8(c.result).u32(0x12345678)), 1);
        if (c.text == nullptr) {
            EXPECT_TRUE(g_messages.empty());
        } else {
            ASSERT_EQ(g_messages.size(), 1u);
            EXPECT_EQ(g_messages[0].text, c.text);
            EXPECT_EQ(g_messages[0].colour, c.colour);
        }
        EXPECT_EQ(manager->IsShow(WND_CHAR_CREATE, kCreate), c.shown);
        EXPECT_EQ(manager->IsShow(WND_CHAR_CREATE, kName), c.shown);
        EXPECT_EQ(manager->IsFocus(WND_CHAR_CREATE, kName), c.focus);
        EXPECT_EQ(g_sent, c.asksList ? std::vector<WORD>{CS_CHARACTER_LIST} : std::vector<WORD>{});
    }
}

TEST_F(CharacterResultsTest, DeleteResults)
{
    // Result 0 asks for the list with no message. Result 9 prints "error(9)" in colour 0 and sends
    // nothing.
    EXPECT_EQ(Handle(OnCharacterDelete, MessageBuilder().u8(0)), 1);
    EXPECT_EQ(g_sent, std::vector<WORD>{CS_CHARACTER_LIST});
    EXPECT_TRUE(g_messages.empty());
    g_sent.clear();
    Handle(OnCharacterDelete, MessageBuilder().u8(9));
    EXPECT_TRUE(g_sent.empty());
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0].text, "error(9)");
    EXPECT_EQ(g_messages[0].colour, 0);
}

TEST_F(CharacterResultsTest, PasswordChangeResults)
{
    // Each case puts the login window into its change view: the login controls hidden, the change
    // controls shown, the emptied controls holding "typed", and the change button forced to state
    // 2.
    const LoginControl loginView[] = {
        LoginControl::LoginButton,  LoginControl::ExitButton, LoginControl::ToChangeButton, LoginControl::IdEdit,
        LoginControl::PasswordEdit, LoginControl::IdLabel,    LoginControl::PasswordLabel};
    const int changeView[] = {19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29};
    const int emptied[] = {24, 25, 26, 27, 12, 13};
    struct Case {
        BYTE result;
        const char* notice; // "" none
        bool loginView;
    };
    // Only result 0 returns to the login view and empties the typed fields. Results 1 to 3 stay in
    // the change view with a notice. Result 4 stays there with none.
    const Case cases[] = {
        {0, "", true},
        {1, "Incorrect Password.", false},
        {2, "Can't change same password.|Enter another password", false},
        {3, "Internal Error", false},
        {4, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.result));
        manager->CloseAll();
        manager->Show(WND_LOGIN, -1);
        for (LoginControl control : loginView)
            manager->Hide(WND_LOGIN, ControlId(control));
        for (int control : changeView)
            manager->Show(WND_LOGIN, control);
        for (int control : emptied)
            manager->SetString(WND_LOGIN, control, "typed", QuorGameEngine::GetFont("Arial", 15));
        manager->SetData(WND_LOGIN, kChange, UISET_STATE, 2, 0, 0);
        EXPECT_EQ(Handle(OnPasswordChange, MessageBuilder().u8(c.result)), 1);
        EXPECT_EQ(Notice(), c.notice);
        for (LoginControl control : loginView)
            EXPECT_EQ(manager->IsShow(WND_LOGIN, ControlId(control)), c.loginView) << ControlId(control);
        for (int control : changeView)
            EXPECT_EQ(manager->IsShow(WND_LOGIN, control), !c.loginView) << control;
        for (int control : emptied)
            EXPECT_EQ(Text(WND_LOGIN, control), c.loginView ? "" : "typed") << control;
        // The change button's forced state is cleared in every case.
        EXPECT_NE(manager->GetData(WND_LOGIN, kChange, UIGET_VALUE), 2);
        // The notice is hidden so that the next case's check starts without one.
        if (manager->IsNotice())
            manager->HideNotice(WND_NOTICE_OK);
    }
}

} // namespace
