// The demo installation in a temporary folder, made the current one, with the login server a
// loopback listener and the sound layer on OpenAL's loopback device: the intro's two loading
// steps run on it as the client runs them (the logos skipped), and what they loaded is given
// back. Shared by the start-up benchmark and the world frame built on the loaded installation.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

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
#include "data/ClientApp.h"
#include "data/IndexTable.h"
#include "fmod/Observe.h"
#include "fmod/fmod.h"
#include "interface/Cursors.h"
#include "interface/Fade.h"
#include "interface/InterfaceGlobals.h"
#include "interface/Music.h"
#include "interface/UIEventHandlers.h"
#include "net/ServerConnection.h"
#include "scenes/IntroScene.h"
#include "win32/Clock.h"
#include "win32/Window.h"
#include "writers/DemoInstallWriter.h"

namespace bench {

// Gives back what the intro's loading steps loaded and made, and ends their connection.
inline void ReleaseIntroLoading()
{
    using namespace QuorGameEngine;
    DisconnectServer();
    StopNetwork();
    StopMusic();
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

class DemoLoading {
public:
    explicit DemoLoading(IDirect3DDevice9* device) : m_previous(std::filesystem::current_path())
    {
        m_folder = std::filesystem::temp_directory_path() / ("quor-demo-bench-" + std::to_string(::getpid()));
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
        int port = 0;
        m_listener = loopback::Socket(loopback::Listen(port));
        QuorTools::DemoInstallDesc desc;
        desc.installDir = (m_folder / "install").string();
        desc.settingsPath = (m_folder / "registry.ini").string();
        desc.server = {"127.0.0.1", port};
        for (const sIndexFileEntry& entry : g_IndexFiles)
            desc.indexFiles.emplace_back(entry.path);
        std::filesystem::create_directories(desc.installDir);
        std::string error;
        if (m_listener.get() < 0 || !QuorTools::WriteDemoInstallation(desc, error))
            std::abort();
        std::filesystem::current_path(desc.installDir);
        setenv("QUOR_HEADLESS", "1", 1);
        setenv("ALSOFT_DRIVERS", "null", 0);
        g_ClientApp.nServerCount = 1;
        g_ClientApp.ServerList[0] = {"127.0.0.1", port};
        FmodUseLoopback(true);
        m_sound = FSOUND_Init(44100, 32, 0) == 1;
        QuorGameEngine::g_pDirect3DDevice = device;
        QuorGameEngine::g_Device.SetD3DDevice(device);
        QuorGameEngine::g_EngineInfo.wTextureQuality = 4;
        SetClockSource([] { return Now(); });
        CreateFade();
        g_pfnIntroLoadingHook = nullptr;
    }
    ~DemoLoading()
    {
        Release();
        ReleaseFade();
        SetClockSource({});
        QuorGameEngine::g_Device.SetD3DDevice(nullptr);
        QuorGameEngine::g_pDirect3DDevice = nullptr;
        if (m_sound)
            FSOUND_Close();
        FmodUseLoopback(false);
        std::error_code ignored;
        std::filesystem::current_path(m_previous, ignored);
        std::filesystem::remove_all(m_folder, ignored);
    }
    DemoLoading(const DemoLoading&) = delete;
    DemoLoading& operator=(const DemoLoading&) = delete;

    std::filesystem::path InstallFolder() const { return m_folder / "install"; }

    // Runs the intro until both loading steps are done, adding each step's wall time; false when
    // a step failed.
    bool Load(double& step1Ms, double& step2Ms)
    {
        using Clock = std::chrono::steady_clock;
        CIntroScene scene;
        Now() = 100000;
        scene.LoadLogo();
        Win32_SetKeyDown(VK_ESCAPE, true);
        bool loaded = true;
        for (int frame = 0; frame < 10 && scene.GetStep() != 10; ++frame) {
            Now() += frame < 3 ? 16 : 1000;
            BYTE const step = scene.GetStep();
            Clock::time_point const start = Clock::now();
            int const updated = scene.Update();
            double const ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (step == 7)
                step1Ms += ms;
            if (step == 9)
                step2Ms += ms;
            if (updated == 0) {
                loaded = false;
                break;
            }
            scene.Render();
        }
        Win32_SetKeyDown(VK_ESCAPE, false);
        m_loaded = true;
        return loaded && scene.GetStep() == 10;
    }

    // Gives back what the steps loaded and takes the connection they made.
    void Release()
    {
        if (!m_loaded)
            return;
        m_loaded = false;
        loopback::Socket accepted(loopback::Accept(m_listener.get(), 1000));
        ReleaseIntroLoading();
    }

    // The clock the loading sees: it moves only as Load moves it, past the logos.
    static DWORD& Now()
    {
        static DWORD now = 0;
        return now;
    }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_folder;
    loopback::Socket m_listener;
    bool m_sound = false;
    bool m_loaded = false;
};

} // namespace bench
