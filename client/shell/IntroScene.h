// The intro scene: the timed logos, the two loading steps and the first server connection.
#pragma once

#include "shell/Scene.h"
#include "win32/Types.h"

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
    DWORD GetElapsed() const { return dwElapsed; }

private:
    // TODO(device, resource packages): the two logo quads and the logo textures
    // 50001038 and 50001039.
    BYTE byStep = 0;
    // Milliseconds since LoadLogo.
    DWORD dwElapsed = 0;
    DWORD dwLastTime = 0;
    // TODO(intro scene): the loading mark, the elapsed time when the loading window went up.
};

// The one intro scene, set by its constructor.
extern CIntroScene* g_pIntroScene;
