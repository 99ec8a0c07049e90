// The login window's two views and the server window's buttons through the window handler
// table, with the send gate captured and the login scene found through its view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIRecords.h"
#include "UIManagerHarness.h"
#include "data/ClientApp.h"
#include "handlers/LoginWindowEvents.h"
#include "handlers/UIEventTable.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LoginListView.h"
#include "interface/NoticeKinds.h"
#include "interface/UIEventHandlers.h"
#include "interface/WindowIds.h"
#include "net/Opcodes.h"
#include "net/ServerConnection.h"
#include "shell/NetworkHooks.h"
#include "win32/Window.h"

namespace {

using QuorGameEngine::CUIManager;
using QuorGameEngine::UIGET_TEXT;
using QuorGameEngine::UIGET_VALUE;

// The notice's text lands in an edit box here so that the test can read it back.
constexpr const char* kLayout = "template 1 1 0  0 0 40 20 1 1 0  0 0 40 20 1 1 0  0 0 40 20 1 1 0\n"
                                "template 3 2 0  0 0 160 20 1 1 0\n"
                                "template 6 3 0  0 0 100 20 1 1 0\n"
                                "frame 56 300 150 200 0\ncontrol 1 120 100 1 1\ncontrol 2 10 10 2 3\n"
                                "frame 105 1024 768 1 0\n"
                                "control 2 492 280 12 3\ncontrol 2 492 312 13 3\n"
                                "control 1 362 360 14 1\ncontrol 1 562 360 15 1\ncontrol 1 462 360 16 1\n"
                                "control 3 372 312 17 6\ncontrol 3 372 280 18 6\ncontrol 3 372 264 19 6\n"
                                "control 3 372 292 20 6\ncontrol 3 372 320 21 6\ncontrol 3 372 348 22 6\n"
                                "control 3 372 376 23 6\n"
                                "control 2 492 292 24 3\ncontrol 2 492 320 25 3\ncontrol 2 492 348 26 3\n"
                                "control 2 492 376 27 3\n"
                                "control 1 402 470 28 1\ncontrol 1 522 470 29 1\n"
                                "frame 106 1024 768 1 0\ncontrol 1 414 640 12 1\ncontrol 1 574 640 13 1\n";

// One outgoing message caught at the send gate: the opcode is read little-endian from the first
// two bytes, and the body is everything after the 4-byte header, so bytes 2 and 3 are not kept.
struct Sent {
    WORD opcode;
    std::vector<BYTE> body;
};
// Filled by the capture hook installed in SetUp; tests clear it before an action and count its
// entries to tell whether a handler sent anything.
std::vector<Sent> g_sent;

// Counts the connect requests the server window's OK makes.
class CountingList : public CLoginListView {
public:
    void AddWorld(BYTE, const char*, const char*) override {}
    void AddChannel(BYTE, BYTE, const char*, const char*, BYTE, WORD, DWORD, const char*) override {}
    void SetChannelStatus(BYTE, BYTE, BYTE, WORD) override {}
    void SetListState(int) override {}
    void MakeCurrent() override {}
    // Only this override does anything: each call bumps the counter the server-list test reads
    // back.
    void ConnectChannel() override { ++connects; }
    int connects = 0;
};
// Handed out by g_pfnFindLoginList in SetUp, so the server window's OK reaches this object; its
// counter is reset before every test.
CountingList g_list;

// With a null window handle PeekMessageA removes WM_CLOSE posted to any window of this thread or
// to the thread itself, so each call returns only the closes posted since the previous drain.
int TakeCloses()
{
    int closes = 0;
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE))
        ++closes;
    return closes;
}

class LoginWindowEventsTest : public ::testing::Test {
protected:
    // Globals are reset in a fixed order: the layout is loaded and only the login frame is shown,
    // the manager is published, the handler map is emptied before registration, and the connection
    // is marked connected so sends reach the hook. The final TakeCloses drops any WM_CLOSE left
    // pending, so close counts in a test start at zero.
    void SetUp() override
    {
        std::string error;
        manager = ui.Load(kLayout, error);
        ASSERT_NE(manager, nullptr) << error;
        manager->CloseAll();
        manager->Show(WND_LOGIN, -1);
        g_pUIManager = manager;
        g_UIEventHandlerMap.clear();
        RegisterUIEventHandlers();
        InstallNetworkHooks();
        g_sent.clear();
        g_pfnSendCaptureHook = [](const BYTE* message, int size) {
            // An ASSERT inside the lambda only returns from the lambda; a message under 4 bytes
            // has no full header, so it is recorded as a failure and not pushed.
            ASSERT_GE(size, 4);
            g_sent.push_back({static_cast<WORD>(message[0] | message[1] << 8), {message + 4, message + size}});
        };
        g_ServerConnection.bConnected = 1;
        g_list.connects = 0;
        g_pfnFindLoginList = [] { return static_cast<CLoginListView*>(&g_list); };
        TakeCloses();
    }
    // Every hook and global set in SetUp is cleared, so nothing outside this fixture sees pointers
    // into it or the faked connected flag.
    void TearDown() override
    {
        g_pfnFindLoginList = nullptr;
        g_pfnSendCaptureHook = nullptr;
        g_ServerConnection.bConnected = 0;
        g_pUIManager = nullptr;
        g_UIEventHandlerMap.clear();
    }

    // Always writes into the login frame; an empty string leaves the control with no text, which
    // is how the tests blank a field.
    void Type(int control, const char* text)
    {
        manager->SetString(WND_LOGIN, control, text, QuorGameEngine::GetFont("Arial", 15));
    }
    std::string Text(int frame, int control)
    {
        // Zero-filled, so a control with no text reads back as an empty string.
        char buffer[128] = {};
        manager->GetString(frame, control, buffer, UIGET_TEXT);
        return buffer;
    }
    // Returns an empty string when no notice is up; otherwise it reads control 2 of the OK notice
    // frame, where the layout places the notice's text.
    std::string NoticeText() { return manager->IsNotice() ? Text(WND_NOTICE_OK, 2) : std::string(); }
    // Fires the handler as if the given control of the login frame had raised its event; the
    // number is a control id or UI_EDIT_TAB.
    void Login(int control) { DispatchUIEvent(WND_LOGIN, control); }

    quortest::UIManagerHarness ui;
    CUIManager* manager = nullptr;
};

TEST(EqualIgnoringCaseCp949Test, LettersFoldDoubleByteCharactersDoNot)
{
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    // Each row gives two strings and whether the helper must call them equal; the rows cover a
    // length mismatch, empty input, non-letters and the double-byte rules noted inline.
    const std::vector<Case> cases = {
        {"Secret", "sECRET", true},
        {"abc", "abcd", false},
        {"", "", true},
        {"a1!", "A1!", true},
        {"\xB0\xA1x", "\xB0\xA1X", true},
        // A trail byte in the letter range is part of its character: not folded.
        {"\x81\x41", "\x81\x61", false},
        {"\xB0\xA1", "\xB0\xA2", false},
        // A lead byte at the very end stands alone.
        {"a\xB0", "A\xB0", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EqualIgnoringCaseCp949(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

TEST_F(LoginWindowEventsTest, ChangePasswordChecksInOrder)
{
    struct Case {
        const char* account;
        const char* current;
        const char* fresh;
        const char* confirm;
        const char* notice; // null: sent
    };
    // Each row breaks one field and keeps later ones usable, so the notice shows which check runs
    // first. For example, "abc" with an empty confirmation gets the length notice, not the
    // confirmation notice, so length is checked before confirmation. "Abcd" against "aBCD" shows
    // the same-password check ignores case. The "abcd"/"ABCD" row is sent, showing the
    // confirmation match ignores case too, while the \x81 row follows the helper's double-byte
    // rule.
    const std::vector<Case> cases = {
        {"", "old", "abcd", "abcd", "Enter password"},
        {"kim", "", "abcd", "abcd", "Enter password"},
        {"kim", "old", "", "", "Enter New Password"},
        {"kim", "old", "abc", "", "Enter more than 4 digits"},
        {"kim", "old", "abc", "abc", "Enter more than 4 digits"},
        {"kim", "old", "abcd", "", "Enter confirm New Password"},
        {"kim", "Abcd", "aBCD", "aBCD", "Can't change same password.|Enter another password"},
        {"kim", "old", "abcd", "abce", "Dismatched New Password |and Confirm Password.|Enter again"},
        {"kim", "old", "\x81\x41zz", "\x81\x61zz", "Dismatched New Password |and Confirm Password.|Enter again"},
        {"kim", "old", "abcd", "ABCD", nullptr},
        {"kim", "old1", "abcd", "abcd", nullptr},
    };
    // Control 16 swaps to the change-password view, whose edits are 24 to 27 and whose change
    // button is 28.
    Login(16);
    for (const Case& c : cases) {
        manager->HideNotice(WND_NOTICE_OK);
        // A successful row leaves button 28 at state 2, so it is set back to -1 before each row.
        manager->SetData(WND_LOGIN, 28, QuorGameEngine::UISET_STATE, -1, 0, 0);
        g_sent.clear();
        Type(24, c.account);
        Type(25, c.current);
        Type(26, c.fresh);
        Type(27, c.confirm);
        Login(28);
        if (c.notice != nullptr) {
            EXPECT_EQ(NoticeText(), c.notice) << c.fresh << " " << c.confirm;
            EXPECT_TRUE(g_sent.empty()) << c.fresh;
            // A failed check leaves the button enabled at -1.
            EXPECT_EQ(manager->GetData(WND_LOGIN, 28, UIGET_VALUE), -1) << c.fresh;
            continue;
        }
        EXPECT_FALSE(manager->IsNotice()) << NoticeText();
        ASSERT_EQ(g_sent.size(), 1u) << c.current;
        EXPECT_EQ(g_sent[0].opcode, CS_PASSWORD_CHANGE);
        const std::string body(g_sent[0].body.begin(), g_sent[0].body.end());
        // Only the presence of both passwords in the body is checked, not their layout.
        EXPECT_NE(body.find(c.current), std::string::npos);
        EXPECT_NE(body.find(c.fresh), std::string::npos);
        EXPECT_EQ(manager->GetData(WND_LOGIN, 28, UIGET_VALUE), 2);
    }
}

TEST_F(LoginWindowEventsTest, ChangeButtonDoesNothingWhileDisabledOrUnderANotice)
{
    Login(16);
    Type(24, "kim");
    Type(25, "old");
    Type(26, "abcd");
    Type(27, "abcd");
    // State 2 marks the change button disabled.
    manager->SetData(WND_LOGIN, 28, QuorGameEngine::UISET_STATE, 2, 0, 0);
    // Enter in the confirmation edit sends nothing while the button is disabled.
    Login(27);
    EXPECT_TRUE(g_sent.empty());
    manager->SetData(WND_LOGIN, 28, QuorGameEngine::UISET_STATE, -1, 0, 0);
    // With the button enabled again, a notice on screen still blocks both the button and Enter.
    ASSERT_TRUE(manager->ShowNotice("up", NOTICE_STYLE_OK, NOTICE_NONE, 400, 300));
    Login(28);
    EXPECT_TRUE(g_sent.empty());
    manager->HideNotice(WND_NOTICE_OK);
    Login(27); // Enter in the confirmation edit
    EXPECT_EQ(g_sent.size(), 1u);
}

TEST_F(LoginWindowEventsTest, LoginButtonSendsTheTypedAccountAndDisablesItself)
{
    Type(12, "tester");
    Type(13, "secret");
    Login(14);
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].opcode, CS_LOGIN);
    const std::string body(g_sent[0].body.begin(), g_sent[0].body.end());
    // The length argument 13 keeps the literal from being cut at its first embedded NUL, and rfind
    // at position 0 only matches when the body starts with those 13 bytes.
    EXPECT_EQ(body.rfind(std::string("\x07\x00tester\x00\x02\x00"
                                     "1\x00",
                                     13),
                         0),
              0u)
        << "the account, then mode \"1\"";
    EXPECT_EQ(body.find("secret"), std::string::npos) << "the typed password is not sent";
    // After sending, the login button is disabled at value 2.
    EXPECT_EQ(manager->GetData(WND_LOGIN, 14, UIGET_VALUE), 2);
    // Enter in the password box does nothing while the button is disabled.
    Login(13);
    EXPECT_EQ(g_sent.size(), 1u);
}

TEST_F(LoginWindowEventsTest, EnterInThePasswordBoxNeedsBothTextsAndNoNotice)
{
    struct Case {
        const char* account;
        const char* password;
        bool notice;
        bool sent;
    };
    const std::vector<Case> cases = {
        {"tester", "pw", false, true},
        {"", "pw", false, false},
        {"tester", "", false, false},
        {"tester", "pw", true, false},
    };
    for (const Case& c : cases) {
        g_sent.clear();
        manager->HideNotice(WND_NOTICE_OK);
        manager->SetData(WND_LOGIN, 14, QuorGameEngine::UISET_STATE, -1, 0, 0);
        // The notice is raised before typing, so only the notice check differs from the first row.
        if (c.notice) {
            ASSERT_TRUE(manager->ShowNotice("up", NOTICE_STYLE_OK, NOTICE_NONE, 400, 300));
        }
        Type(12, c.account);
        Type(13, c.password);
        Login(13);
        EXPECT_EQ(g_sent.size(), c.sent ? 1u : 0u) << c.account << "/" << c.password << " " << c.notice;
    }
    // The button itself sends without testing the texts, but not under a notice.
    g_sent.clear();
    // The last row's notice is still up, so the button sends nothing even though both texts are
    // filled.
    Login(14);
    EXPECT_TRUE(g_sent.empty());
    manager->HideNotice(WND_NOTICE_OK);
    Login(14);
    EXPECT_EQ(g_sent.size(), 1u);
}

TEST_F(LoginWindowEventsTest, ViewsSwapAndTabWalksTheEdits)
{
    Type(12, "typed");
    Login(16);
    // Every control of the login view is hidden after the swap to the change-password view.
    for (int control : {14, 15, 16, 12, 13, 18, 17})
        EXPECT_FALSE(manager->IsShow(WND_LOGIN, control)) << control;
    for (int control : {19, 20, 23, 24, 27, 28, 29})
        EXPECT_TRUE(manager->IsShow(WND_LOGIN, control)) << control;
    // Swapping views empties the account text typed before the swap.
    EXPECT_EQ(Text(WND_LOGIN, 12), "");
    EXPECT_TRUE(manager->IsFocus(WND_LOGIN, 24));
    // Enter walks 24 -> 25 -> 26 -> 27; Tab from 27 goes back to 24.
    Login(24);
    EXPECT_TRUE(manager->IsFocus(WND_LOGIN, 25));
    Login(25);
    Login(26);
    EXPECT_TRUE(manager->IsFocus(WND_LOGIN, 27));
    Login(QuorGameEngine::UI_EDIT_TAB);
    EXPECT_TRUE(manager->IsFocus(WND_LOGIN, 24));
    Login(QuorGameEngine::UI_EDIT_TAB);
    EXPECT_TRUE(manager->IsFocus(WND_LOGIN, 25));

    Type(25, "left");
    Login(29);
    for (int control : {14, 15, 16, 12, 13, 18, 17})
        EXPECT_TRUE(manager->IsShow(WND_LOGIN, control)) << control;
    for (int control : {19, 24, 28, 29})
        EXPECT_FALSE(manager->IsShow(WND_LOGIN, control)) << control;
    // Swapping back empties the change-password edits as well.
    EXPECT_EQ(Text(WND_LOGIN, 25), "");
    // In the login view Tab goes 12 -> 13 and from anything else to 12.
    Login(QuorGameEngine::UI_EDIT_TAB);
    EXPECT_TRUE(manager->IsFocus(WND_LOGIN, 12));
    Login(QuorGameEngine::UI_EDIT_TAB);
    EXPECT_TRUE(manager->IsFocus(WND_LOGIN, 13));
    Login(12);
    EXPECT_TRUE(manager->IsFocus(WND_LOGIN, 13));
}

TEST_F(LoginWindowEventsTest, ExitButtonsPostCloseAndOkConnectsUnlessANoticeIsUp)
{
    // Control 15 of the login frame posts one WM_CLOSE.
    Login(15);
    EXPECT_EQ(TakeCloses(), 1);
    // Button 12 of the server window closes the same way.
    DispatchUIEvent(WND_SERVER_LIST, 12);
    EXPECT_EQ(TakeCloses(), 1);
    // Button 13 is OK: with no notice up it calls ConnectChannel on the list view found through
    // g_pfnFindLoginList.
    DispatchUIEvent(WND_SERVER_LIST, 13);
    EXPECT_EQ(g_list.connects, 1);
    ASSERT_TRUE(manager->ShowNotice("This server is busy.", NOTICE_STYLE_OK, NOTICE_NONE, 400, 300));
    // Under a notice, OK neither connects nor posts a close.
    DispatchUIEvent(WND_SERVER_LIST, 13);
    EXPECT_EQ(g_list.connects, 1);
    EXPECT_EQ(TakeCloses(), 0);
}

} // namespace
