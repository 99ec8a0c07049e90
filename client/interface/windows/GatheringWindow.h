// The gathering pocket's window (WND_GATHERING).
#pragma once

void SetupGatheringWindow();

// 2 closes the gathering pocket.
void OnGatheringEvent(int value);
