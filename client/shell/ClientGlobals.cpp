/*
 * Defines the shell's screenshot flag, which starts cleared so no capture is pending.
 */
#include "shell/ClientGlobals.h"

int g_bScreenShot = 0;
