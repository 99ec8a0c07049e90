/*
 * Renders one placed map object. Create binds a tile instance to its tile object and builds the
 * world matrix, the collision boxes and the bounds. Realize then fetches the mesh, copies each
 * sub-mesh's indices into buffers taken from g_MapRender's pool, bakes the animation matrices,
 * resolves textures and starts effects. Render sets device states by blend class and draws each
 * sub-mesh, skinned or rigid. Calls must come in the order Create, Realize, Render: Render draws
 * nothing until m_bRealized is set, and Release undoes both steps and gives the index buffers back
 * to the pool.
 */
#include "QuorGameEngine/MapObjectRender.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/MapRender.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/TileRes.h"
#include "core/LoadError.h"
#include "d3d9/D3D9.h"

namespace QuorGameEngine::Map {

namespace {

// Instance rotations are whole degrees; for example, 90 becomes about 1.5707928 radians.
constexpr float kDegreesToRadians = 3.141592f / 180.0f;
// Opaque red in D3DCOLOR ARGB order, used for the collision box outlines.
constexpr DWORD kCollisionBoundColor = 0xFFFF0000;
constexpr DWORD kRigidFVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
// Position (12 bytes), normal (12) and one texture coordinate pair (8) make the 32 bytes that
// kRigidFVF describes.
constexpr UINT kRigidStride = 32;
constexpr DWORD kSkinnedFVF = 0x111C;
// Passed with kSkinnedFVF for sub-meshes whose bySkinned is set; the value must match the layout
// of those sub-meshes' vertex buffers.
constexpr UINT kSkinnedStride = 48;
// A vertex names its bones with bytes: world matrices 0 to 255 are all there are.
constexpr int kMaxBoneMatrices = 256;
// With blend class 2, only texels whose alpha is above 128 pass the alpha test.
constexpr DWORD kAlphaReference = 128;

// The same pool is passed when a buffer is taken and when it is given back, so each buffer returns
// under the key it was taken with.
D3DPOOL IndexPool(const Map3DRes_TileSubMesh& sub)
{
    return sub.bySkinned != 0 ? D3DPOOL_SYSTEMMEM : D3DPOOL_MANAGED;
}

// A copy of the tile sub-mesh's indices in a buffer of the object's own (one the renderer kept
// when there is one); null on any failure.
IDirect3DIndexBuffer9* CopyIndexBuffer(const Map3DRes_TileSubMesh& sub)
{
    // Bytes, not indices: three 16-bit indices per triangle is 6 bytes, so 100 triangles need 600
    // bytes.
    const UINT length = static_cast<UINT>(sub.wTriangleCount) * 6;
    if (sub.pIndexBuffer == nullptr || length == 0) {
        return nullptr;
    }
    // Take either hands back a kept buffer of this length and pool or makes a new one; either way
    // this function holds one reference and passes it to the caller.
    IDirect3DIndexBuffer9* buffer = g_MapRender.GetIndexBufferPool().Take(length, IndexPool(sub));
    if (buffer == nullptr) {
        return nullptr;
    }
    void* source = nullptr;
    void* target = nullptr;
    // Offset 0 and size 0 lock the whole source buffer.
    if (FAILED(sub.pIndexBuffer->Lock(0, 0, &source, 0)) || source == nullptr) {
        buffer->Release();
        return nullptr;
    }
    // If the target cannot be locked, the source is unlocked before the new buffer is released, so
    // neither is left locked or held.
    if (FAILED(buffer->Lock(0, 0, &target, 0)) || target == nullptr) {
        sub.pIndexBuffer->Unlock();
        buffer->Release();
        return nullptr;
    }
    // The source must hold at least length bytes; only those bytes are copied.
    std::memcpy(target, source, length);
    buffer->Unlock();
    sub.pIndexBuffer->Unlock();
    return buffer;
}

} // namespace

// Diffuse, ambient and specular start white, so lighting and texture colours pass through the
// material unscaled.
CMapObjectRender::CMapObjectRender()
{
    m_Material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    m_Material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    m_Material.Specular = {1.0f, 1.0f, 1.0f, 1.0f};
}

// At exit the renderer's pool may be gone already: the buffers are released here.
CMapObjectRender::~CMapObjectRender()
{
    for (sSubMeshDraw& draw : m_SubMeshes) {
        if (draw.pIndexBuffer != nullptr) {
            draw.pIndexBuffer->Release();
            draw.pIndexBuffer = nullptr;
        }
    }
}

// Every object gets render type 0, whatever was set before.
void CMapObjectRender::SetRenderType()
{
    m_nRenderType = 0;
}

// Returns 0 without touching the device when the object is unrealized or has no instance, tile
// object or mesh; otherwise returns 1. At the end only cull mode, vertex blending and software
// vertex processing are restored; blend, alpha-test and texture-stage states stay as the last
// blend class left them.
int CMapObjectRender::Render()
{
    if (m_bRealized == 0 || m_pInstance == nullptr || m_pTileObject == nullptr || m_pTileMesh == nullptr) {
        return 0;
    }
    IDirect3DDevice9* device = g_pDirect3DDevice;
    device->SetMaterial(&m_Material);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    const DWORD blendClass = m_pTileObject->dwBlendClass;
    // Classes 0 to 2 share the stage-0 setup of texture times current colour; each case below then
    // picks its own alpha operation.
    if (blendClass <= 2) {
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    }
    switch (blendClass) {
    // Class 0 is opaque: back faces are culled, nothing is blended or alpha-tested, and alpha
    // comes from the texture alone.
    case 0:
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        break;
    // Class 1 is two-sided and blended by texture alpha times current alpha, with no alpha test.
    case 1:
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        break;
    // Class 2 blends like class 1 but also drops texels at or below kAlphaReference.
    case 2:
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        device->SetRenderState(D3DRS_ALPHAREF, kAlphaReference);
        device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        break;
    default:
        // kept: an unknown class draws with the states of whatever was drawn before
        break;
    }

    // At most 256 world matrices are set, but frames are still indexed by the full wBoneCount so
    // every frame's block stays aligned.
    const int bones = std::min<int>(m_pTileMesh->wBoneCount, kMaxBoneMatrices);
    for (int i = 0; i < m_nSubMeshCount; ++i) {
        const sSubMeshDraw& draw = m_SubMeshes[i];
        const Map3DRes_TileSubMesh* sub = draw.pSubMesh;
        g_Device.SetTexture(0, m_pTextures[i]);
        const bool skinned = sub->bySkinned != 0;
        if (skinned && m_pAnimationMatrices != nullptr) {
            device->SetSoftwareVertexProcessing(TRUE);
            device->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_3WEIGHTS);
            device->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, TRUE);
            // The call is made for every skinned sub-mesh. Only the first call in a frame can move
            // the frame, because later calls see zero elapsed time and a remainder below
            // frameTime.
            AdvanceAnimation();
            // Matrices are stored frame by frame: with 20 bones, frame 3 starts at index 60. They
            // already include m_matScaledWorld, so no separate world transform is set.
            const Matrix4x4* frame =
                &m_pAnimationMatrices[static_cast<std::size_t>(m_nCurrentFrame) * m_pTileMesh->wBoneCount];
            for (int b = 0; b < bones; ++b) {
                device->SetTransform(D3DTS_WORLDMATRIX(static_cast<DWORD>(b)),
                                     reinterpret_cast<const D3DMATRIX*>(frame[b].m));
            }
        } else {
            // mended: a skinned sub-mesh without animation matrices (one frame or none) is
            // drawn rigidly in place rather than under the last draw's bone matrices
            device->SetSoftwareVertexProcessing(FALSE);
            device->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
            device->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE);
            device->SetTransform(D3DTS_WORLD, reinterpret_cast<const D3DMATRIX*>(m_matScaledWorld.m));
        }
        // The FVF follows the sub-mesh's flag even when a skinned sub-mesh is drawn rigidly.
        g_Device.SetFVF(skinned ? kSkinnedFVF : kRigidFVF);
        // kept: a sub-mesh of fewer than 3 triangles is never drawn
        if (draw.pIndexBuffer == nullptr || draw.wVertexCount < 1 || draw.wTriangleCount < 3) {
            continue;
        }
        g_Device.SetStreamSource(sub->pVertexBuffer, skinned ? kSkinnedStride : kRigidStride);
        g_Device.SetIndices(draw.pIndexBuffer);
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, draw.wVertexCount, 0, draw.wTriangleCount);
        // The engine's counters grow by the vertices and triangles of each drawn sub-mesh.
        g_EngineInfo.dwRenderedVertexCount += draw.wVertexCount;
        g_EngineInfo.dwRenderedFaceCount += draw.wTriangleCount;
    }
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
    device->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE);
    device->SetSoftwareVertexProcessing(FALSE);
    return 1;
}

// Unsigned subtraction keeps the elapsed time right across a wrap of g_dwCurTime. Time still
// accumulates while frameTime or the frame count is zero.
void CMapObjectRender::AdvanceAnimation()
{
    const DWORD elapsed = g_dwCurTime - m_dwLastDrawTime;
    m_dwLastDrawTime = g_dwCurTime;
    m_dwAccumulatedTime += elapsed;
    const DWORD frameTime = m_pTileObject->wFrameTime;
    const int frames = m_pTileMesh->wFrameCount;
    if (frameTime == 0 || frames <= 0) {
        return;
    }
    // The frames a pause skipped are taken at once.
    const DWORD steps = m_dwAccumulatedTime / frameTime;
    m_dwAccumulatedTime %= frameTime;
    m_nCurrentFrame = static_cast<int>((static_cast<DWORD>(m_nCurrentFrame) + steps % static_cast<DWORD>(frames)) %
                                       static_cast<DWORD>(frames));
}

// Checks only the three pointers, not whether Realize has run.
int CMapObjectRender::IsValid()
{
    return m_pInstance != nullptr && m_pTileObject != nullptr && m_pTileMesh != nullptr;
}

// Each buffer goes back under the length and pool it was taken with. Clearing each entry keeps the
// destructor from releasing the same buffer again.
void CMapObjectRender::ReleaseIndexBuffers()
{
    for (sSubMeshDraw& draw : m_SubMeshes) {
        if (draw.pIndexBuffer != nullptr) {
            g_MapRender.GetIndexBufferPool().Give(draw.pIndexBuffer, static_cast<UINT>(draw.wTriangleCount) * 6,
                                                  IndexPool(*draw.pSubMesh));
        }
        draw = {};
    }
    m_nSubMeshCount = 0;
}

// Returns the object to its state before Create. m_AnimationStorage and m_nAnimationRoom are kept,
// so a later mesh can reuse that room.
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
    m_pAnimationMatrices = nullptr;
    return 1;
}

int CMapObjectRender::StopEffect()
{
    // The handle is cleared afterwards so Realize sees no pair and may make a new one.
    g_EffectManager.DeqEffectPackagePair(m_EffectPair);
    m_EffectPair = {};
    return 1;
}

// Release runs first, so a reused object drops its last instance even when this call fails. A null
// instance or an unknown tile returns 0 and leaves the object released.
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

    // The world matrix is rotated by the instance's degrees and moved to x, y and negated depth,
    // so depth grows toward -z.
    m_matWorld.SetRotationEuler(Vector3(static_cast<float>(instance->nRotX) * kDegreesToRadians,
                                        static_cast<float>(instance->nRotY) * kDegreesToRadians,
                                        static_cast<float>(instance->nRotZ) * kDegreesToRadians));
    m_matWorld.m[3][0] = static_cast<float>(instance->nX);
    m_matWorld.m[3][1] = static_cast<float>(instance->nY);
    m_matWorld.m[3][2] = -static_cast<float>(instance->nDepth);

    // Only the first kMaxCollideBoxes parts are examined, and only kind 1 parts become boxes. They
    // are counted first so the reserve is exact.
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
        // A part's position is a corner. For example, a part at (10, 0, -4) with size (4, 6, 2)
        // has half (2, 3, 1) and centre (12, 3, -5); z moves negative.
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
        // The bounds are the union of every box's world bounds.
        m_Bound = m_CollideBoxes.front().bound;
        for (std::size_t i = 1; i < m_CollideBoxes.size(); ++i) {
            m_Bound += m_CollideBoxes[i].bound;
        }
    }
    // Boxes are sorted by their highest point, tallest first. The sort runs after the bounds,
    // which do not depend on order.
    std::sort(m_CollideBoxes.begin(), m_CollideBoxes.end(),
              [](const BBoxOBB3& a, const BBoxOBB3& b) { return a.GetHeightMax().y > b.GetHeightMax().y; });

    Matrix4x4 scale;
    scale.SetScale(kMapObjectScale);
    // kMapObjectScale is applied in object space before the world transform. The boxes and bounds
    // use the unscaled m_matWorld.
    m_matScaledWorld = scale * m_matWorld;

    m_bRealized = 0;
    m_dwLastDrawTime = g_dwCurTime;
    m_dwAccumulatedTime = 0;
    m_nCurrentFrame = 0;
    return 1;
}

// Realize runs its work once: later calls return 1 at once. Without a tile object it only marks
// the object realized. A failed mesh still leaves textures and effects set, but Render returns 0.
int CMapObjectRender::Realize()
{
    if (m_bRealized != 0) {
        return 1;
    }
    if (m_pTileObject == nullptr) {
        m_bRealized = 1;
        return 1;
    }
    const Map3DRes_TileObject& tile = *m_pTileObject;
    if (m_pTileMesh == nullptr) {
        try {
            m_pTileMesh = g_TileRes.GetTileMesh(tile.dwMeshID);
        } catch (const LoadError& error) {
            // mended: a mesh that cannot be made leaves the object meshless (never drawn, its
            // boxes kept) instead of leaving the frame with the error
            std::fprintf(stderr, "map object mesh %u: %s\n", tile.dwMeshID, error.text);
            m_pTileMesh = nullptr;
        }
        if (m_pTileMesh != nullptr) {
            const Map3DRes_TileMesh& mesh = *m_pTileMesh;
            // An object has room for ten sub-meshes; those past them are not drawn.
            m_nSubMeshCount = std::min<int>(mesh.wSubMeshCount, kMaxObjectSubMeshes);
            for (int i = 0; i < m_nSubMeshCount; ++i) {
                Map3DRes_TileSubMesh& sub = mesh.pSubMeshes[i];
                sSubMeshDraw& draw = m_SubMeshes[i];
                draw.pSubMesh = &sub;
                draw.wVertexCount = sub.wVertexCount;
                draw.wTriangleCount = sub.wTriangleCount;
                // A null copy makes Render skip that sub-mesh.
                draw.pIndexBuffer = CopyIndexBuffer(sub);
            }
            const std::size_t matrices = static_cast<std::size_t>(mesh.wFrameCount) * mesh.wBoneCount;
            // Only a mesh with more than one frame gets animation matrices. Otherwise
            // m_pAnimationMatrices stays null and its skinned sub-meshes are drawn rigidly.
            if (mesh.bySkinned != 0 && mesh.wFrameCount > 1 && matrices > 0 && mesh.pMatrices != nullptr) {
                // The room of an earlier mesh is reused when it is large enough.
                if (m_nAnimationRoom < matrices) {
                    // The room only ever grows; a smaller mesh reuses the larger array.
                    m_AnimationStorage = std::make_unique<Matrix4x4[]>(matrices);
                    m_nAnimationRoom = matrices;
                }
                m_pAnimationMatrices = m_AnimationStorage.get();
                for (std::size_t i = 0; i < matrices; ++i) {
                    // The object's placement is baked in here, so m_matScaledWorld must be final
                    // before Realize.
                    m_pAnimationMatrices[i] = mesh.pMatrices[i] * m_matScaledWorld;
                }
            }
        }
    }

    // The fallback is used wherever a listed id is 0 or yields no texture. Slots past the listed
    // count stay null from Release.
    IDirect3DTexture9* fallback = QuorPak::GetTexture(static_cast<int>(tile.dwTextureID), 0);
    // Ten textures at most; ids past them are ignored.
    const int listed = static_cast<int>(std::min<DWORD>(tile.dwTextureCount, kMaxObjectSubMeshes));
    for (int i = 0; i < listed; ++i) {
        const DWORD id = tile.pTextureIDs[i];
        IDirect3DTexture9* texture = id != 0 ? QuorPak::GetTexture(static_cast<int>(id), 0) : nullptr;
        m_pTextures[i] = texture != nullptr ? texture : fallback;
    }

    // mended: without a pair of its own (the pool is empty) the object takes no effect, rather
    // than keeping whichever pair was made last
    if (tile.dwEffectCount > 0 && m_EffectPair.Get() == nullptr && g_EffectManager.MakeSharedPackagePair(0, 0, 0)) {
        // Effects are queued while the shared pair is on. That current pair is then taken as the
        // object's own, and sharing is switched off.
        for (DWORD i = 0; i < tile.dwEffectCount; ++i) {
            const sTileEffect& entry = tile.pEffects[i];
            if (EFFECT* effect = g_EffectManager.GetEffect(entry.dwEffectID)) {
                g_EffectManager.EnqEffectImmediately(effect, 0, entry.nX, entry.nY, entry.nZ, -1);
            }
        }
        m_EffectPair = g_EffectManager.GetCurEffectPackagePair();
        g_EffectManager.OffSharedPackagePair();
        if (EFFECTPACKAGEPAIR* pair = m_EffectPair.Get()) {
            // The pair is placed with the unscaled world matrix; entry positions are passed as
            // given.
            pair->matWorld = m_matWorld;
        }
    }
    m_bRealized = 1;
    return 1;
}

// Class 1 maps to 3 and class 2 maps to 2. Class 0, any other class, or no tile object maps to 1.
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
        // Each box is drawn in kCollisionBoundColor, in sort order, tallest first.
        DrawBound(box, kCollisionBoundColor, 1, nullptr);
    }
    return 1;
}

} // namespace QuorGameEngine::Map
