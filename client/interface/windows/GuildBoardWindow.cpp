/*
 * Sets up and runs the guild bulletin board's four windows: the status page, the message list, a
 * message being read and the writing form. Setup rows place each window and caption its controls.
 * ShowGuildPage, ShowGuildFund and ShowBoardMessage fill the windows from received data, and the
 * On...Event handlers move between them with Switch, which closes one window before opening the
 * next. The message list lives in g_LocalPlayer.pGuildBoardList: RequestGuildBoardList replaces it
 * and asks for its rows, and each path out of the list window releases it. Writing, deleting and
 * withdrawing the fund are sent as requests carrying the own character's guild id.
 */
#include "interface/windows/GuildBoardWindow.h"

#include <array>
#include <memory>
#include <string>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "data/GameText.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/Notices.h"
#include "interface/TextList.h"
#include "interface/WindowIds.h"
#include "interface/windows/SetupRows.h"
#include "requests/Requests.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

using namespace setup_rows;
using Board = GuildBoardControl;
using List = GuildBoardListControl;
using Message = GuildBoardMessageControl;
using Write = GuildBoardWriteControl;

// The bulletin, record and delete tabs start in state 2, the value SetState uses for disabled,
// until SetGuildBoardButtons frees them.
constexpr SetupRow kGuildBoard[] = {
    At(738, 0),
    Caption(Board::Title, "Guild Bullentin Board"),
    Styled(Board::GuildNameLabel, "Guild Name", 5),
    Styled(Board::MasterLabel, "Guild Master's Name", 5),
    Styled(Board::MembersLabel, "Number of Guild Members", 5),
    Styled(Board::LevelLabel, "Guild Level", 5),
    Styled(Board::ReputationLabel, "Repuation", 5),
    Styled(Board::RankingLabel, "Guild Ranking", 5),
    Styled(Board::RecordLabel, "Guild Record", 5),
    Styled(Board::WarTimeLabel, "Effective Time of the Guild War", 5),
    Styled(Board::WarScheduleLabel, "Guild War Schedule", 5),
    Styled(Board::OpponentLabel, "Opponent Guild", 5),
    Caption(Board::StatusTab, "Guild Status"),
    Caption(Board::BulletinTab, "Bulletin Message"),
    Caption(Board::RecordTab, "Record Message"),
    Caption(Board::DeleteTab, "Delete Message"),
    Caption(Board::Fund, "Guild fund."),
    Caption(Board::Retrieve, "Retrieve."),
    State(Board::BulletinTab, 2),
    State(Board::RecordTab, 2),
    State(Board::DeleteTab, 2),
};
// The message list and a message read are the board's bulletin pages: its four tabs, the bulletin
// tab the current one.
template<ControlEnum Control> constexpr std::array<SetupRow, 8> BulletinPage(const char* title)
{
    // Eight rows, the array's size: the position, the title, four tab captions and the two tabs
    // that start disabled.
    return {
        At(738, 0),
        Caption(Control::Title, title),
        Caption(Control::StatusTab, "Guild Status"),
        Caption(Control::BulletinTab, "Bulletin Message"),
        Caption(Control::RecordTab, "Record Message"),
        Caption(Control::DeleteTab, "Delete Message"),
        State(Control::RecordTab, 2),
        State(Control::DeleteTab, 2),
    };
}
// The list and message windows share one template; only the enum (and so the control ids) and the
// title differ.
constexpr auto kGuildBoardList = BulletinPage<List>("Guild Bullentin Board");
constexpr auto kGuildBoardMessage = BulletinPage<Message>("Message");
constexpr SetupRow kGuildBoardWrite[] = {
    At(738, 0),
    Caption(Write::Title, "Record Message"),
    Caption(Write::TitleLabel, "Title"),
    Caption(Write::MessageLabel, "Message"),
    Caption(Write::Ok, "Ok"),
    Caption(Write::Cancel, "Cancel"),
    Limit(Write::TitleEdit, 22),
    Limit(Write::FirstLine, 26),
    Limit(Write::SecondLine, 26),
    Limit(Write::ThirdLine, 26),
    Limit(Write::FourthLine, 26),
    Limit(Write::FifthLine, 26),
    Limit(Write::SixthLine, 26),
    Limit(Write::SeventhLine, 26),
    Limit(Write::EighthLine, 26),
    NoFocusOnClick(Write::ReadOnlyEdit1),
    NoFocusOnClick(Write::ReadOnlyEdit2),
};

} // namespace

void SetupGuildBoardWindow()
{
    ApplySetup(WND_GUILD_BOARD, kGuildBoard);
}
void SetupGuildBoardListWindow()
{
    ApplySetup(WND_GUILD_BOARD_LIST, kGuildBoardList);
}
void SetupGuildBoardMessageWindow()
{
    ApplySetup(WND_GUILD_BOARD_MESSAGE, kGuildBoardMessage);
}
void SetupGuildBoardWriteWindow()
{
    ApplySetup(WND_GUILD_BOARD_WRITE, kGuildBoardWrite);
}

namespace {

constexpr int kFactStyle = 5;
constexpr int kFameStyle = 1;
constexpr int kFundStyle = 4;
// The board message's body lines.
constexpr int kLineStyle = 5;
// The two UISET_STATE values SetState chooses between: -1 leaves a control free and 2 disables it.
constexpr int kFree = -1;
constexpr int kDisabled = 2;

// Where the message list stands: below the board's tabs, one row every 20 pixels.
constexpr int kListX = 760;
constexpr int kListY = 80;
constexpr int kListWidth = 240;
constexpr int kListRowHeight = 20;
constexpr int kListValue = -1;

// The title is read in 64 bytes, each line in 256; the body keeps at most 320 bytes.
constexpr std::size_t kTitleBuffer = 64;
constexpr std::size_t kLineBuffer = 256;
// The body limit is applied after the lines are joined, so it cuts across lines rather than
// limiting each line.
constexpr std::size_t kBodyLimit = 320;

// Looked up on each call; used wherever a text must be set in a font rather than a style.
QuorGameEngine::sFont* Arial15()
{
    return QuorGameEngine::GetFont("Arial", 15);
}

void Fact(Board control, const char* text)
{
    // Every status fact is written in the same style, 5.
    g_pUIManager->SetString(WND_GUILD_BOARD, ControlId(control), text, kFactStyle);
}

// "%d Month %d Date %s %d Hour".
QuorGameEngine::sString HourText(const sGameHours& when)
{
    // With month 3, day 14 and HalfDayHour() 5, the result is "3 Month 14 Date " followed by
    // HalfDay()'s text and " 5 Hour".
    QuorGameEngine::sString text;
    FormatString(&text, "%d Month %d Date %s %d Hour", static_cast<int>(when.month), static_cast<int>(when.day),
                 when.HalfDay(), static_cast<int>(when.HalfDayHour()));
    return text;
}

void SetState(int wnd, int control, bool free)
{
    // The last three SetData arguments are zero; only the state value changes.
    g_pUIManager->SetData(wnd, control, QuorGameEngine::UISET_STATE, free ? kFree : kDisabled, 0, 0);
}

// The own character's guild; null when there is no own character.
const CCharacter* OwnCharacter()
{
    // Both the entry and its object may be null, so callers only need to test the returned
    // pointer.
    return g_pMyCharEntry != nullptr ? g_pMyCharEntry->pObject : nullptr;
}

// A fresh list laid out under the tabs, its messages asked for.
void RequestGuildBoardList()
{
    // Releasing first keeps a single list alive; the new holder replaces the old one even when no
    // request can be sent.
    ReleaseGuildBoardList();
    auto holder = std::make_unique<CTextListHolder>();
    holder->Create(0);
    holder->SetLayout(kListX, kListY, kListWidth, kListRowHeight, kListValue);
    g_LocalPlayer.pGuildBoardList = std::move(holder);
    // Without an own character the new list stays empty, because nothing is asked for.
    if (const CCharacter* own = OwnCharacter())
        SendGuildBoardList(own->dwGuildId);
}

void DeleteSelectedMessage()
{
    const CTextListHolder* holder = g_LocalPlayer.pGuildBoardList.get();
    const CCharacter* own = OwnCharacter();
    // Nothing is asked while no row is chosen.
    if (holder == nullptr || own == nullptr || holder->List() == nullptr || holder->List()->bySelected == 0)
        return;
    // The selected row's key is sent as the message's id; the list itself is left unchanged here.
    SendGuildBoardDelete(own->dwGuildId, static_cast<DWORD>(holder->List()->nSelectedKey));
}

// From one board window to another.
void Switch(int from, int to)
{
    g_LocalPlayer.CloseWindow(from);
    g_LocalPlayer.OpenWindow(to, 0);
}

void OpenWrite(int from)
{
    Switch(from, WND_GUILD_BOARD_WRITE);
    // Focus goes to the title edit so that typing starts there; Enter then moves down the lines
    // through OnGuildBoardWriteEvent.
    g_pUIManager->SetFocus(WND_GUILD_BOARD_WRITE, ControlId(Write::TitleEdit));
}

void CloseWrite()
{
    g_LocalPlayer.CloseWindow(WND_GUILD_BOARD_WRITE);
    // Empties the title and all eight line edits (controls 8 to 16) in a font, so the form opens
    // blank next time; the two read-only edits are left alone.
    for (int edit = ControlId(Write::TitleEdit); edit <= ControlId(Write::EighthLine); ++edit)
        g_pUIManager->SetString(WND_GUILD_BOARD_WRITE, edit, "", Arial15());
}

std::string EditText(int control, std::size_t buffer)
{
    // GetString fills a buffer of the given size, and the string is then cut at the first NUL: a
    // 256-byte read of "abc" returns three characters, while a buffer with no NUL keeps its full
    // size.
    std::string text(buffer, '\0');
    g_pUIManager->GetString(WND_GUILD_BOARD_WRITE, control, text.data(), text.size(), QuorGameEngine::UIGET_TEXT);
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    return text;
}

void SendWrittenMessage()
{
    std::string const title = EditText(ControlId(Write::TitleEdit), kTitleBuffer);
    // An empty title stops here with a notice and leaves the form open and filled in.
    if (title.empty()) {
        Notify(Notice::EnterATitle);
        return;
    }
    // All eight lines are joined with "|", empty lines included, so eight empty lines give seven
    // separators: "|||||||".
    std::string body = EditText(ControlId(Write::FirstLine), kLineBuffer);
    for (int line = ControlId(Write::SecondLine); line <= ControlId(Write::EighthLine); ++line)
        body += "|" + EditText(line, kLineBuffer);
    // The joined text is cut to the length WholeCharacterLength returns for the 320-byte limit, so
    // the separators count toward that limit.
    body.resize(WholeCharacterLength(body, kBodyLimit));
    if (const CCharacter* own = OwnCharacter())
        SendGuildBoardWrite(own->dwGuildId, title, body);
    // The form is closed and emptied after Ok even when the lack of an own character kept the
    // message from being sent.
    CloseWrite();
}

} // namespace

void ReleaseGuildBoardList()
{
    ReleaseTextList(g_LocalPlayer.pGuildBoardList);
}

void ShowGuildPage(const sGuildPage& page)
{
    if (g_pUIManager == nullptr)
        return;
    g_LocalPlayer.OpenWindow(WND_GUILD_BOARD);
    QuorGameEngine::sString text;
    Fact(Board::GuildName, page.strGuildName.c_str());
    Fact(Board::Master, page.strMasterName.c_str());
    // One text buffer is reused for each formatted fact, and each Fact call takes its current
    // contents.
    FormatString(&text, "%d People", static_cast<int>(page.dwMembers));
    Fact(Board::Members, text.c_str());
    // The level shown is worked out from the fame by GuildLevelFromFame, not received as a field.
    FormatString(&text, "Level %d", GuildLevelFromFame(page.dwFame));
    Fact(Board::Level, text.c_str());
    // Reputation is set as a number in style 1 rather than as formatted text.
    g_pUIManager->SetString(WND_GUILD_BOARD, ControlId(Board::Reputation), static_cast<int>(page.dwFame), kFameStyle);
    // A ranking of 0 reads "Unplaced"; a ranking of 3 reads "3 Place".
    if (page.dwRanking == 0)
        text = "Unplaced";
    else
        FormatString(&text, "%d Place", static_cast<int>(page.dwRanking));
    Fact(Board::Ranking, text.c_str());
    FormatString(&text, "%d Fights %d Wins %d Draws %d Losses", static_cast<int>(page.dwFights),
                 static_cast<int>(page.dwWins), static_cast<int>(page.dwDraws), static_cast<int>(page.dwLosses));
    Fact(Board::Record, text.c_str());
    // War time and war schedule arrive as packed DWORDs, and two different functions split them
    // before formatting.
    Fact(Board::WarTime, HourText(SplitGameHours(page.dwWarTime)).c_str());
    Fact(Board::WarSchedule, HourText(SplitScheduleHours(page.dwWarSchedule)).c_str());
    Fact(Board::Opponent, page.strOpponentName.c_str());
    // The fund goes through ShowGuildFund, so it is written in the same format and style as later
    // fund updates.
    ShowGuildFund(page.dwFund);
}

void ShowGuildFund(DWORD fund)
{
    if (g_pUIManager == nullptr)
        return;
    QuorGameEngine::sString text;
    // FormatNumberComma renders the amount, " jeon" is appended, and the text is shown in style 4.
    FormatString(&text, "%s jeon", FormatNumberComma(fund).c_str());
    g_pUIManager->SetString(WND_GUILD_BOARD, ControlId(Board::FundAmount), text.c_str(), kFundStyle);
}

void ShowBoardMessage(const std::string& title, const std::vector<std::string>& lines)
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    QuorGameEngine::sFont* const arial = Arial15();
    // Every control from the message title to the last line (9 to 17) is blanked first, so a
    // shorter message leaves no lines from the one shown before.
    for (int control = ControlId(Message::MessageTitle); control <= ControlId(Message::LastLine); ++control)
        ui->SetString(WND_GUILD_BOARD_MESSAGE, control, "", arial);
    ui->SetString(WND_GUILD_BOARD_MESSAGE, ControlId(Message::MessageTitle), title.c_str(), arial);
    int control = ControlId(Message::FirstLine);
    // Lines fill controls 10 to 17 in order: with ten lines the last two are dropped, and with
    // three the other five rows stay blank.
    for (const std::string& line : lines) {
        if (control > ControlId(Message::LastLine))
            break;
        ui->SetString(WND_GUILD_BOARD_MESSAGE, control++, line.c_str(), kLineStyle);
    }
}

void SetGuildBoardButtons(bool read, bool manage)
{
    if (g_pUIManager == nullptr)
        return;
    // read frees or disables the bulletin tab on all three tabbed windows, and manage does the
    // same for the record and delete tabs; the writing form has no tabs and is not touched.
    SetState(WND_GUILD_BOARD, ControlId(Board::BulletinTab), read);
    SetState(WND_GUILD_BOARD_MESSAGE, ControlId(Message::BulletinTab), read);
    SetState(WND_GUILD_BOARD_LIST, ControlId(List::BulletinTab), read);
    SetState(WND_GUILD_BOARD, ControlId(Board::RecordTab), manage);
    SetState(WND_GUILD_BOARD, ControlId(Board::DeleteTab), manage);
    SetState(WND_GUILD_BOARD_MESSAGE, ControlId(Message::RecordTab), manage);
    SetState(WND_GUILD_BOARD_MESSAGE, ControlId(Message::DeleteTab), manage);
    SetState(WND_GUILD_BOARD_LIST, ControlId(List::RecordTab), manage);
    SetState(WND_GUILD_BOARD_LIST, ControlId(List::DeleteTab), manage);
}

void OnGuildBoardEvent(int value)
{
    if (g_pUIManager == nullptr)
        return;
    if (value == ControlId(Board::Close)) {
        g_LocalPlayer.CloseWindow(WND_GUILD_BOARD);
    } else if (value == ControlId(Board::Retrieve)) {
        // The request carries g_LocalPlayer.dwGuildFund as the amount, together with
        // dwMenuTargetId; nothing is sent without an own character.
        if (const CCharacter* own = OwnCharacter())
            SendGuildFundWithdraw(own->dwGuildId, g_LocalPlayer.dwGuildFund, g_LocalPlayer.dwMenuTargetId);
    } else if (value == ControlId(Board::BulletinTab)) {
        // The list is requested before the switch, so its holder already exists when the list
        // window opens.
        RequestGuildBoardList();
        Switch(WND_GUILD_BOARD, WND_GUILD_BOARD_LIST);
    } else if (value == ControlId(Board::RecordTab)) {
        OpenWrite(WND_GUILD_BOARD);
    }
}

void OnGuildBoardListEvent(int value)
{
    if (g_pUIManager == nullptr)
        return;
    if (value == ControlId(List::Close)) {
        g_LocalPlayer.CloseWindow(WND_GUILD_BOARD_LIST);
        // Every path that leaves the list window releases the list after the window change; the
        // delete path stays on the list and keeps it.
        ReleaseGuildBoardList();
    } else if (value == ControlId(List::StatusTab)) {
        Switch(WND_GUILD_BOARD_LIST, WND_GUILD_BOARD);
        ReleaseGuildBoardList();
    } else if (value == ControlId(List::RecordTab)) {
        OpenWrite(WND_GUILD_BOARD_LIST);
        ReleaseGuildBoardList();
    } else if (value == ControlId(List::DeleteTab)) {
        DeleteSelectedMessage();
    }
}

void OnGuildBoardMessageEvent(int value)
{
    if (g_pUIManager == nullptr)
        return;
    if (value == ControlId(Message::Close)) {
        g_LocalPlayer.CloseWindow(WND_GUILD_BOARD_MESSAGE);
    } else if (value == ControlId(Message::StatusTab)) {
        Switch(WND_GUILD_BOARD_MESSAGE, WND_GUILD_BOARD);
    } else if (value == ControlId(Message::BulletinTab)) {
        // Returning to the list from a message builds a new list and asks for its rows again.
        RequestGuildBoardList();
        Switch(WND_GUILD_BOARD_MESSAGE, WND_GUILD_BOARD_LIST);
    } else if (value == ControlId(Message::RecordTab)) {
        OpenWrite(WND_GUILD_BOARD_MESSAGE);
    } else if (value == ControlId(Message::DeleteTab)) {
        DeleteSelectedMessage();
    }
}

void OnGuildBoardWriteEvent(int value)
{
    if (g_pUIManager == nullptr)
        return;
    using QuorGameEngine::UI_EDIT_EMPTY_BACK;
    using QuorGameEngine::UI_EDIT_FULL;
    // The edits have consecutive ids: the title is 8 and the lines are 9 to 16, which the offset
    // arithmetic below relies on.
    int const title = ControlId(Write::TitleEdit);
    int const first = ControlId(Write::FirstLine);
    int const last = ControlId(Write::EighthLine);
    // A full line's code comes first: 200 also means Enter in an empty edit.
    if (value >= UI_EDIT_FULL + first && value < UI_EDIT_FULL + last) {
        // A full line from FirstLine to SeventhLine passes focus to the next line; EighthLine is
        // outside this range, so a full last line does not move on.
        g_pUIManager->SetFocus(WND_GUILD_BOARD_WRITE, value - UI_EDIT_FULL + 1);
    } else if (value >= title && value < last) {
        // Enter in the title or in any line but the last moves focus one edit down, for example
        // from the title (8) to FirstLine (9).
        g_pUIManager->SetFocus(WND_GUILD_BOARD_WRITE, value + 1);
    } else if (value > UI_EDIT_EMPTY_BACK + first && value <= UI_EDIT_EMPTY_BACK + last) {
        // Backspace in an empty line moves focus one edit up, for example from SecondLine (10) to
        // FirstLine (9); the range starts after FirstLine, so an empty first line does not return
        // to the title.
        g_pUIManager->SetFocus(WND_GUILD_BOARD_WRITE, value - UI_EDIT_EMPTY_BACK - 1);
    } else if (value == ControlId(Write::Ok)) {
        SendWrittenMessage();
    } else if (value == ControlId(Write::Close) || value == ControlId(Write::Cancel)) {
        // Close and Cancel both clear the form as well as closing it, so nothing typed is kept.
        CloseWrite();
    }
}
