/*
 * Runs the intro scene's step machine. Update adds the timeGetTime interval to the elapsed time,
 * starts fades and plays the logo sounds at the timeline marks. Render draws the current logo or
 * the loading window and makes three of the moves itself: from the start step to the first logo,
 * from the second logo to loading step 1 at kLoadingAt, and from the loading window to step 2
 * after its minimum time. LoadLogo has to run first so that the clock and the logo textures exist.
 * The two loading steps set up resources, the interface, the network and the first login-server
 * connection. After that, OnServerKeyReceived moves the program on when a key message arrives.
 */
#include "scenes/IntroScene.h"

#include <algorithm>
#include <array>
#include <ctime>

#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/HitEffect.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/RainSnow.h"
#include "QuorGameEngine/Sky.h"
#include "QuorGameEngine/Sound.h"
#include "QuorGameEngine/UIManager.h"
#include "d3d9/D3D9.h"
#include "data/ClientApp.h"
#include "data/IndexTable.h"
#include "data/StringTable.h"
#include "handlers/UIEventTable.h"
#include "interface/Cursors.h"
#include "interface/Fade.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/Music.h"
#include "interface/UIEventHandlers.h"
#include "interface/WindowIds.h"
#include "net/ServerConnection.h"
#include "requests/Requests.h"
#include "shared/InstallationFiles.h"
#include "win32/Clock.h"
#include "win32/MessageBox.h"
#include "win32/Random.h"
#include "win32/Window.h"
#include "world/EffectRoles.h"
#include "world/WorldGlobals.h"

CIntroScene* g_pIntroScene = nullptr;
int g_bServerKeyOnce = 0;
IntroLoadingHook g_pfnIntroLoadingHook = nullptr;

namespace {

constexpr int kLogoTextureIds[2] = {50001038, 50001039};
// Full size: the logos are wider than the reduced sizes allow.
constexpr int kLogoTextureSizeMode = 1;

// Bottom-left, top-left, bottom-right, top-right, as the strip draws them.
constexpr sScreenVertex LogoCorner(float x, float y, float u, float v)
{
    return sScreenVertex{x, y, 0.0f, 1.0f, 0xFFFFFFFFu, u, v};
}
// Both logos share the vertical span 233.5 to 533.5. Their horizontal spans both have midpoint
// 511.5, so the narrower second logo sits centred where the first was.
constexpr sScreenVertex kFirstLogo[4] = {LogoCorner(161.5f, 533.5f, 0, 1), LogoCorner(161.5f, 233.5f, 0, 0),
                                         LogoCorner(861.5f, 533.5f, 1, 1), LogoCorner(861.5f, 233.5f, 1, 0)};
constexpr sScreenVertex kSecondLogo[4] = {LogoCorner(211.5f, 533.5f, 0, 1), LogoCorner(211.5f, 233.5f, 0, 0),
                                          LogoCorner(811.5f, 533.5f, 1, 1), LogoCorner(811.5f, 233.5f, 1, 0)};

// The step machine's steps.
enum : BYTE {
    kStepStart = 0,
    kStepFirstLogo = 1,
    kStepFirstLogoOut = 2,
    kStepSecondLogo = 3,
    kStepSecondLogoOut = 4,
    // Render moves from step 4 straight to step 7.
    kStepLoad1 = 7,
    kStepLoadingWindow = 8,
    kStepLoad2 = 9,
    kStepWaitForKey = 10,
};

// The timeline in elapsed milliseconds.
constexpr DWORD kFirstLogoOutAt = 3000;
// After the first logo starts fading out at 3000, the second fades in at 4600 and its sound plays
// at 5300. It fades out at 7700, and loading begins 1500 ms later at 9200.
constexpr DWORD kSecondLogoInAt = 4600;
constexpr DWORD kSecondSoundAt = 5300;
constexpr DWORD kSecondLogoOutAt = 7700;
constexpr DWORD kLoadingAt = 9200;
// The loading window stays up at least this long before the second loading step.
constexpr DWORD kLoadingWindowMinimum = 2000;

constexpr DWORD kLogoFadeIn = 3000;
constexpr DWORD kLogoFadeOut = 1500;
constexpr DWORD kLoadingFadeIn = 2000;
constexpr DWORD kEscapeFade = 3000;
// kept: Esc while the first logo fades out uncovers the screen this slowly.
constexpr DWORD kEscapeFadeFirstLogoOut = 50000;

constexpr DWORD kBlack = 0;
// The text of a step that has shown its own box already.
constexpr const char* kAlreadyShown = "";

constexpr char kFailedCursor[] = "Failed to initialize cursor";
constexpr char kFailedIndex[] = "Failed to load index files";
constexpr char kFailedQpk[] = "Failed to load QPK files";
// "인터페이스 로딩 실패" (interface loading failed)
constexpr char kFailedInterface[] = "\xC0\xCE\xC5\xCD\xC6\xE4\xC0\xCC\xBD\xBA \xB7\xCE\xB5\xF9 \xBD\xC7\xC6\xD0";
constexpr char kFailedQpc[] = "Failed to load QPC files";
constexpr char kFailedSound[] = "Failed to load sound files";
constexpr char kFailedCharacterEffects[] = "Failed to load character effect files";
constexpr char kFailedTileEffects[] = "Failed to load map object effect files";
constexpr char kFailedMap[] = "Failed to load map files";
constexpr char kFailedNetwork[] = "Failed to connect to network.";
constexpr char kFailedServer[] = "Failed to connect to server";
constexpr char kFailedInitialize[] = "Failed to initialize Quor";
constexpr char kErrorCaption[] = "Error";

bool EscapeDown()
{
    // The high bit is set while the key is down, so a held Esc is seen on every frame it is held.
    return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
}

void DrawLoadingWindow()
{
    if (g_pUIManager == nullptr)
        return;
    // Called every frame from step 8 on, so the loading window stays in front while loading runs.
    g_pUIManager->ForwardShow(WND_LOADING);
    g_pUIManager->SpecialDraw();
}

} // namespace

CIntroScene::CIntroScene()
{
    g_pIntroScene = this;
}

CIntroScene::~CIntroScene()
{
    ReleaseLogo();
    // Cleared only while the global still points here, so destroying an older scene leaves a newer
    // scene's registration alone.
    if (g_pIntroScene == this)
        g_pIntroScene = nullptr;
}

int CIntroScene::LoadLogo()
{
    SetCursor(nullptr);
    logoQuad[0].Create(kFirstLogo);
    logoQuad[1].Create(kSecondLogo);
    const char* packages[] = {QuorInstall::kLogoPackage};
    // Only the logo package is opened here; Render closes it again before loading step 1 opens the
    // resource packages.
    if (QuorGameEngine::QuorPak::InitializeQuorPak(packages, 1) == 0) {
        MessageBoxA(nullptr, "Failed to load Logo QPK files", kErrorCaption, MB_OK);
        return 0;
    }
    for (int i = 0; i < 2; ++i) {
        pLogoTexture[i] = QuorGameEngine::QuorPak::GetTexture(kLogoTextureIds[i], kLogoTextureSizeMode);
        if (pLogoTexture[i] == nullptr)
            return 0;
    }
    // Starts the clock Update measures from. Without it, the first Update would add the whole time
    // since timeGetTime's origin.
    dwLastTime = timeGetTime();
    return 1;
}

void CIntroScene::ReleaseLogo()
{
    logoQuad[0].Release();
    logoQuad[1].Release();
    pLogoTexture[0] = nullptr;
    pLogoTexture[1] = nullptr;
}

void CIntroScene::SkipLogosOnEscape(DWORD fadeDuration)
{
    if (!EscapeDown())
        return;
    StartFade(kBlack, 0, nullptr, fadeDuration, 0);
    byStep = kStepSecondLogoOut;
    // Jumping the clock to kLoadingAt makes Render leave for loading step 1 on its next pass.
    dwElapsed = kLoadingAt;
}

int CIntroScene::Update()
{
    DWORD const now = timeGetTime();
    // Unsigned subtraction gives the correct interval across the wrap of the 32-bit millisecond
    // counter.
    dwElapsed += now - dwLastTime;
    dwLastTime = now;

    // Esc is read after each logo step's own action, so that a fade Esc starts is the last one.
    const char* failure = nullptr;
    switch (byStep) {
    // Repeated every frame until Render moves the step on.
    case kStepStart: StartFade(kBlack, 0, nullptr, kLogoFadeIn, 0); break;
    case kStepFirstLogo:
        if (!bFirstSoundPlayed) {
            g_LocalPlayer.PlaySound(QuorInstall::kLogoSounds[0]);
            bFirstSoundPlayed = true;
        }
        if (dwElapsed >= kFirstLogoOutAt) {
            StartFade(kBlack, 1, nullptr, kLogoFadeOut, 0);
            byStep = kStepFirstLogoOut;
        }
        // Checked after this step's own fade, so an Esc in the same frame replaces that fade and
        // jumps to the second logo's fade-out step.
        SkipLogosOnEscape(kEscapeFade);
        break;
    case kStepFirstLogoOut:
        if (dwElapsed >= kSecondLogoInAt) {
            StartFade(kBlack, 0, nullptr, kLogoFadeIn, 0);
            byStep = kStepSecondLogo;
        }
        SkipLogosOnEscape(kEscapeFadeFirstLogoOut);
        break;
    case kStepSecondLogo:
        if (!bSecondSoundPlayed && dwElapsed >= kSecondSoundAt) {
            g_LocalPlayer.PlaySound(QuorInstall::kLogoSounds[1]);
            bSecondSoundPlayed = true;
        }
        if (dwElapsed >= kSecondLogoOutAt) {
            StartFade(kBlack, 1, nullptr, kLogoFadeOut, 0);
            byStep = kStepSecondLogoOut;
        }
        SkipLogosOnEscape(kEscapeFade);
        break;
    case kStepSecondLogoOut:
        // Only starts the fade; Render makes the switch to step 7 once the same time is reached.
        if (dwElapsed >= kLoadingAt)
            StartFade(kBlack, 0, nullptr, kLogoFadeIn, 0);
        SkipLogosOnEscape(kEscapeFade);
        break;
    case kStepLoad1:
        // The test hook, when set, replaces the real step and is given the step number.
        failure = g_pfnIntroLoadingHook != nullptr ? g_pfnIntroLoadingHook(kStepLoad1) : LoadingStep1();
        if (failure == nullptr) {
            byStep = kStepLoadingWindow;
            dwLoadingMark = dwElapsed;
            StartFade(kBlack, 0, nullptr, kLoadingFadeIn, 0);
        }
        // On failure the step stays where it is, but the failure handling below ends the program.
        break;
    case kStepLoad2:
        failure = g_pfnIntroLoadingHook != nullptr ? g_pfnIntroLoadingHook(kStepLoad2) : LoadingStep2();
        if (failure == nullptr) {
            // The logos are released only after both loading steps succeed. Step 10 then just
            // draws the loading window until a key message changes the scene.
            ReleaseLogo();
            byStep = kStepWaitForKey;
        }
        break;
    default: break;
    }

    // Advances the fade every frame, after any StartFade above.
    UpdateFade();
    // A failing step shows its own text first when that text is not empty, then the general box.
    // It then asks the message loop to quit, and Update returns 0.
    if (failure != nullptr) {
        if (*failure != '\0')
            MessageBoxA(nullptr, failure, kErrorCaption, MB_OK);
        MessageBoxA(nullptr, kFailedInitialize, kErrorCaption, MB_OK);
        PostQuitMessage(0);
        return 0;
    }
    return 1;
}

int CIntroScene::Render()
{
    IDirect3DDevice9* const device = QuorGameEngine::g_pDirect3DDevice;
    if (device != nullptr) {
        device->SetRenderState(D3DRS_FOGENABLE, FALSE);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    }
    switch (byStep) {
    // Render, not Update, leaves the start step, so the first frame's Update has already started
    // the fade before any logo is drawn.
    case kStepStart: byStep = kStepFirstLogo; break;
    case kStepFirstLogo:
    case kStepFirstLogoOut: logoQuad[0].Draw(pLogoTexture[0]); break;
    case kStepSecondLogo:
    case kStepSecondLogoOut:
        logoQuad[1].Draw(pLogoTexture[1]);
        if (dwElapsed >= kLoadingAt) {
            byStep = kStepLoad1;
            // Closed right after the second logo's last draw; the textures it held are forgotten
            // with it.
            QuorGameEngine::QuorPak::UninitializeQuorPak();
            // The package owned them.
            pLogoTexture[0] = nullptr;
            pLogoTexture[1] = nullptr;
        }
        break;
    case kStepLoadingWindow:
        // With a mark of 9300, the window stays until an elapsed time of 11300, then step 9 runs.
        if (dwElapsed >= dwLoadingMark + kLoadingWindowMinimum)
            byStep = kStepLoad2;
        DrawLoadingWindow();
        break;
    case kStepLoad2:
    case kStepWaitForKey: DrawLoadingWindow(); break;
    default: break;
    }
    RenderFade();
    return 1;
}

const char* CIntroScene::LoadingStep1()
{
    PlayMusic("sound\\bgm\\intro01.mp3", 1);
    if (LoadCursors() == 0)
        return kFailedCursor;
    // Either table load failing gives the same index message.
    if (LoadIndexTables() == 0 || BuildAniTypeTables() == 0)
        return kFailedIndex;
    std::array<const char*, QuorInstall::kResourcePackages.size()> packages = QuorInstall::kResourcePackages;
    if (QuorGameEngine::QuorPak::InitializeQuorPak(packages.data(), packages.size()) == 0)
        return kFailedQpk;
    g_MapRenderInfo.dwFogColor = 0xFF000000u;

    // The UI manager is made here only when no earlier code has made it.
    if (g_pUIManager == nullptr)
        g_pUIManager = new QuorGameEngine::CUIManager();
    std::string const frames = LoadResString(IDS_UI_LAYOUT_FIRST);
    std::string const templates = LoadResString(IDS_UI_LAYOUT_SECOND);
    if (!g_pUIManager->FileLoad(frames.c_str(), templates.c_str()))
        return kFailedInterface;
    // Every window is closed and the event handlers are registered before the loading window is
    // brought to the front.
    g_pUIManager->CloseAll();
    RegisterUIEventHandlers();
    g_pUIManager->ForwardShow(WND_LOADING);
    return nullptr;
}

const char* CIntroScene::LoadingStep2()
{
    std::array<const char*, QuorInstall::kCharacterPackages.size()> characters = QuorInstall::kCharacterPackages;
    if (QuorGameEngine::InitializeCharacter(characters.data(), static_cast<int>(characters.size())) == 0)
        return kFailedQpc;
    std::array<const char*, QuorInstall::kSoundPackages.size()> sounds = QuorInstall::kSoundPackages;
    if (QuorGameEngine::QuorSoundPak::InitializeSoundPak(sounds.data(), static_cast<int>(sounds.size())) == 0)
        return kFailedSound;

    QuorGameEngine::CEffect& effects = QuorGameEngine::g_EffectManager;
    effects.Initialize(QuorGameEngine::g_pDirect3DDevice, 0, 0);
    if (effects.LoadQuorEffectPackage(QuorInstall::kCharacterEffectPackages[0], 1) == 0 ||
        effects.LoadQuorEffectPackage(QuorInstall::kCharacterEffectPackages[1], 2) == 0)
        return kFailedCharacterEffects;
    if (effects.LoadQuorTileEffectPackage(QuorInstall::kTileEffectPackage) == 0)
        return kFailedTileEffects;
    // Effect slots are bound by name only after both character effect packages and the tile
    // package have loaded.
    BindEffectSlotsByName();

    std::array<const char*, QuorInstall::kMapFiles.size()> mapFiles = QuorInstall::kMapFiles;
    if (QuorGameEngine::Map::InitializeQuorMap(mapFiles.data()) == 0)
        return kFailedMap;
    // Their results do not stop the loading.
    QuorGameEngine::g_Sky.Load();
    QuorGameEngine::g_RainSnow.Init();
    QuorGameEngine::g_HitEffect.Init();

    // The network starts before the key callback is set, and the callback is set before
    // connecting, so the first key message after ConnectToServer reaches OnServerKeyReceived.
    if (StartNetwork() == 0)
        return kFailedNetwork;
    g_pfnOnServerKey = OnServerKeyReceived;

    // The world's render defaults replace the fog colour that loading step 1 set.
    g_MapRenderInfo.bFogEnable = 1;
    g_MapRenderInfo.bFixedFog = 0;
    g_MapRenderInfo.dwLightColor = 0xFFFFFFFFu;
    g_MapRenderInfo.fFogDensity = 0.005f;
    g_MapRenderInfo.wViewRange = 396;
    g_MapRenderInfo.fDetailRatio = 1.0f;
    g_MapRenderInfo.dwFogColor = 0xFFECEFFFu;
    std::fill(std::begin(g_dwMapExtraColor), std::end(g_dwMapExtraColor), 0xFFFFFFFFu);

    // Windows are created before connecting; the key callback then shows the server list window.
    g_LocalPlayer.CreateWindows();
    if (ConnectToServer() == 0)
        return kAlreadyShown;
    return nullptr;
}

int CIntroScene::ConnectToServer()
{
    // mended: every server is tried once in one shuffled order; picking again until an untried
    // one came up spun for up to a second when the generator was reseeded before each pick.
    int const count = std::clamp(g_ClientApp.nServerCount, 0, CClientApp::kMaxServers);
    std::array<int, CClientApp::kMaxServers> order{};
    for (int i = 0; i < count; ++i)
        order[i] = i;
    QuorSrand(static_cast<unsigned>(std::time(nullptr)));
    // A Fisher–Yates shuffle: each position i swaps with a random index in 0..i. With a count of
    // 3, position 2 swaps with one of 0..2, then position 1 with 0 or 1.
    for (int i = count - 1; i > 0; --i)
        std::swap(order[i], order[QuorRand() % (i + 1)]);
    // Servers are tried in the shuffled order, and the first ConnectServer success ends the
    // search. With a count of 0, the box shows at once.
    for (int i = 0; i < count; ++i) {
        sLoginServerInfo const& server = g_ClientApp.ServerList[order[i]];
        if (ConnectServer(server.host.c_str(), server.port) != 0)
            return 1;
    }
    MessageBoxA(GetForegroundWindow(), kFailedServer, kErrorCaption, MB_OK);
    return 0;
}

void OnServerKeyReceived()
{
    // The flag is set only after the login request and the server list, so every later key message
    // takes the channel branch.
    if (g_bServerKeyOnce == 0) {
        g_nCurScene = SCENE_LOGIN;
        if (g_pUIManager != nullptr)
            g_pUIManager->CloseAll();
        SendLogin();
        if (g_pUIManager != nullptr)
            g_pUIManager->Show(WND_SERVER_LIST, -1);
        g_bServerKeyOnce = 1;
        return;
    }
    SendChannelEnter();
    // The loading window replaces every open window while the channel is entered.
    if (g_pUIManager != nullptr) {
        g_pUIManager->CloseAll();
        g_pUIManager->ForwardShow(WND_LOADING);
    }
}
