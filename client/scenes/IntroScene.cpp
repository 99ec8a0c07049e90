#include "scenes/IntroScene.h"

#include "QuorGameEngine/QuorPak.h"
#include "shell/Fade.h"
#include "win32/Clock.h"
#include "win32/MessageBox.h"
#include "win32/Window.h"

CIntroScene* g_pIntroScene = nullptr;

namespace {

constexpr int kLogoTextureIds[2] = {50001038, 50001039};
// Full size: the logos are wider than the reduced sizes allow.
constexpr int kLogoTextureSizeMode = 1;

// Bottom-left, top-left, bottom-right, top-right, as the strip draws them.
constexpr sScreenVertex LogoCorner(float x, float y, float u, float v)
{
    return sScreenVertex{x, y, 0.0f, 1.0f, 0xFFFFFFFFu, u, v};
}
constexpr sScreenVertex kFirstLogo[4] = {LogoCorner(161.5f, 533.5f, 0, 1), LogoCorner(161.5f, 233.5f, 0, 0),
                                         LogoCorner(861.5f, 533.5f, 1, 1), LogoCorner(861.5f, 233.5f, 1, 0)};
constexpr sScreenVertex kSecondLogo[4] = {LogoCorner(211.5f, 533.5f, 0, 1), LogoCorner(211.5f, 233.5f, 0, 0),
                                          LogoCorner(811.5f, 533.5f, 1, 1), LogoCorner(811.5f, 233.5f, 1, 0)};

} // namespace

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
    logoQuad[0].Create(kFirstLogo);
    logoQuad[1].Create(kSecondLogo);
    const char* packages[] = {"logo.QPK"};
    if (QuorGameEngine::QuorPak::InitializeQuorPak(packages, 1) == 0) {
        MessageBoxA(nullptr, "Failed to load Logo QPK files", "Error", MB_OK);
        return 0;
    }
    for (int i = 0; i < 2; ++i) {
        pLogoTexture[i] = QuorGameEngine::QuorPak::GetTexture(kLogoTextureIds[i], kLogoTextureSizeMode);
        if (pLogoTexture[i] == nullptr)
            return 0;
    }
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
