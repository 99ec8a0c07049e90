// The map window on the recording device: the picture, compass and marker buffers read back for
// one own position, turned with the camera or not; the marker rows; the view chosen by the map key
// and the button; the pictures loaded and released with the map; the render states.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "MinimapWorld.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/QuorPak.h"
#include "RecordedStates.h"
#include "ScopedTempDir.h"
#include "UIManagerHarness.h"
#include "d3d9/RecordingDevice.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/BigMapWindow.h"
#include "interface/windows/CommunityWindow.h"
#include "world/GameCamera.h"
#include "world/MapManager.h"
#include "world/Minimap.h"
#include "world/WorldGlobals.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/ImageWriter.h"
#include "writers/QpkWriter.h"

namespace {

// Exercises the minimap on a recording device. Each fixture starts the interface, points the
// engine's device globals at a RecordingDevice, enters map one with the local character, creates
// the minimap buffers and selects the local view. Most tests call UpdateMinimap, then lock the
// picture, compass and marker buffers and compare their positions, colours and texture coordinates
// with traced numbers. Other tests call RenderMinimap and inspect the recorded calls and the
// device state left behind. A derived fixture also loads a package of solid pictures, so that
// texture creation can be counted across map changes.
constexpr float kPi = std::numbers::pi_v<float>;
// A facing whose marker is not turned (the marker turns by pi - facing).
constexpr float kUpright = kPi;
using minimapworld::kCompassTexture;
using minimapworld::kLayout;

// A screen point in pixels.
struct Point {
    float x, y;
};

class MinimapTest : public ::testing::Test {
protected:
    // The camera yaw and the blinded flag are reset here, so no earlier test's turn or blindness
    // changes the marker positions or counts. Both the current view and the next view start as
    // local.
    void SetUp() override
    {
        std::string error;
        ui = harness.StartInterface(kLayout, error);
        ASSERT_NE(ui, nullptr) << error;
        QuorGameEngine::g_pDirect3DDevice = &device;
        QuorGameEngine::g_Device.SetD3DDevice(&device);
        QuorGameEngine::g_Device.Clear();
        ui->GetRegionData(WND_BIG_MAP, 0, region);
        // Every expected coordinate is derived from this region, so an empty region stops the test
        // at once.
        ASSERT_GT(region.right, region.left);
        g_GameCamera.fYaw = 0.0f;
        g_bBlinded = 0;
        me = minimapworld::EnterMapOne();
        ASSERT_TRUE(CreateMinimapBuffers());
        g_Minimap.nView = MINIMAP_LOCAL;
        g_Minimap.nNextView = MINIMAP_LOCAL;
    }
    // Undoes SetUp in reverse: the map and the interface are left first, then the device globals
    // are detached.
    void TearDown() override
    {
        minimapworld::LeaveMap();
        harness.StopInterface();
        QuorGameEngine::g_Device.Clear();
        QuorGameEngine::g_Device.SetD3DDevice(nullptr);
        QuorGameEngine::g_pDirect3DDevice = nullptr;
    }

    // A character at world (x, z) facing so that its marker is not turned.
    static CCharacter* Add(DWORD id, BYTE kind, float x, float z) { return minimapworld::AddCharacter(id, kind, x, z); }

    // Copies count elements of T out of a vertex buffer or an index buffer, using a read-only lock
    // of the whole buffer (offset and size 0). For a resource of either other type the vector
    // stays value-initialised. count must not exceed the elements the buffer holds.
    template<typename T> static std::vector<T> Read(IDirect3DResource9* buffer, std::size_t count)
    {
        std::vector<T> out(count);
        void* data = nullptr;
        if (auto* vb = dynamic_cast<IDirect3DVertexBuffer9*>(buffer)) {
            EXPECT_EQ(vb->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
            std::memcpy(out.data(), data, count * sizeof(T));
            vb->Unlock();
        } else if (auto* ib = dynamic_cast<IDirect3DIndexBuffer9*>(buffer)) {
            EXPECT_EQ(ib->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
            std::memcpy(out.data(), data, count * sizeof(T));
            ib->Unlock();
        }
        return out;
    }
    // One quad, as four vertices in triangle-strip order.
    static std::vector<sMinimapVertex> Quad(IDirect3DVertexBuffer9* buffer) { return Read<sMinimapVertex>(buffer, 4); }
    // Four vertices for each marker, up to the current marker count.
    static std::vector<sMinimapVertex> Markers()
    {
        return Read<sMinimapVertex>(g_Minimap.pMarkerBuffer, static_cast<std::size_t>(g_Minimap.nMarkers) * 4);
    }
    // Integer halves of the region's edges; this is where the own position is drawn in the local
    // view.
    Point Centre() const
    {
        return {static_cast<float>((region.left + region.right) / 2),
                static_cast<float>((region.top + region.bottom) / 2)};
    }
    // The screen point as the buffers hold it: truncated, then half a pixel back.
    static float Snap(float v) { return static_cast<float>(static_cast<int>(v)) - 0.5f; }
    // The marker whose quad is centred nearest the point; null when none is within 2 pixels.
    static const sMinimapVertex* MarkerAt(const std::vector<sMinimapVertex>& markers, Point at)
    {
        // A quad's centre is the mean of vertices 0 and 3, its opposite corners. The `i + 3 <
        // size` test stops before any partial quad. The pointer returned is the quad's first
        // vertex, so quad[0] to quad[3] reach its corners.
        for (std::size_t i = 0; i + 3 < markers.size(); i += 4) {
            const float cx = (markers[i].x + markers[i + 3].x) / 2;
            const float cy = (markers[i].y + markers[i + 3].y) / 2;
            if (std::fabs(cx - at.x) < 2.0f && std::fabs(cy - at.y) < 2.0f)
                return &markers[i];
        }
        return nullptr;
    }

    quortest::UIManagerHarness harness;
    RecordingDevice device;
    QuorGameEngine::CUIManager* ui = nullptr;
    // The big map window's region, filled in SetUp.
    RECT region{};
    // The local character that EnterMapOne returns.
    CCharacter* me = nullptr;
};

// The own texture point is (128, 256): world (64, -128) on a map of 256 x 256 cells.
TEST_F(MinimapTest, ThePictureAndCompassFollowTheOwnPointAndTurnWithTheCamera)
{
    struct Case {
        const char* name;
        int rotate;
        float yaw;
        // Picture corners relative to the centre, before snapping, in strip order.
        Point picture[4];
        // Compass corners relative to (region left + 32, top + 32).
        Point compass[4];
    };
    // The picture is 512 texture units on a side at 2.5 pixels per unit, so 1280 pixels. The own
    // point u 128 is 320 pixels from the left edge, and v 256 is 640 pixels from the top and
    // bottom edges. In the first case the yaw of 1.0 must have no effect, because rotation is off.
    const Case cases[] = {
        {"no rotation",
         0,
         1.0f,
         {{-320, 640}, {-320, -640}, {960, 640}, {960, -640}},
         {{-32, 32}, {-32, -32}, {32, 32}, {32, -32}}},
        // Turned by minus 90 degrees: (x, y) becomes (y, -x).
        {"yaw 90 degrees",
         1,
         kPi / 2,
         {{640, 320}, {-640, 320}, {640, -960}, {-640, -960}},
         {{32, 32}, {-32, 32}, {32, -32}, {-32, -32}}},
    };
    // Texture corners in strip order: (0,1), (0,0), (1,1), (1,0). These stay the same when the map
    // turns, because only the positions rotate.
    const float texU[4] = {0, 0, 1, 1};
    const float texV[4] = {1, 0, 1, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_LocalPlayer.bMiniMapRotate = c.rotate;
        g_GameCamera.fYaw = c.yaw;
        UpdateMinimap();
        const std::vector<sMinimapVertex> picture = Quad(g_Minimap.pPictureBuffer);
        const std::vector<sMinimapVertex> compass = Quad(g_Minimap.pCompassBuffer);
        const Point centre = Centre();
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(picture[i].x, Snap(centre.x + c.picture[i].x), 1.0f);
            EXPECT_NEAR(picture[i].y, Snap(centre.y + c.picture[i].y), 1.0f);
            // The picture is white with alpha 0xC8, so it is drawn translucent; the compass is
            // fully opaque.
            EXPECT_EQ(picture[i].color, 0xC8FFFFFFu);
            EXPECT_EQ(picture[i].u, texU[i]);
            EXPECT_EQ(picture[i].v, texV[i]);
            EXPECT_EQ(picture[i].rhw, 1.0f);
            EXPECT_NEAR(compass[i].x, Snap(static_cast<float>(region.left) + 32 + c.compass[i].x), 1.0f);
            EXPECT_NEAR(compass[i].y, Snap(static_cast<float>(region.top) + 32 + c.compass[i].y), 1.0f);
            EXPECT_EQ(compass[i].color, 0xFFFFFFFFu);
        }
        // Whole pixels less a half.
        EXPECT_EQ(picture[0].x - std::floor(picture[0].x), 0.5f);
    }
}

TEST_F(MinimapTest, TheOwnMarkerInBothViews)
{
    // With the own marker's corner at h = 7.5 pixels, the first vertex is expected at (-7.5, -7.5)
    // from the centre.
    me->fFacing = kPi / 2; // turned by pi / 2: (-h, h) becomes (-h, -h)
    UpdateMinimap();
    std::vector<sMinimapVertex> markers = Markers();
    ASSERT_EQ(g_Minimap.nMarkers, 1);
    const Point centre = Centre();
    EXPECT_EQ(markers[0].color, 0xFFFFFFFFu);
    EXPECT_NEAR(markers[0].x, Snap(centre.x - 7.5f), 1.0f);
    EXPECT_NEAR(markers[0].y, Snap(centre.y - 7.5f), 1.0f);
    // The own marker's quad spans atlas rows v 0 to 0.25.
    EXPECT_EQ(markers[0].v, 0.25f);
    EXPECT_EQ(markers[1].v, 0.0f);

    // In the whole view the same marker turns green and is placed by the existing formula below,
    // not at the centre.
    g_Minimap.nView = MINIMAP_WHOLE;
    UpdateMinimap();
    markers = Markers();
    ASSERT_EQ(g_Minimap.nMarkers, 1);
    EXPECT_EQ(markers[0].color, 0xFF00FF00u);
    // (corner + own point) x 0.392 + the region's corner: (-20 + 128, -20 + 256) x 0.392.
    EXPECT_NEAR(markers[0].x, Snap(108 * 0.392f + static_cast<float>(region.left)), 1.0f);
    EXPECT_NEAR(markers[0].y, Snap(236 * 0.392f + static_cast<float>(region.top)), 1.0f);
    // The whole view's viewport runs from x 0 to 512, unlike the local view, which uses the
    // region's edges (see the map key test).
    EXPECT_EQ(g_Minimap.rcViewport.right, 512);
    EXPECT_EQ(g_Minimap.rcViewport.left, 0);
}

TEST_F(MinimapTest, EachKindOfObjectHasItsSizeColourAndAtlasRow)
{
    // Listing id 400000010 as a party member gives it the party colour, while 400000011 keeps the
    // other-player colour.
    CCommunityWindow* community = g_LocalPlayer.pCommunity.get();
    ASSERT_NE(community, nullptr);
    sPartyMember member;
    member.dwId = 400000010;
    community->partyMembers.push_back(member);

    struct Case {
        const char* name;
        DWORD id;
        BYTE kind;
        float half;
        DWORD colour;
        float rowStart;
        float rowEnd;
    };
    // half is in texture units. At 2.5 pixels per unit, half 2 gives a 10-pixel side and half 1
    // gives 5 pixels. The row values are the atlas v range the quad must use.
    const Case cases[] = {
        {"party member", 400000010, OBJ_PLAYER, 2, 0xFF00FFFF, 0.25f, 0.5f},
        {"other player", 400000011, OBJ_PLAYER, 2, 0xFF0000FF, 0.25f, 0.5f},
        {"gatherable", 20, OBJ_MONSTER, 2, 0xFFFF7800, 0.25f, 0.5f},
        {"dying monster", 21, OBJ_MONSTER, 2, 0xC8808080, 0.25f, 0.5f},
        {"monster", 22, OBJ_MONSTER, 2, 0xFFFF0000, 0.25f, 0.5f},
        {"other pet", 30, OBJ_PET, 2, 0xFF9A882C, 0.25f, 0.5f},
        {"ground item", 40, OBJ_ITEM, 1, 0xFFFFFF00, 0.25f, 0.5f},
        {"npc", 50, OBJ_NPC, 2, 0xFFFFFFFF, 0.75f, 1.0f},
        {"missile", 60, OBJ_MISSILE, 1, 0xFFFFC8C8, 0.25f, 0.5f},
    };
    // Each object 4 cells further east: 8 texture units, 20 pixels.
    float x = 64.0f;
    // Objects go at x 68, 72, 76 and so on, so the nth case sits n x 20 pixels right of the
    // centre, matching the offset below.
    for (const Case& c : cases) {
        x += 4.0f;
        CCharacter* object = Add(c.id, c.kind, x, -128.0f);
        // Only these two cases change a field beyond kind and position: bySubKind2 3 for the
        // gatherable and nAction 5 for the dying monster.
        if (std::string(c.name) == "gatherable")
            object->bySubKind2 = 3;
        if (std::string(c.name) == "dying monster")
            object->nAction = 5;
    }
    UpdateMinimap();
    const std::vector<sMinimapVertex> markers = Markers();
    // One marker per case, plus the own marker.
    EXPECT_EQ(g_Minimap.nMarkers, 1 + static_cast<int>(std::size(cases)));
    const Point centre = Centre();
    float offset = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        offset += 20.0f;
        const sMinimapVertex* quad = MarkerAt(markers, {centre.x + offset, centre.y});
        ASSERT_NE(quad, nullptr);
        EXPECT_EQ(quad[0].color, c.colour);
        // The width is measured from vertex 0 to vertex 3 and the height from vertex 0 to vertex
        // 1. Each should be half x 2 x 2.5; for example, half 2 gives 10 pixels.
        EXPECT_NEAR(quad[3].x - quad[0].x, c.half * 2 * 2.5f, 1.0f);
        EXPECT_NEAR(quad[0].y - quad[1].y, c.half * 2 * 2.5f, 1.0f);
        // Vertex 0 carries the row's end and vertex 1 its start.
        EXPECT_EQ(quad[0].v, c.rowEnd);
        EXPECT_EQ(quad[1].v, c.rowStart);
        EXPECT_EQ(quad[2].u, 1.0f);
    }
    // Each marker is two triangles, {0,1,2} and {1,2,3}, offset by 4 per marker; only the first
    // two markers are checked.
    const std::vector<WORD> indices = Read<WORD>(g_Minimap.pMarkerIndices, 12);
    EXPECT_EQ(indices, (std::vector<WORD>{0, 1, 2, 1, 2, 3, 4, 5, 6, 5, 6, 7}));
    community->partyMembers.clear();
}

TEST_F(MinimapTest, OnlyTheOwnMarkerForAHiddenMonsterAHiddenModelOrABlindedEye)
{
    struct Case {
        const char* name;
        BYTE state;
        BYTE drawModel;
        int blinded;
    };
    const Case cases[] = {
        {"state 6", OBJSTATE_HIDDEN, 1, 0},
        {"model not drawn", 0, 0, 0},
        {"blinded", 0, 1, 1},
    };
    // Each case adds the same monster, sets one hiding condition, and then removes the monster and
    // clears blindness, so the next case starts with none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCharacter* monster = Add(70, OBJ_MONSTER, 70.0f, -128.0f);
        monster->byState = c.state;
        monster->bDrawModel = c.drawModel;
        g_bBlinded = c.blinded;
        UpdateMinimap();
        EXPECT_EQ(g_Minimap.nMarkers, 1);
        g_WorldObjectTable.RemoveByKey(MakeObjectKey(70, OBJ_MONSTER));
        g_bBlinded = 0;
    }
}

TEST_F(MinimapTest, FourHundredObjectsMakeThreeHundredMarkersTheOwnFirst)
{
    // The 400 monsters sit on a 20 x 20 grid of whole-cell positions near the own point.
    for (DWORD i = 0; i < 400; ++i)
        Add(1000 + i, OBJ_MONSTER, 50.0f + static_cast<float>(i % 20), -100.0f - static_cast<float>(i / 20));
    UpdateMinimap();
    ASSERT_EQ(g_Minimap.nMarkers, kMinimapMaxMarkers);
    const std::vector<sMinimapVertex> markers = Markers();
    // Under the cap the own marker is still first: white, centred on the region, with a red
    // monster quad right after it.
    EXPECT_EQ(markers[0].color, 0xFFFFFFFFu);
    EXPECT_EQ(MarkerAt(markers, Centre()), &markers[0]);
    EXPECT_EQ(markers[4].color, 0xFFFF0000u);
}

TEST_F(MinimapTest, RotationTurnsWhereMarkersAreButTheirShapeFollowsTheirFacing)
{
    CCharacter* monster = Add(80, OBJ_MONSTER, 68.0f, -128.0f); // 8 texture units east: 20 pixels
    g_LocalPlayer.bMiniMapRotate = 1;
    const float yaw = kPi / 2;
    g_GameCamera.fYaw = yaw;
    // The two facings differ only in the monster's own turn, so the shape must change while its
    // position stays at (0, -20).
    for (float facing : {kUpright, kUpright - kPi / 4}) {
        SCOPED_TRACE(facing);
        monster->fFacing = facing;
        UpdateMinimap();
        const std::vector<sMinimapVertex> markers = Markers();
        ASSERT_EQ(g_Minimap.nMarkers, 2);
        // (20, 0) turned by minus 90 degrees is (0, -20).
        const Point centre = Centre();
        const sMinimapVertex* quad = MarkerAt(markers, {centre.x, centre.y - 20.0f});
        ASSERT_NE(quad, nullptr);
        // Corner (-2, 2) x 2.5 turned by its own turn (pi - facing), then with the map.
        const float turn = (kPi - facing) - yaw;
        // This rotates the corner (-5, 5) by turn. For example, upright facing gives turn = -pi/2,
        // with cos 0 and sin -1, so the corner lands at (5, 5).
        const float ex = -5.0f * std::cos(turn) - 5.0f * std::sin(turn);
        const float ey = -5.0f * std::sin(turn) + 5.0f * std::cos(turn);
        EXPECT_NEAR(quad[0].x, Snap(centre.x + ex), 1.0f);
        EXPECT_NEAR(quad[0].y, Snap(centre.y - 20.0f + ey), 1.0f);
    }
}

TEST_F(MinimapTest, TheMapKeyAndTheButtonChooseTheView)
{
    // Argument 0 is the map key. The first press opens the window in the local view, the second
    // press switches to the whole view, and the third press closes the window.
    g_LocalPlayer.ToggleBigMap(0);
    EXPECT_EQ(g_LocalPlayer.bBigMapOpen, 1);
    EXPECT_EQ(g_Minimap.nView, MINIMAP_LOCAL);
    EXPECT_EQ(g_LocalPlayer.bMapSizeToggle, 0);
    EXPECT_EQ(g_Minimap.rcViewport.left, region.left);
    g_LocalPlayer.ToggleBigMap(0);
    EXPECT_EQ(g_Minimap.nView, MINIMAP_WHOLE);
    EXPECT_EQ(g_Minimap.rcViewport.right, 512);
    g_LocalPlayer.ToggleBigMap(0);
    EXPECT_EQ(g_LocalPlayer.bBigMapOpen, 0);

    // After the button opened the window, M shows the whole map whatever the view was.
    for (int view : {MINIMAP_LOCAL, MINIMAP_WHOLE}) {
        SCOPED_TRACE(view);
        g_Minimap.nView = view;
        g_Minimap.nNextView = view == MINIMAP_LOCAL ? MINIMAP_WHOLE : MINIMAP_LOCAL;
        // Argument 1 is the button. It opens the window; after that the key must select the whole
        // view, and a second button press closes the window.
        g_LocalPlayer.ToggleBigMap(1);
        UpdateMinimap();
        g_LocalPlayer.ToggleBigMap(0);
        EXPECT_EQ(g_Minimap.nView, MINIMAP_WHOLE);
        EXPECT_EQ(g_LocalPlayer.bMapSizeToggle, 0);
        g_LocalPlayer.ToggleBigMap(1);
        EXPECT_EQ(g_LocalPlayer.bBigMapOpen, 0);
    }
}

TEST_F(MinimapTest, RenderSetsItsStatesAndViewportAndPutsThemBack)
{
    D3DVIEWPORT9 before{10, 20, 300, 200, 0.0f, 1.0f};
    // A viewport other than the region, so its restoration after RenderMinimap can be told apart.
    device.SetViewport(&before);
    UpdateMinimap();
    // Calls from UpdateMinimap are dropped, so only rendering's calls are checked.
    device.ClearCalls();
    RenderMinimap();
    using quortest::SetBeforeDraw;
    const auto& calls = device.Calls();
    const D3DCall draw = D3DCall::DrawIndexedPrimitive;
    // When the markers are drawn, culling must be off, source-alpha blending on, depth test and
    // depth writes off, and alpha taken from the texture.
    EXPECT_EQ(SetBeforeDraw(calls, draw, D3DCall::SetRenderState, D3DRS_CULLMODE), D3DCULL_NONE);
    EXPECT_EQ(SetBeforeDraw(calls, draw, D3DCall::SetRenderState, D3DRS_ALPHABLENDENABLE), TRUE);
    EXPECT_EQ(SetBeforeDraw(calls, draw, D3DCall::SetRenderState, D3DRS_SRCBLEND), D3DBLEND_SRCALPHA);
    EXPECT_EQ(SetBeforeDraw(calls, draw, D3DCall::SetRenderState, D3DRS_DESTBLEND), D3DBLEND_INVSRCALPHA);
    EXPECT_EQ(SetBeforeDraw(calls, draw, D3DCall::SetRenderState, D3DRS_ZENABLE), FALSE);
    EXPECT_EQ(SetBeforeDraw(calls, draw, D3DCall::SetRenderState, D3DRS_ZWRITEENABLE), FALSE);
    EXPECT_EQ(SetBeforeDraw(calls, draw, D3DCall::SetTextureStageState, 0, D3DTSS_ALPHAARG1), D3DTA_TEXTURE);
    const RecordedCall* first = nullptr;
    for (const RecordedCall& c : calls)
        if (c.call == D3DCall::SetViewport && first == nullptr)
            first = &c;
    ASSERT_NE(first, nullptr);
    // The first viewport set is the region. Its width and height count both edges, so a region
    // from 0 to 100 gives 101.
    EXPECT_EQ(first->args[0], static_cast<DWORD>(region.left));
    EXPECT_EQ(first->args[1], static_cast<DWORD>(region.top));
    EXPECT_EQ(first->args[2], static_cast<DWORD>(region.right - region.left + 1));
    EXPECT_EQ(first->args[3], static_cast<DWORD>(region.bottom - region.top + 1));
    const RecordedCall* indexed = device.Last(D3DCall::DrawIndexedPrimitive);
    ASSERT_NE(indexed, nullptr);
    EXPECT_EQ(indexed->args[0], static_cast<DWORD>(D3DPT_TRIANGLELIST));

    // After rendering, the viewport and the states read back as checked here: the earlier
    // viewport, culling CCW, depth on and blending off.
    D3DVIEWPORT9 after{};
    device.GetViewport(&after);
    EXPECT_EQ(after.X, before.X);
    EXPECT_EQ(after.Width, before.Width);
    DWORD value = 0;
    device.GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DCULL_CCW));
    device.GetRenderState(D3DRS_ZENABLE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(TRUE));
    device.GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(FALSE));
}

// The pictures come from a package of solid images; the compass and the marker atlas too.
class MinimapPicturesTest : public MinimapTest {
protected:
    // Stops when the base SetUp failed fatally. Otherwise it lists every distinct non-zero local
    // and whole picture for maps 1 to 12, once each even when maps share one, and adds two more
    // textures. The package is written to the temporary folder and loaded.
    void SetUp() override
    {
        MinimapTest::SetUp();
        if (HasFatalFailure())
            return;
        std::vector<QuorTools::QpkEntry> entries;
        for (DWORD map = 1; map <= 12; ++map) {
            const sMapPictures p = MinimapPictures(map);
            for (int id : {p.local, p.whole})
                if (id != 0 && !Listed(entries, id))
                    entries.push_back(Solid(id));
        }
        entries.push_back(Solid(50000235));
        entries.push_back(Solid(static_cast<int>(kCompassTexture)));
        const std::string pak = dir.Str() + "/map.qpk";
        ASSERT_TRUE(QuorTools::WriteQpk(pak, entries));
        const char* paks[] = {pak.c_str()};
        ASSERT_EQ(QuorGameEngine::QuorPak::InitializeQuorPak(paks, 1), 1);
    }
    void TearDown() override
    {
        MinimapTest::TearDown();
        QuorGameEngine::QuorPak::UninitializeQuorPak();
    }
    // A linear search by package id.
    static bool Listed(const std::vector<QuorTools::QpkEntry>& entries, int id)
    {
        for (const auto& e : entries)
            if (e.id == static_cast<std::uint32_t>(id))
                return true;
        return false;
    }
    // An 8 x 8 solid texture of one colour; only its presence matters to these tests.
    static QuorTools::QpkEntry Solid(int id)
    {
        return {static_cast<std::uint32_t>(id),
                QuorTools::kQpkTexture,
                QuorTools::EncodeBmp(QuorTools::SolidImage(8, 8, 0xFF204060), 24),
                {},
                {}};
    }
    // Drops earlier calls, renders once, and counts the calls of one kind.
    std::size_t Draws(D3DCall call)
    {
        device.ClearCalls();
        RenderMinimap();
        return device.Count(call);
    }

    // Holds the package file for the fixture's lifetime.
    ScopedTempDir dir;
};

TEST_F(MinimapPicturesTest, AMapChangeLoadsItsPicturesAndReleasesTheOldOnes)
{
    UpdateMinimap();
    IDirect3DTexture9* const first = g_Minimap.pLocalPicture;
    ASSERT_NE(first, nullptr);
    EXPECT_NE(g_Minimap.pWholePicture, nullptr);
    EXPECT_NE(g_Minimap.pMarkerAtlas, nullptr);
    EXPECT_NE(g_Minimap.pCompass, nullptr);
    device.ClearCalls();
    // A second update on the same map must reuse the loaded textures.
    UpdateMinimap();
    EXPECT_EQ(device.Count(D3DCall::CreateTexture), 0u) << "kept while the map stays";

    for (DWORD map : {10u, 12u, 2u}) {
        SCOPED_TRACE(map);
        g_MapManager.nMapId = map;
        device.ClearCalls();
        UpdateMinimap();
        EXPECT_EQ(g_Minimap.dwPictureMap, map);
        // Maps 10 and 12 use one texture for both views, so they create one texture; map 2 has two
        // distinct pictures and creates two.
        const bool shared = map != 2;
        EXPECT_EQ(g_Minimap.pLocalPicture == g_Minimap.pWholePicture, shared);
        EXPECT_EQ(device.Count(D3DCall::CreateTexture), shared ? 1u : 2u);
    }
    // Back on map 1: its pictures were released, so they are made again.
    g_MapManager.nMapId = 1;
    device.ClearCalls();
    UpdateMinimap();
    EXPECT_EQ(device.Count(D3DCall::CreateTexture), 2u);
}

TEST_F(MinimapPicturesTest, WithoutAPictureOrAMapSizeOnlyMarkersAndCompassAreDrawn)
{
    Add(90, OBJ_MONSTER, 70.0f, -128.0f);
    struct Case {
        const char* name;
        DWORD map;
        WORD width;
        std::size_t strips; // picture and compass
        std::size_t markerDraws;
    };
    // Map 1 draws the picture strip and the compass strip. Maps 8 and 13 draw only the compass
    // strip, and map 13 lies outside the maps packaged above. Width 0 also drops the marker draw.
    const Case cases[] = {
        {"map 1", 1, 256, 2, 1},
        {"map 8", 8, 256, 1, 1},
        {"map 13", 13, 256, 1, 1},
        {"width 0", 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_MapManager.nMapId = c.map;
        g_MapManager.wWidth = c.width;
        UpdateMinimap();
        EXPECT_EQ(Draws(D3DCall::DrawPrimitive), c.strips);
        EXPECT_EQ(Draws(D3DCall::DrawIndexedPrimitive), c.markerDraws);
    }
}

} // namespace
