#include "interface/LocalPlayer.h"

CLocalPlayer g_LocalPlayer;
