/*
 * Renders the sector's terrain around the camera. Update turns the eye position into a view
 * rectangle. When that rectangle changes, PrepareMapCell picks up to nine cells around its centre
 * from g_MapRes, keeps those still in view and releases the rest. Each frame the visible cells are
 * queried and then drawn in passes: terrain with fog and decals, object layers, water and grass.
 * The renderer also keeps pools that cells and objects take from and give back to: spare map
 * objects, grass sets and index buffers. The decal list lives for one RenderTerrain call.
 */
#include "QuorGameEngine/MapRender.h"

#include <algorithm>
#include <array>
#include <bit>

#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Light.h"
#include "QuorGameEngine/MapDecal.h"
#include "QuorGameEngine/MapObjectRender.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorPak.h"
#include "d3d9/D3D9.h"

namespace QuorGameEngine::Map {

namespace {

// Used only while fixed fog is on.
constexpr DWORD kFixedFogColor = 0xFF323232;
// Fog starts at 60% of the view range; a range of 128 starts it at 76.8.
constexpr float kFogStartOfRange = 0.6f;
// Each frame the water moves by this much times g_fFrameScale, and it turns back past plus or
// minus kWaterTurn.
constexpr float kWaterStep = 0.005f;
constexpr float kWaterTurn = 0.2f;
// A cell is 256 world units on a side, and its key steps by 64, so world position is 4 times the
// key. Keys 0 to 448 give 8 cells per axis.
constexpr int kCellSide = 256;
constexpr int kCellKeyStep = 64;
constexpr int kLastCellKey = 448;
// Room for the decals of one frame before the list has to grow.
constexpr std::size_t kDecalListRoom = 256;

// Key (128, 192) gives row 3 and column 2, which is index 3 * kCellsPerSide + 2.
int CellIndex(int keyX, int keyZ)
{
    return (keyZ / kCellKeyStep) * kCellsPerSide + keyX / kCellKeyStep;
}

} // namespace

CMapRender::CMapRender()
{
    m_RenderInfo.dwLightColor = 0xFFFFFFFF;
    m_RenderInfo.wViewRange = 128;
    m_RenderInfo.fDetailRatio = 0.5f;
    // At most a 3 by 3 block of cells is visible.
    m_VisibleCells.reserve(9);
    m_VisibleDecals.reserve(kDecalListRoom);
    m_KeptObjects.reserve(kMapObjectPoolSize);
}

// Nothing of the device is touched here: by the time static objects go, the device is gone.
CMapRender::~CMapRender() = default;

// info must not be null. Visible cells are updated only when the light colour or the detail ratio
// changes, and the ratio is compared exactly. A new view range takes effect at the next Update.
int CMapRender::SetRenderInfo(const sMapRenderInfo* info)
{
    const bool changed =
        info->dwLightColor != m_RenderInfo.dwLightColor || info->fDetailRatio != m_RenderInfo.fDetailRatio;
    m_RenderInfo = *info;
    if (changed) {
        UpdateMapCellRenderInfo();
    }
    return 1;
}

// Only visible cells are updated here; cells entering view get these values in PrepareMapCell.
int CMapRender::UpdateMapCellRenderInfo()
{
    for (CMapCellRender* cell : m_VisibleCells) {
        cell->SetDiffuseColor(m_RenderInfo.dwLightColor);
        cell->SetDetailRatio(m_RenderInfo.fDetailRatio);
    }
    return 1;
}

int CMapRender::Update()
{
    CCamera* camera = g_pCurrentCamera;
    // mended: without a camera there is nothing to look from; the lists stay as they are
    if (camera == nullptr) {
        return 1;
    }
    // A still camera leaves the lists as they are, unless the visible cells were released.
    if (camera->IsUpdate() == 0 && m_ViewRect != sRect{}) {
        return 1;
    }
    const int ex = static_cast<int>(camera->m_vEye.x);
    const int ed = static_cast<int>(-camera->m_vEye.z);
    const int r = m_RenderInfo.wViewRange;
    // The rectangle spans r on each side of the eye, in x and in depth. An eye at (500, y, -300)
    // with r = 128 gives {372, 172, 628, 428}.
    const sRect rect{ex - r, ed - r, ex + 2 * r - r, ed + 2 * r - r};
    if (rect != m_ViewRect) {
        m_ViewRect = rect;
        PrepareMapCell();
    }
    // The counts are summed again on every update that gets past the checks above, whether or not
    // the cells changed.
    m_nVisibleMeshBlockCount = 0;
    m_nVisibleObjectCount = 0;
    for (CMapCellRender* cell : m_VisibleCells) {
        cell->QueryVisibleMeshblock_Level2(camera, m_RenderInfo.wViewRange);
        m_nVisibleMeshBlockCount += cell->GetVisibleMeshBlockCount_Level2();
        m_nVisibleObjectCount += cell->GetVisibleObjectList_Level2();
    }
    // Lights are prepared after the visible cells are known.
    Light::g_LightManager.PrepareRender();
    return 1;
}

int CMapRender::PrepareMapCell()
{
    bool old[kSectorCells] = {};
    for (const CMapCellRender* cell : m_VisibleCells) {
        // Cells are marked by their index in m_Cells, found by pointer difference.
        old[cell - m_Cells.data()] = true;
    }
    m_VisibleCells.clear();

    // The cells in view, in order; those that left are released before any is made, so that
    // the cells coming in take their buffers.
    std::array<int, 9> entering{};
    std::array<CRes_MapCell*, 9> resources{};
    std::size_t count = 0;
    const sRect& rect = m_ViewRect;
    const int cx = (rect.left + rect.right) / 2;
    const int cd = (rect.top + rect.bottom) / 2;
    // The centre's cell key: a centre at (500, 300) gives key (64, 64), so keys 0, 64 and 128 are
    // tried on each axis.
    const int kxc = (cx / kCellSide) * kCellKeyStep;
    const int kzc = (cd / kCellSide) * kCellKeyStep;
    for (int kz = kzc - kCellKeyStep; kz <= kzc + kCellKeyStep; kz += kCellKeyStep) {
        for (int kx = kxc - kCellKeyStep; kx <= kxc + kCellKeyStep; kx += kCellKeyStep) {
            if (kx < 0 || kx > kLastCellKey || kz < 0 || kz > kLastCellKey) {
                continue;
            }
            const int x0 = 4 * kx;
            const int d0 = 4 * kz;
            // A cell's origin is 4 times its key. The overlap test is inclusive, so a cell that
            // only touches the rectangle counts.
            if (!(x0 <= rect.right && x0 + kCellSide >= rect.left && d0 <= rect.bottom && d0 + kCellSide >= rect.top)) {
                continue;
            }
            // GetMapCell reads the cell on first use. An unknown or failed cell is skipped, and if
            // it was visible it is released below.
            CRes_MapCell* resource = g_MapRes.GetMapCell(static_cast<WORD>(kx), static_cast<WORD>(kz));
            if (resource == nullptr) {
                continue;
            }
            const int index = CellIndex(kx, kz);
            // A cell still in view is unmarked, so it is neither released nor created again.
            old[index] = false;
            entering[count] = index;
            resources[count] = resource;
            ++count;
        }
    }
    for (int i = 0; i < kSectorCells; ++i) {
        if (old[i]) {
            m_Cells[i].Release();
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        CMapCellRender& cell = m_Cells[entering[i]];
        // Only cells that are not yet valid are created, but every cell in view is queried against
        // the rectangle again and gets the current light colour and detail ratio.
        if (cell.IsValid() == 0) {
            cell.Create(resources[i]);
        }
        cell.QueryVisibleMeshblock_Level1(&rect);
        cell.SetDiffuseColor(m_RenderInfo.dwLightColor);
        cell.SetDetailRatio(m_RenderInfo.fDetailRatio);
        m_VisibleCells.push_back(&cell);
    }
    return 1;
}

// Releases every valid cell, not only the visible ones, and empties all lists and pools. Clearing
// m_ViewRect makes the next Update prepare cells again.
int CMapRender::Release()
{
    for (CMapCellRender& cell : m_Cells) {
        if (cell.IsValid() != 0) {
            cell.Release();
        }
    }
    m_VisibleCells.clear();
    m_VisibleDecals.clear();
    m_pDecalCell = nullptr;
    m_nVisibleMeshBlockCount = 0;
    m_nVisibleObjectCount = 0;
    m_ViewRect = {};
    std::fill(std::begin(m_pWaterTextures), std::end(m_pWaterTextures), nullptr);
    ReleaseGrassZoneArray();
    m_KeptObjects.clear();
    m_IndexBufferPool.Clear();
    return 1;
}

// Reuses the last kept object or makes a new one; the caller then owns it.
std::unique_ptr<CMapObjectRender> CMapRender::TakeMapObject()
{
    if (m_KeptObjects.empty()) {
        return std::make_unique<CMapObjectRender>();
    }
    std::unique_ptr<CMapObjectRender> object = std::move(m_KeptObjects.back());
    m_KeptObjects.pop_back();
    return object;
}

void CMapRender::GiveMapObject(std::unique_ptr<CMapObjectRender> object)
{
    // A null object, or one beyond kMapObjectPoolSize, is destroyed when the pointer leaves scope.
    // A kept object is not released here.
    if (object != nullptr && m_KeptObjects.size() < kMapObjectPoolSize) {
        // The next cell starts its queries afresh: no stamp or set of this one's may carry over.
        object->m_dwQueryStamp = 0;
        object->m_bInPreviousSet = false;
        m_KeptObjects.push_back(std::move(object));
    }
}

// Only visible cells are released; other valid cells keep their data.
int CMapRender::ReleaseVisibleMapCell()
{
    for (CMapCellRender* cell : m_VisibleCells) {
        cell->Release();
    }
    m_VisibleCells.clear();
    m_VisibleDecals.clear();
    // mended: the view rectangle is forgotten too, so the next update takes the cells in view
    // again, the camera still or not; kept, nothing showed until the camera moved.
    m_ViewRect = {};
    return 1;
}

int CMapRender::QueryMeshblockObjectList(WORD x, WORD depth, MapObjectList** list)
{
    // x and depth are world units. A cell is 256 units and a mesh block 32, so each cell has 8 by
    // 8 blocks; x = 600 and depth = 70 give cell column 2, row 0, and block (2, 2). The result is
    // 1 for a valid cell even when list is null.
    if (x >= 2048 || depth >= 2048) {
        return 0;
    }
    CMapCellRender& cell = m_Cells[(depth / kCellSide) * kCellsPerSide + x / kCellSide];
    if (cell.IsValid() == 0) {
        return 0;
    }
    if (list != nullptr) {
        *list = cell.GetMeshBlockObjectList((x / 32) % 8, (depth / 32) % 8);
    }
    return 1;
}

int CMapRender::RenderTerrain()
{
    Light::g_LightManager.Render();
    if (m_VisibleCells.empty()) {
        // mended: the list lives for one frame, also when nothing is drawn; kept, it would pile
        // up a copy of every decal each frame until a cell shows
        m_VisibleDecals.clear();
        return 1;
    }
    IDirect3DDevice9* device = g_pDirect3DDevice;
    device->SetRenderState(D3DRS_FOGENABLE, m_RenderInfo.bFogEnable != 0 ? TRUE : FALSE);
    // Fixed fog turns fog on whatever bFogEnable says, with density 0 and no table or vertex mode.
    // Float states are passed as their bit patterns.
    if (m_RenderInfo.bFixedFog != 0) {
        device->SetRenderState(D3DRS_FOGENABLE, TRUE);
        device->SetRenderState(D3DRS_FOGCOLOR, kFixedFogColor);
        device->SetRenderState(D3DRS_FOGDENSITY, std::bit_cast<DWORD>(0.0f));
        device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
        device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
    } else if (m_RenderInfo.bFogEnable != 0) {
        const float range = m_RenderInfo.wViewRange;
        device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_EXP2);
        device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_EXP2);
        device->SetRenderState(D3DRS_FOGDENSITY, std::bit_cast<DWORD>(m_RenderInfo.fFogDensity));
        device->SetRenderState(D3DRS_FOGCOLOR, m_RenderInfo.dwFogColor);
        device->SetRenderState(D3DRS_RANGEFOGENABLE, FALSE);
        device->SetRenderState(D3DRS_FOGSTART, std::bit_cast<DWORD>(kFogStartOfRange * range));
        device->SetRenderState(D3DRS_FOGEND, std::bit_cast<DWORD>(range));
    }
    for (CMapCellRender* cell : m_VisibleCells) {
        cell->Render(0);
    }
    // The cell that SearchDecalObject found gets at most one object-mode decal, the last in the
    // list; other decals are drawn directly.
    if (m_pDecalCell != nullptr) {
        m_pDecalCell->m_pDecal = nullptr;
    }
    for (CMapDecal* decal : m_VisibleDecals) {
        if (decal->IsObjectMode() == 0) {
            decal->Render();
        } else if (m_pDecalCell != nullptr) {
            m_pDecalCell->m_pDecal = decal;
        }
    }
    m_VisibleDecals.clear();
    return 1;
}

// Terrain is drawn as layer 0 in RenderTerrain; this pass hands each visible cell the layer given.
int CMapRender::RenderObject(BYTE layer)
{
    for (CMapCellRender* cell : m_VisibleCells) {
        cell->Render(layer);
    }
    return 1;
}

int CMapRender::RenderWater()
{
    if (m_VisibleCells.empty()) {
        return 1;
    }
    // The water class is clamped to 0 to 2. Its texture is fetched only when a new sector is
    // flagged, and the flag is cleared here. After Release the texture stays null until a later
    // load sets the flag again.
    const int waterClass = std::min<int>(g_MapRes.byWaterClass, 2);
    if (g_MapRes.bNewSector != 0) {
        g_MapRes.bNewSector = 0;
        m_pWaterTextures[waterClass] = QuorPak::GetTexture(kWaterTextureIds[waterClass], 0);
    }
    IDirect3DTexture9* texture = m_pWaterTextures[waterClass];
    IDirect3DDevice9* device = g_pDirect3DDevice;
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    // Both stages use the water texture, stage 1 with the second coordinate set, so the two layers
    // modulate each other.
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    for (DWORD sampler = 0; sampler < 2; ++sampler) {
        device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    }
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    g_Device.SetTexture(0, texture);
    g_Device.SetTexture(1, texture);

    // The water bobs between about -0.2 and 0.2, starting upward from 0.
    if (m_bWaterRising) {
        m_fWaterOffset += kWaterStep * g_fFrameScale;
        // Rising at 0.198 with a frame scale of 1 gives 0.203, past 0.2, so the next frame falls;
        // falling turns once the offset is below -0.2.
        m_bWaterRising = !(m_fWaterOffset > kWaterTurn);
    } else {
        m_fWaterOffset -= kWaterStep * g_fFrameScale;
        m_bWaterRising = m_fWaterOffset < -kWaterTurn;
    }
    Matrix4x4 world;
    // Only the y translation is set here; the cells' water is drawn shifted by it.
    world.m[3][1] = m_fWaterOffset;
    device->SetTransform(D3DTS_WORLD, reinterpret_cast<const D3DMATRIX*>(world.m));

    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    for (CMapCellRender* cell : m_VisibleCells) {
        cell->RenderWater();
    }
    // Lighting is turned back on and stage 1 is turned off; alpha blending is left off.
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
    return 1;
}

int CMapRender::UpdateGrassZone()
{
    for (CMapCellRender* cell : m_VisibleCells) {
        cell->UpdateGrass();
    }
    return 1;
}

int CMapRender::RenderGrassZone()
{
    IDirect3DDevice9* device = g_pDirect3DDevice;
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    for (CMapCellRender* cell : m_VisibleCells) {
        cell->RenderGrass();
    }
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    return 1;
}

// Each set is initialized and listed free once; m_bGrassSetsMade keeps later calls from doing it
// again.
int CMapRender::CreateGrassZoneArray()
{
    // mended: a second call listed every set free again (twice over, and those cells held).
    if (m_bGrassSetsMade) {
        return 1;
    }
    m_bGrassSetsMade = true;
    for (CGrass& set : m_GrassSets) {
        set.Init();
    }
    for (CGrass& set : m_GrassSets) {
        m_FreeGrass.push_back(&set);
    }
    return 1;
}

// Clearing the flag lets a later CreateGrassZoneArray initialize and list the sets again.
int CMapRender::ReleaseGrassZoneArray()
{
    for (CGrass& set : m_GrassSets) {
        set.Release();
    }
    m_FreeGrass.clear();
    m_bGrassSetsMade = false;
    return 1;
}

CGrass* CMapRender::TakeGrassSet()
{
    // Sets are taken from the front and returned to the back; null means every set is taken.
    if (m_FreeGrass.empty()) {
        return nullptr;
    }
    CGrass* set = m_FreeGrass.front();
    m_FreeGrass.pop_front();
    return set;
}

void CMapRender::ReturnGrassSet(CGrass* set)
{
    m_FreeGrass.push_back(set);
}

int CMapRender::AddVisibalMapDecal(CMapDecal* decal)
{
    if (decal == nullptr) {
        return 0;
    }
    // The decal stays listed until RenderTerrain or a clear empties the list.
    m_VisibleDecals.push_back(decal);
    return 1;
}

int CMapRender::DeleteVisibleMapDecal(CMapDecal* decal)
{
    // Only the first match is removed.
    const auto found = std::find(m_VisibleDecals.begin(), m_VisibleDecals.end(), decal);
    if (found != m_VisibleDecals.end()) {
        m_VisibleDecals.erase(found);
    }
    return 1;
}

int CMapRender::ClearVisibleMapDecalList()
{
    m_VisibleDecals.clear();
    return 1;
}

int CMapRender::SearchDecalObject(float left, float right, float back, float front, float referenceHeight,
                                  float heightSpan, float alternativeHeight)
{
    // Cleared first, so when no cell reports a hit it stays null. The first visible cell that
    // reports a hit is kept, in m_VisibleCells order.
    m_pDecalCell = nullptr;
    for (CMapCellRender* cell : m_VisibleCells) {
        if (cell->SearchDecalObject(left, right, back, front, referenceHeight, heightSpan, alternativeHeight) != 0) {
            m_pDecalCell = cell;
            return 1;
        }
    }
    return 0;
}

} // namespace QuorGameEngine::Map
