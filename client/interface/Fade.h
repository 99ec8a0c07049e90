// The full-screen colour fade that covers and uncovers the screen; every scene updates it at
// the end of its update and draws it at the end of its render.
#pragma once

#include "interface/ScreenQuad.h"
#include "win32/Types.h"

// Called once when a fade's time is over, with 0; the result is not used.
using FadeCallback = int (*)(int);

using sFadeVertex = sScreenVertex;

struct sFadeState {
    // Corners (-0.5, 767.5), (-0.5, -0.5), (1023.5, 767.5), (1023.5, -0.5), drawn as a strip.
    sFadeVertex vertices[4];
    int bCreated;
    DWORD dwStartTime;
    DWORD dwDuration;
    // Only the low 24 bits are used.
    DWORD dwColor;
    // Non-zero covers the screen, zero uncovers it.
    int bFadeOut;
    FadeCallback pfnCallback;
    int bHidden;
    float fAlpha;
};

extern sFadeState g_Fade;
// Non-zero while a fade runs: from StartFade to the first render after its time is over.
extern int g_bFadeActive;
// The quad's vertex buffer; made by CreateFade when there is a device.
extern ScreenQuad g_FadeQuad;

// Makes the quad (start-up); 1.
int CreateFade();
// Releases it (shut-down); safe when it was never made; 1.
int ReleaseFade();
// Starts a fade at g_dwCurTime; the alpha changes at the next UpdateFade. A fade started while
// another runs replaces it, callback included.
void StartFade(DWORD color, int bFadeOut, FadeCallback callback, DWORD duration, int bHidden);
// Covers the screen in the colour at once, with no fade running; 1.
int SetFadeColor(DWORD color);
int UpdateFade();
int RenderFade();
