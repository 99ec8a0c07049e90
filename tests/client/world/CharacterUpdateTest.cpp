// A character's frame on the recording device: its height over a writer-built sector, its
// name colour and its label above the head.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CharacterFixture.h"
#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "d3d9/RecordingDevice.h"
#include "world/WorldObject.h"
#include "writers/MapWriter.h"

namespace {

namespace Map = QuorGameEngine::Map;
using namespace CharFixture;

constexpr float kGround = 20.0f;

class CharacterUpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = QuorGameEngine::g_pDirect3DDevice;
        QuorGameEngine::g_pDirect3DDevice = &device;
        QuorGameEngine::g_Device.SetD3DDevice(&device);
        QuorGameEngine::BuildSinTable();
        QuorGameEngine::g_dwCurTime = 5000;
        QuorGameEngine::g_fFrameScale = 1.0f;
        ASSERT_EQ(QuorGameEngine::InitializeFontSystem(), 1);
        install.Load();
        const std::string path = install.dir.Str() + "/sec.qmp";
        ASSERT_TRUE(QuorTools::WriteSector(path, {QuorTools::MakeFlatCell(0, 0, static_cast<std::uint8_t>(kGround))}));
        ASSERT_EQ(Map::g_MapRes.LoadMapFile(path.c_str()), 1);
        ASSERT_FLOAT_EQ(Map::g_MapRes.GetHeight(128.0f, -128.0f), kGround);
    }
    void TearDown() override
    {
        Map::g_MapRes.Release();
        install.Unload();
        QuorGameEngine::UninitializeFontSystem();
        QuorGameEngine::g_fFrameScale = 1.0f;
        QuorGameEngine::g_pCurrentCamera = savedCamera;
        QuorGameEngine::g_Device.SetD3DDevice(nullptr);
        QuorGameEngine::g_pDirect3DDevice = saved;
    }

    void MakeCharacter(CCharacter& c, BYTE kind = OBJ_PLAYER)
    {
        c.byKind = kind;
        c.bySubKind = 1;
        c.pAniTypeTable = &install.actions;
        c.SetModel(790, 1, 0, kIdle);
        c.strName = "Tester";
    }

    RecordingDevice device;
    IDirect3DDevice9* saved = nullptr;
    QuorGameEngine::CCamera* savedCamera = QuorGameEngine::g_pCurrentCamera;
    Installation install;
};

TEST_F(CharacterUpdateTest, AModelAboveTheGroundSinksByTheFrameScaleAndStaysOnIt)
{
    struct Case {
        const char* what;
        float scale;
        float start;
        int follow;
        int standOnObject;
        std::vector<float> heights; // after each frame
    };
    const Case cases[] = {
        {"one unit a frame", 1.0f, 23.0f, 1, 0, {22.0f, 21.0f, 20.0f, 20.0f}},
        {"a frame twice as long sinks twice as far", 2.0f, 26.0f, 1, 0, {24.0f, 22.0f, 20.0f, 20.0f}},
        // kept: the last drop may go below the ground for one frame
        {"the last step ends below and is lifted", 1.0f, 21.5f, 1, 0, {20.5f, 19.5f, 20.0f, 20.0f}},
        {"below the ground it is lifted at once", 1.0f, 12.0f, 1, 0, {20.0f, 20.0f}},
        {"standing on an object holds its height", 1.0f, 23.0f, 1, 1, {30.0f, 30.0f}},
        {"a missile does not follow the ground", 1.0f, 23.0f, 0, 0, {23.0f, 23.0f}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        QuorGameEngine::g_fFrameScale = k.scale;
        CCharacter c;
        MakeCharacter(c);
        c.vPos = {128.0f, k.start, -128.0f};
        c.bFollowTerrain = k.follow;
        c.bStandOnObject = k.standOnObject;
        c.fStandHeight = 30.0f;
        for (std::size_t frame = 0; frame < k.heights.size(); ++frame) {
            QuorGameEngine::g_dwCurTime += 33;
            EXPECT_EQ(c.Update(1), 1);
            EXPECT_FLOAT_EQ(c.vPos.y, k.heights[frame]) << "frame " << frame;
            EXPECT_FLOAT_EQ(c.matWorld.m[3][1], c.vPos.y);
        }
        EXPECT_EQ(c.model.GetCharTM(), &c.matWorld) << "the body follows the world transform";
        // The placed bounds follow the position.
        EXPECT_NEAR(c.obbWorld.worldCenter.x, 128.0f, 1e-4f);
        EXPECT_NEAR(c.obbWorld.worldCenter.y, c.vPos.y + 1.5f, 1e-4f);
    }
}

TEST_F(CharacterUpdateTest, TheTurnNotYetShownBecomesTheBodysLocalAngle)
{
    CCharacter c;
    MakeCharacter(c);
    c.vPos = {128.0f, kGround, -128.0f};
    c.fTurnLeft = 1.0f;
    const float expected[] = {1.0f - 0.41887903f, 1.0f - 2 * 0.41887903f, 0.0f, 0.0f};
    for (float turn : expected) {
        c.Update(1);
        EXPECT_NEAR(c.fTurnLeft, turn, 1e-5f);
        EXPECT_NEAR(c.model.GetLocalAngle(), turn, 1e-5f);
    }
}

TEST_F(CharacterUpdateTest, WithoutAValidBodyNothingMovesOrDraws)
{
    CCharacter c;
    c.vPos = {128.0f, 25.0f, -128.0f};
    EXPECT_EQ(c.Update(1), 1);
    EXPECT_FLOAT_EQ(c.vPos.y, 25.0f);
    device.ClearCalls();
    EXPECT_EQ(c.Render(0), 1);
    EXPECT_EQ(device.Count(D3DCall::DrawIndexedPrimitive), 0u);
    EXPECT_EQ(device.Count(D3DCall::DrawPrimitive), 0u);
}

TEST_F(CharacterUpdateTest, NameColoursFollowNotorietyAndTheNameMarks)
{
    struct Case {
        const char* what;
        BYTE kind;
        int notoriety;
        BYTE nameState;
        BYTE nameMark;
        DWORD colour;
    };
    const Case cases[] = {
        {"neutral", OBJ_PLAYER, 127, 0, 0, 0xFFFFFFC8},
        {"0 is red", OBJ_PLAYER, 0, 0, 0, 0xFFFF0000},
        {"27 is red", OBJ_PLAYER, 27, 0, 0, 0xFFFF0000},
        {"28", OBJ_PLAYER, 28, 0, 0, 0xFFFF4B4B},
        {"121", OBJ_PLAYER, 121, 0, 0, 0xFFFF4B4B},
        {"122", OBJ_PLAYER, 122, 0, 0, 0xFFFF9696},
        {"126", OBJ_PLAYER, 126, 0, 0, 0xFFFF9696},
        {"132", OBJ_PLAYER, 132, 0, 0, 0xFFFFFFC8},
        {"133", OBJ_PLAYER, 133, 0, 0, 0xFFFFFF78},
        {"226", OBJ_PLAYER, 226, 0, 0, 0xFFFFFF78},
        {"227 is yellow", OBJ_PLAYER, 227, 0, 0, 0xFFFFFF00},
        {"255", OBJ_PLAYER, 255, 0, 0, 0xFFFFFF00},
        {"purple name", OBJ_PLAYER, 27, 1, 1, 0xFFB72EF7},
        {"purple name kept drawn", OBJ_PLAYER, 27, 2, 0, 0xFFB72EF7},
        {"green name", OBJ_PLAYER, 27, 0, 1, 0xFF00FF00},
        {"green item", OBJ_ITEM, 27, 0, 1, 0xFF00FF00},
        {"monsters keep their colour", OBJ_MONSTER, 27, 0, 1, 0xFFFFFFC8},
    };
    QuorGameEngine::g_EngineInfo.wWidth = 1024;
    QuorGameEngine::g_EngineInfo.wHeight = 768;
    QuorGameEngine::CCamera camera;
    camera.SetProjection(0.7853982f, 0.75f, 1.0f, 1000.0f);
    camera.SetView({128.0f, 30.0f, -100.0f}, {128.0f, 20.0f, -128.0f}, {0.0f, 1.0f, 0.0f});
    QuorGameEngine::g_pCurrentCamera = &camera;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CCharacter c;
        MakeCharacter(c, k.kind);
        c.nNotoriety = k.notoriety;
        c.byNameState = k.nameState;
        c.byNameMark = k.nameMark;
        c.vPos = {128.0f, kGround, -128.0f};
        c.Update(1);
        c.Render(0);
        EXPECT_EQ(c.dwNameColor, k.colour);
        EXPECT_EQ(c.nNotoriety, k.notoriety) << "the label keeps the notoriety";
    }
}

TEST_F(CharacterUpdateTest, SetNotorietyKeepsTheValueForMinus99)
{
    CCharacter c;
    c.SetNotoriety(27);
    EXPECT_EQ(c.nNotoriety, 27);
    EXPECT_EQ(c.dwNameColor, 0xFFFF0000u);
    c.dwNameColor = 0;
    c.SetNotoriety(-99);
    EXPECT_EQ(c.nNotoriety, 27);
    EXPECT_EQ(c.dwNameColor, 0xFFFF0000u);
    c.SetNotoriety(227);
    EXPECT_EQ(c.dwNameColor, 0xFFFFFF00u);
}

TEST_F(CharacterUpdateTest, TheLabelIsCentredOverTheHead)
{
    QuorGameEngine::g_EngineInfo.wWidth = 1024;
    QuorGameEngine::g_EngineInfo.wHeight = 768;
    QuorGameEngine::CCamera camera;
    camera.SetProjection(0.7853982f, 0.75f, 1.0f, 1000.0f);
    camera.SetView({140.0f, 30.0f, -100.0f}, {128.0f, 20.0f, -128.0f}, {0.0f, 1.0f, 0.0f});
    QuorGameEngine::g_pCurrentCamera = &camera;
    CCharacter c;
    MakeCharacter(c);
    c.vPos = {128.0f, kGround, -128.0f};
    c.Update(1);
    c.bShowLabel = 1;
    device.ClearCalls();
    c.Render(0);
    const Vector3 anchor = camera.WorldToScreen({128.0f, kGround + 3.0f + 1.0f, -128.0f});
    const int width = c.txtName.GetSize(0).cx;
    ASSERT_GT(width, 0);
    EXPECT_STREQ(c.txtName.GetLineText(0), "Tester");
    EXPECT_EQ(c.rcName.left, static_cast<int>(anchor.x) - width / 2);
    EXPECT_EQ(c.rcName.top, static_cast<int>(anchor.y));
    // Made ready, not drawn: the scene draws the names it shows.
    EXPECT_EQ(device.Count(D3DCall::DrawPrimitive), 0u) << "a glyph quad drawn by the model";
    c.txtName.Render(0.0f, 0.0f);
    EXPECT_GT(device.Count(D3DCall::DrawPrimitive), 0u) << "the label's glyph quads";

    // A hidden label draws nothing, unless the name state keeps it.
    for (BYTE state : {BYTE{0}, BYTE{2}}) {
        c.bShowLabel = 0;
        c.byNameState = state;
        c.rcName = {};
        c.Render(0);
        EXPECT_EQ(c.rcName.top != 0, state == 2) << int{state};
    }
    // Without a camera there is no anchor: no label.
    QuorGameEngine::g_pCurrentCamera = nullptr;
    c.rcName = {};
    c.bShowLabel = 1;
    c.Render(0);
    EXPECT_EQ(c.rcName.top, 0);
}

} // namespace
