// The short-lived marks that pop up where a blow lands: damage numbers in two styles, two word
// sprites and a larger burst. Each mark rises, swells, shrinks back, fades and disappears
// within a second. The engine owns one, g_HitEffect.
#pragma once

#include "QuorGameEngine/FixedPoolList.h"
#include "QuorGameEngine/QuorMath.h"
#include "win32/Types.h"

class IDirect3DVertexBuffer9;
class IDirect3DIndexBuffer9;
class IDirect3DTexture9;

namespace QuorGameEngine {

class CHitEffect {
public:
    // Kinds 0 to 3 use pool 1 (the digit and word atlas), kind 4 pool 2 (the burst).
    static constexpr int kDigits = 0;
    static constexpr int kDigitsSecondStyle = 1;
    static constexpr int kWord = 2;
    static constexpr int kWordSecondStyle = 3;
    static constexpr int kBurst = 4;

    static constexpr int kPoolEntries = 200;
    static constexpr int kMaxQuads = 300;
    static constexpr int kMaxGlyphs = 6;
    // The largest number shown; kept: larger values show it too.
    static constexpr int kLargestShown = 65500;

    static constexpr int kDigitTexture = 50000499;
    static constexpr int kBurstTexture = 50000500;

    // Texture coordinates of one glyph: bottom left, top left, bottom right, top right.
    struct sGlyph {
        float uv[4][2];
    };
    struct sHitEntry {
        DWORD dwAge = 0;
        int nKind = 0;
        // World position of the bottom left of the first glyph.
        Vector3 vPos;
        int nGlyphs = 0;
        sGlyph Glyphs[kMaxGlyphs] = {};
        float fScale = 1.0f;
        // 0 to 255.
        int nAlpha = 255;
    };
    using Pool = FixedPoolList<sHitEntry, kPoolEntries>;

    // Empty pools, no buffers: Init makes them.
    CHitEffect();
    ~CHitEffect();
    CHitEffect(const CHitEffect&) = delete;
    CHitEffect& operator=(const CHitEffect&) = delete;

    // Makes the four buffers, takes the two textures and frees every entry; 1, or 0 (with no
    // buffer kept and no entry free) when a buffer cannot be made.
    int Init();
    // A mark of the kind; the value is shown by kinds 0 and 1. 0 when its pool has no free
    // entry, else 1.
    int AddHitEffect(int kind, WORD value, Vector3 position);
    // Ages, moves and fades the marks by this frame's time, frees the expired ones and
    // rebuilds the quads; 1.
    int Update();
    // Draws both pools; blending stays on; 1.
    int Render();
    // Frees the buffers (the textures belong to the packages); 1.
    int Release();

    const Pool& Pool1() const { return m_Pool1; }
    const Pool& Pool2() const { return m_Pool2; }

    IDirect3DVertexBuffer9* m_pVertexBuffer1 = nullptr;
    IDirect3DIndexBuffer9* m_pIndexBuffer1 = nullptr;
    IDirect3DVertexBuffer9* m_pVertexBuffer2 = nullptr;
    IDirect3DIndexBuffer9* m_pIndexBuffer2 = nullptr;
    IDirect3DTexture9* m_pTexture1 = nullptr;
    IDirect3DTexture9* m_pTexture2 = nullptr;
    int m_nAlive1 = 0;
    int m_nAlive2 = 0;
    int m_nPowers[5] = {};
    // Built by the last Update; 0 for a pool without marks.
    int m_nQuads1 = 0;
    int m_nQuads2 = 0;

private:
    void SplitDigits(sHitEntry& entry, int kind, WORD value) const;
    int BuildQuads(Pool& pool, IDirect3DVertexBuffer9* vb, IDirect3DIndexBuffer9* ib, const Vector3& right);

    Pool m_Pool1;
    Pool m_Pool2;
};

extern CHitEffect g_HitEffect;

} // namespace QuorGameEngine
