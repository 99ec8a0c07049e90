// The tile index, tile objects and tile meshes, read back from writer-built files.
#include <cstdio>
#include <cstring>
#include <functional>

#include "MapTestSupport.h"
#include "QuorGameEngine/QuorPak.h"
#include "core/LoadError.h"
#include "writers/ImageWriter.h"
#include "writers/QpkWriter.h"

namespace MapTest {
namespace {

using QuorTools::TileDesc;
using QuorTools::TileMeshDesc;

// Sets only the lookup key (group, row, kind key, column) and the mesh id; every other field keeps
// the default that TileDesc gives it.
TileDesc Tile(std::uint32_t id, std::uint32_t group, std::uint8_t row, std::uint32_t kind, std::uint8_t column,
              std::uint32_t meshId)
{
    TileDesc tile;
    tile.tileId = id;
    tile.groupId = group;
    tile.row = row;
    tile.kindKey = kind;
    tile.column = column;
    tile.meshId = meshId;
    return tile;
}

// Uses the MapFilesTest helpers that write the startup files, run Initialize and read back device
// buffers and allocation totals.
class TileRes : public MapFilesTest {};

TEST_F(TileRes, LookupSearchesTheColumnThenColumnFourThenColumnZero)
{
    // Lookups are by group, row, kind key and column, and a record only answers for its own row
    // and column. Row 0 of group 7 puts kind 12 in both column 0 (mesh 103) and column 4 (mesh
    // 104).
    const std::vector<TileDesc> tiles = {
        Tile(1, 7, 0, 10, 2, 101), Tile(2, 7, 0, 11, 4, 102), Tile(3, 7, 0, 12, 0, 103), Tile(4, 7, 0, 12, 4, 104),
        Tile(5, 7, 1, 20, 2, 105), Tile(6, 7, 1, 20, 2, 106), Tile(7, 7, 5, 30, 0, 107), Tile(8, 7, 2, 31, 5, 108),
        Tile(1, 7, 3, 40, 0, 109), // a repeated tile id: the first record's object answers
    };
    ASSERT_EQ(Initialize(WriteStartupFiles(tiles)), 1);
    // A case is one lookup key and the mesh id expected from it.
    struct Case {
        std::uint32_t group;
        int row;
        std::uint32_t kind;
        int column;
        std::uint32_t meshId; // 0: no tile
    };
    // {7, 0, 12, 2} has no column-2 record and finds 104 in column 4 before 103 in column 0;
    // asking for column 0 itself gets 103. Kind 10 lives only in column 2, so asking for column 5
    // misses. {7, 3, 40, 0} gets mesh 101, not 109, because objects go by tile id and tile 1 was
    // already made from its first record.
    const Case cases[] = {
        {7, 0, 10, 2, 101}, // its own column
        {7, 0, 11, 2, 102}, // column 4
        {7, 0, 12, 2, 104}, // column 4 before column 0
        {7, 0, 12, 0, 103}, {7, 0, 99, 2, 0}, // nothing matches
        {7, 1, 20, 2, 105}, // the earlier record of one kind key wins
        {7, 5, 30, 0, 0}, // row 5: no lookup, and its record is not filed
        {7, 2, 31, 0, 0},   {7, 2, 31, 4, 0}, // the column-5 record is not filed anywhere
        {8, 0, 10, 2, 0}, // no such group
        {7, 3, 40, 0, 101}, {7, -1, 10, 2, 0}, {7, 0, 10, 5, 0},
    };
    // The trace names the key, so a failing case can be told apart from the others.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "group " << c.group << " row " << c.row << " kind " << c.kind << " column "
                                        << c.column);
        const Map::Map3DRes_TileObject* object = Map::g_TileRes.GetTileObject(c.group, c.row, c.kind, c.column);
        if (c.meshId == 0) {
            EXPECT_EQ(object, nullptr);
        } else {
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(object->dwMeshID, c.meshId);
        }
    }
}

TEST_F(TileRes, ObjectFieldsComeFromTheirOffsets)
{
    // Four distinct bytes in the mesh id and texture id, so a read that swaps or shifts bytes
    // gives another number.
    TileDesc tile = Tile(9, 1, 0, 5, 0, 0x01020304);
    tile.textureId = 0x0A0B0C0D;
    tile.blendClass = 2;
    tile.frameTime = 0x1234;
    tile.textureIds = {77, 0, 79};
    // The checks fix the order of a part's seven values: kind first, nX second, nY third, nZ
    // fourth and bySizeZ seventh. For effects, the id is first and nY third.
    tile.parts = {{1, -5, 6, -7, 8, 9, 10}, {3, 100, 200, 300, 1, 2, 3}};
    tile.effects = {{4242, 1, -2, 3}};
    ASSERT_EQ(Initialize(WriteStartupFiles({tile})), 1);
    const Map::Map3DRes_TileObject* object = Map::g_TileRes.GetTileObject(1, 0, 5, 0);
    ASSERT_NE(object, nullptr);
    // The reserved fields are never set on the TileDesc, so these patterns are whatever
    // WriteTileFiles writes into the reserved bytes, read back from their offsets.
    EXPECT_EQ(object->dwReserved1, 0x11111111u);
    EXPECT_EQ(object->byReserved2, 0x44);
    EXPECT_EQ(object->dwMeshID, 0x01020304u);
    EXPECT_EQ(object->dwTextureID, 0x0A0B0C0Du);
    EXPECT_EQ(object->byReserved3[2], 7);
    EXPECT_EQ(object->dwReserved4, 0x88888888u);
    EXPECT_EQ(object->dwBlendClass, 2u);
    EXPECT_EQ(object->dwReserved5, 0x99999999u);
    EXPECT_EQ(object->wFrameTime, 0x1234);
    ASSERT_EQ(object->dwTextureCount, 3u);
    EXPECT_EQ(object->pTextureIDs[0], 77u);
    EXPECT_EQ(object->pTextureIDs[2], 79u);
    ASSERT_EQ(object->dwPartCount, 2u);
    EXPECT_EQ(object->pParts[0].byKind, 1);
    EXPECT_EQ(object->pParts[0].nX, -5);
    EXPECT_EQ(object->pParts[0].nZ, -7);
    EXPECT_EQ(object->pParts[0].bySizeZ, 10);
    EXPECT_EQ(object->pParts[1].nY, 200);
    EXPECT_EQ(object->pParts[1].byReserved2, 0xA4);
    ASSERT_EQ(object->dwEffectCount, 1u);
    EXPECT_EQ(object->pEffects[0].dwEffectID, 4242u);
    EXPECT_EQ(object->pEffects[0].nY, -2);
    EXPECT_EQ(object->pEffects[0].dwReserved, 0xB1u);
    // Cached: the same object answers again.
    EXPECT_EQ(Map::g_TileRes.GetTileObject(1, 0, 5, 0), object);
}

// Sixteen consecutive floats starting at base, so each matrix below is told apart by its base. A
// matrix is 64 bytes, which the memcmp further down compares.
std::array<float, 16> Matrix(float base)
{
    std::array<float, 16> m{};
    for (int i = 0; i < 16; ++i) {
        m[static_cast<std::size_t>(i)] = base + static_cast<float>(i);
    }
    return m;
}

TEST_F(TileRes, MeshesCarryTheirVerticesIndicesAndBoneMatrices)
{
    // Two rigid sub-meshes, with no frame or bone count given.
    TileMeshDesc rigid{
        .id = 1, .subMeshes = {QuorTools::MakeTileSubMesh(false, 4, 2, 1), QuorTools::MakeTileSubMesh(false, 3, 1, 9)}};
    TileMeshDesc oneFrame{.id = 2, .subMeshes = {QuorTools::MakeTileSubMesh(true, 3, 1, 2)}, .frameCount = 1};
    // One rigid and one skinned sub-mesh. It has six matrices, which is frameCount 3 times
    // boneCount 2.
    TileMeshDesc threeFrames{
        .id = 3,
        .subMeshes = {QuorTools::MakeTileSubMesh(false, 3, 1, 4), QuorTools::MakeTileSubMesh(true, 5, 3, 3)},
        .frameCount = 3,
        .boneCount = 2,
        .matrices = {Matrix(0), Matrix(100), Matrix(200), Matrix(300), Matrix(400), Matrix(500)}};
    ASSERT_EQ(Initialize(WriteStartupFiles({}, {rigid, oneFrame, threeFrames})), 1);

    for (const TileMeshDesc* desc : {&rigid, &oneFrame, &threeFrames}) {
        SCOPED_TRACE(desc->id);
        const Map::Map3DRes_TileMesh* mesh = Map::g_TileRes.GetTileMesh(desc->id);
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->wSubMeshCount, desc->subMeshes.size());
        EXPECT_EQ(mesh->wFrameCount, desc->frameCount);
        bool anySkinned = false;
        for (std::size_t i = 0; i < desc->subMeshes.size(); ++i) {
            const QuorTools::TileSubMeshDesc& want = desc->subMeshes[i];
            const Map::Map3DRes_TileSubMesh& sub = mesh->pSubMeshes[i];
            anySkinned = anySkinned || want.skinned;
            EXPECT_EQ(sub.bySkinned != 0, want.skinned);
            EXPECT_EQ(sub.wTriangleCount, want.indices.size() / 3);
            D3DVERTEXBUFFER_DESC vdesc{};
            EXPECT_EQ(ReadBuffer(sub.pVertexBuffer, vdesc), want.vertices);
            // Skinned vertex buffers go in system memory with no usage flags. Rigid ones go in the
            // managed pool as write-only. The two also have different FVF codes.
            EXPECT_EQ(vdesc.FVF, want.skinned ? 0x111Cu : 0x112u);
            EXPECT_EQ(vdesc.Pool, want.skinned ? D3DPOOL_SYSTEMMEM : D3DPOOL_MANAGED);
            EXPECT_EQ(vdesc.Usage, want.skinned ? 0u : DWORD{D3DUSAGE_WRITEONLY});
            D3DINDEXBUFFER_DESC idesc{};
            const std::vector<std::uint8_t> indexBytes = ReadBuffer(sub.pIndexBuffer, idesc);
            // Indices are 16-bit, so the buffer holds two bytes for each index.
            ASSERT_EQ(indexBytes.size(), want.indices.size() * 2);
            EXPECT_EQ(std::memcmp(indexBytes.data(), want.indices.data(), indexBytes.size()), 0);
            // Index buffers are write-only for both kinds of sub-mesh, and take their pool from
            // the skinned flag.
            EXPECT_EQ(idesc.Pool, want.skinned ? D3DPOOL_SYSTEMMEM : D3DPOOL_MANAGED);
            EXPECT_EQ(idesc.Usage, DWORD{D3DUSAGE_WRITEONLY});
        }
        // The mesh-level flag is set when any sub-mesh is skinned. threeFrames has one of each
        // kind, so its flag is set.
        EXPECT_EQ(mesh->bySkinned != 0, anySkinned);
        EXPECT_EQ(mesh->wBoneCount, desc->boneCount);
        // A mesh whose file holds no matrices gets a null pointer, not an empty array.
        if (desc->matrices.empty()) {
            EXPECT_EQ(mesh->pMatrices, nullptr);
        } else {
            ASSERT_NE(mesh->pMatrices, nullptr);
            for (std::size_t k = 0; k < desc->matrices.size(); ++k) {
                EXPECT_EQ(std::memcmp(mesh->pMatrices[k].m, desc->matrices[k].data(), 64), 0) << "matrix " << k;
            }
        }
    }
    // Asking for an unknown id returns null and adds nothing, so the count stays at the three
    // meshes written.
    EXPECT_EQ(Map::g_TileRes.GetTileMesh(99), nullptr);
    EXPECT_EQ(Map::g_TileRes.TileMeshCount(), 3u);
}

TEST_F(TileRes, ClearReleasesTexturesAndRereadsObjects)
{
    const std::string pak = PathOf("tex.qpk");
    QuorTools::QpkEntry entry;
    entry.id = 500;
    entry.type = QuorTools::kQpkTexture;
    // The tile refers to texture 500, which exists only in this package, so loading the tile
    // object is what creates the device texture.
    entry.data = QuorTools::EncodeBmp(QuorTools::SolidImage(8, 8, 0xFF336699), 24);
    ASSERT_TRUE(QuorTools::WriteQpk(pak, {entry}));
    const char* pakNames[] = {pak.c_str()};
    ASSERT_EQ(QuorGameEngine::QuorPak::InitializeQuorPak(pakNames, 1), 1);

    TileDesc tile = Tile(1, 1, 0, 5, 0, 11);
    tile.textureId = 500;
    tile.textureIds = {500, 0};
    const std::vector<std::string> names = WriteStartupFiles({tile});
    ASSERT_EQ(Initialize(names), 1);
    ASSERT_NE(Map::g_TileRes.GetTileObject(1, 0, 5, 0), nullptr);
    ASSERT_NE(QuorGameEngine::QuorPak::GetTexture(500, 0), nullptr);
    // The creation count after the first load. Any later rise means the texture was made again.
    const std::size_t created = m_device.Count(D3DCall::CreateTexture);
    EXPECT_NE(QuorGameEngine::QuorPak::GetTexture(500, 0), nullptr);
    EXPECT_EQ(m_device.Count(D3DCall::CreateTexture), created); // still loaded

    // The object file changes under the open handle: only a fresh read sees the new mesh id.
    std::FILE* pac = std::fopen(names[1].c_str(), "r+b");
    ASSERT_NE(pac, nullptr);
    const std::uint8_t newMesh[4] = {22, 0, 0, 0};
    ASSERT_EQ(std::fseek(pac, 4 + 10, SEEK_SET), 0);
    ASSERT_EQ(std::fwrite(newMesh, 1, 4, pac), 4u);
    std::fclose(pac);
    // The cached object is returned without rereading the file, so it still shows 11.
    EXPECT_EQ(Map::g_TileRes.GetTileObject(1, 0, 5, 0)->dwMeshID, 11u);

    EXPECT_EQ(Map::g_TileRes.Clear(), 1);
    EXPECT_EQ(Map::g_TileRes.TileObjectCount(), 0u);
    // A further texture creation after Clear shows that Clear released texture 500, so getting it
    // again builds it anew.
    EXPECT_NE(QuorGameEngine::QuorPak::GetTexture(500, 0), nullptr);
    EXPECT_EQ(m_device.Count(D3DCall::CreateTexture), created + 1);
    const Map::Map3DRes_TileObject* again = Map::g_TileRes.GetTileObject(1, 0, 5, 0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->dwMeshID, 22u);
    // Uninitialised here because this test is the one that opened the package.
    EXPECT_EQ(QuorGameEngine::QuorPak::UninitializeQuorPak(), 1);
}

TEST_F(TileRes, BufferFailuresThrowTheirTextAndCacheNothing)
{
    const TileMeshDesc mesh{
        .id = 1, .subMeshes = {QuorTools::MakeTileSubMesh(false, 4, 2), QuorTools::MakeTileSubMesh(true, 4, 2)}};
    ASSERT_EQ(Initialize(WriteStartupFiles({}, {mesh})), 1);
    const struct {
        D3DCall call;
        const char* text;
    } cases[] = {{D3DCall::CreateVertexBuffer, "TileMesh Load Fail"},
                 {D3DCall::CreateIndexBuffer, "Create Index Buffer Fail"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        m_device.SetFailing(c.call, true);
        std::size_t before = 0;
        // Only the second attempt is measured. Memory that outlasts the first attempt, such as the
        // call log's growth, is not counted against it. Equal totals afterwards mean a failed load
        // keeps nothing allocated.
        for (int attempt = 0; attempt < 2; ++attempt) {
            m_device.ClearCalls(); // the device's call log keeps its capacity
            if (attempt == 1) {
                before = AllocatedBytes();
            }
            try {
                Map::g_TileRes.GetTileMesh(1);
                ADD_FAILURE() << "no error thrown";
            } catch (const QuorGameEngine::LoadError& error) {
                EXPECT_STREQ(error.text, c.text);
            }
        }
        EXPECT_EQ(AllocatedBytes(), before);
        // Neither failure leaves a mesh in the cache.
        EXPECT_EQ(Map::g_TileRes.TileMeshCount(), 0u);
        m_device.SetFailing(c.call, false);
    }
    // Once the device stops failing, the same id loads. No failure was remembered for it.
    EXPECT_NE(Map::g_TileRes.GetTileMesh(1), nullptr);
}

TEST_F(TileRes, MissingFilesFailStartup)
{
    // Each of the five startup files is removed in turn by renaming it, and a fresh set is written
    // each time.
    for (std::size_t missing = 0; missing < 5; ++missing) {
        if (missing == 2) {
            continue; // the mesh index is never opened
        }
        SCOPED_TRACE(missing);
        std::vector<std::string> names = WriteStartupFiles({Tile(1, 1, 0, 5, 0, 11)});
        names[missing] += ".missing";
        EXPECT_EQ(Initialize(names), 0);
        // Reset so the next Initialize starts from nothing.
        Map::UninitializeQuorMap();
    }
    // Only the mesh index can be missing and startup still succeeds.
    std::vector<std::string> names = WriteStartupFiles({Tile(1, 1, 0, 5, 0, 11)});
    names[2] += ".missing";
    EXPECT_EQ(Initialize(names), 1);
}

TEST_F(TileRes, DamagedFilesGiveNoTileAndNoMesh)
{
    // The undamaged tile has two texture ids, two parts and one effect, so each count that a case
    // overstates points at real data.
    TileDesc good = Tile(1, 1, 0, 1, 0, 1);
    good.textureIds = {3, 4};
    good.parts = {{}, {}};
    good.effects = {{}};
    struct Case {
        const char* name;
        std::function<void(TileDesc&, QuorTools::TileFileOptions&, TileMeshDesc&, QuorTools::TileMeshFileOptions&)>
            damage;
        bool startup; // InitializeQuorMap still succeeds
        bool object;
        bool mesh;
    };
    // Counts that run past the file fail startup. Damage to a tile body loses only the object, and
    // damage to a mesh block loses only the mesh. 3145729 is one byte more than 3 × 1048576.
    const Case cases[] = {
        {"undamaged", [](auto&, auto&, auto&, auto&) {}, true, true, true},
        {"tile count past the file", [](auto&, auto& o, auto&, auto&) { o.claimedCount = 1000; }, false, false, false},
        {"mesh count past the file", [](auto&, auto&, auto&, auto& o) { o.claimedCount = 1000; }, false, false, false},
        {"body longer than the scratch", [](auto& t, auto&, auto&, auto&) { t.claimedBodyLength = 3145729; }, true,
         false, true},
        {"body past the file", [](auto&, auto& o, auto&, auto&) { o.cutPacTo = 60; }, true, false, true},
        {"parts past the body", [](auto& t, auto&, auto&, auto&) { t.claimedPartCount = 3; }, true, false, true},
        {"textures past the body", [](auto& t, auto&, auto&, auto&) { t.claimedTextureCount = 0x40000000; }, true,
         false, true},
        {"mesh block longer than the scratch", [](auto&, auto&, auto& m, auto&) { m.claimedLength = 3145729; }, true,
         true, false},
        {"mesh block past the file", [](auto&, auto&, auto& m, auto&) { m.claimedLength = 5000; }, true, true, false},
        {"mesh offset past the file", [](auto&, auto&, auto& m, auto&) { m.claimedOffset = 90000; }, true, true, false},
        {"sub-mesh past the block", [](auto&, auto&, auto& m, auto&) { m.subMeshes[0].claimedVertexCount = 40; }, true,
         true, false},
        {"index at V", [](auto&, auto&, auto& m, auto&) { m.subMeshes[0].indices[1] = 4; }, true, true, false},
        {"matrices the file lacks",
         [](auto&, auto&, auto& m, auto&) {
             // Skinned, with 2 frames and 3 bones, so six matrices are wanted while the file holds
             // one.
             m.subMeshes[0] = QuorTools::MakeTileSubMesh(true, 4, 2);
             m.frameCount = 2;
             m.boneCount = 3;
             m.matrices = {Matrix(0)};
         },
         true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TileDesc tile = good;
        QuorTools::TileFileOptions tileOptions;
        TileMeshDesc mesh{.id = 1, .subMeshes = {QuorTools::MakeTileSubMesh(false, 4, 2)}};
        QuorTools::TileMeshFileOptions meshOptions;
        c.damage(tile, tileOptions, mesh, meshOptions);
        // Writes a full set of startup files, then overwrites the tile files and the mesh file
        // with the damaged ones. The mesh index and detail file stay as written.
        const std::vector<std::string> names = WriteStartupFiles({});
        ASSERT_TRUE(QuorTools::WriteTileFiles(names[0], names[1], {tile}, tileOptions));
        ASSERT_TRUE(QuorTools::WriteTileMeshFile(names[3], {mesh}, meshOptions));
        ASSERT_EQ(Initialize(names), c.startup ? 1 : 0);
        if (c.startup) {
            // Both lookups are tried only when startup succeeded.
            EXPECT_EQ(Map::g_TileRes.GetTileObject(1, 0, 1, 0) != nullptr, c.object);
            EXPECT_EQ(Map::g_TileRes.GetTileMesh(1) != nullptr, c.mesh);
        }
        // Undo each case's startup so that the next case initialises from scratch.
        Map::UninitializeQuorMap();
    }
}

} // namespace
} // namespace MapTest
