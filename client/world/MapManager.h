// The client's side of the current map.
#pragma once

#include "win32/Types.h"

class CMapManager {
public:
    DWORD nMapId = 0;
};

extern CMapManager g_MapManager;
