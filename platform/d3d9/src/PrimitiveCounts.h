// Vertex and index counts of the primitive types.
#pragma once

#include "d3d9/D3D9Types.h"

namespace d3d9_detail {

// Vertices (or indices) a draw of that many primitives reads; 0 for an unknown type.
constexpr UINT VerticesForPrimitives(D3DPRIMITIVETYPE type, UINT count)
{
    if (count == 0) {
        return 0;
    }
    switch (type) {
    case D3DPT_POINTLIST: return count;
    case D3DPT_LINELIST: return count * 2;
    case D3DPT_LINESTRIP: return count + 1;
    case D3DPT_TRIANGLELIST: return count * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return count + 2;
    }
    return 0;
}

} // namespace d3d9_detail
