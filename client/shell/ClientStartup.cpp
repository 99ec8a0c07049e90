// Start-up and shut-down of the client program.
#include "shell/ClientStartup.h"
#include "data/ClientApp.h"
#include "data/ClientOptions.h"
#include "data/CommandLine.h"
#include "data/ServerList.h"
#include "data/StringTable.h"
#include "shell/FrameLoop.h"
#include "shell/WindowProc.h"
#include "world/GameCamera.h"

#include <string>

#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/HitEffect.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/RainSnow.h"
#include "QuorGameEngine/Sound.h"
#include "QuorGameEngine/UIManager.h"
#include "interface/InterfaceGlobals.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/windows/MailWindows.h"
#include "net/ServerConnection.h"
#include "requests/Requests.h"
#include "shared/GameSite.h"
#include "world/WorldGlobals.h"

#include "data/IndexTable.h"
#include "data/WordFilter.h"
#include "interface/Cursors.h"
#include "interface/Fade.h"
#include "interface/Music.h"
#include "scenes/IntroScene.h"
#include "scenes/Scene.h"
#include "shell/FrameReport.h"
#include "shell/NetworkHooks.h"
#include "shell/ScriptHooks.h"
#include "win32/Clock.h"
#include "win32/Files.h"
#include "win32/MessageBox.h"
#include "win32/Process.h"
#include "win32/Window.h"
#include "world/CharacterPool.h"
#include "world/GuildMarks.h"
#include "world/MapManager.h"
#include "world/PetManager.h"
#include "world/WorldObjectTable.h"

namespace {

constexpr char kWindowName[] = "QuorClient";
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr DWORD kOpaqueBlack = 0xFF000000u;

// "윈도우 생성 실패" (window creation failed)
constexpr char kWindowFailedCaption[] = "\xC0\xA9\xB5\xB5\xBF\xEC \xBB\xFD\xBC\xBA \xBD\xC7\xC6\xD0";
// "cdata.dat 파일을 찾을수 없습니다" (cdata.dat cannot be found)
constexpr char kWordFilterMissingText[] =
    "cdata.dat \xC6\xC4\xC0\xCF\xC0\xBB \xC3\xA3\xC0\xBB\xBC\xF6 \xBE\xF8\xBD\xC0\xB4\xCF\xB4\xD9";
// "Quor 게임 초기화 실패" (game start-up failed)
constexpr char kGameFailedCaption[] = "Quor \xB0\xD4\xC0\xD3 \xC3\xCA\xB1\xE2\xC8\xAD \xBD\xC7\xC6\xD0";

// The own trade offer's container index, and the trade action that cancels.
constexpr int kOwnTradeOffer = 5;
constexpr BYTE kTradeCancel = 9;

HHOOK g_hKeyboardHook = nullptr;

// The single-instance lock, held until the program ends.
class InstanceLock {
public:
    InstanceLock() = default;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock() { Reset(); }

    void Set(HANDLE handle) { m_handle = handle; }
    void Reset()
    {
        if (m_handle != nullptr)
            CloseHandle(m_handle);
        m_handle = nullptr;
    }

private:
    HANDLE m_handle = nullptr;
};
// Made on first use, after the platform's handle table, so that at exit it goes first (a
// start-up that never reached the release steps still closes its handle safely).
InstanceLock& TheInstanceLock()
{
    static InstanceLock lock;
    return lock;
}

void RemoveKeyboardHook()
{
    if (g_hKeyboardHook != nullptr) {
        UnhookWindowsHookEx(g_hKeyboardHook);
        g_hKeyboardHook = nullptr;
    }
}

// The last steps, whichever way the program ends.
void ReleaseAll()
{
    ReleaseIndexTables();
    ReleaseWordFilter();
    ShutdownGame();
    ReleaseMusic();
    QuorGameEngine::UninitializeQuorGameEngine();
    // Windows takes the window with the process; here it goes once the engine no longer
    // draws into it.
    if (g_ClientApp.hWnd != nullptr && IsWindow(g_ClientApp.hWnd))
        DestroyWindow(g_ClientApp.hWnd);
    g_ClientApp.hWnd = nullptr;
    UnregisterClassA(kWindowName, g_ClientApp.hInstance);
    TheInstanceLock().Reset();
}

} // namespace

int WinMain(HINSTANCE instance, HINSTANCE /*previous*/, char* /*commandLine*/, int /*show*/)
{
    g_hKeyboardHook = SetWindowsHookExA(WH_KEYBOARD_LL, KeyboardHookProc, instance, 0);
    SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 1, nullptr, 0);

    const char* commandLine = GetCommandLineA();
    int result = 0;
    if (commandLine[0] == '"') {
        // Started by hand, not by the launcher.
        std::string const text = std::string("Please visit to the ") + GAME_WEB_SITE + " and login in for game start";
        MessageBoxA(GetForegroundWindow(), text.c_str(), "Error", MB_OK);
        RemoveKeyboardHook();
    } else {
        ParseCommandLine(commandLine, static_cast<int>(std::char_traits<char>::length(commandLine)));
        if (InitApp(instance) == 0) {
            result = -1;
        } else {
            RunMessageLoop();
            WriteFrameReport();
        }
        // Also after a failed start-up: on Windows the hook would end with the process.
        RemoveKeyboardHook();
    }
    ReleaseAll();
    return result;
}

int InitApp(HINSTANCE instance)
{
    HANDLE const lock = CreateSemaphoreA(nullptr, 0, 1, "QuorClient");
    if (GetLastError() == static_cast<DWORD>(ERROR_ALREADY_EXISTS)) {
        if (lock != nullptr)
            CloseHandle(lock);
        MessageBoxA(GetForegroundWindow(), LoadResString(IDS_ALREADY_RUNNING).c_str(),
                    LoadResString(IDS_APP_CAPTION).c_str(), MB_OK | MB_ICONERROR);
        return 0;
    }
    TheInstanceLock().Set(lock);

    WNDCLASSA windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MainWndProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowName;
    if (RegisterClassA(&windowClass) == 0)
        return 0;

    HWND const window = CreateWindowExA(0, kWindowName, kWindowName, WS_POPUP, 0, 0, kScreenWidth, kScreenHeight,
                                        nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        MessageBoxA(nullptr, "", kWindowFailedCaption, MB_OK);
        return 0;
    }
    g_ClientApp.hInstance = instance;
    g_ClientApp.hWnd = window;
    g_ClientApp.strAppName = kWindowName;
    InstallNetworkHooks();
    InstallScriptHooks();

    if (LoadOptions() == -1)
        return 0;
    // Every data file is opened relative to the installation folder.
    SetCurrentDirectoryA(g_GameOption.szInstallDir);
    // kept: two short waits, as the original start-up makes them.
    Sleep(100);
    Sleep(100);
    LoadServerList();

    g_GameOption.hInstance = instance;
    g_GameOption.hWnd = window;
    g_GameOption.wWidth = kScreenWidth;
    g_GameOption.wHeight = kScreenHeight;

    if (!LoadWordFilter(".\\cdata.dat")) {
        MessageBoxA(GetForegroundWindow(), kWordFilterMissingText, "", MB_OK);
        return 0;
    }
    // The engine shows its own box.
    if (QuorGameEngine::InitializeQuorGameEngine(&g_GameOption) == 0)
        return 0;
    InitMusic(QuorGameEngine::g_VolTbl[std::min<DWORD>(g_GameOption.dwBGMVolume, 10)]);
    CreateScenes();
    if (InitGame() == 0) {
        MessageBoxA(nullptr, "", kGameFailedCaption, MB_OK);
        return 0;
    }
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    return 1;
}

int InitGame()
{
    g_fCameraClearance = 4.0f;
    g_bInWorld = 0;
    g_MapRenderInfo.dwFogColor = kOpaqueBlack;
    CreateFade();
    // The screen starts fully covered in black; the intro uncovers it.
    SetFadeColor(0);
    g_nCurScene = SCENE_INTRO;
    if (g_pIntroScene != nullptr)
        g_pIntroScene->LoadLogo();
    return g_PlayerPool.Create(100) && g_MonsterPool.Create(50) && g_PetPool.Create(30) ? 1 : 0;
}

int ShutdownGame()
{
    // An open trade is cancelled first: the own offer exists and is active while it runs.
    const CItemContainer* offer = g_LocalPlayer.Container(kOwnTradeOffer);
    if (offer != nullptr && offer->IsActive() != 0)
        SendTradeAction(kTradeCancel, g_LocalPlayer.dwRequesterId);
    if (g_nCurScene != SCENE_INTRO && g_nCurScene != SCENE_LOGIN)
        SendLogout(1, 0);

    g_WorldObjectTable.RemoveAll();
    // mended: the pooled characters go now, while the engine their models draw with still
    // runs, not with the static objects after it
    g_PlayerPool.Destroy();
    g_MonsterPool.Destroy();
    g_PetPool.Destroy();
    g_MapManager.Release();
    // Made on entering character select; released while the device still exists.
    g_PetManager.ReleaseIcons();
    g_GuildMarkCache.Clear();
    g_OverheadIconSet.Release();

    // The closing variant lets the last requests reach the server before the socket goes.
    DisconnectServerAtExit();
    StopNetwork();
    DeleteScenes();
    ReleaseFade();

    if (g_pUIManager != nullptr) {
        g_pUIManager->Destroy(-1);
        delete g_pUIManager;
        g_pUIManager = nullptr;
    }
    g_LocalPlayer.DestroyWindows();
    // mended: the mail manager outlives main; its quad goes while the device exists
    g_MailManager.ReleaseQuad();

    QuorGameEngine::g_RainSnow.Release();
    QuorGameEngine::g_HitEffect.Release();
    QuorGameEngine::Map::UninitializeQuorMap();
    QuorGameEngine::g_EffectManager.Release();
    QuorGameEngine::ReleaseCharacterAll();
    QuorGameEngine::CloseCharacterPakFileAll();
    QuorGameEngine::QuorPak::UninitializeQuorPak();

    ReleaseCursors();
    return 1;
}
