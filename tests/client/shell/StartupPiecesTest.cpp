// The game start-up and shut-down of the client, its string table and the input method's
// candidate line.
#include <gtest/gtest.h>

#include "InterfaceObjects.h"
#include "LoopbackPeer.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/TileRes.h"
#include "QuorGameEngine/UIManager.h"
#include "ScopedTempDir.h"
#include "d3d9/RecordingDevice.h"
#include "interface/InterfaceGlobals.h"
#include "world/WorldGlobals.h"
#include "writers/MapWriter.h"
#include "writers/QpkWriter.h"
#include "writers/UiLayoutWriter.h"

#include "data/StringTable.h"
#include "interface/Fade.h"
#include "interface/windows/ChatInputWindow.h"
#include "interface/windows/MailWindows.h"
#include "scenes/IntroScene.h"
#include "scenes/Scene.h"
#include "shell/ClientStartup.h"
#include "shell/WindowProc.h"
#include "world/CharacterPool.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

// Ids 101 to 104 each return their entry, and the neighbours 100 and 105 return an empty string.
TEST(StringTable, HoldsTheFourEntries)
{
    EXPECT_EQ(LoadResString(101), "QuorClient");
    EXPECT_EQ(LoadResString(102), "QuorClient is running now");
    EXPECT_EQ(LoadResString(103), "interface\\quor.fmr");
    EXPECT_EQ(LoadResString(104), "interface\\quor.cmr");
    EXPECT_EQ(LoadResString(100), "");
    EXPECT_EQ(LoadResString(105), "");
}

TEST(CandidateLine, NumbersUpToNineTwoByteCandidates)
{
    struct Case {
        std::string list;
        std::string text;
    };
    // The list is read in pairs of bytes. Each pair becomes "n:" plus the pair plus a space, and
    // at most nine are numbered. The twenty-byte case therefore drops its tenth pair "jj", and an
    // empty list gives empty text.
    const Case cases[] = {
        {"", ""},
        {"\xB0\xA1", "1:\xB0\xA1 "},
        {"\xB0\xA1\xB0\xA2\xB0\xA3", "1:\xB0\xA1 2:\xB0\xA2 3:\xB0\xA3 "},
        {"aabbccddeeffgghhiijj", "1:aa 2:bb 3:cc 4:dd 5:ee 6:ff 7:gg 8:hh 9:ii "},
        // A lone trailing byte is no candidate.
        {"aab", "1:aa "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildCandidateText(c.list), c.text) << c.list;
}

// Every test ends with a shut-down, and the fade state goes back to its default, so the next test
// starts with no scenes, pools or fade.
class GameStartTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        ShutdownGame();
        g_Fade = sFadeState{};
    }
};

TEST_F(GameStartTest, InitGameCoversTheScreenChoosesTheIntroAndFillsThePools)
{
    // Each value is set to the opposite of what InitGame gives, so the expectations below show
    // that InitGame wrote them.
    g_fCameraClearance = 0.0f;
    g_bInWorld = 1;
    g_MapRenderInfo.dwFogColor = 0x12345678;
    g_nCurScene = SCENE_GAME;
    // The scenes must exist before InitGame; the shut-down test below checks that g_vecScene is
    // emptied again.
    CreateScenes();
    ASSERT_EQ(InitGame(), 1);
    EXPECT_EQ(g_fCameraClearance, 4.0f);
    EXPECT_EQ(g_bInWorld, 0);
    EXPECT_EQ(g_MapRenderInfo.dwFogColor, 0xFF000000u);
    EXPECT_EQ(g_nCurScene, SCENE_INTRO);
    EXPECT_EQ(g_Fade.bCreated, 1);
    // An opaque black fade: the first frames show a covered screen.
    EXPECT_EQ(g_Fade.fAlpha, 1.0f);
    EXPECT_EQ(g_Fade.vertices[0].color, 0xFF000000u);

    const CCharacterPool* pools[] = {&g_PlayerPool, &g_MonsterPool, &g_PetPool};
    // Pool sizes for players, monsters and pets. Every slot is marked pooled and not in use, and
    // the index equal to the count returns null.
    const int counts[] = {100, 50, 30};
    for (int p = 0; p < 3; ++p) {
        ASSERT_EQ(pools[p]->GetCount(), counts[p]) << p;
        for (int i = 0; i < counts[p]; ++i) {
            const CCharacter* object = pools[p]->GetObject(i);
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(object->bPooled, 1);
            EXPECT_EQ(object->bInUse, 0);
        }
        EXPECT_EQ(pools[p]->GetObject(counts[p]), nullptr);
    }
}

TEST_F(GameStartTest, ShutdownReleasesWhatStartUpMadeAndWorldObjects)
{
    CreateScenes();
    ASSERT_EQ(InitGame(), 1);
    // One object is allocated on its own and one is taken from the monster pool. After the
    // shut-down the table is empty, with all MAX_WORLD_OBJECTS slots free.
    auto* visitor = new CCharacter();
    g_pMyCharEntry = g_WorldObjectTable.Add(5, OBJ_PLAYER, visitor);
    CCharacter* pooled = g_MonsterPool.GetObject(0);
    pooled->bInUse = 1;
    g_WorldObjectTable.Add(6, OBJ_MONSTER, pooled);
    ASSERT_EQ(g_WorldObjectTable.GetCount(), 2u);

    EXPECT_EQ(ShutdownGame(), 1);
    EXPECT_EQ(g_WorldObjectTable.GetCount(), 0u);
    EXPECT_EQ(g_WorldObjectTable.GetFreeCount(), static_cast<std::size_t>(MAX_WORLD_OBJECTS));
    EXPECT_EQ(g_pMyCharEntry, nullptr);
    EXPECT_EQ(g_PlayerPool.GetCount(), 0);
    EXPECT_EQ(g_MonsterPool.GetCount(), 0);
    EXPECT_EQ(g_PetPool.GetCount(), 0);
    EXPECT_TRUE(g_vecScene.empty());
    EXPECT_EQ(g_pIntroScene, nullptr);
    EXPECT_EQ(g_Fade.bCreated, 0);
}

TEST_F(GameStartTest, ShutdownDeletesTheInterfaceManagerWithAFocusedBox)
{
    ScopedTempDir dir;
    QuorTools::UiLayout layout;
    std::string error;
    // Two templates, then frame 1 with three controls and frame 2 with one, so the manager must
    // report two frames.
    ASSERT_TRUE(QuorTools::ParseUiLayoutText("template 6 1 0  0 0 16 16 1 1 0\ntemplate 3 2 0  0 0 80 16 1 1 0\n"
                                             "frame 1 100 50 0 0\ncontrol 1 4 4 1 6\ncontrol 1 24 4 2 1\n"
                                             "control 2 4 30 3 3\n"
                                             "frame 2 60 60 128 0\ncontrol 1 0 0 1 9\n",
                                             layout, error))
        << error;
    const std::string frames = (dir.Path() / "quor.fmr").string();
    const std::string templates = (dir.Path() / "quor.cmr").string();
    ASSERT_TRUE(QuorTools::WriteUiLayout(layout, frames, templates));
    g_pUIManager = new CUIManager;
    ASSERT_TRUE(g_pUIManager->FileLoad(frames.c_str(), templates.c_str()));
    EXPECT_EQ(g_pUIManager->FrameCount(), 2u);
    // A box with the focus and an open pop-up menu: nothing may name them afterwards.
    g_pUIManager->SetFocus(1, 3);
    ASSERT_TRUE(g_pUIManager->IsOnEditing());
    g_pUIManager->MakePopMenu(200, 200, 300, 1, 1, 10, "Trade");
    ASSERT_TRUE(g_pUIManager->IsPopMenu());

    EXPECT_EQ(ShutdownGame(), 1);
    EXPECT_EQ(g_pUIManager, nullptr);
    EXPECT_EQ(QuorGameEngine::g_pFocusEdit, nullptr);
}

TEST_F(GameStartTest, ShutdownClosesThePackageAndMapFilesOnEveryPath)
{
    namespace Map = QuorGameEngine::Map;
    RecordingDevice device;
    IDirect3DDevice9* const saved = QuorGameEngine::g_pDirect3DDevice;
    // The recording device is swapped into the global for this test and put back at the end.
    QuorGameEngine::g_pDirect3DDevice = &device;
    ScopedTempDir dir;
    const std::string base = dir.Str() + "/";
    const std::string package = base + "res.qpk";
    ASSERT_TRUE(QuorTools::WriteQpk(package, {{.id = 7, .data = {1, 2, 3}}}));
    QuorTools::TileDesc tile;
    tile.tileId = 1;
    tile.meshId = 4;
    ASSERT_TRUE(QuorTools::WriteTileFiles(base + "tile.idx", base + "tile.pac", {tile}));
    ASSERT_TRUE(QuorTools::WriteTileMeshFile(base + "mesh.qpm",
                                             {{.id = 4, .subMeshes = {QuorTools::MakeTileSubMesh(false, 3, 1)}}}));
    ASSERT_TRUE(QuorTools::WriteDetailTextures(base + "detail.tex", {}));
    ASSERT_TRUE(QuorTools::WriteSector(base + "sec.qmp", {QuorTools::MakeFlatCell(0, 0, 20)}));

    struct Case {
        const char* name;
        const char* detailFile; // a missing one stops the map start-up after the tile files
        bool loadSector;
    };
    const Case cases[] = {
        {"started, sector loaded", "detail.tex", true},
        {"map start-up failed half-way", "missing.tex", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The descriptor count is taken before each case, so the shut-down must bring it back to
        // exactly this count on both the full path and the half-way path.
        const int before = loopback::OpenDescriptorCount();
        const char* packages[] = {package.c_str()};
        ASSERT_EQ(QuorGameEngine::QuorPak::InitializeQuorPak(packages, 1), 1);
        const std::string names[] = {base + "tile.idx", base + "tile.pac", base + "mesh.idx", base + "mesh.qpm",
                                     base + c.detailFile};
        const char* pointers[] = {names[0].c_str(), names[1].c_str(), names[2].c_str(), names[3].c_str(),
                                  names[4].c_str()};
        // With the detail texture missing, InitializeQuorMap returns 0 and no sector is loaded.
        ASSERT_EQ(Map::InitializeQuorMap(pointers), c.loadSector ? 1 : 0);
        if (c.loadSector) {
            ASSERT_EQ(Map::g_MapRes.LoadMapFile((base + "sec.qmp").c_str()), 1);
            // The flat cell was written at height 20, so (10, -10) reads 20 here and 0 after the
            // shut-down.
            ASSERT_FLOAT_EQ(Map::g_MapRes.GetHeight(10, -10), 20.0f);
            ASSERT_NE(Map::g_TileRes.GetTileObject(0, 0, 0, 0), nullptr);
        }
        // The package and the tile files at least are open now.
        ASSERT_GE(loopback::OpenDescriptorCount(), before + 3);

        EXPECT_EQ(ShutdownGame(), 1);
        EXPECT_EQ(loopback::OpenDescriptorCount(), before);
        EXPECT_FALSE(Map::g_MapRes.IsFileOpen());
        EXPECT_EQ(Map::g_MapRes.CellCount(), 0u);
        EXPECT_EQ(Map::g_MapRes.GetHeight(10, -10), 0.0f);
        EXPECT_EQ(Map::g_TileRes.GetTileObject(0, 0, 0, 0), nullptr);
        // Texture 7 came from the package; after the shut-down it can no longer be found.
        EXPECT_EQ(QuorGameEngine::QuorPak::GetTexture(7, 1), nullptr);
    }
    QuorGameEngine::g_pDirect3DDevice = saved;
}

TEST_F(GameStartTest, ShutdownLeavesTheInterfaceNothingForTheStaticDestructor)
{
    g_LocalPlayer.CreateWindows();
    // Cleared on purpose: the shut-down has to set it back to 1.
    g_LocalPlayer.bPortalAllowed = 0;
    EXPECT_EQ(ShutdownGame(), 1);
    quortest::ExpectNoInterfaceObjects(g_LocalPlayer);
    EXPECT_EQ(g_LocalPlayer.bPortalAllowed, 1);
}

TEST_F(GameStartTest, ShutdownReleasesTheMailSelectionWhileTheDeviceLives)
{
    RecordingDevice device;
    IDirect3DDevice9* const saved = QuorGameEngine::g_pDirect3DDevice;
    QuorGameEngine::g_pDirect3DDevice = &device;
    sScreenVertex const corners[4] = {};
    // The quad is made on the recording device, and the shut-down must release it before the
    // device is put back below.
    EXPECT_TRUE(g_MailManager.selectionQuad.Create(corners));
    EXPECT_EQ(ShutdownGame(), 1);
    EXPECT_FALSE(g_MailManager.selectionQuad.Created());
    QuorGameEngine::g_pDirect3DDevice = saved;
}

TEST_F(GameStartTest, ShutdownIsSafeWhenNothingWasMade)
{
    EXPECT_EQ(g_pUIManager, nullptr);
    // Called twice with nothing started: both calls still return 1.
    EXPECT_EQ(ShutdownGame(), 1);
    EXPECT_EQ(ShutdownGame(), 1);
    EXPECT_TRUE(g_vecScene.empty());
}

} // namespace
