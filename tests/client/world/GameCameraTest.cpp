// The game camera: zoom limits, the turning rules, easing, the terrain clearance, the orbit
// eye, and what reaches the device.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorInput.h"
#include "ScopedTempDir.h"
#include "UIManagerHarness.h"
#include "d3d9/RecordingDevice.h"
#include "data/ClientApp.h"
#include "interface/Cursors.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/OptionSave.h"
#include "interface/WindowIds.h"
#include "win32/Window.h"
#include "world/GameCamera.h"
#include "world/MapManager.h"
#include "world/WorldGlobals.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/MapWriter.h"

namespace {

namespace Map = QuorGameEngine::Map;
namespace QuorInput = QuorGameEngine::QuorInput;
// Float pi, so that expected angles round the same way as the float values the camera stores.
constexpr float kPi = std::numbers::pi_v<float>;

// An angle as the sine table sees it: whole steps of pi / 256.
double Quantised(float radians)
{
    // Turns radians into table steps using the same float pi, so the rounding matches; for example
    // pi/6 is about 42.67 steps, which rounds to 43, or about 0.5277 radians.
    const float steps = (radians * 256.0f) / 3.14159274f;
    // nearbyint rounds to the nearest step under the default rounding mode, so halves go to even.
    return std::nearbyint(steps) * static_cast<double>(3.14159274f) / 256.0;
}

// Where the orbit should put the eye: behind the yaw, above the centre for a negative pitch.
Vector3 ExpectedEye(const Vector3& centre, float yaw, float pitch, float d)
{
    // With yaw pi the sine is near 0 and the cosine is -1, so the eye sits at larger z than the
    // centre; with d 15 and the pitch quantised to -0.5277 it is about 7.55 higher and 12.96
    // further along z.
    const double y = Quantised(yaw);
    const double p = Quantised(pitch);
    return {static_cast<float>(centre.x - d * std::sin(y) * std::cos(p)),
            static_cast<float>(centre.y - d * std::sin(p)),
            static_cast<float>(centre.z - d * std::cos(y) * std::cos(p))};
}

// Each axis is checked on its own, so a failure names the axis that is off.
void ExpectNear(const Vector3& got, const Vector3& want, float tolerance)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// Every test changes globally shared camera, map, input and cursor state, and TearDown puts back
// what later tests expect.
class GameCameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fills the sine table before any orbit maths reads it.
        QuorGameEngine::BuildSinTable();
        // A frame scale of 1 makes one Update one step of turning and easing.
        QuorGameEngine::g_fFrameScale = 1.0f;
        QuorGameEngine::g_pDirect3DDevice = &device;
        // The far plane is expected at 1.5 times this range, which gives 600 in the orbit test.
        g_MapRenderInfo.wViewRange = 400;
        g_fCameraClearance = 4.0f;
        g_bCameraLocked = 0;
        // Map 1 sets the zoom limits: 15 to 55 for the distance.
        g_MapManager.nMapId = 1;
        // Restores the shared camera, so no test sees angles that an earlier one left.
        ResetCamera();
        // Puts the mouse at x 500, clear of both turning edges (below 10 and from 1015 up).
        QuorInput::g_ptMouse = {500, 300};
        g_nCursorKind = CURSOR_GENERAL;
        // The entry points at the fixture's character, but g_pMyCharEntry stays null until
        // PlaceOwn, so by default Update runs without an own character.
        entry.pObject = &own;
    }

    void TearDown() override
    {
        // Releases the keys the input test presses, so they do not stay down in later tests.
        for (int key : {VK_MENU, int{'A'}, int{'D'}})
            Win32_SetKeyDown(key, false);
        QuorInput::g_Pan_Left_Down = QuorInput::g_Pan_Right_Down = 0;
        QuorInput::g_Zoomin_Down = QuorInput::g_Zoomout_Down = 0;
        g_LocalPlayer.bChatLock = 0;
        g_pMyCharEntry = nullptr;
        entry.pObject = nullptr; // the fixture's own, not the handle's
        g_bCameraLocked = 0;
        g_MapManager.nMapId = 0;
        g_nCursorKind = CURSOR_GENERAL;
        // Unloads the sector, so later tests do not read its heights.
        Map::g_MapRes.Release();
        QuorGameEngine::g_pDirect3DDevice = nullptr;
        ResetCamera();
    }

    // Puts back the construction values that the first test checks on a new camera.
    static void ResetCamera()
    {
        g_GameCamera.fYaw = kPi;
        g_GameCamera.fPitch = g_GameCamera.fTargetPitch = -kPi / 6.0f;
        g_GameCamera.fDistance = g_GameCamera.fTargetDistance = 15.0f;
        g_GameCamera.bDirty = 1;
        g_GameCamera.bOrbitTarget = 0;
    }

    // A sector whose first cell rises 4 a row toward depth 0 from row `fromRow` (at height
    // `base`), and is flat at `base` beyond it.
    void LoadSlope(int fromRow, int base, int perRow)
    {
        QuorTools::SectorCellDesc cell = QuorTools::MakeFlatCell(0, 0, static_cast<std::uint8_t>(base));
        // The sector is a 65 by 65 grid of heights.
        for (int row = 0; row < 65; ++row) {
            // Rows before fromRow rise by perRow for each row they lie from fromRow, capped at the
            // byte's 255; with 32, 20 and 4, row 31 is 24 and row 0 is 148; with perRow 60, row 28
            // already hits the cap.
            const int height = row < fromRow ? std::min(255, base + perRow * (fromRow - row)) : base;
            for (int column = 0; column < 65; ++column)
                cell.heights[static_cast<std::size_t>(row * 65 + column)] = static_cast<std::uint8_t>(height);
        }
        const std::string path = dir.Str() + "/sec.qmp";
        ASSERT_TRUE(QuorTools::WriteSector(path, {cell}));
        // LoadMapFile reports 1 on success.
        ASSERT_EQ(Map::g_MapRes.LoadMapFile(path.c_str()), 1);
    }

    void PlaceOwn(float height)
    {
        // Sets the position first and only then publishes the entry as the own character.
        own.vPos = {128.0f, height, -128.0f};
        g_pMyCharEntry = &entry;
    }

    RecordingDevice device;
    ScopedTempDir dir;
    CCharacter own;
    CWorldObjectEntry entry;
};

// Built outside the fixture: building a camera makes it the engine's current one, and destroying
// the current one clears the pointer.
TEST(GameCamera, StartsAsTheEnginesCurrentCameraWithItsConstructionValues)
{
    // Every program linking the client makes it current before main.
    CGameCamera camera;
    EXPECT_EQ(QuorGameEngine::g_pCurrentCamera, &camera);
    EXPECT_FLOAT_EQ(camera.fYaw, kPi);
    EXPECT_FLOAT_EQ(camera.fPitch, -kPi / 6.0f);
    EXPECT_FLOAT_EQ(camera.fTargetPitch, -kPi / 6.0f);
    EXPECT_EQ(camera.fDistance, 15.0f);
    EXPECT_EQ(camera.fTargetDistance, 15.0f);
    EXPECT_EQ(camera.bDirty, 1);
    EXPECT_EQ(camera.bOrbitTarget, 0);
    {
        CGameCamera other;
        EXPECT_EQ(QuorGameEngine::g_pCurrentCamera, &other);
    }
    EXPECT_EQ(QuorGameEngine::g_pCurrentCamera, nullptr) << "the one that went was current";
    // Makes the global camera current again for the tests that follow.
    QuorGameEngine::g_pCurrentCamera = &g_GameCamera;
}

TEST_F(GameCameraTest, ZoomStepsTheTargetsWithinTheMapsLimits)
{
    struct Case {
        DWORD map;
        int bIn;
        int times;
        float distance;
        float pitch;
    };
    // Map 11 moves the pitch by 0.0233 radians (4/3 degree) and the distance by 5 a step, between
    // 15 and 65 and between -28 and -40 degrees; map 1 moves the pitch by 5 degrees, up to -5 and
    // down to -35, with a distance of at most 55.
    const Case cases[] = {
        // Map 11: in from 15 keeps 15, the pitch rises to the -28 degree clamp.
        {11, 1, 1, 15.0f, -kPi / 6.0f + 0.023271061f},
        {11, 1, 3, 15.0f, -0.4886922f},
        {11, 0, 2, 25.0f, -kPi / 6.0f - 2 * 0.023271061f},
        {11, 0, 20, 65.0f, -0.69813174f},
        {1, 1, 1, 15.0f, -kPi / 6.0f + 0.08726646f},
        {1, 1, 9, 15.0f, -0.08726647f},
        {1, 0, 20, 55.0f, -0.61086524f},
    };
    for (const Case& c : cases) {
        ResetCamera();
        g_MapManager.nMapId = c.map;
        for (int i = 0; i < c.times; ++i)
            EXPECT_EQ(g_GameCamera.Zoom(c.bIn), 1);
        EXPECT_FLOAT_EQ(g_GameCamera.fTargetDistance, c.distance) << c.map << " " << c.bIn << " x" << c.times;
        EXPECT_FLOAT_EQ(g_GameCamera.fTargetPitch, c.pitch) << c.map << " " << c.bIn << " x" << c.times;
        EXPECT_EQ(g_GameCamera.fDistance, 15.0f) << "only the targets change";
        EXPECT_FLOAT_EQ(g_GameCamera.fPitch, -kPi / 6.0f);
    }
}

TEST_F(GameCameraTest, InputTurnsByTheEdgesThePanKeysAndTheLetters)
{
    struct Case {
        const char* what;
        int mouseX;
        int frameUnderMouse; // 50 and 80 are the chat logs, which do not count
        bool editing;
        int panLeft, panRight;
        bool alt, a, d;
        BYTE typingMode;
        int locked;
        int cursorBefore;
        int turn; // -1 left, 1 right, 0 none
        int cursorAfter;
    };
    // Rows cover the edges (x below 10 or from 1015), the pan keys, A and D, and which of them a
    // frame under the mouse, chat typing, an edited box or the lock blocks; Alt+A and Alt+D pass
    // where the bare letters do not, and the chat logs 50 and 80 do not block.
    const Case cases[] = {
        {"left edge", 5, 0, false, 0, 0, false, false, false, 0, 0, CURSOR_GENERAL, -1, CURSOR_TURN_LEFT},
        {"x 10 is no edge", 10, 0, false, 0, 0, false, false, false, 0, 0, CURSOR_GENERAL, 0, CURSOR_GENERAL},
        {"right edge", 1015, 0, false, 0, 0, false, false, false, 0, 0, CURSOR_GENERAL, 1, CURSOR_TURN_RIGHT},
        {"x 1014 is no edge", 1014, 0, false, 0, 0, false, false, false, 0, 0, CURSOR_GENERAL, 0, CURSOR_GENERAL},
        {"mouse leaves the edge", 500, 0, false, 0, 0, false, false, false, 0, 0, CURSOR_TURN_LEFT, 0, CURSOR_GENERAL},
        {"right cursor goes back too", 500, 0, false, 0, 0, false, false, false, 0, 0, CURSOR_TURN_RIGHT, 0,
         CURSOR_GENERAL},
        {"another kind stays", 500, 0, false, 0, 0, false, false, false, 0, 0, CURSOR_PICKUP, 0, CURSOR_PICKUP},
        {"pan left", 500, 0, false, 1, 0, false, false, false, 0, 0, CURSOR_GENERAL, -1, CURSOR_TURN_LEFT},
        {"pan right", 500, 0, false, 0, 1, false, false, false, 0, 0, CURSOR_GENERAL, 1, CURSOR_TURN_RIGHT},
        {"left wins over right", 5, 0, false, 0, 1, false, false, true, 0, 0, CURSOR_GENERAL, -1, CURSOR_TURN_LEFT},
        {"A", 500, 0, false, 0, 0, false, true, false, 0, 0, CURSOR_GENERAL, -1, CURSOR_TURN_LEFT},
        {"D", 500, 0, false, 0, 0, false, false, true, 0, 0, CURSOR_GENERAL, 1, CURSOR_TURN_RIGHT},
        {"A types while chatting", 500, 0, false, 0, 0, false, true, false, 1, 0, CURSOR_GENERAL, 0, CURSOR_GENERAL},
        {"Alt+A while chatting", 500, 0, false, 0, 0, true, true, false, 1, 0, CURSOR_GENERAL, -1, CURSOR_TURN_LEFT},
        {"Alt+D while chatting", 500, 0, false, 0, 0, true, false, true, 1, 0, CURSOR_GENERAL, 1, CURSOR_TURN_RIGHT},
        {"edge over a frame", 5, 63, false, 0, 0, false, false, false, 0, 0, CURSOR_GENERAL, 0, CURSOR_GENERAL},
        {"pan over a frame", 500, 63, false, 1, 0, false, false, false, 0, 0, CURSOR_GENERAL, 0, CURSOR_GENERAL},
        {"edge over the chat log", 5, 50, false, 0, 0, false, false, false, 0, 0, CURSOR_GENERAL, -1, CURSOR_TURN_LEFT},
        {"A while a box is edited", 500, 0, true, 0, 0, false, true, false, 0, 0, CURSOR_GENERAL, 0, CURSOR_GENERAL},
        {"Alt+A while a box is edited", 500, 0, true, 0, 0, true, true, false, 0, 0, CURSOR_GENERAL, -1,
         CURSOR_TURN_LEFT},
        {"Alt+D over a frame", 5, 63, true, 0, 0, true, false, true, 0, 0, CURSOR_GENERAL, 1, CURSOR_TURN_RIGHT},
        {"locked ignores the edge", 5, 0, false, 1, 0, true, true, false, 0, 1, CURSOR_GENERAL, 0, CURSOR_GENERAL},
        {"locked keeps the turning cursor", 500, 0, false, 0, 0, false, false, false, 0, 1, CURSOR_TURN_LEFT, 0,
         CURSOR_TURN_LEFT},
    };
    quortest::UIManagerHarness ui;
    std::string error;
    // The layout gives frame 63 and control 6, which SetFocus can make the focused edit box, so
    // each row can drive IsOnEditing.
    g_pUIManager = ui.Load(
        "template 3 1 0  0 0 200 20 1 1 0\ntemplate 6 2 0  0 0 300 20 1 1 0\nframe 63 300 30 1 0\ncontrol 1 5 5 6 3\n",
        error);
    ASSERT_NE(g_pUIManager, nullptr) << error;
    QuorGameEngine::g_pDirect3DDevice = &device;
    // Each row runs at frame scale 2, so one Update turns twice the base step of 0.06283186
    // (pi/50).
    const float turn = 0.06283186f * 2.0f;
    for (const Case& c : cases) {
        QuorGameEngine::g_nPressedFrame = c.frameUnderMouse;
        if (c.editing)
            g_pUIManager->SetFocus(WND_CHAT_INPUT, 6);
        else
            QuorGameEngine::g_pFocusEdit = nullptr;
        ASSERT_EQ(g_pUIManager->IsOnEditing(), c.editing) << c.what;
        ResetCamera();
        // Cleared so the check below shows only whether this Update turned.
        g_GameCamera.bDirty = 0;
        QuorGameEngine::g_fFrameScale = 2.0f;
        QuorInput::g_ptMouse = {c.mouseX, 300};
        QuorInput::g_Pan_Left_Down = c.panLeft;
        QuorInput::g_Pan_Right_Down = c.panRight;
        Win32_SetKeyDown(VK_MENU, c.alt);
        Win32_SetKeyDown('A', c.a);
        Win32_SetKeyDown('D', c.d);
        g_LocalPlayer.bChatLock = c.typingMode;
        g_bCameraLocked = c.locked;
        g_nCursorKind = c.cursorBefore;
        g_GameCamera.Update();
        EXPECT_FLOAT_EQ(g_GameCamera.fYaw, kPi + static_cast<float>(c.turn) * turn) << c.what;
        EXPECT_EQ(g_nCursorKind, c.cursorAfter) << c.what;
        // Without an own character the turn stays marked for the rebuild.
        EXPECT_EQ(g_GameCamera.bDirty, c.turn != 0 ? 1 : 0) << c.what;
    }
    QuorGameEngine::g_pFocusEdit = nullptr;
    // Cleared before the harness goes out of scope, so the global does not outlive the manager.
    g_pUIManager = nullptr;
}

TEST_F(GameCameraTest, ZoomKeysMoveTheTargetsUnlessLocked)
{
    QuorInput::g_Zoomin_Down = 1;
    QuorInput::g_Zoomout_Down = 1;
    g_GameCamera.fTargetDistance = 30.0f;
    g_GameCamera.Update();
    // With both keys down, zoom in wins: 30 goes to 25, one step of 5.
    EXPECT_EQ(g_GameCamera.fTargetDistance, 25.0f) << "zoom in comes first";
    QuorInput::g_Zoomin_Down = 0;
    g_GameCamera.Update();
    EXPECT_EQ(g_GameCamera.fTargetDistance, 30.0f);
    g_bCameraLocked = 1;
    g_GameCamera.Update();
    // While the camera is locked, the zoom keys change nothing.
    EXPECT_EQ(g_GameCamera.fTargetDistance, 30.0f);
}

TEST_F(GameCameraTest, EasingApproachesTheTargetsWithoutPassingThem)
{
    struct Case {
        float frameScale;
        float pitch, targetPitch, pitchAfter;
        float distance, targetDistance, distanceAfter;
    };
    // At frame scale 1 the pitch moves at most 0.02617994 (1.5 degrees) and the distance at most
    // 0.75; a smaller gap snaps to the target; scale 10 snaps both, and scale 2 moves the distance
    // 1.5.
    const Case cases[] = {
        {1.0f, -0.5f, -0.6f, -0.5f - 0.02617994f, 15.0f, 20.0f, 15.75f},
        {1.0f, -0.5f, -0.4f, -0.5f + 0.02617994f, 20.0f, 15.0f, 19.25f},
        {1.0f, -0.5f, -0.51f, -0.51f, 15.0f, 15.5f, 15.5f},
        {10.0f, -0.5f, -0.3f, -0.3f, 20.0f, 15.0f, 15.0f},
        {2.0f, -0.5f, -0.5f, -0.5f, 15.0f, 20.0f, 16.5f},
    };
    for (const Case& c : cases) {
        QuorGameEngine::g_fFrameScale = c.frameScale;
        g_GameCamera.fPitch = c.pitch;
        g_GameCamera.fTargetPitch = c.targetPitch;
        g_GameCamera.fDistance = c.distance;
        g_GameCamera.fTargetDistance = c.targetDistance;
        g_GameCamera.bDirty = 0;
        g_GameCamera.Update();
        EXPECT_FLOAT_EQ(g_GameCamera.fPitch, c.pitchAfter) << c.frameScale << " " << c.targetPitch;
        EXPECT_FLOAT_EQ(g_GameCamera.fDistance, c.distanceAfter) << c.frameScale << " " << c.targetDistance;
        // The camera is marked for a rebuild only when something eased.
        EXPECT_EQ(g_GameCamera.bDirty, c.pitch != c.targetPitch || c.distance != c.targetDistance ? 1 : 0);
    }
}

TEST_F(GameCameraTest, ADistanceWhoseEyeWouldSinkIntoTheSlopeIsRefused)
{
    // The ground rises 4 a row (one unit a unit) behind the character; the eye at 15 is just
    // above it, the eye at 15.75 would be just below it for a character at 21.55.
    LoadSlope(32, 20, 4);
    // With no clearance, only the ground itself bounds the eye.
    g_fCameraClearance = 0.0f;
    struct Case {
        float ownHeight;
        float distanceAfter;
    };
    // At 21.55 the eased distance 15.75 is refused and 15 stays; at 22 the 15.75 eye clears the
    // slope and is kept.
    const Case cases[] = {{21.55f, 15.0f}, {22.0f, 15.75f}};
    for (const Case& c : cases) {
        ResetCamera();
        PlaceOwn(c.ownHeight);
        g_GameCamera.fTargetDistance = 20.0f;
        g_GameCamera.Update();
        EXPECT_FLOAT_EQ(g_GameCamera.fDistance, c.distanceAfter) << c.ownHeight;
        // With an own character present, Update rebuilds the view and clears the mark.
        EXPECT_EQ(g_GameCamera.bDirty, 0);
        // The orbit centre is 4 above the character's position.
        const Vector3 centre = own.vPos + Vector3{0, 4, 0};
        ExpectNear(g_GameCamera.m_vEye, ExpectedEye(centre, kPi, -kPi / 6.0f, c.distanceAfter), 1e-3f);
        EXPECT_GE(g_GameCamera.m_vEye.y, Map::g_MapRes.GetHeight(g_GameCamera.m_vEye.x, g_GameCamera.m_vEye.z));
    }
}

TEST_F(GameCameraTest, AHillBehindPullsTheEyeInByTenthsToTheClearance)
{
    struct Case {
        const char* what;
        int perRow;
        float ownHeight;
        bool reachesClearance;
    };
    const Case cases[] = {
        {"flat ground keeps the distance", 0, 20.0f, false},
        {"a slope pulls in until the eye clears it", 4, 21.55f, false},
        {"a wall pulls in to the clearance", 60, 20.0f, true},
    };
    for (const Case& c : cases) {
        Map::g_MapRes.Release();
        LoadSlope(32, 20, c.perRow);
        ResetCamera();
        PlaceOwn(c.ownHeight);
        g_GameCamera.Update();
        const float d = g_GameCamera.fDistance;
        const Vector3 centre = own.vPos + Vector3{0, 4, 0};
        const Vector3 eye = g_GameCamera.m_vEye;
        ExpectNear(eye, ExpectedEye(centre, kPi, -kPi / 6.0f, d), 2e-3f);
        // Whole tenths off 15, kept for the next frames.
        const float tenths = (15.0f - d) / 0.1f;
        EXPECT_NEAR(tenths, std::round(tenths), 1e-2f) << c.what;
        if (c.perRow == 0) {
            EXPECT_EQ(d, 15.0f) << c.what;
            continue;
        }
        EXPECT_LT(d, 15.0f) << c.what;
        const float ground = Map::g_MapRes.GetHeight(eye.x, eye.z);
        if (c.reachesClearance) {
            // On the wall the distance stops within one tenth below the clearance of 4 even though
            // the eye is still under ground plus clearance, so pulling in has a floor.
            EXPECT_LE(d, g_fCameraClearance) << c.what;
            EXPECT_GT(d, g_fCameraClearance - 0.1f) << c.what;
            EXPECT_GT(ground + g_fCameraClearance, eye.y) << c.what;
        } else {
            EXPECT_LE(ground + g_fCameraClearance, eye.y) << c.what;
            // One tenth further out the eye was still too low.
            const Vector3 before = ExpectedEye(centre, kPi, -kPi / 6.0f, d + 0.1f);
            EXPECT_GT(Map::g_MapRes.GetHeight(before.x, before.z) + g_fCameraClearance, before.y) << c.what;
        }
        // The shortened distance stays: the next frame eases out from it, not from 15.
        g_GameCamera.Update();
        // The next frame eases out at most the 0.75 step from the shortened distance.
        EXPECT_LE(g_GameCamera.fDistance, d + 0.75f + 1e-4f) << c.what;
        EXPECT_LT(g_GameCamera.fDistance, 15.0f) << c.what;
    }
}

TEST_F(GameCameraTest, OrbitEyesFollowYawAndPitchInTableSteps)
{
    const Vector3 centre{300.0f, 50.0f, -700.0f};
    // 10 and -2 test angles outside one turn; 0.0061 is under half a table step (pi/256 is about
    // 0.0123), so it rounds to 0.
    const float yaws[] = {kPi, 0.5f, -2.0f, 10.0f, 0.0061f};
    const float pitches[] = {-kPi / 6.0f, -0.7f, -0.08726647f, 0.0f};
    for (float yaw : yaws) {
        for (float pitch : pitches) {
            g_GameCamera.fYaw = yaw;
            g_GameCamera.fPitch = pitch;
            ExpectNear(g_GameCamera.GetOrbitEye(centre, 45.0f), ExpectedEye(centre, yaw, pitch, 45.0f), 2e-3f);
        }
    }
}

TEST_F(GameCameraTest, OrbitTargetModeCirclesTheTargetWithoutTerrainTest)
{
    // A wall far above the eye: the own character's rebuild would pull in; the orbit does not.
    LoadSlope(65, 200, 0);
    // The view's target becomes the centre the orbit circles.
    g_GameCamera.SetView({0, 0, 0}, {128.0f, 10.0f, -128.0f}, {0, 1, 0});
    g_GameCamera.bOrbitTarget = 1;
    g_GameCamera.bDirty = 0;
    g_GameCamera.fDistance = g_GameCamera.fTargetDistance = 45.0f;
    for (int frame = 0; frame < 3; ++frame) {
        // Each call turns by one step of 0.06283186, so three frames add three steps to pi.
        g_GameCamera.Rotate(1, 1.0f);
        g_GameCamera.Update();
        const Vector3 centre{128.0f, 10.0f, -128.0f};
        ExpectNear(g_GameCamera.m_vEye, ExpectedEye(centre, g_GameCamera.fYaw, -kPi / 6.0f, 45.0f), 2e-3f);
        ExpectNear(g_GameCamera.m_vTarget, centre, 1e-4f);
    }
    EXPECT_EQ(g_GameCamera.fDistance, 45.0f);
    EXPECT_FLOAT_EQ(g_GameCamera.fYaw, kPi + 3 * 0.06283186f);
    // The far plane is 1.5 times the view range of 400.
    EXPECT_FLOAT_EQ(g_GameCamera.m_fFar, 600.0f);
}

TEST_F(GameCameraTest, TheViewAndProjectionReachTheDevice)
{
    struct Case {
        const char* what;
        bool own;
        WORD viewRange;
    };
    const Case cases[] = {{"own character", true, 400}, {"view range 934", true, 934}, {"no character", false, 128}};
    LoadSlope(0, 20, 0);
    g_GameCamera.SetView({1, 2, 3}, {4, 5, 6}, {0, 1, 0});
    // After a rebuild with an own character, these values are replaced by a fov of pi/4, an aspect
    // of 0.75 and a near plane of 1; without one, they and the eye stay.
    g_GameCamera.SetProjection(1.0f, 1.0f, 2.0f, 99.0f);
    for (const Case& c : cases) {
        g_MapRenderInfo.wViewRange = c.viewRange;
        g_pMyCharEntry = nullptr;
        if (c.own)
            PlaceOwn(20.0f);
        const Vector3 eyeBefore = g_GameCamera.m_vEye;
        const float farBefore = g_GameCamera.m_fFar;
        g_GameCamera.bDirty = 1;
        device.ClearCalls();
        g_GameCamera.Update();
        if (c.own) {
            EXPECT_EQ(g_GameCamera.bDirty, 0) << c.what;
            // Scales with the view range: 400 gives 600 and 934 gives 1401.
            EXPECT_FLOAT_EQ(g_GameCamera.m_fFar, 1.5f * c.viewRange) << c.what;
            EXPECT_FLOAT_EQ(g_GameCamera.m_fFov, 0.7853982f) << c.what;
            EXPECT_FLOAT_EQ(g_GameCamera.m_fAspect, 0.75f) << c.what;
            EXPECT_FLOAT_EQ(g_GameCamera.m_fNear, 1.0f) << c.what;
        } else {
            // The last view stays while there is no own character.
            EXPECT_EQ(g_GameCamera.bDirty, 1) << c.what;
            ExpectNear(g_GameCamera.m_vEye, eyeBefore, 0.0f);
            EXPECT_EQ(g_GameCamera.m_fFar, farBefore) << c.what;
        }
        D3DMATRIX view{};
        D3DMATRIX projection{};
        device.GetTransform(D3DTS_VIEW, &view);
        device.GetTransform(D3DTS_PROJECTION, &projection);
        const float* viewValues = &view._11;
        const float* projectionValues = &projection._11;
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(viewValues[i], (&g_GameCamera.m_matView.m[0][0])[i]) << c.what << " " << i;
            EXPECT_EQ(projectionValues[i], (&g_GameCamera.m_matProj.m[0][0])[i]) << c.what << " " << i;
        }
        // Each Update sets the view and the projection exactly once, with or without an own
        // character.
        EXPECT_EQ(device.Count(D3DCall::SetTransform), 2u) << c.what;
    }
}

TEST_F(GameCameraTest, SavedOptionsSetTheViewRangeAndMarkTheCamera)
{
    // Points QUOR_REGISTRY at a file in the temp directory while the test runs.
    ScopedEnv env{"QUOR_REGISTRY", dir.Str() + "/registry.ini"};
    struct Case {
        float step;
        WORD range;
    };
    // Step 0 gives 128, step 9 gives 934, and between them the range is linear: 4.5 gives 128 plus
    // 4.5 times 806/9, or 531.
    for (const Case c : {Case{0.0f, 128}, Case{9.0f, 934}, Case{4.5f, 531}}) {
        g_GameCamera.bDirty = 0;
        g_GameOption.fViewDistance = c.step;
        EXPECT_EQ(SaveOptions(0), 1) << "no map: the update reports 1";
        EXPECT_EQ(g_MapRenderInfo.wViewRange, c.range) << c.step;
        EXPECT_EQ(g_GameCamera.bDirty, 1) << c.step;
    }
}

} // namespace
