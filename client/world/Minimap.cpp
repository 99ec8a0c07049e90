/*
 * Rebuilds the minimap's vertex data for each update. RebuildMinimap loads the current map's
 * pictures and the compass and marker textures as needed, then picks the view: local, centred on
 * the own character and optionally turning against the camera, or the whole map. It then writes
 * the picture quad, the compass quad in the local view only, and one quad per marker into the
 * Direct3D buffers held in g_Minimap. World x and z go into a 512-unit texture space through the
 * map's width and height, then are scaled, turned and placed in screen pixels.
 * CreateMinimapBuffers must run first; Fill skips buffers that are null.
 */
#include "world/Minimap.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/QuorPak.h"
#include "d3d9/D3D9.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "world/GameCamera.h"
#include "world/MapManager.h"
#include "world/PetManager.h"
#include "world/WorldGlobals.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

// Shared by CreateMinimapBuffers, ReleaseMinimapBuffers and RebuildMinimap, and filled by them for
// whatever draws the minimap.
sMinimapState g_Minimap;

namespace {

constexpr int kMarkerAtlasTexture = 50000235;
// Side of the texture space that world positions are mapped onto, 0 to 512 on both axes.
constexpr float kPictureSide = 512.0f;
// Alpha 0xC8 (200 of 255) lets the map picture show slightly through.
constexpr DWORD kPictureColour = 0xC8FFFFFF;
constexpr DWORD kCompassColour = 0xFFFFFFFF;
// The compass is a 64-pixel square at the region's top-left.
constexpr float kCompassHalf = 32.0f;
constexpr BYTE kGatherable = 3;

// One row per map id from 1: {local, whole} texture ids. Map 8's zero row draws no picture, and
// maps 10 and 12 use one texture for both views.
constexpr sMapPictures kPictures[] = {
    {50000426, 50001243}, {50000428, 50001244}, {50000586, 50001245}, {50000427, 50001242},
    {50000904, 50001246}, {50001481, 50001482}, {50001512, 50001553}, {0, 0},
    {50002796, 50002797}, {50001237, 50001237}, {50002056, 50002057}, {50002866, 50002866},
};

// Rows of the marker atlas: v from start to end.
struct sAtlasRow {
    float start;
    float end;
};
constexpr sAtlasRow kOwnRow{0.0f, 0.25f};
constexpr sAtlasRow kDotRow{0.25f, 0.5f};
constexpr sAtlasRow kNpcRow{0.75f, 1.0f};

// half is half the quad side in texture units; placement then applies the view scale.
struct sMarkerStyle {
    float half;
    DWORD colour;
    sAtlasRow row;
};
constexpr sMarkerStyle kOwnLocal{3.0f, 0xFFFFFFFF, kOwnRow};
// The own marker is drawn larger in the whole-map view.
constexpr sMarkerStyle kOwnWhole{20.0f, 0xFF00FF00, kOwnRow};
constexpr sMarkerStyle kPartyMember{2.0f, 0xFF00FFFF, kDotRow};
constexpr sMarkerStyle kOtherPlayer{2.0f, 0xFF0000FF, kDotRow};
constexpr sMarkerStyle kGatherableMonster{2.0f, 0xFFFF7800, kDotRow};
constexpr sMarkerStyle kDyingMonster{2.0f, 0xC8808080, kDotRow};
constexpr sMarkerStyle kMonster{2.0f, 0xFFFF0000, kDotRow};
constexpr sMarkerStyle kOwnPet{2.0f, 0xFF58992D, kDotRow};
constexpr sMarkerStyle kOtherPet{2.0f, 0xFF9A882C, kDotRow};
constexpr sMarkerStyle kGroundItem{1.0f, 0xFFFFFF00, kDotRow};
constexpr sMarkerStyle kNpc{2.0f, 0xFFFFFFFF, kNpcRow};
constexpr sMarkerStyle kMissile{1.0f, 0xFFFFC8C8, kDotRow};

struct sPoint {
    float x;
    float y;
};

// Standard 2D rotation. With screen y pointing down, (1, 0) turned by pi/2 gives (0, 1), straight
// down.
sPoint Turned(sPoint p, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// Screen positions sit on whole pixels less half a pixel.
float Snapped(float value)
{
    // Truncates toward zero, so 10.7 becomes 9.5 and -0.3 becomes -0.5.
    return static_cast<float>(static_cast<int>(value)) - 0.5f;
}

// The four corners in strip order with their texture points.
constexpr sPoint kCornerOrder[4] = {{-1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}};

// Pretransformed vertex: z 0 and rhw 1, so the position is in screen pixels.
void PutVertex(sMinimapVertex& out, sPoint at, DWORD colour, float u, float v)
{
    out = {Snapped(at.x), Snapped(at.y), 0.0f, 1.0f, colour, u, v};
}

// Locks from offset 0 and copies; it returns false for a null buffer or a failed lock, and no
// caller checks the result. The byte count must fit the buffer, which the marker cap ensures.
template<typename T> bool Fill(T* buffer, const void* data, std::size_t bytes)
{
    void* target = nullptr;
    if (buffer == nullptr || FAILED(buffer->Lock(0, static_cast<UINT>(bytes), &target, 0)) || target == nullptr)
        return false;
    std::memcpy(target, data, bytes);
    buffer->Unlock();
    return true;
}

// Nulls the pointer, so CreateMinimapBuffers' null tests and a repeated release see it as empty.
void ReleaseBuffer(auto*& buffer)
{
    if (buffer != nullptr)
        buffer->Release();
    buffer = nullptr;
}

void ReleasePictures(sMinimapState& m)
{
    // The ids come from dwPictureMap, the map the pictures were loaded for, which may differ from
    // the current map.
    const sMapPictures old = MinimapPictures(m.dwPictureMap);
    if (old.local != 0)
        QuorGameEngine::QuorPak::ReleaseRes(old.local);
    // Maps whose two views share one picture release it once.
    if (old.whole != 0 && old.whole != old.local)
        QuorGameEngine::QuorPak::ReleaseRes(old.whole);
    m.pLocalPicture = nullptr;
    m.pWholePicture = nullptr;
    m.dwPictureMap = 0;
}

void UpdateTextures(sMinimapState& m, int compassTexture)
{
    const DWORD mapId = g_MapManager.nMapId;
    // Reloads on a map change or when both pictures are null, so a map without pictures, such as
    // 8, goes through release and lookup on every update.
    if (m.dwPictureMap != mapId || (m.pLocalPicture == nullptr && m.pWholePicture == nullptr)) {
        ReleasePictures(m);
        const sMapPictures now = MinimapPictures(mapId);
        m.pLocalPicture = now.local != 0 ? QuorGameEngine::QuorPak::GetTexture(now.local, 1) : nullptr;
        m.pWholePicture = now.whole != 0 ? QuorGameEngine::QuorPak::GetTexture(now.whole, 1) : nullptr;
        m.dwPictureMap = mapId;
    }
    // The compass and the atlas are fetched once and not released here; a zero compass id leaves
    // the compass unloaded.
    if (m.pCompass == nullptr && compassTexture != 0)
        m.pCompass = QuorGameEngine::QuorPak::GetTexture(compassTexture, 1);
    if (m.pMarkerAtlas == nullptr)
        m.pMarkerAtlas = QuorGameEngine::QuorPak::GetTexture(kMarkerAtlasTexture, 1);
}

// mended: the size request takes the view the map key or button chose (1 local, 2 whole map);
// alternating alone would keep the view shown after the button opened the window.
void UpdateView(sMinimapState& m, const RECT& region)
{
    CLocalPlayer& player = g_LocalPlayer;
    // The toggle is a one-shot request. Big-map mode 1 or 2 picks the view; any other value takes
    // the stored next view. The next view is then set to the other one: from local with mode 0,
    // the view becomes whole and the next view local.
    if (player.bMapSizeToggle != 0) {
        player.bMapSizeToggle = 0;
        if (g_byBigMapMode == 1)
            m.nNextView = MINIMAP_LOCAL;
        else if (g_byBigMapMode == 2)
            m.nNextView = MINIMAP_WHOLE;
        m.nView = m.nNextView;
        m.nNextView = m.nView == MINIMAP_LOCAL ? MINIMAP_WHOLE : MINIMAP_LOCAL;
    }
    if (m.nView == MINIMAP_LOCAL) {
        m.rcViewport = region;
    } else {
        // The whole-map view always uses a fixed 512 by 512 viewport.
        m.rcViewport = {0, 0, 512, 512};
    }
}

// Everything one update needs about where the map is drawn.
struct sFrame {
    float width;
    float height;
    sPoint own; // the own texture point
    sPoint centre;
    RECT region;
    // Lets one angle drive the picture, the compass and the markers, so they turn together.
    float mapTurn; // minus the camera's yaw while the map turns, else 0
    bool (*isPartyMember)(DWORD id);
};

sPoint TexturePoint(const sFrame& f, const CMovableObject& object)
{
    // World z is negative into the map, hence -z. On a 1024 by 1024 map, x 256 and z -512 give
    // (128, 256).
    return {object.vPos.x / f.width * kPictureSide, -object.vPos.z / f.height * kPictureSide};
}

// The marker angle is pi minus the facing and fTurnLeft.
float MarkerTurn(const CMovableObject& object)
{
    return std::numbers::pi_v<float> - object.fFacing - object.fTurnLeft;
}

// The picture's corners sit at 0 and 512 in texture space. In the local view they are offset from
// the own point, scaled, turned, and centred on the viewport, which keeps the own character in the
// middle. In the whole view they are scaled from the region's top-left.
void BuildPictureAndCompass(sMinimapState& m, const sFrame& f, bool sized)
{
    sMinimapVertex quad[4];
    constexpr float kTexU[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    constexpr float kTexV[4] = {1.0f, 0.0f, 1.0f, 0.0f};
    // Records whether the picture buffer was written this update; this needs a sized map and an
    // existing buffer.
    m.bPictureReady = sized;
    if (sized) {
        for (int i = 0; i < 4; ++i) {
            const sPoint corner{(kCornerOrder[i].x + 1.0f) * 0.5f * kPictureSide,
                                (kCornerOrder[i].y + 1.0f) * 0.5f * kPictureSide};
            sPoint at;
            if (m.nView == MINIMAP_LOCAL) {
                const sPoint turned =
                    Turned({(corner.x - f.own.x) * m.fLocalScale, (corner.y - f.own.y) * m.fLocalScale}, f.mapTurn);
                at = {turned.x + f.centre.x, turned.y + f.centre.y};
            } else {
                at = {corner.x * m.fWholeScale + static_cast<float>(f.region.left),
                      corner.y * m.fWholeScale + static_cast<float>(f.region.top)};
            }
            PutVertex(quad[i], at, kPictureColour, kTexU[i], kTexV[i]);
        }
        Fill(m.pPictureBuffer, quad, sizeof quad);
    }
    // Only the local view has a compass, turned about its own centre.
    if (m.nView != MINIMAP_LOCAL)
        return;
    for (int i = 0; i < 4; ++i) {
        const sPoint turned = Turned({kCornerOrder[i].x * kCompassHalf, kCornerOrder[i].y * kCompassHalf}, f.mapTurn);
        PutVertex(quad[i],
                  {turned.x + static_cast<float>(f.region.left) + kCompassHalf,
                   turned.y + static_cast<float>(f.region.top) + kCompassHalf},
                  kCompassColour, kTexU[i], kTexV[i]);
    }
    Fill(m.pCompassBuffer, quad, sizeof quad);
}

// Returns null for an object that gets no marker: a hidden monster or any unlisted kind. The
// caller has already checked pObject.
const sMarkerStyle* StyleOf(const sFrame& f, CWorldObjectEntry& entry)
{
    CCharacter& object = *entry.pObject;
    switch (object.byKind) {
    // Without a party callback, every other player gets the other-player style.
    case OBJ_PLAYER: return f.isPartyMember != nullptr && f.isPartyMember(entry.dwId) ? &kPartyMember : &kOtherPlayer;
    case OBJ_MONSTER:
        if (object.byState == OBJSTATE_HIDDEN)
            return nullptr;
        if (object.bySubKind2 == kGatherable)
            return &kGatherableMonster;
        return object.nAction == kActionDying ? &kDyingMonster : &kMonster;
    case OBJ_PET: return g_PetManager.FindPet(entry.dwId) != nullptr ? &kOwnPet : &kOtherPet;
    case OBJ_ITEM: return &kGroundItem;
    case OBJ_NPC: return &kNpc;
    case OBJ_MISSILE: return &kMissile;
    default: return nullptr;
    }
}

// Writes one marker's quad: its corners turned by its own facing, then placed.
template<typename Place>
void PutMarker(sMinimapVertex* out, const sMarkerStyle& style, float facing, const Place& place)
{
    constexpr float kTexU[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // The same corner-to-texture pattern as the picture quad, limited to the style's row of the
    // atlas.
    const float texV[4] = {style.row.end, style.row.start, style.row.end, style.row.start};
    for (int i = 0; i < 4; ++i) {
        const sPoint corner = Turned({kCornerOrder[i].x * style.half, kCornerOrder[i].y * style.half}, facing);
        PutVertex(out[i], place(corner), style.colour, kTexU[i], texV[i]);
    }
}

// The vertices and indices of one update, filled in place (no allocation per update).
sMinimapVertex g_MarkerVertices[kMinimapMaxMarkers * 4];
// Two triangles per marker, six indices each.
WORD g_MarkerIndices[kMinimapMaxMarkers * 6];

// The own marker always takes slot 0. Other characters get markers only in the local view while
// not blinded, up to kMinimapMaxMarkers in all, including the own marker.
void BuildMarkers(sMinimapState& m, const sFrame& f, CWorldObjectEntry* ownEntry)
{
    m.nMarkers = 0;
    CCharacter& me = *ownEntry->pObject;
    const bool local = m.nView == MINIMAP_LOCAL;
    const auto localPlace = [&](sPoint offset) {
        // offset is captured by value because it is the outer lambda's parameter, which is gone
        // once localPlace returns; m and f are captured by reference.
        return [&, offset](sPoint corner) {
            const sPoint turned =
                Turned({(corner.x + offset.x) * m.fLocalScale, (corner.y + offset.y) * m.fLocalScale}, f.mapTurn);
            return sPoint{turned.x + f.centre.x, turned.y + f.centre.y};
        };
    };
    if (local) {
        PutMarker(&g_MarkerVertices[0], kOwnLocal, MarkerTurn(me), localPlace({0.0f, 0.0f}));
    } else {
        // In the whole view the own marker is placed at its absolute texture point, scaled from
        // the region's top-left.
        PutMarker(&g_MarkerVertices[0], kOwnWhole, MarkerTurn(me), [&](sPoint corner) {
            return sPoint{(corner.x + f.own.x) * m.fWholeScale + static_cast<float>(f.region.left),
                          (corner.y + f.own.y) * m.fWholeScale + static_cast<float>(f.region.top)};
        });
    }
    m.nMarkers = 1;
    if (local && g_bBlinded == 0) {
        for (const auto& [key, entry] : g_WorldObjectTable.GetEntries()) {
            if (m.nMarkers >= kMinimapMaxMarkers)
                break;
            // Skips the own entry, missing objects, anything not of the character class and
            // anything not drawn.
            if (entry == ownEntry || entry->pObject == nullptr ||
                entry->pObject->IsKindOf(OBJCLASS_CHARACTER) != OBJCLASS_CHARACTER || entry->pObject->bDrawModel == 0)
                continue;
            const sMarkerStyle* style = StyleOf(f, *entry);
            if (style == nullptr)
                continue;
            const sPoint at = TexturePoint(f, *entry->pObject);
            // mended: other markers turn by the object's facing as the own marker does.
            PutMarker(&g_MarkerVertices[m.nMarkers * 4], *style, MarkerTurn(*entry->pObject),
                      localPlace({at.x - f.own.x, at.y - f.own.y}));
            ++m.nMarkers;
        }
    }
    // Indices follow the corners' strip order; for marker 2, base 8 gives 8, 9, 10, 9, 10, 11.
    for (int n = 0; n < m.nMarkers; ++n) {
        const auto base = static_cast<WORD>(n * 4);
        WORD* index = &g_MarkerIndices[n * 6];
        index[0] = base;
        index[1] = static_cast<WORD>(base + 1);
        index[2] = static_cast<WORD>(base + 2);
        index[3] = static_cast<WORD>(base + 1);
        index[4] = static_cast<WORD>(base + 2);
        index[5] = static_cast<WORD>(base + 3);
    }
    const auto count = static_cast<std::size_t>(m.nMarkers);
    // Only the part in use is uploaded.
    Fill(m.pMarkerBuffer, g_MarkerVertices, count * 4 * sizeof(sMinimapVertex));
    Fill(m.pMarkerIndices, g_MarkerIndices, count * 6 * sizeof(WORD));
}

} // namespace

// Valid ids run from 1 to 12, the size of kPictures; id 0 or 13 gets {0, 0}.
sMapPictures MinimapPictures(DWORD mapId)
{
    // mended: a map without a row draws no picture, as map 8.
    if (mapId < 1 || mapId > std::size(kPictures))
        return {0, 0};
    return kPictures[mapId - 1];
}

// Integer halves: {0, 0, 512, 512} gives (256, 256).
void GetRectCenter(const RECT& rect, POINT& centre)
{
    centre.x = (rect.left + rect.right) / 2;
    centre.y = (rect.top + rect.bottom) / 2;
}

// The picture and compass quads are recreated on every call, while the marker buffers are created
// only when absent. A failed creation leaves null, and Fill then skips it. The result is 1 even
// without a device.
int CreateMinimapBuffers()
{
    sMinimapState& m = g_Minimap;
    IDirect3DDevice9* device = QuorGameEngine::g_pDirect3DDevice;
    m.nMarkers = 0;
    if (device == nullptr)
        return 1;
    constexpr UINT kQuadBytes = 4 * sizeof(sMinimapVertex);
    // mended: quads made by an earlier scene are released first.
    ReleaseBuffer(m.pPictureBuffer);
    ReleaseBuffer(m.pCompassBuffer);
    if (FAILED(device->CreateVertexBuffer(kQuadBytes, 0, kMinimapVertexFormat, D3DPOOL_MANAGED, &m.pPictureBuffer,
                                          nullptr)))
        m.pPictureBuffer = nullptr;
    if (FAILED(device->CreateVertexBuffer(kQuadBytes, 0, kMinimapVertexFormat, D3DPOOL_MANAGED, &m.pCompassBuffer,
                                          nullptr)))
        m.pCompassBuffer = nullptr;
    if (m.pMarkerBuffer == nullptr &&
        FAILED(device->CreateVertexBuffer(kMinimapMaxMarkers * 4 * sizeof(sMinimapVertex), 0, kMinimapVertexFormat,
                                          D3DPOOL_MANAGED, &m.pMarkerBuffer, nullptr)))
        m.pMarkerBuffer = nullptr;
    if (m.pMarkerIndices == nullptr &&
        FAILED(device->CreateIndexBuffer(kMinimapMaxMarkers * 6 * sizeof(WORD), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                         &m.pMarkerIndices, nullptr)))
        m.pMarkerIndices = nullptr;
    return 1;
}

// Releases all four buffers; the textures stay loaded.
int ReleaseMinimapBuffers()
{
    sMinimapState& m = g_Minimap;
    ReleaseBuffer(m.pPictureBuffer);
    ReleaseBuffer(m.pCompassBuffer);
    ReleaseBuffer(m.pMarkerBuffer);
    ReleaseBuffer(m.pMarkerIndices);
    m.nMarkers = 0;
    return 1;
}

int RebuildMinimap(const sMinimapWindowFrame& window)
{
    sMinimapState& m = g_Minimap;
    UpdateTextures(m, window.compassTexture);
    CWorldObjectEntry* ownEntry = g_pMyCharEntry;
    // Textures are updated even when there is no own character, but nothing else is built.
    if (ownEntry == nullptr || ownEntry->pObject == nullptr)
        return 1;
    // The view is chosen before the frame, because the centre comes from the rcViewport it sets.
    UpdateView(m, window.region);

    sFrame f{};
    f.width = static_cast<float>(g_MapManager.wWidth);
    f.height = static_cast<float>(g_MapManager.wHeight);
    f.region = window.region;
    f.isPartyMember = window.isPartyMember;
    POINT centre{};
    GetRectCenter(m.rcViewport, centre);
    f.centre = {static_cast<float>(centre.x), static_cast<float>(centre.y)};
    // Minus the camera's yaw turns the map against the camera.
    f.mapTurn = g_LocalPlayer.bMiniMapRotate != 0 ? -g_GameCamera.fYaw : 0.0f;
    // mended: a map of no size has no texture space; neither picture nor markers are drawn.
    const bool sized = f.width > 0.0f && f.height > 0.0f;
    if (sized)
        f.own = TexturePoint(f, *ownEntry->pObject);
    // The picture is written only when its buffer exists; the compass does not depend on this.
    BuildPictureAndCompass(m, f, sized && m.pPictureBuffer != nullptr);
    if (sized)
        BuildMarkers(m, f, ownEntry);
    else
        m.nMarkers = 0;
    return 1;
}
