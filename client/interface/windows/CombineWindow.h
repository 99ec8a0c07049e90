// The combining window (WND_COMBINE): its 24-cell grid picks one of the combining requests by
// the items it holds.
#pragma once

void SetupCombineWindow();

// 2 and 6 close the combining grid; 5 combines what it holds.
void OnCombineWindowEvent(int value);
