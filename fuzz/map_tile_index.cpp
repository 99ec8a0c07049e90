// The tile index reader over arbitrary tile.idx contents, with an empty object file and mesh
// index: a read index holds every record it claims inside the file, and no lookup finds an object.
#include <cstdint>
#include <cstdlib>

#include "MapFuzzFiles.h"
#include "QuorGameEngine/TileRes.h"
#include "core/LoadError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace Map = QuorGameEngine::Map;
    static const std::string index = MapFuzz::FileName("tile.idx");
    static const std::string objects = MapFuzz::FileName("tile.pac");
    static const std::string meshes = MapFuzz::FileName("mesh.qpm");
    static const std::uint8_t noMeshes[4] = {};
    if (!MapFuzz::WriteFile(index, data, size) || !MapFuzz::WriteFile(objects, nullptr, 0) ||
        !MapFuzz::WriteFile(meshes, noMeshes, sizeof noMeshes)) {
        return 0;
    }
    MapFuzz::DeviceScope device(size);
    bool read = true;
    try {
        Map::g_TileRes.Initialize(index.c_str(), objects.c_str(), "mesh.idx", meshes.c_str());
    } catch (const QuorGameEngine::LoadError&) {
        read = false;
    }
    const std::uint64_t claimed = MapFuzz::U32At(data, size, 0);
    if (read && (size < 4 || claimed * 26 + 4 > size)) {
        std::abort();
    }
    // Every record's own lookup, and the same one a row and a column outside the grid.
    for (std::uint64_t i = 0; read && i < claimed && i < 64; ++i) {
        const std::size_t at = 4 + static_cast<std::size_t>(i) * 26;
        const std::uint32_t group = MapFuzz::U32At(data, size, at + 4);
        const int row = data[at + 8];
        const std::uint32_t kind = MapFuzz::U32At(data, size, at + 9);
        const int column = data[at + 13];
        if (Map::g_TileRes.GetTileObject(group, row, kind, column) != nullptr ||
            Map::g_TileRes.GetTileObject(group, 5, kind, column) != nullptr ||
            Map::g_TileRes.GetTileObject(group, row, kind, 5) != nullptr) {
            std::abort();
        }
    }
    Map::g_TileRes.ReleaseAll();
    return 0;
}
