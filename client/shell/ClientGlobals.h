// Flags the shell and the scenes share.
#pragma once

// A screenshot is asked for; the frame takes it and clears the flag.
extern int g_bScreenShot;
// 1 while the in-game scene runs; the keyboard shortcuts act only then.
extern int g_bInWorld;
