/*
 * Holds the client's state for the current map. Load releases the previous map, looks the map's
 * two file names up in the index table, loads the map resources and the attribute bitmap, and
 * hands the shared render info to the engine's renderer. On each Update, the light transition
 * steps toward targets that SetMapLightTargets and the other setters in MapLighting.h place in
 * g_MapLightTransition. The light colour is then copied into the engine's global light and the
 * renderer is updated. PickGroundPoint walks the mouse ray through the terrain, then tests low
 * map-object tops in the sections the ray crossed. CMapAttribute reads a bottom-up 8-bit bitmap
 * into a fixed grid.
 */
#include "world/MapManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Light.h"
#include "QuorGameEngine/MapObjectRender.h"
#include "QuorGameEngine/MapRender.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/TileRes.h"
#include "data/IndexTable.h"
#include "shared/ByteReader.h"
#include "shared/FileCloser.h"
#include "shared/WholeFile.h"
#include "shared/formats/MapAttributeFormat.h"
#include "win32/Files.h"
#include "world/WorldGlobals.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

// The single map manager; its constructor binds pMapRender to the engine's global renderer, so
// every call below works on that one renderer.
CMapManager g_MapManager;
CMapAttribute g_MapAttribute;
// Written by the MapLighting setters (targets, steps set to MAP_LIGHT_STEP_UNSET, bActive raised)
// and consumed by Update through StepLightTransition.
sMapLightTransition g_MapLightTransition;

namespace {

namespace Map = QuorGameEngine::Map;
namespace Fmt = QuorFormat::MapAttribute;
using QuorShared::ReadFailure;

// Each step is the whole remaining distance times frame scale times this rate, so at frame scale 1
// a transition takes about 1 / 0.0033, or roughly 303 updates.
constexpr float kTransitionRate = 0.0033f;
// 1/255: turns a colour byte into 0..1, so 255 gives about 1.0.
constexpr float kByteToUnit = 0.003921569f;
constexpr float kAmbientShare = 0.7f;

// A portal type no cell ever enters.
constexpr BYTE kPortalNeverMatched = 99;
// The pick's ray from just past the near plane to just short of the far one.
constexpr float kPickNearDepth = 0.000001f;
constexpr float kPickFarDepth = 0.999999f;
// Map object tops clickable up to this far above the own character.
constexpr float kPickHeadRoom = 10.0f;
// Starting value for the nearest face crossing; a crossing farther than this from the near point
// is not taken.
constexpr float kPickMaxDistance = 1000.0f;

// Maps a transition slot to its colour: 0 the light, 1 the fog, 2 to 4 g_dwMapExtraColor[0] to
// [2]. This is the order of the arrays in sMapLightTransition.
DWORD* TransitionColor(int index)
{
    switch (index) {
    case 0: return &g_MapRenderInfo.dwLightColor;
    case 1: return &g_MapRenderInfo.dwFogColor;
    default: return &g_dwMapExtraColor[index - 2];
    }
}

// One channel of one colour; true when it has reached its target.
bool StepChannel(int target, int current, float& step, float& value)
{
    // The step is fixed once per transition from the distance at its start, so the change is
    // linear. value keeps the fractional progress that the stored byte loses: from 100 toward 200
    // at frame scale 1, the step is 0.33, value becomes 100.33, and the byte stays 100 until value
    // passes 101.
    if (step == MAP_LIGHT_STEP_UNSET) {
        step = static_cast<float>(target - current) * QuorGameEngine::g_fFrameScale * kTransitionRate;
        value = static_cast<float>(current);
    }
    // current is the truncated byte, so the distance is measured from the whole-number position. A
    // channel already at its target has a step of 0 and lands on the target at once.
    if (std::fabs(static_cast<float>(target - current)) > std::fabs(step)) {
        value += step;
    } else {
        // mended: a step larger than the last byte still to go would stop one short for good
        // (and the transition would never end); the last step lands on the target.
        value = static_cast<float>(target);
    }
    // Done only when the truncated value equals the target byte.
    return static_cast<int>(value) == target;
}

// Unpacks each colour's three channels from the live DWORD, steps them, and repacks the result
// with alpha forced to 0xFF.
void StepLightTransition()
{
    sMapLightTransition& t = g_MapLightTransition;
    bool done = true;
    for (int i = 0; i < MAP_LIGHT_COLOR_COUNT; ++i) {
        DWORD* color = TransitionColor(i);
        const int red = static_cast<int>((*color >> 16) & 0xFF);
        const int green = static_cast<int>((*color >> 8) & 0xFF);
        const int blue = static_cast<int>(*color & 0xFF);
        bool colorDone = StepChannel(t.nTargetRed[i], red, t.fStepRed[i], t.fCurRed[i]);
        // The call comes before && so every channel steps even after an earlier one has finished.
        colorDone = StepChannel(t.nTargetGreen[i], green, t.fStepGreen[i], t.fCurGreen[i]) && colorDone;
        colorDone = StepChannel(t.nTargetBlue[i], blue, t.fStepBlue[i], t.fCurBlue[i]) && colorDone;
        *color = 0xFF000000u | (static_cast<DWORD>(static_cast<int>(t.fCurRed[i]) & 0xFF) << 16) |
                 (static_cast<DWORD>(static_cast<int>(t.fCurGreen[i]) & 0xFF) << 8) |
                 static_cast<DWORD>(static_cast<int>(t.fCurBlue[i]) & 0xFF);
        // Done is the AND of all five colours; one moving channel keeps the transition running.
        done = done && colorDone;
    }
    float& density = g_MapRenderInfo.fFogDensity;
    // The fog density is a float, so it steps directly without a separate fractional copy; its
    // step is also fixed once.
    if (t.fFogDensityStep == MAP_LIGHT_STEP_UNSET) {
        t.fFogDensityStep = (t.fTargetFogDensity - density) * QuorGameEngine::g_fFrameScale * kTransitionRate;
    }
    if (std::fabs(t.fTargetFogDensity - density) > std::fabs(t.fFogDensityStep)) {
        density += t.fFogDensityStep;
    } else {
        density = t.fTargetFogDensity;
    }
    // Clearing bActive stops Update from calling this until a setter raises it again.
    if (done && density == t.fTargetFogDensity) {
        t.bActive = 0;
    }
}

// Runs every update, not just during a transition, so the global light always follows
// dwLightColor. For 0xFF804020, diffuse is about (0.502, 0.251, 0.125) and ambient about (0.351,
// 0.176, 0.088).
void ApplyGlobalLight()
{
    QuorGameEngine::Light::CLight* light = QuorGameEngine::Light::g_LightManager.GetGlobalLight();
    if (light == nullptr) {
        return;
    }
    const DWORD color = g_MapRenderInfo.dwLightColor;
    const float r = static_cast<float>((color >> 16) & 0xFF) * kByteToUnit;
    const float g = static_cast<float>((color >> 8) & 0xFF) * kByteToUnit;
    const float b = static_cast<float>(color & 0xFF) * kByteToUnit;
    light->m_Light.Diffuse = {r, g, b, 1.0f};
    light->m_Light.Ambient = {kAmbientShare * r, kAmbientShare * g, kAmbientShare * b, 1.0f};
}

} // namespace

CMapManager::CMapManager() : pMapRender(&Map::g_MapRender)
{}

// Releases through the engine globals when the global manager is destroyed.
CMapManager::~CMapManager()
{
    Release();
}

// Releases first. If the table has no entry, nothing stays loaded, although the id, name, type and
// size have already been replaced. String 0 names the map file and string 1 names the attribute
// bitmap.
int CMapManager::Load(int mapId, const char* name, BYTE type, WORD width, WORD height)
{
    Release();
    nMapId = static_cast<DWORD>(mapId);
    strName = name != nullptr ? name : "";
    byType = type;
    wWidth = width;
    wHeight = height;
    const sIndexRecord* files = g_idxMapFileName.Find(mapId);
    if (files == nullptr) {
        return 0;
    }
    // The results of the two loads are not looked at: a map without them shows what it has.
    Map::g_MapRes.LoadMapFile(files->GetString(0).c_str());
    g_MapAttribute.Load(files->GetString(1).c_str());
    // The renderer gets the shared render info before it builds its grass zones.
    pMapRender->SetRenderInfo(&g_MapRenderInfo);
    pMapRender->CreateGrassZoneArray();
    bLoaded = 1;
    return 1;
}

// Clears only the loaded flag and the engine side; PortalRegions, the name and the size are kept.
int CMapManager::Release()
{
    bLoaded = 0;
    pMapRender->Release();
    Map::g_MapRes.Release();
    Map::g_TileRes.Clear();
    return 1;
}

// The order matters: the transition rewrites the colours in g_MapRenderInfo, the global light
// reads the light colour, and then the renderer receives the updated info.
int CMapManager::Update()
{
    if (bLoaded == 0) {
        return 1;
    }
    if (g_MapLightTransition.bActive != 0) {
        StepLightTransition();
    }
    ApplyGlobalLight();
    pMapRender->SetRenderInfo(&g_MapRenderInfo);
    return pMapRender->Update();
}

int CMapManager::RenderTerrain()
{
    return bLoaded != 0 ? pMapRender->RenderTerrain() : 1;
}

int CMapManager::RenderObject(int pass)
{
    return bLoaded != 0 ? pMapRender->RenderObject(static_cast<BYTE>(pass)) : 1;
}

int CMapManager::RenderWater()
{
    return bLoaded != 0 ? pMapRender->RenderWater() : 1;
}

int CMapManager::ClearDecals()
{
    return bLoaded != 0 ? pMapRender->ClearVisibleMapDecalList() : 1;
}

// Bounds are compared as int after promotion, so x + wWidth cannot wrap. For x 10 and width 4,
// cells 10 to 14 match, which is five cells.
sPortalRegion* CMapManager::FindPortalRegion(WORD x, WORD z)
{
    for (sPortalRegion& region : PortalRegions) {
        if (region.byType == kPortalNeverMatched)
            continue;
        if (x >= region.x && x <= region.x + region.wWidth && z >= region.z && z <= region.z + region.wHeight)
            return &region;
    }
    return nullptr;
}

// Samples the ray at 300 equal steps from the near point. It records each distinct section that
// in-map samples fall in, and stops at the first sample below the terrain.
int CMapManager::PickGroundPoint(QuorGameEngine::Vector3* out)
{
    using QuorGameEngine::Face3;
    using QuorGameEngine::Vector3;
    const QuorGameEngine::CCamera* camera = QuorGameEngine::g_pCurrentCamera;
    if (camera == nullptr)
        return 0;
    const auto mouseX = static_cast<float>(QuorGameEngine::QuorInput::g_ptMouse.x);
    const auto mouseY = static_cast<float>(QuorGameEngine::QuorInput::g_ptMouse.y);
    const Vector3 nearPoint = camera->ScreenToWorld(Vector3{mouseX, mouseY, kPickNearDepth});
    const Vector3 farPoint = camera->ScreenToWorld(Vector3{mouseX, mouseY, kPickFarDepth});

    const Vector3 step = (farPoint - nearPoint) / static_cast<float>(kPickSteps);
    int sections = 0;
    bool underground = false;
    Vector3 ground;
    for (int i = 1; i <= kPickSteps && !underground; ++i) {
        const Vector3 p = nearPoint + step * static_cast<float>(i);
        const float height = Map::g_MapRes.GetHeight(p.x, p.z);
        // World z runs negative into the map, so the map cell row is -z; samples outside the map
        // record no section.
        if (p.x > 0.0f && p.x < static_cast<float>(wWidth) && -p.z > 0.0f && -p.z < static_cast<float>(wHeight)) {
            const int x = static_cast<int>(p.x);
            const int z = static_cast<int>(-p.z);
            // For x 700 and z 300 the key is {2, 1, 5, 1}: 700/256 = 2, 300/256 = 1, 188/32 = 5,
            // 44/32 = 1.
            const int key[4] = {x / 256, z / 256, (x % 256) / 32, (z % 256) / 32};
            bool known = false;
            for (int n = 0; n < sections && !known; ++n)
                known = std::equal(std::begin(key), std::end(key), std::begin(pickSections[n].key));
            // Each section is stored once with the first cell the ray met. There are at most
            // kPickSteps new sections, one for each sample, so pickSections cannot overflow.
            if (!known) {
                sPickSection& section = pickSections[static_cast<std::size_t>(sections++)];
                std::copy(std::begin(key), std::end(key), std::begin(section.key));
                section.x = static_cast<WORD>(x);
                section.z = static_cast<WORD>(z);
            }
        }
        // The sample that first dips below the terrain is already recorded above. The ground point
        // keeps that sample's x and z at the terrain height.
        if (height > p.y) {
            ground = Vector3{p.x, height, p.z};
            underground = true;
        }
    }
    if (!underground)
        return 0;

    // Object tops are clickable only up to the own character's head room.
    const CCharacter* own = g_pMyCharEntry != nullptr ? g_pMyCharEntry->pObject : nullptr;
    // Sections are visited in ray order and objects in list order. The first object whose top the
    // ray crosses wins; nearest only chooses between the two triangles of that one box.
    for (int n = 0; n < sections && own != nullptr; ++n) {
        Map::MapObjectList* objects = nullptr;
        if (pMapRender->QueryMeshblockObjectList(pickSections[n].x, pickSections[n].z, &objects) == 0 ||
            objects == nullptr)
            continue;
        for (Map::CMapObjectRender* object : *objects) {
            if (object == nullptr || object->GetCollideBoxCount() != 1)
                continue;
            const QuorGameEngine::BBoxOBB3& box = object->GetCollideBoxList()[0];
            const Vector3& low = box.bound.min;
            const Vector3& high = box.bound.max;
            const float top = high.y;
            // With the own character at y 50, a top at 60 can be clicked and a top at 60.5 cannot.
            if (top > own->vPos.y + kPickHeadRoom)
                continue;
            // The rectangular top is split into two triangles along the diagonal from (high.x,
            // low.z) to (low.x, high.z).
            const Face3 faces[2] = {
                Face3({high.x, top, low.z}, {low.x, top, high.z}, {low.x, top, low.z}),
                Face3({high.x, top, low.z}, {high.x, top, high.z}, {low.x, top, high.z}),
            };
            float nearest = kPickMaxDistance;
            bool hit = false;
            Vector3 point;
            for (const Face3& face : faces) {
                if (!face.IsIntersect(nearPoint, farPoint))
                    continue;
                const Vector3 crossing = face.GetIntersectPoint(nearPoint, farPoint);
                const float distance = (crossing - nearPoint).GetLength();
                if (distance < nearest) {
                    nearest = distance;
                    point = crossing;
                    hit = true;
                }
            }
            if (hit) {
                // The height comes from the box's GetHeightMax rather than from the crossing.
                point.y = box.GetHeightMax().y;
                *out = point;
                return 1;
            }
        }
    }
    *out = ground;
    return 1;
}

// Clears the grid and dimensions first, so any failure leaves an empty, unloaded grid.
int CMapAttribute::Load(const char* path)
{
    nWidth = 0;
    nHeight = 0;
    bLoaded = 0;
    Grid.fill(0);
    const QuorShared::UniqueFile file(path != nullptr ? OpenFile(path, "rb") : nullptr);
    if (!file) {
        return 0;
    }
    QuorShared::WholeFile whole;
    if (const ReadFailure failure = QuorShared::ReadWholeFile(file.get(), whole); failure != ReadFailure::None) {
        QuorShared::LogReadFailure("map attribute bitmap", path, failure);
        return 0;
    }
    const ReadFailure failure = LoadFromMemory(whole.bytes.get(), whole.size);
    // A file that is not a bitmap fails silently; other refusals are logged. The result is the
    // bLoaded that LoadFromMemory set.
    if (failure != ReadFailure::None && failure != ReadFailure::BadMagic) {
        QuorShared::LogReadFailure("map attribute bitmap", path, failure);
    }
    return bLoaded;
}

QuorShared::ReadFailure CMapAttribute::LoadFromMemory(const BYTE* data, std::size_t size)
{
    nWidth = 0;
    nHeight = 0;
    bLoaded = 0;
    Grid.fill(0);
    QuorShared::ByteReader reader(data, size);
    std::uint16_t magic = 0;
    std::uint32_t dataOffset = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    // A copy taken before any read, so the info header is read by absolute seeks while reader
    // handles the file header.
    QuorShared::ByteReader info = reader;
    if (!reader.ReadU16(magic) || magic != Fmt::kMagic || !reader.Seek(Fmt::kDataOffsetOffset) ||
        !reader.ReadU32(dataOffset) || !info.Seek(Fmt::kFileHeaderBytes) || !info.Has(Fmt::kInfoHeaderBytes) ||
        !info.Skip(Fmt::kWidthOffset) || !info.ReadI32(width) || !info.ReadI32(height) ||
        !info.Seek(Fmt::kFileHeaderBytes + Fmt::kBitCountOffset) || !info.ReadU16(bitCount) ||
        !info.ReadU32(compression)) {
        // Any failed read reports BadMagic when magic does not match, and Truncated otherwise.
        return magic != Fmt::kMagic ? ReadFailure::BadMagic : ReadFailure::Truncated;
    }
    // mended: a width or height the grid cannot hold (or none at all) is refused instead of
    // being written past the grid.
    if (width <= 0 || height <= 0 || width > kGridSide || height > kGridSide) {
        return ReadFailure::BadHeader;
    }
    // mended: only uncompressed 8-bit images hold one byte a cell; any other would block the
    // wrong cells, so it is refused like a missing file.
    if (bitCount != Fmt::kBitsPerPixel || compression != Fmt::kCompressionNone) {
        return ReadFailure::BadHeader;
    }
    nWidth = width;
    nHeight = height;
    // The padding Fmt::RowPadding gives for this width is skipped after each row.
    const std::uint32_t padding = Fmt::RowPadding(static_cast<std::uint32_t>(width));
    // A file cut short keeps the rows read so far; the rest stay 0.
    if (reader.Seek(dataOffset)) {
        // Bitmap rows run bottom-up: with height 3, the file's rows fill z 2, then 1, then 0.
        for (int row = height - 1; row >= 0; --row) {
            // The row stride is the image width, not kGridSide, which matches the index
            // GetAttribute uses.
            BYTE* dest = Grid.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
            if (!reader.CopyBytes(dest, static_cast<std::size_t>(width)) || !reader.Skip(padding)) {
                break;
            }
        }
    }
    bLoaded = 1;
    return ReadFailure::None;
}

BYTE CMapAttribute::GetAttribute(int x, int z) const
{
    // mended: a cell past the loaded width or height is outside the map; tested against the
    // grid alone, a cell right of a narrow image answered from the next row.
    if (bLoaded == 0 || x < 0 || x >= nWidth || z < 0 || z >= nHeight) {
        return 0;
    }
    // With nWidth 100, cell (5, 3) is at index 305.
    return Grid[static_cast<std::size_t>(x) + static_cast<std::size_t>(z) * static_cast<std::size_t>(nWidth)];
}
