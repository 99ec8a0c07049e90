// Grass: blade sets, the zones a visible cell scatters and fills from the renderer's pool, their
// visibility from the camera, and the billboards.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <set>

#include "MapRenderFixture.h"
#include "QuorGameEngine/Grass.h"
#include "win32/Random.h"

namespace MapTest {
namespace {

using QuorGameEngine::CGrass;
using QuorGameEngine::sGrassVertex;
using QuorTools::MakeFlatCell;

// x edges left and right; the depths are positive and the scattering uses z = -depth.
struct GrassZoneDesc {
    float left, nearDepth, right, farDepth;
    std::uint8_t kind, density;
};

// The 24-byte zone record a sector cell carries: four floats in bytes 0..15, kind at byte 16,
// density at 20, every other byte zero.
std::array<std::uint8_t, 24> GrassRecord(const GrassZoneDesc& zone)
{
    std::array<std::uint8_t, 24> bytes{};
    const float values[4] = {zone.left, zone.nearDepth, zone.right, zone.farDepth};
    std::memcpy(bytes.data(), values, sizeof values);
    bytes[16] = zone.kind;
    bytes[20] = zone.density;
    return bytes;
}

float Draw(int density, float scale, float offset)
{
    // A draw divided by 32767, times (density + 1) × scale, plus offset: at density 0 and scale
    // 0.25, draws 0 and 32767 give 1 and 1.25.
    return static_cast<float>(QuorRand()) / 32767.0f * static_cast<float>(density + 1) * scale + offset;
}

// The zone's points as the scattering makes them from the generator's draws.
std::vector<std::map<float, float>> ExpectedRows(const GrassZoneDesc& zone, float& rowStep, float& columnStep)
{
    // Each row maps x to z, so the rows compare with the engine's as sorted maps; the first row
    // always exists.
    std::vector<std::map<float, float>> rows(1);
    const int d = zone.density;
    // The two steps are drawn first; the draws must be taken in the engine's order or every point
    // after them differs.
    rowStep = Draw(d, 0.25f, 1.0f);
    columnStep = Draw(d, 0.25f, 1.0f);
    const float zNear = -zone.nearDepth;
    const float zFar = -zone.farDepth;
    // Points start 3 inside each edge, so a zone 6 or fewer deep has none: near 50, far 56 gives
    // -53 > -53, false.
    if (!(zNear - 3.0f > zFar + 3.0f)) {
        return rows;
    }
    for (float z = zNear - 3.0f;;) {
        for (float x = zone.left + 3.0f; x < zone.right - 3.0f; x += columnStep) {
            // Per point four draws: two offsets of 0.65 to 0.65 + 0.4 × (d + 1), then a sign draw
            // for each, where 0 and 1 keep the offset positive.
            float jx = Draw(d, 0.4f, 0.65f);
            float jz = Draw(d, 0.4f, 0.65f);
            jx = QuorRand() / 2 != 0 ? -jx : jx;
            jz = QuorRand() / 2 != 0 ? -jz : jz;
            EXPECT_GE(std::fabs(jx), 0.65f);
            EXPECT_LE(std::fabs(jx), 0.65f + 0.4f * static_cast<float>(d + 1));
            rows.back().emplace(x + jx, z + jz);
        }
        // The cap is checked after filling a row, so 50 rows at most and nLastRow at most 49.
        if (rows.size() >= 50) {
            break;
        }
        // The next row is added before the depth test, so a zone that ends by depth ends with one
        // empty row.
        rows.emplace_back();
        z -= rowStep;
        if (!(z > zFar + 3.0f)) {
            break;
        }
    }
    return rows;
}

class Grass : public MapRenderTest {
protected:
    void TearDown() override
    {
        // Clears any source a test installed before the base fixture tears down.
        SetRandomSource({});
        MapRenderTest::TearDown();
    }

    void LoadZones(const std::vector<GrassZoneDesc>& zones)
    {
        std::vector<QuorTools::SectorCellDesc> cells = {MakeFlatCell(0, 0, 7)};
        for (const GrassZoneDesc& zone : zones) {
            cells[0].grass.push_back(GrassRecord(zone));
        }
        Load(cells);
        // Makes the pool of blade sets the cells take from.
        Map::g_MapRender.CreateGrassZoneArray();
        // Camera over the cell at 0..256, so UpdateGrass treats it as visible.
        LookDownFrom({127, 500, -127});
    }
};

TEST_F(Grass, ZonesAreScatteredFromTheGeneratorsDraws)
{
    const std::vector<GrassZoneDesc> zones = {
        {10, 10, 60, 40, 2, 0}, // d = 0: steps 1 to 1.25
        {10, 50, 30, 56, 1, 3}, // 6 deep: no points
        {70, 10, 80, 240, 0, 0}, // deep enough for more than 50 rows
        {100, 20, 140, 60, 5, 9},
    };
    LoadZones(zones);
    // Seeded before the engine's scattering and again before the replay, so both consume the same
    // draws in zone order.
    QuorSrand(4242);
    Map::CMapCellRender& cell = CellAt(0, 0);
    ASSERT_EQ(cell.UpdateGrass(), 1);
    QuorSrand(4242);
    const std::vector<Map::sGrassZone>& made = cell.GetGrassZones();
    ASSERT_EQ(made.size(), zones.size());
    for (std::size_t i = 0; i < zones.size(); ++i) {
        SCOPED_TRACE(i);
        float rowStep = 0;
        float columnStep = 0;
        const std::vector<std::map<float, float>> rows = ExpectedRows(zones[i], rowStep, columnStep);
        if (zones[i].density == 0) {
            EXPECT_GE(rowStep, 1.0f);
            EXPECT_LE(rowStep, 1.25f);
            EXPECT_GE(columnStep, 1.0f);
            EXPECT_LE(columnStep, 1.25f);
        }
        EXPECT_EQ(made[i].nLastRow, static_cast<int>(rows.size()) - 1);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            EXPECT_EQ(made[i].Rows[r], rows[r]) << "row " << r;
        }
        EXPECT_EQ(made[i].byKind, zones[i].kind);
    }
    EXPECT_TRUE(made[1].Rows[0].empty());
    EXPECT_EQ(made[2].nLastRow, 49) << "at most 50 rows";
    // Every point became a blade, in sets of at most 399.
    for (std::size_t i = 0; i < zones.size(); ++i) {
        std::size_t points = 0;
        for (const auto& row : made[i].Rows) {
            points += row.size();
        }
        int blades = 0;
        for (const CGrass* set : made[i].Sets) {
            EXPECT_LE(set->GetBladeCount(), 399);
            blades += set->GetBladeCount();
        }
        EXPECT_EQ(blades, static_cast<int>(points)) << i;
        // One set per 399 points, rounded up, and an empty zone still takes a set: 0 points gives
        // 1, 399 gives 1, 400 gives 2.
        EXPECT_EQ(made[i].Sets.size(), (points + 398) / 399 + (points == 0 ? 1 : 0)) << i;
    }
}

TEST_F(Grass, FullSetsGiveWayToTheNextAndAnEmptyPoolGivesUpTheRow)
{
    // Every draw 0: steps of 1 and offsets of +0.65, a zone of 32 x 32 points and one of 4 x 4.
    SetRandomSource([] { return 0; });
    // Zone 0 has x 3..34 and z -3..-34: 32 × 32 = 1024 points; zone 1 has x 53..56 and z -3..-6:
    // 16 points.
    LoadZones({{0, 0, 38, 38, 0, 0}, {50, 0, 60, 10, 1, 0}});
    Map::CMapCellRender& cell = CellAt(0, 0);
    cell.UpdateGrass();
    const std::vector<Map::sGrassZone>& zones = cell.GetGrassZones();
    std::size_t points = 0;
    for (const auto& row : zones[0].Rows) {
        points += row.size();
    }
    ASSERT_GT(points, 399u * 2);
    ASSERT_LT(points, 399u * 3);
    ASSERT_EQ(zones[0].Sets.size(), 3u);
    EXPECT_EQ(zones[0].Sets[0]->GetBladeCount(), 399);
    EXPECT_EQ(zones[0].Sets[1]->GetBladeCount(), 399);
    // 1024 - 2 × 399 = 226 blades in the third set.
    EXPECT_EQ(zones[0].Sets[2]->GetBladeCount(), static_cast<int>(points - 2 * 399));
    EXPECT_FALSE(zones[0].Sets[0]->IsLocked());
    ASSERT_EQ(zones[1].Sets.size(), 1u);
    // The pool holds 30 sets; the two zones took 3 + 1.
    EXPECT_EQ(Map::g_MapRender.GetFreeGrassSets().size(), 30u - 4u);
    // The sets come back at the end of the free list, zone by zone.
    const std::vector<CGrass*> taken = {zones[0].Sets[0], zones[0].Sets[1], zones[0].Sets[2], zones[1].Sets[0]};
    // Looking away from the cell gives its sets back to the pool.
    LookDownFrom({1000, 500, -1000});
    const auto& free = Map::g_MapRender.GetFreeGrassSets();
    ASSERT_EQ(free.size(), 30u);
    EXPECT_EQ(std::vector<CGrass*>(free.end() - 4, free.end()), taken);

    // With a single set left in the pool the rest of each row is given up.
    std::vector<CGrass*> held;
    // Drains the pool down to a single set, kept in held so it can be returned.
    while (Map::g_MapRender.GetFreeGrassSets().size() > 1) {
        held.push_back(Map::g_MapRender.TakeGrassSet());
    }
    LookDownFrom({127, 500, -127});
    Map::CMapCellRender& again = CellAt(0, 0);
    again.UpdateGrass();
    ASSERT_EQ(again.GetGrassZones()[0].Sets.size(), 1u);
    EXPECT_EQ(again.GetGrassZones()[0].Sets[0]->GetBladeCount(), 399);
    EXPECT_TRUE(again.GetGrassZones()[1].Sets.empty());
    // Refills the pool so later steps and teardown see all 30 sets.
    for (CGrass* set : held) {
        Map::g_MapRender.ReturnGrassSet(set);
    }
}

// A sector file's zone edges are outside input: a record whose edges are no numbers is left out
// when the cell loads, and any other zone is clipped to its cell (the one at 0..256 here), so
// the scattering ends with rows of at most a cell side of points.
TEST_F(Grass, ZonesFromTheFileStayInsideTheirCell)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        GrassZoneDesc zone;
        float left, nearDepth, right, farDepth; // the zone as clipped
    };
    const Case kept[] = {
        {{-1e30f, -1e30f, 1e30f, 1e30f, 0, 0}, 0, 0, 256, 256},
        {{-4e6f, 10, 4e6f, 200, 1, 0}, 0, 10, 256, 200},
        {{200, 250, 400, 900, 2, 3}, 200, 250, 256, 256},
        {{300, 10, 400, 60, 3, 0}, 256, 10, 256, 60},
    };
    std::vector<GrassZoneDesc> zones;
    for (const Case& c : kept) {
        zones.push_back(c.zone);
    }
    // Left out: each has one edge that is no number.
    zones.insert(zones.begin() + 1, {{kNan, 10, 50, 60, 0, 0}, {10, -kInf, 50, 60, 0, 0}, {10, 10, kInf, 60, 0, 0}});
    zones.push_back({10, 10, 50, kNan, 0, 0});
    SetRandomSource([] { return 0; }); // steps of 1: the densest rows
    LoadZones(zones);
    Map::CMapCellRender& cell = CellAt(0, 0);
    ASSERT_EQ(cell.UpdateGrass(), 1);
    const std::vector<Map::sGrassZone>& made = cell.GetGrassZones();
    // Only the four zones with numeric edges are made.
    ASSERT_EQ(made.size(), std::size(kept));
    for (std::size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(made[i].byKind, kept[i].zone.kind);
        EXPECT_EQ(made[i].fLeft, kept[i].left);
        EXPECT_EQ(made[i].fRight, kept[i].right);
        // The clipped depths come back as z: near 10 is fNear -10.
        EXPECT_EQ(made[i].fNear, -kept[i].nearDepth);
        EXPECT_EQ(made[i].fFar, -kept[i].farDepth);
        for (const auto& row : made[i].Rows) {
            EXPECT_LE(row.size(), 256u);
            for (const auto& [x, z] : row) {
                EXPECT_GT(x, made[i].fLeft);
                EXPECT_LT(x, made[i].fRight);
                EXPECT_LT(z, made[i].fNear);
                EXPECT_GT(z, made[i].fFar);
            }
        }
    }
    // Left 0, right 256: x runs from 3 while below 253.
    EXPECT_EQ(made[0].Rows[0].size(), 250u) << "x from 3 to 252 in steps of 1";
    EXPECT_TRUE(made[3].Rows[0].empty()) << "wholly outside the cell";
}

// A second CreateGrassZoneArray keeps the pool the first made: no set is listed twice, none a cell
// holds is listed free or made anew under it.
TEST_F(Grass, CreatingTheSetsAgainKeepsThePool)
{
    // Draws 0 again: the 0..38 zone gives 1024 points and three sets.
    SetRandomSource([] { return 0; });
    LoadZones({{0, 0, 38, 38, 0, 0}});
    Map::CMapCellRender& cell = CellAt(0, 0);
    cell.UpdateGrass();
    const std::vector<CGrass*> held = cell.GetGrassZones()[0].Sets;
    ASSERT_EQ(held.size(), 3u);
    std::vector<IDirect3DVertexBuffer9*> buffers;
    for (const CGrass* set : held) {
        buffers.push_back(set->GetVertexBuffer());
    }
    const std::size_t created = m_device.Count(D3DCall::CreateVertexBuffer);

    EXPECT_EQ(Map::g_MapRender.CreateGrassZoneArray(), 1);
    // No vertex buffer is made by the second call, so no set is rebuilt under the cell that holds
    // it.
    EXPECT_EQ(m_device.Count(D3DCall::CreateVertexBuffer), created);
    const auto& free = Map::g_MapRender.GetFreeGrassSets();
    // 30 - 3: the held sets are not put back on the free list.
    EXPECT_EQ(free.size(), 27u);
    EXPECT_EQ(std::set<CGrass*>(free.begin(), free.end()).size(), free.size());
    for (std::size_t i = 0; i < held.size(); ++i) {
        EXPECT_EQ(std::count(free.begin(), free.end(), held[i]), 0);
        EXPECT_EQ(held[i]->GetVertexBuffer(), buffers[i]);
    }

    // Once released, the next call makes the sets again.
    LookDownFrom({1000, 500, -1000});
    EXPECT_EQ(Map::g_MapRender.ReleaseGrassZoneArray(), 1);
    EXPECT_EQ(Map::g_MapRender.CreateGrassZoneArray(), 1);
    // After a release every one of the 30 sets is made again with a vertex buffer of its own.
    EXPECT_EQ(m_device.Count(D3DCall::CreateVertexBuffer), created + 30);
    EXPECT_EQ(Map::g_MapRender.GetFreeGrassSets().size(), 30u);
}

TEST_F(Grass, ZonesHideWhenTheCameraLooksAwayFromOutside)
{
    // x 100..200, z -100 (near) .. -200 (far).
    LoadZones({{100, 100, 200, 200, 0, 0}});
    Map::CMapCellRender& cell = CellAt(0, 0);
    struct Case {
        const char* what;
        float ex, ez, tx, tz;
        int visible;
    };
    const Case cases[] = {
        {"40 to the left looking left", 60, -150, 40, -150, 0},
        {"40 to the left looking right", 60, -150, 200, -150, 1},
        {"20 to the left looking left: too close", 80, -150, 40, -150, 1},
        {"inside", 150, -150, 0, 0, 1},
        {"near-left corner looking out", 90, -90, 80, -80, 0},
        {"near-left corner looking in", 90, -90, 150, -150, 1},
        {"near-right corner looking out", 210, -90, 220, -80, 0},
        {"far-left corner looking out", 90, -210, 80, -220, 0},
        {"far-right corner looking out", 210, -210, 220, -220, 0},
        {"far-right corner looking along the edge", 210, -210, 220, -150, 1},
        {"40 beyond the far side looking further", 150, -240, 150, -260, 0},
        {"40 before the near side looking away", 150, -60, 150, -40, 0},
    };
    for (const Case& c : cases) {
        // Eye at height 10 looking at a point 1 lower, so each view tilts slightly down toward its
        // target.
        m_camera.SetView({c.ex, 10, c.ez}, {c.tx, 9, c.tz}, {0, 1, 0});
        cell.UpdateGrass();
        EXPECT_EQ(cell.GetGrassZones()[0].bVisible, c.visible) << c.what;
    }
}

// A set made on the recording device with its vertices and indices readable.
std::vector<sGrassVertex> Vertices(CGrass& set, int count)
{
    // Reads the set's whole vertex buffer and keeps the first count vertices; the buffer must hold
    // at least that many.
    D3DVERTEXBUFFER_DESC desc{};
    const std::vector<std::uint8_t> bytes = ReadBuffer(set.GetVertexBuffer(), desc);
    std::vector<sGrassVertex> vertices(static_cast<std::size_t>(count));
    std::memcpy(vertices.data(), bytes.data(), vertices.size() * sizeof(sGrassVertex));
    return vertices;
}

TEST_F(Grass, BladesTakeTheirAtlasPictureAndFaceTheCamera)
{
    CGrass set;
    set.Init();
    ASSERT_NE(set.GetVertexBuffer(), nullptr);
    // AddGrass refuses blades while the vertex buffer is unlocked.
    EXPECT_EQ(set.AddGrass(5, {0, 0, 0}, {3.2f, 0, 0}, 6), 0) << "not locked";
    set.VBLock();
    ASSERT_EQ(set.AddGrass(5, {0, 0, 0}, {3.2f, 0, 0}, 6), 1);
    set.VBUnlock();
    const std::vector<sGrassVertex> added = Vertices(set, 4);
    // Picture 5 takes u 0.25..0.5 and v 0.5..1; vertex order is bottom, top on one side, then
    // bottom, top on the other, v 1 at the foot.
    const float uv[4][2] = {{0.25f, 1.0f}, {0.25f, 0.5f}, {0.5f, 1.0f}, {0.5f, 0.5f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(added[i].u, uv[i][0]) << i;
        EXPECT_EQ(added[i].v, uv[i][1]) << i;
        EXPECT_EQ(added[i].color, 0xFFFFFFFFu);
    }
    // A camera whose right axis is +z: the blade turns to span z.
    D3DMATRIX view{};
    // The view matrix's first column is (0, 0, 1), making the camera's right axis +z.
    view._13 = -1;
    view._22 = 1;
    view._31 = 1;
    view._44 = 1;
    m_device.SetTransform(D3DTS_VIEW, &view);
    set.Update();
    const std::vector<sGrassVertex> turned = Vertices(set, 4);
    // Update turns the 3.2-wide, 6-high blade to span z -1.6..1.6.
    const float corners[4][3] = {{1.6f, 0, -1.6f}, {1.6f, 6, -1.6f}, {1.6f, 0, 1.6f}, {1.6f, 6, 1.6f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(turned[i].x, corners[i][0]) << i;
        EXPECT_FLOAT_EQ(turned[i].y, corners[i][1]) << i;
        EXPECT_FLOAT_EQ(turned[i].z, corners[i][2]) << i;
    }
    D3DINDEXBUFFER_DESC desc{};
    std::vector<std::uint8_t> indices = ReadBuffer(set.GetIndexBuffer(), desc);
    // Two triangles per blade, (0, 1, 2) and (1, 3, 2).
    const WORD quad[6] = {0, 1, 2, 1, 3, 2};
    EXPECT_EQ(0, std::memcmp(indices.data(), quad, sizeof quad));
    // Without new blades the indices are not written again.
    void* data = nullptr;
    ASSERT_EQ(set.GetIndexBuffer()->Lock(0, 0, &data, 0), D3D_OK);
    // Overwrites the first six indices, so a later read shows whether Update wrote them again.
    std::memset(data, 0xAB, 12);
    set.GetIndexBuffer()->Unlock();
    set.Update();
    EXPECT_EQ(ReadBuffer(set.GetIndexBuffer(), desc)[0], 0xAB);
    set.VBLock();
    set.AddGrass(0, {0, 0, 0}, {1, 0, 0}, 1);
    set.VBUnlock();
    set.Update();
    indices = ReadBuffer(set.GetIndexBuffer(), desc);
    EXPECT_EQ(0, std::memcmp(indices.data(), quad, sizeof quad));

    // The 400th blade is refused.
    set.ClearAllGrass();
    set.VBLock();
    for (int i = 0; i < 399; ++i) {
        ASSERT_EQ(set.AddGrass(0, {0, 0, 0}, {1, 0, 0}, 1), 1) << i;
    }
    // 399 blades fit in a set; the next AddGrass returns 0.
    EXPECT_EQ(set.AddGrass(0, {0, 0, 0}, {1, 0, 0}, 1), 0);
    set.VBUnlock();
    m_device.ClearCalls();
    QuorGameEngine::g_Device.Clear();
    set.Render();
    const RecordedCall* draw = m_device.Last(D3DCall::DrawIndexedPrimitive);
    ASSERT_NE(draw, nullptr);
    // In DrawIndexedPrimitive's order, args[3] is the vertex count (4 per blade) and args[5] the
    // triangle count (2 per blade).
    EXPECT_EQ(draw->args[3], 4u * 399u);
    EXPECT_EQ(draw->args[5], 2u * 399u);
    EXPECT_EQ(m_device.Last(D3DCall::SetFVF)->args[0], DWORD{D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1});

    // Buffers the device refused: no blades, nothing drawn, unlocking twice is harmless.
    CGrass broken;
    // Only vertex buffer creation fails, and only during this Init.
    m_device.SetFailing(D3DCall::CreateVertexBuffer, true);
    broken.Init();
    m_device.SetFailing(D3DCall::CreateVertexBuffer, false);
    broken.VBLock();
    EXPECT_EQ(broken.AddGrass(0, {0, 0, 0}, {1, 0, 0}, 1), 0);
    broken.VBUnlock();
    broken.VBUnlock();
    m_device.ClearCalls();
    broken.Update();
    broken.Render();
    EXPECT_EQ(m_device.Count(D3DCall::DrawIndexedPrimitive), 0u);
}

} // namespace
} // namespace MapTest
