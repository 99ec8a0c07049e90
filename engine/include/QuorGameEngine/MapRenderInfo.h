// The render settings of the current map that the client fills and hands to the map renderer;
// its fog colour is also the colour every frame is cleared with.
#pragma once

#include "win32/Types.h"

namespace QuorGameEngine::Map {

struct sMapRenderInfo {
    // Written into the diffuse colour of every terrain vertex of the visible cells.
    DWORD dwLightColor;
    DWORD dwFogColor;
    int bFogEnable;
    // Density of the exponential-squared fog.
    float fFogDensity;
    // World units: half size of the view rectangle and the fog end; the fog starts at 0.6 of it.
    WORD wViewRange;
    // A block gets its detail texture while its distance over the view range is at most this.
    float fDetailRatio;
    // Non-zero selects the fixed grey fog instead of the range fog.
    int bFixedFog;
};

} // namespace QuorGameEngine::Map
