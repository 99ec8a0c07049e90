// The gathering pocket's window (WND_GATHERING).
#pragma once

// 2 closes the gathering pocket.
void OnGatheringEvent(int value);
