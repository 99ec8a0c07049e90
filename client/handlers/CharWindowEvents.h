// The character screens' windows: the select panel's arrows and the select window's buttons.
#pragma once

// WND_SELECT_PANEL: control 0 the previous, 1 the next slot (select view) or class (create view).
void OnSelectPanelEvent(int value);
// WND_CHAR_SELECT: buttons 0 to 3 (create or drop the pick, Game Start, channels, exit or return).
void OnCharSelectEvent(int value);
