// The map attribute bitmap reader over arbitrary bytes, then look-ups at the grid's edges.
#include <cstddef>
#include <cstdint>

#include "world/MapManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    g_MapAttribute.LoadFromMemory(data, size);
    for (int z : {-1, 0, 1, 2047, 2048}) {
        for (int x : {-1, 0, 3, 2047, 2048}) {
            g_MapAttribute.GetAttribute(x, z);
        }
    }
    return 0;
}
