/*
 * Keeps one texture per guild mark, read from a bitmap file per world and guild, and draws it or
 * an overhead icon as a small screen-space quad. DrawMark looks the guild up and asks the server
 * once when no file exists; otherwise it loads the file through D3DX and draws it. SaveMark writes
 * the server's pixels behind a generated bitmap header and drops the shown texture, so the next
 * draw reloads it. The cache is emptied whenever the picked world changes. The mark cache and the
 * icon set each own a vertex buffer, which the shared helpers refill before every draw and leave
 * with the alpha test switched on.
 */
#include "world/GuildMarks.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/QuorPak.h"
#include "d3d9/D3D9.h"
#include "d3dx9/D3DX9Tex.h"
#include "data/ClientApp.h"
#include "requests/Requests.h"
#include "win32/Files.h"

CGuildMarkCache g_GuildMarkCache;
COverheadIconSet g_OverheadIconSet;

// 112 bytes is four vertices of the 28-byte sQuadVertex layout (seven four-byte fields) that
// FillOverheadQuad writes.
HRESULT CreateOverheadQuadBuffer(IDirect3DVertexBuffer9** buffer)
{
    *buffer = nullptr;
    if (QuorGameEngine::g_pDirect3DDevice == nullptr)
        return D3DERR_INVALIDCALL;
    HRESULT const result = QuorGameEngine::g_pDirect3DDevice->CreateVertexBuffer(
        kOverheadQuadBytes, 0, kOverheadQuadFormat, D3DPOOL_MANAGED, buffer, nullptr);
    if (FAILED(result))
        *buffer = nullptr;
    return result;
}

// Leaves the pointer null, so releasing the same buffer twice does nothing the second time.
void ReleaseVertexBuffer(IDirect3DVertexBuffer9*& buffer)
{
    if (buffer != nullptr)
        buffer->Release();
    buffer = nullptr;
}

// Clear releases the mark textures as well as the quad buffer.
CGuildMarkCache::~CGuildMarkCache()
{
    Clear();
}

HRESULT CGuildMarkCache::CreateBuffer()
{
    ReleaseVertexBuffer(pQuadBuffer);
    return CreateOverheadQuadBuffer(&pQuadBuffer);
}

void CGuildMarkCache::Clear()
{
    ForgetMarks();
    ReleaseVertexBuffer(pQuadBuffer);
}

void CGuildMarkCache::ForgetMarks()
{
    // Each entry's sGuildMark is freed by its unique_ptr when the map is cleared; only the texture
    // needs an explicit Release.
    for (auto& [guildId, mark] : mapMarks) {
        if (mark->pTexture != nullptr)
            mark->pTexture->Release();
    }
    mapMarks.clear();
}

std::string GuildMarkPath(int worldId, int guildId)
{
    char path[64];
    // Example: world 3 and guild 42 give mark\n3\42.bmp, where \n is a backslash followed by the
    // letter n. Two ints and the fixed text fit in 64 bytes.
    std::snprintf(path, sizeof path, "mark\\n%d\\%d.bmp", worldId, guildId);
    return path;
}

namespace {

int WorldId()
{
    return g_ClientApp.byWorldId;
}

void Put(std::vector<BYTE>& out, DWORD value, int bytes)
{
    // Least significant byte first. For example, 822 written in 4 bytes is 0x36, 0x03, 0x00, 0x00.
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

// The mark file's header: a 24-bit, 16 x 16 bottom-up bitmap.
std::vector<BYTE> MarkFileHeader()
{
    // The fields add up to 54 bytes; 54 plus the 768 pixel bytes is the 822 written as the file
    // size.
    std::vector<BYTE> header;
    Put(header, 19778, 2);
    Put(header, static_cast<DWORD>(CGuildMarkCache::kMarkFileBytes), 4);
    Put(header, 0, 2);
    Put(header, 0, 2);
    Put(header, 54, 4);
    Put(header, 40, 4);
    Put(header, 16, 4);
    Put(header, 16, 4);
    Put(header, 1, 2);
    Put(header, 24, 2);
    Put(header, 0, 4);
    Put(header, static_cast<DWORD>(CGuildMarkCache::kMarkPixelBytes), 4);
    Put(header, 3780, 4);
    Put(header, 3780, 4);
    Put(header, 0, 4);
    Put(header, 0, 4);
    return header;
}

void AskMark(sGuildMark& mark, int guildId)
{
    // The flag is set before the request, so DrawMark stops asking on later frames until SaveMark
    // clears it.
    mark.bRequested = 1;
    SendGuildMarkGet(static_cast<DWORD>(guildId));
}

} // namespace

void CGuildMarkCache::FollowWorld()
{
    // mended: guild ids are a world's own, as the mark files are; after another world is
    // picked a mark of the first would stand for a guild of the same id.
    if (nWorldId != WorldId()) {
        ForgetMarks();
        // nWorldId starts at 0, so the first world other than 0 also empties the cache, which is
        // still empty then.
        nWorldId = WorldId();
    }
}

// Called for each mark drawn. A guild seen for the first time gets an entry; if it has no file,
// the mark is asked for and nothing is drawn. A loaded texture is drawn at once, and while a
// request is open nothing happens.
void CGuildMarkCache::DrawMark(int guildId, int x, int y)
{
    FollowWorld();
    auto found = mapMarks.find(guildId);
    if (found == mapMarks.end()) {
        sGuildMark& mark = *mapMarks.emplace(guildId, std::make_unique<sGuildMark>()).first->second;
        if (!MarkFileExists(guildId)) {
            AskMark(mark, guildId);
            return;
        }
    } else {
        sGuildMark& mark = *found->second;
        if (mark.pTexture != nullptr) {
            DrawMarkQuad(guildId, x, y);
            return;
        }
        if (mark.bRequested != 0)
            return;
        // An entry that is neither loaded nor awaited had a missing file or a failed load. Each
        // call checks the file again and asks the server again if the file is gone.
        if (!MarkFileExists(guildId)) {
            AskMark(mark, guildId);
            return;
        }
    }
    // A failed load leaves the entry unloaded and unrequested, so the next frame tries the load
    // again.
    if (LoadMarkTexture(guildId))
        DrawMarkQuad(guildId, x, y);
}

bool CGuildMarkCache::SaveMark(int guildId, const BYTE* pixels, std::size_t length)
{
    // mended: a short mark is refused rather than read past its end; the entry stays asked
    // for, so the server is not asked again every frame.
    if (pixels == nullptr || length < kMarkPixelBytes)
        return false;
    FollowWorld();
    // A guild without an entry still gets its file written; its first DrawMark then finds the file
    // and loads it.
    if (auto found = mapMarks.find(guildId); found != mapMarks.end()) {
        found->second->bRequested = 0;
        // mended: a new mark replaces the one shown; the next draw loads the file again
        if (found->second->pTexture != nullptr) {
            found->second->pTexture->Release();
            found->second->pTexture = nullptr;
        }
    }
    char folder[32];
    // CreateDirectoryA makes one level at a time, so the parent folder is created first. Both
    // calls fail without effect when the folder already exists.
    CreateDirectoryA(".\\mark\\", nullptr);
    std::snprintf(folder, sizeof folder, ".\\mark\\n%d\\", WorldId());
    CreateDirectoryA(folder, nullptr);
    std::FILE* file = OpenFile(GuildMarkPath(WorldId(), guildId).c_str(), "wb");
    // The return value reports only the length check; an unopenable file still gives true.
    if (file == nullptr)
        return true;
    std::vector<BYTE> bytes = MarkFileHeader();
    // Exactly 768 pixel bytes are written; any bytes beyond that in length are ignored.
    bytes.insert(bytes.end(), pixels, pixels + kMarkPixelBytes);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return true;
}

bool CGuildMarkCache::MarkFileExists(int guildId) const
{
    WIN32_FIND_DATAA data{};
    // Any match of the path counts, and the search handle is closed straight away.
    HANDLE const find = FindFirstFileA(GuildMarkPath(WorldId(), guildId).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    FindClose(find);
    return true;
}

bool CGuildMarkCache::LoadMarkTexture(int guildId)
{
    // DrawMark reaches this only for an entry without a texture, so nothing is released before the
    // new texture is stored.
    auto found = mapMarks.find(guildId);
    if (found == mapMarks.end() || QuorGameEngine::g_pDirect3DDevice == nullptr)
        return false;
    std::FILE* file = OpenFile(GuildMarkPath(WorldId(), guildId).c_str(), "rb");
    if (file == nullptr)
        return false;
    std::vector<BYTE> bytes;
    BYTE chunk[1024];
    // The whole file is read into memory in 1024-byte chunks, because D3DX decodes from memory
    // here.
    for (std::size_t n = 0; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(file);
    D3DXIMAGE_INFO info{};
    auto const size = static_cast<UINT>(bytes.size());
    if (bytes.empty() || FAILED(D3DXGetImageInfoFromFileInMemory(bytes.data(), size, &info)))
        return false;
    // mended: a mark is 16 x 16; a damaged file claiming thousands of pixels a side would be
    // decoded into a texture of that size on the frame that draws it.
    if (info.Width != kMarkSide || info.Height != kMarkSide)
        return false;
    // mended: the texture keeps an alpha channel; in the file's 24-bit format the colour-keyed
    // texels would come out opaque black instead of transparent.
    const D3DFORMAT format =
        info.Format == D3DFMT_R8G8B8 || info.Format == D3DFMT_X8R8G8B8 ? D3DFMT_A8R8G8B8 : info.Format;
    IDirect3DTexture9* texture = nullptr;
    // The image is filtered with point sampling and the mip levels linearly. Texels matching
    // kColourKey become transparent, and DrawMarkQuad's alpha test then skips them.
    if (FAILED(D3DXCreateTextureFromFileInMemoryEx(
            QuorGameEngine::g_pDirect3DDevice, bytes.data(), size, info.Width, info.Height, info.MipLevels, 0, format,
            D3DPOOL_MANAGED, D3DX_FILTER_POINT, D3DX_FILTER_LINEAR, kColourKey, nullptr, nullptr, &texture)) ||
        texture == nullptr)
        return false;
    found->second->pTexture = texture;
    return true;
}

COverheadIconSet::~COverheadIconSet()
{
    Release();
}

// The earlier buffer is released first. The textures are looked up in the package under ids 1510
// to 1516 and are not released here.
void COverheadIconSet::Create()
{
    ReleaseVertexBuffer(pQuadBuffer);
    CreateOverheadQuadBuffer(&pQuadBuffer);
    for (int i = 0; i < kIconCount; ++i)
        pTextures[i] = QuorGameEngine::QuorPak::GetTexture(kFirstTextureId + i, 1);
}

void COverheadIconSet::Release()
{
    ReleaseVertexBuffer(pQuadBuffer);
    for (IDirect3DTexture9*& texture : pTextures)
        texture = nullptr;
}

namespace {

struct sQuadVertex {
    float x, y, z, rhw;
    DWORD color;
    float u, v;
};

} // namespace

bool FillOverheadQuad(IDirect3DVertexBuffer9* buffer, int x, int y, float side)
{
    constexpr DWORD kColour = 0x64FFFFFF;
    if (buffer == nullptr)
        return false;
    // Example: x 100, y 50 and side 16 give corners from 99.5, 49.5 to 115.5, 65.5.
    const float left = static_cast<float>(x) - 0.5f;
    const float top = static_cast<float>(y) - 0.5f;
    // The order top-left, top-right, bottom-left, bottom-right forms the two triangles of a strip,
    // with the texture coordinates spanning 0 to 1 across the quad.
    const sQuadVertex quad[4] = {{left, top, 0.0f, 1.0f, kColour, 0.0f, 0.0f},
                                 {left + side, top, 0.0f, 1.0f, kColour, 1.0f, 0.0f},
                                 {left, top + side, 0.0f, 1.0f, kColour, 0.0f, 1.0f},
                                 {left + side, top + side, 0.0f, 1.0f, kColour, 1.0f, 1.0f}};
    void* data = nullptr;
    // Locking with offset and size 0 takes the whole buffer; a failed lock leaves the previous
    // quad in place and draws nothing.
    if (FAILED(buffer->Lock(0, 0, &data, 0)) || data == nullptr)
        return false;
    std::memcpy(data, quad, sizeof quad);
    buffer->Unlock();
    return true;
}

void DrawOverheadQuad(IDirect3DVertexBuffer9* buffer)
{
    // The stride is the 28-byte vertex; the strip draws two triangles from the four vertices.
    QuorGameEngine::g_Device.SetStreamSource(buffer, sizeof(sQuadVertex));
    QuorGameEngine::g_Device.SetFVF(kOverheadQuadFormat);
    QuorGameEngine::g_pDirect3DDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
}

void COverheadIconSet::Draw(int icon, int x, int y)
{
    constexpr int kDrawnIcons = 6;
    constexpr float kSide = 16.0f;
    IDirect3DDevice9* device = QuorGameEngine::g_pDirect3DDevice;
    // Icon n uses pTextures[n-1], so this method draws only the first six textures. The quad is
    // refilled on every call because one buffer serves every icon drawn in a frame.
    if (icon < 1 || icon > kDrawnIcons || device == nullptr || !FillOverheadQuad(pQuadBuffer, x, y, kSide))
        return;
    // An alpha test of not-equal to 0 drops fully transparent texels; these states stay set after
    // the draw.
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_NOTEQUAL);
    device->SetRenderState(D3DRS_ALPHAREF, 0);
    QuorGameEngine::g_Device.SetTexture(0, pTextures[icon - 1]);
    DrawOverheadQuad(pQuadBuffer);
}

void CGuildMarkCache::DrawMarkQuad(int guildId, int x, int y)
{
    // A mark is one pixel smaller on each side than an overhead icon.
    constexpr float kSide = 15.0f;
    auto found = mapMarks.find(guildId);
    IDirect3DDevice9* device = QuorGameEngine::g_pDirect3DDevice;
    // Nothing is drawn for an unknown guild, an unloaded texture, a missing device or a failed
    // fill.
    if (found == mapMarks.end() || found->second->pTexture == nullptr || device == nullptr ||
        !FillOverheadQuad(pQuadBuffer, x, y, kSide))
        return;
    // kept: the alpha test stays on for whatever is drawn next.
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_NOTEQUAL);
    device->SetRenderState(D3DRS_ALPHAREF, 0);
    QuorGameEngine::g_Device.SetTexture(0, found->second->pTexture);
    DrawOverheadQuad(pQuadBuffer);
}
