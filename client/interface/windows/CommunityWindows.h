// The party and relation windows' controls, and the guild's fame and mark dialogs.
#pragma once

#include "interface/windows/Controls.h"

// WND_PARTY_LIST.
enum class PartyListControl : int {
    Title = 0,
    Close = 1,
    PartyTab = 4,
    RelationshipTab = 5,
    GuildTab = 6,
    NameHeader = 8,
    LevelHeader = 9,
    LocationHeader = 10,
    // Five rows: name, level or relation kind, status, each block counted from its first row.
    FirstName = 13,
    FirstLevel = 18,
    FirstStatus = 23,
    PreviousPage = 28,
    PageText = 29,
    NextPage = 30,
    Delete = 31,
    Quit = 32,
    SecondQuit = 33,
};
// WND_PARTY_OPTIONS: the experience and five-elements distributions, each a pair of radios.
enum class PartyOptionsControl : int {
    Close = 1,
    Title = 2,
    PartyTab = 4,
    RelationshipTab = 5,
    GuildTab = 6,
    NameHeader = 8,
    LevelHeader = 9,
    LocationHeader = 10,
    // The rows stand where WND_PARTY_LIST has its own.
    FirstName = 13,
    FirstLevel = 18,
    FirstStatus = 23,
    PageText = 29,
    ExperienceLabel = 32,
    FiveElementsLabel = 33,
    ExperienceSharedLabel = 34,
    ExperiencePersonalLabel = 35,
    FiveElementsSharedLabel = 36,
    FiveElementsPersonalLabel = 37,
    ExperienceShared = 38,
    ExperiencePersonal = 39,
    FiveElementsShared = 40,
    FiveElementsPersonal = 41,
    Delete = 42,
    Quit = 43,
    SecondQuit = 44,
};
// WND_GUILD_FAME.
enum class GuildFameControl : int {
    Text = 1,
    Cancel = 2,
    Pay = 3,
    Confirm = 5,
    CurrentLabel = 6,
    Fame = 8,
    DesiredLabel = 9,
    LevelEdit = 11,
    ContributionLabel = 12,
    Contribution = 13,
};
// WND_GUILD_MARK_REGISTER.
enum class GuildMarkRegisterControl : int { Text = 1, Preview = 3, Register = 4, Cancel = 5 };
