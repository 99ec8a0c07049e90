// The demo installation as a round trip through the client's and the engine's loaders, and the
// demo layout against the window table.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/Sound.h"
#include "QuorGameEngine/UIManager.h"
#include "ScopedTempDir.h"
#include "d3d9/RecordingDevice.h"
#include "data/IndexTable.h"
#include "fmod/Observe.h"
#include "fmod/fmod.h"
#include "shared/InstallationFiles.h"
#include "shell/Cursors.h"
#include "win32/MessageBox.h"
#include "writers/DemoInstallWriter.h"
#include "writers/EffectPakWriter.h"
#include "writers/QpcWriter.h"

namespace {

using namespace QuorGameEngine;

// The window ids below 10001 that client/interface/WindowIds.h declares.
std::set<int> DeclaredFrameIds()
{
    std::ifstream in(std::string(QUOR_SOURCE_DIR) + "/client/interface/WindowIds.h");
    std::stringstream text;
    text << in.rdbuf();
    std::set<int> ids;
    std::string line;
    while (std::getline(text, line)) {
        std::size_t const name = line.find("constexpr int WND_");
        std::size_t const equals = line.find(" = ");
        if (name == std::string::npos || equals == std::string::npos)
            continue;
        int const id = std::stoi(line.substr(equals + 3));
        if (id < 10001)
            ids.insert(id);
    }
    return ids;
}

TEST(DemoLayout, EveryFrameOfTheWindowTableIsThereWithTheControlsTheShellAddresses)
{
    QuorTools::UiLayout layout;
    std::string error;
    ASSERT_TRUE(QuorTools::DemoLayout(layout, error)) << error;
    std::set<int> frames;
    for (const QuorTools::UiFrame& frame : layout.frames)
        EXPECT_TRUE(frames.insert(frame.id).second) << "frame " << frame.id << " twice";
    std::set<int> const declared = DeclaredFrameIds();
    ASSERT_EQ(declared.size(), 76u);
    EXPECT_EQ(frames, declared);

    auto controlsOf = [&layout](int id) {
        std::set<int> controls;
        for (const QuorTools::UiFrame& frame : layout.frames) {
            if (frame.id == id) {
                for (const QuorTools::UiControl& control : frame.controls)
                    controls.insert(control.id);
            }
        }
        return controls;
    };
    std::set<int> login;
    for (int id = 12; id <= 29; ++id)
        login.insert(id);
    std::set<int> const loginControls = controlsOf(105);
    EXPECT_TRUE(std::includes(loginControls.begin(), loginControls.end(), login.begin(), login.end()));
    std::set<int> const serverControls = controlsOf(106);
    for (int id : {12, 13, 14, 15, 16})
        EXPECT_TRUE(serverControls.contains(id)) << "window 106 control " << id;
    EXPECT_TRUE(controlsOf(55).contains(1) && controlsOf(55).contains(2) && controlsOf(55).contains(3));
    EXPECT_TRUE(controlsOf(56).contains(1) && controlsOf(56).contains(2));
    EXPECT_TRUE(controlsOf(63).contains(6));
    EXPECT_TRUE(controlsOf(50).contains(1));
    EXPECT_TRUE(controlsOf(80).contains(1));
}

TEST(DemoLayout, AnIdOutsideTheResourceTableIsRefused)
{
    std::string error;
    EXPECT_TRUE(QuorTools::CheckDemoTextureIds({50000100u, 1368u}, "a test", error)) << error;
    EXPECT_FALSE(QuorTools::CheckDemoTextureIds({50000100u, 77777777u}, "a test", error));
    EXPECT_EQ(error, "texture 77777777 named by a test is not in the demo's resource table");
    // A sound is not a texture.
    EXPECT_FALSE(QuorTools::CheckDemoTextureIds({50000549u}, "a test", error));
}

class DemoInstallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pDirect3DDevice = &device;
        g_Device.SetD3DDevice(&device);
        g_EngineInfo.wTextureQuality = 4;
        // Samples load only while the sound layer runs.
        setenv("ALSOFT_DRIVERS", "null", 0);
        FmodUseLoopback(true);
        ASSERT_EQ(FSOUND_Init(44100, 32, 0), 1);
        SetMessageBoxHook([this](const std::string& text, const std::string& caption, UINT) {
            boxes.push_back(caption + ": " + text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        SetMessageBoxHook({});
        Map::UninitializeQuorMap();
        g_EffectManager.Release();
        QuorSoundPak::UninitializeSoundPak();
        ReleaseCharacterAll();
        CloseCharacterPakFileAll();
        ReleaseCursors();
        ReleaseIndexTables();
        QuorPak::UninitializeQuorPak();
        FSOUND_Close();
        FmodUseLoopback(false);
        g_Device.SetD3DDevice(nullptr);
        g_pDirect3DDevice = nullptr;
    }

    RecordingDevice device;
    ScopedTempDir dir;
    CurrentDirectoryGuard cwd;
    std::vector<std::string> boxes;
};

TEST_F(DemoInstallTest, EveryLoaderReadsItsFilesAndEveryNamedTextureIsFound)
{
    QuorTools::DemoInstallDesc desc;
    desc.installDir = (dir.Path() / "install").string();
    desc.settingsPath = (dir.Path() / "registry.ini").string();
    for (const sIndexFileEntry& entry : g_IndexFiles)
        desc.indexFiles.emplace_back(entry.path);
    std::string error;
    ASSERT_TRUE(QuorTools::WriteDemoInstallation(desc, error)) << error;
    std::filesystem::current_path(desc.installDir);

    std::vector<const char*> packages(QuorInstall::kResourcePackages.begin(), QuorInstall::kResourcePackages.end());
    ASSERT_EQ(QuorPak::InitializeQuorPak(packages.data(), packages.size()), 1);
    ASSERT_EQ(LoadIndexTables(), 1);
    ASSERT_EQ(BuildAniTypeTables(), 1);
    const sIndexRecord* map = g_idxMapFileName.Find(QuorTools::kDemoMapId);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetString(0), QuorTools::kDemoMapFile);
    EXPECT_EQ(map->GetString(1), QuorTools::kDemoMapAttributes);
    for (int playerClass = 1; playerClass <= 4; ++playerClass) {
        const sIndexRecord* row = g_idxMainCharType.Find(playerClass, 0);
        ASSERT_NE(row, nullptr) << "class " << playerClass;
        EXPECT_EQ(row->GetInt(2), 790);
        EXPECT_EQ(row->GetInt(3), 800);
    }
    for (BYTE kind : {BYTE{1}, BYTE{3}, BYTE{5}})
        EXPECT_EQ(GetAniTypeTable(kind)->GetAniType(0, 0), 0) << "kind " << int{kind};

    CUIManager manager;
    ASSERT_TRUE(manager.FileLoad(QuorInstall::kLayoutFrames, QuorInstall::kLayoutTemplates));
    EXPECT_EQ(manager.FrameCount(), 76u);
    EXPECT_EQ(LoadCursors(), 1);

    std::vector<const char*> characters(QuorInstall::kCharacterPackages.begin(), QuorInstall::kCharacterPackages.end());
    EXPECT_EQ(InitializeCharacter(characters.data(), static_cast<int>(characters.size())), 1);
    std::vector<const char*> sounds(QuorInstall::kSoundPackages.begin(), QuorInstall::kSoundPackages.end());
    EXPECT_EQ(QuorSoundPak::InitializeSoundPak(sounds.data(), static_cast<int>(sounds.size())), 1);
    g_EffectManager.Initialize(&device, 0, 0);
    EXPECT_EQ(g_EffectManager.LoadQuorEffectPackage(QuorInstall::kCharacterEffectPackages[0], 1), 1);
    EXPECT_EQ(g_EffectManager.LoadQuorEffectPackage(QuorInstall::kCharacterEffectPackages[1], 2), 1);
    EXPECT_EQ(g_EffectManager.LoadQuorTileEffectPackage(QuorInstall::kTileEffectPackage), 1);
    std::vector<const char*> mapFiles(QuorInstall::kMapFiles.begin(), QuorInstall::kMapFiles.end());
    ASSERT_EQ(Map::InitializeQuorMap(mapFiles.data()), 1);
    ASSERT_EQ(Map::g_MapRes.LoadMapFile(QuorTools::kDemoMapFile), 1);
    EXPECT_FLOAT_EQ(Map::g_MapRes.GetHeight(1000.0f, -1000.0f), 10.0f);

    // The attribute bitmap: 2048 x 2048, 8 bits, every cell walkable.
    std::ifstream bitmap(std::filesystem::path(desc.installDir) / "map/demo1.bmp", std::ios::binary);
    std::vector<unsigned char> const header((std::istreambuf_iterator<char>(bitmap)), {});
    ASSERT_GT(header.size(), 54u + 2048u * 2048u);
    EXPECT_EQ(header[0], 'B');
    EXPECT_EQ(header[1], 'M');
    auto u32 = [&header](std::size_t at) {
        return header[at] | header[at + 1] << 8 | header[at + 2] << 16 |
               static_cast<std::uint32_t>(header[at + 3]) << 24;
    };
    EXPECT_EQ(u32(18), 2048u);
    EXPECT_EQ(u32(22), 2048u);
    EXPECT_EQ(header[28], 8);
    std::size_t const data = u32(10);
    EXPECT_TRUE(std::all_of(header.begin() + static_cast<std::ptrdiff_t>(data), header.end(),
                            [](unsigned char cell) { return cell == 0; }));

    QuorTools::UiLayout layout;
    ASSERT_TRUE(QuorTools::DemoLayout(layout, error)) << error;
    std::set<std::uint32_t> named = QuorTools::LayoutTextureIds(layout);
    named.insert(QuorTools::kDemoCharacterTextureIds.begin(), QuorTools::kDemoCharacterTextureIds.end());
    named.insert(std::begin(QuorTools::kDemoEffectTextureIds), std::end(QuorTools::kDemoEffectTextureIds));
    for (std::uint32_t id : named)
        EXPECT_NE(QuorPak::GetTexture(static_cast<int>(id), 0), nullptr) << "texture " << id;
    for (const QuorTools::DemoResource& row : QuorTools::DemoResources()) {
        if (row.kind == QuorTools::DemoResourceKind::Sound) {
            EXPECT_NE(QuorPak::GetSound(static_cast<int>(row.id), 0), nullptr) << "sound " << row.id;
        }
    }
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

} // namespace
