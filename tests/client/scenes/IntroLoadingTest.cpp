// Both loading steps of the intro on the least installation that loads, their failures as one
// table, and the server's key message leading to the login scene.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "LoopbackPeer.h"
#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/HitEffect.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/RainSnow.h"
#include "QuorGameEngine/Sky.h"
#include "QuorGameEngine/Sound.h"
#include "QuorGameEngine/UIManager.h"
#include "ScopedTempDir.h"
#include "d3d9/RecordingDevice.h"
#include "data/ClientApp.h"
#include "data/IndexTable.h"
#include "fmod/Observe.h"
#include "fmod/fmod.h"
#include "interface/Cursors.h"
#include "interface/Fade.h"
#include "interface/InterfaceGlobals.h"
#include "interface/Music.h"
#include "interface/UIEventHandlers.h"
#include "interface/WindowIds.h"
#include "net/ServerConnection.h"
#include "scenes/IntroScene.h"
#include "scenes/Scene.h"
#include "win32/Clock.h"
#include "win32/MessageBox.h"
#include "win32/Window.h"
#include "winsock/Winsock.h"
#include "world/WorldGlobals.h"
#include "writers/ClientInstallWriter.h"

namespace {

using namespace QuorGameEngine;

// The clock that SetUp installs through SetClockSource; RunLoading moves it forward frame by
// frame.
DWORD g_loadingNow = 0;

// Releases everything the loading steps made, as the shut-down does.
void ReleaseLoaded()
{
    DisconnectServer();
    StopNetwork();
    StopMusic();
    // ReleaseLoaded runs once per failure case and again in TearDown, so the null check and the
    // reset to null make the second release skip the interface.
    if (g_pUIManager != nullptr) {
        g_pUIManager->Destroy(-1);
        delete g_pUIManager;
        g_pUIManager = nullptr;
    }
    g_UIEventHandlerMap.clear();
    g_pfnOnServerKey = nullptr;
    g_RainSnow.Release();
    g_HitEffect.Release();
    g_Sky.DestroyData();
    Map::UninitializeQuorMap();
    g_EffectManager.Release();
    QuorSoundPak::UninitializeSoundPak();
    ReleaseCharacterAll();
    CloseCharacterPakFileAll();
    ReleaseIndexTables();
    ReleaseCursors();
    QuorPak::UninitializeQuorPak();
}

class IntroLoadingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recording device stands in as the engine's Direct3D device for the whole test.
        g_pDirect3DDevice = &device;
        g_Device.SetD3DDevice(&device);
        g_EngineInfo.wTextureQuality = 4;
        SetClockSource([] { return g_loadingNow; });
        g_loadingNow = 50000;
        // OpenAL Soft's null driver; the last argument 0 leaves any value already set in the
        // environment.
        setenv("ALSOFT_DRIVERS", "null", 0);
        FmodUseLoopback(true);
        ASSERT_EQ(FSOUND_Init(44100, 32, 0), 1);
        // Install rewrites the server list, so the whole client app is restored in TearDown.
        savedApp = g_ClientApp;
        // Every message box is recorded as caption, a colon and the text, and answered IDOK
        // without showing a dialog.
        SetMessageBoxHook([this](const std::string& text, const std::string& caption, UINT) {
            boxes.push_back(caption + ": " + text);
            return IDOK;
        });
        CreateFade();
        g_nCurScene = SCENE_INTRO;
        g_bServerKeyOnce = 0;
        listener = loopback::Socket(loopback::Listen(listenPort));
        ASSERT_GE(listener.get(), 0);
    }
    void TearDown() override
    {
        // Everything the loading made is released first, before the fade, the sound system and the
        // device go.
        ReleaseLoaded();
        ReleaseFade();
        // Releases Esc in case a test stopped inside RunLoading.
        Win32_SetKeyDown(VK_ESCAPE, false);
        winsock::SetStartupFailureHook(0);
        SetMessageBoxHook({});
        g_ClientApp = savedApp;
        g_pfnSendCaptureHook = nullptr;
        g_nCurScene = SCENE_INTRO;
        g_bServerKeyOnce = 0;
        FSOUND_Close();
        FmodUseLoopback(false);
        SetClockSource({});
        g_Device.SetD3DDevice(nullptr);
        g_pDirect3DDevice = nullptr;
    }

    // The least installation, in a folder of its own, made current; the client's server list
    // names the listener, or a refusing port.
    void Install(const std::string& name, bool refusingServer = false)
    {
        ClientInstallDesc layout;
        layout.installDir = (dir.Path() / name).string();
        layout.settingsPath = (dir.Path() / (name + ".ini")).string();
        layout.withLoadingSet = true;
        // Every index file from g_IndexFiles is written, so the index step finds each path it
        // reads.
        for (const sIndexFileEntry& entry : g_IndexFiles)
            layout.indexFiles.emplace_back(entry.path);
        ASSERT_TRUE(WriteClientInstallation(layout));
        // The loaders read paths relative to the current directory; the failure test removes files
        // by these relative paths.
        std::filesystem::current_path(layout.installDir);
        int port = listenPort;
        if (refusingServer)
            refusing = loopback::Socket(loopback::BoundNotListening(port));
        g_ClientApp.nServerCount = 1;
        g_ClientApp.ServerList[0].host = "127.0.0.1";
        g_ClientApp.ServerList[0].port = port;
    }

    // From the logo to the first loading step: Esc skips the logos, the render starts loading.
    // Returns the update's result of each frame in turn until the scene stops or waits for
    // the key.
    std::vector<int> RunLoading(CIntroScene& scene)
    {
        g_loadingNow = 50000;
        scene.LoadLogo();
        std::vector<int> updates;
        // Esc is held during the whole run to skip the logos.
        Win32_SetKeyDown(VK_ESCAPE, true);
        for (int frame = 0; frame < 10 && scene.GetStep() != 10; ++frame) {
            g_loadingNow += frame < 3 ? 16 : 1000;
            int const updated = scene.Update();
            updates.push_back(updated);
            // A zero result ends the run without rendering that frame; the failure test expects it
            // to be the last entry.
            if (updated == 0)
                break;
            scene.Render();
        }
        Win32_SetKeyDown(VK_ESCAPE, false);
        return updates;
    }

    static bool QuitPosted()
    {
        MSG msg;
        bool quit = false;
        // Drains the whole queue and reports whether any message was WM_QUIT; it is also used only
        // to empty the queue.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) != 0)
            quit = quit || msg.message == WM_QUIT;
        return quit;
    }

    RecordingDevice device;
    ScopedTempDir dir;
    // Members are destroyed in reverse order of declaration, so this guard goes before dir and the
    // temporary folder still exists when it does.
    CurrentDirectoryGuard cwd;
    ScopedEnv headless{"QUOR_HEADLESS", "1"};
    CClientApp savedApp;
    std::vector<std::string> boxes;
    int listenPort = 0;
    loopback::Socket listener;
    loopback::Socket refusing;
};

TEST_F(IntroLoadingTest, BothStepsLoadEverythingAndConnect)
{
    Install("install");
    CIntroScene scene;
    std::vector<int> const updates = RunLoading(scene);
    // The streamed message is built only when the expectation fails, and then boxes is not empty,
    // so front() is valid.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(std::count(updates.begin(), updates.end(), 0), 0);
    ASSERT_EQ(scene.GetStep(), 10);

    // The logo package went with the step to loading, the quads with the second step.
    EXPECT_EQ(QuorPak::GetTexture(50001038, 1), nullptr);
    EXPECT_FALSE(scene.GetLogoQuad(0).Created());
    EXPECT_FALSE(scene.GetLogoQuad(1).Created());
    EXPECT_EQ(scene.GetLogoTexture(0), nullptr);
    // The 57 packages are open.
    EXPECT_NE(QuorPak::GetTexture(static_cast<int>(kLoadingSetFirstPackageTexture), 0), nullptr);

    EXPECT_EQ(g_MapRenderInfo.bFogEnable, 1);
    EXPECT_EQ(g_MapRenderInfo.bFixedFog, 0);
    EXPECT_EQ(g_MapRenderInfo.dwLightColor, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(g_MapRenderInfo.fFogDensity, 0.005f);
    EXPECT_EQ(g_MapRenderInfo.wViewRange, 396);
    EXPECT_FLOAT_EQ(g_MapRenderInfo.fDetailRatio, 1.0f);
    EXPECT_EQ(g_MapRenderInfo.dwFogColor, 0xFFECEFFFu);
    for (DWORD colour : g_dwMapExtraColor)
        EXPECT_EQ(colour, 0xFFFFFFFFu);
    // The demo's role effects are bound by their names, from all three characters.
    for (int appear : {0, 1, 2, 3, 7, 9})
        EXPECT_NE(g_EffectManager.GetAppearEffect(appear), nullptr) << "appear " << appear;
    for (int hit : {0, 50})
        EXPECT_NE(g_EffectManager.GetHitEffect(hit), nullptr) << "hit " << hit;
    EXPECT_NE(g_EffectManager.GetLevelUpEffect(0), nullptr);
    EXPECT_NE(g_EffectManager.GetExpAcquireEffect(), nullptr);
    EXPECT_NE(g_EffectManager.GetOutGongPersistEffect(0), nullptr);
    // Hit effect 4 stays unbound, while hit effects 0 and 50 are bound.
    EXPECT_EQ(g_EffectManager.GetHitEffect(4), nullptr);
    EXPECT_EQ(g_pfnOnServerKey, &OnServerKeyReceived);
    ASSERT_NE(g_pUIManager, nullptr);
    EXPECT_TRUE(g_pUIManager->IsInFrontList(WND_LOADING));
    // Accepting a connection on the listener proves that the loading reached the server named in
    // the list.
    loopback::Socket accepted(loopback::Accept(listener.get(), 2000));
    EXPECT_GE(accepted.get(), 0) << "the login server was not reached";
}

TEST_F(IntroLoadingTest, EachFailureShowsItsBoxThenTheGeneralOneAndQuits)
{
    struct Case {
        const char* name;
        const char* remove; // a file of the installation, or null
        bool networkFails;
        bool refusingServer;
        std::string box;
    };
    const Case cases[] = {
        {"cursor", "cursor/general.ani", false, false, "Error: Failed to initialize cursor"},
        {"index table", "index/quest.idx", false, false, "Error: Failed to load index files"},
        {"resource package", "map/Sky.qpk", false, false, "Error: Failed to load QPK files"},
        {"layout", "interface/quor.fmr", false, false,
         "Error: \xC0\xCE\xC5\xCD\xC6\xE4\xC0\xCC\xBD\xBA \xB7\xCE\xB5\xF9 \xBD\xC7\xC6\xD0"},
        {"sound package", "sound/character/sound2.qps", false, false, "Error: Failed to load sound files"},
        {"character effects", "character/chareffect2.qpe", false, false,
         "Error: Failed to load character effect files"},
        {"map object effects", "map/tileeffect.qpe", false, false, "Error: Failed to load map object effect files"},
        {"map files", "map/detail.tex", false, false, "Error: Failed to load map files"},
        {"network", nullptr, true, false, "Error: Failed to connect to network."},
        {"server", nullptr, false, true, "Error: Failed to connect to server"},
    };
    // "Failed to load QPC files" is not in the table: the character loader reports a missing
    // package in its own box and goes on, so it never fails.
    int folder = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh folder, so a file removed in one case is present again in the
        // next.
        Install("install" + std::to_string(folder++), c.refusingServer);
        if (c.remove != nullptr) {
            ASSERT_TRUE(std::filesystem::remove(c.remove));
        }
        // WSASYSNOTREADY makes network start-up fail in the network case; 0 leaves start-up alone.
        winsock::SetStartupFailureHook(c.networkFails ? winsock::WSASYSNOTREADY : 0);
        // Empties the message queue so the check after the run sees only a quit posted by this
        // case.
        QuitPosted();
        boxes.clear();
        {
            CIntroScene scene;
            std::vector<int> const updates = RunLoading(scene);
            ASSERT_FALSE(updates.empty());
            EXPECT_EQ(updates.back(), 0);
            EXPECT_NE(scene.GetStep(), 10);
        }
        // At least the case's own box plus the general one, and the general one must come last.
        ASSERT_GE(boxes.size(), 2u);
        EXPECT_NE(std::find(boxes.begin(), boxes.end(), c.box), boxes.end());
        EXPECT_EQ(boxes.back(), "Error: Failed to initialize Quor");
        EXPECT_TRUE(QuitPosted());
        winsock::SetStartupFailureHook(0);
        ReleaseLoaded();
    }
}

// The capture hook lambda captures nothing, so it stores each sent message here.
std::vector<std::vector<BYTE>> g_sent;

TEST_F(IntroLoadingTest, TheFirstKeyLeadsToTheServerListAndALaterOneEntersTheChannel)
{
    Install("install");
    CIntroScene scene;
    RunLoading(scene);
    ASSERT_EQ(scene.GetStep(), 10);
    loopback::Socket accepted(loopback::Accept(listener.get(), 2000));
    ASSERT_GE(accepted.get(), 0);
    std::strcpy(g_ClientApp.strAccount, "tester");
    g_sent.clear();
    g_pfnSendCaptureHook = [](const BYTE* message, int size) { g_sent.emplace_back(message, message + size); };

    OnServerKeyReceived();
    ASSERT_EQ(g_sent.size(), 1u);
    const std::vector<BYTE>& login = g_sent[0];
    ASSERT_GE(login.size(), 4u);
    // The first two bytes read as a little-endian value; the body after the first four bytes holds
    // the account name followed by its NUL.
    EXPECT_EQ(login[0] | login[1] << 8, 0x4401);
    std::string const body(login.begin() + 4, login.end());
    EXPECT_NE(body.find(std::string("tester") + '\0'), std::string::npos);
    // The first key switches to the login scene, sets the once flag, shows the server list and
    // takes the loading window out of the front list.
    EXPECT_EQ(g_nCurScene, SCENE_LOGIN);
    EXPECT_EQ(g_bServerKeyOnce, 1);
    EXPECT_TRUE(g_pUIManager->IsShow(WND_SERVER_LIST, -1));
    EXPECT_FALSE(g_pUIManager->IsInFrontList(WND_LOADING));

    OnServerKeyReceived();
    ASSERT_EQ(g_sent.size(), 2u);
    const std::vector<BYTE>& enter = g_sent[1];
    ASSERT_GE(enter.size(), 6u);
    // A later key sends a different message, ending in the bytes 0x65 and 0x01, puts the loading
    // window back in front and hides the server list.
    EXPECT_EQ(enter[0] | enter[1] << 8, 0x4407);
    EXPECT_EQ(enter[enter.size() - 2], 0x65);
    EXPECT_EQ(enter[enter.size() - 1], 0x01);
    EXPECT_EQ(g_nCurScene, SCENE_LOGIN) << "a later key does not switch the scene";
    EXPECT_TRUE(g_pUIManager->IsInFrontList(WND_LOADING));
    EXPECT_FALSE(g_pUIManager->IsShow(WND_SERVER_LIST, -1));
}

} // namespace
