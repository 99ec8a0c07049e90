// The D3DX filter argument as one of our resize filters.
#pragma once

#include "d3dx9/D3DX9Tex.h"
#include "d3dx9/Image.h"

namespace d3dx9_detail {

// The kind is the low 16 bits (higher bits are mirroring and dithering flags, ignored);
// D3DX_DEFAULT means triangle. Triangle and box filter as linear does. False for a kind
// D3DX does not define.
inline bool ResizeFilterOf(DWORD filter, d3dx9::ResizeFilter& resize)
{
    const DWORD kind = filter == D3DX_DEFAULT ? D3DX_FILTER_TRIANGLE : (filter & 0xFFFFu);
    switch (kind) {
    case D3DX_FILTER_NONE: resize = d3dx9::ResizeFilter::None; return true;
    case D3DX_FILTER_POINT: resize = d3dx9::ResizeFilter::Point; return true;
    case D3DX_FILTER_LINEAR:
    case D3DX_FILTER_TRIANGLE:
    case D3DX_FILTER_BOX: resize = d3dx9::ResizeFilter::Linear; return true;
    default: return false;
    }
}

} // namespace d3dx9_detail
