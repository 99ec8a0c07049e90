// The intro scene: the timed logos, the two loading steps and the first server connection.
#pragma once

#include "interface/ScreenQuad.h"
#include "scenes/Scene.h"
#include "win32/Types.h"

class IDirect3DTexture9;

class CIntroScene : public CScene {
public:
    CIntroScene();
    ~CIntroScene() override;

    int Update() override;
    int Render() override;

    // Hides the cursor, makes both logo quads, opens "logo.QPK" and takes the two logo
    // textures; on success starts the clock and returns 1. 0 when something is missing.
    int LoadLogo();
    // Releases both quads and forgets both textures.
    void ReleaseLogo();

    // Connects to one of the login servers of INFO.DAT, each tried once in a random order;
    // 1 when connected, 0 after the box.
    int ConnectToServer();

    BYTE GetStep() const { return byStep; }
    DWORD GetLoadingMark() const { return dwLoadingMark; }
    const ScreenQuad& GetLogoQuad(int index) const { return logoQuad[index]; }
    IDirect3DTexture9* GetLogoTexture(int index) const { return pLogoTexture[index]; }
    DWORD GetElapsed() const { return dwElapsed; }

private:
    // 700 x 300 and 600 x 300, centred on the screen.
    ScreenQuad logoQuad[2];
    // Package resources 50001038 and 50001039; the package owns them.
    IDirect3DTexture9* pLogoTexture[2] = {nullptr, nullptr};
    BYTE byStep = 0;
    // Milliseconds since LoadLogo.
    DWORD dwElapsed = 0;
    DWORD dwLastTime = 0;
    // Elapsed time when the loading window went up (step 8).
    DWORD dwLoadingMark = 0;
    // Each logo sound plays once.
    bool bFirstSoundPlayed = false;
    bool bSecondSoundPlayed = false;

    // The loading steps; null on success, else the text of the failure's box ("" when the
    // step has shown its own box already).
    const char* LoadingStep1();
    const char* LoadingStep2();
    // Esc during the logos: skip to loading with a fade in of the given length.
    void SkipLogosOnEscape(DWORD fadeDuration);
};

// Non-zero once the first key message took the program to the server list.
extern int g_bServerKeyOnce;
// The connection's key-message callback: the first one leads to the login scene, every later
// one (a channel connection) sends the channel-entry request.
void OnServerKeyReceived();

// Test seam: when set, runs in place of loading step 1 or 2 (step 7 or 9); returns what the
// step would (null on success).
using IntroLoadingHook = const char* (*)(int step);
extern IntroLoadingHook g_pfnIntroLoadingHook;

// The one intro scene, set by its constructor.
extern CIntroScene* g_pIntroScene;
