// The own character's steps against the map: the attribute grid, the map border, the climb
// limit, map objects in its own and the neighbouring map cell, and guild-war NPCs; and the
// ground point under the mouse. On a writer-built map, the recording device and a silent
// sound device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "CharacterFixture.h"
#include "ObjectMapFixture.h"
#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/Sound.h"
#include "ScopedTempDir.h"
#include "d3d9/RecordingDevice.h"
#include "data/ClientApp.h"
#include "fmod/Observe.h"
#include "fmod/fmod.h"
#include "interface/LocalPlayer.h"
#include "win32/Window.h"
#include "world/MapManager.h"
#include "world/WorldGlobals.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/QpkWriter.h"
#include "writers/WaveWriter.h"

namespace {

using namespace CharFixture;
using namespace ObjectMap;

constexpr int kAlert = 50000552;
constexpr int kHookResult = 7;

std::vector<std::string> g_messages;

struct StopHook : QuorGameEngine::CTrigger {
    int fired = 0;
    int Invoke() override
    {
        ++fired;
        return kHookResult;
    }
};

class CharacterStepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedDevice = QuorGameEngine::g_pDirect3DDevice;
        QuorGameEngine::g_pDirect3DDevice = &device;
        QuorGameEngine::g_Device.SetD3DDevice(&device);
        QuorGameEngine::BuildSinTable();
        QuorGameEngine::g_dwCurTime = 10000;
        QuorGameEngine::g_fFrameScale = 1.0f;
        // As start-up sets it.
        g_fCameraClearance = 4.0f;
        install.Load();
        ASSERT_TRUE(map.Load(dir.Str() + "/"));

        QuorTools::QpkEntry sound;
        sound.id = kAlert;
        sound.type = QuorTools::kQpkSound;
        sound.data = QuorTools::MakeWave16(QuorTools::SineTone(2205, 1, 22050, 440.0, 0.25), 1, 22050);
        const std::string package = dir.Str() + "/sounds.QPK";
        ASSERT_TRUE(QuorTools::WriteQpk(package, {sound}));
        setenv("ALSOFT_DRIVERS", "null", 0);
        FmodUseLoopback(true);
        ASSERT_EQ(FSOUND_Init(44100, 32, 0), 1);
        const char* packages[] = {package.c_str()};
        ASSERT_EQ(QuorGameEngine::QuorPak::InitializeQuorPak(packages, 1), 1);
        alert = QuorGameEngine::QuorPak::GetSound(kAlert, 0);
        ASSERT_NE(alert, nullptr);
        savedOption = g_GameOption;
        g_GameOption.dwEffectVolume = 10;
        FmodSetPlayHook([this](const FmodPlayRecord& record) { alerts += record.sample == alert ? 1 : 0; });
        g_messages.clear();
        g_pfnSystemMessageHook = [](const char* text, int colour) {
            g_messages.push_back(std::string(text) + "/" + std::to_string(colour));
        };
    }

    void TearDown() override
    {
        g_pfnSystemMessageHook = nullptr;
        g_LocalPlayer.lstGuildWarNpcIds.clear();
        g_WorldObjectTable.RemoveAll();
        g_pMyCharEntry = nullptr;
        FmodSetPlayHook({});
        QuorGameEngine::QuorPak::UninitializeQuorPak();
        FSOUND_Close();
        FmodUseLoopback(false);
        g_GameOption = savedOption;
        g_fCameraClearance = 0.0f;
        map.Unload();
        install.Unload();
        QuorGameEngine::g_Device.SetD3DDevice(nullptr);
        QuorGameEngine::g_pDirect3DDevice = savedDevice;
    }

    // A player of the strider body at the place, facing along -z, in the move action whose
    // root motion goes along the axis: 2 +x, 3 -x, 11 -z.
    void MakeWalker(CCharacter& c, Vector3 place, int collisionCheck = 1, int action = 2)
    {
        c.byKind = OBJ_PLAYER;
        c.bySubKind = 1;
        c.pAniTypeTable = &install.actions;
        c.SetModel(kStrider, 1, 0, kIdle);
        c.SetAction(action, 0, 1.0f);
        c.bCollisionCheck = collisionCheck;
        c.vPos = place;
        c.UpdateTransform();
        c.model.SetPosition(&c.matWorld);
    }

    // One step of kStride as the engine takes it: the animation advances, then the next
    // update hands its root motion to the step trigger and applies what is left of it.
    static void Stride(CCharacter& c)
    {
        QuorGameEngine::g_dwCurTime += kStrideMs;
        c.model.PrepareRender(0, 0, 0);
        c.model.PrepareRender(0, 0, 0);
    }

    ScopedTempDir dir;
    RecordingDevice device;
    IDirect3DDevice9* savedDevice = nullptr;
    Installation install;
    Scene map;
    FSOUND_SAMPLE* alert = nullptr;
    int alerts = 0;
    sQuorGameEngine_CreateInfo savedOption{};
};

TEST_F(CharacterStepTest, EachTestRefusesItsStepWithOrWithoutAStopHook)
{
    // A guild-war NPC stands at (300, 20, -200); a second listed id has a handle but no object.
    auto* npc = new CCharacter;
    MakeWalker(*npc, {300.0f, kGround, -200.0f}, 0);
    ASSERT_NE(g_WorldObjectTable.Add(77, OBJ_NPC, npc), nullptr);
    ASSERT_NE(g_WorldObjectTable.Add(76, OBJ_NPC, nullptr), nullptr);

    constexpr float kUnset = -1.0f;
    // The move action whose stride goes that way.
    constexpr int kEast = 2;
    constexpr int kWest = 3;
    constexpr int kSouth = 11;
    struct Case {
        const char* what;
        Vector3 from;
        int way;
        bool refused;
        std::vector<DWORD> warNpcs = {};
        // Step onto objects: the stand flag and height expected (kUnset: no object met), and
        // a body reaching below its feet.
        bool objects = false;
        int stand = 0;
        float standHeight = kUnset;
        float sink = 0.0f;
    };
    const float low = kLowTop;
    const float reach = kReachTop;
    const Case cases[] = {
        {"into the blocked cell", {60.0f, kGround, -60.5f}, kEast, true},
        {"beside the blocked cell", {60.0f, kGround, -61.5f}, kEast, false},
        {"x 4.9", {5.4f, kGround, -100.0f}, kWest, true},
        {"x 5.0", {5.5f, kGround, -100.0f}, kWest, false},
        {"-z 2043.0", {100.0f, kGround, -2042.5f}, kSouth, false},
        {"-z 2043.1", {100.0f, kGround, -2042.6f}, kSouth, true},
        {"x 2043.1", {2042.6f, kGround, -100.0f}, kEast, true},
        // Up the slope to a ground 31 high.
        {"terrain 4.0 above", {600.0f, 27.0f, -203.5f}, kSouth, false},
        {"terrain 4.01 above", {600.0f, 26.99f, -203.5f}, kSouth, true},
        {"an object 3.9 above is climbed", {101.5f, low - 3.4f, -102.0f}, kEast, false, {}, true, 1, low},
        {"an object 4.0 above is a wall", {101.5f, low - 3.5f, -102.0f}, kEast, true, {}, true, 1, kUnset},
        {"an object below is stood on", {101.5f, low + 1.0f, -102.0f}, kEast, false, {}, true, 1, low, 1.0f},
        {"an object level with the feet", {101.5f, low + 0.5f, -102.0f}, kEast, false, {}, true, 0, kUnset, 1.0f},
        {"open ground", {300.0f, kGround, -60.0f}, kEast, false, {}, true, 0, kUnset},
        // Steps meet every box of an object, the highest counting.
        {"the two-box object is climbed", {141.5f, low - 3.4f, -102.0f}, kEast, false, {}, true, 1, low},
        // Outside the map size no point is taken: the stand flag stays as it was.
        {"an object beyond the map's width", {601.5f, kGround, -102.0f}, kEast, false, {}, true, 1, kUnset},
        // Offsets inside the map cell: 207 asks the next map cell, 206 does not; 49 asks the
        // one before, 50 does not.
        {"offset 207 reaches the next map cell", {207.0f, kGround, -104.0f}, kEast, false, {}, true, 1, reach},
        {"offset 206 stays in its map cell", {206.0f, kGround, -104.0f}, kEast, false, {}, true, 0, kUnset},
        {"offset 49 reaches the map cell before", {304.5f, kGround, -144.0f}, kEast, false, {}, true, 1, reach},
        {"offset 50 stays in its map cell", {305.5f, kGround, -144.0f}, kEast, false, {}, true, 0, kUnset},
        {"a guild-war NPC in the way", {298.0f, kGround, -200.0f}, kEast, true, {76, 77}},
        {"a guild-war NPC elsewhere", {298.0f, kGround, -230.0f}, kEast, false, {76, 77}},
        {"an NPC not at war", {298.0f, kGround, -200.0f}, kEast, false, {76}},
    };
    for (const bool hooked : {true, false}) {
        for (const int collisionCheck : {1, 0}) {
            for (const Case& k : cases) {
                SCOPED_TRACE(std::string(k.what) + (hooked ? ", hooked" : ", no hook") +
                             (collisionCheck != 0 ? "" : ", no collision check"));
                g_LocalPlayer.lstGuildWarNpcIds.assign(k.warNpcs.begin(), k.warNpcs.end());
                CCharacter c;
                MakeWalker(c, k.from, collisionCheck, k.way);
                c.bbLocal.min.y -= k.sink;
                StopHook hook;
                if (hooked)
                    c.pStopHook = &hook;
                c.bStandOnObject = 1;
                c.fStandHeight = kUnset;
                g_messages.clear();
                alerts = 0;

                Stride(c);
                const bool refused = k.refused && collisionCheck != 0;
                EXPECT_EQ(hook.fired, refused && hooked ? 1 : 0);
                const Vector3 step = k.way == kEast   ? Vector3{kStride, 0, 0}
                                     : k.way == kWest ? Vector3{-kStride, 0, 0}
                                                      : Vector3{0, 0, -kStride};
                const Vector3 expected = refused ? k.from : k.from + step;
                EXPECT_FLOAT_EQ(c.matWorld.m[3][0], expected.x);
                EXPECT_FLOAT_EQ(c.matWorld.m[3][2], expected.z);
                const bool blocked = collisionCheck != 0 && std::string(k.what) == "into the blocked cell";
                EXPECT_EQ(g_messages,
                          blocked ? std::vector<std::string>{"Can not go there/0"} : std::vector<std::string>{});
                EXPECT_EQ(alerts, blocked ? 1 : 0);
                if (collisionCheck == 0) {
                    EXPECT_EQ(c.bStandOnObject, 1);
                    continue;
                }
                if (k.objects) {
                    EXPECT_EQ(c.bStandOnObject, k.stand);
                    EXPECT_FLOAT_EQ(c.fStandHeight, k.standHeight);
                    EXPECT_FLOAT_EQ(c.matWorld.m[3][1], k.standHeight != kUnset ? k.standHeight : k.from.y);
                }
            }
        }
    }
}

// The stop hook's result goes back to the engine, which then leaves the step alone; without a
// hook the engine applies the zeroed step. A step that is not a number (a damaged animation)
// is refused like one past the border.
TEST_F(CharacterStepTest, TheRefusedStepAnswersTheEngineWithTheStopHooksResult)
{
    for (const float x : {-kStride, std::numeric_limits<float>::quiet_NaN()}) {
        for (const bool hooked : {true, false}) {
            SCOPED_TRACE(std::to_string(x) + (hooked ? ", hooked" : ", no hook"));
            CCharacter c;
            MakeWalker(c, {5.4f, kGround, -100.0f}, 1, 3);
            StopHook hook;
            if (hooked)
                c.pStopHook = &hook;
            Matrix4x4 motion;
            motion.m[3][0] = x;
            QuorGameEngine::CTrigger& trigger = *c.triggers[2];
            trigger.m_Value = reinterpret_cast<QuorGameEngine::TriggerValue>(&motion);
            EXPECT_EQ(trigger.Invoke(), hooked ? kHookResult : 0);
            EXPECT_EQ(motion.m[3][0], 0.0f);
            EXPECT_EQ(hook.fired, hooked ? 1 : 0);
        }
    }
}

// A walk to cell (104, 100) and one root-motion step along +x: the step that reaches within 1.5
// of the target or would pass it ends the walk. A long stride (a slow frame) past the target puts
// an object without step checks on it; the own character, which checks its steps, stays put.
TEST_F(CharacterStepTest, AStepThatWouldPassTheTargetEndsTheWalkOnItUnlessTheWalkerChecksItsSteps)
{
    struct Case {
        const char* name;
        float startX, strideX;
        int collisionCheck;
        int answer;
        float endX;
        int moving;
    };
    const Case cases[] = {
        {"a long stride past the target ends on it", 100.0f, 10.0f, 0, 1, 104.0f, 0},
        {"a walker with step checks is not carried past its checks", 100.0f, 10.0f, 1, 1, 100.0f, 0},
        {"a stride within 1.5 of the target stops where it is", 103.0f, 0.5f, 0, 1, 103.0f, 0},
        {"a stride on the way is left to the engine", 100.0f, 1.0f, 0, 0, 100.0f, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CCharacter c;
        MakeWalker(c, {test.startX, kGround, -100.0f}, test.collisionCheck);
        c.MoveToCell(104, 100, 0, 0);
        Matrix4x4 motion;
        motion.m[3][0] = test.strideX;
        QuorGameEngine::CTrigger& trigger = *c.triggers[2];
        trigger.m_Value = reinterpret_cast<QuorGameEngine::TriggerValue>(&motion);
        EXPECT_EQ(trigger.Invoke(), test.answer);
        EXPECT_EQ(c.bMoving, test.moving);
        EXPECT_FLOAT_EQ(c.matWorld.m[3][0], test.endX);
        EXPECT_FLOAT_EQ(c.vPos.x, test.endX);
        EXPECT_FLOAT_EQ(c.matWorld.m[3][2], -100.0f);
        EXPECT_EQ(c.nAction, test.moving != 0 ? 2 : 0);
    }
}

// The pick from a camera looking down at the map, the mouse put on a world point's pixel.
class GroundPickTest : public CharacterStepTest {
protected:
    void SetUp() override
    {
        CharacterStepTest::SetUp();
        QuorGameEngine::g_EngineInfo.wWidth = 1024;
        QuorGameEngine::g_EngineInfo.wHeight = 768;
        camera.SetProjection(1.0f, 0.75f, 1.0f, 2000.0f);
        Look({150.0f, kGround, -100.0f});
        savedCamera = QuorGameEngine::g_pCurrentCamera;
        QuorGameEngine::g_pCurrentCamera = &camera;
        own = new CCharacter;
        MakeWalker(*own, {150.0f, kGround, -120.0f});
        g_pMyCharEntry = g_WorldObjectTable.Add(400000001, OBJ_PLAYER, own);
        ASSERT_NE(g_pMyCharEntry, nullptr);
    }
    void TearDown() override
    {
        QuorGameEngine::g_pCurrentCamera = savedCamera;
        CharacterStepTest::TearDown();
    }

    // The camera 80 above and 60 south of the point, looking at it.
    void Look(Vector3 at) { camera.SetView(at + Vector3{0.0f, 80.0f, 60.0f}, at, {0.0f, 1.0f, 0.0f}); }
    // The mouse on the pixel the point shows at, as the input update reads it.
    void Point(Vector3 at)
    {
        const Vector3 screen = camera.WorldToScreen(at);
        Mouse(static_cast<int>(std::lround(screen.x)), static_cast<int>(std::lround(screen.y)));
    }
    static void Mouse(int x, int y)
    {
        SetCursorPos(x, y);
        QuorGameEngine::QuorInput::UpdateInput();
        ASSERT_EQ(QuorGameEngine::QuorInput::g_ptMouse.x, x);
        ASSERT_EQ(QuorGameEngine::QuorInput::g_ptMouse.y, y);
    }

    QuorGameEngine::CCamera camera;
    QuorGameEngine::CCamera* savedCamera = nullptr;
    CCharacter* own = nullptr;
};

TEST_F(GroundPickTest, LowSingleBoxTopsAreClickedAndEverythingElseResolvesToTheTerrain)
{
    struct Case {
        const char* what;
        Vector3 look; // where the mouse points
        bool onTop; // the low box's top
        float y; // the height expected
    };
    const Case cases[] = {
        {"the ground", {150.0f, kGround, -80.0f}, false, kGround},
        {"the slope", {620.0f, SlopeHeight(200.0f), -200.0f}, false, SlopeHeight(200.0f)},
        {"the low roof", {102.0f, kLowTop, -102.0f}, true, kLowTop},
        {"the two-box object", {142.0f, kLowTop, -102.0f}, false, kGround},
        {"the roof above head height + 10", {182.0f, kTallTop, -102.0f}, false, kGround},
        {"a roof beyond the map's width", {602.0f, kLowTop, -102.0f}, false, kGround},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Look(k.look);
        Point(k.look);
        Vector3 out{-1.0f, -1.0f, -1.0f};
        ASSERT_EQ(g_MapManager.PickGroundPoint(&out), 1);
        EXPECT_NEAR(out.y, k.y, k.onTop ? 0.001f : 0.5f);
        if (k.onTop) {
            EXPECT_NEAR(out.x, k.look.x, 0.1f);
            EXPECT_NEAR(out.z, k.look.z, 0.1f);
        } else {
            // On the ground where the ray goes under it: within one of the 300 steps of the
            // ground looked at.
            EXPECT_NEAR(out.y, out.x < 512.0f ? kGround : SlopeHeight(-out.z), 0.5f);
            if (k.look.y == k.y) {
                EXPECT_LT((out - k.look).GetLength(), 2000.0f / 300.0f);
            }
        }
    }

    // A low ray over both low roofs of one mesh block: the one listed first wins, though the
    // other is nearer.
    camera.SetView({102.0f, kLowTop + 10.0f, -12.0f}, {102.0f, kLowTop, -102.0f}, {0.0f, 1.0f, 0.0f});
    Point({102.0f, kLowTop, -102.0f});
    Vector3 first;
    ASSERT_EQ(g_MapManager.PickGroundPoint(&first), 1);
    EXPECT_FLOAT_EQ(first.y, kBehindTop);
    EXPECT_GT(-first.z, static_cast<float>(kBehindDepth));
    EXPECT_LT(-first.z, static_cast<float>(kBehindDepth + 4));

    // Without an own character the roof is not looked at.
    Look({102.0f, kLowTop, -102.0f});
    Point({102.0f, kLowTop, -102.0f});
    g_pMyCharEntry = nullptr;
    Vector3 out;
    ASSERT_EQ(g_MapManager.PickGroundPoint(&out), 1);
    EXPECT_NEAR(out.y, kGround, 0.5f);
    // Standing 20 higher, the tall roof is within reach.
    g_pMyCharEntry = g_WorldObjectTable.Find(MakeObjectKey(400000001, OBJ_PLAYER));
    own->vPos.y = kGround + 30.0f;
    Look({182.0f, kTallTop, -102.0f});
    Point({182.0f, kTallTop, -102.0f});
    ASSERT_EQ(g_MapManager.PickGroundPoint(&out), 1);
    EXPECT_NEAR(out.y, kTallTop, 0.001f);
}

TEST_F(GroundPickTest, NoGroundUnderTheRayOrNoCameraLeavesOutAlone)
{
    // Into the sky: the camera looks up and over the map's edge.
    camera.SetView({100.0f, 30.0f, -100.0f}, {100.0f, 200.0f, -50.0f}, {0.0f, 1.0f, 0.0f});
    Mouse(512, 384);
    Vector3 out{1.0f, 2.0f, 3.0f};
    EXPECT_EQ(g_MapManager.PickGroundPoint(&out), 0);
    EXPECT_FLOAT_EQ(out.x, 1.0f);
    EXPECT_FLOAT_EQ(out.y, 2.0f);
    EXPECT_FLOAT_EQ(out.z, 3.0f);

    Look({150.0f, kGround, -80.0f});
    Point({150.0f, kGround, -80.0f});
    QuorGameEngine::g_pCurrentCamera = nullptr;
    EXPECT_EQ(g_MapManager.PickGroundPoint(&out), 0);
    EXPECT_FLOAT_EQ(out.y, 2.0f);
}

} // namespace
