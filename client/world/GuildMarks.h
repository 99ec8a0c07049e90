// The guild marks drawn beside character names and the overhead icons (rebirth counts).
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "win32/Types.h"

class IDirect3DTexture9;
class IDirect3DVertexBuffer9;

// One screen-space quad: position with rhw, diffuse colour, one texture coordinate set.
inline constexpr DWORD kOverheadQuadFormat = 0x144;
inline constexpr UINT kOverheadQuadBytes = 112;

// One guild's mark.
struct sGuildMark {
    DWORD dwUnused = 0;
    // Asked from the server; the answer is awaited.
    BYTE bRequested = 0;
    // Null until loaded from the mark file.
    IDirect3DTexture9* pTexture = nullptr;
};

// "mark\n<world>\<guild>.bmp", relative to the installation folder.
std::string GuildMarkPath(int worldId, int guildId);

class CGuildMarkCache {
public:
    // The server's pixels: 16 rows of 16 blue-green-red triples, the bottom row first.
    static constexpr std::size_t kMarkPixelBytes = 768;
    static constexpr std::size_t kMarkFileBytes = 822;
    static constexpr UINT kMarkSide = 16;
    static constexpr DWORD kColourKey = 0xFFFF00FF;

    CGuildMarkCache() = default;
    ~CGuildMarkCache();
    CGuildMarkCache(const CGuildMarkCache&) = delete;
    CGuildMarkCache& operator=(const CGuildMarkCache&) = delete;

    // The quad's vertex buffer (managed pool): the device's result, also a failure's.
    // mended: a buffer made by an earlier entry to character select is released first.
    HRESULT CreateBuffer();
    // Releases every mark's texture, forgets the marks, then releases the vertex buffer.
    void Clear();
    // The guild's mark at the screen point; a mark not on disk is asked from the server once.
    void DrawMark(int guildId, int x, int y);
    // Writes the server's mark to its file; false, writing nothing, for fewer than 768 bytes.
    bool SaveMark(int guildId, const BYTE* pixels, std::size_t length);
    bool MarkFileExists(int guildId) const;
    // The mark file as the guild's texture; false when it is no readable image or the guild
    // has no entry.
    bool LoadMarkTexture(int guildId);
    void DrawMarkQuad(int guildId, int x, int y);

    // Releases every mark's texture and forgets the marks; the quad stays.
    void ForgetMarks();
    // Forgets the marks when the world they were kept for is no longer the one picked.
    void FollowWorld();

    std::map<int, std::unique_ptr<sGuildMark>> mapMarks;
    IDirect3DVertexBuffer9* pQuadBuffer = nullptr;
    // The world whose marks are kept.
    int nWorldId = 0;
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
