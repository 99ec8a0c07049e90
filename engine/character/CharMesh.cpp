// The drawable form of a character mesh.
#include <algorithm>
#include <cstring>

#include "QuorGameEngine/CharRender.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "d3d9/D3D9.h"

namespace QuorGameEngine {

namespace {

// Bytes per vertex for skinned and rigid parts. Build divides the vertex buffer's size by these to
// cap how many positions it reads, and steps by them from one vertex to the next.
constexpr UINT kSkinnedStride = 48;
constexpr UINT kRigidStride = 32;
// The running bounds start with lo at +10000 and hi at -10000 on each axis, so the first vertex
// read replaces both. If no vertex is read, the ground centre works out to (10000 + -10000) / 2 =
// 0.
constexpr float kExtentStart = 10000.0f;

} // namespace

// The copy points at the same mesh and the same index buffers but never owns them, so only the
// original releases them. The original must outlive any use of the copy's buffers.
CCharMesh::CCharMesh(const CCharMesh& other)
    : m_pMesh(other.m_pMesh),
      m_nPartCount(other.m_nPartCount),
      m_vGroundCenter(other.m_vGroundCenter),
      m_bOwnsBuffers(false)
{
    std::copy(std::begin(other.m_Parts), std::end(other.m_Parts), std::begin(m_Parts));
}

// This instance's own buffers are released first; then the other's are shared without ownership,
// as in the copy constructor.
CCharMesh& CCharMesh::operator=(const CCharMesh& other)
{
    if (this != &other) {
        Release();
        m_pMesh = other.m_pMesh;
        m_nPartCount = other.m_nPartCount;
        std::copy(std::begin(other.m_Parts), std::end(other.m_Parts), std::begin(m_Parts));
        m_vGroundCenter = other.m_vGroundCenter;
        m_bOwnsBuffers = false;
    }
    return *this;
}

CCharMesh::~CCharMesh()
{
    Release();
}

// Buffers are released only when this instance made them, but every part is reset either way.
// Ownership is set back to true so that buffers made by the next Build are released here.
void CCharMesh::Release()
{
    for (Part& part : m_Parts) {
        if (m_bOwnsBuffers && part.pIndexBuffer != nullptr) {
            part.pIndexBuffer->Release();
        }
        part = Part{};
    }
    m_pMesh = nullptr;
    m_nPartCount = 0;
    m_vGroundCenter = Vector3{};
    m_bOwnsBuffers = true;
}

bool CCharMesh::IsDrawable(int i) const
{
    if (i < 0 || i >= m_nPartCount) {
        return false;
    }
    const Part& part = m_Parts[i];
    return part.pPart != nullptr && part.pPart->pVertexBuffer != nullptr && part.pIndexBuffer != nullptr &&
           part.wVertexCount > 0 && part.wTriangleCount > 0;
}

// Returns 0 only for a null mesh, which still becomes m_pMesh. Parts that fail are skipped and the
// result is still 1.
int CCharMesh::Build(Res_Mesh* mesh)
{
    Release();
    m_pMesh = mesh;
    if (mesh == nullptr) {
        return 0;
    }
    IDirect3DDevice9* device = g_pDirect3DDevice;
    Vector3 lo{kExtentStart, kExtentStart, kExtentStart};
    Vector3 hi{-kExtentStart, -kExtentStart, -kExtentStart};
    // At most kCharMeshMaxParts parts are taken, so m_Parts never overflows. A mesh without a part
    // array gets no parts.
    const int count = mesh->pParts != nullptr ? std::min<int>(mesh->wPartCount, kCharMeshMaxParts) : 0;
    m_nPartCount = count;
    for (int i = 0; i < count; ++i) {
        Res_MeshPart& source = mesh->pParts[i];
        Part& part = m_Parts[i];
        part.pPart = &source;
        // mended: a part the reader left empty gets no buffer and is not drawn
        if (source.pVertexBuffer == nullptr || source.pIndices == nullptr || source.wVertexCount == 0 ||
            source.wTriangleCount == 0 || device == nullptr) {
            continue;
        }
        // Three 16-bit indices per triangle: 100 triangles take 3 * 100 * 2 = 600 bytes.
        const UINT indexBytes = 3u * source.wTriangleCount * sizeof(WORD);
        IDirect3DIndexBuffer9* buffer = nullptr;
        // Skinned parts go in system memory and rigid ones in the managed pool. DrawParts draws
        // skinned parts with software vertex processing when the mesh has bones.
        const D3DPOOL pool = source.bySkinned != 0 ? D3DPOOL_SYSTEMMEM : D3DPOOL_MANAGED;
        if (FAILED(device->CreateIndexBuffer(indexBytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, pool, &buffer, nullptr)) ||
            buffer == nullptr) {
            continue;
        }
        void* indices = nullptr;
        if (SUCCEEDED(buffer->Lock(0, indexBytes, &indices, 0)) && indices != nullptr) {
            std::memcpy(indices, source.pIndices.get(), indexBytes);
            buffer->Unlock();
        }
        // The part's counts are stored before the vertex buffer is read, so a part whose positions
        // cannot be read is still drawn but adds nothing to the bounds.
        part.pIndexBuffer = buffer;
        part.wVertexCount = source.wVertexCount;
        part.wTriangleCount = source.wTriangleCount;

        const UINT stride = source.bySkinned != 0 ? kSkinnedStride : kRigidStride;
        D3DVERTEXBUFFER_DESC desc{};
        if (FAILED(source.pVertexBuffer->GetDesc(&desc))) {
            continue;
        }
        // Positions are read only as far as the buffer reaches: a 960-byte buffer at the 48-byte
        // skinned stride gives at most 20 vertices, even if wVertexCount says more.
        const UINT vertices = std::min<UINT>(source.wVertexCount, desc.Size / stride);
        void* data = nullptr;
        if (vertices == 0 || FAILED(source.pVertexBuffer->Lock(0, vertices * stride, &data, D3DLOCK_READONLY)) ||
            data == nullptr) {
            continue;
        }
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (UINT v = 0; v < vertices; ++v) {
            float p[3];
            // The first twelve bytes of each vertex are read as its x, y, z position.
            std::memcpy(p, bytes + static_cast<std::size_t>(v) * stride, sizeof(p));
            lo = lo.Min(Vector3{p[0], p[1], p[2]});
            hi = hi.Max(Vector3{p[0], p[1], p[2]});
        }
        source.pVertexBuffer->Unlock();
    }
    // The centre of the bounds in x and z, with y set to 0. SetMesh uses it to place the local
    // centre.
    m_vGroundCenter = Vector3{(lo.x + hi.x) / 2.0f, 0.0f, (lo.z + hi.z) / 2.0f};
    return 1;
}

} // namespace QuorGameEngine
