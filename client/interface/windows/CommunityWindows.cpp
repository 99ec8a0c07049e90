#include "interface/windows/CommunityWindows.h"

#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/SetupRows.h"

namespace {

using namespace setup_rows;

constexpr SetupRow kPartyList[] = {
    At(740, 0),
    Caption(PartyListControl::Title, "Relation"),
    Caption(PartyListControl::PartyTab, "Party"),
    Caption(PartyListControl::RelationshipTab, "Relationship"),
    Caption(PartyListControl::GuildTab, "Guild"),
    Caption(PartyListControl::NameHeader, "Name "),
    Caption(PartyListControl::LevelHeader, "Level"),
    Caption(PartyListControl::LocationHeader, "Location"),
    Caption(PartyListControl::Delete, "Delete"),
    Caption(PartyListControl::Quit, "Quit"),
    Caption(PartyListControl::SecondQuit, "Quit"),
    State(PartyListControl::PartyTab, 2),
};

constexpr SetupRow kPartyOptions[] = {
    At(740, 0),
    Caption(PartyOptionsControl::Title, "Relation"),
    Caption(PartyOptionsControl::PartyTab, "Party"),
    Caption(PartyOptionsControl::RelationshipTab, "Relationship"),
    Caption(PartyOptionsControl::GuildTab, "Guild"),
    Caption(PartyOptionsControl::NameHeader, "Name "),
    Caption(PartyOptionsControl::LevelHeader, "Level"),
    Caption(PartyOptionsControl::LocationHeader, "Location"),
    Caption(PartyOptionsControl::Delete, "Delete"),
    Caption(PartyOptionsControl::Quit, "Quit"),
    Caption(PartyOptionsControl::SecondQuit, "Quit"),
    Caption(PartyOptionsControl::ExperienceLabel, "Experience"),
    Caption(PartyOptionsControl::FiveElementsLabel, "Five Elements Value"),
    Caption(PartyOptionsControl::ExperienceSharedLabel, "Cooperational Distribution"),
    Caption(PartyOptionsControl::ExperiencePersonalLabel, "Personal Distribution"),
    Caption(PartyOptionsControl::FiveElementsSharedLabel, "Cooperational Distribution"),
    Caption(PartyOptionsControl::FiveElementsPersonalLabel, "Personal Distribution"),
    State(PartyOptionsControl::PartyTab, 2),
};

constexpr SetupRow kGuild[] = {
    At(740, 0),
    Caption(GuildControl::Title, "Relation"),
    Caption(GuildControl::PartyTab, "Party"),
    Caption(GuildControl::RelationshipTab, "Relationship"),
    Caption(GuildControl::GuildTab, "Guild"),
    Caption(GuildControl::GuildNameLabel, "Guild Name"),
    Caption(GuildControl::NickNameLabel, "NickName"),
    Caption(GuildControl::PositionLabel, "Position"),
    Caption(GuildControl::ReputationLabel, "Repuation"),
    Caption(GuildControl::TotalLabel, "Total"),
    Caption(GuildControl::ListLabel, "Guild List"),
    Caption(GuildControl::NameHeader, "Name "),
    Caption(GuildControl::PositionHeader, "Position"),
    Caption(GuildControl::StatusHeader, "Status"),
    Caption(GuildControl::Bulletin, "Guild bulletin"),
    Caption(GuildControl::GiveName, "Give a Name"),
    Caption(GuildControl::Quit, "Quit"),
    Caption(GuildControl::CloseGuild, "Close Guild"),
    State(GuildControl::GuildTab, 2),
};

constexpr SetupRow kGuildNone[] = {
    At(740, 0),
    Caption(GuildNoneControl::Title, "Relation"),
    Caption(GuildNoneControl::PartyTab, "Party"),
    Caption(GuildNoneControl::RelationshipTab, "Relationship"),
    Caption(GuildNoneControl::GuildTab, "Guild"),
    Caption(GuildNoneControl::GuildNameLabel, "Guild Name"),
    Caption(GuildNoneControl::NotJoined, "You have not joined a guild"),
    Caption(GuildNoneControl::EstablishTitle, "Establish a Guild"),
    Caption(GuildNoneControl::Conditions, "Character level : Clvl 30 or higher|Fame Level: Level 10 or higher|Cost : "
                                          "30,000,000 Jeon"),
    Styled(GuildNoneControl::Warning,
           "The experience you|have lost in establishing a guild|cannot be recovered even "
           "|after the guild |is closed or initialized.",
           1),
    Caption(GuildNoneControl::NameLabel, "Guild Name"),
    Caption(GuildNoneControl::Establish, "Establish"),
    Limit(GuildNoneControl::NameEdit, 10),
    State(GuildNoneControl::GuildTab, 2),
};

constexpr SetupRow kGivePosition[] = {
    At(740, 0),
    Caption(GivePositionControl::Ok, "Ok"),
    Caption(GivePositionControl::Title, "Give a Position"),
    Caption(GivePositionControl::Cancel, "Cancel Position"),
};
constexpr SetupRow kGiveName[] = {
    At(545, 400),
    Caption(GiveNameControl::Title, "Give a Name"),
    Caption(GiveNameControl::Hint, "Enter a nickname.|Maximum 10 characters."),
    Caption(GiveNameControl::Ok, "Ok"),
    Caption(GiveNameControl::Cancel, "Cancel"),
    Limit(GiveNameControl::NameEdit, 10),
};
constexpr SetupRow kGuildRanks[] = {
    Caption(GuildRanksControl::Master, "Guild Master"),
    Caption(GuildRanksControl::SecondMaster, "Second Guild Master"),
    Caption(GuildRanksControl::Elder, "Elder"),
    Caption(GuildRanksControl::Manager, "Guild Manager"),
    Caption(GuildRanksControl::PartyMaster, "Party Master"),
};

constexpr SetupRow kGuildFame[] = {
    At(350, 250),
    Caption(GuildFameControl::Pay, "Pay"),
    Caption(GuildFameControl::Cancel, "Cancel"),
    Caption(GuildFameControl::Text, "Enter a desired guild fame level|and pay a contribution to increase|the guild "
                                    "reputation level."),
    Styled(GuildFameControl::CurrentLabel, "Current Guild |Fame Level:", 5),
    Styled(GuildFameControl::DesiredLabel, "Desired Guild |Fame Level:", 5),
    Styled(GuildFameControl::ContributionLabel, "Contribution Amount:", 4),
    Caption(GuildFameControl::Confirm, "Confirm"),
    Limit(GuildFameControl::LevelEdit, 3),
    Digits(GuildFameControl::LevelEdit),
};
constexpr SetupRow kGuildWarSetup[] = {
    At(350, 250),
    Styled(GuildWarSetupControl::Text,
           "Please decide the battle time and wheter|to move the guild monument.|Betting money "
           "will be deducted|once the guild war is determined.",
           5),
    Styled(GuildWarSetupControl::TimeLabel, "Fight Time:", 4),
    Styled(GuildWarSetupControl::MonumentLabel, "Own a Guild Monument:", 4),
    Styled(GuildWarSetupControl::BetLabel, "Betting money:", 4),
    Caption(GuildWarSetupControl::Ok, "Ok"),
    Caption(GuildWarSetupControl::Cancel, "Cancel"),
};
constexpr SetupRow kGuildMarkRegister[] = {
    At(350, 250),
    Caption(GuildMarkRegisterControl::Text,
            "Do you want to register|the mark below?|It will cost you 10,000,000 jeon."),
    Caption(GuildMarkRegisterControl::Register, "Register"),
    Caption(GuildMarkRegisterControl::Cancel, "Cancel"),
};

} // namespace

void SetupPartyListWindow()
{
    ApplySetup(WND_PARTY_LIST, kPartyList);
}
void SetupPartyOptionsWindow()
{
    ApplySetup(WND_PARTY_OPTIONS, kPartyOptions);
}
void SetupGuildWindow()
{
    ApplySetup(WND_GUILD, kGuild);
}
void SetupGuildNoneWindow()
{
    ApplySetup(WND_GUILD_NONE, kGuildNone);
}
void SetupGivePositionWindow()
{
    ApplySetup(WND_GIVE_POSITION, kGivePosition);
}
void SetupGiveNameWindow()
{
    ApplySetup(WND_GIVE_NAME, kGiveName);
}
void SetupGuildRanksWindow()
{
    ApplySetup(WND_GUILD_RANKS, kGuildRanks);
}
void SetupGuildFameWindow()
{
    ApplySetup(WND_GUILD_FAME, kGuildFame);
}
void SetupGuildWarSetupWindow()
{
    ApplySetup(WND_GUILD_WAR_SETUP, kGuildWarSetup);
}
void SetupGuildMarkRegisterWindow()
{
    ApplySetup(WND_GUILD_MARK_REGISTER, kGuildMarkRegister);
}

bool CCommunityWindow::IsPartyLeader() const
{
    return dwPartyLeaderId != 0 && dwPartyLeaderId == g_LocalPlayer.dwCharId;
}
