// The guild bulletin board's windows.
#pragma once

#include "interface/windows/Controls.h"

// WND_GUILD_BOARD: the guild's status page; the captions of its facts stand at odd controls.
enum class GuildBoardControl : int {
    Title = 1,
    OpponentLabel = 5,
    WarScheduleLabel = 7,
    WarTimeLabel = 9,
    RecordLabel = 11,
    RankingLabel = 13,
    ReputationLabel = 15,
    LevelLabel = 17,
    MembersLabel = 19,
    MasterLabel = 21,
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
enum class GuildBoardListControl : int { Title = 3, StatusTab = 4, BulletinTab = 5, RecordTab = 6, DeleteTab = 7 };
// WND_GUILD_BOARD_MESSAGE.
enum class GuildBoardMessageControl : int {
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
