// The refine window.
#pragma once

#include "interface/windows/Controls.h"

// WND_REFINE.
enum class RefineControl : int { Title = 1, Fee = 6, FeeLabel = 7, Refine = 12, Cancel = 13 };
