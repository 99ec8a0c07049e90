// The map attribute bitmap reader over arbitrary bytes, then look-ups at the grid's edges.
#include <cstddef>
#include <cstdint>

#include "world/MapManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    g_MapAttribute.LoadFromMemory(data, size);
    // The grid's edges and the loaded image's.
    const int width = g_MapAttribute.nWidth;
    const int height = g_MapAttribute.nHeight;
    for (int z : {-1, 0, 1, height - 1, height, 2047, 2048}) {
        for (int x : {-1, 0, 3, width - 1, width, 2047, 2048}) {
            g_MapAttribute.GetAttribute(x, z);
        }
    }
    return 0;
}
