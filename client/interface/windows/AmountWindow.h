// The amount window: money taken from the bag, the count for the held item, or the trade limit
// of the option window, by CLocalPlayer::byAmountKind.
#pragma once

void OnAmountEvent(int value);
