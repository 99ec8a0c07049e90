// The game windows' places, fixed texts and limits, set once the layouts are loaded.
#pragma once

// The character-independent set-ups, once per run on the first entry to character select.
void SetupGameWindows();
