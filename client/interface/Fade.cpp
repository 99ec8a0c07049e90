#include "interface/Fade.h"

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "d3d9/D3D9.h"

sFadeState g_Fade{};
int g_bFadeActive = 0;
ScreenQuad g_FadeQuad;

namespace {

using QuorGameEngine::g_dwCurTime;

void WriteVertexColors()
{
    DWORD const alphaByte = static_cast<DWORD>(g_Fade.fAlpha * 255.0f);
    DWORD const color = (g_Fade.dwColor & 0x00FFFFFFu) | (alphaByte << 24);
    for (sFadeVertex& vertex : g_Fade.vertices)
        vertex.color = color;
    g_FadeQuad.Write(g_Fade.vertices);
}

} // namespace

int CreateFade()
{
    static constexpr float kCorners[4][2] = {{-0.5f, 767.5f}, {-0.5f, -0.5f}, {1023.5f, 767.5f}, {1023.5f, -0.5f}};
    for (int i = 0; i < 4; ++i)
        g_Fade.vertices[i] = sFadeVertex{kCorners[i][0], kCorners[i][1], 0.0f, 1.0f, 0, 0.0f, 0.0f};
    g_FadeQuad.Create(g_Fade.vertices);
    g_Fade.bCreated = 1;
    return 1;
}

int ReleaseFade()
{
    g_FadeQuad.Release();
    g_Fade.bCreated = 0;
    return 1;
}

void StartFade(DWORD color, int bFadeOut, FadeCallback callback, DWORD duration, int bHidden)
{
    g_bFadeActive = 1;
    g_Fade.dwStartTime = g_dwCurTime;
    g_Fade.dwDuration = duration;
    g_Fade.dwColor = color;
    g_Fade.bFadeOut = bFadeOut;
    g_Fade.pfnCallback = callback;
    g_Fade.bHidden = bHidden;
}

int SetFadeColor(DWORD color)
{
    g_Fade.fAlpha = 1.0f;
    g_bFadeActive = 0;
    g_Fade.dwDuration = 0;
    g_Fade.dwStartTime = g_dwCurTime;
    g_Fade.dwColor = color;
    WriteVertexColors();
    return 1;
}

int UpdateFade()
{
    if (g_bFadeActive == 0)
        return 1;
    DWORD const elapsed = g_dwCurTime - g_Fade.dwStartTime;
    // mended: a fade of no duration is complete at once instead of dividing by zero
    float const progress =
        g_Fade.dwDuration == 0 ? 1.0f : static_cast<float>(elapsed) / static_cast<float>(g_Fade.dwDuration);
    float alpha = g_Fade.bFadeOut != 0 ? progress : 1.0f - progress;
    if (alpha > 1.0f)
        alpha = 1.0f;
    if (alpha < 0.0f)
        alpha = 0.0f;
    g_Fade.fAlpha = alpha;
    WriteVertexColors();
    // mended: the callback runs once per fade, not in every update until the render ends the
    // fade (an update without its render would run it again); it may start the next fade
    if (elapsed > g_Fade.dwDuration && g_Fade.pfnCallback != nullptr) {
        FadeCallback const callback = g_Fade.pfnCallback;
        g_Fade.pfnCallback = nullptr;
        callback(0);
    }
    return 1;
}

int RenderFade()
{
    if (g_dwCurTime - g_Fade.dwStartTime > g_Fade.dwDuration)
        g_bFadeActive = 0;
    // kept: a finished fade out stays drawn, so the screen stays covered until a fade in
    if (g_Fade.fAlpha == 0.0f || g_Fade.bHidden != 0)
        return 1;
    IDirect3DDevice9* device = QuorGameEngine::g_pDirect3DDevice;
    if (device == nullptr || !g_FadeQuad.Created())
        return 1;
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    g_FadeQuad.Draw(nullptr);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    return 1;
}
