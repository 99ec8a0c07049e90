// The guild member windows: the position card, the positions menu and the nickname form.
#pragma once

// WND_GIVE_POSITION: the member card's texts and the position buttons.
enum class GivePositionControl : int {
    CardTitle = 2,
    Close = 3,
    NameLabel = 5,
    LevelLabel = 6,
    ClassLabel = 7,
    Name = 8,
    Level = 9,
    Class = 10,
    Ok = 11,
    CancelPosition = 12,
    GivePosition = 13,
};
// WND_GIVE_NAME.
enum class GiveNameControl : int { Title = 2, Close = 3, Hint = 4, NameEdit = 7, Ok = 8, Cancel = 9 };
// WND_GUILD_RANKS: the items give positions 1 to 5.
enum class GuildRanksControl : int { Master = 0, SecondMaster = 1, Elder = 2, Manager = 3, PartyMaster = 4 };

struct sGuildMember;

// The position card as the member's card: name, level and class, the position buttons shown.
void ShowGuildMemberCard(const sGuildMember& member);
// The nickname form's prompt names the member.
void PromptGuildNickname(const sGuildMember& member);

// The position card and the nickname form take each other's place.
void OnOpenGivePosition();
void OnOpenGiveName();
// The positions menu goes with the card.
void OnCloseGivePosition();

void SetupGivePositionWindow();
void SetupGiveNameWindow();
void SetupGuildRanksWindow();

// WND_GIVE_POSITION: close, make the selected member a plain member, or open the positions.
void OnGivePositionEvent(int value);
// WND_GUILD_RANKS: items 0 to 4 give positions 1 to 5 to the selected member; closes after.
void OnGuildRanksEvent(int value);
// WND_GIVE_NAME: Enter or Ok give the typed nickname to the selected member.
void OnGiveNameEvent(int value);
