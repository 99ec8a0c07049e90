#include "shell/ClientGlobals.h"

int g_bScreenShot = 0;
int g_bInWorld = 0;
