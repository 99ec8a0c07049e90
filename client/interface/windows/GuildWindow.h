// The guild window and the window shown in its place when not in a guild.
#pragma once

// WND_GUILD: the tabs, the own guild's texts, seven rows (name, second column, online mark and
// position, each block counted from its first row), the pages and the buttons.
enum class GuildControl : int {
    Title = 0,
    Close = 2,
    PartyTab = 4,
    RelationshipTab = 5,
    GuildTab = 6,
    GuildNameLabel = 8,
    NickNameLabel = 9,
    PositionLabel = 10,
    ReputationLabel = 11,
    TotalLabel = 12,
    OwnGuildName = 13,
    OwnNickname = 14,
    OwnPosition = 15,
    Reputation = 16,
    MemberCount = 17,
    ListLabel = 19,
    NameHeader = 21,
    PositionHeader = 23,
    StatusHeader = 24,
    FirstName = 27,
    FirstSecondColumn = 34,
    FirstOnline = 41,
    FirstPosition = 48,
    PreviousPage = 55,
    PageText = 56,
    NextPage = 57,
    Bulletin = 58,
    GiveName = 59,
    Quit = 60,
    CloseGuild = 61,
};
// WND_GUILD_NONE: the guild tab without a guild, with the founding form.
enum class GuildNoneControl : int {
    Title = 0,
    Close = 2,
    PartyTab = 4,
    RelationshipTab = 5,
    GuildTab = 6,
    GuildNameLabel = 8,
    NotJoined = 9,
    EstablishTitle = 11,
    Conditions = 13,
    Warning = 15,
    NameLabel = 17,
    Establish = 18,
    NameEdit = 19,
};

void SetupGuildWindow();
void SetupGuildNoneWindow();

// WND_GUILD: tabs, pages, the guild notice, the nickname form, and expel, quit or close by the
// player's role.
void OnGuildEvent(int value);
// WND_GUILD_NONE: tabs and the founding of a guild with the name typed.
void OnGuildNoneEvent(int value);

// The member windows close with it.
void OnCloseGuild();
