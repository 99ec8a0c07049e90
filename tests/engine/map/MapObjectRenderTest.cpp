// Map objects seen for the first time and drawn: the mesh with the object's own index
// buffers, the textures, the tile effect, the states of each blend class and the animation
// clock of skinned meshes, on the recording device.
#include <array>
#include <deque>

#include "MapRenderFixture.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorPak.h"
#include "writers/EffectPakWriter.h"
#include "writers/ImageWriter.h"
#include "writers/QpkWriter.h"

namespace MapTest {
namespace {

using QuorTools::MakeTileSubMesh;
using QuorTools::TileDesc;
using QuorTools::TileMeshDesc;

constexpr std::uint32_t kDefaultTexture = 900;
constexpr std::uint32_t kListedTexture = 901;
constexpr std::uint32_t kMissingTexture = 999;
constexpr std::uint16_t kFrameTime = 100;

enum MeshId : std::uint32_t {
    kRigid = 1, // two sub-meshes, the second of 2 triangles
    kSkinned = 2, // 3 frames of 2 bones
    kOneFrame = 3, // skinned, 1 frame
    kEleven = 4, // 11 sub-meshes
    kManyBones = 5, // 2 frames of 300 bones
};

// Bone b of frame f moves by (10 f + b, 0, 0).
std::vector<std::array<float, 16>> BoneMatrices(int frames, int bones)
{
    std::vector<std::array<float, 16>> matrices;
    for (int f = 0; f < frames; ++f) {
        for (int b = 0; b < bones; ++b) {
            matrices.push_back({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, static_cast<float>(10 * f + b), 0, 0, 1});
        }
    }
    return matrices;
}

std::vector<TileMeshDesc> Meshes()
{
    std::vector<TileMeshDesc> meshes;
    meshes.push_back({.id = kRigid, .subMeshes = {MakeTileSubMesh(false, 6, 4, 1), MakeTileSubMesh(false, 3, 2, 2)}});
    meshes.push_back({.id = kSkinned,
                      .subMeshes = {MakeTileSubMesh(true, 4, 3, 3)},
                      .frameCount = 3,
                      .boneCount = 2,
                      .matrices = BoneMatrices(3, 2)});
    meshes.push_back({.id = kOneFrame,
                      .subMeshes = {MakeTileSubMesh(true, 4, 3, 4)},
                      .frameCount = 1,
                      .boneCount = 2,
                      .matrices = BoneMatrices(1, 2)});
    TileMeshDesc eleven{.id = kEleven};
    for (int i = 0; i < 11; ++i) {
        eleven.subMeshes.push_back(MakeTileSubMesh(false, 3, 3, static_cast<std::uint8_t>(i)));
    }
    meshes.push_back(eleven);
    meshes.push_back({.id = kManyBones,
                      .subMeshes = {MakeTileSubMesh(true, 4, 3, 5)},
                      .frameCount = 2,
                      .boneCount = 300,
                      .matrices = BoneMatrices(2, 300)});
    return meshes;
}

// Tile kind key k: mesh and blend class as given.
TileDesc MeshTile(std::uint32_t key, std::uint32_t mesh, std::uint32_t blendClass)
{
    TileDesc tile = BlendTile(blendClass);
    tile.tileId = key;
    tile.kindKey = key;
    tile.meshId = mesh;
    tile.textureId = kDefaultTexture;
    tile.frameTime = kFrameTime;
    return tile;
}

class MapObjectRender : public MapRenderTest {
protected:
    void SetUp() override
    {
        MapRenderTest::SetUp();
        const std::string package = PathOf("textures.qpk");
        std::vector<QuorTools::QpkEntry> entries;
        for (const std::uint32_t id : {kDefaultTexture, kListedTexture}) {
            entries.push_back(
                {id,
                 QuorTools::kQpkTexture,
                 QuorTools::EncodePng(QuorTools::SolidImage(4, 4, 0xFF000000u | id), QuorTools::PngLayout::Rgb),
                 {},
                 {}});
        }
        ASSERT_TRUE(QuorTools::WriteQpk(package, entries));
        const char* names[] = {package.c_str()};
        ASSERT_EQ(QuorGameEngine::QuorPak::InitializeQuorPak(names, 1), 1);
        ASSERT_TRUE(QuorTools::WriteDemoEffectPackages(m_dir.Str()));
        ASSERT_EQ(
            QuorGameEngine::g_EffectManager.LoadQuorTileEffectPackage((m_dir.Str() + "/map/tileeffect.qpe").c_str()),
            1);
        ASSERT_NE(QuorGameEngine::g_EffectManager.GetEffect(3003), nullptr);

        std::vector<TileDesc> tiles;
        for (std::uint32_t blend : {0u, 1u, 2u, 7u}) {
            tiles.push_back(MeshTile(10 + blend, kRigid, blend));
        }
        TileDesc textured = MeshTile(30, kRigid, 0);
        textured.textureIds = {kListedTexture, 0, kMissingTexture};
        // A tile effect the demo package holds, then one nobody knows.
        textured.effects = {{.effectId = 3003, .x = 1, .y = 2, .z = 3}, {.effectId = 12345, .x = 1, .y = 2, .z = 3}};
        tiles.push_back(textured);
        tiles.push_back(MeshTile(31, kSkinned, 0));
        TileDesc frozen = MeshTile(32, kSkinned, 0);
        frozen.frameTime = 0;
        tiles.push_back(frozen);
        tiles.push_back(MeshTile(33, kOneFrame, 0));
        TileDesc eleven = MeshTile(34, kEleven, 0);
        for (std::uint32_t i = 0; i < 11; ++i) {
            eleven.textureIds.push_back(i == 9 ? kListedTexture : 0);
        }
        tiles.push_back(eleven);
        tiles.push_back(MeshTile(35, kManyBones, 0));
        tiles.push_back(MeshTile(36, 77, 0)); // a mesh the mesh file lacks
        ASSERT_EQ(Initialize(WriteStartupFiles(tiles, Meshes())), 1);
    }
    void TearDown() override
    {
        m_objects.clear();
        QuorGameEngine::QuorPak::UninitializeQuorPak();
        MapRenderTest::TearDown();
    }

    // An object of tile `key` at (100, 5, -200), created and realized.
    Map::CMapObjectRender& Make(std::uint32_t key)
    {
        auto& instance = m_instances.emplace_back();
        instance = {};
        instance.nX = 100;
        instance.nY = 5;
        instance.nDepth = 200;
        instance.dwGroupID = 1;
        instance.dwKindKey = key;
        auto& object = *m_objects.emplace_back(std::make_unique<Map::CMapObjectRender>());
        EXPECT_EQ(object.Create(&instance), 1) << key;
        EXPECT_EQ(object.Realize(), 1);
        return object;
    }

    static IDirect3DTexture9* Texture(std::uint32_t id)
    {
        return QuorGameEngine::QuorPak::GetTexture(static_cast<int>(id), 0);
    }

    std::deque<Map::sObjTileInstance> m_instances;
    std::vector<std::unique_ptr<Map::CMapObjectRender>> m_objects;
};

TEST_F(MapObjectRender, RealizeCopiesTheIndicesAndTakesTexturesAndTheTileEffect)
{
    Map::CMapObjectRender& object = Make(30);
    ASSERT_EQ(object.IsValid(), 1);
    ASSERT_EQ(object.GetSubMeshCount(), 2);
    Map::Map3DRes_TileMesh* mesh = Map::g_TileRes.GetTileMesh(kRigid);
    for (int i = 0; i < 2; ++i) {
        D3DINDEXBUFFER_DESC mine{};
        D3DINDEXBUFFER_DESC tiles{};
        const auto copied = ReadBuffer(object.GetSubMeshDraw(i).pIndexBuffer, mine);
        ASSERT_FALSE(copied.empty()) << i;
        EXPECT_EQ(copied, ReadBuffer(mesh->pSubMeshes[i].pIndexBuffer, tiles)) << i;
        EXPECT_NE(object.GetSubMeshDraw(i).pIndexBuffer, mesh->pSubMeshes[i].pIndexBuffer);
        EXPECT_EQ(mine.Pool, D3DPOOL_MANAGED);
    }
    // Listed id, id 0 and a missing id; past the list nothing.
    ASSERT_NE(Texture(kDefaultTexture), nullptr);
    ASSERT_NE(Texture(kListedTexture), nullptr);
    EXPECT_EQ(object.GetTexture(0), Texture(kListedTexture));
    EXPECT_EQ(object.GetTexture(1), Texture(kDefaultTexture));
    EXPECT_EQ(object.GetTexture(2), Texture(kDefaultTexture));
    EXPECT_EQ(object.GetTexture(3), nullptr);
    // The known effect spawned into the object's own pair, the unknown one skipped; the pair is
    // placed at M.
    QuorGameEngine::EFFECTPACKAGEPAIR* pair = object.EffectPair().Get();
    ASSERT_NE(pair, nullptr);
    ASSERT_EQ(pair->PackageList.size(), 1u);
    EXPECT_EQ(pair->PackageList.front()->pEffect, QuorGameEngine::g_EffectManager.GetEffect(3003));
    EXPECT_EQ(pair->PackageList.front()->nY, 2);
    EXPECT_EQ(0, std::memcmp(pair->matWorld.m, object.GetWorldMatrix().m, sizeof pair->matWorld.m));
    // Skinned sub-meshes copy into system memory.
    Map::CMapObjectRender& skinned = Make(31);
    D3DINDEXBUFFER_DESC desc{};
    ReadBuffer(skinned.GetSubMeshDraw(0).pIndexBuffer, desc);
    EXPECT_EQ(desc.Pool, D3DPOOL_SYSTEMMEM);
    // Released: the pair goes back with the effects' next update.
    const QuorGameEngine::sEffectPairHandle handle = object.EffectPair();
    object.Release();
    QuorGameEngine::g_EffectManager.UpdateEffect(0);
    EXPECT_EQ(handle.Get(), nullptr);
}

TEST_F(MapObjectRender, FailuresLeaveSubMeshesUndrawnOrTheObjectMeshless)
{
    // The tile mesh itself cannot be made: the object keeps its boxes and is never drawn.
    m_device.SetFailing(D3DCall::CreateIndexBuffer, true);
    Map::CMapObjectRender& meshless = Make(10);
    m_device.SetFailing(D3DCall::CreateIndexBuffer, false);
    EXPECT_EQ(meshless.IsRealized(), 1);
    EXPECT_EQ(meshless.IsValid(), 0);
    EXPECT_EQ(meshless.GetCollideBoxCount(), 1);
    EXPECT_EQ(meshless.Render(), 0);

    // The mesh exists, the object's own copy fails: drawn without that sub-mesh.
    ASSERT_NE(Map::g_TileRes.GetTileMesh(kSkinned), nullptr);
    m_device.SetFailing(D3DCall::CreateIndexBuffer, true);
    Map::CMapObjectRender& bufferless = Make(31);
    m_device.SetFailing(D3DCall::CreateIndexBuffer, false);
    EXPECT_EQ(bufferless.IsValid(), 1);
    EXPECT_EQ(bufferless.GetSubMeshDraw(0).pIndexBuffer, nullptr);
    m_device.ClearCalls();
    EXPECT_EQ(bufferless.Render(), 1);
    EXPECT_EQ(m_device.Count(D3DCall::DrawIndexedPrimitive), 0u);

    // A mesh id the file lacks: realized, never drawn.
    Map::CMapObjectRender& unknown = Make(36);
    EXPECT_EQ(unknown.IsValid(), 0);
    EXPECT_EQ(unknown.Render(), 0);
    // Not realized yet: refused.
    Map::sObjTileInstance instance{};
    instance.dwGroupID = 1;
    instance.dwKindKey = 10;
    Map::CMapObjectRender fresh;
    ASSERT_EQ(fresh.Create(&instance), 1);
    EXPECT_EQ(fresh.Render(), 0);
}

// The value of a render state (or a stage-0 state) set during the call sequence before `end`.
std::optional<DWORD> Before(const std::vector<RecordedCall>& calls, std::size_t end, D3DCall kind, DWORD a, DWORD b = 0)
{
    std::optional<DWORD> value;
    for (std::size_t i = 0; i < end; ++i) {
        if (calls[i].call != kind || calls[i].args[0] != a) {
            continue;
        }
        if (kind == D3DCall::SetRenderState) {
            value = calls[i].args[1];
        } else if (calls[i].args[1] == b) {
            value = calls[i].args[2];
        }
    }
    return value;
}

TEST_F(MapObjectRender, EachBlendClassSetsItsStates)
{
    using Opt = std::optional<DWORD>;
    struct Case {
        std::uint32_t key;
        Opt cull, blend, test, src, dest, alphaOp, alphaRef, alphaFunc, colourOp;
    };
    const Case cases[] = {
        {10, D3DCULL_CCW, FALSE, FALSE, D3DBLEND_ONE, D3DBLEND_ZERO, D3DTOP_SELECTARG1, {}, {}, D3DTOP_MODULATE},
        {11,
         D3DCULL_NONE,
         TRUE,
         FALSE,
         D3DBLEND_SRCALPHA,
         D3DBLEND_INVSRCALPHA,
         D3DTOP_MODULATE,
         {},
         {},
         D3DTOP_MODULATE},
        {12, D3DCULL_NONE, TRUE, TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DTOP_MODULATE, 128, D3DCMP_GREATER,
         D3DTOP_MODULATE},
        {17, {}, {}, {}, {}, {}, {}, {}, {}, {}}, // an unknown class sets nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Map::CMapObjectRender& object = Make(c.key);
        m_device.ClearCalls();
        QuorGameEngine::g_Device.Clear();
        QuorGameEngine::g_EngineInfo.dwRenderedVertexCount = 0;
        ASSERT_EQ(object.Render(), 1);
        const auto& calls = m_device.Calls();
        std::vector<std::size_t> draws;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].call == D3DCall::DrawIndexedPrimitive) {
                draws.push_back(i);
            }
        }
        // The sub-mesh of 2 triangles is not drawn.
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(calls[draws[0]].args[3], 6u);
        EXPECT_EQ(calls[draws[0]].args[5], 4u);
        EXPECT_EQ(QuorGameEngine::g_EngineInfo.dwRenderedVertexCount, 6u);
        const std::size_t d = draws[0];
        EXPECT_EQ(Before(calls, d, D3DCall::SetRenderState, D3DRS_CULLMODE), c.cull);
        EXPECT_EQ(Before(calls, d, D3DCall::SetRenderState, D3DRS_ALPHABLENDENABLE), c.blend);
        EXPECT_EQ(Before(calls, d, D3DCall::SetRenderState, D3DRS_ALPHATESTENABLE), c.test);
        EXPECT_EQ(Before(calls, d, D3DCall::SetRenderState, D3DRS_SRCBLEND), c.src);
        EXPECT_EQ(Before(calls, d, D3DCall::SetRenderState, D3DRS_DESTBLEND), c.dest);
        EXPECT_EQ(Before(calls, d, D3DCall::SetRenderState, D3DRS_ALPHAREF), c.alphaRef);
        EXPECT_EQ(Before(calls, d, D3DCall::SetRenderState, D3DRS_ALPHAFUNC), c.alphaFunc);
        EXPECT_EQ(Before(calls, d, D3DCall::SetTextureStageState, 0, D3DTSS_ALPHAOP), c.alphaOp);
        EXPECT_EQ(Before(calls, d, D3DCall::SetTextureStageState, 0, D3DTSS_COLOROP), c.colourOp);
        EXPECT_EQ(Before(calls, d, D3DCall::SetRenderState, D3DRS_ZENABLE), Opt(D3DZB_TRUE));
        EXPECT_EQ(Before(calls, d, D3DCall::SetRenderState, D3DRS_VERTEXBLEND), Opt(D3DVBF_DISABLE));
        const RecordedCall* world = m_device.Last(D3DCall::SetTransform);
        ASSERT_NE(world, nullptr);
        EXPECT_EQ(world->args[0], DWORD{D3DTS_WORLD});
        EXPECT_FLOAT_EQ(world->matrix._11, Map::kMapObjectScale);
        EXPECT_FLOAT_EQ(world->matrix._41, 100.0f);
        EXPECT_EQ(Before(calls, d, D3DCall::SetFVF, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1), Opt(0));
        // Afterwards culling is back to CCW.
        EXPECT_EQ(Before(calls, calls.size(), D3DCall::SetRenderState, D3DRS_CULLMODE), Opt(D3DCULL_CCW));
    }
}

// The bone matrices set: WORLDMATRIX(b) for each b, in order of b (WORLD is WORLDMATRIX(0)).
std::vector<float> BoneShifts(const RecordingDevice& device)
{
    std::vector<float> shifts;
    for (const RecordedCall& c : device.Calls()) {
        if (c.call == D3DCall::SetTransform && c.args[0] >= 256) {
            shifts.push_back(c.matrix._41);
        }
    }
    return shifts;
}

TEST_F(MapObjectRender, SkinnedObjectsStepTheirFramesByTheClock)
{
    QuorGameEngine::g_dwCurTime = 1000;
    Map::CMapObjectRender& animated = Make(31);
    Map::CMapObjectRender& frozen = Make(32);
    // Bone b of frame f: (10 f + b) scaled by S, then placed at x 100.
    const auto shift = [](int frame, int bone) {
        return Map::kMapObjectScale * static_cast<float>(10 * frame + bone) + 100.0f;
    };
    struct Step {
        DWORD time;
        int frame;
    };
    // Frame time 100: 50 ms shows frame 0, then one step, a pause of 350 ms skips three at
    // once (1 + 3 = 4 wraps to 1), and the wrap after the last frame.
    const Step steps[] = {{1050, 0}, {1100, 1}, {1450, 1}, {1550, 2}, {1650, 0}, {1650, 0}};
    for (const Step& s : steps) {
        QuorGameEngine::g_dwCurTime = s.time;
        m_device.ClearCalls();
        QuorGameEngine::g_Device.Clear();
        ASSERT_EQ(animated.Render(), 1);
        EXPECT_EQ(animated.GetCurrentFrame(), s.frame) << s.time;
        const std::vector<float> shifts = BoneShifts(m_device);
        ASSERT_EQ(shifts.size(), 2u);
        EXPECT_FLOAT_EQ(shifts[0], shift(s.frame, 0)) << s.time;
        EXPECT_FLOAT_EQ(shifts[1], shift(s.frame, 1)) << s.time;
        EXPECT_EQ(m_device.Last(D3DCall::SetFVF)->args[0], 0x111Cu);
        EXPECT_EQ(m_device.Last(D3DCall::SetStreamSource)->args[2], 48u);
        // A frame time of 0 keeps the first frame.
        frozen.Render();
        EXPECT_EQ(frozen.GetCurrentFrame(), 0);
    }
}

TEST_F(MapObjectRender, FixedTablesCapSubMeshesTexturesAndBones)
{
    Map::CMapObjectRender& eleven = Make(34);
    EXPECT_EQ(eleven.GetSubMeshCount(), 10);
    EXPECT_EQ(eleven.GetTexture(9), Texture(kListedTexture));
    m_device.ClearCalls();
    eleven.Render();
    EXPECT_EQ(m_device.Count(D3DCall::DrawIndexedPrimitive), 10u);

    Map::CMapObjectRender& bones = Make(35);
    m_device.ClearCalls();
    bones.Render();
    const std::vector<float> shifts = BoneShifts(m_device);
    EXPECT_EQ(shifts.size(), 256u);

    // One frame only: no bone matrices, drawn in place with blending off.
    Map::CMapObjectRender& still = Make(33);
    m_device.ClearCalls();
    QuorGameEngine::g_Device.Clear();
    ASSERT_EQ(still.Render(), 1);
    EXPECT_EQ(m_device.Count(D3DCall::SetTransform), 1u);
    const RecordedCall* world = m_device.Last(D3DCall::SetTransform);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->args[0], DWORD{D3DTS_WORLD});
    EXPECT_FLOAT_EQ(world->matrix._22, Map::kMapObjectScale);
    EXPECT_EQ(m_device.Last(D3DCall::SetFVF)->args[0], 0x111Cu);
    EXPECT_EQ(m_device.Last(D3DCall::SetStreamSource)->args[2], 48u);
    EXPECT_EQ(m_device.Count(D3DCall::DrawIndexedPrimitive), 1u);
    DWORD blend = 99;
    m_device.GetRenderState(D3DRS_VERTEXBLEND, &blend);
    EXPECT_EQ(blend, DWORD{D3DVBF_DISABLE});
}

} // namespace
} // namespace MapTest

namespace MapTest {
namespace {

TEST_F(MapObjectRender, AMeshThatCannotBeMadeLeavesTheFrameGoingOn)
{
    std::vector<QuorTools::SectorCellDesc> cells = FlatCells();
    FindCell(cells, 256, 192)->objects = {BlendInstance(0, 1150, 1000)};
    FindCell(cells, 256, 192)->objects[0].kindKey = 10; // the rigid mesh, not read yet
    const std::string sector = PathOf("sec.qmp");
    ASSERT_TRUE(QuorTools::WriteSector(sector, cells));
    ASSERT_EQ(Map::g_MapRes.LoadMapFile(sector.c_str()), 1);
    LookDownFrom({1000, 500, -1000});
    Map::CMapObjectRender* object = CellAt(256, 192).GetObject(0);
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->IsRealized(), 0) << "outside the object rectangle so far";

    // The same cells stay in view; the object comes in while its mesh cannot be made.
    m_device.SetFailing(D3DCall::CreateIndexBuffer, true);
    LookDownFrom({1090, 500, -1000});
    m_device.SetFailing(D3DCall::CreateIndexBuffer, false);
    EXPECT_EQ(object->IsRealized(), 1);
    EXPECT_EQ(object->IsValid(), 0);
    EXPECT_EQ(object->GetCollideBoxCount(), 1);
    EXPECT_EQ(CellAt(256, 192).GetLayer(1), (Map::MapObjectList{object}));
    // The next frame goes on: listed, never drawn, and not asked for its mesh again.
    LookDownFrom({1091, 500, -1000});
    m_device.ClearCalls();
    EXPECT_EQ(Map::g_MapRender.RenderObject(1), 1);
    EXPECT_EQ(m_device.Count(D3DCall::DrawIndexedPrimitive), 0u);
    EXPECT_EQ(Map::g_TileRes.TileMeshCount(), 0u);
}

} // namespace
} // namespace MapTest
