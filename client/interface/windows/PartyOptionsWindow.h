// The party options window (WND_PARTY_OPTIONS): the party's rows as the party list has them, the
// leader's or a member's buttons, and the experience and five-elements distributions.
#pragma once

#include "interface/windows/Controls.h"
#include "win32/Types.h"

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

void SetupPartyOptionsWindow();

// WND_PARTY_OPTIONS: close, the tabs, and the party's expel and leave buttons.
void OnPartyOptionsEvent(int value);
// The two distributions as radio pairs, when the community window exists.
void OnOpenPartyOptions();

// The leader's expel and leave buttons in place of a member's leave button.
void ShowPartyLeaderButtons();
// A member's leave button in place of the leader's buttons.
void ShowPartyMemberButtons();
// While the window is shown, each distribution's radio pair is set from its mode.
void ShowPartyDistribution(BYTE experience, BYTE fiveElements);
