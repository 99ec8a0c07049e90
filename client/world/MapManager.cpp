#include "world/MapManager.h"

CMapManager g_MapManager;
