// The terrain renderer's passes on the recording device: fog, the terrain layer with its detail
// stage, the water with its bobbing, the object layers and the visible decal list.
#include <bit>
#include <cmath>
#include <optional>

#include "MapRenderFixture.h"
#include "QuorGameEngine/MapDecal.h"
#include "QuorGameEngine/QuorGameEngine.h"

namespace MapTest {
namespace {

using QuorTools::MakeFlatCell;

// The value a setter call of that kind last gave (stage or sampler, state) before call `end`.
std::optional<DWORD> StateBefore(const std::vector<RecordedCall>& calls, std::size_t end, D3DCall kind, DWORD first,
                                 std::optional<DWORD> second = std::nullopt)
{
    // Starts empty, so a state that no call before `end` sets comes back as nullopt, which the
    // cases compare with their "must not set" entries. Later matches overwrite earlier ones, so
    // the result is the last value given.
    std::optional<DWORD> value;
    // Bounded by both `end` and the size of the recording, so passing calls.size() reads the whole
    // list and a larger `end` cannot run past it.
    for (std::size_t i = 0; i < end && i < calls.size(); ++i) {
        const RecordedCall& c = calls[i];
        // args[0] holds the render-state type for SetRenderState, the stage or sampler index for
        // the stage and sampler setters, and the FVF code for SetFVF.
        if (c.call != kind || c.args[0] != first) {
            continue;
        }
        // With no second key the value is read from args[1]. For SetFVF that slot reads 0, so a
        // found FVF yields 0 and an unset one yields nullopt. With a key, args[1] must equal the
        // state type and args[2] is the value; for example SetTextureStageState(1, D3DTSS_COLOROP,
        // D3DTOP_DISABLE) matches first 1 with second D3DTSS_COLOROP and gives D3DTOP_DISABLE.
        if (!second) {
            value = c.args[1];
        } else if (c.args[1] == *second) {
            value = c.args[2];
        }
    }
    return value;
}

// Render states carry no second key, so their value always comes from args[1].
std::optional<DWORD> RenderStateBefore(const std::vector<RecordedCall>& calls, std::size_t end,
                                       D3DRENDERSTATETYPE state)
{
    return StateBefore(calls, end, D3DCall::SetRenderState, state);
}

// The object last bound by a call of that kind (for SetTexture, on that stage) before `end`.
const void* BoundBefore(const std::vector<RecordedCall>& calls, std::size_t end, D3DCall kind, DWORD stage = 0)
{
    // nullptr means nothing of that kind was bound before `end`. A later bind replaces an earlier
    // one, even one that binds null.
    const void* bound = nullptr;
    for (std::size_t i = 0; i < end && i < calls.size(); ++i) {
        // Only SetTexture is filtered by its stage in args[0]. Every call of any other kind counts
        // whatever its arguments are.
        if (calls[i].call == kind && (kind != D3DCall::SetTexture || calls[i].args[0] == stage)) {
            bound = calls[i].object;
        }
    }
    return bound;
}

// The draws come back in call order. The tests pass them as `end` bounds, so each state lookup
// sees only what was set before that draw.
std::vector<std::size_t> DrawsOf(const std::vector<RecordedCall>& calls)
{
    std::vector<std::size_t> draws;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].call == D3DCall::DrawIndexedPrimitive) {
            draws.push_back(i);
        }
    }
    return draws;
}

// Float render states such as D3DRS_FOGDENSITY and D3DRS_FOGSTART travel through SetRenderState as
// their raw bits. Comparing bits therefore requires an exact match, 0.005f included.
DWORD Bits(float value)
{
    return std::bit_cast<DWORD>(value);
}

TEST_F(MapRenderTest, FogIsSetUpByTheTerrainPass)
{
    Load(FlatCells());
    struct Case {
        const char* what;
        int fog;
        int fixed;
        // Expected, or nothing when the pass must not set it.
        std::optional<DWORD> enable, colour, density, table, vertex, rangeFog, start, end;
    };
    // The fixed-fog case expects its own colour 0xFF323232 and density 0 instead of the info's
    // values, and no range, start or end state. With fog off, only FOGENABLE FALSE is set.
    const Case cases[] = {
        {"range fog", 1, 0, TRUE, 0xFFECEFFF, Bits(0.005f), D3DFOG_EXP2, D3DFOG_EXP2, FALSE, Bits(150.0f),
         Bits(250.0f)},
        {"fixed fog, even with fog off", 0, 1, TRUE, 0xFF323232, Bits(0.0f), D3DFOG_NONE, D3DFOG_NONE, {}, {}, {}},
        {"fog off", 0, 0, FALSE, {}, {}, {}, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the fog and fixed switches change between cases. The colour 0xFFECEFFF, density
        // 0.005f and 250 come back in the range-fog case as fog colour, density and FOGEND.
        Map::sMapRenderInfo info{0xFFFFFFFF, 0xFFECEFFF, c.fog, 0.005f, 250, 0.5f, c.fixed};
        Map::g_MapRender.SetRenderInfo(&info);
        // A visible cell is needed: with none in view the terrain pass sets no render state at
        // all, as the decal test below shows.
        LookDownFrom({1000, 500, -1000});
        m_device.ClearCalls();
        Map::g_MapRender.RenderTerrain();
        const auto& calls = m_device.Calls();
        const std::size_t all = calls.size();
        EXPECT_EQ(RenderStateBefore(calls, all, D3DRS_FOGENABLE), c.enable);
        EXPECT_EQ(RenderStateBefore(calls, all, D3DRS_FOGCOLOR), c.colour);
        EXPECT_EQ(RenderStateBefore(calls, all, D3DRS_FOGDENSITY), c.density);
        EXPECT_EQ(RenderStateBefore(calls, all, D3DRS_FOGTABLEMODE), c.table);
        EXPECT_EQ(RenderStateBefore(calls, all, D3DRS_FOGVERTEXMODE), c.vertex);
        EXPECT_EQ(RenderStateBefore(calls, all, D3DRS_RANGEFOGENABLE), c.rangeFog);
        EXPECT_EQ(RenderStateBefore(calls, all, D3DRS_FOGSTART), c.start);
        EXPECT_EQ(RenderStateBefore(calls, all, D3DRS_FOGEND), c.end);
        // The fog is in force from the first terrain draw on.
        const std::vector<std::size_t> draws = DrawsOf(calls);
        // Requiring a draw and checking FOGENABLE before the first one shows the fog is in force
        // before the terrain is drawn, not only by the end of the pass.
        ASSERT_FALSE(draws.empty());
        EXPECT_EQ(RenderStateBefore(calls, draws.front(), D3DRS_FOGENABLE), c.enable);
    }
}

// A second sector loaded without Release is refused; the first, whose cells the renderer holds,
// stays readable and drawable.
TEST_F(MapRenderTest, ASecondLoadWithoutReleaseIsRefused)
{
    std::vector<QuorTools::SectorCellDesc> first = FlatCells();
    for (auto& cell : first) {
        // Heights 5 here and 9 in the second sector tell which sector's data GetHeight is reading.
        cell.heights.fill(5);
    }
    Load(first);
    std::vector<QuorTools::SectorCellDesc> second = FlatCells();
    for (auto& cell : second) {
        cell.heights.fill(9);
    }
    const std::string other = PathOf("sec2.qmp");
    ASSERT_TRUE(QuorTools::WriteSector(other, second));
    ::testing::internal::CaptureStderr();
    // The refusal returns 0 and is reported on stderr with the words "loaded already".
    EXPECT_EQ(Map::g_MapRes.LoadMapFile(other.c_str()), 0);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("loaded already"), std::string::npos) << said;

    LookDownFrom({1000, 500, -1000});
    m_device.ClearCalls();
    ASSERT_EQ(Map::g_MapRender.RenderTerrain(), 1);
    EXPECT_FALSE(DrawsOf(m_device.Calls()).empty());
    // One point near the view and one far off at (100, -1900) both still read the first sector's
    // height.
    EXPECT_FLOAT_EQ(Map::g_MapRes.GetHeight(1000, -1000), 5.0f);
    EXPECT_FLOAT_EQ(Map::g_MapRes.GetHeight(100, -1900), 5.0f);

    // After Release the other sector loads.
    Map::g_MapRender.Release();
    Map::g_MapRes.Release();
    ASSERT_EQ(Map::g_MapRes.LoadMapFile(other.c_str()), 1);
    EXPECT_FLOAT_EQ(Map::g_MapRes.GetHeight(1000, -1000), 9.0f);
}

TEST_F(MapRenderTest, TerrainLayerDrawsEachBlockWithItsStatesAndDetailStage)
{
    std::vector<QuorTools::SectorCellDesc> cells = FlatCells();
    for (auto& cell : cells) {
        // Every block asks for detail texture 7, which the startup files below define as an 8 by 8
        // texture of 64 pixels.
        cell.detailIds.fill(7);
    }
    ASSERT_EQ(Initialize(WriteStartupFiles({BlendTile(0)}, {}, {{7, 8, 8, std::vector<std::uint16_t>(64, 0xF800)}})),
              1);
    const std::string sector = PathOf("sec.qmp");
    ASSERT_TRUE(QuorTools::WriteSector(sector, cells));
    ASSERT_EQ(Map::g_MapRes.LoadMapFile(sector.c_str()), 1);
    IDirect3DTexture9* detail = Map::g_DetailTextureList.GetDetailTexture(7);
    ASSERT_NE(detail, nullptr);

    // Low over block 63 of cell (192, 192): the blocks within 64 get the detail texture.
    LookDownFrom({1008, 50, -1008});
    int detailed = 0;
    for (const Map::CMapCellRender* cell : Map::g_MapRender.GetVisibleCells()) {
        for (const Map::CMapCellRender_MeshBlock* block : cell->GetLevel2List()) {
            detailed += block->GetDetail();
        }
    }
    const int total = Map::g_MapRender.GetVisibleMeshBlockCount();
    // The count must be strictly between 0 and the total, or one branch of the per-draw detail
    // check would go untested.
    ASSERT_GT(detailed, 0);
    ASSERT_LT(detailed, total);

    // The counters are zeroed so they measure this pass alone. Each block adds 4 vertices and 2
    // faces, so 20 visible blocks would give 80 and 40.
    QuorGameEngine::g_EngineInfo.dwRenderedVertexCount = 0;
    QuorGameEngine::g_EngineInfo.dwRenderedFaceCount = 0;
    m_device.ClearCalls();
    ASSERT_EQ(Map::g_MapRender.RenderTerrain(), 1);
    const auto& calls = m_device.Calls();
    const std::vector<std::size_t> draws = DrawsOf(calls);
    ASSERT_EQ(static_cast<int>(draws.size()), total);
    EXPECT_EQ(QuorGameEngine::g_EngineInfo.dwRenderedVertexCount, 4u * static_cast<DWORD>(total));
    EXPECT_EQ(QuorGameEngine::g_EngineInfo.dwRenderedFaceCount, 2u * static_cast<DWORD>(total));

    struct Expected {
        D3DCall kind;
        DWORD first;
        std::optional<DWORD> second;
        DWORD value;
    };
    // These states must hold before each draw. The SetFVF row's value field is unused, because
    // that row is checked on its own below.
    const Expected atEveryDraw[] = {
        {D3DCall::SetRenderState, D3DRS_LIGHTING, {}, TRUE},
        {D3DCall::SetRenderState, D3DRS_ALPHABLENDENABLE, {}, FALSE},
        {D3DCall::SetRenderState, D3DRS_ALPHATESTENABLE, {}, FALSE},
        {D3DCall::SetRenderState, D3DRS_DIFFUSEMATERIALSOURCE, {}, D3DMCS_COLOR1},
        {D3DCall::SetTextureStageState, 0, D3DTSS_COLOROP, D3DTOP_MODULATE},
        {D3DCall::SetTextureStageState, 0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
        {D3DCall::SetTextureStageState, 0, D3DTSS_COLORARG2, D3DTA_DIFFUSE},
        {D3DCall::SetSamplerState, 0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP},
        {D3DCall::SetSamplerState, 0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP},
        {D3DCall::SetSamplerState, 0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR},
        {D3DCall::SetSamplerState, 0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR},
        {D3DCall::SetTextureStageState, 1, D3DTSS_TEXCOORDINDEX, 1},
        {D3DCall::SetTextureStageState, 1, D3DTSS_COLORARG1, D3DTA_TEXTURE},
        {D3DCall::SetTextureStageState, 1, D3DTSS_COLORARG2, D3DTA_CURRENT},
        {D3DCall::SetSamplerState, 1, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR},
        {D3DCall::SetSamplerState, 1, D3DSAMP_MINFILTER, D3DTEXF_LINEAR},
        {D3DCall::SetFVF, D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX2, {}, 0},
    };
    int drawnWithDetail = 0;
    for (const std::size_t draw : draws) {
        for (const Expected& e : atEveryDraw) {
            if (e.kind == D3DCall::SetFVF) {
                EXPECT_EQ(StateBefore(calls, draw, e.kind, e.first), std::optional<DWORD>(0)) << "FVF at " << draw;
                continue;
            }
            // For render states e.second is nullopt, so the lookup reads args[1].
            EXPECT_EQ(StateBefore(calls, draw, e.kind, e.first, e.second), e.value)
                << "state " << e.first << "/" << e.second.value_or(0) << " at " << draw;
        }
        const std::optional<DWORD> stage1 =
            StateBefore(calls, draw, D3DCall::SetTextureStageState, 1, DWORD{D3DTSS_COLOROP});
        const void* stage1Texture = BoundBefore(calls, draw, D3DCall::SetTexture, 1);
        // Stage 1 either modulates with the detail texture or is disabled with nothing bound.
        // Counting the first kind and matching it against the block flags ties each block's detail
        // flag to how it is drawn.
        if (stage1 == std::optional<DWORD>(D3DTOP_MODULATE)) {
            EXPECT_EQ(stage1Texture, detail);
            ++drawnWithDetail;
        } else {
            EXPECT_EQ(stage1, std::optional<DWORD>(D3DTOP_DISABLE));
            EXPECT_EQ(stage1Texture, nullptr);
        }
        const RecordedCall& d = calls[draw];
        // In DrawIndexedPrimitive, args[3] is the vertex count and args[5] the primitive count:
        // one quad of 4 vertices and 2 triangles per block.
        EXPECT_EQ(d.args[0], DWORD{D3DPT_TRIANGLELIST});
        EXPECT_EQ(d.args[3], 4u);
        EXPECT_EQ(d.args[5], 2u);
        EXPECT_EQ(calls[draw].call, D3DCall::DrawIndexedPrimitive);
    }
    EXPECT_EQ(drawnWithDetail, detailed);
    // The first draw: the first visible cell's colour map and its first block's buffers.
    const Map::CMapCellRender* first = Map::g_MapRender.GetVisibleCells().front();
    const Map::CMapCellRender_MeshBlock* firstBlock = first->GetLevel2List().front();
    EXPECT_EQ(BoundBefore(calls, draws.front(), D3DCall::SetTexture, 0), first->GetResource()->pColorMap);
    EXPECT_EQ(BoundBefore(calls, draws.front(), D3DCall::SetIndices), firstBlock->GetIndexBuffer());
    D3DMATERIAL9 material{};
    // The material is read back after the pass. Diffuse and ambient are white with alpha 0, and
    // specular red is 0.
    m_device.GetMaterial(&material);
    EXPECT_EQ(material.Diffuse.r, 1.0f);
    EXPECT_EQ(material.Diffuse.a, 0.0f);
    EXPECT_EQ(material.Ambient.g, 1.0f);
    EXPECT_EQ(material.Ambient.a, 0.0f);
    EXPECT_EQ(material.Specular.r, 0.0f);

    // Afterwards: stage 1 off, sampler 0 wrapping again.
    const std::size_t all = calls.size();
    // After the pass, stage 1 is disabled again and sampler 0 wraps in U and V, though the terrain
    // draws clamp.
    EXPECT_EQ(StateBefore(calls, all, D3DCall::SetTextureStageState, 1, DWORD{D3DTSS_COLOROP}), D3DTOP_DISABLE);
    EXPECT_EQ(StateBefore(calls, all, D3DCall::SetSamplerState, 0, DWORD{D3DSAMP_ADDRESSU}), D3DTADDRESS_WRAP);
    EXPECT_EQ(StateBefore(calls, all, D3DCall::SetSamplerState, 0, DWORD{D3DSAMP_ADDRESSV}), D3DTADDRESS_WRAP);
}

// A cell with a lake: four water vertices over the whole cell and two triangles.
QuorTools::SectorCellDesc CellWithWater(std::uint16_t keyX, std::uint16_t keyZ)
{
    QuorTools::SectorCellDesc cell = MakeFlatCell(keyX, keyZ, 0);
    // Keys times 4 give the cell's corner; cell (192, 192) starts at x 768 and depth 768, with
    // depth stored negated.
    const float x0 = 4.0f * keyX;
    const float d0 = 4.0f * keyZ;
    for (int corner = 0; corner < 4; ++corner) {
        // Bit 0 of the corner picks the far x edge and bit 1 the far depth edge. Corner 3 of cell
        // (192, 192) is therefore (1024, 2, -1024), with first coordinates (1, 1) and second (4,
        // 4), since 256 / 64 = 4.
        const float dx = (corner & 1) != 0 ? 256.0f : 0.0f;
        const float dd = (corner & 2) != 0 ? 256.0f : 0.0f;
        cell.water.push_back({x0 + dx, 2.0f, -(d0 + dd), 0, dx / 256, dd / 256, dx / 64, dd / 64});
    }
    // Two triangles, (0, 1, 2) and (2, 1, 3), share the diagonal between corners 1 and 2.
    cell.waterIndices = {0, 1, 2, 2, 1, 3};
    return cell;
}

TEST_F(MapRenderTest, WaterPassStatesAndItsDrawPerCellWithWater)
{
    std::vector<QuorTools::SectorCellDesc> cells = FlatCells();
    *FindCell(cells, 192, 192) = CellWithWater(192, 192);
    *FindCell(cells, 256, 256) = CellWithWater(256, 256);
    Load(cells);
    m_device.ClearCalls();
    // With no cell in view the pass returns 1 without a single device call and leaves bNewSector
    // at 1.
    EXPECT_EQ(Map::g_MapRender.RenderWater(), 1);
    EXPECT_TRUE(m_device.Calls().empty()) << "no visible cell, nothing at all";
    EXPECT_EQ(Map::g_MapRes.bNewSector, 1);

    LookDownFrom({1000, 500, -1000});
    // A frame scale of 1 makes the bob step exactly 0.005, which is checked at the end.
    QuorGameEngine::g_fFrameScale = 1.0f;
    const float before = Map::g_MapRender.GetWaterOffset();
    m_device.ClearCalls();
    ASSERT_EQ(Map::g_MapRender.RenderWater(), 1);
    EXPECT_EQ(Map::g_MapRes.bNewSector, 0) << "the water texture was fetched";
    const auto& calls = m_device.Calls();
    const std::vector<std::size_t> draws = DrawsOf(calls);
    // One draw per lake cell. They come in the order of `lakes` below, and the buffer checks rely
    // on that order.
    ASSERT_EQ(draws.size(), 2u);
    const Map::CRes_MapCell* lakes[] = {CellAt(192, 192).GetResource(), CellAt(256, 256).GetResource()};
    // Blending is off, yet the source and destination factors are still expected before each draw.
    const std::pair<D3DRENDERSTATETYPE, DWORD> renderStates[] = {
        {D3DRS_LIGHTING, FALSE},
        {D3DRS_ALPHABLENDENABLE, FALSE},
        {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
        {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
        {D3DRS_ZWRITEENABLE, TRUE},
        {D3DRS_ZENABLE, D3DZB_TRUE},
    };
    struct StageState {
        DWORD stage;
        DWORD type;
        DWORD value;
    };
    const StageState stageStates[] = {
        {0, D3DTSS_COLOROP, D3DTOP_MODULATE}, {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
        {0, D3DTSS_COLORARG2, D3DTA_CURRENT}, {1, D3DTSS_TEXCOORDINDEX, 1},
        {1, D3DTSS_COLOROP, D3DTOP_MODULATE}, {1, D3DTSS_COLORARG1, D3DTA_TEXTURE},
        {1, D3DTSS_COLORARG2, D3DTA_CURRENT}, {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
    };
    const StageState samplerStates[] = {
        {0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR},  {0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR},
        {1, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR},  {1, D3DSAMP_MINFILTER, D3DTEXF_LINEAR},
        {0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP}, {0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP},
    };
    for (std::size_t n = 0; n < draws.size(); ++n) {
        const std::size_t draw = draws[n];
        for (const auto& [state, value] : renderStates) {
            EXPECT_EQ(RenderStateBefore(calls, draw, state), value) << "render state " << state;
        }
        for (const StageState& s : stageStates) {
            EXPECT_EQ(StateBefore(calls, draw, D3DCall::SetTextureStageState, s.stage, s.type), s.value)
                << "stage " << s.stage << " state " << s.type;
        }
        for (const StageState& s : samplerStates) {
            EXPECT_EQ(StateBefore(calls, draw, D3DCall::SetSamplerState, s.stage, s.type), s.value)
                << "sampler " << s.stage << " state " << s.type;
        }
        EXPECT_EQ(StateBefore(calls, draw, D3DCall::SetFVF, D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX2),
                  std::optional<DWORD>(0));
        // Each draw binds the buffers of its own cell, with the 4 vertices and 2 triangles
        // CellWithWater built.
        EXPECT_EQ(BoundBefore(calls, draw, D3DCall::SetStreamSource), lakes[n]->pWaterVertexBuffer);
        EXPECT_EQ(BoundBefore(calls, draw, D3DCall::SetIndices), lakes[n]->pWaterIndexBuffer);
        EXPECT_EQ(calls[draw].args[3], 4u);
        EXPECT_EQ(calls[draw].args[5], 2u);
    }
    // The world transform is unscaled (_11 is 1) and lifted in y (_42) by the current water
    // offset.
    const RecordedCall* world = m_device.Last(D3DCall::SetTransform);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->args[0], DWORD{D3DTS_WORLD});
    EXPECT_FLOAT_EQ(world->matrix._42, Map::g_MapRender.GetWaterOffset());
    EXPECT_NEAR(std::fabs(Map::g_MapRender.GetWaterOffset() - before), 0.005f, 1e-6f);
    EXPECT_FLOAT_EQ(world->matrix._11, 1.0f);
    const std::size_t all = calls.size();
    // Afterwards lighting is back on, stage 1 is disabled and its texture coordinate index is
    // reset to 0.
    EXPECT_EQ(RenderStateBefore(calls, all, D3DRS_LIGHTING), TRUE);
    EXPECT_EQ(StateBefore(calls, all, D3DCall::SetTextureStageState, 1, DWORD{D3DTSS_COLOROP}), D3DTOP_DISABLE);
    EXPECT_EQ(StateBefore(calls, all, D3DCall::SetTextureStageState, 1, DWORD{D3DTSS_TEXCOORDINDEX}), 0u);
}

TEST_F(MapRenderTest, WaterBobsBetweenTheTurningPoints)
{
    std::vector<QuorTools::SectorCellDesc> cells = {CellWithWater(0, 0)};
    Load(cells);
    // Cell (0, 0) spans 0 to 256, so this view looks at its centre.
    LookDownFrom({127, 500, -127});
    for (const float scale : {1.0f, 2.5f}) {
        SCOPED_TRACE(scale);
        QuorGameEngine::g_fFrameScale = scale;
        // The step is 0.005 at scale 1 and 0.0125 at scale 2.5. A sweep from -0.2 to 0.2 therefore
        // takes about 80 or 32 frames, and 400 frames give several turns.
        const float step = 0.005f * scale;
        float last = Map::g_MapRender.GetWaterOffset();
        int direction = 0;
        int turns = 0;
        for (int frame = 0; frame < 400; ++frame) {
            Map::g_MapRender.RenderWater();
            const float offset = Map::g_MapRender.GetWaterOffset();
            // Every frame moves a full step, so offset never equals last and `now` is a real
            // direction.
            EXPECT_NEAR(std::fabs(offset - last), step, 1e-5f);
            const int now = offset > last ? 1 : -1;
            // `direction` is 0 before the first move, so the first frame never counts as a turn.
            if (direction != 0 && now != direction) {
                // It turns only once past +-0.2, and never more than a step beyond.
                ++turns;
                // At scale 1, for example, an upward run turns at a value in (0.2, 0.205], and it
                // turns only while positive.
                EXPECT_GT(std::fabs(last), 0.2f) << frame;
                EXPECT_LE(std::fabs(last), 0.2f + step + 1e-5f) << frame;
                EXPECT_EQ(last > 0.0f, direction > 0) << frame;
            }
            direction = now;
            last = offset;
        }
        // At least three turns show the offset keeps bobbing instead of stopping at one bound.
        EXPECT_GE(turns, 3);
    }
}

// A decal that counts its draws.
class CountingDecal : public Map::CMapDecal {
public:
    // Counts each draw and reports success, so the tests can see how often the renderer drew the
    // decal.
    int Render() override
    {
        ++draws;
        return 1;
    }
    int draws = 0;
};

TEST_F(MapRenderTest, VisibleDecalsLastOneFrameAlsoWithoutAVisibleCell)
{
    Load(FlatCells());
    CountingDecal decal;
    // No cell visible yet: the pass sets no fog and keeps no decal.
    for (int frame = 0; frame < 100; ++frame) {
        // Adding the decal each frame and finding the count back at 0 after the pass shows the
        // list is emptied even with no cell in view. It never grows, over all 100 frames.
        EXPECT_EQ(Map::g_MapRender.AddVisibalMapDecal(&decal), 1);
        ASSERT_EQ(Map::g_MapRender.GetVisibleDecalCount(), 1u) << frame;
        m_device.ClearCalls();
        Map::g_MapRender.RenderTerrain();
        EXPECT_EQ(Map::g_MapRender.GetVisibleDecalCount(), 0u);
        EXPECT_EQ(m_device.Count(D3DCall::SetRenderState), 0u);
    }
    EXPECT_EQ(decal.draws, 0);

    // Once a cell is visible, the pass draws the listed decal once and empties the list.
    LookDownFrom({1000, 500, -1000});
    Map::g_MapRender.AddVisibalMapDecal(&decal);
    Map::g_MapRender.RenderTerrain();
    EXPECT_EQ(decal.draws, 1);
    EXPECT_EQ(Map::g_MapRender.GetVisibleDecalCount(), 0u);

    // The same decal twice is drawn twice; deleting takes out the first copy only.
    Map::g_MapRender.AddVisibalMapDecal(&decal);
    Map::g_MapRender.AddVisibalMapDecal(&decal);
    Map::g_MapRender.DeleteVisibleMapDecal(&decal);
    Map::g_MapRender.RenderTerrain();
    EXPECT_EQ(decal.draws, 2);
    Map::g_MapRender.AddVisibalMapDecal(&decal);
    // Cleared before the pass, so nothing is drawn and the count stays 2.
    Map::g_MapRender.ClearVisibleMapDecalList();
    Map::g_MapRender.RenderTerrain();
    EXPECT_EQ(decal.draws, 2);
}

TEST_F(MapRenderTest, DecalsOnObjectsAreHandedToTheirCellAndDrawnAfterTheObject)
{
    std::vector<QuorTools::SectorCellDesc> cells = FlatCells();
    FindCell(cells, 192, 192)->objects = {BlendInstance(0, 1000, 1000), BlendInstance(1, 1010, 1010)};
    Load(cells);
    LookDownFrom({1000, 500, -1000});
    Map::CMapCellRender& cell = CellAt(192, 192);
    // Only one of the two objects lands in layer 1.
    ASSERT_EQ(cell.GetLayer(1).size(), 1u);
    CountingDecal ground;
    CountingDecal first;
    CountingDecal last;
    // Object mode keeps these two out of the terrain pass; `ground` stays a terrain decal.
    first.SetObjectMode(1);
    last.SetObjectMode(1);
    // As a decal's map object search leaves it: the cell and its object.
    Map::g_MapRender.m_pDecalCell = &cell;
    cell.m_pDecalObject = cell.GetObject(0);
    // Added in the order first, ground, last. Only `last` ends up in the cell's slot, so `first`
    // is never drawn.
    for (CountingDecal* decal : {&first, &ground, &last}) {
        Map::g_MapRender.AddVisibalMapDecal(decal);
    }
    Map::g_MapRender.RenderTerrain();
    EXPECT_EQ(ground.draws, 1);
    EXPECT_EQ(first.draws, 0);
    EXPECT_EQ(last.draws, 0);
    EXPECT_EQ(cell.m_pDecal, &last);

    // Layers are drawn out of order. `last` is drawn once, with layer 1 where its object is.
    Map::g_MapRender.RenderObject(1);
    Map::g_MapRender.RenderObject(3);
    Map::g_MapRender.RenderObject(2);
    EXPECT_EQ(last.draws, 1) << "after its object in layer 1 only";
    EXPECT_EQ(first.draws, 0);
    // An unknown layer still returns 1 and draws nothing.
    EXPECT_EQ(Map::g_MapRender.RenderObject(9), 1) << "no such layer: nothing drawn";
    EXPECT_EQ(last.draws, 1);

    // The next frame without decals forgets the handed-over one.
    Map::g_MapRender.RenderTerrain();
    EXPECT_EQ(cell.m_pDecal, nullptr);
    Map::g_MapRender.RenderObject(1);
    EXPECT_EQ(last.draws, 1);
}

} // namespace
} // namespace MapTest
