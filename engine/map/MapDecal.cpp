/*
 * Builds and draws a square textured decal on the map. It either lays a grid of quads that follows
 * the terrain height, or, when a map object is found under the square, splits the square around
 * the object and lifts the object part onto the object's top. Create and Move store the square and
 * rebuild the vertex and index stores through BuildDecal. The other setters only change values
 * that Render reads on its next call. The stores only grow and are reused by every rebuild, and
 * Render draws straight from them with its own render states.
 */
#include "QuorGameEngine/MapDecal.h"

#include <algorithm>
#include <cmath>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/MapObjectRender.h"
#include "QuorGameEngine/MapRender.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "d3d9/D3D9.h"

namespace QuorGameEngine::Map {

namespace {

// Lift added to every sampled height, so the decal sits just above the surface it lies on.
constexpr float kAboveGround = 0.11f;
// Terrain quads are this wide, and BuildOnTerrain snaps their corners to multiples of it.
constexpr float kGridStep = 4.0f;
constexpr float kLargestSize = 64.0f;
constexpr float kTwoPi = 6.2831853f;
// Matches the order AddVertex fills: position, diffuse colour, then one u,v pair.
constexpr DWORD kDecalFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// The most a build on an object makes: a 3 x 3 grid less the object part, four top corners and
// ten triangles round them.
constexpr int kObjectVertices = 16 + 4;
// 8 quads of 6 indices plus 10 triangles of 3 gives 78.
constexpr int kObjectIndices = 8 * 6 + 10 * 3;

} // namespace

int CMapDecal::Create(IDirect3DTexture9* texture, float x, float z, float size, DWORD color, int depthTest, BYTE kind,
                      int checkMapObject, float referenceHeight, float heightSpan, float alternativeHeight)
{
    // kept: only the square and the kind count as a change; a new colour alone is not built
    if (!m_bNeverBuilt && x == m_fX && z == m_fZ && size == m_fSize && kind == m_byKind) {
        return 1;
    }
    // After the first build, a later Create with the same square and kind returns without
    // rebuilding.
    m_bNeverBuilt = false;
    m_pTexture = texture;
    m_fX = x;
    m_fZ = z;
    m_fSize = size;
    m_dwColor = color;
    m_bDepthTest = depthTest;
    m_byKind = kind;
    m_bCheckMapObject = checkMapObject;
    m_fReferenceHeight = referenceHeight;
    m_fHeightSpan = heightSpan;
    m_fAlternativeHeight = alternativeHeight;
    m_bObjectMode = 0;
    // Kinds 0 and 2 keep whatever rotate speed was set before.
    if (kind == 1 || kind == 3) {
        m_fRotateSpeed = kDecalTurnSpeed;
    }
    BuildDecal();
    return 1;
}

// Only a change of position rebuilds; size, kind and colour stay as stored.
int CMapDecal::Move(float x, float z)
{
    if (x != m_fX || z != m_fZ) {
        m_fX = x;
        m_fZ = z;
        BuildDecal();
    }
    return 1;
}

// Despite the name this sets no size: f maps to an opacity cut from 255 (f = 0) down to 15 (f =
// 1), e.g. 0.5 gives 135. The negated test also rejects NaN.
int CMapDecal::SetSize(float f)
{
    if (!(f >= 0.0f && f <= 1.0f)) {
        return 0;
    }
    m_nOpacityCut = static_cast<int>(255.0f - 240.0f * f);
    return 1;
}

int CMapDecal::SetRotate(float speed)
{
    m_fRotateSpeed = speed;
    return 1;
}

int CMapDecal::SetDecalZ(int depthTest)
{
    m_bDepthTest = depthTest;
    return 1;
}

int CMapDecal::SetCheckMapObject(int check)
{
    m_bCheckMapObject = check;
    return 1;
}

// Zero counts make Render return 0 until the next build; the allocated stores are kept.
int CMapDecal::Release()
{
    m_nVertexCount = 0;
    m_nIndexCount = 0;
    m_fRotateSpeed = 0.0f;
    m_fRotateAngle = 0.0f;
    m_bDepthTest = 0;
    m_nOpacityCut = 0;
    m_bCheckMapObject = 0;
    m_bObjectMode = 0;
    return 1;
}

// Stores only grow and lose their contents when replaced, which is harmless because BuildDecal
// zeroes the counts before building.
void CMapDecal::ReserveStores(int vertices, int indices)
{
    if (vertices > m_nVertexRoom) {
        m_Vertices = std::make_unique_for_overwrite<sDecalVertex[]>(static_cast<std::size_t>(vertices));
        m_nVertexRoom = vertices;
    }
    if (indices > m_nIndexRoom) {
        m_Indices = std::make_unique_for_overwrite<WORD[]>(static_cast<std::size_t>(indices));
        m_nIndexRoom = indices;
    }
}

// No bounds check: callers reserve room first. The colour is taken at build time, so a new
// m_dwColor shows only after a rebuild.
void CMapDecal::AddVertex(float x, float y, float z, float u, float v)
{
    m_Vertices[m_nVertexCount++] = {x, y, z, m_dwColor, u, v};
}

int CMapDecal::BuildDecal()
{
    // Equivalent to size > 64.
    if (m_fSize / 4.0f > 16.0f) {
        m_fSize = kLargestSize;
    }
    // Front is the larger z. For example, x = 10, z = 20, size = 8 gives left 6, right 14, front
    // 24, back 16.
    const float half = m_fSize / 2.0f;
    const float left = m_fX - half;
    const float right = m_fX + half;
    const float front = m_fZ + half;
    const float back = m_fZ - half;
    // BuildOnObject then reads the object through g_MapRender.m_pDecalCell.
    m_bObjectMode = m_bCheckMapObject != 0 ? g_MapRender.SearchDecalObject(left, right, back, front, m_fReferenceHeight,
                                                                           m_fHeightSpan, m_fAlternativeHeight)
                                           : 0;
    m_nVertexCount = 0;
    m_nIndexCount = 0;
    if (m_bObjectMode != 0) {
        ReserveStores(kObjectVertices, kObjectIndices);
        BuildOnObject(left, right, back, front);
    } else {
        // Two extra cells per side cover a square that does not line up with the grid. Size 8
        // gives n = 4: 16 quads, 64 vertices and 96 indices, each capped at the store maximum.
        const int n = static_cast<int>(m_fSize / kGridStep + 2.0f);
        const int quads = n > 0 ? n * n : 0;
        ReserveStores(std::min(4 * quads, kDecalMaxVertices), std::min(6 * quads, kDecalMaxIndices));
        BuildOnTerrain(left, front);
    }
    return 1;
}

void CMapDecal::BuildOnTerrain(float left, float front)
{
    const int n = static_cast<int>(m_fSize / kGridStep + 2.0f);
    // The int cast truncates toward zero before snapping to a multiple of 4. With left = 6 and
    // front = 24, columns start at x = 4 and the top row spans z 20..24, so four cells per side
    // cover 4..20 and 8..24.
    const int c0 = static_cast<int>(left / kGridStep) * 4;
    const int r0 = static_cast<int>(front / kGridStep - 1.0f) * 4;
    for (int row = 0; row < n; ++row) {
        const int r = r0 - 4 * row;
        for (int column = 0; column < n; ++column) {
            // The stores hold the largest grid; never more.
            if (m_nVertexCount + 4 > m_nVertexRoom || m_nIndexCount + 6 > m_nIndexRoom) {
                return;
            }
            const int c = c0 + 4 * column;
            const auto q = static_cast<WORD>(m_nVertexCount);
            // u and v run outside 0..1 beyond the square's edges; Render clamps addressing, so
            // those vertices take the edge texels.
            for (const auto& [dx, dz] : {std::pair{0, 0}, {4, 0}, {0, 4}, {4, 4}}) {
                const auto x = static_cast<float>(c + dx);
                const auto z = static_cast<float>(r + dz);
                AddVertex(x, g_MapRes.GetHeight(x, z) + kAboveGround, z, (x - left) / m_fSize, (front - z) / m_fSize);
            }
            // Two triangles per cell, (0, 2, 1) and (2, 3, 1), the same winding used for the
            // object build.
            for (const int offset : {0, 2, 1, 2, 3, 1}) {
                m_Indices[m_nIndexCount++] = static_cast<WORD>(q + offset);
            }
        }
    }
}

void CMapDecal::BuildOnObject(float left, float right, float back, float front)
{
    const CMapCellRender* cell = g_MapRender.m_pDecalCell;
    if (cell == nullptr || cell->m_pDecalObject == nullptr) {
        return;
    }
    const BBoxAABB3& b = cell->m_pDecalObject->GetObjectBound();
    const float top = b.max.y + kAboveGround;
    // The object covers the whole square, so a single flat quad sits on its top without sampling
    // the terrain.
    if (b.min.x <= left && b.max.x >= right && b.min.z <= back && b.max.z >= front) {
        AddVertex(left, top, back, 0.0f, 1.0f);
        AddVertex(right, top, back, 1.0f, 1.0f);
        AddVertex(left, top, front, 0.0f, 0.0f);
        AddVertex(right, top, front, 1.0f, 0.0f);
        for (const WORD index : {0, 2, 1, 2, 3, 1}) {
            m_Indices[m_nIndexCount++] = index;
        }
        return;
    }
    // There is no overlap, so nothing is built; the counts stay 0 and Render draws nothing.
    if (b.max.x < left || b.min.x > right || b.max.z < back || b.min.z > front) {
        return;
    }
    // The square split at the object's edges; the object part is lifted onto its top.
    float xs[4];
    // xs holds 2 to 4 cuts from left to right, and zs holds cuts from front to back. For example,
    // left 6, right 14 and an object spanning x 8..20 give xs = 6, 8, 14.
    int columns = 0;
    xs[columns++] = left;
    if (b.min.x > left) {
        xs[columns++] = b.min.x;
    }
    if (b.max.x < right) {
        xs[columns++] = b.max.x;
    }
    xs[columns++] = right;
    float zs[4];
    int rows = 0;
    zs[rows++] = front;
    if (b.max.z < front) {
        zs[rows++] = b.max.z;
    }
    if (b.min.z > back) {
        zs[rows++] = b.min.z;
    }
    zs[rows++] = back;
    // The overlap rectangle, which is exactly one cell of the cut grid.
    const float lowX = std::max(left, b.min.x);
    const float highX = std::min(right, b.max.x);
    const float lowZ = std::max(back, b.min.z);
    const float highZ = std::min(front, b.max.z);
    const float width = right - left;
    const float depth = front - back;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Vertices are stored row by row, so cell corner (r, c) has index r * columns + c.
            AddVertex(xs[c], g_MapRes.GetHeight(xs[c], zs[r]) + kAboveGround, zs[r], (xs[c] - left) / width,
                      (front - zs[r]) / depth);
        }
    }
    int partRow = 0;
    int partColumn = 0;
    // The cell edges are copies of the same floats, so the exact comparison finds the overlap
    // cell. In the example above, lowX 8 and highX 14 give partColumn 1.
    for (int c = 0; c + 1 < columns; ++c) {
        if (xs[c] == lowX && xs[c + 1] == highX) {
            partColumn = c;
        }
    }
    for (int r = 0; r + 1 < rows; ++r) {
        if (zs[r] == highZ && zs[r + 1] == lowZ) {
            partRow = r;
        }
    }
    const auto add = [this](int i0, int i1, int i2) {
        m_Indices[m_nIndexCount++] = static_cast<WORD>(i0);
        m_Indices[m_nIndexCount++] = static_cast<WORD>(i1);
        m_Indices[m_nIndexCount++] = static_cast<WORD>(i2);
    };
    // Every cell except the object's gets two ground triangles.
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < columns; ++c) {
            if (r == partRow && c == partColumn) {
                continue;
            }
            const int a = r * columns + c;
            const int below = a + columns;
            add(below, a, below + 1);
            add(a, a + 1, below + 1);
        }
    }
    // The corners of the object cell: g0 is front-left, g1 front-right, g2 back-left and g3
    // back-right.
    const int g0 = partRow * columns + partColumn;
    const int g1 = g0 + 1;
    const int g2 = g0 + columns;
    const int g3 = g2 + 1;
    // The top copies keep the ground x, z and uv but take the object's top height, so the texture
    // stays continuous from above.
    const int t0 = m_nVertexCount;
    for (const int g : {g0, g1, g2, g3}) {
        const sDecalVertex ground = m_Vertices[g];
        AddVertex(ground.x, top, ground.z, ground.u, ground.v);
    }
    const int t1 = t0 + 1;
    const int t2 = t0 + 2;
    const int t3 = t0 + 3;
    // Eight triangles form four walls from the ground corners up to the top, and the last two form
    // the top face: ten triangles in all.
    add(t0, g0, t1);
    add(g0, g1, t1);
    add(t1, g1, t3);
    add(g1, g3, t3);
    add(t3, g3, t2);
    add(g3, g2, t2);
    add(t2, g2, t0);
    add(g2, g0, t0);
    add(t2, t0, t3);
    add(t0, t1, t3);
}

// Returns 0 when nothing has been built.
int CMapDecal::Render()
{
    if (m_nVertexCount == 0 || m_nIndexCount == 0) {
        return 0;
    }
    IDirect3DDevice9* device = g_pDirect3DDevice;
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    const bool rotating = m_fRotateSpeed != 0.0f;
    if (rotating) {
        device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        // The angle is wrapped once per frame, so it stays in 0..2π as long as one step is under
        // 2π.
        m_fRotateAngle += g_fFrameScale * m_fRotateSpeed;
        if (m_fRotateAngle > kTwoPi) {
            m_fRotateAngle -= kTwoPi;
        } else if (m_fRotateAngle < 0.0f) {
            m_fRotateAngle += kTwoPi;
        }
        // The texture turns about its middle (0.5, 0.5).
        const float c = std::cos(m_fRotateAngle);
        const float s = std::sin(m_fRotateAngle);
        D3DMATRIX texture{};
        texture._11 = c;
        texture._12 = s;
        texture._21 = -s;
        texture._22 = c;
        // Rows are applied as u' = u*_11 + v*_21 + _31, so (0.5, 0.5) maps to itself, e.g. 0.5c -
        // 0.5s + 0.5 - 0.5c + 0.5s = 0.5.
        texture._31 = 0.5f - 0.5f * c + 0.5f * s;
        texture._32 = 0.5f - 0.5f * s - 0.5f * c;
        texture._33 = 1.0f;
        texture._44 = 1.0f;
        device->SetTransform(D3DTS_TEXTURE0, &texture);
    }
    constexpr D3DTEXTURESTAGESTATETYPE kKept[6] = {D3DTSS_COLOROP, D3DTSS_COLORARG1, D3DTSS_COLORARG2,
                                                   D3DTSS_ALPHAOP, D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2};
    // These six stage-0 states are saved here and put back after the draw.
    DWORD kept[6] = {};
    for (int i = 0; i < 6; ++i) {
        device->GetTextureStageState(0, kKept[i], &kept[i]);
    }
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Kinds 1 and 2 take their colour from the vertex diffuse alone, with texture alpha times
    // diffuse alpha. Kinds 0 and 3 subtract the cut from texture alpha. For example, a cut of 135
    // turns alpha 200 into 65, and anything below 135 becomes 0.
    if (m_byKind == 1 || m_byKind == 2) {
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    } else if (m_byKind == 0 || m_byKind == 3) {
        // kept: the colour operation stays what it was
        const auto cut = static_cast<DWORD>(m_nOpacityCut) & 0xFF;
        // The cut byte is repeated into all four channels of the factor, e.g. 135 gives
        // 0x87878787.
        device->SetRenderState(D3DRS_TEXTUREFACTOR, cut * 0x01010101u);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SUBTRACT);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
    }
    // Depth writes are always on; only the depth test follows m_bDepthTest.
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_ZENABLE, m_bDepthTest != 0 ? D3DZB_TRUE : D3DZB_FALSE);
    DWORD fog = FALSE;
    device->GetRenderState(D3DRS_FOGENABLE, &fog);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    // Clamp addressing stops the terrain grid's out-of-range u and v from repeating the texture.
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    const Matrix4x4 identity;
    // Vertices are built in world coordinates, so the world transform is identity.
    device->SetTransform(D3DTS_WORLD, reinterpret_cast<const D3DMATRIX*>(identity.m));
    g_Device.SetTexture(0, m_pTexture);
    // The draw reads vertices and indices from the stores in user memory.
    g_Device.SetStreamSource(nullptr, 0);
    g_Device.SetFVF(kDecalFVF);
    // Primitive count is indices / 3, and NumVertices spans every built vertex.
    device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(m_nVertexCount),
                                   static_cast<UINT>(m_nIndexCount / 3), m_Indices.get(), D3DFMT_INDEX16,
                                   m_Vertices.get(), sizeof(sDecalVertex));
    // Addressing, alpha test, blend and depth test are set to fixed values here rather than to the
    // ones found on entry; only fog and the six stage states are restored from saved values.
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    // kept: lighting comes back on whatever it was before
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    // mended: fog comes back as it was; turned on, it gave the draws after a fogless map the
    // flat fog colour.
    device->SetRenderState(D3DRS_FOGENABLE, fog);
    for (int i = 0; i < 6; ++i) {
        device->SetTextureStageState(0, kKept[i], kept[i]);
    }
    // The texture transform is turned off only when this call turned it on.
    if (rotating) {
        device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    }
    return 1;
}

} // namespace QuorGameEngine::Map
