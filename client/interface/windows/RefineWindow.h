// The refine window.
#pragma once

#include "interface/windows/Controls.h"

// WND_REFINE.
enum class RefineControl : int { Title = 1, Fee = 6, FeeLabel = 7, Refine = 12, Cancel = 13 };

void SetupRefineWindow();
// The fee as "%s jeon" (Arial 15).
void ShowRefineFee(long long fee);

// WND_REFINE: 2 and 13 close the refine list, 12 refines what it holds.
void OnRefineEvent(int value);
