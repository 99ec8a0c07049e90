/*
 * Draws one map cell made from a CRes_MapCell: its terrain mesh blocks, the object renderers it
 * takes from g_MapRender, its water and its grass. Create builds each block with a pooled index
 * buffer and gives every block the list of objects whose x/z box overlaps it. Each frame
 * QueryVisibleMeshblock_Level1 keeps the built blocks inside a screen-space rectangle.
 * QueryVisibleMeshblock_Level2 then culls those against the camera, switches each block's detail
 * texture by distance, and sorts visible objects into three alpha layers, keeping the objects no
 * longer seen in a previous set whose effects are hidden. Render(0) draws terrain, Render(1..3)
 * the object layers; UpdateGrass builds the grass once and keeps it facing the camera. Release
 * returns everything to the pools.
 */
#include <algorithm>
#include <cstring>

#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/MapDecal.h"
#include "QuorGameEngine/MapObjectRender.h"
#include "QuorGameEngine/MapRender.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "d3d9/D3D9.h"
#include "shared/formats/MapFormat.h"
#include "win32/Random.h"

namespace QuorGameEngine::Map {

namespace {

// A terrain vertex: position 12 bytes, diffuse colour 4 bytes at offset 12, two texture coordinate
// pairs 16 bytes, 32 in all.
constexpr DWORD kTerrainFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX2;
constexpr UINT kTerrainStride = 32;
constexpr std::size_t kDiffuseOffset = 12;
// Blocks are 32 units square, eight to a row of the cell.
constexpr int kBlockSide = 32;
constexpr int kBlocksPerRow = 8;

// x and depth ranges of two boxes overlap, edges included; y is ignored.
bool OverlapsInXZ(const BBoxAABB3& a, const BBoxAABB3& b)
{
    return a.min.x <= b.max.x && a.max.x >= b.min.x && a.min.z <= b.max.z && a.max.z >= b.min.z;
}

} // namespace

// ---- mesh block --------------------------------------------------------------------------

// At exit the renderer's pool may be gone already: the buffer is released here.
CMapCellRender_MeshBlock::~CMapCellRender_MeshBlock()
{
    if (m_pIndexBuffer != nullptr) {
        m_pIndexBuffer->Release();
        m_pIndexBuffer = nullptr;
    }
}

void CMapCellRender_MeshBlock::SetRenderType()
{
    m_nRenderType = 0;
}

int CMapCellRender_MeshBlock::Create(CRes_MeshBlock* block, IDirect3DTexture9* detail)
{
    Release();
    if (block == nullptr) {
        return 0;
    }
    // Three 16-bit indices per triangle: 100 triangles take 600 bytes.
    const UINT length = block->dwTriangleCount * 6;
    // The pool hands back a kept buffer of the same length and pool when it has one, else a new
    // one.
    IDirect3DIndexBuffer9* buffer = g_MapRender.GetIndexBufferPool().Take(length, D3DPOOL_MANAGED);
    if (buffer == nullptr) {
        return 0;
    }
    void* data = nullptr;
    if (FAILED(buffer->Lock(0, 0, &data, 0)) || data == nullptr) {
        // A buffer that cannot be locked is released, not returned to the pool.
        buffer->Release();
        return 0;
    }
    std::memcpy(data, block->pIndices.get(), length);
    buffer->Unlock();

    m_pRes = block;
    m_pIndexBuffer = buffer;
    m_nIndexBytes = length;
    m_wVertexCount = static_cast<WORD>(block->dwVertexCount);
    m_wTriangleCount = static_cast<WORD>(block->dwTriangleCount);
    m_pDetailTexture = detail;
    // The resource's vertices are taken to be white, so a later SetDiffuseColor with white writes
    // nothing.
    m_dwDiffuseColor = 0xFFFFFFFF;
    return 1;
}

int CMapCellRender_MeshBlock::Release()
{
    if (m_pIndexBuffer != nullptr) {
        // The pool is given the same length Create took it with, so the buffer matches a later
        // Take of that size.
        g_MapRender.GetIndexBufferPool().Give(m_pIndexBuffer, m_nIndexBytes, D3DPOOL_MANAGED);
        m_pIndexBuffer = nullptr;
    }
    m_pRes = nullptr;
    m_pDetailTexture = nullptr;
    m_wVertexCount = 0;
    m_wTriangleCount = 0;
    m_bDetail = 0;
    m_Objects.clear();
    return 1;
}

int CMapCellRender_MeshBlock::SetDiffuseColor(DWORD color)
{
    // An unchanged colour skips locking the shared vertex buffer.
    if (color == m_dwDiffuseColor) {
        return 1;
    }
    if (m_pRes == nullptr || m_pRes->pVertexBuffer == nullptr) {
        return 0;
    }
    void* data = nullptr;
    if (FAILED(m_pRes->pVertexBuffer->Lock(0, 0, &data, 0)) || data == nullptr) {
        return 0;
    }
    auto* bytes = static_cast<std::uint8_t*>(data);
    for (DWORD i = 0; i < m_pRes->dwVertexCount; ++i) {
        // Only the colour bytes of each vertex change: vertex 3's colour sits at 3 × 32 + 12 =
        // 108.
        std::memcpy(bytes + i * kTerrainStride + kDiffuseOffset, &color, sizeof color);
    }
    m_pRes->pVertexBuffer->Unlock();
    m_dwDiffuseColor = color;
    return 1;
}

int CMapCellRender_MeshBlock::ShowDetail(int show)
{
    m_bDetail = show;
    return 1;
}

const BBoxAABB3& CMapCellRender_MeshBlock::GetBoundBox() const
{
    static const BBoxAABB3 kEmpty;
    // An unbuilt block reports an empty box.
    return m_pRes != nullptr ? m_pRes->Bounds : kEmpty;
}

int CMapCellRender_MeshBlock::Render()
{
    if (!IsUsable()) {
        return 0;
    }
    IDirect3DDevice9* device = g_pDirect3DDevice;
    // Near blocks modulate stage 1 with their detail texture; far ones turn stage 1 off and unbind
    // it.
    if (m_bDetail != 0) {
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
        g_Device.SetTexture(1, m_pDetailTexture);
    } else {
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        g_Device.SetTexture(1, nullptr);
    }
    g_Device.SetStreamSource(m_pRes->pVertexBuffer, kTerrainStride);
    g_Device.SetIndices(m_pIndexBuffer);
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, m_wVertexCount, 0, m_wTriangleCount);
    // Engine statistics count every vertex and face drawn.
    g_EngineInfo.dwRenderedVertexCount += m_wVertexCount;
    g_EngineInfo.dwRenderedFaceCount += m_wTriangleCount;
    return 1;
}

// ---- cell --------------------------------------------------------------------------------

CMapCellRender::CMapCellRender()
{
    m_Level1.reserve(kMeshBlocksPerCell);
    m_Level2.reserve(kMeshBlocksPerCell);
}

CMapCellRender::~CMapCellRender() = default;

void CMapCellRender::SetRenderType()
{
    m_nRenderType = 0;
}

int CMapCellRender::Create(CRes_MapCell* cell)
{
    // Creating from the same resource again keeps the current state.
    if (cell == m_pRes) {
        return 1;
    }
    // mended: a cell made from another resource gives that one back first
    Release();
    if (cell == nullptr) {
        return 0;
    }
    m_pRes = cell;
    m_dwLightColor = 0xFFFFFFFF;

    // kept: instances past the table's 1,000 entries get no object, as one without a tile
    m_nObjectCount = std::min<int>(cell->wObjectCount, kMaxCellObjects);
    for (int i = 0; i < m_nObjectCount; ++i) {
        // An object whose Create fails goes back to the pool and its slot stays null, which every
        // later loop tests for.
        std::unique_ptr<CMapObjectRender> object = g_MapRender.TakeMapObject();
        if (object->Create(&cell->pObjects[i]) != 0) {
            m_Objects[i] = std::move(object);
        } else {
            g_MapRender.GiveMapObject(std::move(object));
        }
    }
    // The visible lists hold each object at most once: room for all of them now, so that no
    // frame allocates.
    for (MapObjectList& layer : m_Layers) {
        layer.clear();
        layer.reserve(static_cast<std::size_t>(m_nObjectCount));
    }
    m_PreviousSet.clear();
    m_PreviousSet.reserve(static_cast<std::size_t>(m_nObjectCount));

    for (int i = 0; i < kMeshBlocksPerCell; ++i) {
        CMapCellRender_MeshBlock& block = m_Blocks[i];
        // Block i is built from the cell's i-th mesh block and detail texture.
        if (block.Create(&cell->MeshBlocks[i], cell->pDetailTextures[i]) == 0) {
            // kept: the cell counts as created; this block and the later ones stay unbuilt
            return 0;
        }
        // The first block sets the combined box and the later ones widen it, so it covers only the
        // blocks built.
        m_BlockBounds = i == 0 ? block.GetBoundBox() : m_BlockBounds + block.GetBoundBox();
        MapObjectList& list = block.GetMapObjectList();
        list.clear();
        const BBoxAABB3& bounds = block.GetBoundBox();
        for (int o = 0; o < m_nObjectCount; ++o) {
            CMapObjectRender* object = m_Objects[o].get();
            // An object crossing block edges sits in several blocks' lists; Level2's query stamp
            // keeps it from being taken twice.
            if (object != nullptr && OverlapsInXZ(object->GetObjectBound(), bounds)) {
                list.push_back(object);
            }
        }
    }
    return 1;
}

int CMapCellRender::Release()
{
    // Effects are stopped while the object pointers are still valid, before the objects go back to
    // the pool.
    ReleaseEffect();
    m_Level1.clear();
    m_Level2.clear();
    for (sGrassZone& zone : m_GrassZones) {
        for (CGrass* set : zone.Sets) {
            g_MapRender.ReturnGrassSet(set);
        }
    }
    m_GrassZones.clear();
    m_bGrassMade = false;
    for (CMapCellRender_MeshBlock& block : m_Blocks) {
        block.Release();
    }
    for (int i = 0; i < m_nObjectCount; ++i) {
        if (m_Objects[i] != nullptr) {
            m_Objects[i]->Release();
            g_MapRender.GiveMapObject(std::move(m_Objects[i]));
        }
    }
    m_nObjectCount = 0;
    m_pRes = nullptr;
    // The decal's object is gone with the objects, so the pointers are cleared too.
    m_pDecalObject = nullptr;
    m_pDecal = nullptr;
    return 1;
}

void CMapCellRender::StopEffects(const MapObjectList& list)
{
    for (CMapObjectRender* object : list) {
        object->StopEffect();
    }
}

int CMapCellRender::ClearVisible()
{
    m_Level1.clear();
    m_Level2.clear();
    for (MapObjectList& layer : m_Layers) {
        StopEffects(layer);
        layer.clear();
    }
    return 1;
}

int CMapCellRender::ReleaseEffect()
{
    ClearVisible();
    for (CMapObjectRender* object : m_PreviousSet) {
        // Only flagged objects still belong to the set; ones seen again had the flag cleared.
        if (object->m_bInPreviousSet) {
            object->StopEffect();
            object->m_bInPreviousSet = false;
        }
    }
    m_PreviousSet.clear();
    return 1;
}

int CMapCellRender::SearchDecalObject(float left, float right, float back, float front, float referenceHeight,
                                      float heightSpan, float alternativeHeight)
{
    m_pDecalObject = nullptr;
    m_pDecal = nullptr;
    // The search uses the rectangle's centre and half the height span.
    const float cx = (left + right) / 2.0f;
    const float cz = (back + front) / 2.0f;
    const float hs = heightSpan / 2.0f;
    for (CMapObjectRender* object : m_Layers[0]) {
        const BBoxAABB3& b = object->GetObjectBound();
        float low = referenceHeight;
        float high = referenceHeight;
        // Standing on a low object's top: the alternative height is the decal's.
        if (b.max.y <= hs + alternativeHeight && b.min.y > referenceHeight && cx >= b.min.x && cx <= b.max.x &&
            cz >= b.min.z && cz <= b.max.z) {
            low = alternativeHeight;
            high = alternativeHeight;
        }
        // The first layer-0 object whose top lies within half a span above the test height, whose
        // height range covers it, and whose box overlaps the rectangle is chosen: with reference
        // 10 and span 4, an object from y 8 to 11 qualifies.
        if (low + hs >= b.max.y && b.min.x <= right && b.min.y <= high && b.min.z <= front && b.max.x >= left &&
            b.max.y >= low && b.max.z >= back) {
            m_pDecalObject = object;
            return 1;
        }
    }
    return 0;
}

int CMapCellRender::Show_BoundBox()
{
    m_bShowBoundBox = m_bShowBoundBox != 0 ? 0 : 1;
    return 1;
}

int CMapCellRender::QueryVisibleMeshblock_Level1(const sRect* rect)
{
    m_Level1.clear();
    m_Level2.clear();
    if (m_pRes == nullptr || rect == nullptr) {
        return 1;
    }
    // The cell's corner is four times its key; block i lies at column i % 8 and row i / 8, so with
    // cornerX 256 block 10 starts at x 320 and one block deep.
    const int cornerX = 4 * m_pRes->wKeyX;
    const int cornerDepth = 4 * m_pRes->wKeyZ;
    for (int i = 0; i < kMeshBlocksPerCell; ++i) {
        const int bx = cornerX + kBlockSide * (i % kBlocksPerRow);
        const int bd = cornerDepth + kBlockSide * (i / kBlocksPerRow);
        // Rectangle left/right bound x and top/bottom bound depth; touching edges count as
        // overlap.
        if (bx <= rect->right && bx + kBlockSide >= rect->left && bd <= rect->bottom && bd + kBlockSide >= rect->top &&
            m_Blocks[i].IsUsable()) {
            m_Level1.push_back(&m_Blocks[i]);
        }
    }
    return 1;
}

void CMapCellRender::AddToPreviousSet(CMapObjectRender* object)
{
    // The flag keeps an object from entering the set twice.
    if (!object->m_bInPreviousSet) {
        object->m_bInPreviousSet = true;
        m_PreviousSet.push_back(object);
    }
}

int CMapCellRender::QueryVisibleMeshblock_Level2(CCamera* camera, WORD viewRange)
{
    m_Level2.clear();
    // Objects visible last query move into the previous set before the layers are emptied; those
    // seen again leave it below.
    for (MapObjectList& layer : m_Layers) {
        for (CMapObjectRender* object : layer) {
            AddToPreviousSet(object);
        }
        layer.clear();
    }
    if (camera == nullptr) {
        return 1;
    }
    // A fresh stamp stands for an empty set of the objects taken by this query.
    const DWORD stamp = ++m_dwQueryStamp;

    const Vector3& eye = camera->m_vEye;
    const int ex = static_cast<int>(eye.x);
    const int ed = static_cast<int>(-eye.z);
    // A square of 1.4 × viewRange around the eye: with viewRange 100, x runs from ex − 70 to ex +
    // 70, depth likewise around −eye.z.
    const int q1 = (14 * viewRange) / 10;
    const int q2 = (7 * viewRange) / 10;
    const int left = ex - q2;
    const int right = ex + q1 - q2;
    const int top = ed - q2;
    const int bottom = ed + q1 - q2;
    const float range = static_cast<float>(viewRange);

    // The built blocks as one box: behind a plane of the frustum none of them is seen; inside it
    // all are, without a test each.
    const bool outside = !m_Level1.empty() && camera->m_Frustum.Outside(m_BlockBounds);
    const bool inside = !outside && !m_Level1.empty() && camera->m_Frustum.Inside(m_BlockBounds);
    for (CMapCellRender_MeshBlock* block : m_Level1) {
        if (outside) {
            break;
        }
        const BBoxAABB3& bounds = block->GetBoundBox();
        if (!inside && !camera->m_Frustum.Visible(bounds)) {
            continue;
        }
        const float distance = (eye - bounds.Center()).GetLength();
        // Detail is shown when distance ÷ range is at most the ratio: with range 100 and ratio
        // 0.3, blocks within 30 units.
        block->ShowDetail(distance / range <= m_fDetailRatio ? 1 : 0);
        for (CMapObjectRender* object : block->GetMapObjectList()) {
            const BBoxAABB3& b = object->GetObjectBound();
            // Depth is negated z, so an object's depth range runs from −max.z to −min.z.
            if (!(static_cast<int>(b.min.x) <= right && static_cast<int>(b.max.x) >= left &&
                  static_cast<int>(-b.max.z) <= bottom && static_cast<int>(-b.min.z) >= top)) {
                continue;
            }
            if (!camera->m_Frustum.Visible(b) || object->m_dwQueryStamp == stamp) {
                continue;
            }
            object->m_dwQueryStamp = stamp;
            // The stamp is already set, so an object that fails to realize is not tried again in
            // this query.
            if (object->Realize() == 0) {
                continue;
            }
            // A cleared flag takes the object out of the previous set, so its effect keeps going.
            object->m_bInPreviousSet = false;
            // The alpha blend type must be 1 to 3, the three layers.
            m_Layers[object->GetAlphaBlendType() - 1].push_back(object);
            if (EFFECTPACKAGEPAIR* pair = object->EffectPair().Get()) {
                pair->bShow = 1;
            }
        }
        m_Level2.push_back(block);
    }

    // The set keeps the objects not seen again; those taken this time leave it.
    std::erase_if(m_PreviousSet, [](const CMapObjectRender* object) { return !object->m_bInPreviousSet; });
    // Objects no longer seen only have their effects hidden; ReleaseEffect stops them.
    for (CMapObjectRender* object : m_PreviousSet) {
        if (EFFECTPACKAGEPAIR* pair = object->EffectPair().Get()) {
            pair->bShow = 0;
        }
    }
    return 1;
}

int CMapCellRender::GetVisibleObjectList_Level2() const
{
    return static_cast<int>(m_Layers[0].size() + m_Layers[1].size() + m_Layers[2].size());
}

MapObjectList* CMapCellRender::GetMeshBlockObjectList(int column, int row)
{
    // Columns and rows run 0 to 7.
    if (column < 0 || column >= kBlocksPerRow || row < 0 || row >= kBlocksPerRow) {
        return nullptr;
    }
    return &m_Blocks[row * kBlocksPerRow + column].GetMapObjectList();
}

int CMapCellRender::SetDiffuseColor(DWORD color)
{
    if (color == m_dwLightColor) {
        return 1;
    }
    for (CMapCellRender_MeshBlock& block : m_Blocks) {
        // A block that cannot take the colour keeps its own, but the cell still records the new
        // one.
        block.SetDiffuseColor(color);
    }
    m_dwLightColor = color;
    return 1;
}

int CMapCellRender::SetDetailRatio(float ratio)
{
    m_fDetailRatio = ratio;
    return 1;
}

int CMapCellRender::Render(BYTE layer)
{
    if (m_pRes == nullptr) {
        return 0;
    }
    IDirect3DDevice9* device = g_pDirect3DDevice;
    // Layer 0 is terrain: the colour map on stage 0 modulated by the vertex colour, the detail
    // texture on stage 1 through the second coordinates, turned on or off per block.
    if (layer == 0) {
        D3DMATERIAL9 material{};
        material.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
        material.Ambient = {1.0f, 1.0f, 1.0f, 0.0f};
        device->SetMaterial(&material);
        device->SetRenderState(D3DRS_LIGHTING, TRUE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        // Clamping keeps the colour map's edges from wrapping onto the block; wrapping is restored
        // after the blocks.
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        g_Device.SetTexture(0, m_pRes->pColorMap);
        device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
        device->SetSamplerState(1, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(1, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        g_Device.SetFVF(kTerrainFVF);
        const Matrix4x4 identity;
        device->SetTransform(D3DTS_WORLD, reinterpret_cast<const D3DMATRIX*>(identity.m));
        for (CMapCellRender_MeshBlock* block : m_Level2) {
            block->Render();
        }
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
        return 1;
    }
    // The layer comes from the caller; only the three object layers exist.
    if (layer > 3) {
        return 0;
    }
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(1, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(1, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    // Layer n draws object layer n − 1; in layers 1 and 2 the decal is drawn right after its
    // object.
    for (CMapObjectRender* object : m_Layers[layer - 1]) {
        object->Render();
        if (layer != 3 && object == m_pDecalObject && m_pDecal != nullptr) {
            m_pDecal->Render();
        }
    }
    return 1;
}

int CMapCellRender::RenderWater()
{
    if (m_pRes == nullptr || m_pRes->dwWaterVertexCount == 0 || m_pRes->pWaterVertexBuffer == nullptr ||
        m_pRes->pWaterIndexBuffer == nullptr) {
        return 1;
    }
    g_Device.SetFVF(kTerrainFVF);
    g_Device.SetStreamSource(m_pRes->pWaterVertexBuffer, kTerrainStride);
    g_Device.SetIndices(m_pRes->pWaterIndexBuffer);
    // Three indices per triangle; fewer than three draw nothing.
    const UINT triangles = m_pRes->dwWaterIndexCount / 3;
    if (triangles > 0) {
        g_pDirect3DDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, m_pRes->dwWaterVertexCount, 0, triangles);
    }
    return 1;
}

int CMapCellRender::RenderGrass()
{
    if (m_pRes == nullptr || m_pRes->wGrassCount == 0) {
        return 1;
    }
    IDirect3DDevice9* device = g_pDirect3DDevice;
    // Alpha test above 128 cuts the blades' clear parts, and blending softens their edges.
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAREF, 128);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    device->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR1);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    for (const sGrassZone& zone : m_GrassZones) {
        // Visibility is set by UpdateGrass each frame.
        if (zone.bVisible == 0) {
            continue;
        }
        for (CGrass* set : zone.Sets) {
            set->Render();
        }
    }
    return 1;
}

namespace {

// The scattering's column step is at least one unit, and a clipped zone at most a cell wide.
constexpr int kMaxGrassPointsInRow = static_cast<int>(QuorFormat::Map::kCellSide);

// A zone is hidden while the camera stands outside it and looks away from it.
bool GrassZoneHidden(const sGrassZone& zone, float ex, float ez, float tx, float tz)
{
    // Zone x runs fLeft to fRight; zone z runs from fNear down to fFar, since depths were negated.
    const bool left = ex <= zone.fLeft;
    const bool right = ex >= zone.fRight;
    const bool nearSide = ez >= zone.fNear;
    const bool farSide = ez <= zone.fFar;
    // At a corner outside the zone, looking away on both axes hides it.
    if (left && nearSide) {
        if (tx < ex && tz > ez) {
            return true;
        }
    } else if (right && nearSide) {
        if (tx > ex && tz > ez) {
            return true;
        }
    } else if (left && farSide) {
        if (tx < ex && tz < ez) {
            return true;
        }
    } else if (right && farSide) {
        if (tx > ex && tz < ez) {
            return true;
        }
    }
    // More than 30 units beyond a side while the target lies over 15 units further away also hides
    // it: with fLeft 100, eye x 60 and target x 40, the zone is hidden.
    if ((ex < zone.fLeft - 30.0f && tx < ex - 15.0f) || (ex > zone.fRight + 30.0f && tx > ex + 15.0f)) {
        return true;
    }
    return (ez > zone.fNear + 30.0f && tz > ez + 15.0f) || (ez < zone.fFar - 30.0f && tz < ez - 15.0f);
}

// rand / 32767 x (d + 1) x scale + offset, the scatter's every draw.
float Draw(int density, float scale, float offset)
{
    // With density 3, scale 0.25 and offset 1, the result runs from 1 to 1 + 4 × 0.25 = 2.
    return static_cast<float>(QuorRand()) / 32767.0f * static_cast<float>(density + 1) * scale + offset;
}

} // namespace

int CMapCellRender::UpdateGrass()
{
    if (m_pRes == nullptr) {
        return 1;
    }
    // Grass is built once per resource; Release clears the flag.
    if (!m_bGrassMade) {
        m_bGrassMade = true;
        SetGrassZonePos();
        ResetGrassZone();
    }
    const CCamera* camera = g_pCurrentCamera;
    if (camera == nullptr) {
        return 1;
    }
    for (sGrassZone& zone : m_GrassZones) {
        zone.bVisible =
            GrassZoneHidden(zone, camera->m_vEye.x, camera->m_vEye.z, camera->m_vTarget.x, camera->m_vTarget.z) ? 0 : 1;
        if (zone.bVisible != 0) {
            for (CGrass* set : zone.Sets) {
                set->Update();
            }
        }
    }
    return 1;
}

int CMapCellRender::SetGrassZonePos()
{
    m_GrassZones.clear();
    if (m_pRes == nullptr) {
        return 1;
    }
    m_GrassZones.resize(m_pRes->wGrassCount);
    // mended: a zone is clipped to its cell, so that a record's edges (the file's, finite)
    // cannot make rows of millions of points
    const float cellLeft = 4.0f * static_cast<float>(m_pRes->wKeyX);
    const float cellNear = 4.0f * static_cast<float>(m_pRes->wKeyZ);
    const float cellSide = static_cast<float>(QuorFormat::Map::kCellSide);
    for (int i = 0; i < m_pRes->wGrassCount; ++i) {
        const sGrassRecord& record = m_pRes->pGrass[i];
        sGrassZone& zone = m_GrassZones[static_cast<std::size_t>(i)];
        zone.byKind = record.byKind;
        zone.byDensity = record.byDensity;
        zone.fLeft = std::clamp(record.fLeft, cellLeft, cellLeft + cellSide);
        zone.fRight = std::clamp(record.fRight, cellLeft, cellLeft + cellSide);
        // Depths are stored as negated z, so fNear holds the larger z and rows run downward from
        // it.
        zone.fNear = -std::clamp(record.fNear, cellNear, cellNear + cellSide);
        zone.fFar = -std::clamp(record.fFar, cellNear, cellNear + cellSide);
        const int d = record.byDensity;
        // One row step and one column step per zone, each from 1 to 1 + (density + 1) ÷ 4.
        const float rowStep = Draw(d, 0.25f, 1.0f);
        const float columnStep = Draw(d, 0.25f, 1.0f);
        // A zone needs more than six units of depth inside its 3-unit margins to get any row.
        if (!(zone.fNear - 3.0f > zone.fFar + 3.0f)) {
            continue;
        }
        float z = zone.fNear - 3.0f;
        do {
            // A step is at least one unit: a row of the clipped zone holds at most a cell side
            // of points.
            int points = 0;
            for (float x = zone.fLeft + 3.0f; x < zone.fRight - 3.0f && points < kMaxGrassPointsInRow;
                 x += columnStep, ++points) {
                // Each point is moved by 0.65 to 0.65 + 0.4 × (density + 1) on each axis.
                float jx = Draw(d, 0.4f, 0.65f);
                float jz = Draw(d, 0.4f, 0.65f);
                // kept: the offsets are negative unless the draw is 0 or 1
                if (QuorRand() / 2 != 0) {
                    jx = -jx;
                }
                if (QuorRand() / 2 != 0) {
                    jz = -jz;
                }
                zone.Rows[static_cast<std::size_t>(zone.nLastRow)].emplace(x + jx, z + jz);
            }
            // The last row of the table is filled and scattering stops, whatever depth is left.
            if (zone.nLastRow >= kGrassZoneRows - 1) {
                break;
            }
            ++zone.nLastRow;
            z -= rowStep;
        } while (z > zone.fFar + 3.0f);
    }
    return 1;
}

int CMapCellRender::ResetGrassZone()
{
    constexpr float kBladeWidth = 3.2f;
    constexpr float kBladeHeight = 6.0f;
    for (sGrassZone& zone : m_GrassZones) {
        // An empty pool leaves this zone and every later one without grass.
        CGrass* set = g_MapRender.TakeGrassSet();
        if (set == nullptr) {
            return 1;
        }
        // Each set taken is cleared, recorded with its zone so Release returns it, and locked for
        // AddGrass.
        const auto begin = [&zone](CGrass* taken) {
            taken->ClearAllGrass();
            zone.Sets.push_back(taken);
            taken->VBLock();
        };
        begin(set);
        for (int row = 0; row <= zone.nLastRow; ++row) {
            for (const auto& [x, z] : zone.Rows[static_cast<std::size_t>(row)]) {
                // The ground height is sampled under the blade's middle.
                const float h = g_MapRes.GetHeight(x + kBladeWidth / 2.0f, z);
                const Vector3 a(x, h, z);
                const Vector3 b(x + kBladeWidth, h, z);
                // A refused blade means the set is full or unlocked: it is unlocked and the blade
                // goes into a fresh set.
                if (set->AddGrass(zone.byKind, a, b, kBladeHeight) != 0) {
                    continue;
                }
                set->VBUnlock();
                CGrass* next = g_MapRender.TakeGrassSet();
                if (next == nullptr) {
                    // The pool is empty: the rest of this row goes without blades.
                    break;
                }
                set = next;
                begin(set);
                set->AddGrass(zone.byKind, a, b, kBladeHeight);
            }
        }
        // The zone's last set is unlocked so that Update can write its positions.
        set->VBUnlock();
    }
    return 1;
}

} // namespace QuorGameEngine::Map
