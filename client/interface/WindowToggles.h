// The operations that open and close the game's windows from the keys, the bars and other
// handlers.
#pragma once

// Resets the screen to the bare game view: the game time bar shown, the pop-up menus gone, a
// held item put back, every item window and the other closable windows closed (an open trade
// is cancelled on the way), the normal cursor. Nothing before the UI manager exists.
void CloseAllWindows();
