// The intro scene: the timed logos, the two loading steps and the first server connection.
#pragma once

#include "scenes/Scene.h"
#include "shell/ScreenQuad.h"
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

    BYTE GetStep() const { return byStep; }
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
    // TODO(intro scene): the loading mark, the elapsed time when the loading window went up.
};

// The one intro scene, set by its constructor.
extern CIntroScene* g_pIntroScene;
