// Decals: their geometry on the terrain and on map objects, when they are rebuilt, and how they
// are drawn from memory on the recording device.
#include <cmath>
#include <optional>

#include "MapRenderFixture.h"
#include "QuorGameEngine/MapDecal.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "RecordedStates.h"

namespace MapTest {
namespace {

using QuorTools::MakeFlatCell;

// A decal made the way the client makes its ground decals.
void Make(Map::CMapDecal& decal, float x, float z, float size, BYTE kind = 0, DWORD colour = 0xFF808080)
{
    // Passes 0 for the object check where MakeChecked passes 1 with its three heights, so these
    // decals are built on the terrain; every Create here must return 1.
    EXPECT_EQ(decal.Create(nullptr, x, z, size, colour, 1, kind, 0, 0.0f, 0.0f, 0.0f), 1);
}

// Each case gives the square and what the build must come back with; the loops then rebuild every
// vertex position, height, uv and index from those numbers alone.
TEST_F(MapRenderTest, DecalGeometryFollowsTheTerrainGrid)
{
    Load({MakeFlatCell(0, 0, 10)});
    struct Case {
        const char* what;
        float x, z, size;
        float storedSize;
        // Quads on one side of the 4-unit grid that covers the square, e.g. 6 for size 16 (x
        // 92..116) and 18 for the stored 64 (x 68..140).
        int quadsPerSide;
        // The first quad's lower x edge and lower z edge: the grid line at or left of the square's
        // left edge (92, 68, 0), and the row whose upper edge reaches the square's front (-96 + 4
        // = -92, -72 + 4 = -68, -4 + 4 = 0 over a front of -2).
        float firstColumn, firstRow;
    };
    const Case cases[] = {
        {"size 16 at (100, -100)", 100, -100, 16, 16, 6, 92, -96},
        {"size 80 is stored as 64: 18 x 18 quads fill the stores", 100, -100, 80, 64, 18, 68, -72},
        {"a square over the sector's corner", 6, -6, 8, 8, 4, 0, -4},
    };
    // Each square on a fresh decal, then all in turn on one decal whose stores grew for the
    // larger squares and serve the smaller ones after.
    Map::CMapDecal reused;
    for (const bool fresh : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(fresh ? "fresh decal" : "reused decal");
            Map::CMapDecal own;
            // The same case is built once on a decal of its own and once on the shared one; case
            // order 16, 80, 8 makes the shared stores grow before serving a smaller square.
            Map::CMapDecal& decal = fresh ? own : reused;
            Make(decal, c.x, c.z, c.size);
            // The expectations below all use the stored size, so the 80 case checks uvs against 64
            // and not against the size asked for.
            EXPECT_EQ(decal.m_fSize, c.storedSize);
            const int quads = c.quadsPerSide * c.quadsPerSide;
            // ASSERT rather than EXPECT: the loops below index m_Vertices and m_Indices up to
            // these counts.
            ASSERT_EQ(decal.m_nVertexCount, 4 * quads);
            ASSERT_EQ(decal.m_nIndexCount, 6 * quads);
            const float left = c.x - c.storedSize / 2;
            const float front = c.z + c.storedSize / 2;
            for (int q = 0; q < quads; ++q) {
                // Quads run along x first: for size 16, q = 7 is column 92 + 4 = 96 in row -96 - 4
                // = -100.
                const float column = c.firstColumn + 4.0f * static_cast<float>(q % c.quadsPerSide);
                const float row = c.firstRow - 4.0f * static_cast<float>(q / c.quadsPerSide);
                // Vertex order in each quad: (column, row), +x, +z, then both.
                const float corners[4][2] = {{0, 0}, {4, 0}, {0, 4}, {4, 4}};
                for (int v = 0; v < 4; ++v) {
                    const Map::sDecalVertex& vertex = decal.m_Vertices[4 * q + v];
                    ASSERT_EQ(vertex.x, column + corners[v][0]) << q << "/" << v;
                    ASSERT_EQ(vertex.z, row + corners[v][1]) << q << "/" << v;
                    // On the ground 0.11 above the height samples (10), outside the sector at 0.
                    const float ground = Map::g_MapRes.GetHeight(vertex.x, vertex.z);
                    ASSERT_FLOAT_EQ(vertex.y, ground + 0.11f);
                    // u runs from the square's left edge and v from its front (larger z) edge, so
                    // grid vertices past the square go beyond 1: x = 116 on size 16 gives (116 -
                    // 92) / 16 = 1.5.
                    ASSERT_FLOAT_EQ(vertex.u, (vertex.x - left) / c.storedSize);
                    ASSERT_FLOAT_EQ(vertex.v, (front - vertex.z) / c.storedSize);
                    // The default colour Make passes.
                    ASSERT_EQ(vertex.color, 0xFF808080u);
                }
                // Two triangles per quad, (0, 2, 1) and (2, 3, 1), offset by the quad's first
                // vertex 4 × q.
                const WORD expected[6] = {0, 2, 1, 2, 3, 1};
                for (int i = 0; i < 6; ++i) {
                    ASSERT_EQ(decal.m_Indices[6 * q + i], 4 * q + expected[i]);
                }
            }
        }
    }
}

// Steps run in order on one decal, each relying on what the previous step left behind.
TEST_F(MapRenderTest, DecalsAreRebuiltOnlyWhenTheirSquareOrKindChanges)
{
    Load({MakeFlatCell(0, 0, 10)});
    Map::CMapDecal decal;
    EXPECT_EQ(decal.m_nVertexCount, 0);
    EXPECT_EQ(decal.m_Vertices, nullptr) << "no store before the first build";
    Make(decal, 100, -100, 16, 1);
    // 144 = 4 × 36, the 6 × 6 quads of a size-16 square, as in the first test.
    EXPECT_EQ(decal.m_nVertexCount, 144);
    // Only kind 1 sets the turn speed here; kinds 0 and 2 are checked further down to keep theirs.
    EXPECT_FLOAT_EQ(decal.m_fRotateSpeed, Map::kDecalTurnSpeed) << "kind 1 turns";
    // A new colour alone: kept as it was.
    Make(decal, 100, -100, 16, 1, 0xFF00FF00);
    EXPECT_EQ(decal.m_Vertices[0].color, 0xFF808080u);
    // Released, then created on the same square: stays empty.
    decal.Release();
    EXPECT_EQ(decal.m_nVertexCount, 0);
    EXPECT_EQ(decal.m_fRotateSpeed, 0.0f);
    Make(decal, 100, -100, 16, 1);
    EXPECT_EQ(decal.m_nVertexCount, 0);
    // With no vertices Render draws nothing and returns 0.
    EXPECT_EQ(decal.Render(), 0);
    // Moved: built at the new place.
    decal.Move(60, -60);
    // Move rebuilds even though Create had declined to.
    EXPECT_EQ(decal.m_nVertexCount, 144);
    // 60 - 8 = 52: the new square's left edge falls on a grid line.
    EXPECT_EQ(decal.m_Vertices[0].x, 52.0f);
    // Another kind on the same square rebuilds; kinds 0 and 2 keep the speed they had.
    decal.SetRotate(0.5f);
    Make(decal, 60, -60, 16, 2);
    // Kind 2 does not reset the 0.5 set just before, so the speed from SetRotate survives the
    // rebuild.
    EXPECT_EQ(decal.m_fRotateSpeed, 0.5f);

    struct Cut {
        float f;
        int result;
        int cut;
    };
    // In-range factors fit a cut of 255 - 240 × f (0.5 gives 255 - 120 = 135); -0.1 and 1.5 return
    // 0 and leave the 135 from the case before them, so the order of cases matters.
    for (const Cut& c :
         {Cut{1.0f, 1, 15}, Cut{0.0f, 1, 255}, Cut{0.5f, 1, 135}, Cut{-0.1f, 0, 135}, Cut{1.5f, 0, 135}}) {
        EXPECT_EQ(decal.SetSize(c.f), c.result) << c.f;
        EXPECT_EQ(decal.m_nOpacityCut, c.cut) << c.f;
    }
}

// One cell holds three instances: two opaque boxes with tops at height 4 and a blended one further
// along x; decals made here may lie on a box's top.
class DecalOnObjects : public MapRenderTest {
protected:
    void SetUp() override
    {
        MapRenderTest::SetUp();
        std::vector<QuorTools::SectorCellDesc> cells = FlatCells();
        // Opaque boxes x 1000..1004 and 1020..1024, depth 1000..1004, 4 high; a blended one.
        FindCell(cells, 192, 192)->objects = {BlendInstance(0, 1000, 1000), BlendInstance(0, 1020, 1000),
                                              BlendInstance(1, 1040, 1000)};
        Load(cells);
        // Camera high above the boxes at x 1000, z -1000.
        LookDownFrom({1000, 500, -1000});
        // Only two objects are in layer 1, so the blended instance is not among the objects the
        // decals below find.
        ASSERT_EQ(CellAt(192, 192).GetLayer(1).size(), 2u);
    }

    // Creates a decal that looks for an object under it.
    static void MakeChecked(Map::CMapDecal& decal, float x, float z, float size, float reference, float span,
                            float alternative)
    {
        // Set before Create, which is where the object under the decal is looked for.
        decal.SetCheckMapObject(1);
        EXPECT_EQ(decal.Create(nullptr, x, z, size, 0xFF123456, 1, 0, 1, reference, span, alternative), 1);
    }
};

TEST_F(DecalOnObjects, ADecalOverAnObjectLiesOnItsTop)
{
    Map::CMapCellRender& cell = CellAt(192, 192);
    // Wholly over the first box: one quad 0.11 above it.
    Map::CMapDecal covering;
    // Square x 1001..1003, z -1003..-1001, wholly inside the first box (x 1000..1004, z
    // -1000..-1004); reference 2 with span 10 reaches its top at 4.
    MakeChecked(covering, 1002, -1002, 2, 2, 10, 0);
    ASSERT_EQ(covering.IsObjectMode(), 1);
    // A successful lookup records the cell in the renderer and box 0 in the cell.
    EXPECT_EQ(Map::g_MapRender.m_pDecalCell, &cell);
    EXPECT_EQ(cell.m_pDecalObject, cell.GetObject(0));
    ASSERT_EQ(covering.m_nVertexCount, 4);
    ASSERT_EQ(covering.m_nIndexCount, 6);
    // The single quad takes the square's exact corners, not grid lines: x, z, u, v per vertex, u 0
    // on the left and v 0 on the front.
    const float quad[4][4] = {{1001, -1003, 0, 1}, {1003, -1003, 1, 1}, {1001, -1001, 0, 0}, {1003, -1001, 1, 0}};
    for (int v = 0; v < 4; ++v) {
        const Map::sDecalVertex& vertex = covering.m_Vertices[v];
        EXPECT_EQ(vertex.x, quad[v][0]);
        EXPECT_EQ(vertex.z, quad[v][1]);
        EXPECT_EQ(vertex.u, quad[v][2]);
        EXPECT_EQ(vertex.v, quad[v][3]);
        EXPECT_FLOAT_EQ(vertex.y, 4.11f);
    }

    // Half over the box's corner: the 3 x 3 grid without the box's cell, closed by its top.
    Map::CMapDecal partial;
    // Square x 1000..1008, z -1004..-996; the box fills only its grid cell x 1000..1004, z
    // -1000..-1004.
    MakeChecked(partial, 1004, -1000, 8, 2, 10, 0);
    ASSERT_EQ(partial.IsObjectMode(), 1);
    ASSERT_EQ(partial.m_nVertexCount, 9 + 4);
    // Six ground triangles for the three grid cells beside the box plus ten closing triangles: 16
    // × 3 = 48 indices.
    ASSERT_EQ(partial.m_nIndexCount, 3 * (3 * 2 + 10));
    const float xs[3] = {1000, 1004, 1008};
    const float zs[3] = {-996, -1000, -1004};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Grid vertices run along x within a row, so the box cell's corners are r * 3 + c for
            // rows 1..2 and columns 0..1: 3, 4, 6, 7.
            const Map::sDecalVertex& vertex = partial.m_Vertices[r * 3 + c];
            EXPECT_EQ(vertex.x, xs[c]);
            EXPECT_EQ(vertex.z, zs[r]);
            // The terrain here lies at 0, so ground vertices sit 0.11 up while the top vertices
            // below sit at 4.11.
            EXPECT_FLOAT_EQ(vertex.y, 0.11f);
            EXPECT_FLOAT_EQ(vertex.u, (xs[c] - 1000) / 8);
            // Vertex 8 at (1008, -1004) maps to u = 8 / 8 = 1, v = (-996 + 1004) / 8 = 1.
            EXPECT_FLOAT_EQ(vertex.v, (-996 - zs[r]) / 8);
        }
    }
    // The top corners stand over grid vertices 3, 4, 6 and 7.
    const int below[4] = {3, 4, 6, 7};
    for (int t = 0; t < 4; ++t) {
        const Map::sDecalVertex& top = partial.m_Vertices[9 + t];
        EXPECT_EQ(top.x, partial.m_Vertices[below[t]].x);
        EXPECT_EQ(top.z, partial.m_Vertices[below[t]].z);
        EXPECT_EQ(top.u, partial.m_Vertices[below[t]].u);
        EXPECT_FLOAT_EQ(top.y, 4.11f);
    }
    // No triangle spans the box's own cell (grid vertices 3, 4, 6, 7 together).
    for (int i = 0; i < 6 * 3; i += 3) {
        int inCell = 0;
        for (int k = 0; k < 3; ++k) {
            const WORD index = partial.m_Indices[i + k];
            inCell += index == 3 || index == 4 || index == 6 || index == 7 ? 1 : 0;
        }
        EXPECT_LT(inCell, 3) << i;
    }
    // The last of the ten closing triangles: the top (T0, T1, T3).
    EXPECT_EQ(partial.m_Indices[partial.m_nIndexCount - 3], 9);
    EXPECT_EQ(partial.m_Indices[partial.m_nIndexCount - 2], 10);
    EXPECT_EQ(partial.m_Indices[partial.m_nIndexCount - 1], 12);
}

// Each case gives the heights passed to Create and whether the decal must end up in object mode.
TEST_F(DecalOnObjects, TheAlternativeHeightAppliesOverALowObjectsTop)
{
    struct Case {
        const char* what;
        float x, z, size;
        float reference, span, alternative;
        int objectMode;
    };
    const Case cases[] = {
        {"from below, the centre over the box: the alternative height finds it", 1002, -1002, 2, -10, 2, 3.5f, 1},
        {"from below, the centre beside the box: no object", 1006, -1002, 8, -10, 2, 3.5f, 0},
        {"a reference height within reach of the top", 1006, -1002, 8, 2, 10, 0, 1},
        {"a top out of reach", 1002, -1002, 2, -10, 2, 0, 0},
    };
    for (const Case& c : cases) {
        Map::CMapDecal decal;
        MakeChecked(decal, c.x, c.z, c.size, c.reference, c.span, c.alternative);
        EXPECT_EQ(decal.IsObjectMode(), c.objectMode) << c.what;
        // A failed lookup clears the renderer's decal cell and leaves a terrain build of more than
        // one quad.
        if (c.objectMode == 0) {
            EXPECT_EQ(Map::g_MapRender.m_pDecalCell, nullptr) << c.what;
            EXPECT_GT(decal.m_nVertexCount, 4) << c.what << ": on the terrain";
        }
    }
}

TEST_F(DecalOnObjects, OnlyTheLastListedObjectDecalIsDrawnAfterItsObject)
{
    Map::CMapDecal first;
    Map::CMapDecal last;
    // Both decals lie on a box top; the cell keeps only the box of the last one made, box 1.
    MakeChecked(first, 1002, -1002, 2, 2, 10, 0);
    MakeChecked(last, 1022, -1002, 2, 2, 10, 0);
    Map::CMapCellRender& cell = CellAt(192, 192);
    ASSERT_EQ(cell.m_pDecalObject, cell.GetObject(1));
    // last is listed twice and first once, so the test shows the draw follows the cell's one
    // object and not the list.
    Map::g_MapRender.AddVisibalMapDecal(&last);
    Map::g_MapRender.AddVisibalMapDecal(&first);
    Map::g_MapRender.AddVisibalMapDecal(&last);
    m_device.ClearCalls();
    // Decals in object mode are left out of the terrain pass.
    Map::g_MapRender.RenderTerrain();
    EXPECT_EQ(m_device.Count(D3DCall::DrawIndexedPrimitiveUP), 0u) << "object decals wait for their object";
    Map::g_MapRender.RenderObject(1);
    Map::g_MapRender.RenderObject(3);
    // Across both object passes there is exactly one user-pointer draw in all.
    ASSERT_EQ(m_device.Count(D3DCall::DrawIndexedPrimitiveUP), 1u);
    const RecordedCall* draw = m_device.Last(D3DCall::DrawIndexedPrimitiveUP);
    Map::sDecalVertex drawn{};
    // Guards the memcpy: at least one whole vertex must have been recorded.
    ASSERT_GE(draw->vertexData.size(), sizeof drawn);
    std::memcpy(&drawn, draw->vertexData.data(), sizeof drawn);
    // 1022 - 1 = 1021: the left edge of last's square, so box 1's decal is the one drawn.
    EXPECT_EQ(drawn.x, 1021.0f);
}

// The value a state had when the decal's draw was made, from the recorded calls.
std::optional<DWORD> AtDraw(const std::vector<RecordedCall>& calls, D3DCall kind, DWORD first, DWORD second = 0)
{
    return quortest::SetBeforeDraw(calls, D3DCall::DrawIndexedPrimitiveUP, kind, first, second);
}

TEST_F(MapRenderTest, DecalsDrawFromMemoryAndRestoreWhatTheyChanged)
{
    Load({MakeFlatCell(0, 0, 10)});
    using Opt = std::optional<DWORD>;
    struct Case {
        BYTE kind;
        Opt colourOp, colourArg2, alphaOp, alphaArg2, factor;
    };
    // Kinds 0 and 3 cut alpha by the texture factor, whose 0x87 bytes are the opacity cut 135 that
    // SetSize(0.5) gives; kinds 1 and 2 take colour and alpha from the diffuse and set no factor.
    const Case cases[] = {
        {0, {}, {}, D3DTOP_SUBTRACT, D3DTA_TFACTOR, 0x87878787},
        {1, D3DTOP_SELECTARG2, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_DIFFUSE, {}},
        {2, D3DTOP_SELECTARG2, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_DIFFUSE, {}},
        {3, {}, {}, D3DTOP_SUBTRACT, D3DTA_TFACTOR, 0x87878787},
    };
    const D3DTEXTURESTAGESTATETYPE kept[6] = {D3DTSS_COLOROP, D3DTSS_COLORARG1, D3DTSS_COLORARG2,
                                              D3DTSS_ALPHAOP, D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2};
    const DWORD before[6] = {D3DTOP_ADD,       D3DTA_CURRENT, D3DTA_SPECULAR,
                             D3DTOP_ADDSIGNED, D3DTA_CURRENT, D3DTA_SPECULAR};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        Map::CMapDecal decal;
        Make(decal, 100, -100, 16, c.kind);
        // Rotation 0, so the texture transform flags are expected not to be found set before the
        // draw.
        decal.SetRotate(0.0f);
        decal.SetSize(0.5f);
        // Odd kinds draw with depth testing on, even kinds with it off.
        decal.SetDecalZ(c.kind % 2);
        for (int i = 0; i < 6; ++i) {
            // Values no decal uses, so the check after the draw can tell restored states from
            // defaults.
            m_device.SetTextureStageState(0, kept[i], before[i]);
        }
        // Fog as the map left it, on for some kinds and off for others.
        const DWORD fogBefore = c.kind < 2 ? TRUE : FALSE;
        m_device.SetRenderState(D3DRS_FOGENABLE, fogBefore);
        m_device.ClearCalls();
        QuorGameEngine::g_Device.Clear();
        // Every kind has vertices here, so Render returns 1.
        ASSERT_EQ(decal.Render(), 1);
        const auto& calls = m_device.Calls();
        EXPECT_EQ(AtDraw(calls, D3DCall::SetTextureStageState, 0, D3DTSS_COLOROP), c.colourOp);
        EXPECT_EQ(AtDraw(calls, D3DCall::SetTextureStageState, 0, D3DTSS_COLORARG2), c.colourArg2);
        EXPECT_EQ(AtDraw(calls, D3DCall::SetTextureStageState, 0, D3DTSS_ALPHAOP), c.alphaOp);
        EXPECT_EQ(AtDraw(calls, D3DCall::SetTextureStageState, 0, D3DTSS_ALPHAARG2), c.alphaArg2);
        EXPECT_EQ(AtDraw(calls, D3DCall::SetRenderState, D3DRS_TEXTUREFACTOR), c.factor);
        EXPECT_EQ(AtDraw(calls, D3DCall::SetRenderState, D3DRS_LIGHTING), Opt(FALSE));
        EXPECT_EQ(AtDraw(calls, D3DCall::SetRenderState, D3DRS_ALPHABLENDENABLE), Opt(TRUE));
        EXPECT_EQ(AtDraw(calls, D3DCall::SetRenderState, D3DRS_FOGENABLE), Opt(FALSE));
        EXPECT_EQ(AtDraw(calls, D3DCall::SetRenderState, D3DRS_ZENABLE),
                  Opt(c.kind % 2 != 0 ? D3DZB_TRUE : D3DZB_FALSE));
        EXPECT_EQ(AtDraw(calls, D3DCall::SetRenderState, D3DRS_SRCBLEND), Opt(D3DBLEND_SRCALPHA));
        EXPECT_EQ(AtDraw(calls, D3DCall::SetSamplerState, 0, D3DSAMP_ADDRESSU), Opt(D3DTADDRESS_CLAMP));
        EXPECT_EQ(AtDraw(calls, D3DCall::SetTextureStageState, 0, D3DTSS_TEXTURETRANSFORMFLAGS), Opt());
        const RecordedCall* draw = m_device.Last(D3DCall::DrawIndexedPrimitiveUP);
        ASSERT_NE(draw, nullptr);
        // 144 vertices × 24 bytes and 216 = 6 × 36 indices × 2 bytes, taken from memory rather
        // than from a buffer.
        EXPECT_EQ(draw->vertexData.size(), 144u * 24u);
        EXPECT_EQ(draw->indexData.size(), 216u * 2u);
        EXPECT_EQ(m_device.Last(D3DCall::SetFVF)->args[0], DWORD{D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1});
        // Afterwards: the six stage values and fog as they were, lighting on.
        for (int i = 0; i < 6; ++i) {
            DWORD value = 0;
            m_device.GetTextureStageState(0, kept[i], &value);
            EXPECT_EQ(value, before[i]) << i;
        }
        // Lighting, depth test and both alpha states go back to fixed values whatever they were
        // before; only fog is put back as it was.
        const std::pair<D3DRENDERSTATETYPE, DWORD> after[] = {
            {D3DRS_LIGHTING, TRUE},          {D3DRS_FOGENABLE, fogBefore},   {D3DRS_ZENABLE, D3DZB_TRUE},
            {D3DRS_ALPHABLENDENABLE, FALSE}, {D3DRS_ALPHATESTENABLE, FALSE},
        };
        for (const auto& [state, value] : after) {
            DWORD now = 99;
            m_device.GetRenderState(state, &now);
            EXPECT_EQ(now, value) << state;
        }
        DWORD address = 0;
        m_device.GetSamplerState(0, D3DSAMP_ADDRESSU, &address);
        // The CLAMP used for the draw is undone to WRAP.
        EXPECT_EQ(address, DWORD{D3DTADDRESS_WRAP});
    }
}

TEST_F(MapRenderTest, ATurningDecalGoesRoundOnceIn180Frames)
{
    // Kind 1 turns at kDecalTurnSpeed; with a frame scale of 1 the test expects one full turn over
    // 180 renders.
    Load({MakeFlatCell(0, 0, 10)});
    Map::CMapDecal decal;
    Make(decal, 100, -100, 16, 1);
    QuorGameEngine::g_fFrameScale = 1.0f;
    for (int frame = 1; frame <= 180; ++frame) {
        m_device.ClearCalls();
        ASSERT_EQ(decal.Render(), 1);
        const RecordedCall* texture = nullptr;
        // Keeps the last texture-0 transform of the frame in case more than one is set.
        for (const RecordedCall& c : m_device.Calls()) {
            if (c.call == D3DCall::SetTransform && c.args[0] == D3DTS_TEXTURE0) {
                texture = &c;
            }
        }
        ASSERT_NE(texture, nullptr);
        const D3DMATRIX& m = texture->matrix;
        if (frame == 90) {
            // Half a turn: u' = 1 - u, v' = 1 - v.
            EXPECT_NEAR(m._11, -1.0f, 1e-3f);
            EXPECT_NEAR(m._22, -1.0f, 1e-3f);
            EXPECT_NEAR(m._31, 1.0f, 1e-3f);
            EXPECT_NEAR(m._32, 1.0f, 1e-3f);
        }
        if (frame == 180) {
            // At frame 180 the turn is whole again and the matrix is the identity.
            EXPECT_NEAR(m._11, 1.0f, 1e-3f);
            EXPECT_NEAR(m._12, 0.0f, 1e-3f);
            EXPECT_NEAR(m._21, 0.0f, 1e-3f);
            EXPECT_NEAR(m._31, 0.0f, 1e-3f);
            EXPECT_NEAR(m._32, 0.0f, 1e-3f);
        }
    }
    DWORD flags = 99;
    // Render leaves the texture transform disabled for whatever draws next.
    m_device.GetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, &flags);
    EXPECT_EQ(flags, DWORD{D3DTTFF_DISABLE});
}

} // namespace
} // namespace MapTest
