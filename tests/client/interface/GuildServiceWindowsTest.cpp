// The guild NPC's windows: the board's list, message and write windows with their requests and
// the list they hold, the write window's focus moves and body, the fame window, the guild and
// fame NPC menus, and the mark file's checks and registration over files on disk.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ChatPartyFixture.h"
#include "MessageBuilder.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "ScopedTempDir.h"
#include "interface/NoticeKinds.h"
#include "interface/TextList.h"
#include "interface/WindowIds.h"
#include "interface/windows/Controls.h"
#include "interface/windows/GuildBoardWindow.h"
#include "interface/windows/GuildFameWindow.h"
#include "interface/windows/GuildMarkWindow.h"
#include "interface/windows/GuildNpcMenu.h"
#include "net/Opcodes.h"
#include "world/NpcInfo.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

using quortest::MessageBuilder;
using requests_test::HexText;

constexpr DWORD kGuild = 77;

class GuildServiceWindowsTest : public quortest::ChatPartyTest {
protected:
    void SetUp() override
    {
        ChatPartyTest::SetUp();
        // A fatal failure in the base set-up ends SetUp here, so the guild id and the clear below
        // never run on a fixture that isn't ready.
        if (HasFatalFailure())
            return;
        // Every guild request in these tests carries this id, 77, as its first u32.
        Player(kOwn)->dwGuildId = kGuild;
        // Sends made during the base set-up are dropped, so Sent() sees only what a test's own
        // calls produce.
        messages().clear();
    }
    void TearDown() override
    {
        // The board list is released before the base teardown, so a list that a test left alive is
        // freed while the fixture still exists.
        ReleaseGuildBoardList();
        ChatPartyTest::TearDown();
    }
    // The one request sent as opcode and body; "none" when not exactly one was sent.
    static std::string Sent()
    {
        // The count goes into the text, so a failing comparison shows how many requests went out;
        // for example, "none (0)" means nothing was sent and "none (2)" means two were sent.
        if (messages().size() != 1)
            return "none (" + std::to_string(messages().size()) + ")";
        return std::to_string(messages()[0].opcode) + ": " + HexText(messages()[0].body);
    }
    static std::string Request(WORD opcode, const MessageBuilder& body)
    {
        // This builds the expected side in the same "opcode: hex body" form as Sent(), so the two
        // compare as plain strings.
        return std::to_string(opcode) + ": " + HexText(body.Body());
    }
    // The list window as the page's bulletin tab opens it, with rows 30, 10 and 20.
    void OpenListWithRows()
    {
        g_LocalPlayer.OpenWindow(WND_GUILD_BOARD, 0);
        // The bulletin tab makes the list and sends its request; the clear at the end removes that
        // request, so later checks start from zero sends.
        OnGuildBoardEvent(ControlId(GuildBoardControl::BulletinTab));
        // Rows are added out of key order (30, 10, 20), so a delete can be checked against a key
        // rather than a position.
        for (int key : {30, 10, 20})
            g_LocalPlayer.pGuildBoardList->AddItem(key, "row " + std::to_string(key));
        messages().clear();
    }
    void SelectRow(int key)
    {
        CTextList& list = *g_LocalPlayer.pGuildBoardList->List();
        // The row is marked as chosen by writing the key and the selection flag straight into the
        // list, with no click involved.
        list.nSelectedKey = key;
        list.bySelected = 1;
    }
    // Text set in a font is the edit's typed text.
    void Type(int wnd, int control, const char* text)
    {
        ui->SetString(wnd, control, text, QuorGameEngine::GetFont("Arial", 15));
    }
    // This overload types into the board's write window, which most tests here use.
    void Type(int control, const char* text) { Type(WND_GUILD_BOARD_WRITE, control, text); }
    bool Focused(int control) { return ui->IsFocus(WND_GUILD_BOARD_WRITE, control); }
};

TEST_F(GuildServiceWindowsTest, TheBulletinTabMakesAFreshListAsksForItAndSwitchesWindows)
{
    g_LocalPlayer.OpenWindow(WND_GUILD_BOARD, 0);
    OnGuildBoardEvent(ControlId(GuildBoardControl::BulletinTab));
    // The list request's body is only the guild id.
    EXPECT_EQ(Sent(), Request(CS_GUILD_BOARD_LIST, MessageBuilder().u32(kGuild)));
    EXPECT_FALSE(Shown(WND_GUILD_BOARD));
    EXPECT_TRUE(Shown(WND_GUILD_BOARD_LIST));
    ASSERT_NE(g_LocalPlayer.pGuildBoardList, nullptr);
    const CTextList& list = *g_LocalPlayer.pGuildBoardList->List();
    EXPECT_EQ((std::vector<int>{list.nX, list.nY, list.nWidth, list.nRowHeight, list.nLayoutValue}),
              (std::vector<int>{760, 80, 240, 20, -1}));

    // From the message window the list is made anew: the old rows are gone.
    g_LocalPlayer.pGuildBoardList->AddItem(5, "old");
    g_LocalPlayer.CloseWindow(WND_GUILD_BOARD_LIST);
    g_LocalPlayer.OpenWindow(WND_GUILD_BOARD_MESSAGE, 0);
    messages().clear();
    OnGuildBoardMessageEvent(ControlId(GuildBoardMessageControl::BulletinTab));
    EXPECT_EQ(Sent(), Request(CS_GUILD_BOARD_LIST, MessageBuilder().u32(kGuild)));
    ASSERT_NE(g_LocalPlayer.pGuildBoardList, nullptr);
    EXPECT_TRUE(g_LocalPlayer.pGuildBoardList->List()->rows.empty());
    EXPECT_TRUE(Shown(WND_GUILD_BOARD_LIST));
    EXPECT_FALSE(Shown(WND_GUILD_BOARD_MESSAGE));
}

TEST_F(GuildServiceWindowsTest, TheListWindowsButtonsReleaseTheListOnceAndDeleteOnlyASelectedRow)
{
    // Each button is checked for what it opens and for leaving no list behind.
    struct Case {
        const char* what;
        GuildBoardListControl button;
        int opened; // 0: none
    };
    const Case cases[] = {
        {"close", GuildBoardListControl::Close, 0},
        {"status tab", GuildBoardListControl::StatusTab, WND_GUILD_BOARD},
        {"record tab", GuildBoardListControl::RecordTab, WND_GUILD_BOARD_WRITE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenListWithRows();
        // Each of the three buttons hides the list window and sets the list pointer back to null.
        OnGuildBoardListEvent(ControlId(c.button));
        EXPECT_FALSE(Shown(WND_GUILD_BOARD_LIST));
        EXPECT_EQ(g_LocalPlayer.pGuildBoardList, nullptr);
        if (c.opened != 0) {
            EXPECT_TRUE(Shown(c.opened));
        }
        // The window's own close releases again: nothing is left to free twice.
        g_LocalPlayer.CloseWindow(WND_GUILD_BOARD_LIST);
        EXPECT_EQ(Sent(), "none (0)");
        // The windows that a case may have opened are closed, so the next case starts with nothing
        // shown.
        g_LocalPlayer.CloseWindow(WND_GUILD_BOARD_WRITE);
        g_LocalPlayer.CloseWindow(WND_GUILD_BOARD);
    }
    // The record-tab case focused the write window's title edit, and closing that window did not
    // take the focus away.
    EXPECT_TRUE(ui->IsFocus(WND_GUILD_BOARD_WRITE, ControlId(GuildBoardWriteControl::TitleEdit)));

    OpenListWithRows();
    // With no row chosen, the delete tab sends nothing.
    OnGuildBoardListEvent(ControlId(GuildBoardListControl::DeleteTab));
    EXPECT_EQ(Sent(), "none (0)");
    SelectRow(20);
    OnGuildBoardListEvent(ControlId(GuildBoardListControl::DeleteTab));
    // The delete request carries the guild id and the chosen row's key, 20, and the list window
    // stays open.
    EXPECT_EQ(Sent(), Request(CS_GUILD_BOARD_DELETE, MessageBuilder().u32(kGuild).u32(20)));
    EXPECT_TRUE(Shown(WND_GUILD_BOARD_LIST));
}

TEST_F(GuildServiceWindowsTest, ThePageAndTheMessageWindowSwitchAndThePageWithdrawsTheFund)
{
    g_LocalPlayer.dwGuildFund = 1234000;
    // The withdraw needs no open board window; it sends the whole fund, 1234000, followed by the
    // menu target's id.
    OnGuildBoardEvent(ControlId(GuildBoardControl::Retrieve));
    EXPECT_EQ(Sent(), Request(CS_GUILD_FUND_WITHDRAW,
                              MessageBuilder().u32(kGuild).u32(1234000).u32(requests_test::kMenuTargetId)));

    g_LocalPlayer.OpenWindow(WND_GUILD_BOARD, 0);
    OnGuildBoardEvent(ControlId(GuildBoardControl::RecordTab));
    EXPECT_FALSE(Shown(WND_GUILD_BOARD));
    EXPECT_TRUE(Shown(WND_GUILD_BOARD_WRITE));
    // Opening the write window through the record tab puts the focus on the title edit.
    EXPECT_TRUE(Focused(ControlId(GuildBoardWriteControl::TitleEdit)));
    g_LocalPlayer.CloseWindow(WND_GUILD_BOARD_WRITE);

    g_LocalPlayer.OpenWindow(WND_GUILD_BOARD_MESSAGE, 0);
    OnGuildBoardMessageEvent(ControlId(GuildBoardMessageControl::StatusTab));
    EXPECT_FALSE(Shown(WND_GUILD_BOARD_MESSAGE));
    EXPECT_TRUE(Shown(WND_GUILD_BOARD));
    OnGuildBoardEvent(ControlId(GuildBoardControl::Close));
    EXPECT_FALSE(Shown(WND_GUILD_BOARD));

    // The message window's delete needs a list with a chosen row.
    messages().clear();
    g_LocalPlayer.OpenWindow(WND_GUILD_BOARD_MESSAGE, 0);
    // No list was made in this test, so there is no chosen row and nothing is sent.
    OnGuildBoardMessageEvent(ControlId(GuildBoardMessageControl::DeleteTab));
    EXPECT_EQ(Sent(), "none (0)");
    OnGuildBoardMessageEvent(ControlId(GuildBoardMessageControl::RecordTab));
    EXPECT_TRUE(Shown(WND_GUILD_BOARD_WRITE));
    EXPECT_FALSE(Shown(WND_GUILD_BOARD_MESSAGE));
}

TEST_F(GuildServiceWindowsTest, TheWriteWindowMovesTheFocusByEnterFullAndEmptyBackspace)
{
    using W = GuildBoardWriteControl;
    struct Case {
        int value;
        int from; // the edit focused before
        int to;
    };
    // The cases show three kinds of code. Enter in an edit reports the edit's own id. A full line
    // reports 190 plus its id, so edit 9 gives 199. Backspace in an empty line reports 130 plus
    // its id, so edit 10 gives 140.
    const Case cases[] = {
        {8, 8, 9}, // Enter in the title
        {15, 15, 16}, // Enter in the seventh line
        {199, 9, 10}, // the first line full
        {200, 10, 11}, // full, before 200's meaning of Enter in an empty edit
        {205, 15, 16}, // the seventh line full
        {140, 10, 9}, // Backspace in an empty second line
        {146, 16, 15}, // in the empty eighth line
    };
    g_LocalPlayer.OpenWindow(WND_GUILD_BOARD_WRITE, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The focus is set before each case because the previous case moved it.
        ui->SetFocus(WND_GUILD_BOARD_WRITE, c.from);
        OnGuildBoardWriteEvent(c.value);
        EXPECT_TRUE(Focused(c.to));
    }
    // Codes that name no move leave the focus where it is.
    for (int value : {16, 139, 147, 198, 206, ControlId(W::ReadOnlyEdit1)}) {
        SCOPED_TRACE(value);
        ui->SetFocus(WND_GUILD_BOARD_WRITE, ControlId(W::ThirdLine));
        OnGuildBoardWriteEvent(value);
        EXPECT_TRUE(Focused(ControlId(W::ThirdLine)));
    }
    EXPECT_TRUE(Shown(WND_GUILD_BOARD_WRITE));
}

TEST_F(GuildServiceWindowsTest, TheWriteWindowSendsTheTitleAndTheLinesJoinedByBars)
{
    using W = GuildBoardWriteControl;
    int const ok = ControlId(W::Ok);
    g_LocalPlayer.OpenWindow(WND_GUILD_BOARD_WRITE, 0);
    Type(ControlId(W::FirstLine), "body");
    // With a line typed but no title, OK sends nothing, says "Enter a title." with kind 2, and
    // leaves the window open.
    OnGuildBoardWriteEvent(ok);
    EXPECT_EQ(Sent(), "none (0)");
    EXPECT_EQ(Said(), (std::vector<std::pair<std::string, int>>{{"Enter a title.", 2}}));
    EXPECT_TRUE(Shown(WND_GUILD_BOARD_WRITE));

    struct Case {
        const char* what;
        std::vector<std::string> lines; // the eight lines
        std::string body;
    };
    // Eight 50-byte lines joined by seven bars make 407 bytes, and the expected body is cut to the
    // first 320 of them.
    std::vector<std::string> full(8, std::string(50, 'w'));
    std::string fullBody = full[0];
    for (int i = 1; i < 8; ++i)
        fullBody += "|" + full[static_cast<std::size_t>(i)];
    const Case cases[] = {
        {"eight empty lines", std::vector<std::string>(8), "|||||||"},
        {"the first and the last", {"See you", "", "", "", "", "", "", "bye"}, "See you|||||||bye"},
        {"long lines stop at 320 bytes", full, fullBody.substr(0, 320)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages().clear();
        g_LocalPlayer.OpenWindow(WND_GUILD_BOARD_WRITE, 0);
        Type(ControlId(W::TitleEdit), "Hi");
        for (int i = 0; i < 8; ++i)
            Type(ControlId(W::FirstLine) + i, c.lines[static_cast<std::size_t>(i)].c_str());
        OnGuildBoardWriteEvent(ok);
        // The body holds the guild id, then the title string, then the joined lines as a string.
        EXPECT_EQ(Sent(), Request(CS_GUILD_BOARD_WRITE, MessageBuilder().u32(kGuild).str("Hi").str(c.body)));
        EXPECT_FALSE(Shown(WND_GUILD_BOARD_WRITE));
        // After sending, the title and all eight lines are emptied; the edit ids run from
        // TitleEdit through EighthLine.
        for (int edit = ControlId(W::TitleEdit); edit <= ControlId(W::EighthLine); ++edit)
            EXPECT_EQ(Text(WND_GUILD_BOARD_WRITE, edit), "") << edit;
    }

    // Cancel closes and clears without sending.
    messages().clear();
    g_LocalPlayer.OpenWindow(WND_GUILD_BOARD_WRITE, 0);
    Type(ControlId(W::TitleEdit), "draft");
    OnGuildBoardWriteEvent(ControlId(W::Cancel));
    EXPECT_EQ(Sent(), "none (0)");
    EXPECT_FALSE(Shown(WND_GUILD_BOARD_WRITE));
    EXPECT_EQ(Text(WND_GUILD_BOARD_WRITE, ControlId(W::TitleEdit)), "");
}

TEST_F(GuildServiceWindowsTest, TheFameWindowQuotesAndPaysForTheTypedLevel)
{
    using C = GuildFameControl;
    g_LocalPlayer.dwGuildValue = 250;
    // Text typed before the menu opens the window is cleared when item 1 opens it.
    Type(WND_GUILD_FAME, ControlId(C::LevelEdit), "12");
    // Menu item 0 does not show the fame window; item 1 does, showing dwGuildValue, 250, with the
    // level edit empty and focused.
    OnFameNpcMenuEvent(0);
    EXPECT_FALSE(Shown(WND_GUILD_FAME));
    OnFameNpcMenuEvent(1);
    ASSERT_TRUE(Shown(WND_GUILD_FAME));
    EXPECT_EQ(Text(WND_GUILD_FAME, ControlId(C::Fame)), "250");
    EXPECT_EQ(Text(WND_GUILD_FAME, ControlId(C::LevelEdit)), "");
    EXPECT_TRUE(ui->IsFocus(WND_GUILD_FAME, ControlId(C::LevelEdit)));
    EXPECT_EQ(Forced(WND_GUILD_FAME, ControlId(C::Pay)), 2);

    // Nothing typed: neither a quote nor a payment, and the window stays.
    OnGuildFameEvent(ControlId(C::Confirm));
    OnGuildFameEvent(ControlId(C::Pay));
    EXPECT_EQ(Sent(), "none (0)");
    EXPECT_TRUE(Shown(WND_GUILD_FAME));

    Type(WND_GUILD_FAME, ControlId(C::LevelEdit), "300");
    // Confirm and an event carrying the level edit's own id send the same quote request, for level
    // 300.
    for (C button : {C::Confirm, C::LevelEdit}) {
        messages().clear();
        OnGuildFameEvent(ControlId(button));
        EXPECT_EQ(Sent(), Request(CS_GUILD_FAME_QUERY, MessageBuilder().u32(kGuild).u32(300)));
    }
    // Both the stored amount and the shown contribution text are set before paying; the payment
    // sends the stored 4000000 after the level.
    Community().dwFameAmount = 4000000;
    ui->SetString(WND_GUILD_FAME, ControlId(C::Contribution), "4,000,000 jeon", 5);
    messages().clear();
    OnGuildFameEvent(ControlId(C::Pay));
    EXPECT_EQ(Sent(), Request(CS_GUILD_FAME_RAISE, MessageBuilder().u32(kGuild).u32(300).u32(4000000)));
    EXPECT_FALSE(Shown(WND_GUILD_FAME));
    // Paying hides the window and resets the contribution text to a single space.
    EXPECT_EQ(Text(WND_GUILD_FAME, ControlId(C::Contribution)), " ");
}

TEST_F(GuildServiceWindowsTest, TheGuildNpcMenuOpensItsSubMenusAndTheMarkMenuActs)
{
    // This builds a three-item guild NPC menu so the sub-menus have a region to be placed against.
    ui->MakePopMenu(500, 400, WND_MENU_GUILD_NPC, 3, 1, 1194, "Admin", 1, 459, "Economy", 1, 483, "Join");
    RECT admin{};
    ui->GetRegionData(WND_MENU_GUILD_NPC, 0, admin);
    OnGuildNpcMenuEvent(0);
    EXPECT_EQ(ui->GetPopMenu(), WND_MENU_GUILD_NPC);
    ASSERT_EQ(ui->GetPopSubMenu(), WND_SUBMENU_GUILD_MARK);
    RECT first{};
    ui->GetRegionData(WND_SUBMENU_GUILD_MARK, 0, first);
    // The mark sub-menu is placed 5 pixels to the right of the first menu item's right edge and 96
    // pixels above its top.
    EXPECT_EQ(first.left, admin.right + 5);
    EXPECT_EQ(first.top, admin.top - 96);
    for (int item = 0; item < 4; ++item)
        EXPECT_EQ(
            Text(WND_SUBMENU_GUILD_MARK, item),
            (std::vector<std::string>{"Delete the guild mark.", "Register a Guild Mark", "Give up the guild monument",
                                      "Guild Bulletin Board"})[static_cast<std::size_t>(item)]);
    // Items 1 and 2 switch the sub-menu while the guild NPC menu stays open.
    OnGuildNpcMenuEvent(1);
    EXPECT_EQ(ui->GetPopSubMenu(), WND_SUBMENU_GUILD_FACILITY);
    OnGuildNpcMenuEvent(2);
    EXPECT_EQ(ui->GetPopSubMenu(), WND_SUBMENU_GUILD_REQUEST);
    EXPECT_EQ(Text(WND_SUBMENU_GUILD_REQUEST, 2), "Request for an alliance");
    // Picking an item in the facility sub-menu closes both the menu and the sub-menu.
    OnGuildFacilitySubMenuEvent(0);
    EXPECT_EQ(ui->GetPopMenu(), 0);
    EXPECT_EQ(ui->GetPopSubMenu(), 0);

    // The notices of the mark's removal and the monument's giving up.
    OnGuildMarkSubMenuEvent(0);
    EXPECT_EQ(NoticeLines(), std::string(NOTICE_TEXT_GUILD_MARK_DELETE));
    ui->HideNotice(WND_NOTICE);
    OnGuildMarkSubMenuEvent(2);
    EXPECT_EQ(NoticeLines(), std::string(NOTICE_TEXT_GUILD_MONUMENT_GIVE_UP));
    ui->HideNotice(WND_NOTICE);

    // The board item asks for the page of the guild owning the NPC's monument, once the NPC is known.
    OnGuildMarkSubMenuEvent(3);
    EXPECT_EQ(Sent(), "none (0)");
    auto* npc = new CCharacter();
    npc->byKind = OBJ_NPC;
    auto* info = new sNpcInfo();
    info->dwOwnerGuildId = 91;
    npc->pUserData = info;
    npc->pfnFreeUserData = &FreeNpcInfo;
    g_WorldObjectTable.Add(requests_test::kMenuTargetId, OBJ_NPC, npc);
    g_LocalPlayer.OpenWindow(WND_GUILD_BOARD, 0);
    OnGuildMarkSubMenuEvent(3);
    // The detail request carries the byte 1 and the guild that owns the NPC, 91, not the player's
    // own guild, 77.
    EXPECT_EQ(Sent(), Request(CS_GUILD_DETAIL, MessageBuilder().u8(1).u32(91)));
    EXPECT_FALSE(Shown(WND_GUILD_BOARD));
}

// A BMP of the size and bit depth given (8 bits with a grey palette), its pixels at the offset
// given or right after the headers; every seventh pixel byte is zero.
std::string Bitmap(int side, int bits, std::uint32_t offset = 0)
{
    // Without a given offset, the pixels start after the 54 header bytes, plus the 1024-byte
    // palette when the depth is 8 bits.
    if (offset == 0)
        offset = bits == 8 ? 54 + 1024 : 54;
    // For example, side 16 at 24 bits gives 768 pixel bytes, so the file is 54 + 768 = 822 bytes.
    const std::uint32_t pixels = static_cast<std::uint32_t>(side * side * bits / 8);
    MessageBuilder bmp;
    bmp.u8('B').u8('M').u32(offset + pixels).u32(0).u32(offset);
    bmp.u32(40).u32(static_cast<DWORD>(side)).u32(static_cast<DWORD>(side)).u8(1).u8(0).u8(static_cast<BYTE>(bits));
    // Only an 8-bit file declares 256 palette colours.
    bmp.u8(0).u32(0).u32(pixels).u32(2835).u32(2835).u32(bits == 8 ? 256 : 0).u32(0);
    std::vector<BYTE> bytes = bmp.Body();
    if (bits == 8)
        for (int i = 0; i < 256 * 4; ++i)
            bytes.push_back(static_cast<BYTE>(i / 4));
    // When the offset lies past the headers (for example 5000), the gap is filled with zeros up to
    // it.
    bytes.resize(std::max<std::size_t>(bytes.size(), offset));
    for (std::uint32_t i = 0; i < pixels; ++i)
        bytes.push_back(static_cast<BYTE>(i % 7 == 0 ? 0 : i));
    return std::string(bytes.begin(), bytes.end());
}

// A 16 x 16 TGA of 24-bit pixels.
std::string Targa()
{
    // The 18-byte header gives image type 2, an empty colour map, origin 0, and width and height
    // 16 as little-endian 16-bit values; 24 bits per pixel and descriptor 0 follow.
    std::vector<BYTE> bytes = MessageBuilder().u8(0).u8(0).u8(2).u32(0).u8(0).u32(0).u8(16).u8(0).u8(16).u8(0).Body();
    bytes.push_back(24);
    bytes.push_back(0);
    // The 768 pixel bytes, 16 × 16 × 3, are all 0x40.
    bytes.resize(bytes.size() + 768, 0x40);
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(GuildServiceWindowsTest, TheMarkFileIsCheckedShownAndSentWithItsZeroBytesAsOne)
{
    const std::string mark = Bitmap(16, 24);
    // The expected pixels are the 768 bytes after the 54-byte header, with every zero byte turned
    // into 1.
    std::string sent = mark.substr(54, 768);
    for (char& byte : sent)
        byte = byte == 0 ? 1 : byte;
    // The mark must contain zero bytes, or the replacement above would not be tested.
    ASSERT_NE(mark.substr(54, 768).find('\0'), std::string::npos);
    const std::string noImage =
        "You do not have an image to be registered. You need a mark. bmp file in the new folder.";
    struct Case {
        const char* what;
        const char* file; // null: no file
        std::string bytes;
        const char* said; // null: nothing
        bool registers;
    };
    const Case cases[] = {
        {"a 16 x 16 mark", "mark.bmp", mark, nullptr, true},
        {"only mark.bmp.bmp", "mark.bmp.bmp", mark, nullptr, true},
        {"no file", nullptr, "", noImage.c_str(), false},
        {"32 x 32", "mark.bmp", Bitmap(32, 24), "Incorrect file size.", false},
        {"8 bits", "mark.bmp", Bitmap(16, 8), "This is not a 24bit BMP file.", false},
        {"a TGA", "mark.bmp", Targa(), "The image to be registered is not a BMP file.", false},
        {"not an image", "mark.bmp", "hello", noImage.c_str(), false},
        {"the pixels past the end", "mark.bmp", Bitmap(16, 24, 5000).substr(0, 900), noImage.c_str(), false},
        {"cut after 500 pixel bytes", "mark.bmp", mark.substr(0, 554), noImage.c_str(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedTempDir dir;
        CurrentDirectoryGuard back;
        // Each case runs in its own empty temporary directory as the current directory; the guard
        // moves back when the case ends.
        std::filesystem::current_path(dir.Path());
        if (c.file != nullptr)
            dir.Write(c.file, c.bytes);
        Said().clear();
        messages().clear();
        // Item 1 checks the file and opens the register window only when the mark passes.
        OnGuildMarkSubMenuEvent(1);
        EXPECT_EQ(Shown(WND_GUILD_MARK_REGISTER), c.registers);
        EXPECT_EQ(SaidTexts(), c.said != nullptr ? std::vector<std::string>{c.said} : std::vector<std::string>{});
        Said().clear();
        // Register hides the window in every case, and sends only after a mark was accepted.
        OnGuildMarkRegisterEvent(ControlId(GuildMarkRegisterControl::Register));
        EXPECT_FALSE(Shown(WND_GUILD_MARK_REGISTER));
        if (c.registers)
            EXPECT_EQ(Sent(), Request(CS_GUILD_MARK_SET,
                                      MessageBuilder().u8(0).u32(kGuild).str(sent).u32(requests_test::kMenuTargetId)));
        else
            EXPECT_EQ(Sent(), "none (0)");
    }
}

TEST(GuildMarkPixels, OnlyPixelsWithinTheFileAreTaken)
{
    // 822 bytes, all 9: a 54-byte header and 768 pixel bytes; the pixel offset lies in bytes 10 to
    // 13, low byte first.
    std::vector<BYTE> file(54 + 768, 9);
    auto offset = [&](std::uint32_t at) {
        for (int i = 0; i < 4; ++i)
            file[10 + static_cast<std::size_t>(i)] = static_cast<BYTE>(at >> (8 * i));
    };
    std::string pixels;
    offset(54);
    // Offset 54 leaves exactly 768 bytes, and all of them are taken.
    EXPECT_TRUE(GuildMarkPixels(file, pixels));
    EXPECT_EQ(pixels, std::string(768, '\x09'));
    // 55 leaves only 767 bytes, 822 is the end of the file, 5000 lies past it, and with 0xFFFFFFFF
    // adding 768 would wrap in 32 bits; all four are refused.
    for (std::uint32_t at : {55u, 822u, 5000u, 0xFFFFFFFFu}) {
        offset(at);
        EXPECT_FALSE(GuildMarkPixels(file, pixels)) << at;
    }
    // A 20-byte file is shorter than the header and is refused.
    EXPECT_FALSE(GuildMarkPixels(std::vector<BYTE>(20, 0), pixels));
}

} // namespace
