// The tile object parser: the input's first 26 bytes are one tile index record, the rest is
// tile.pac. An object that is read keeps the record's counts, and its body fits in the file.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "MapFuzzFiles.h"
#include "QuorGameEngine/TileRes.h"
#include "core/LoadError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace Map = QuorGameEngine::Map;
    constexpr std::size_t kRecord = 26;
    if (size < kRecord) {
        return 0;
    }
    static const std::string index = MapFuzz::FileName("tile.idx");
    static const std::string objects = MapFuzz::FileName("tile.pac");
    static const std::string meshes = MapFuzz::FileName("mesh.qpm");
    static const std::uint8_t noMeshes[4] = {};
    std::vector<std::uint8_t> indexBytes = {1, 0, 0, 0};
    indexBytes.insert(indexBytes.end(), data, data + kRecord);
    if (!MapFuzz::WriteFile(index, indexBytes.data(), indexBytes.size()) ||
        !MapFuzz::WriteFile(objects, data + kRecord, size - kRecord) ||
        !MapFuzz::WriteFile(meshes, noMeshes, sizeof noMeshes)) {
        return 0;
    }
    MapFuzz::DeviceScope device(size);
    try {
        Map::g_TileRes.Initialize(index.c_str(), objects.c_str(), "mesh.idx", meshes.c_str());
    } catch (const QuorGameEngine::LoadError&) {
        std::abort(); // one record in a file that holds it
    }
    const std::uint32_t group = MapFuzz::U32At(data, size, 4);
    const int row = data[8];
    const std::uint32_t kind = MapFuzz::U32At(data, size, 9);
    const int column = data[13];
    const std::uint64_t parts = MapFuzz::U32At(data, size, 14);
    const std::uint64_t effects = MapFuzz::U32At(data, size, 18);
    const std::uint64_t offset = MapFuzz::U32At(data, size, 22);
    const Map::Map3DRes_TileObject* object = Map::g_TileRes.GetTileObject(group, row, kind, column);
    if (object != nullptr) {
        const std::uint64_t body = 39 + 4 * std::uint64_t{object->dwTextureCount} + 26 * parts + 20 * effects;
        if (row >= 5 || column >= 5 || object->dwPartCount != parts || object->dwEffectCount != effects ||
            offset + body > size - kRecord || (object->dwTextureCount > 0 && object->pTextureIDs == nullptr) ||
            (parts > 0 && object->pParts == nullptr) || (effects > 0 && object->pEffects == nullptr)) {
            std::abort();
        }
        // The cached object answers the second lookup.
        if (Map::g_TileRes.GetTileObject(group, row, kind, column) != object) {
            std::abort();
        }
    }
    Map::g_TileRes.Clear();
    Map::g_TileRes.ReleaseAll();
    return 0;
}
