#include "shell/IntroScene.h"

#include "shell/Fade.h"
#include "win32/Clock.h"
#include "win32/Window.h"

CIntroScene* g_pIntroScene = nullptr;

CIntroScene::CIntroScene()
{
    g_pIntroScene = this;
}

CIntroScene::~CIntroScene()
{
    ReleaseLogo();
    if (g_pIntroScene == this)
        g_pIntroScene = nullptr;
}

int CIntroScene::LoadLogo()
{
    SetCursor(nullptr);
    // TODO(device): make the two logo quads.
    // TODO(resource packages): open "logo.QPK" with QuorPak::InitializeQuorPak; when it cannot
    // be opened: MessageBoxA(nullptr, "Failed to load Logo QPK files", "Error", MB_OK) and
    // return 0. Take textures 50001038 and 50001039 (QuorPak::GetTexture); a missing one
    // returns 0 without a message.
    dwLastTime = timeGetTime();
    return 1;
}

void CIntroScene::ReleaseLogo()
{
    // TODO(device, resource packages): release both quads and forget both textures.
}

int CIntroScene::Update()
{
    DWORD const now = timeGetTime();
    dwElapsed += now - dwLastTime;
    dwLastTime = now;
    // TODO(intro scene): the logo steps 0 to 4, the loading steps 7 and 9 and the wait for the
    // server's key message.
    UpdateFade();
    return 1;
}

int CIntroScene::Render()
{
    // TODO(intro scene): fog, lighting and alpha blending off; the logo of the step or the
    // loading window.
    RenderFade();
    return 1;
}
