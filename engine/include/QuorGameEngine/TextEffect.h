// Floating texts that rise up the screen and vanish after a time, and the flat two-colour
// energy gauge the client draws over characters and in the party window.
#pragma once

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/ScreenTypes.h"
#include "QuorGameEngine/Text2D.h"

#include <list>

class IDirect3DVertexBuffer9;

namespace QuorGameEngine {

// One floating text. Its block draws relative to position, which only moves its top.
struct sTextEffectItem {
    static constexpr int kTextBytes = 52; // 51 bytes and the terminator

    CText2D text2D;
    sRect rcPosition;
    char szText[kTextBytes] = {};
    DWORD dwColor = 0;
    unsigned char byOutline = 0;
    DWORD dwElapsed = 0;
    // The current top as a float, so that short steps still move the text.
    float fHeight = 0.0f;
    sFont* pFont = nullptr;
    // 0 rises and ends after the kind-0 lifetime, 1 rises to the line y = 600 and ends after
    // 3000 ms, any other stays where it is until Release.
    unsigned char byKind = 0;
};

class CTextEffect {
public:
    static constexpr DWORD kKind0Lifetime = 1000;
    static constexpr DWORD kKind1Lifetime = 3000;
    // Kind 1 stops rising once its top would reach this line.
    static constexpr float kKind1StopLine = 600.0f;
    static constexpr float kRisePerSecond = 80.0f;

    CTextEffect();
    virtual ~CTextEffect();
    CTextEffect(const CTextEffect&) = delete;
    CTextEffect& operator=(const CTextEffect&) = delete;

    // The font of texts created without one.
    void SetFont(sFont* font) { m_pDefaultFont = font; }
    // Adds a floating text at position; text is cut to 51 bytes on a character boundary. A
    // null font takes the default font; a text without any font stays and draws nothing.
    void CreateTextEffect(sRect position, const char* text, DWORD colour, unsigned char outline, sFont* font,
                          unsigned char kind);
    // Moves the texts by elapsed ms and removes the ended ones.
    void Update(DWORD elapsed);
    // Switches fog off and draws every text.
    void Render();
    // Forgets the default font and destroys every text.
    void Release();

    const std::list<sTextEffectItem>& GetItems() const { return m_List; }

private:
    sFont* m_pDefaultFont = nullptr;
    DWORD m_dwKind0Lifetime = kKind0Lifetime;
    // A list, so that every item (and the position its block points at) keeps its address.
    std::list<sTextEffectItem> m_List;
};

// Background [0] and fill [1] quads of the energy gauge: four 28-byte screen-space vertices
// each (format 0x144), write-only, managed pool. Null before InitEnergyGauge.
inline constexpr int kEnergyGaugeBuffers = 2;
extern IDirect3DVertexBuffer9* g_pEnergyGaugeVB[kEnergyGaugeBuffers];

// Makes the two gauge buffers (a buffer that cannot be made stays null).
void InitEnergyGauge();
// Draws one gauge whose bottom edge is y: the background over width x height, the fill from
// x + 1 to x + value x (width - 1) / max (a max of 0 counts as 1; no clamping) inside a
// one-pixel border. Nothing when a buffer is missing. Leaves the cull mode counter-clockwise.
void RenderEnergyGauge(int x, int y, int width, int value, int max, DWORD fillColour, DWORD backgroundColour,
                       int height);
// Frees both gauge buffers.
void ReleaseEnergyGauge();

} // namespace QuorGameEngine
