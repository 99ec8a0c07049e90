/*
 * Serialises tile, mesh, detail-texture and sector data into little-endian binary files for tests.
 * Each builder assembles a record body in its own `Out`, then writes that body's length and offset
 * into an index. The index entries and the data area are appended to separate buffers and joined
 * at the end. Every `claimed...` field replaces a computed count, offset or length in the output
 * while the data keeps its real layout, so readers can be fed inconsistent headers. Fixed filler
 * constants fill fields that the descriptions do not set.
 */
#include "writers/MapWriter.h"

#include <bit>

#include "writers/WriteFile.h"

namespace QuorTools {

namespace {

namespace Fmt = QuorFormat::Map;

// Multi-byte values are built from single bytes, so the output is little-endian on any host. `F32`
// writes the float's bit pattern.
class Out {
public:
    std::vector<std::uint8_t> bytes;
    void U8(std::uint8_t v) { bytes.push_back(v); }
    void U16(std::uint16_t v)
    {
        U8(static_cast<std::uint8_t>(v));
        U8(static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::uint32_t v)
    {
        U16(static_cast<std::uint16_t>(v));
        U16(static_cast<std::uint16_t>(v >> 16));
    }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
    void Bytes(const std::uint8_t* data, std::size_t size) { bytes.insert(bytes.end(), data, data + size); }
    std::uint32_t Size() const { return static_cast<std::uint32_t>(bytes.size()); }
};

void Vertex(Out& out, const TerrainVertex& v)
{
    // Each vertex is 32 bytes: position, colour, then two texture coordinate pairs.
    out.F32(v.x), out.F32(v.y), out.F32(v.z), out.U32(v.color);
    out.F32(v.u), out.F32(v.v), out.F32(v.u2), out.F32(v.v2);
}

bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    return WriteFileBytes(path, bytes.data(), bytes.size());
}

} // namespace

// ---- tiles -------------------------------------------------------------------------------

TileFiles BuildTileFiles(const std::vector<TileDesc>& tiles, const TileFileOptions& options)
{
    Out index;
    Out objects;
    // A claimed count changes only this number, not how many tile entries follow.
    index.U32(options.claimedCount.value_or(static_cast<std::uint32_t>(tiles.size())));
    for (const TileDesc& tile : tiles) {
        Out body;
        // Distinct filler values occupy the fields that `TileDesc` does not set.
        body.U32(0x11111111), body.U32(0x22222222), body.U8(0x33), body.U8(0x44);
        body.U32(tile.meshId), body.U32(tile.textureId);
        body.U8(5), body.U8(6), body.U8(7), body.U32(0x88888888);
        body.U32(tile.blendClass), body.U32(0x99999999), body.U16(tile.frameTime);
        body.U32(tile.claimedTextureCount.value_or(static_cast<std::uint32_t>(tile.textureIds.size())));
        for (std::uint32_t id : tile.textureIds) {
            body.U32(id);
        }
        for (const TilePartDesc& part : tile.parts) {
            body.U32(0xA1), body.U32(0xA2), body.U8(part.kind), body.U8(0xA3);
            body.I32(part.x), body.I32(part.y), body.I32(part.z);
            body.U8(part.sizeX), body.U8(part.sizeY), body.U8(part.sizeZ), body.U8(0xA4);
        }
        for (const TileEffectDesc& effect : tile.effects) {
            body.U32(effect.effectId), body.I32(effect.x), body.I32(effect.y), body.I32(effect.z), body.U32(0xB1);
        }
        // The offset points at the body's length prefix in the object file. For example, the first
        // tile is at 0, and if its body is 60 bytes the second is at 64.
        const std::uint32_t offset = objects.Size();
        objects.U32(tile.claimedBodyLength.value_or(body.Size()));
        objects.Bytes(body.bytes.data(), body.bytes.size());

        index.U32(tile.tileId), index.U32(tile.groupId), index.U8(tile.row), index.U32(tile.kindKey);
        index.U8(tile.column);
        index.U32(tile.claimedPartCount.value_or(static_cast<std::uint32_t>(tile.parts.size())));
        index.U32(tile.claimedEffectCount.value_or(static_cast<std::uint32_t>(tile.effects.size())));
        index.U32(tile.claimedOffset.value_or(offset));
    }
    // The cut is applied after the offsets were taken, so index entries can point past the end of
    // the object file.
    if (options.cutPacTo != 0 && options.cutPacTo < objects.bytes.size()) {
        objects.bytes.resize(options.cutPacTo);
    }
    return {std::move(index.bytes), std::move(objects.bytes)};
}

bool WriteTileFiles(const std::string& indexPath, const std::string& objectPath, const std::vector<TileDesc>& tiles,
                    const TileFileOptions& options)
{
    const TileFiles files = BuildTileFiles(tiles, options);
    return Write(indexPath, files.index) && Write(objectPath, files.objects);
}

// ---- tile meshes -------------------------------------------------------------------------

TileSubMeshDesc MakeTileSubMesh(bool skinned, std::uint16_t vertexCount, std::uint16_t triangleCount, std::uint8_t seed)
{
    // Vertex bytes follow (i*7 + seed) mod 256. Index i is (i + seed) mod `vertexCount`: with 4
    // vertices, seed 1 and one triangle that gives 1, 2, 3. With no vertices every index is 0.
    TileSubMeshDesc sub;
    sub.skinned = skinned;
    const std::size_t stride = skinned ? Fmt::kSkinnedVertexBytes : Fmt::kRigidVertexBytes;
    sub.vertices.resize(stride * vertexCount);
    for (std::size_t i = 0; i < sub.vertices.size(); ++i) {
        sub.vertices[i] = static_cast<std::uint8_t>(i * 7 + seed);
    }
    for (std::size_t i = 0; i < std::size_t{triangleCount} * 3; ++i) {
        sub.indices.push_back(vertexCount != 0 ? static_cast<std::uint16_t>((i + seed) % vertexCount) : 0);
    }
    return sub;
}

std::vector<std::uint8_t> BuildTileMeshFile(const std::vector<TileMeshDesc>& meshes, const TileMeshFileOptions& options)
{
    Out head;
    Out data;
    head.U32(options.claimedCount.value_or(static_cast<std::uint32_t>(meshes.size())));
    // The data area starts after the count and one entry per mesh. It uses the real mesh count, so
    // a claimed count does not move the offsets.
    const std::uint32_t start = 4 + static_cast<std::uint32_t>(meshes.size()) * Fmt::kMeshIndexEntryBytes;
    for (const TileMeshDesc& mesh : meshes) {
        Out block;
        block.U16(static_cast<std::uint16_t>(mesh.subMeshes.size()));
        bool skinned = false;
        for (const TileSubMeshDesc& sub : mesh.subMeshes) {
            skinned = skinned || sub.skinned;
            const std::size_t stride = sub.skinned ? Fmt::kSkinnedVertexBytes : Fmt::kRigidVertexBytes;
            block.U8(sub.skinned ? 1 : 0);
            // Counts are derived from byte sizes, e.g. vertex bytes divided by the stride, and
            // stored in 16 bits.
            block.U16(sub.claimedVertexCount.value_or(static_cast<std::uint16_t>(sub.vertices.size() / stride)));
            block.U16(sub.claimedTriangleCount.value_or(static_cast<std::uint16_t>(sub.indices.size() / 3)));
            block.Bytes(sub.vertices.data(), sub.vertices.size());
            for (std::uint16_t index : sub.indices) {
                block.U16(index);
            }
        }
        block.U16(mesh.frameCount);
        head.U32(mesh.id);
        head.U32(mesh.claimedOffset.value_or(start + data.Size()));
        // The length covers only the sub-mesh block, not the bone data that may follow it.
        data.U32(mesh.claimedLength.value_or(block.Size()));
        data.Bytes(block.bytes.data(), block.bytes.size());
        // Bone data is written only when a sub-mesh is skinned, there are two or more frames and
        // `writeBones` is set. Every matrix is written, whatever `boneCount` says.
        if (skinned && mesh.frameCount > 1 && mesh.writeBones) {
            data.U16(mesh.boneCount);
            for (const auto& matrix : mesh.matrices) {
                for (float value : matrix) {
                    data.F32(value);
                }
            }
        }
    }
    head.Bytes(data.bytes.data(), data.bytes.size());
    return std::move(head.bytes);
}

bool WriteTileMeshFile(const std::string& path, const std::vector<TileMeshDesc>& meshes,
                       const TileMeshFileOptions& options)
{
    return Write(path, BuildTileMeshFile(meshes, options));
}

// ---- detail textures ---------------------------------------------------------------------

std::vector<std::uint8_t> BuildDetailTextures(const std::vector<DetailTextureDesc>& textures, bool endRecord)
{
    // Records are id, width, height and then the pixels as given, without checking that there are
    // width × height of them. The end record is a bare id.
    Out out;
    for (const DetailTextureDesc& texture : textures) {
        out.I32(texture.id), out.I32(texture.width), out.I32(texture.height);
        for (std::uint16_t pixel : texture.pixels) {
            out.U16(pixel);
        }
    }
    if (endRecord) {
        out.I32(Fmt::kDetailEndId);
    }
    return std::move(out.bytes);
}

bool WriteDetailTextures(const std::string& path, const std::vector<DetailTextureDesc>& textures, bool endRecord)
{
    return Write(path, BuildDetailTextures(textures, endRecord));
}

// ---- sectors -----------------------------------------------------------------------------

SectorCellDesc MakeFlatCell(std::uint16_t keyX, std::uint16_t keyZ, std::uint8_t height)
{
    SectorCellDesc cell;
    cell.keyX = keyX;
    cell.keyZ = keyZ;
    // A key step is 4 units, so key 64 puts the cell's corner at 256.
    const float cornerX = 4.0f * keyX;
    const float cornerDepth = 4.0f * keyZ;
    const auto y = static_cast<float>(height);
    // Blocks form rows of 8, each 32 units square. For example, block 9 sits at (32, 32) from the
    // corner with first UVs of 0.125. The first UV spans the whole cell (8 × 32 = 256 units maps
    // to 1), while the second spans each block from 0 to 1.
    for (std::uint32_t i = 0; i < Fmt::kBlocksPerCell; ++i) {
        MeshBlockDesc block;
        const float x0 = cornerX + 32.0f * static_cast<float>(i % 8);
        const float d0 = cornerDepth + 32.0f * static_cast<float>(i / 8);
        const float u0 = static_cast<float>(i % 8) / 8.0f;
        const float v0 = static_cast<float>(i / 8) / 8.0f;
        for (int corner = 0; corner < 4; ++corner) {
            const float dx = (corner & 1) != 0 ? 32.0f : 0.0f;
            const float dd = (corner & 2) != 0 ? 32.0f : 0.0f;
            // Depth is stored negated. Corner bit 0 steps x and bit 1 steps depth, giving the
            // triangles 0,1,2 and 2,1,3.
            block.vertices.push_back(
                {x0 + dx, y, -(d0 + dd), 0xFFFFFFFF, u0 + dx / 256.0f, v0 + dd / 256.0f, dx / 32.0f, dd / 32.0f});
        }
        block.indices = {0, 1, 2, 2, 1, 3};
        block.bounds = {x0, y, -(d0 + 32.0f), x0 + 32.0f, y, -d0};
        cell.blocks.push_back(std::move(block));
    }
    cell.colorMap.assign(Fmt::kColorMapSide * Fmt::kColorMapSide, 0x8410);
    cell.heights.fill(height);
    return cell;
}

std::vector<std::uint8_t> BuildCellBlock(const SectorCellDesc& cell)
{
    // Fields in order: blocks, colour map, detail ids, reserved bytes, objects, heights, water,
    // grass, then any padding or cut.
    Out out;
    for (const MeshBlockDesc& block : cell.blocks) {
        const auto count = static_cast<std::uint32_t>(block.vertices.size());
        out.U32(block.claimedVertexCount.value_or(count));
        out.U32(block.claimedTriangleCount.value_or(static_cast<std::uint32_t>(block.indices.size() / 3)));
        out.U16(block.reserved);
        for (const TerrainVertex& v : block.vertices) {
            Vertex(out, v);
        }
        for (std::uint16_t index : block.indices) {
            out.U16(index);
        }
        // Missing `extra1` entries default to the vertex number and missing `extra2` entries to
        // the number plus 100.
        for (std::uint32_t i = 0; i < count; ++i) {
            out.U16(i < block.extra1.size() ? block.extra1[i] : static_cast<std::uint16_t>(i));
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            out.U16(i < block.extra2.size() ? block.extra2[i] : static_cast<std::uint16_t>(i + 100));
        }
        for (float value : block.bounds) {
            out.F32(value);
        }
    }
    // Always exactly side × side entries: a short map is zero-filled and a long one truncated.
    for (std::size_t i = 0; i < std::size_t{Fmt::kColorMapSide} * Fmt::kColorMapSide; ++i) {
        out.U16(i < cell.colorMap.size() ? cell.colorMap[i] : 0);
    }
    for (std::int32_t id : cell.detailIds) {
        out.I32(id);
    }
    out.Bytes(cell.reserved.data(), cell.reserved.size());
    out.U16(cell.claimedObjectCount.value_or(static_cast<std::uint16_t>(cell.objects.size())));
    for (const ObjInstanceDesc& o : cell.objects) {
        out.I32(o.x), out.I32(o.y), out.I32(o.depth), out.I32(o.rotX), out.I32(o.rotY), out.I32(o.rotZ);
        out.U32(o.groupId), out.U8(o.row), out.U8(0), out.U8(0), out.U8(0), out.U32(o.kindKey);
    }
    out.Bytes(cell.heights.data(), cell.heights.size());
    // The vertex count is always the real one. Indices are written only when water vertices exist,
    // even if `waterIndices` is not empty.
    out.U32(static_cast<std::uint32_t>(cell.water.size()));
    out.U32(cell.claimedWaterIndexCount.value_or(static_cast<std::uint32_t>(cell.waterIndices.size())));
    if (!cell.water.empty()) {
        for (const TerrainVertex& v : cell.water) {
            Vertex(out, v);
        }
        for (std::uint16_t index : cell.waterIndices) {
            out.U16(index);
        }
    }
    out.U16(static_cast<std::uint16_t>(cell.grass.size()));
    for (const auto& grass : cell.grass) {
        out.Bytes(grass.data(), grass.size());
    }
    // Padding is applied first and then the cut, so a `cutTo` below `padTo` wins.
    if (out.bytes.size() < cell.padTo) {
        out.bytes.resize(cell.padTo, 0);
    }
    if (cell.cutTo != 0 && cell.cutTo < out.bytes.size()) {
        out.bytes.resize(cell.cutTo);
    }
    return std::move(out.bytes);
}

std::vector<std::uint8_t> BuildSector(const std::vector<SectorCellDesc>& cells, const SectorOptions& options)
{
    Out head;
    Out data;
    head.U32(options.claimedCount.value_or(static_cast<std::uint32_t>(cells.size())));
    // The first cell's offset is this value. It uses the real cell count, so a claimed count does
    // not shift the data.
    const std::uint32_t start = 4 + static_cast<std::uint32_t>(cells.size()) * Fmt::kCellIndexBytes;
    for (const SectorCellDesc& cell : cells) {
        const std::vector<std::uint8_t> block = BuildCellBlock(cell);
        head.U16(cell.keyX), head.U16(cell.keyZ);
        head.U32(cell.claimedOffset.value_or(start + data.Size()));
        head.U32(cell.claimedLength.value_or(static_cast<std::uint32_t>(block.size())));
        data.Bytes(block.data(), block.size());
    }
    head.Bytes(data.bytes.data(), data.bytes.size());
    return std::move(head.bytes);
}

bool WriteSector(const std::string& path, const std::vector<SectorCellDesc>& cells, const SectorOptions& options)
{
    return Write(path, BuildSector(cells, options));
}

// Builds an 8 × 8 grid of flat cells with keys 0, 64, …, 448. These are 256 units apart, matching
// each cell's 8 blocks of 32 units.
bool WriteFlatSector(const std::string& path, std::uint8_t height)
{
    std::vector<SectorCellDesc> cells;
    for (std::uint16_t z = 0; z < 8; ++z) {
        for (std::uint16_t x = 0; x < 8; ++x) {
            cells.push_back(
                MakeFlatCell(static_cast<std::uint16_t>(x * 64), static_cast<std::uint16_t>(z * 64), height));
        }
    }
    return WriteSector(path, cells);
}

} // namespace QuorTools
