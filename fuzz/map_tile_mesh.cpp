// The tile mesh block parser over arbitrary mesh.qpm contents (index and blocks), on the recording
// device: a mesh that is made has buffers for each sub-mesh and every index below its V.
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
    // Four zero bytes make a tile index whose leading count is zero, so the mesh file is the only
    // file that carries the input.
    static const std::uint8_t noTiles[4] = {};
    // All three fixed files are rewritten for each input; if a write fails, the input is skipped
    // rather than run against the previous input's files.
    if (!MapFuzz::WriteFile(index, noTiles, sizeof noTiles) || !MapFuzz::WriteFile(objects, nullptr, 0) ||
        !MapFuzz::WriteFile(meshes, data, size)) {
        return 0;
    }
    MapFuzz::DeviceScope device(size);
    // Initialize reads the mesh file given as the last argument; a LoadError means the file was
    // rejected, and the resources are released before returning, as on the normal path.
    try {
        Map::g_TileRes.Initialize(index.c_str(), objects.c_str(), "mesh.idx", meshes.c_str());
    } catch (const QuorGameEngine::LoadError&) {
        Map::g_TileRes.ReleaseAll();
        return 0;
    }
    // The ids are read as the first four bytes of 8-byte entries after a 4-byte count, and at most
    // 16 are looked up; for example, entry i = 2 takes its id from offset 4 + 2 * 8 = 20.
    const std::uint64_t count = MapFuzz::U32At(data, size, 0);
    for (std::uint64_t i = 0; i < count && i < 16; ++i) {
        const std::uint32_t id = MapFuzz::U32At(data, size, 4 + static_cast<std::size_t>(i) * 8);
        const Map::Map3DRes_TileMesh* mesh = nullptr;
        // A lookup that throws or finds nothing moves on to the next id, so only a mesh that is
        // actually returned is checked.
        try {
            mesh = Map::g_TileRes.GetTileMesh(id);
        } catch (const QuorGameEngine::LoadError&) {
            continue;
        }
        if (mesh == nullptr) {
            continue;
        }
        // A skinned mesh with more than one frame and any bones needs its matrix array, just as
        // any sub-mesh count needs the sub-mesh array.
        if ((mesh->wSubMeshCount > 0 && mesh->pSubMeshes == nullptr) ||
            (mesh->bySkinned != 0 && mesh->wFrameCount > 1 && mesh->wBoneCount > 0 && mesh->pMatrices == nullptr)) {
            std::abort();
        }
        for (WORD s = 0; s < mesh->wSubMeshCount; ++s) {
            const Map::Map3DRes_TileSubMesh& sub = mesh->pSubMeshes[s];
            if (sub.pVertexBuffer == nullptr || !MapFuzz::IndicesBelow(sub.pIndexBuffer, sub.wVertexCount)) {
                std::abort();
            }
        }
    }
    Map::g_TileRes.ReleaseAll();
    return 0;
}
