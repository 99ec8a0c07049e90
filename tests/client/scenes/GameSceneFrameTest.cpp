// One frame of the in-game scene on the GL device in a window: a writer-built map through the
// map manager, the own character, a monster under the mouse, a player with a rebirth icon, an
// NPC that shows its gauge and a ground item, all in the registry, seen through the game
// camera. Saved as a PNG next to the build. Probes where WorldToScreen places them: the hovered
// monster's name in its colour and its full gauge in red.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CharacterFixture.h"
#include "EngineFrame.h"
#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/QuorPak.h"
#include "data/ClientApp.h"
#include "scenes/GameScene.h"
#include "world/GameCamera.h"
#include "world/GuildMarks.h"
#include "world/MapManager.h"
#include "world/NpcInfo.h"
#include "world/WorldGlobals.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/ImageWriter.h"
#include "writers/MapAttributeWriter.h"
#include "writers/MapWriter.h"
#include "writers/QpkWriter.h"

namespace {

using namespace CharFixture;
using QuorGameEngine::Vector3;
using quortest::Rgb;

// A fixture opens a 1024×768 windowed device with the font system, saves the game options and
// loads the character installation. Each test then builds its world with LoadWorld and Add and
// drives it with Frame. TearDown undoes this in reverse, emptying the object table and nulling the
// own-character and hover pointers before the scene, icon set and map are released. Frame leaves
// presenting to the caller, so a test can read the finished back buffer before it is swapped.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr float kGround = 20.0f;

class GameSceneFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame.Open("GameSceneFrame", kWidth, kHeight, 4);
        // If Open failed fatally the rest is skipped, and m_fonts stays false so TearDown does not
        // shut down a font system that was never started.
        if (HasFatalFailure())
            return;
        ASSERT_EQ(QuorGameEngine::InitializeFontSystem(), 1);
        m_fonts = true;
        // The test switches on name and dialogue display; the copy taken here is written back in
        // TearDown so later tests see the options unchanged.
        savedOptions = g_GameOption;
        install.Load();
    }
    void TearDown() override
    {
        // The entries go first and both global entry pointers are nulled with them, because each
        // pointed at an entry of this table.
        g_WorldObjectTable.RemoveAll();
        g_pMyCharEntry = g_pHoverEntry = nullptr;
        scene.reset();
        g_OverheadIconSet.Release();
        g_MapManager.Release();
        g_idxMapFileName.Clear();
        install.Unload();
        QuorGameEngine::QuorPak::UninitializeQuorPak();
        if (m_fonts)
            QuorGameEngine::UninitializeFontSystem();
        g_GameOption = savedOptions;
        g_GameCamera.bOrbitTarget = 0;
        g_bCameraLocked = 0;
        m_frame.Close();
    }

    void LoadWorld()
    {
        using QuorTools::EncodeBmp;
        using QuorTools::SolidImage;
        // Each texture is a 16×16, 24-bit BMP of one colour, so a probed pixel can be matched to
        // its source; id 1511 with 0xFF20D0F0 is the one the rebirth-icon probe checks as 0x20,
        // 0xD0, 0xF0.
        const auto solid = [](std::uint32_t id, std::uint32_t texel) {
            return QuorTools::QpkEntry{id, QuorTools::kQpkTexture, EncodeBmp(SolidImage(16, 16, texel), 24), {}, {}};
        };
        const std::string pak = install.dir.Str() + "/world.qpk";
        ASSERT_TRUE(
            QuorTools::WriteQpk(pak, {solid(61000, 0xFFC04040), solid(61100, 0xFF4060C0), solid(61200, 0xFF40A040),
                                      solid(62000, 0xFFE0C080), solid(62010, 0xFFD0D0D0), solid(1511, 0xFF20D0F0)}));
        const char* paks[] = {pak.c_str()};
        // The pak is mounted before the map is loaded, so anything the load reads from it is
        // already reachable.
        ASSERT_EQ(QuorGameEngine::QuorPak::InitializeQuorPak(paks, 1), 1);
        const std::string sector = install.dir.Str() + "/sec.qmp";
        const std::string attributes = install.dir.Str() + "/attr.bmp";
        ASSERT_TRUE(
            QuorTools::WriteSector(sector, {QuorTools::MakeFlatCell(0, 0, static_cast<std::uint8_t>(kGround))}));
        ASSERT_TRUE(QuorTools::WriteMapAttributeBitmap(attributes, {.width = 256, .height = 256}));
        // One numeric and two string columns: the row maps id 3 to the sector and attribute files,
        // the id that Load(3, ...) below asks for.
        IndexFileWriter table(1, 2);
        table.AddRow({{3}, {sector, attributes}});
        const std::vector<std::uint8_t> bytes = table.Bytes();
        ASSERT_EQ(g_idxMapFileName.LoadFromMemory(bytes.data(), bytes.size()), 1);
        // Frame clears to whatever fog colour this assignment leaves in g_MapRenderInfo.
        g_MapRenderInfo = {0xFFA09080, 0xFF404860, 1, 0.002f, 128, 1.0f, 0};
        ASSERT_EQ(g_MapManager.Load(3, "First Map", 0, 2048, 2048), 1);
        g_OverheadIconSet.Create();
    }

    // On success the table holds the new character and RemoveAll in TearDown clears it; on a null
    // entry it is deleted here so it does not leak. Players get two extra parts, and every body is
    // set on the ground at kGround with the given z negated.
    CWorldObjectEntry* Add(DWORD id, BYTE kind, int body, float x, float z, const char* name)
    {
        auto* c = new CCharacter();
        c->byKind = kind;
        c->bySubKind = 1;
        c->pAniTypeTable = &install.actions;
        c->SetModel(body, 1, 0, kIdle);
        if (kind == OBJ_PLAYER) {
            c->SetPart(1, 755, 8, 0, -1);
            c->SetPart(3, 749, 0, 0, -1);
        }
        c->strName = name;
        c->vPos = {x, kGround, -z};
        CWorldObjectEntry* entry = g_WorldObjectTable.Add(id, kind, c);
        EXPECT_NE(entry, nullptr);
        if (entry == nullptr)
            delete c;
        return entry;
    }

    // Update and Render run between BeginScene and EndScene, but PresentScene is left to the test,
    // so ReadBack can see this frame's image.
    void Frame()
    {
        ASSERT_EQ(QuorGameEngine::ClearScene(g_MapRenderInfo.dwFogColor), 1);
        ASSERT_EQ(QuorGameEngine::BeginScene(), 1);
        scene->Update();
        scene->Render();
        ASSERT_EQ(QuorGameEngine::EndScene(), 1);
    }

    Installation install;
    quortest::EngineFrameDevice m_frame;
    std::unique_ptr<CGameScene> scene;
    sQuorGameEngine_CreateInfo savedOptions{};
    bool m_fonts = false;
};

TEST_F(GameSceneFrame, TheWorldWithNamesTheHoveredMonstersGaugeAndARebirthIcon)
{
    LoadWorld();
    g_GameOption.bShowCharName = 1;
    g_GameOption.bShowDialogue = 1;
    scene = std::make_unique<CGameScene>();
    g_pMyCharEntry = Add(400000000, OBJ_PLAYER, 790, 128.0f, 128.0f, "Me");
    CWorldObjectEntry* monster = Add(77, OBJ_MONSTER, 891, 124.0f, 120.0f, "Monster");
    CWorldObjectEntry* player = Add(400000001, OBJ_PLAYER, 867, 132.0f, 120.0f, "Reborn");
    player->pObject->byRebirthCount = 2;
    CWorldObjectEntry* npc = Add(88, OBJ_NPC, 790, 120.0f, 114.0f, "Guard");
    auto* info = new sNpcInfo();
    info->byNpcFlag = NPCFLAG_DESTRUCTIBLE;
    npc->pObject->pUserData = info;
    npc->pObject->pfnFreeUserData = FreeNpcInfo;
    Add(99, OBJ_ITEM, 790, 136.0f, 114.0f, "Coins");

    // The game camera behind the own character, looking over it.
    g_bCameraLocked = 1;
    g_GameCamera.SetView({128.0f, 40.0f, -145.0f}, {128.0f, kGround + 1.5f, -120.0f}, {0.0f, 1.0f, 0.0f});
    g_GameCamera.bOrbitTarget = 1;
    g_GameCamera.fYaw = 3.1415927f;
    g_GameCamera.fPitch = g_GameCamera.fTargetPitch = -0.5f;
    g_GameCamera.fDistance = g_GameCamera.fTargetDistance = 30.0f;
    g_GameCamera.bDirty = 1;
    QuorGameEngine::g_pCurrentCamera = &g_GameCamera;
    // The clock starts at a fixed time and each later frame adds 33, so every run sees the same
    // frame lengths.
    QuorGameEngine::g_dwCurTime = 100000;

    // The first frame places the boxes; the mouse then goes onto the monster.
    Frame();
    EXPECT_EQ(QuorGameEngine::PresentScene(), 1);
    // The monster's box centre is only placed by the first frame, so its screen point is taken
    // after it.
    const Vector3 onMonster = g_GameCamera.WorldToScreen(monster->pObject->obbWorld.worldCenter);
    QuorGameEngine::QuorInput::g_ptMouse = {static_cast<int>(onMonster.x), static_cast<int>(onMonster.y)};
    // Three 33 ms frames with the mouse on the monster; the first two are presented and the third
    // stays in the back buffer for ReadBack, then it too is presented.
    for (int i = 0; i < 3; ++i) {
        QuorGameEngine::g_dwCurTime += 33;
        Frame();
        if (i < 2) {
            EXPECT_EQ(QuorGameEngine::PresentScene(), 1);
        }
    }
    const quortest::FrameImage rgb = m_frame.ReadBack();
    EXPECT_TRUE(rgb.SavePng(quortest::BuildFolderFile("game_scene.png")));
    EXPECT_EQ(QuorGameEngine::PresentScene(), 1);

    ASSERT_EQ(g_pHoverEntry, monster);
    CCharacter& m = *monster->pObject;
    EXPECT_EQ(m.nGlow, 1);
    EXPECT_EQ(m.bShowGauge, 1);
    EXPECT_EQ(m.dwNameColor, 0xFFFFC8C8u);
    EXPECT_EQ(npc->pObject->bShowGauge, 1);

    // The gauge: the head's screen point, the bar's fill rows above it, full and red.
    Vector3 head = m.vPos;
    head.y += m.bbLocal.max.y + 1.0f;
    const Vector3 anchor = g_GameCamera.WorldToScreen(head);
    const Rgb gauge = rgb.Pixel(static_cast<long>(anchor.x), static_cast<long>(anchor.y) - 7);
    EXPECT_GT(gauge.r, 200);
    EXPECT_LT(gauge.g, 40);
    EXPECT_LT(gauge.b, 40);

    // The name in 0xFFFFC8C8 (glyph tiles keep 5 bits a channel).
    const QuorGameEngine::sSize size = m.txtName.GetSize(0);
    ASSERT_GT(size.cx, 0);
    int named = 0;
    // 0xC8 is 200 and survives 5-bit storage close to that value, so green and blue are taken in
    // 190–210 and red at 245 or above; more hits than the label has rows means glyph pixels, not a
    // stray one.
    for (int y = m.rcName.top; y < m.rcName.top + size.cy; ++y) {
        for (int x = m.rcName.left; x < m.rcName.left + size.cx; ++x) {
            const Rgb p = rgb.Pixel(x, y);
            named += p.r >= 245 && p.g >= 190 && p.g <= 210 && p.b >= 190 && p.b <= 210 ? 1 : 0;
        }
    }
    EXPECT_GT(named, size.cy) << "glyph pixels in the monster's name colour";

    // The rebirth icon (texture 1511 for count 2) left of the player's label.
    const CCharacter& reborn = *player->pObject;
    // The sample lies 9 px left of the label (17 back, 8 forward) and 8 px down, inside a 16-px
    // icon, and each channel may be off by 8.
    const Rgb icon = rgb.Pixel(reborn.rcName.left - 17 + 8, reborn.rcName.top + 8);
    EXPECT_NEAR(icon.r, 0x20, 8);
    EXPECT_NEAR(icon.g, 0xD0, 8);
    EXPECT_NEAR(icon.b, 0xF0, 8);
}

} // namespace
