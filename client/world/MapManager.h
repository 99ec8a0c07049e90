// The client's side of the current map: which map is loaded and the calls into the engine's
// map renderer and map resources.
#pragma once

#include "win32/Types.h"

class CMapManager {
public:
    // Marks the map not loaded and releases the map renderer and the map resources.
    void Release();
    int IsLoaded() const { return bLoaded; }

    DWORD nMapId = 0;

private:
    int bLoaded = 0;
};

extern CMapManager g_MapManager;
