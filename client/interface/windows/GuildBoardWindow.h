// The guild bulletin board's windows.
#pragma once

#include <string>
#include <vector>

#include "interface/CommunityRecords.h"
#include "interface/windows/Controls.h"
#include "win32/Types.h"

// WND_GUILD_BOARD: the guild's status page; each fact stands at the even control before its
// caption.
enum class GuildBoardControl : int {
    Title = 1,
    Close = 2,
    Opponent = 4,
    OpponentLabel = 5,
    WarSchedule = 6,
    WarScheduleLabel = 7,
    WarTime = 8,
    WarTimeLabel = 9,
    Record = 10,
    RecordLabel = 11,
    Ranking = 12,
    RankingLabel = 13,
    Reputation = 14,
    ReputationLabel = 15,
    Level = 16,
    LevelLabel = 17,
    Members = 18,
    MembersLabel = 19,
    Master = 20,
    MasterLabel = 21,
    GuildName = 22,
    GuildNameLabel = 23,
    Retrieve = 25,
    Fund = 26,
    FundAmount = 27,
    StatusTab = 28,
    BulletinTab = 29,
    RecordTab = 30,
    DeleteTab = 31,
};
// WND_GUILD_BOARD_LIST.
enum class GuildBoardListControl : int {
    Close = 2,
    Title = 3,
    StatusTab = 4,
    BulletinTab = 5,
    RecordTab = 6,
    DeleteTab = 7
};
// WND_GUILD_BOARD_MESSAGE.
enum class GuildBoardMessageControl : int {
    Close = 1,
    Title = 2,
    StatusTab = 5,
    BulletinTab = 6,
    RecordTab = 7,
    DeleteTab = 8,
    MessageTitle = 9,
    FirstLine = 10,
    LastLine = 17,
};
// WND_GUILD_BOARD_WRITE: the title edit, the message's eight lines and two edits a click does
// not focus.
enum class GuildBoardWriteControl : int {
    Close = 2,
    Title = 3,
    TitleLabel = 4,
    MessageLabel = 5,
    TitleEdit = 8,
    FirstLine = 9,
    SecondLine = 10,
    ThirdLine = 11,
    FourthLine = 12,
    FifthLine = 13,
    SixthLine = 14,
    SeventhLine = 15,
    EighthLine = 16,
    ReadOnlyEdit1 = 17,
    ReadOnlyEdit2 = 18,
    Ok = 19,
    Cancel = 20,
};

// Opens the status page with the guild's facts.
void ShowGuildPage(const sGuildPage& page);
// The status page's fund as "%s jeon".
void ShowGuildFund(DWORD fund);
// WND_GUILD_BOARD_MESSAGE: every text emptied, then the title and the body's lines, as many as
// the window has rows for.
void ShowBoardMessage(const std::string& title, const std::vector<std::string>& lines);
// The board's buttons over its three windows: reading the messages (the bulletin tabs) and
// writing and deleting them (the record and delete tabs), each free or disabled.
void SetGuildBoardButtons(bool read, bool manage);
// Frees the message list the controller holds; nothing when there is none.
void ReleaseGuildBoardList();

// WND_GUILD_BOARD: close, withdraw the fund, list the messages or write one.
void OnGuildBoardEvent(int value);
// WND_GUILD_BOARD_LIST: back to the page, write, or delete the selected message.
void OnGuildBoardListEvent(int value);
// WND_GUILD_BOARD_MESSAGE: back to the page or the list, write, or delete.
void OnGuildBoardMessageEvent(int value);
// WND_GUILD_BOARD_WRITE: Enter, a full line and Backspace in an empty line move between the
// edits; Ok sends the title and the eight lines joined by "|".
void OnGuildBoardWriteEvent(int value);
