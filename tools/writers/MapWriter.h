// Map files: the tile index and tile objects (.idx/.pac), the tile meshes (.qpm), the detail
// textures (.tex) and sectors (.qmp), little-endian. Each is built in memory and written to a
// file; every claimed field replaces the real value on file so that a test can damage it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shared/formats/MapFormat.h"

namespace QuorTools {

// ---- tiles -------------------------------------------------------------------------------

struct TilePartDesc {
    std::uint8_t kind = QuorFormat::Map::kTilePartCollisionBox;
    std::int32_t x = 0, y = 0, z = 0;
    std::uint8_t sizeX = 1, sizeY = 1, sizeZ = 1;
};

struct TileEffectDesc {
    std::uint32_t effectId = 0;
    std::int32_t x = 0, y = 0, z = 0;
};

struct TileDesc {
    // The index record.
    std::uint32_t tileId = 0;
    std::uint32_t groupId = 0;
    std::uint8_t row = 0;
    std::uint32_t kindKey = 0;
    std::uint8_t column = 0;
    // The object body.
    std::uint32_t meshId = 0;
    std::uint32_t textureId = 0;
    std::uint32_t blendClass = 0;
    std::uint16_t frameTime = 0;
    std::vector<std::uint32_t> textureIds;
    std::vector<TilePartDesc> parts;
    std::vector<TileEffectDesc> effects;
    // Damage.
    std::optional<std::uint32_t> claimedPartCount;
    std::optional<std::uint32_t> claimedEffectCount;
    std::optional<std::uint32_t> claimedOffset;
    std::optional<std::uint32_t> claimedBodyLength;
    std::optional<std::uint32_t> claimedTextureCount;
};

struct TileFileOptions {
    std::optional<std::uint32_t> claimedCount;
    std::size_t cutPacTo = 0; // non-zero: the object file ends after this many bytes
};

struct TileFiles {
    std::vector<std::uint8_t> index;
    std::vector<std::uint8_t> objects;
};

TileFiles BuildTileFiles(const std::vector<TileDesc>& tiles, const TileFileOptions& options = {});
bool WriteTileFiles(const std::string& indexPath, const std::string& objectPath, const std::vector<TileDesc>& tiles,
                    const TileFileOptions& options = {});

// ---- tile meshes -------------------------------------------------------------------------

struct TileSubMeshDesc {
    bool skinned = false;
    std::vector<std::uint8_t> vertices; // 32 (rigid) or 48 (skinned) bytes each
    std::vector<std::uint16_t> indices; // three per triangle
    std::optional<std::uint16_t> claimedVertexCount;
    std::optional<std::uint16_t> claimedTriangleCount;
};

// vertexCount vertices of patterned bytes (seeded) and triangleCount triangles over them.
TileSubMeshDesc MakeTileSubMesh(bool skinned, std::uint16_t vertexCount, std::uint16_t triangleCount,
                                std::uint8_t seed = 1);

struct TileMeshDesc {
    std::uint32_t id = 0;
    std::vector<TileSubMeshDesc> subMeshes;
    std::uint16_t frameCount = 1;
    std::uint16_t boneCount = 0;
    std::vector<std::array<float, 16>> matrices; // frame by frame, written after the block
    std::optional<std::uint32_t> claimedLength;
    std::optional<std::uint32_t> claimedOffset;
    bool writeBones = true; // false: nothing after the block (a file cut short)
};

struct TileMeshFileOptions {
    std::optional<std::uint32_t> claimedCount;
};

std::vector<std::uint8_t> BuildTileMeshFile(const std::vector<TileMeshDesc>& meshes,
                                            const TileMeshFileOptions& options = {});
bool WriteTileMeshFile(const std::string& path, const std::vector<TileMeshDesc>& meshes,
                       const TileMeshFileOptions& options = {});

// ---- detail textures ---------------------------------------------------------------------

struct DetailTextureDesc {
    std::int32_t id = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint16_t> pixels; // R5G6B5, rows top to bottom
};

std::vector<std::uint8_t> BuildDetailTextures(const std::vector<DetailTextureDesc>& textures, bool endRecord = true);
bool WriteDetailTextures(const std::string& path, const std::vector<DetailTextureDesc>& textures,
                         bool endRecord = true);

// ---- sectors -----------------------------------------------------------------------------

struct TerrainVertex {
    float x = 0, y = 0, z = 0;
    std::uint32_t color = 0xFFFFFFFF;
    float u = 0, v = 0, u2 = 0, v2 = 0;
};

struct MeshBlockDesc {
    std::vector<TerrainVertex> vertices;
    std::vector<std::uint16_t> indices; // three per triangle
    std::uint16_t reserved = 0;
    std::vector<std::uint16_t> extra1; // per vertex; filled with i when empty
    std::vector<std::uint16_t> extra2;
    std::array<float, 6> bounds{}; // min x, y, z, max x, y, z
    std::optional<std::uint32_t> claimedVertexCount;
    std::optional<std::uint32_t> claimedTriangleCount;
};

struct ObjInstanceDesc {
    std::int32_t x = 0, y = 0, depth = 0;
    std::int32_t rotX = 0, rotY = 0, rotZ = 0;
    std::uint32_t groupId = 0;
    std::uint8_t row = 0;
    std::uint32_t kindKey = 0;
};

struct SectorCellDesc {
    std::uint16_t keyX = 0; // corner x / 4
    std::uint16_t keyZ = 0; // corner depth / 4
    std::vector<MeshBlockDesc> blocks; // 64
    std::vector<std::uint16_t> colorMap; // 256 x 256; zeros when empty
    std::array<std::int32_t, 64> detailIds{};
    std::array<std::uint8_t, 512> reserved{};
    std::vector<ObjInstanceDesc> objects;
    std::array<std::uint8_t, 65 * 65> heights{};
    std::vector<TerrainVertex> water;
    std::vector<std::uint16_t> waterIndices;
    std::vector<std::array<std::uint8_t, 24>> grass;
    std::optional<std::uint32_t> claimedWaterIndexCount;
    std::optional<std::uint16_t> claimedObjectCount;
    std::optional<std::uint32_t> claimedLength;
    std::optional<std::uint32_t> claimedOffset;
    std::size_t padTo = 0; // zero bytes appended until the block is this long
    std::size_t cutTo = 0; // non-zero: the block is cut to this many bytes
};

struct SectorOptions {
    std::optional<std::uint32_t> claimedCount;
};

// A cell of the block size the format needs: 64 small flat blocks (one quad each) at height,
// heights all `height`, a grey colour map.
SectorCellDesc MakeFlatCell(std::uint16_t keyX, std::uint16_t keyZ, std::uint8_t height);
std::vector<std::uint8_t> BuildCellBlock(const SectorCellDesc& cell);
std::vector<std::uint8_t> BuildSector(const std::vector<SectorCellDesc>& cells, const SectorOptions& options = {});
bool WriteSector(const std::string& path, const std::vector<SectorCellDesc>& cells, const SectorOptions& options = {});
// Every one of the 64 cells present and flat at height.
bool WriteFlatSector(const std::string& path, std::uint8_t height);

} // namespace QuorTools
