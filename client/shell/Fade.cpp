#include "shell/Fade.h"

#include "QuorGameEngine.h"

sFadeState g_Fade{};

namespace {

using QuorGameEngine::g_dwCurTime;

void WriteVertexColors()
{
    DWORD const alphaByte = static_cast<DWORD>(g_Fade.fAlpha * 255.0f);
    DWORD const color = (g_Fade.dwColor & 0x00FFFFFFu) | (alphaByte << 24);
    for (sFadeVertex& vertex : g_Fade.vertices)
        vertex.color = color;
    // TODO(device): copy the four vertices into the quad's vertex buffer.
}

} // namespace

int CreateFade()
{
    static constexpr float kCorners[4][2] = {{-0.5f, 767.5f}, {-0.5f, -0.5f}, {1023.5f, 767.5f}, {1023.5f, -0.5f}};
    for (int i = 0; i < 4; ++i)
        g_Fade.vertices[i] = sFadeVertex{kCorners[i][0], kCorners[i][1], 0.0f, 1.0f, 0, 0.0f, 0.0f};
    // TODO(device): create the 112-byte quad vertex buffer (managed pool, format 0x144).
    g_Fade.bCreated = 1;
    return 1;
}

int ReleaseFade()
{
    // TODO(device): release the quad's vertex buffer.
    g_Fade.bCreated = 0;
    return 1;
}

void StartFade(DWORD color, int bFadeOut, FadeCallback callback, DWORD duration, int bHidden)
{
    g_Fade.bActive = 1;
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
    g_Fade.bActive = 0;
    g_Fade.dwDuration = 0;
    g_Fade.dwStartTime = g_dwCurTime;
    g_Fade.dwColor = color;
    WriteVertexColors();
    return 1;
}

int UpdateFade()
{
    if (g_Fade.bActive == 0)
        return 1;
    DWORD const elapsed = g_dwCurTime - g_Fade.dwStartTime;
    // mended: a fade of no duration is complete at once instead of dividing by zero
    float const progress = g_Fade.dwDuration == 0
        ? 1.0f
        : static_cast<float>(elapsed) / static_cast<float>(g_Fade.dwDuration);
    float alpha = g_Fade.bFadeOut != 0 ? progress : 1.0f - progress;
    if (alpha > 1.0f)
        alpha = 1.0f;
    if (alpha < 0.0f)
        alpha = 0.0f;
    g_Fade.fAlpha = alpha;
    WriteVertexColors();
    if (elapsed > g_Fade.dwDuration && g_Fade.pfnCallback != nullptr)
        g_Fade.pfnCallback(0);
    return 1;
}

int RenderFade()
{
    if (g_dwCurTime - g_Fade.dwStartTime > g_Fade.dwDuration)
        g_Fade.bActive = 0;
    // kept: a finished fade out stays drawn, so the screen stays covered until a fade in
    if (g_Fade.fAlpha == 0.0f || g_Fade.bHidden != 0)
        return 1;
    // TODO(device): fog and lighting off; alpha blending on (source alpha, inverse source
    // alpha) with the diffuse colour from the vertices; no texture; draw the quad as a strip of
    // two triangles; lighting and fog back on.
    return 1;
}
