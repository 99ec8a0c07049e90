// For the other stand-ins only: the pixel surface behind a top-level window's device
// context, which the 2D drawing calls write and the dialog stand-in presents.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "win32/Types.h"

// Pixels 0x00RRGGBB (a 32-bit DIB's byte order), rows from the top.
struct Win32PixelSurface {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The surface of a top-level window (a child's is its top-level parent's), made on first use
// and kept at the client size; null for a handle that names no window.
std::shared_ptr<Win32PixelSurface> Win32_GetWindowSurface(HWND window);
