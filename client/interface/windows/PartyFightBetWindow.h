// The party fight's bet: the party leader names the amount before challenging another party.
#pragma once

#include "interface/windows/Controls.h"

// WND_PARTY_FIGHT_BET.
enum class PartyFightBetControl : int { Edit = 2, Label = 3, Question = 4, Cancel = 5, Ok = 6 };

void SetupPartyFightBetWindow();

// WND_PARTY_FIGHT_BET: Ok (or Enter in the edit) challenges the menu's player's party for the
// amount typed; cancel closes.
void OnPartyFightBetEvent(int value);
