#include "QuorGameEngine/MapObjectRender.h"

#include <algorithm>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/TileRes.h"
#include "d3d9/D3D9.h"

namespace QuorGameEngine::Map {

namespace {

constexpr float kDegreesToRadians = 3.141592f / 180.0f;
constexpr DWORD kCollisionBoundColor = 0xFFFF0000;

} // namespace

CMapObjectRender::CMapObjectRender()
{
    m_Material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    m_Material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    m_Material.Specular = {1.0f, 1.0f, 1.0f, 1.0f};
}

CMapObjectRender::~CMapObjectRender()
{
    ReleaseIndexBuffers();
}

void CMapObjectRender::SetRenderType()
{
    m_nRenderType = 0;
}

int CMapObjectRender::Render()
{
    // TODO(map objects): drawing by blend class, rigid and skinned sub-meshes.
    return 0;
}

int CMapObjectRender::IsValid()
{
    return m_pInstance != nullptr && m_pTileObject != nullptr && m_pTileMesh != nullptr;
}

void CMapObjectRender::ReleaseIndexBuffers()
{
    for (sSubMeshDraw& draw : m_SubMeshes) {
        if (draw.pIndexBuffer != nullptr) {
            draw.pIndexBuffer->Release();
        }
        draw = {};
    }
    m_nSubMeshCount = 0;
}

int CMapObjectRender::Release()
{
    m_pInstance = nullptr;
    m_pTileObject = nullptr;
    m_pTileMesh = nullptr;
    m_CollideBoxes.clear();
    m_bRealized = 0;
    ReleaseIndexBuffers();
    std::fill(std::begin(m_pTextures), std::end(m_pTextures), nullptr);
    StopEffect();
    m_pAnimationMatrices.reset();
    return 1;
}

int CMapObjectRender::StopEffect()
{
    g_EffectManager.DeqEffectPackagePair(m_EffectPair);
    m_EffectPair = {};
    return 1;
}

int CMapObjectRender::Create(sObjTileInstance* instance)
{
    Release();
    if (instance == nullptr) {
        return 0;
    }
    Map3DRes_TileObject* tile = g_TileRes.GetTileObject(instance->dwGroupID, instance->byRow, instance->dwKindKey, 0);
    if (tile == nullptr) {
        return 0;
    }
    m_pInstance = instance;
    m_pTileObject = tile;

    m_matWorld.SetRotationEuler(Vector3(static_cast<float>(instance->nRotX) * kDegreesToRadians,
                                        static_cast<float>(instance->nRotY) * kDegreesToRadians,
                                        static_cast<float>(instance->nRotZ) * kDegreesToRadians));
    m_matWorld.m[3][0] = static_cast<float>(instance->nX);
    m_matWorld.m[3][1] = static_cast<float>(instance->nY);
    m_matWorld.m[3][2] = -static_cast<float>(instance->nDepth);

    const DWORD examined = std::min<DWORD>(tile->dwPartCount, kMaxCollideBoxes);
    std::size_t boxes = 0;
    for (DWORD i = 0; i < examined; ++i) {
        boxes += tile->pParts[i].byKind == 1 ? 1 : 0;
    }
    m_CollideBoxes.reserve(boxes);
    for (DWORD i = 0; i < examined; ++i) {
        const sTilePart& part = tile->pParts[i];
        if (part.byKind != 1) {
            continue;
        }
        const Vector3 half(static_cast<float>(part.bySizeX) / 2.0f, static_cast<float>(part.bySizeY) / 2.0f,
                           static_cast<float>(part.bySizeZ) / 2.0f);
        const Vector3 centre(static_cast<float>(part.nX) + half.x, static_cast<float>(part.nY) + half.y,
                             static_cast<float>(part.nZ) - half.z);
        m_CollideBoxes.emplace_back(centre, half, m_matWorld);
    }
    if (m_CollideBoxes.empty()) {
        // No box: a 2 x 2 x 2 box standing on the object's origin gives the bounds.
        m_Bound = BBoxOBB3(Vector3(0.0f, 1.0f, 0.0f), Vector3(1.0f, 1.0f, 1.0f), m_matWorld).bound;
    } else {
        m_Bound = m_CollideBoxes.front().bound;
        for (std::size_t i = 1; i < m_CollideBoxes.size(); ++i) {
            m_Bound += m_CollideBoxes[i].bound;
        }
    }
    std::sort(m_CollideBoxes.begin(), m_CollideBoxes.end(),
              [](const BBoxOBB3& a, const BBoxOBB3& b) { return a.GetHeightMax().y > b.GetHeightMax().y; });

    Matrix4x4 scale;
    scale.SetScale(kMapObjectScale);
    m_matScaledWorld = scale * m_matWorld;

    m_bRealized = 0;
    m_dwLastDrawTime = g_dwCurTime;
    m_dwAccumulatedTime = 0;
    m_nCurrentFrame = 0;
    return 1;
}

int CMapObjectRender::Realize()
{
    // TODO(map objects): the tile mesh with the object's own index buffers, the textures and
    // the tile effect.
    m_bRealized = 1;
    return 1;
}

BYTE CMapObjectRender::GetAlphaBlendType() const
{
    const DWORD blendClass = m_pTileObject != nullptr ? m_pTileObject->dwBlendClass : 0;
    if (blendClass == 1) {
        return 3;
    }
    return blendClass == 2 ? 2 : 1;
}

int CMapObjectRender::RenderCollisionBound()
{
    for (const BBoxOBB3& box : m_CollideBoxes) {
        DrawBound(box, kCollisionBoundColor, 1, nullptr);
    }
    return 1;
}

} // namespace QuorGameEngine::Map
