// The guild marks drawn beside character names and the overhead icons (rebirth counts).
#pragma once

#include "win32/Types.h"

class IDirect3DTexture9;
class IDirect3DVertexBuffer9;

// One screen-space quad: position with rhw, diffuse colour, one texture coordinate set.
inline constexpr DWORD kOverheadQuadFormat = 0x144;
inline constexpr UINT kOverheadQuadBytes = 112;

class CGuildMarkCache {
public:
    CGuildMarkCache() = default;
    ~CGuildMarkCache();
    CGuildMarkCache(const CGuildMarkCache&) = delete;
    CGuildMarkCache& operator=(const CGuildMarkCache&) = delete;

    // The quad's vertex buffer (managed pool): the device's result, also a failure's.
    // mended: a buffer made by an earlier entry to character select is released first.
    HRESULT CreateBuffer();
    // Releases the vertex buffer. TODO(guild marks): and every mark with its texture.
    void Clear();
    // The guild's mark at the screen point. TODO(guild marks): the mark files, their loading
    // and drawing, and the one request for a missing mark.
    void DrawMark(int guildId, int x, int y)
    {
        static_cast<void>(guildId);
        static_cast<void>(x);
        static_cast<void>(y);
    }

    IDirect3DVertexBuffer9* pQuadBuffer = nullptr;
};

class COverheadIconSet {
public:
    static constexpr int kIconCount = 7;
    static constexpr int kFirstTextureId = 1510;

    COverheadIconSet() = default;
    ~COverheadIconSet();
    COverheadIconSet(const COverheadIconSet&) = delete;
    COverheadIconSet& operator=(const COverheadIconSet&) = delete;

    // The quad's vertex buffer and the seven icon textures (full size).
    // mended: a buffer made by an earlier entry to character select is released first.
    void Create();
    // Releases the vertex buffer and forgets the textures, which the package keeps.
    void Release();
    // Icon 1 to 6 as a 16 x 16 quad whose top-left corner is at the screen point, its
    // colour-keyed texels left out; other values draw nothing.
    void Draw(int icon, int x, int y);

    IDirect3DTexture9* pTextures[kIconCount] = {};
    IDirect3DVertexBuffer9* pQuadBuffer = nullptr;
};

extern CGuildMarkCache g_GuildMarkCache;
extern COverheadIconSet g_OverheadIconSet;

// A managed quad buffer of the overhead format; null when there is no device or it refused.
HRESULT CreateOverheadQuadBuffer(IDirect3DVertexBuffer9** buffer);
void ReleaseVertexBuffer(IDirect3DVertexBuffer9*& buffer);
// Writes a side x side quad of the overhead icons' colour, its top-left corner half a pixel
// before the screen point; false without a buffer or when it would not lock.
bool FillOverheadQuad(IDirect3DVertexBuffer9* buffer, int x, int y, float side);
// Draws the filled quad with the texture and states set (a device must be there).
void DrawOverheadQuad(IDirect3DVertexBuffer9* buffer);
