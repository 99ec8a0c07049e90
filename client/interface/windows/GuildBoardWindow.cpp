#include "interface/windows/GuildBoardWindow.h"

#include "interface/WindowIds.h"
#include "interface/windows/SetupRows.h"

namespace {

using namespace setup_rows;
using Board = GuildBoardControl;
using List = GuildBoardListControl;
using Message = GuildBoardMessageControl;
using Write = GuildBoardWriteControl;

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
constexpr SetupRow kGuildBoardList[] = {
    At(738, 0),
    Caption(List::Title, "Guild Bullentin Board"),
    Caption(List::StatusTab, "Guild Status"),
    Caption(List::BulletinTab, "Bulletin Message"),
    Caption(List::RecordTab, "Record Message"),
    Caption(List::DeleteTab, "Delete Message"),
    State(List::RecordTab, 2),
    State(List::DeleteTab, 2),
};
constexpr SetupRow kGuildBoardMessage[] = {
    At(738, 0),
    Caption(Message::Title, "Message"),
    Caption(Message::StatusTab, "Guild Status"),
    Caption(Message::BulletinTab, "Bulletin Message"),
    Caption(Message::RecordTab, "Record Message"),
    Caption(Message::DeleteTab, "Delete Message"),
    State(Message::RecordTab, 2),
    State(Message::DeleteTab, 2),
};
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
