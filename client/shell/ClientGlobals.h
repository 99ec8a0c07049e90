// Flags of the shell.
#pragma once

// A screenshot is asked for; the frame takes it and clears the flag.
extern int g_bScreenShot;
