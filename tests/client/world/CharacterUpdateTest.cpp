// A character's frame on the recording device: its height over a writer-built sector, spin and
// pulse, its name colour and its label above the head, the persistent status effects of the real
// effect manager, the ground decal with its rings, the gauges and the chat balloon.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "CharacterFixture.h"
#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/MapRender.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/TextEffect.h"
#include "d3d9/RecordingDevice.h"
#include "data/ClientApp.h"
#include "interface/Item.h"
#include "interface/LocalPlayer.h"
#include "world/NpcInfo.h"
#include "world/WorldGlobals.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/EffectPakWriter.h"
#include "writers/ImageWriter.h"
#include "writers/MapWriter.h"
#include "writers/QpkWriter.h"

namespace {

namespace Map = QuorGameEngine::Map;
using namespace CharFixture;
using QuorGameEngine::g_EffectManager;

// Height of the single flat cell written in SetUp; every test places characters at this ground
// height.
constexpr float kGround = 20.0f;

// Fixture that puts a recording device in place of the engine device, starts the font system and
// loads a one-cell sector whose ground is kGround. Tests drive CCharacter::Update and Render
// against it and read the recorded draw calls.
class CharacterUpdateTest : public ::testing::Test {
protected:
    // Each step here must succeed before any test runs; ASSERT leaves SetUp early, and a test then
    // runs on a partial setup.
    void SetUp() override
    {
        // Keep the previous global device so TearDown can restore it, because later fixtures and
        // tests share this engine global.
        saved = QuorGameEngine::g_pDirect3DDevice;
        QuorGameEngine::g_pDirect3DDevice = &device;
        QuorGameEngine::g_Device.SetD3DDevice(&device);
        // Fills the lookup table that the engine's fast trigonometry reads, so turning and pulsing
        // give fixed values.
        QuorGameEngine::BuildSinTable();
        // Time starts at 5000 ms, not 0. Tests that need a known clock move it forward themselves,
        // such as 33 ms a frame or a set start time.
        QuorGameEngine::g_dwCurTime = 5000;
        QuorGameEngine::g_fFrameScale = 1.0f;
        // Labels and chat balloons need fonts, so SetUp stops here if the font system fails to
        // start.
        ASSERT_EQ(QuorGameEngine::InitializeFontSystem(), 1);
        install.Load();
        const std::string path = install.dir.Str() + "/sec.qmp";
        // One flat cell at (0, 0), 20 units high. It is written into the install directory and
        // then loaded as the current map.
        ASSERT_TRUE(QuorTools::WriteSector(path, {QuorTools::MakeFlatCell(0, 0, static_cast<std::uint8_t>(kGround))}));
        ASSERT_EQ(Map::g_MapRes.LoadMapFile(path.c_str()), 1);
        // The point (128, -128) lies inside the written cell, and most tests place characters
        // there. This check makes sure the sector really gives height 20 at that point.
        ASSERT_FLOAT_EQ(Map::g_MapRes.GetHeight(128.0f, -128.0f), kGround);
    }
    // Undoes SetUp in reverse order: the map first, then the installation it was loaded from, then
    // fonts and globals. Frame scale and camera are reset because tests change them.
    void TearDown() override
    {
        // The map is released before install.Unload, because the sector file lives in the install
        // directory.
        Map::g_MapRes.Release();
        install.Unload();
        QuorGameEngine::UninitializeFontSystem();
        QuorGameEngine::g_fFrameScale = 1.0f;
        // savedCamera was captured when the fixture was built, before any test set
        // g_pCurrentCamera to a local camera that goes out of scope.
        QuorGameEngine::g_pCurrentCamera = savedCamera;
        QuorGameEngine::g_Device.SetD3DDevice(nullptr);
        QuorGameEngine::g_pDirect3DDevice = saved;
    }

    // Gives a character a body: kind, sub-kind 1, the installed action table and model 790 in the
    // idle action. The name "Tester" is what the label tests expect to see.
    void MakeCharacter(CCharacter& c, BYTE kind = OBJ_PLAYER)
    {
        c.byKind = kind;
        c.bySubKind = 1;
        // The action table comes from the fixture's installation and must outlive the character.
        c.pAniTypeTable = &install.actions;
        // Model 790 with the idle action is the standard body. Its height and footprint give the
        // 1.5 bounds offset, the label anchors and the sqrt(8) decal diagonal used below.
        c.SetModel(790, 1, 0, kIdle);
        c.strName = "Tester";
    }

    RecordingDevice device;
    IDirect3DDevice9* saved = nullptr;
    // Captured when the fixture object is built, so it holds the camera from before SetUp.
    QuorGameEngine::CCamera* savedCamera = QuorGameEngine::g_pCurrentCamera;
    Installation install;
};

// Each case runs frames of Update(1), advancing the clock 33 ms each, and checks the height after
// every frame. At scale 1 a model at 23 sinks 1 unit a frame: 22, 21, then 20, and it stays there.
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
    // At scale 40 the sink goes past the ground in one frame, so the height is clamped to 20. A
    // model standing on an object goes straight to fStandHeight (30), whatever its start height.
    const Case cases[] = {
        {"one unit a frame", 1.0f, 23.0f, 1, 0, {22.0f, 21.0f, 20.0f, 20.0f}},
        {"a frame twice as long sinks twice as far", 2.0f, 26.0f, 1, 0, {24.0f, 22.0f, 20.0f, 20.0f}},
        {"the last step stops on the ground", 1.0f, 21.5f, 1, 0, {20.5f, 20.0f, 20.0f}},
        {"a long frame stops on the ground, not far under it", 40.0f, 22.0f, 1, 0, {20.0f, 20.0f}},
        {"below the ground it is lifted at once", 1.0f, 12.0f, 1, 0, {20.0f, 20.0f}},
        {"standing on an object holds its height", 1.0f, 23.0f, 1, 1, {30.0f, 30.0f}},
        {"a missile does not follow the ground", 1.0f, 23.0f, 0, 0, {23.0f, 23.0f}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Frame scale sets how far a model sinks per frame. Case 2 starts at 26 and drops 2 a
        // frame: 24, 22, 20.
        QuorGameEngine::g_fFrameScale = k.scale;
        CCharacter c;
        MakeCharacter(c);
        c.vPos = {128.0f, k.start, -128.0f};
        c.bFollowTerrain = k.follow;
        c.bStandOnObject = k.standOnObject;
        c.fStandHeight = 30.0f;
        for (std::size_t frame = 0; frame < k.heights.size(); ++frame) {
            // The clock is moved forward 33 ms before each update to act like a real frame.
            QuorGameEngine::g_dwCurTime += 33;
            EXPECT_EQ(c.Update(1), 1);
            EXPECT_FLOAT_EQ(c.vPos.y, k.heights[frame]) << "frame " << frame;
            // The world matrix's translation row must show the new height in the same frame,
            // because the body is drawn with this matrix.
            EXPECT_FLOAT_EQ(c.matWorld.m[3][1], c.vPos.y);
        }
        // After an update the model's character transform points at the character's own world
        // matrix, not at a copy.
        EXPECT_EQ(c.model.GetCharTM(), &c.matWorld) << "the body follows the world transform";
        // The placed bounds follow the position.
        EXPECT_NEAR(c.obbWorld.worldCenter.x, 128.0f, 1e-4f);
        // The placed bounds are centred 1.5 units above the feet at every tested height.
        EXPECT_NEAR(c.obbWorld.worldCenter.y, c.vPos.y + 1.5f, 1e-4f);
    }
}

// A pending turn is used up at most 0.41887903 radians per frame at scale 1, and the body's local
// angle shows the turn still left.
TEST_F(CharacterUpdateTest, TheTurnNotYetShownBecomesTheBodysLocalAngle)
{
    CCharacter c;
    MakeCharacter(c);
    c.vPos = {128.0f, kGround, -128.0f};
    c.fTurnLeft = 1.0f;
    // From 1.0 the first two frames leave 0.5811 and 0.1622. The next step would go past zero, so
    // the turn ends at 0 and stays there.
    const float expected[] = {1.0f - 0.41887903f, 1.0f - 2 * 0.41887903f, 0.0f, 0.0f};
    for (float turn : expected) {
        c.Update(1);
        EXPECT_NEAR(c.fTurnLeft, turn, 1e-5f);
        EXPECT_NEAR(c.model.GetLocalAngle(), turn, 1e-5f);
    }
}

// A character that never had SetModel called has no valid body. Update still returns 1 but leaves
// the height at 25 with no terrain snap, and Render issues no draws.
TEST_F(CharacterUpdateTest, WithoutAValidBodyNothingMovesOrDraws)
{
    CCharacter c;
    c.vPos = {128.0f, 25.0f, -128.0f};
    // The position is above the ground at 25 but does not sink, which shows that the terrain step
    // is skipped without a body.
    EXPECT_EQ(c.Update(1), 1);
    EXPECT_FLOAT_EQ(c.vPos.y, 25.0f);
    device.ClearCalls();
    // Render still reports success, so callers can walk all objects without checking each body
    // first.
    EXPECT_EQ(c.Render(0), 1);
    EXPECT_EQ(device.Count(D3DCall::DrawIndexedPrimitive), 0u);
    EXPECT_EQ(device.Count(D3DCall::DrawPrimitive), 0u);
}

// Each case runs one update and one render with a camera set, then reads dwNameColor. Notoriety
// bands decide the colour unless the name state or name mark overrides it.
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
    // Bands taken from the cases: 0–27 red, 28–121 and 122–126 lighter reds, 127–132 neutral,
    // 133–226 pale yellow, 227–255 yellow. Name state 1 with a mark, or state 2 alone, gives
    // purple. A mark on a player or item gives green, while a monster keeps neutral even at
    // notoriety 27.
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
    // The screen size and camera let Render find a screen anchor for the name.
    // TheLabelIsCentredOverTheHead shows that without a camera no label is placed.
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
        // The colour is checked after Render. Update alone is not relied on to compute it.
        c.Update(1);
        c.Render(0);
        // The exact ARGB value is compared, so any change of a band edge or shade fails a case.
        EXPECT_EQ(c.dwNameColor, k.colour);
        EXPECT_EQ(c.nNotoriety, k.notoriety) << "the label keeps the notoriety";
    }
}

// SetNotoriety both stores the value and colours the name. The value -99 does not replace the
// stored notoriety.
TEST_F(CharacterUpdateTest, SetNotorietyKeepsTheValueForMinus99)
{
    CCharacter c;
    c.SetNotoriety(27);
    EXPECT_EQ(c.nNotoriety, 27);
    EXPECT_EQ(c.dwNameColor, 0xFFFF0000u);
    c.dwNameColor = 0;
    // With -99 the stored 27 is kept, and the colour is worked out again from it: the zeroed
    // colour comes back as red.
    c.SetNotoriety(-99);
    EXPECT_EQ(c.nNotoriety, 27);
    EXPECT_EQ(c.dwNameColor, 0xFFFF0000u);
    c.SetNotoriety(227);
    EXPECT_EQ(c.dwNameColor, 0xFFFFFF00u);
}

// The name label is laid out during Render but not drawn there. Its left edge is the screen anchor
// minus half the text width, and its top is the anchor's y.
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
    // Anchor in world space: the feet at kGround plus 3 plus 1, directly above the position. This
    // matches the point at which Render places the label.
    const Vector3 anchor = camera.WorldToScreen({128.0f, kGround + 3.0f + 1.0f, -128.0f});
    const int width = c.txtName.GetSize(0).cx;
    ASSERT_GT(width, 0);
    EXPECT_STREQ(c.txtName.GetLineText(0), "Tester");
    // Integer layout: the anchor x is truncated first, and then half the width is taken away using
    // integer division.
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
        // rcName is zeroed so the next Render shows whether the label was placed again. A non-zero
        // top means it was laid out.
        c.rcName = {};
        c.Render(0);
        // With bShowLabel off, name state 0 leaves the label unplaced, while name state 2 still
        // places it.
        EXPECT_EQ(c.rcName.top != 0, state == 2) << int{state};
    }
    // Without a camera there is no anchor: no label.
    QuorGameEngine::g_pCurrentCamera = nullptr;
    // With no current camera there is no screen anchor, so the cleared rectangle stays zero even
    // though bShowLabel is 1.
    c.rcName = {};
    c.bShowLabel = 1;
    c.Render(0);
    EXPECT_EQ(c.rcName.top, 0);
}

// Persistent effects 0 to 72 (effect ids 7000 + index) and appear effect 3 (id 8003), all
// looping; the four decal textures in a package; a camera looking at (128, 20, -128); an own
// character in the registry's own handle.
class CharacterFrameTest : public CharacterUpdateTest {
protected:
    // Persistent slot i is bound to the effect with id 7000 + i. SlotEffect subtracts this base to
    // get the slot index back.
    static constexpr std::uint32_t kPersistentBase = 7000;
    static constexpr std::uint32_t kGlowEffect = 8003;

    // Builds on the base SetUp, then writes and loads the effect package, binds the persistent and
    // appear effects, mounts the decal textures, sets the camera and registers the own character.
    void SetUp() override
    {
        CharacterUpdateTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so this check stops
        // the rest of the setup from running on a half-built fixture.
        if (HasFatalFailure())
            return;
        QuorTools::EffectPak pak;
        const auto add = [&pak](std::uint32_t id) {
            QuorTools::EffectPakEntry entry;
            entry.id = id;
            entry.record.recordId = id;
            entry.record.name = "effect " + std::to_string(id);
            // Every effect loops, so a pair that is started stays alive until the character
            // releases it. It does not end by itself during a test.
            entry.record.loop = 1;
            pak.entries.push_back(entry);
        };
        // One entry for each persistent slot index, plus the glow effect at 8003. That makes
        // kPersistentSlots + 1 entries.
        for (int i = 0; i < QuorGameEngine::CEffect::kPersistentSlots; ++i)
            add(kPersistentBase + static_cast<std::uint32_t>(i));
        add(kGlowEffect);
        const std::string effects = install.dir.Str() + "/effects.qpe";
        ASSERT_TRUE(QuorTools::WriteEffectPak(effects, pak));
        ASSERT_EQ(g_EffectManager.Initialize(&device, 0, 0), 1);
        ASSERT_EQ(g_EffectManager.LoadQuorEffectPackage(effects.c_str(), 1), 1);
        // Binds each persistent slot to its looping effect. Tests can unbind a slot again by
        // passing nullptr, as effect 17 is later.
        for (int i = 0; i < QuorGameEngine::CEffect::kPersistentSlots; ++i)
            g_EffectManager.SetOutGongPersistEffect(i, g_EffectManager.GetEffect(kPersistentBase + i), 0, 0, 0);
        // Appear effect 3 is the glow that a ground item starts, as
        // AGroundItemTurnsOnceIn1800MsAndItsGlowStartsOnce checks.
        g_EffectManager.SetAppearEffect(3, g_EffectManager.GetEffect(kGlowEffect));

        using QuorTools::EncodeBmp;
        using QuorTools::SolidImage;
        std::vector<QuorTools::QpkEntry> textures;
        // The four decal textures: a plain shadow, two party rings and a guild ring. Each is an
        // 8x8 solid image whose colour includes its id, so the textures differ from each other.
        for (std::uint32_t id : {50000786u, 50001583u, 50001584u, 50002012u})
            textures.push_back({id, QuorTools::kQpkTexture, EncodeBmp(SolidImage(8, 8, 0xFF000000 | id), 24), {}, {}});
        const std::string pakPath = install.dir.Str() + "/decals.qpk";
        ASSERT_TRUE(QuorTools::WriteQpk(pakPath, textures));
        const char* paks[] = {pakPath.c_str()};
        ASSERT_EQ(QuorGameEngine::QuorPak::InitializeQuorPak(paks, 1), 1);

        QuorGameEngine::g_EngineInfo.wWidth = 1024;
        QuorGameEngine::g_EngineInfo.wHeight = 768;
        camera.SetProjection(0.7853982f, 0.75f, 1.0f, 1000.0f);
        camera.SetView({128.0f, 30.0f, -100.0f}, {128.0f, 20.0f, -128.0f}, {0.0f, 1.0f, 0.0f});
        QuorGameEngine::g_pCurrentCamera = &camera;

        // The local player's id and level 15 are what the decal tests and the monster-strength
        // labels compare against.
        g_LocalPlayer.dwCharId = kOwnId;
        g_LocalPlayer.wLevel = 15;
        MakeCharacter(own);
        // The key is built from the character id times 256 plus 1.
        own.dwKey = kOwnId * 256u + 1u;
        own.vPos = {120.0f, kGround, -128.0f};
        ownEntry.pObject = &own;
        // The registry's own-character entry points at own, so the character code can tell the
        // local player's character from others.
        g_pMyCharEntry = &ownEntry;
    }
    // Restores every global that the frame tests change, then runs the base TearDown last so the
    // map and device are still there while effects and paks are released.
    void TearDown() override
    {
        g_pMyCharEntry = nullptr;
        ownEntry.pObject = nullptr;
        g_bBlinded = 0;
        g_LocalPlayer.bPortalAllowed = 1;
        g_LocalPlayer.dwEnemyGuildId = 0;
        g_LocalPlayer.dwCharId = 0;
        g_LocalPlayer.wLevel = 0;
        g_GameOption.bShowDialogue = 0;
        // Tests replace the gauge-drawing hook with RecordGauge, so the engine's own gauge
        // renderer is put back here.
        g_pfnDrawEnergyGauge = QuorGameEngine::RenderEnergyGauge;
        Map::g_MapRender.ClearVisibleMapDecalList();
        QuorGameEngine::QuorPak::UninitializeQuorPak();
        g_EffectManager.Release();
        CharacterUpdateTest::TearDown();
    }

    // The persistent effect a slot shows; -1 when it holds no pair.
    static int SlotEffect(const CCharacter& c, int slot)
    {
        // Reads the handle without starting anything. An empty handle means the slot holds no
        // pair.
        const QuorGameEngine::EFFECTPACKAGEPAIR* pair = c.statusEffects[static_cast<std::size_t>(slot)].Get();
        if (pair == nullptr)
            return -1;
        // The loop returns on its first package, so only the first package's record id decides the
        // slot's effect index.
        for (const QuorGameEngine::EFFECTPACKAGE* package : pair->PackageList)
            return static_cast<int>(package->dwRecordId - kPersistentBase);
        // A pair with no packages returns -2. Tests never expect -2, so it shows up as a failed
        // comparison.
        return -2; // an empty pair
    }

    // The own character's id. It also serves as the party leader id in the decal cases.
    static constexpr DWORD kOwnId = 400000001;
    QuorGameEngine::CCamera camera;
    CCharacter own;
    CWorldObjectEntry ownEntry;
};

// The effect table maps an id to a value. Depending on the character's kind, an id fills one
// status slot with a persistent effect, an owner value and an owner time.
TEST_F(CharacterFrameTest, StatusEffectsFollowTheEffectTableByKind)
{
    struct Case {
        const char* what;
        BYTE kind;
        std::map<int, int> table; // id -> value
        BYTE effect57, effect59, auraKind, auraLevel;
        int frames;
        int slot;
        int effect; // -1: none
        std::uintptr_t owner;
        DWORD time;
    };
    // Columns after the flags are the number of frames run, the slot, the persistent effect index
    // (or -1), the expected pOwner and the expected dwOwnerTime. Owner time grows by 33 ms for
    // each frame after the first: three frames give 66, two give 33.
    const Case cases[] = {
        {"a player's 32", OBJ_PLAYER, {{32, 7000}}, 0, 0, 0, 0, 1, 0, 0, 7000, 0},
        {"kept alive, its owner time growing", OBJ_PLAYER, {{32, 7000}}, 0, 0, 0, 0, 3, 0, 0, 7000, 66},
        {"32 is for players only", OBJ_MONSTER, {{32, 7000}}, 0, 0, 0, 0, 2, 0, -1, 0, 0},
        {"95 on a player", OBJ_PLAYER, {{95, 10}}, 0, 0, 0, 0, 1, 9, 22, 10, 0},
        {"95 on a monster", OBJ_MONSTER, {{95, 10}}, 0, 0, 0, 0, 1, 9, 22, 10, 0},
        {"95 on a pet", OBJ_PET, {{95, 10}}, 0, 0, 0, 0, 1, 9, 22, 10, 0},
        {"an NPC keeps none", OBJ_NPC, {{95, 10}}, 0, 0, 0, 0, 1, 9, -1, 0, 0},
        {"an item keeps none", OBJ_ITEM, {{95, 10}}, 0, 0, 0, 0, 1, 9, -1, 0, 0},
        {"65 on a pet", OBJ_PET, {{65, 3}}, 0, 0, 0, 0, 1, 3, 6, 3, 0},
        {"65 is for pets only", OBJ_PLAYER, {{65, 3}}, 0, 0, 0, 0, 1, 3, -1, 0, 0},
        {"92 on a monster", OBJ_MONSTER, {{92, 3}}, 0, 0, 0, 0, 1, 8, 18, 3, 0},
        {"127 carries 5000", OBJ_MONSTER, {{127, 3}}, 0, 0, 0, 0, 1, 21, 26, 5000, 0},
        {"164 carries 3000", OBJ_PET, {{168, 3}}, 0, 0, 0, 0, 1, 25, 64, 3000, 0},
        {"165 alone", OBJ_PLAYER, {{165, 100}}, 0, 0, 0, 0, 1, 26, 65, 100, 0},
        {"169 wins over 165", OBJ_MONSTER, {{165, 100}, {169, 200}}, 0, 0, 0, 0, 1, 26, 65, 200, 0},
        {"171 alone", OBJ_PLAYER, {{171, 300}}, 0, 0, 0, 0, 1, 28, 67, 300, 0},
        {"aura kind 1", OBJ_PLAYER, {{152, 1}, {150, 44}}, 0, 0, 1, 0, 1, 29, 36, 44, 0},
        {"aura kind 5 level 3", OBJ_PLAYER, {{154, 1}}, 0, 0, 5, 3, 1, 29, 55, 0, 0},
        {"aura kind 6 adds nothing", OBJ_PLAYER, {{150, 9}}, 0, 0, 6, 2, 1, 29, 10, 9, 0},
        {"aura past the persistent effects", OBJ_PLAYER, {{150, 9}}, 0, 0, 1, 8, 2, 29, -1, 0, 0},
        {"aura for players only", OBJ_MONSTER, {{150, 9}}, 0, 0, 1, 0, 1, 29, -1, 0, 0},
        {"flag 57", OBJ_PLAYER, {}, 1, 0, 0, 0, 1, 30, 57, 1000, 0},
        {"flag 59", OBJ_PLAYER, {}, 0, 1, 0, 0, 2, 31, 59, 1000, 33},
        {"the flags, not the table", OBJ_PLAYER, {{57, 1}, {59, 1}}, 0, 0, 0, 0, 1, 30, -1, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CCharacter c;
        MakeCharacter(c, k.kind);
        c.vPos = {128.0f, kGround, -128.0f};
        for (const auto& [id, value] : k.table)
            c.effectTable[id] = {1, value};
        c.bEffect57 = k.effect57;
        c.bEffect59 = k.effect59;
        c.byAuraKind = k.auraKind;
        c.byAuraLevel = k.auraLevel;
        // Several frames show that a kept pair is updated, not started again, so its owner time
        // keeps growing.
        for (int frame = 0; frame < k.frames; ++frame)
            c.Update(1);
        // ASSERT, because the field checks below dereference the pair whenever an effect is
        // expected.
        ASSERT_EQ(SlotEffect(c, k.slot), k.effect);
        for (int slot = 0; slot < CCharacter::kStatusSlots; ++slot) {
            if (slot != k.slot) {
                EXPECT_EQ(SlotEffect(c, slot), -1) << "slot " << slot;
            }
        }
        if (k.effect < 0)
            continue;
        const QuorGameEngine::EFFECTPACKAGEPAIR* pair = c.statusEffects[static_cast<std::size_t>(k.slot)].Get();
        // pOwner is compared as an integer because the case table stores plain numbers such as
        // 7000 or 22.
        EXPECT_EQ(pair->pOwner, k.owner);
        // Owner time counts milliseconds since the pair started: 0 on the first frame, then 33
        // more each frame at scale 1.
        EXPECT_EQ(pair->dwOwnerTime, k.time);
        EXPECT_EQ(pair->bShow, 1);
        EXPECT_EQ(pair->pParentTM, &c.matWorld) << "it follows the body";
        // Releasing the character's parts lets go of its pairs. The check after the loop shows
        // that nothing stays active.
        c.ReleaseParts();
    }
    // Nothing is left of the objects but released pairs.
    g_EffectManager.UpdateEffect(0);
    EXPECT_TRUE(g_EffectManager.GetActivePairs().empty());
}

// Removing the table entry ends the pair on the next Update. A slot whose persistent effect is
// unbound starts nothing and is tried again each frame until an effect is bound.
TEST_F(CharacterFrameTest, AStatusEffectEndsWithItsIdAndOneTheEngineCannotStartLeavesNothing)
{
    CCharacter c;
    MakeCharacter(c);
    c.vPos = {128.0f, kGround, -128.0f};
    c.effectTable[32] = {1, 7000};
    c.Update(1);
    // A copy of the handle. After the manager dequeues the pair, this copy reads null too, which
    // shows that handles follow the manager's state.
    const QuorGameEngine::sEffectPairHandle started = c.statusEffects[0];
    ASSERT_NE(started.Get(), nullptr);
    c.Update(1);
    EXPECT_EQ(c.statusEffects[0].Get(), started.Get()) << "kept, not spawned again";
    c.effectTable.erase(32);
    c.Update(1);
    EXPECT_EQ(c.statusEffects[0].Get(), nullptr);
    g_EffectManager.UpdateEffect(0);
    // The copy turns null only after UpdateEffect, not when the slot was cleared.
    EXPECT_EQ(started.Get(), nullptr) << "dequeued";
    EXPECT_TRUE(g_EffectManager.GetActivePairs().empty());

    // Effect 17 (id 99) is not bound: tried every frame, holding no pair.
    g_EffectManager.SetOutGongPersistEffect(17, nullptr, 0, 0, 0);
    c.effectTable[99] = {1, 1};
    for (int frame = 0; frame < 3; ++frame) {
        c.Update(1);
        EXPECT_EQ(SlotEffect(c, 12), -1);
        g_EffectManager.UpdateEffect(0);
        EXPECT_TRUE(g_EffectManager.GetActivePairs().empty()) << "frame " << frame;
    }
    // Binding the effect again is enough; the next Update starts it because nothing marks the slot
    // as failed.
    g_EffectManager.SetOutGongPersistEffect(17, g_EffectManager.GetEffect(kPersistentBase + 17), 0, 0, 0);
    c.Update(1);
    EXPECT_EQ(SlotEffect(c, 12), 17) << "tried again";
}

// Row 24 alternates: a pair is started on even frames and released on odd frames. Which effect is
// used depends on which of ids 34, 64, 94 and 124 are in the table.
TEST_F(CharacterFrameTest, Row24StartsOnOneFrameAndReleasesOnTheNext)
{
    struct Case {
        std::vector<int> ids;
        int effect;
    };
    // The cases show a priority: 34 with 64 gives effect 3; 124, 94 and 64 give 15; 124 with 94
    // gives 23; 124 alone gives 24.
    const Case cases[] = {{{34, 64}, 3}, {{124, 94, 64}, 15}, {{124, 94}, 23}, {{124}, 24}};
    for (const Case& k : cases) {
        CCharacter c;
        MakeCharacter(c);
        c.vPos = {128.0f, kGround, -128.0f};
        for (int id : k.ids)
            c.effectTable[id] = {1, 1};
        for (int frame = 0; frame < 4; ++frame) {
            c.Update(1);
            // Frames 0 and 2 hold the pair and frames 1 and 3 have released it, so the slot is
            // empty every other frame.
            EXPECT_EQ(SlotEffect(c, 24), frame % 2 == 0 ? k.effect : -1) << "frame " << frame;
        }
        // With the table cleared, two more updates cover both halves of the cycle, and the slot
        // must stay empty.
        c.effectTable.clear();
        c.Update(1);
        c.Update(1);
        EXPECT_EQ(SlotEffect(c, 24), -1);
        c.ReleaseParts();
    }
    // Monsters have no row 24.
    CCharacter monster;
    MakeCharacter(monster, OBJ_MONSTER);
    monster.effectTable[34] = {1, 1};
    monster.Update(1);
    EXPECT_EQ(SlotEffect(monster, 24), -1);
}

// The slot 25 pair ends once its owner time reaches 3000 ms. It then erases ids 164 and 168 from
// the table, so nothing starts it again.
TEST_F(CharacterFrameTest, Row25EndsAt3000MsAndErasesBothIds)
{
    CCharacter c;
    MakeCharacter(c, OBJ_MONSTER);
    c.vPos = {128.0f, kGround, -128.0f};
    c.effectTable[164] = {1, 1};
    c.effectTable[168] = {1, 1};
    c.effectTable[95] = {1, 1};
    c.Update(1);
    QuorGameEngine::EFFECTPACKAGEPAIR* pair = c.statusEffects[25].Get();
    ASSERT_NE(pair, nullptr);
    // Setting the owner time by hand avoids running about 90 frames to reach the limit.
    pair->dwOwnerTime = 2999;
    c.Update(1);
    ASSERT_EQ(c.statusEffects[25].Get(), pair) << "alive at 2999 ms";
    // At 2999 the pair survives and gains a frame: 2999 + 33 = 3032. So the check is made before
    // the time is advanced, against the value that was stored.
    EXPECT_EQ(pair->dwOwnerTime, 3032u);
    pair->dwOwnerTime = 3000;
    c.Update(1);
    // At exactly 3000 the pair is released in this update. The limit is inclusive.
    EXPECT_EQ(c.statusEffects[25].Get(), nullptr) << "gone at 3000 ms";
    EXPECT_EQ(c.effectTable.count(164), 0u);
    EXPECT_EQ(c.effectTable.count(168), 0u);
    // Only the two ids of this row are erased. Id 95, which feeds slot 9, stays in the table.
    EXPECT_EQ(c.effectTable.count(95), 1u) << "other ids stay";
    c.Update(1);
    EXPECT_EQ(SlotEffect(c, 25), -1) << "not started again";
}

// While Update(0) runs out of view, pairs are hidden but their timing keeps counting, except slots
// 30 and 31, which stand still. The table is not read. Visible again, everything is shown once
// more.
TEST_F(CharacterFrameTest, OutOfViewEffectsKeepTheirTimingHiddenAndShowAgain)
{
    CCharacter c;
    MakeCharacter(c);
    c.vPos = {128.0f, kGround, -128.0f};
    c.effectTable[32] = {1, 1};
    c.bEffect57 = 1;
    // Part 1 gets model 755, whose mesh effect gives a pair that is checked for hiding as well.
    c.SetPart(1, 755, 8, 0, 2);
    // An empty handle in the extra-effect list is removed during the next Update.
    c.extraEffects.push_back({});
    c.Update(1);
    QuorGameEngine::EFFECTPACKAGEPAIR* pair = c.statusEffects[0].Get();
    QuorGameEngine::EFFECTPACKAGEPAIR* flag = c.statusEffects[30].Get();
    QuorGameEngine::EFFECTPACKAGEPAIR* part = c.parts[1].GetMeshEffectPair().Get();
    ASSERT_NE(pair, nullptr);
    ASSERT_NE(flag, nullptr);
    ASSERT_NE(part, nullptr);
    EXPECT_TRUE(c.extraEffects.empty()) << "an ended extra effect is dropped";
    // The slot 30 pair is added again as an extra effect, to show that extra effects are hidden
    // out of view.
    c.extraEffects.push_back(QuorGameEngine::CEffect::MakePairHandle(flag));
    // At scale 2 each frame counts 66 ms, which is what the owner time below is measured in.
    QuorGameEngine::g_fFrameScale = 2.0f;
    // Out of view the table is not read, so this removal does not release slot 0.
    c.effectTable.erase(32); // not looked at out of view
    c.Update(0);
    c.Update(0);
    ASSERT_EQ(c.statusEffects[0].Get(), pair);
    // The pair started at 0 on the first visible frame, and two hidden frames of 66 ms make 132.
    EXPECT_EQ(pair->dwOwnerTime, 132u) << "two frames of 66 ms";
    EXPECT_EQ(pair->bShow, 0);
    // Slot 30 keeps its owner time of 0 while out of view, unlike slot 0.
    EXPECT_EQ(flag->dwOwnerTime, 0u) << "slots 30 and 31 stand still";
    EXPECT_EQ(flag->bShow, 0) << "hidden as an extra effect";
    EXPECT_EQ(part->bShow, 0);
    c.effectTable[32] = {1, 1};
    c.Update(1);
    EXPECT_EQ(pair->bShow, 1);
    EXPECT_EQ(pair->dwOwnerTime, 198u);
    EXPECT_EQ(part->bShow, 1);
    EXPECT_EQ(flag->bShow, 1);
    // Hidden, the body's own effect is not shown (a head model serves as a body with effects).
    CCharacter head;
    head.byKind = OBJ_PLAYER;
    head.SetModel(755, 8, 0, -1);
    // A model with a mesh effect acts as a body that owns an effect pair, so the hidden state can
    // be checked on the body's own effect.
    head.model.MakeMeshEffect(1);
    QuorGameEngine::EFFECTPACKAGEPAIR* body = head.model.GetMeshEffectPair().Get();
    ASSERT_NE(body, nullptr);
    // The hidden state hides the body's effect even though Update is called with 1 (in view).
    head.byState = OBJSTATE_HIDDEN;
    head.Update(1);
    EXPECT_EQ(body->bShow, 0);
    head.byState = 0;
    head.Update(1);
    EXPECT_EQ(body->bShow, 1);
}

// The call counter of the decal hook.
CCharacter* g_pHooked = nullptr;
// How many times the hook has been called since the last reset.
int g_nHookCalls = 0;
std::size_t g_nDecalsAtHook = 0;
// Stored in pfnDecalHook. It records which character called it and how many decals were visible at
// that moment.
void DecalHook(CCharacter* c)
{
    g_pHooked = c;
    ++g_nHookCalls;
    // Reading the count inside the hook shows whether the decal was added before the hook ran.
    g_nDecalsAtHook = Map::g_MapRender.GetVisibleDecalCount();
}

// One Update for each case lays one ground decal, or none. The texture, colour, style and size
// depend on party, leadership, alliance, guild ring, guild war, kind, model and blindness,
// compared with the own character.
TEST_F(CharacterFrameTest, TheGroundDecalShowsShadowsPartyRingsGuildRingsAndWarColours)
{
    constexpr DWORD kOwnParty = 10;
    constexpr DWORD kSecondParty = 20;
    constexpr DWORD kOtherId = 400000500;
    struct Case {
        const char* what;
        bool isOwn;
        BYTE kind;
        DWORD party, leader, alliance; // the object's; the own character shares the alliance
        int guildRing;
        DWORD guild;
        bool war;
        bool blinded;
        int modelId;
        int texture; // 0: no decal
        DWORD colour;
        BYTE style;
        float factor;
    };
    // Texture ids with styles: 50000786 shadow (0), 50001584 leader ring (1), 50001583 member ring
    // (2), 50002012 guild ring (3). Size is sqrt(8) times the factor, for example 2.828 × 1.1 =
    // 3.111, or × 1.5 = 4.243 for the guild ring outside a war.
    const Case cases[] = {
        {"a plain shadow", false, OBJ_PLAYER, 0, 0, 0, 0, 0, false, false, 790, 50000786, 0xFFFFFF80, 0, 1.1f},
        {"the own leader", true, OBJ_PLAYER, kOwnParty, kOwnId, 0, 0, 0, false, false, 790, 50001584, 0xFF00FF80, 1,
         1.1f},
        {"a member keeps the shadow", false, OBJ_PLAYER, kOwnParty, kOwnId, 0, 0, 0, false, false, 790, 50000786,
         0xFF00FF80, 0, 1.1f},
        {"another leader", false, OBJ_PLAYER, 30, kOtherId, 0, 0, 0, false, false, 790, 50001584, 0xFF00FF80, 1, 1.1f},
        {"the own member with an alliance", true, OBJ_PLAYER, kOwnParty, kOtherId, kSecondParty, 0, 0, false, false,
         790, 50001583, 0xFF1080FF, 2, 1.1f},
        {"the own party's leader", false, OBJ_PLAYER, kOwnParty, kOtherId, kSecondParty, 0, 0, false, false, 790,
         50001584, 0xFF1080FF, 1, 1.1f},
        {"the second party's member", false, OBJ_PLAYER, kSecondParty, 5, kOwnParty, 0, 0, false, false, 790, 50001583,
         0xFFFF4310, 2, 1.1f},
        {"another party", false, OBJ_PLAYER, 30, 5, 40, 0, 0, false, false, 790, 50001583, 0xFFFFD375, 2, 1.1f},
        {"the guild ring", false, OBJ_PLAYER, 0, 0, 0, 1, 0, false, false, 790, 50002012, 0xFFFFFF80, 3, 1.5f},
        {"a party ring before the guild ring", false, OBJ_PLAYER, 30, 5, 0, 1, 0, false, false, 790, 50000786,
         0xFF00FF80, 0, 1.1f},
        {"war: the own guild", false, OBJ_PLAYER, 0, 0, 0, 1, 77, true, false, 790, 50001583, 0xFF1080FF, 2, 1.1f},
        {"war: the own character", true, OBJ_PLAYER, 0, 0, 0, 0, 77, true, false, 790, 50001583, 0xFF1080FF, 2, 1.1f},
        {"war: the enemy guild", false, OBJ_PLAYER, 30, kOtherId, 0, 0, 88, true, false, 790, 50001583, 0xFFFF4310, 2,
         1.1f},
        {"war: a third guild keeps its ring", false, OBJ_PLAYER, 0, 0, 0, 1, 99, true, false, 790, 50002012, 0xFFFFFF80,
         3, 1.1f},
        {"the small NPC", false, OBJ_NPC, 0, 0, 0, 0, 0, false, false, 1136, 50000786, 0xFFFFFF80, 0, 0.2f},
        {"another NPC", false, OBJ_NPC, 0, 0, 0, 0, 0, false, false, 790, 50000786, 0xFFFFFF80, 0, 1.1f},
        {"a monster", false, OBJ_MONSTER, 0, 0, 0, 1, 0, true, false, 790, 50000786, 0xFFFFFF80, 0, 1.1f},
        {"blinded: others have none", false, OBJ_PLAYER, 0, 0, 0, 0, 0, false, true, 790, 0, 0, 0, 0.0f},
        {"blinded: the own character keeps it", true, OBJ_PLAYER, 0, 0, 0, 0, 0, false, true, 790, 50000786, 0xFFFFFF80,
         0, 1.1f},
    };
    // The base size comes from a 2 × 2 footprint, whose diagonal is sqrt(8) ≈ 2.828. Model 1136
    // scales it by 0.2 and most others by 1.1.
    const float diagonal = std::sqrt(8.0f); // the 2 x 2 footprint
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CCharacter other;
        // Own-character cases work on the fixture's own, which is registered as the local player's
        // character. Other cases use a fresh character built just for that case.
        CCharacter& c = k.isOwn ? own : other;
        if (!k.isOwn) {
            MakeCharacter(c, k.kind);
            c.SetModel(k.modelId, 1, 0, kIdle);
            c.dwKey = kOtherId * 256u + 1u;
        }
        c.vPos = {130.0f, kGround, -126.0f};
        c.dwPartyId = k.party;
        c.dwPartyLeaderId = k.leader;
        c.dwAllianceId = k.alliance;
        c.nGuildMarkRing = k.guildRing;
        c.dwGuildId = k.guild;
        c.byGuildWarState = k.war ? 2 : 0;
        // These run after c's fields are set, so for own they overwrite its party, alliance and
        // guild. The next block puts the case's party and alliance back.
        own.dwPartyId = kOwnParty;
        own.dwAllianceId = kSecondParty;
        own.dwGuildId = 77;
        own.dwEnemyGuildId = 88;
        own.byGuildWarState = k.war ? 2 : 0;
        // Only party and alliance are put back. The own guild stays 77 and the enemy guild 88 in
        // every case.
        if (k.isOwn) {
            own.dwPartyId = k.party;
            own.dwAllianceId = k.alliance;
        }
        g_bBlinded = k.blinded ? 1 : 0;
        // The hook is set on every case's character so each Update can report the decal it added.
        c.pfnDecalHook = DecalHook;
        g_nHookCalls = 0;
        g_pHooked = nullptr;
        g_LocalPlayer.bPortalAllowed = 1;
        Map::g_MapRender.ClearVisibleMapDecalList();
        c.Update(1);
        if (k.texture == 0) {
            EXPECT_EQ(Map::g_MapRender.GetVisibleDecalCount(), 0u);
            EXPECT_EQ(g_nHookCalls, 0);
        } else {
            ASSERT_EQ(Map::g_MapRender.GetVisibleDecalCount(), 1u);
            EXPECT_EQ(c.decal.m_pTexture, QuorGameEngine::QuorPak::GetTexture(k.texture, 1));
            EXPECT_NE(c.decal.m_pTexture, nullptr);
            EXPECT_EQ(c.decal.m_dwColor, k.colour);
            EXPECT_EQ(c.decal.m_byKind, k.style);
            EXPECT_NEAR(c.decal.m_fSize, diagonal * k.factor, 1e-4f);
            EXPECT_FLOAT_EQ(c.decal.m_fX, 130.0f);
            EXPECT_FLOAT_EQ(c.decal.m_fZ, -126.0f);
            EXPECT_EQ(c.decal.m_bDepthTest, 1);
            EXPECT_EQ(c.decal.m_bCheckMapObject, 0) << "laid on the terrain";
            EXPECT_EQ(g_nHookCalls, 1);
            EXPECT_EQ(g_pHooked, &c);
            EXPECT_EQ(g_nDecalsAtHook, 1u) << "after the decal was added";
        }
        // Portal use is cleared only when the own character has both a party and an alliance, as
        // in the own member with an alliance.
        EXPECT_EQ(g_LocalPlayer.bPortalAllowed, k.isOwn && k.party != 0 && k.alliance != 0 ? 0 : 1);
        // own lives across cases, so its hook is removed. The other character is destroyed at the
        // end of each case.
        own.pfnDecalHook = nullptr;
    }

    // Hidden or out of view: no decal.
    for (const auto& [state, visible] : {std::pair{OBJSTATE_HIDDEN, 1}, std::pair{BYTE{0}, 0}}) {
        CCharacter c;
        MakeCharacter(c);
        c.vPos = {130.0f, kGround, -126.0f};
        c.byState = state;
        g_bBlinded = 0;
        Map::g_MapRender.ClearVisibleMapDecalList();
        c.Update(visible);
        EXPECT_EQ(Map::g_MapRender.GetVisibleDecalCount(), 0u) << int{state} << " " << visible;
    }
}

// The shadow decal's opacity cut follows the model's alpha. The expected values fit 255 minus 240
// times alpha: 1 gives 15, 0.5 gives 135 and 0.25 gives 195.
TEST_F(CharacterFrameTest, TheShadowFadesWithTheBody)
{
    CCharacter c;
    MakeCharacter(c, OBJ_MONSTER);
    c.vPos = {128.0f, kGround, -128.0f};
    c.Update(1);
    // A fully opaque body gives the lowest cut, 15.
    EXPECT_EQ(c.decal.m_nOpacityCut, 15) << "opaque";
    c.model.SetAlphaValue(0.5f);
    c.Update(1);
    // Alpha 0.5: 255 − 0.5 × 240 = 135.
    EXPECT_EQ(c.decal.m_nOpacityCut, 255 - 120);
    c.bFollowTerrain = 0;
    c.model.SetAlphaValue(0.25f);
    c.Update(1);
    EXPECT_EQ(c.decal.m_nOpacityCut, 255 - 60) << "also off the terrain";
}

// With bPulse set, a sub-kind 4 character grows from scale 1.0 to 1.2 in 1500 ms and shrinks back
// in another 1500 ms. Frames run at 33 or 66 ms, so the rate must follow the frame scale.
TEST_F(CharacterFrameTest, TheClassPulseGrowsAndShrinksInOneAndAHalfSecondsAtAnyFrameRate)
{
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        QuorGameEngine::g_fFrameScale = scale;
        // One frame lasts 33 ms at scale 1 and 66 ms at scale 2. The elapsed bounds below allow a
        // single frame of overshoot.
        const auto frameMs = static_cast<int>(scale * 33.0f);
        CCharacter c;
        MakeCharacter(c);
        c.bySubKind = 4;
        c.vPos = {128.0f, kGround, -128.0f};
        c.bPulse = 1;
        int elapsed = 0;
        // The 3000 ms bound stops the loop if the scale never reaches 1.2.
        while (c.fScale < 1.2f && elapsed < 3000) {
            c.Update(1);
            elapsed += frameMs;
            EXPECT_FLOAT_EQ(c.model.GetLocalScale().x, c.fScale);
        }
        EXPECT_FLOAT_EQ(c.fScale, 1.2f);
        EXPECT_GE(elapsed, 1500);
        EXPECT_LT(elapsed, 1500 + frameMs);
        // Held at the top; the body's scale is not set while nothing changes.
        c.model.SetLocalScale({3.0f, 3.0f, 3.0f});
        c.Update(1);
        EXPECT_FLOAT_EQ(c.fScale, 1.2f);
        EXPECT_FLOAT_EQ(c.model.GetLocalScale().y, 3.0f);
        c.bPulse = 0;
        elapsed = 0;
        while (c.fScale > 1.0f && elapsed < 3000) {
            c.Update(1);
            elapsed += frameMs;
        }
        EXPECT_FLOAT_EQ(c.fScale, 1.0f);
        EXPECT_FLOAT_EQ(c.model.GetLocalScale().z, 1.0f);
        EXPECT_GE(elapsed, 1500);
        EXPECT_LT(elapsed, 1500 + frameMs);
    }
    // Other classes do not pulse.
    CCharacter c;
    MakeCharacter(c);
    c.bPulse = 1;
    c.Update(1);
    // Default sub-kind 1 ignores bPulse, and its scale stays 1.0.
    EXPECT_FLOAT_EQ(c.fScale, 1.0f);
}

// A ground item turns by the clock: half a turn after 900 ms and a whole turn after 1800 ms, from
// any start time. Its glow effect is started once, at the item's place, and hidden out of view.
TEST_F(CharacterFrameTest, AGroundItemTurnsOnceIn1800MsAndItsGlowStartsOnce)
{
    CCharacter item;
    MakeCharacter(item, OBJ_ITEM);
    item.vPos = {128.0f, kGround, -128.0f};
    item.bGroundEffect = 1;
    // Two start times, one larger and one smaller than the first, show that the facing depends on
    // the time passed, not on the time's absolute value.
    for (DWORD start : {DWORD{90000}, DWORD{12345}}) {
        QuorGameEngine::g_dwCurTime = start;
        item.Update(1);
        const float facing = item.fFacing;
        QuorGameEngine::g_dwCurTime = start + 900;
        item.Update(1);
        // remainder folds the change into −π..π, so half a turn shows as π whichever way it
        // wrapped.
        EXPECT_NEAR(std::fabs(std::remainder(item.fFacing - facing, 6.2831853f)), 3.1415927f, 0.01f) << "half a turn";
        QuorGameEngine::g_dwCurTime = start + 1800;
        item.Update(1);
        EXPECT_NEAR(std::remainder(item.fFacing - facing, 6.2831853f), 0.0f, 1e-4f) << "a whole turn";
    }
    QuorGameEngine::EFFECTPACKAGEPAIR* glow = item.pGroundEffect.Get();
    ASSERT_NE(glow, nullptr);
    // The active pairs are counted by hand. After six updates there must be exactly one, the glow.
    std::size_t pairs = 0;
    for (const QuorGameEngine::EFFECTPACKAGEPAIR* pair : g_EffectManager.GetActivePairs()) {
        (void)pair;
        ++pairs;
    }
    EXPECT_EQ(pairs, 1u) << "started once";
    EXPECT_EQ((*glow->PackageList.begin())->dwRecordId, kGlowEffect);
    // The glow sits 0.5 above the ground at the item's x. With no parent transform it does not
    // follow the item.
    EXPECT_FLOAT_EQ(glow->matWorld.m[3][1], kGround + 0.5f);
    EXPECT_FLOAT_EQ(glow->matWorld.m[3][0], 128.0f);
    EXPECT_EQ(glow->pParentTM, nullptr) << "it stays where the item lies";
    item.Update(0);
    EXPECT_EQ(glow->bShow, 0);
}

// Every gauge drawn, as the engine would be asked to draw it.
struct GaugeCall {
    // The screen position, the gauge width, the value and its maximum, as passed to the gauge
    // hook.
    int x, y, width, value, max;
    DWORD fill, back;
    int height;
    bool operator==(const GaugeCall&) const = default;
};
// Filled by RecordGauge. Tests clear it before each Render and compare the whole list.
std::vector<GaugeCall> g_Gauges;
// Stands in for g_pfnDrawEnergyGauge and stores each call in order without drawing anything.
void RecordGauge(int x, int y, int width, int value, int max, DWORD fill, DWORD back, int height)
{
    g_Gauges.push_back({x, y, width, value, max, fill, back, height});
}

// The own character draws three gauges above the head: charge points out of 5, life and mana, all
// from g_LocalPlayer. A monster draws one gauge from its own values. Turning a gauge on also turns
// on the label.
TEST_F(CharacterFrameTest, GaugesAboveTheHead)
{
    g_pfnDrawEnergyGauge = RecordGauge;
    g_LocalPlayer.byChargePoints = 3;
    g_LocalPlayer.wLife = 700;
    g_LocalPlayer.wMaxLife = 1000;
    g_LocalPlayer.wMana = 20;
    g_LocalPlayer.wMaxMana = 80;
    own.vPos = {128.0f, kGround, -128.0f};
    own.Update(1);
    own.bShowGauge = 1;
    own.bOwnGauges = 1;
    own.bShowLabel = 0;
    own.dwGaugeColor = 0xFFFF0000;
    g_Gauges.clear();
    own.Render(0);
    // The gauge anchor is 4 units above the feet. Gauges are 80 wide, centred by taking 40 from
    // the truncated x.
    const Vector3 anchor = camera.WorldToScreen({128.0f, kGround + 4.0f, -128.0f});
    const int x = static_cast<int>(anchor.x) - 40;
    const int y = static_cast<int>(anchor.y);
    // Three gauges, each 5 pixels high, stacked upward: charge at y − 13, life at y − 8 in the
    // character's gauge colour, and mana at y − 3.
    const std::vector<GaugeCall> ownGauges = {{x, y - 13, 80, 3, 5, 0xFFFFCC99, 0xFF000000, 5},
                                              {x, y - 8, 80, 700, 1000, 0xFFFF0000, 0xFF000000, 5},
                                              {x, y - 3, 80, 20, 80, 0xFF0000FF, 0xFF000000, 5}};
    EXPECT_EQ(g_Gauges, ownGauges);
    // Render switches on bShowLabel when a gauge is shown, and the label's top is then placed at
    // the anchor's y.
    EXPECT_EQ(own.bShowLabel, 1) << "a gauge brings its label";
    EXPECT_EQ(own.rcName.top, y);

    CCharacter monster;
    MakeCharacter(monster, OBJ_MONSTER);
    monster.vPos = {128.0f, kGround, -128.0f};
    monster.wGauge = 40;
    monster.wGaugeMax = 100;
    monster.dwGaugeColor = 0xFFFF8000;
    monster.bShowGauge = 1;
    monster.bShowLabel = 0;
    monster.Update(1);
    g_Gauges.clear();
    monster.Render(0);
    // A monster's single gauge sits at y − 5 and uses its own wGauge, wGaugeMax and colour.
    EXPECT_EQ(g_Gauges, (std::vector<GaugeCall>{{x, y - 5, 80, 40, 100, 0xFFFF8000, 0xFF000000, 5}}));
    EXPECT_EQ(monster.bShowLabel, 1);
    monster.bShowGauge = 0;
    g_Gauges.clear();
    monster.Render(0);
    EXPECT_TRUE(g_Gauges.empty());
}

// The label text, font height and line colours depend on kind: store title, guild line, monster
// strength against the local level 15, NPC guild and pet. Lines are joined with '|' for
// comparison.
TEST_F(CharacterFrameTest, LabelsByKind)
{
    constexpr DWORD kEnemy = 88;
    const std::string longTitle(300, 'T');
    struct Case {
        const char* what;
        BYTE kind;
        BYTE store, nameState, nameMark;
        DWORD guild;
        WORD level;
        bool npcRecord;
        DWORD npcGuild;
        std::string text;
        int height;
        DWORD line0, line1;
    };
    // Monster strength by level minus 15: +10 Very Strong, +5 Strong, +2 to +4 Little Strong, −1
    // to +1 Almost Same, −4 to −2 Little Weak, −9 to −5 Weak, −10 Very Weak. Level 0 shows no
    // strength line. Font heights: 12 for stores, items and monsters, 14 for players with a guild
    // or none and for NPCs, 13 for pets.
    const Case cases[] = {
        {"a store", OBJ_PLAYER, 1, 0, 0, 5, 0, false, 0, "Shop (Tester)|Cheap", 12, 0xFF00CC00, 0xFFFFFFA6},
        {"a purple store", OBJ_PLAYER, 1, 2, 0, 0, 0, false, 0, "Shop (Tester)|Cheap", 12, 0xFFB72EF7, 0xFFB72EF7},
        {"a green store", OBJ_PLAYER, 1, 0, 1, 0, 0, false, 0, "Shop (Tester)|Cheap", 12, 0xFF00FF00, 0xFF00FF00},
        {"the enemy guild", OBJ_PLAYER, 0, 0, 0, kEnemy, 0, false, 0, "[Wolves]Elder|Tester", 14, 0xFF66CCFF,
         0xFFFFFFC8},
        {"another guild", OBJ_PLAYER, 0, 0, 1, 5, 0, false, 0, "[Wolves]Elder|Tester", 14, 0xFF00FF00, 0xFF00FF00},
        {"no guild", OBJ_PLAYER, 0, 0, 0, 0, 0, false, 0, "Tester", 14, 0xFFFFFFC8, 0xFFFFFFC8},
        {"a ground item", OBJ_ITEM, 0, 0, 1, 0, 0, false, 0, "Tester", 12, 0xFF00FF00, 0xFF00FF00},
        {"level 25", OBJ_MONSTER, 0, 0, 0, 0, 25, false, 0, "Tester(Level 25)|Very Strong", 12, 0xFFFFFFC8, 0xFFFF0000},
        {"level 20", OBJ_MONSTER, 0, 0, 0, 0, 20, false, 0, "Tester(Level 20)|Strong", 12, 0xFFFFFFC8, 0xFFFF4B4B},
        {"level 19", OBJ_MONSTER, 0, 0, 0, 0, 19, false, 0, "Tester(Level 19)|Little Strong", 12, 0xFFFFFFC8,
         0xFFFF9696},
        {"level 17", OBJ_MONSTER, 0, 0, 0, 0, 17, false, 0, "Tester(Level 17)|Little Strong", 12, 0xFFFFFFC8,
         0xFFFF9696},
        {"level 16", OBJ_MONSTER, 0, 0, 0, 0, 16, false, 0, "Tester(Level 16)|Almost Same", 12, 0xFFFFFFC8, 0xFFFFFFFF},
        {"level 15", OBJ_MONSTER, 0, 0, 0, 0, 15, false, 0, "Tester(Level 15)|Almost Same", 12, 0xFFFFFFC8, 0xFFFFFFFF},
        {"level 14", OBJ_MONSTER, 0, 0, 0, 0, 14, false, 0, "Tester(Level 14)|Almost Same", 12, 0xFFFFFFC8, 0xFFFFFFFF},
        {"level 13", OBJ_MONSTER, 0, 0, 0, 0, 13, false, 0, "Tester(Level 13)|Little Weak", 12, 0xFFFFFFC8, 0xFFFFFFC8},
        {"level 11", OBJ_MONSTER, 0, 0, 0, 0, 11, false, 0, "Tester(Level 11)|Little Weak", 12, 0xFFFFFFC8, 0xFFFFFFC8},
        {"level 10", OBJ_MONSTER, 0, 0, 0, 0, 10, false, 0, "Tester(Level 10)|Weak", 12, 0xFFFFFFC8, 0xFFFFFF78},
        {"level 6", OBJ_MONSTER, 0, 0, 0, 0, 6, false, 0, "Tester(Level 6)|Weak", 12, 0xFFFFFFC8, 0xFFFFFF78},
        {"level 5", OBJ_MONSTER, 0, 0, 0, 0, 5, false, 0, "Tester(Level 5)|Very Weak", 12, 0xFFFFFFC8, 0xFFFFFF00},
        {"level 0", OBJ_MONSTER, 0, 0, 0, 0, 0, false, 0, "Tester", 12, 0xFFFFFFC8, 0xFFFFFFC8},
        {"an NPC of the enemy guild", OBJ_NPC, 0, 0, 0, 0, 0, true, kEnemy, "Tester", 14, 0xFF66CCFF, 0xFF66CCFF},
        {"an NPC", OBJ_NPC, 0, 0, 0, 0, 0, true, 0, "Tester", 14, 0xFFFFFFC8, 0xFFFFFFC8},
        {"a pet", OBJ_PET, 0, 0, 0, 0, 0, false, 0, "Tester", 13, 0xFFFFFFC8, 0xFFFFFFC8},
        {"a long store title", OBJ_PLAYER, 1, 0, 0, 0, 0, false, 0, std::string(63, 'T') + "|Cheap", 12, 0xFF00CC00,
         0xFFFFFFA6},
    };
    g_LocalPlayer.dwEnemyGuildId = kEnemy;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CCharacter c;
        MakeCharacter(c, k.kind);
        c.vPos = {128.0f, kGround, -128.0f};
        c.bStoreOpen = k.store;
        // A case text longer than 63 characters selects the 300-character title. The label shows
        // it cut to 63.
        c.strStoreTitle = k.text.size() > 63 ? longTitle : "Shop";
        c.strStoreText = "Cheap";
        c.byNameState = k.nameState;
        c.byNameMark = k.nameMark;
        c.dwGuildId = k.guild;
        c.strGuildName = "Wolves";
        c.strGuildTitle = "Elder";
        c.wLevel = k.level;
        // An NPC record's dwKept2 holds the NPC's guild. The character frees the record through
        // pfnFreeUserData.
        if (k.npcRecord) {
            auto* info = new sNpcInfo;
            info->dwKept2 = k.npcGuild;
            c.pUserData = info;
            c.pfnFreeUserData = FreeNpcInfo;
        }
        c.Update(1);
        c.Render(0);
        std::string shown;
        // Rebuilds the shown text line by line so the whole layout is compared in one check.
        for (DWORD line = 0; line < c.txtName.GetLineNum(); ++line)
            shown += (line > 0 ? "|" : "") + std::string(c.txtName.GetLineText(static_cast<int>(line)));
        EXPECT_EQ(shown, k.text);
        ASSERT_NE(c.txtName.GetLine(0).GetLineFont(), nullptr);
        EXPECT_EQ(c.txtName.GetLine(0).GetLineFont()->height, k.height);
        EXPECT_EQ(c.txtName.GetLine(0).GetLineFont()->face, "Arial");
        EXPECT_EQ(c.txtName.GetLine(0).GetColor(), k.line0);
        if (c.txtName.GetLineNum() > 1) {
            EXPECT_EQ(c.txtName.GetLine(1).GetColor(), k.line1);
        }
    }

    // An NPC without its record keeps the text it had.
    CCharacter npc;
    // An NPC with no record lays out no lines. Once a record is added, the label is built from the
    // name.
    MakeCharacter(npc, OBJ_NPC);
    npc.vPos = {128.0f, kGround, -128.0f};
    npc.Update(1);
    npc.Render(0);
    EXPECT_EQ(npc.txtName.GetLineNum(), 0u);
    auto* info = new sNpcInfo;
    npc.pUserData = info;
    npc.pfnFreeUserData = FreeNpcInfo;
    npc.Render(0);
    EXPECT_STREQ(npc.txtName.GetLineText(0), "Tester");
    // After Release the label keeps "Tester" even when the name changes, and it is still placed on
    // screen.
    npc.Release();
    npc.strName = "Renamed";
    npc.Render(0);
    EXPECT_STREQ(npc.txtName.GetLineText(0), "Tester");
    EXPECT_GT(npc.rcName.top, 0) << "still placed";

    // An NPC carrying a record of another kind is one without its record.
    CCharacter strange;
    MakeCharacter(strange, OBJ_NPC);
    strange.vPos = {128.0f, kGround, -128.0f};
    // A record of another type on an NPC is treated as no record, so no lines are laid out.
    strange.pUserData = new sItem;
    strange.pfnFreeUserData = FreeItemData;
    strange.Update(1);
    strange.Render(0);
    EXPECT_EQ(strange.txtName.GetLineNum(), 0u);

    // Without an enemy guild no guild is the enemy.
    g_LocalPlayer.dwEnemyGuildId = 0;
    // Both the enemy guild and the player's guild are 0, yet the line stays neutral. A guild id of
    // 0 is never the enemy.
    CCharacter player;
    MakeCharacter(player);
    player.vPos = {128.0f, kGround, -128.0f};
    player.dwGuildId = 0;
    player.Update(1);
    player.Render(0);
    EXPECT_EQ(player.txtName.GetLine(0).GetColor(), 0xFFFFFFC8u);
}

// Once laid out, a label that does not change creates no new textures. A change of the local level
// alone rebuilds the strength line on the next Render.
TEST_F(CharacterFrameTest, ASteadyLabelIsNotLaidOutAgain)
{
    CCharacter c;
    MakeCharacter(c, OBJ_MONSTER);
    c.vPos = {128.0f, kGround, -128.0f};
    c.wLevel = 20;
    c.Update(1);
    c.Render(0);
    // CreateTexture calls measure the layout work. The first Render must create at least one.
    const std::size_t made = device.Count(D3DCall::CreateTexture);
    ASSERT_GT(made, 0u);
    device.ClearCalls();
    for (int frame = 0; frame < 3; ++frame) {
        c.Update(1);
        c.Render(0);
    }
    EXPECT_EQ(device.Count(D3DCall::CreateTexture), 0u);
    // Level 20 against 30 is −10, so the line becomes Very Weak without any Update.
    g_LocalPlayer.wLevel = 30; // now it is weak
    c.Render(0);
    EXPECT_STREQ(c.txtName.GetLineText(1), "Very Weak");
}

// Chat type sets the balloon colour, and type 4 keeps the previous one. Balloons are Tahoma 12 and
// last 30000 ms from their start, including across a wrap of the DWORD clock.
TEST_F(CharacterFrameTest, ChatBalloonsLiveThirtySecondsInTheirTypesColour)
{
    CCharacter c;
    MakeCharacter(c);
    c.vPos = {128.0f, kGround, -128.0f};
    c.Update(1);
    struct Case {
        BYTE type;
        DWORD colour;
    };
    c.dwChatColor = 0xFF123456;
    // Types in order: 4 keeps 0xFF123456, 1 green, 4 keeps green, 5 yellow, 4 keeps yellow, and 0,
    // 2 and 3 white.
    for (const Case& k : {Case{4, 0xFF123456}, Case{1, 0xFF00FF00}, Case{4, 0xFF00FF00}, Case{5, 0xFFFFFF00},
                          Case{4, 0xFFFFFF00}, Case{0, 0xFFFFFFFF}, Case{2, 0xFFFFFFFF}, Case{3, 0xFFFFFFFF}}) {
        c.SetChatBalloon(1000, "hi", k.type);
        EXPECT_EQ(c.dwChatColor, k.colour) << int{k.type};
        EXPECT_EQ(c.txtChat.GetLine(0).GetColor(), k.colour);
        EXPECT_EQ(c.txtChat.GetLine(0).GetLineFont()->face, "Tahoma");
        EXPECT_EQ(c.txtChat.GetLine(0).GetLineFont()->height, 12);
    }
    // A start of 0xFFFFF000 plus 30000 wraps to 25904, so the age must be worked out as an
    // unsigned difference.
    for (DWORD start : {DWORD{5000}, DWORD{0xFFFFF000}}) {
        SCOPED_TRACE(start);
        c.SetChatBalloon(start, "Hello there", 0);
        QuorGameEngine::g_dwCurTime = start + 30000;
        device.ClearCalls();
        c.RenderChatBalloon();
        EXPECT_EQ(c.strChat, "Hello there");
        EXPECT_GT(device.Count(D3DCall::DrawPrimitive), 0u) << "drawn";
        // One millisecond past 30000 clears the text and draws nothing.
        QuorGameEngine::g_dwCurTime = start + 30001;
        device.ClearCalls();
        c.RenderChatBalloon();
        EXPECT_TRUE(c.strChat.empty());
        EXPECT_EQ(device.Count(D3DCall::DrawPrimitive), 0u) << "nothing visible";
        // Rendering again after the balloon has expired must not restart or redraw it.
        c.RenderChatBalloon();
    }
    // A chat of bars only is cut into at most 16 lines.
    c.SetChatBalloon(QuorGameEngine::g_dwCurTime, std::string(20, '|'), 0);
    // Twenty bars would otherwise split into more lines than the cap of 16.
    c.RenderChatBalloon();
    EXPECT_LE(c.txtChat.GetLineNum(), 16u);
}

TEST_F(CharacterFrameTest, TheBalloonSitsBesideTheLabelWhichMovesLeftForIt)
{
    // The same anchor, 4 units above the feet, is used for both the label and the balloon.
    const Vector3 anchor = camera.WorldToScreen({128.0f, kGround + 4.0f, -128.0f});
    const int px = static_cast<int>(anchor.x);
    const int py = static_cast<int>(anchor.y);
    const std::string chat = "Hello"; // 5 characters
    // Label kinds: none shown, a store, a player with a guild line, a plain player and an NPC.
    // Each is tried with the dialogue option off and on.
    enum Label { kHidden, kStore, kGuild, kPlain, kNpc };
    for (Label label : {kHidden, kStore, kGuild, kPlain, kNpc}) {
        for (int dialogue : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "label " << label << " dialogue " << dialogue);
            g_GameOption.bShowDialogue = dialogue;
            CCharacter c;
            MakeCharacter(c, label == kNpc ? OBJ_NPC : OBJ_PLAYER);
            c.vPos = {128.0f, kGround, -128.0f};
            if (label == kNpc) {
                c.pUserData = new sNpcInfo;
                c.pfnFreeUserData = FreeNpcInfo;
            }
            c.bShowLabel = label == kHidden ? 0 : 1;
            c.bStoreOpen = label == kStore ? 1 : 0;
            c.strStoreTitle = "Shop";
            c.dwGuildId = label == kGuild ? 5 : 0;
            c.strGuildName = "Wolves";
            c.SetChatBalloon(QuorGameEngine::g_dwCurTime, chat, 0);
            c.Update(1);
            c.Render(0);
            c.RenderChatBalloon();
            const int w0 = c.txtName.GetSize(0).cx;
            const int w1 = c.txtName.GetSize(1).cx;
            // With dialogue on, the label moves left to make room for the balloon, except a store
            // label, which stays centred. The balloon starts 6 pixels right of the label's width.
            switch (label) {
            case kHidden:
                EXPECT_EQ(c.rcChat.left, px - 10);
                EXPECT_EQ(c.rcChat.top, py);
                break;
            case kStore:
                // A store keeps the centred label. Its balloon sits at px − 16, 32 pixels under
                // the label top.
                EXPECT_EQ(c.rcName.left, px - w0 / 2) << "a store label stays centred";
                EXPECT_EQ(c.rcChat.left, px - 16);
                EXPECT_EQ(c.rcChat.top, c.rcName.top + 32);
                break;
            case kGuild:
                // The guild label uses the width of its second line, w1. Its balloon sits 16
                // pixels below the label top.
                EXPECT_EQ(c.rcName.left, dialogue != 0 ? px - (w1 + 10) : px - w0 / 2);
                EXPECT_EQ(c.rcChat.left, c.rcName.left + w1 + 6);
                EXPECT_EQ(c.rcChat.top, c.rcName.top + 16);
                break;
            case kPlain:
                EXPECT_EQ(c.rcName.left, dialogue != 0 ? px - (w0 + 10) : px - w0 / 2);
                EXPECT_EQ(c.rcChat.left, c.rcName.left + w0 + 6);
                EXPECT_EQ(c.rcChat.top, py);
                break;
            case kNpc:
                // An NPC label moves 5 pixels less than a plain player's: w0 + 5 instead of w0 +
                // 10.
                EXPECT_EQ(c.rcName.left, dialogue != 0 ? px - (w0 + 5) : px - w0 / 2);
                EXPECT_EQ(c.rcChat.left, c.rcName.left + w0 + 6);
                break;
            }
        }
    }
}

// Action 4 starts the first trail for any sub-kind and the second only for sub-kind 4. Each
// started trail adds one indexed draw once the body has moved. Out of view no trail is drawn, and
// ended trails stop within six frames.
TEST_F(CharacterFrameTest, WeaponTrailsFollowTheBonesAndDrawOnlyInView)
{
    for (BYTE subKind : {BYTE{1}, BYTE{4}}) {
        SCOPED_TRACE(int{subKind});
        CCharacter c;
        MakeCharacter(c);
        c.bySubKind = subKind;
        c.vPos = {128.0f, kGround, -128.0f};
        // UseTrail gives each trail slot an object, and Init must succeed before SetAction can
        // start it.
        ASSERT_EQ(CCharacter::UseTrail(c.trail).Init(), 1);
        ASSERT_EQ(CCharacter::UseTrail(c.trail2).Init(), 1);
        c.Update(1);
        // This update comes first so the body is placed before the action starts the trails.
        ASSERT_EQ(c.SetAction(4, 0, 1.0f), 1);
        ASSERT_TRUE(c.trail->IsStart());
        EXPECT_EQ(c.trail2->IsStart(), subKind == 4);
        const auto trailDraws = [&] {
            device.ClearCalls();
            c.Render(0);
            // Only indexed draws are counted, so the label's glyph quads do not affect the totals.
            std::size_t n = 0;
            for (const RecordedCall& call : device.Calls()) {
                if (call.call == D3DCall::DrawIndexedPrimitive)
                    ++n;
            }
            return n;
        };
        const std::size_t bodyOnly = trailDraws();
        for (int frame = 0; frame < 3; ++frame) {
            c.vPos.x += 0.5f; // the blade moves with the body
            c.Update(1);
        }
        const std::size_t withTrails = trailDraws();
        // Sub-kind 4 adds two strips and sub-kind 1 adds one.
        EXPECT_EQ(withTrails, bodyOnly + (subKind == 4 ? 2u : 1u)) << "a strip for each trail";
        c.Update(0);
        EXPECT_EQ(trailDraws(), bodyOnly) << "out of view the trails are not drawn";
        // Ended, the trails fade out within 160 ms and stop.
        c.trail->End();
        c.trail2->End();
        // Six frames at 33 ms make 198 ms, longer than the 160 ms fade, so both trails must have
        // stopped.
        for (int frame = 0; frame < 6; ++frame)
            c.Update(1);
        EXPECT_FALSE(c.trail->IsStart());
        EXPECT_FALSE(c.trail2->IsStart());
    }
}

} // namespace
