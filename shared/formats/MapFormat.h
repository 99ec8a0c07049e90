// Map files, little-endian. The tile index (.idx: u32 count, 26-byte records), the tile objects
// (.pac: u32 body length and the body at each indexed offset), the tile meshes (.qpm: u32 count,
// {id, offset} entries, blocks of sub-meshes, bone matrices after skinned blocks), the detail
// textures (.tex: {id, width, height, R5G6B5 pixels} until id -1) and the sectors (.qmp: u32
// cell count, 12-byte cell entries, cell data blocks). Read by the engine, written by the tools.
#pragma once

#include <cstdint>

namespace QuorFormat::Map {

// ---- tile index and tile objects ---------------------------------------------------------
// tile id u32, group id u32, row u8, kind key u32, column u8, part count u32, effect count u32,
// offset u32: read field by field, the u32 fields after the u8 ones are unaligned.
inline constexpr std::uint32_t kTileRecordBytes = 26;
inline constexpr std::uint32_t kTileGridSide = 5; // rows and columns of a group
inline constexpr std::uint32_t kTileFallbackColumn = 4;

// Every tile object body and tile mesh block is read whole into the 3 MB scratch.
inline constexpr std::uint32_t kMaxTileBlockBytes = 3145728;

// Offsets in a tile object body.
inline constexpr std::uint32_t kTileMeshIdOffset = 10;
inline constexpr std::uint32_t kTileTextureIdOffset = 14;
inline constexpr std::uint32_t kTileBlendClassOffset = 25;
inline constexpr std::uint32_t kTileFrameTimeOffset = 33;
inline constexpr std::uint32_t kTileTextureCountOffset = 35;
inline constexpr std::uint32_t kTileTextureIdsOffset = 39;
inline constexpr std::uint32_t kTilePartBytes = 26; // u32, u32, kind u8, u8, x, y, z i32, 3 sizes u8, u8
inline constexpr std::uint32_t kTileEffectBytes = 20; // effect id u32, x, y, z i32, u32
inline constexpr std::uint8_t kTilePartCollisionBox = 1;

// ---- tile meshes -------------------------------------------------------------------------
inline constexpr std::uint32_t kMeshIndexEntryBytes = 8; // mesh id u32, offset u32
inline constexpr std::uint32_t kSubMeshHeadBytes = 5; // skinned u8, vertex count u16, triangle count u16
inline constexpr std::uint32_t kRigidVertexBytes = 32;
inline constexpr std::uint32_t kSkinnedVertexBytes = 48;
inline constexpr std::uint32_t kRigidFVF = 0x112; // position, normal, one uv pair
inline constexpr std::uint32_t kSkinnedFVF = 0x111C; // position, 3 weights + byte indices, normal, uv
inline constexpr std::uint32_t kTriangleBytes = 6;
inline constexpr std::uint32_t kMatrixBytes = 64;

// ---- detail textures ---------------------------------------------------------------------
inline constexpr std::int32_t kDetailEndId = -1;
inline constexpr std::uint32_t kDetailHeadBytes = 12; // id, width, height: i32 each

// ---- sectors -----------------------------------------------------------------------------
inline constexpr std::uint32_t kCellIndexBytes = 12; // key x u16, key z u16, offset u32, length u32
inline constexpr std::uint32_t kMaxCellBytes = 409600; // the map loader's read buffer
inline constexpr std::uint32_t kCellSide = 256; // world units
inline constexpr std::uint32_t kCellsPerSide = 8;
inline constexpr std::uint32_t kSectorSide = 2048;
inline constexpr std::uint32_t kCellKeyStep = 64; // a key is the corner / 4
inline constexpr std::uint32_t kBlocksPerCell = 64;
inline constexpr std::uint32_t kBlockSide = 32;
inline constexpr std::uint32_t kTerrainVertexBytes = 32; // x, y, z, colour, u, v, u2, v2
inline constexpr std::uint32_t kTerrainFVF = 0x242;
inline constexpr std::uint32_t kBlockBoundsBytes = 24;
inline constexpr std::uint32_t kColorMapSide = 256;
inline constexpr std::uint32_t kColorMapBytes = kColorMapSide * kColorMapSide * 2;
inline constexpr std::uint32_t kCellReservedBytes = 512;
inline constexpr std::uint32_t kObjInstanceBytes = 36;
inline constexpr std::uint32_t kHeightSide = 65;
inline constexpr std::uint32_t kHeightBytes = kHeightSide * kHeightSide;
inline constexpr std::uint32_t kGrassRecordBytes = 24;

// Water vertex colours by the sector's water class.
inline constexpr std::uint32_t kWaterColors[3] = {0xAA00B4FFu, 0xC0FFFFFFu, 0xF0FFFFFFu};

} // namespace QuorFormat::Map
