// The button that releases the collected Five Elements charge, shown while the charge is full.
#pragma once

enum class ChargeReadyControl : int {
    Release = 0,
};

void OnChargeReadyEvent(int value);

// The collected charge points: the first `points` of the main bar's five markers shown, the
// rest hidden, and the release button shown from five points on.
void ShowChargePoints(int points);
// The release button hidden after a release.
void HideChargeReady();
