// The guild member windows: the position card, the positions menu and the nickname form.
#pragma once

// WND_GIVE_POSITION's buttons.
enum class GivePositionButton : int { Close = 3, Cancel = 11, PlainMember = 12, Positions = 13 };
// WND_GIVE_NAME's close box, beside its form's controls.
enum class GiveNameButton : int { Close = 3 };

// WND_GIVE_POSITION: close, make the selected member a plain member, or open the positions.
void OnGivePositionEvent(int value);
// WND_GUILD_RANKS: items 0 to 4 give positions 1 to 5 to the selected member; closes after.
void OnGuildRanksEvent(int value);
// WND_GIVE_NAME: Enter or Ok give the typed nickname to the selected member.
void OnGiveNameEvent(int value);
