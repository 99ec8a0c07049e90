// The sector index and the cell block parser over arbitrary sector contents, on the recording
// device: a cell that realises has every index below its V and W, and heights stay finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "MapFuzzFiles.h"
#include "QuorGameEngine/MapRes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace Map = QuorGameEngine::Map;
    static const std::string path = MapFuzz::FileName("sec.qmp");
    if (!MapFuzz::WriteFile(path, data, size)) {
        return 0;
    }
    MapFuzz::DeviceScope device;
    if (Map::g_MapRes.LoadMapFile(path.c_str()) == 0) {
        if (Map::g_MapRes.IsFileOpen() || Map::g_MapRes.CellCount() != 0) {
            std::abort();
        }
        return 0;
    }
    for (WORD keyZ = 0; keyZ < 512; keyZ += 64) {
        for (WORD keyX = 0; keyX < 512; keyX += 64) {
            const Map::CRes_MapCell* cell = Map::g_MapRes.GetMapCell(keyX, keyZ);
            if (cell == nullptr) {
                continue;
            }
            for (const Map::CRes_MeshBlock& block : cell->MeshBlocks) {
                for (std::uint64_t i = 0; i < std::uint64_t{block.dwTriangleCount} * 3; ++i) {
                    if (block.pIndices[i] >= block.dwVertexCount) {
                        std::abort();
                    }
                }
            }
            if (cell->dwWaterVertexCount != 0 &&
                !MapFuzz::IndicesBelow(cell->pWaterIndexBuffer, cell->dwWaterVertexCount)) {
                std::abort();
            }
            const float x = keyX * 4.0f + 100.5f;
            const float z = -(keyZ * 4.0f + 37.25f);
            if (!std::isfinite(Map::g_MapRes.GetHeight(x, z))) {
                std::abort();
            }
        }
    }
    Map::g_MapRes.Release();
    return 0;
}
