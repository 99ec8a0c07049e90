// The intro's step machine under an injected clock, its logo sounds, the interface sound player
// and the choice of login server.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LoopbackPeer.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/Sound.h"
#include "ScopedTempDir.h"
#include "d3d9/RecordingDevice.h"
#include "data/ClientApp.h"
#include "fmod/Observe.h"
#include "fmod/fmod.h"
#include "interface/Fade.h"
#include "interface/LocalPlayer.h"
#include "net/ServerConnection.h"
#include "scenes/IntroScene.h"
#include "win32/Clock.h"
#include "win32/MessageBox.h"
#include "win32/Window.h"
#include "winsock/Winsock.h"
#include "writers/ClientInstallWriter.h"
#include "writers/QpkWriter.h"
#include "writers/WaveWriter.h"

namespace {

using QuorGameEngine::g_pDirect3DDevice;

// The time the injected clock source returns; Frame and the escape test set it before each Update.
DWORD g_testNow = 0;

// What one frame left behind.
struct FrameResult {
    // Update's return value, then the step and elapsed time read after Render.
    int updated;
    BYTE step;
    DWORD elapsed;
};

class IntroStepsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pDirect3DDevice = &device;
        QuorGameEngine::g_Device.SetD3DDevice(&device);
        std::filesystem::current_path(dir.Path());
        // The clock reads g_testNow, which starts at 100000 to match start, so the elapsed times
        // used in the tests are offsets from start.
        SetClockSource([] { return g_testNow; });
        g_testNow = 100000;
        // The last argument 0 keeps any ALSOFT_DRIVERS value already in the environment.
        setenv("ALSOFT_DRIVERS", "null", 0);
        FmodUseLoopback(true);
        ASSERT_EQ(FSOUND_Init(44100, 32, 0), 1);
        // The effect volume is saved and set to step 7; TearDown restores it, and the sound checks
        // compare played volumes with g_VolTbl at that step.
        savedVolume = g_GameOption.dwEffectVolume;
        g_GameOption.dwEffectVolume = 7;
        played.clear();
        // Every play is recorded in played; HeardSounds maps those records back to logo sound ids.
        FmodSetPlayHook([this](const FmodPlayRecord& record) { played.push_back(record); });
        loadingCalls.clear();
        // The hook captures nothing, so it writes to the static loadingCalls and reads the time
        // through g_pIntroScene; returning nullptr lets the loading step succeed, while the
        // failure test returns a message instead.
        g_pfnIntroLoadingHook = [](int step) -> const char* {
            loadingCalls.push_back({step, g_pIntroScene->GetElapsed()});
            return nullptr;
        };
        CreateFade();
    }
    void TearDown() override
    {
        // Escape is released first, in case a failing escape case left it held.
        Win32_SetKeyDown(VK_ESCAPE, false);
        g_pfnIntroLoadingHook = nullptr;
        ReleaseFade();
        scene.ReleaseLogo();
        QuorGameEngine::QuorPak::UninitializeQuorPak();
        FmodSetPlayHook({});
        FSOUND_Close();
        FmodUseLoopback(false);
        g_GameOption.dwEffectVolume = savedVolume;
        SetClockSource({});
        QuorGameEngine::g_Device.SetD3DDevice(nullptr);
        g_pDirect3DDevice = nullptr;
    }

    // The logo package with both logos and both logo sounds.
    void WriteLogoPackage()
    {
        std::vector<QuorTools::QpkEntry> entries;
        for (std::uint32_t id : {50001038u, 50001039u}) {
            QuorTools::QpkEntry logo;
            logo.id = id;
            logo.data = QuorTools::EncodePng(QuorTools::SolidImage(8, 8, 0xFF808080u), QuorTools::PngLayout::Rgb);
            entries.push_back(logo);
        }
        for (std::uint32_t id : {50001214u, 50001215u}) {
            QuorTools::QpkEntry sound;
            sound.id = id;
            // Both sound entries are marked kQpkSound so the package serves them as sounds rather
            // than textures.
            sound.type = QuorTools::kQpkSound;
            sound.data = QuorTools::MakeWave16(QuorTools::SineTone(2205, 1, 22050, 440.0, 0.25), 1, 22050);
            entries.push_back(sound);
        }
        ASSERT_TRUE(QuorTools::WriteQpk((dir.Path() / "logo.QPK").string(), entries));
    }

    FrameResult Frame(DWORD elapsed)
    {
        // The time is set before Update; step and elapsed are read after Render because a render
        // can itself move the step, as the escape test shows with step 4 becoming 7.
        g_testNow = start + elapsed;
        FrameResult result{scene.Update(), 0, 0};
        scene.Render();
        result.step = scene.GetStep();
        result.elapsed = scene.GetElapsed();
        return result;
    }

    // Loads the logos and notes the two sound samples, which go with the package.
    void LoadLogo()
    {
        ASSERT_EQ(scene.LoadLogo(), 1);
        // The samples are looked up only after LoadLogo, since they come from the package it
        // opens.
        logoSamples[0] = QuorGameEngine::QuorPak::GetSound(50001214, 0);
        logoSamples[1] = QuorGameEngine::QuorPak::GetSound(50001215, 0);
        ASSERT_NE(logoSamples[0], nullptr);
        ASSERT_NE(logoSamples[1], nullptr);
    }

    // The sound ids heard so far, in order.
    std::vector<int> HeardSounds() const
    {
        // Records of any other sample are skipped, so only the two logo sounds are listed.
        std::vector<int> ids;
        for (const FmodPlayRecord& record : played) {
            if (record.sample == logoSamples[0])
                ids.push_back(50001214);
            if (record.sample == logoSamples[1])
                ids.push_back(50001215);
        }
        return ids;
    }

    // Frames at the logo steps' times up to the loading step.
    void RunToLoading()
    {
        // These are the times at which the timeline table changes step, so the last frame leaves
        // the scene at step 7.
        for (DWORD elapsed : {0u, 3000u, 4600u, 7700u, 9200u})
            Frame(elapsed);
        ASSERT_EQ(scene.GetStep(), 7);
    }

    struct LoadingCall {
        int step;
        DWORD elapsed;
    };
    // Static because the captureless loading hook cannot reach the fixture; SetUp clears it for
    // each test.
    static inline std::vector<LoadingCall> loadingCalls;

    RecordingDevice device;
    ScopedTempDir dir;
    CurrentDirectoryGuard cwd;
    ScopedEnv headless{"QUOR_HEADLESS", "1"};
    std::vector<FmodPlayRecord> played;
    const FSOUND_SAMPLE* logoSamples[2] = {nullptr, nullptr};
    DWORD savedVolume = 0;
    // Equal to the clock's starting value set in SetUp.
    DWORD start = 100000;
    CIntroScene scene;
};

TEST_F(IntroStepsTest, TheLogosFollowTheirTimelineAndLoadingBeginsAfter9200Milliseconds)
{
    WriteLogoPackage();
    LoadLogo();

    // elapsed -> step after the frame, and the fade it left running (0 in, 1 out).
    struct Row {
        DWORD elapsed;
        BYTE step;
        int fadeOut;
        DWORD fadeDuration;
    };
    // Steps change exactly at 3000, 4600, 7700 and 9200 ms, one millisecond after the previous
    // row; fades alternate in and out, lasting 3000 ms in and 1500 ms out, and step 7 follows step
    // 4 directly.
    const Row rows[] = {
        {0, 1, 0, 3000},    {2999, 1, 0, 3000}, {3000, 2, 1, 1500}, {4599, 2, 1, 1500}, {4600, 3, 0, 3000},
        {7699, 3, 0, 3000}, {7700, 4, 1, 1500}, {9199, 4, 1, 1500}, {9200, 7, 0, 3000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.elapsed);
        FrameResult const frame = Frame(row.elapsed);
        EXPECT_EQ(frame.updated, 1);
        EXPECT_EQ(frame.step, row.step);
        EXPECT_EQ(g_Fade.bFadeOut, row.fadeOut);
        EXPECT_EQ(g_Fade.dwDuration, row.fadeDuration);
        // The fade colour's low 24 bits must be zero, so it fades through black.
        EXPECT_EQ(g_Fade.dwColor & 0xFFFFFFu, 0u);
    }
    // Entering step 7 calls no loading hook yet but has already closed the logo package.
    EXPECT_TRUE(loadingCalls.empty());
    EXPECT_EQ(scene.GetLogoTexture(0), nullptr) << "the logo package closed with the step to loading";
    EXPECT_EQ(QuorGameEngine::QuorPak::GetTexture(50001038, 1), nullptr);

    // Loading step 1, then the loading window for 2000 ms, then loading step 2.
    FrameResult frame = Frame(9233);
    // The frame at 9233 makes the first loading call with step 7, moves to step 8, records 9233 as
    // the loading mark and starts a 2000 ms fade.
    EXPECT_EQ(frame.step, 8);
    ASSERT_EQ(loadingCalls.size(), 1u);
    EXPECT_EQ(loadingCalls[0].step, 7);
    EXPECT_EQ(scene.GetLoadingMark(), 9233u);
    EXPECT_EQ(g_Fade.dwDuration, 2000u);
    // Step 9 comes exactly 2000 ms after the mark, but the second loading call waits for the next
    // frame, 33 ms later, which moves to step 10.
    EXPECT_EQ(Frame(9233 + 1999).step, 8);
    EXPECT_EQ(Frame(9233 + 2000).step, 9);
    EXPECT_EQ(loadingCalls.size(), 1u);
    frame = Frame(9233 + 2033);
    EXPECT_EQ(frame.step, 10);
    ASSERT_EQ(loadingCalls.size(), 2u);
    EXPECT_EQ(loadingCalls[1].step, 9);
    EXPECT_GE(loadingCalls[1].elapsed, scene.GetLoadingMark() + 2000);
    EXPECT_FALSE(scene.GetLogoQuad(0).Created()) << "the quads are released after loading step 2";
    // Step 10 is final: a much later frame neither changes it nor calls the hook again.
    EXPECT_EQ(Frame(20000).step, 10);
    EXPECT_EQ(loadingCalls.size(), 2u);

    // Each logo sound once, the second not before 5300 ms, at the effect volume's step.
    EXPECT_EQ(HeardSounds(), (std::vector<int>{50001214, 50001215}));
    // The first play must have used the volume-table entry for effect step 7.
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.front().volume, QuorGameEngine::g_VolTbl[7]);
}

TEST_F(IntroStepsTest, TheSecondLogoSoundWaitsFor5300Milliseconds)
{
    WriteLogoPackage();
    LoadLogo();
    // 5299 is one millisecond short of the second sound's time, so only the first sound has
    // played.
    for (DWORD elapsed : {0u, 3000u, 4600u, 5299u})
        Frame(elapsed);
    EXPECT_EQ(HeardSounds(), (std::vector<int>{50001214}));
    // Only the state after both frames, at 5300 and 5400, is checked.
    Frame(5300);
    Frame(5400);
    EXPECT_EQ(HeardSounds(), (std::vector<int>{50001214, 50001215}));
}

TEST_F(IntroStepsTest, EscapeSkipsToLoadingWithTheFadeOfItsStep)
{
    struct Case {
        const char* name;
        DWORD pressedAt;
        BYTE stepBefore;
        DWORD fadeDuration;
    };
    const Case cases[] = {
        {"first logo", 1000, 1, 3000},
        {"first logo fading out", 3500, 2, 50000},
        {"second logo", 5000, 3, 3000},
        {"second logo fading out", 8000, 4, 3000},
    };
    // Each case builds its own scene and package and resets the clock to start, then undoes them
    // at the end, so cases share no step or opened package.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLogoPackage();
        CIntroScene fresh;
        g_testNow = start;
        ASSERT_EQ(fresh.LoadLogo(), 1);
        std::vector<DWORD> times = {0, 3000, 4600, 7700};
        // Runs the timeline times before the press to reach the case's step; fresh gets Update and
        // Render directly because Frame drives the fixture's scene.
        for (DWORD t : times) {
            if (t >= c.pressedAt)
                break;
            g_testNow = start + t;
            fresh.Update();
            fresh.Render();
        }
        ASSERT_EQ(fresh.GetStep(), c.stepBefore);

        // While Escape is held, one Update must jump to step 4 with elapsed set to 9200, the end
        // of the second logo, and start a fade in whose duration depends on the step it left.
        Win32_SetKeyDown(VK_ESCAPE, true);
        g_testNow = start + c.pressedAt;
        EXPECT_EQ(fresh.Update(), 1);
        Win32_SetKeyDown(VK_ESCAPE, false);
        EXPECT_EQ(fresh.GetStep(), 4);
        EXPECT_EQ(fresh.GetElapsed(), 9200u);
        EXPECT_EQ(g_Fade.bFadeOut, 0);
        EXPECT_EQ(g_Fade.dwDuration, c.fadeDuration);

        // The render after the skip moves on to step 7 but makes no loading call; the Update 16 ms
        // later makes the first one.
        fresh.Render();
        EXPECT_EQ(fresh.GetStep(), 7) << "the next render starts loading";
        EXPECT_TRUE(loadingCalls.empty());
        g_testNow += 16;
        fresh.Update();
        EXPECT_EQ(loadingCalls.size(), 1u);
        // Cleared so the next case counts its loading calls from zero.
        loadingCalls.clear();
        fresh.ReleaseLogo();
        QuorGameEngine::QuorPak::UninitializeQuorPak();
    }
}

TEST_F(IntroStepsTest, AFailedLoadingStepShowsItsBoxThenTheGeneralOneAndQuits)
{
    WriteLogoPackage();
    ASSERT_EQ(scene.LoadLogo(), 1);
    std::vector<std::string> boxes;
    // Records each box as "caption: text" and answers IDOK, so no box waits for input.
    SetMessageBoxHook([&boxes](const std::string& text, const std::string& caption, UINT) {
        boxes.push_back(caption + ": " + text);
        return IDOK;
    });
    // Any string returned fails the loading step and becomes the first box's text.
    g_pfnIntroLoadingHook = [](int) -> const char* { return "Failed to load QPK files"; };
    RunToLoading();
    MSG msg;
    // Pending messages are drained so that only messages posted by the failing Update are checked
    // for WM_QUIT.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) != 0) {}
    g_testNow = start + 9233;
    // The failing Update returns 0, shows the step's own box and then the general one, and leaves
    // the step at 7.
    EXPECT_EQ(scene.Update(), 0);
    SetMessageBoxHook({});
    EXPECT_EQ(boxes, (std::vector<std::string>{"Error: Failed to load QPK files", "Error: Failed to initialize Quor"}));
    EXPECT_EQ(scene.GetStep(), 7);
    bool quit = false;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) != 0)
        quit = quit || msg.message == WM_QUIT;
    EXPECT_TRUE(quit);
}

TEST_F(IntroStepsTest, InterfaceSoundsPlayAtTheEffectVolume)
{
    WriteLogoPackage();
    ASSERT_EQ(scene.LoadLogo(), 1);
    struct Case {
        DWORD step;
        int id;
        bool heard;
    };
    const Case cases[] = {
        {7, 50001214, true}, {10, 50001215, true}, {1, 50001214, true}, {0, 50001214, false}, {7, 50009999, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " id " << c.id);
        played.clear();
        g_GameOption.dwEffectVolume = c.step;
        g_LocalPlayer.PlaySound(c.id);
        ASSERT_EQ(played.size(), c.heard ? 1u : 0u);
        if (c.heard) {
            // The play uses the volume-table entry for the set step and the package's sample for
            // the id.
            EXPECT_EQ(played[0].volume, QuorGameEngine::g_VolTbl[c.step]);
            EXPECT_EQ(played[0].sample, QuorGameEngine::QuorPak::GetSound(c.id, 0));
        }
    }
}

class ConnectToServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(StartNetwork(), 1);
        // g_ClientApp is copied here and written back in TearDown, since the tests overwrite its
        // server list.
        saved = g_ClientApp;
    }
    void TearDown() override
    {
        DisconnectServer();
        StopNetwork();
        winsock::SetHostResolverHook({});
        SetMessageBoxHook({});
        g_ClientApp = saved;
    }
    CClientApp saved;
    CIntroScene scene;
};

TEST_F(ConnectToServerTest, EveryServerIsTriedOnceAndTheListenerIsReached)
{
    static std::vector<std::string> resolved;
    resolved.clear();
    winsock::SetHostResolverHook([](const std::string& name, std::uint32_t& address) {
        resolved.push_back(name);
        address = winsock::htonl(0x7F000001u);
        return true;
    });
    std::vector<loopback::Socket> refusing;
    std::vector<int> ports;
    // Three sockets bound without listening, so a connection to any of their ports fails.
    for (int i = 0; i < 3; ++i) {
        int port = 0;
        refusing.emplace_back(loopback::BoundNotListening(port));
        ports.push_back(port);
    }
    int listenPort = 0;
    loopback::Socket listener(loopback::Listen(listenPort));
    ASSERT_GE(listener.get(), 0);

    // With the listener last, then first, then among the others.
    for (int placement = 0; placement < 4; ++placement) {
        SCOPED_TRACE(placement);
        resolved.clear();
        std::vector<int> order = ports;
        order.insert(order.begin() + placement, listenPort);
        g_ClientApp.nServerCount = 4;
        for (int i = 0; i < 4; ++i) {
            g_ClientApp.ServerList[i].host = "login" + std::to_string(i) + ".game.test";
            g_ClientApp.ServerList[i].port = order[static_cast<std::size_t>(i)];
        }
        EXPECT_EQ(scene.ConnectToServer(), 1);
        std::vector<std::string> sorted = resolved;
        std::sort(sorted.begin(), sorted.end());
        // After sorting, adjacent_find finds no equal neighbours only when no name was resolved
        // twice.
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a name was resolved twice";
        // The last name looked up is the listener's, so no server after it is tried once a
        // connection succeeds.
        EXPECT_EQ(resolved.back(), "login" + std::to_string(placement) + ".game.test");
        // Accepting within 2000 ms shows the connection reached the listener; it is dropped before
        // the next placement.
        loopback::Socket accepted(loopback::Accept(listener.get(), 2000));
        EXPECT_GE(accepted.get(), 0);
        DisconnectServer();
    }
}

TEST_F(ConnectToServerTest, RefusingServersOnlyEndInTheBox)
{
    static std::vector<std::string> resolved;
    resolved.clear();
    winsock::SetHostResolverHook([](const std::string& name, std::uint32_t& address) {
        resolved.push_back(name);
        address = winsock::htonl(0x7F000001u);
        return true;
    });
    std::vector<loopback::Socket> refusing;
    g_ClientApp.nServerCount = 3;
    for (int i = 0; i < 3; ++i) {
        int port = 0;
        refusing.emplace_back(loopback::BoundNotListening(port));
        g_ClientApp.ServerList[i].host = "down" + std::to_string(i) + ".game.test";
        g_ClientApp.ServerList[i].port = port;
    }
    std::vector<std::string> boxes;
    SetMessageBoxHook([&boxes](const std::string& text, const std::string& caption, UINT) {
        boxes.push_back(caption + ": " + text);
        return IDOK;
    });
    // With every port refusing, ConnectToServer returns 0 after one box, and the sorted names show
    // each server was looked up exactly once.
    EXPECT_EQ(scene.ConnectToServer(), 0);
    std::sort(resolved.begin(), resolved.end());
    EXPECT_EQ(resolved, (std::vector<std::string>{"down0.game.test", "down1.game.test", "down2.game.test"}));
    EXPECT_EQ(boxes, (std::vector<std::string>{"Error: Failed to connect to server"}));

    boxes.clear();
    // An empty server list gives the same return value and the same single box.
    g_ClientApp.nServerCount = 0;
    EXPECT_EQ(scene.ConnectToServer(), 0);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Error: Failed to connect to server"}));
}

} // namespace
