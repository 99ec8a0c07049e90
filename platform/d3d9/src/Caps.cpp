/*
 * Fills the device's capability record with fixed answers; stage and light counts come from
 * FixedFunction.h.
 */
#include "Caps.h"

#include "FixedFunction.h"

namespace d3d9_detail {

void FillCaps(D3DCAPS9& caps)
{
    caps = {};
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.AdapterOrdinal = D3DADAPTER_DEFAULT;
    caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    caps.MaxTextureWidth = 8192;
    caps.MaxTextureHeight = 8192;
    caps.MaxTextureAspectRatio = 8192;
    caps.MaxTextureBlendStages = kStageCount;
    caps.MaxSimultaneousTextures = kStageCount;
    caps.MaxActiveLights = kMaxLights;
    caps.MaxVertexBlendMatrices = 4;
    caps.MaxVertexBlendMatrixIndex = 255;
    // 0xFFFFFF allows up to 16777215 primitives per draw and vertex indices up to that value.
    caps.MaxPrimitiveCount = 0xFFFFFF;
    caps.MaxVertexIndex = 0xFFFFFF;
    caps.MaxStreams = 1;
    caps.MaxStreamStride = 255;
    caps.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
}

} // namespace d3d9_detail
