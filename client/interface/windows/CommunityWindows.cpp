/*
 * Fills in the captions and positions of the party list, party options, guild fame and guild mark
 * register windows, and answers whether the own character leads its party. Each window has a
 * constant table of setup rows that ApplySetup applies to that window's id. Each table starts with
 * an At row giving the window's place, followed by Caption, Styled, Limit, Digits or State rows
 * keyed by that window's control enum. The party list and party options tables share the tab,
 * header and button captions, and both end by giving the party tab state 2.
 */
#include "interface/windows/CommunityWindows.h"

#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/SetupRows.h"

namespace {

using namespace setup_rows;

// Placed at 740, 0, the same place the five elements window's close handler gives the status
// window.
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

// The same captions as the party list, plus two label pairs: the experience distribution and the
// five-elements distribution each get a cooperational and a personal caption, one over each of
// their radios.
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

// The level edit accepts at most 3 characters and only digits, so the desired fame level is a
// number of up to three digits.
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
// Shares the fame dialog's place, 350, 250.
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
    // The table is applied as a whole; a row keyed by a control the window lacks goes to
    // ApplySetup like any other row.
    ApplySetup(WND_PARTY_LIST, kPartyList);
}
void SetupPartyOptionsWindow()
{
    ApplySetup(WND_PARTY_OPTIONS, kPartyOptions);
}
void SetupGuildFameWindow()
{
    ApplySetup(WND_GUILD_FAME, kGuildFame);
}
void SetupGuildMarkRegisterWindow()
{
    ApplySetup(WND_GUILD_MARK_REGISTER, kGuildMarkRegister);
}

// Checking for zero first keeps a zero leader id from matching a zero character id: with no leader
// known and dwCharId 0, the result is still false.
bool CCommunityWindow::IsPartyLeader() const
{
    return dwPartyLeaderId != 0 && dwPartyLeaderId == g_LocalPlayer.dwCharId;
}
