/*
 * Checks an indexed draw against the bound buffers before it reads them. The index range must fit
 * the index buffer, and the lowest and highest indices found there, plus the base vertex, must
 * fall within the whole vertices of the stream's buffer past its offset. A failure returns
 * D3DERR_INVALIDCALL and is printed only once per checker.
 */
#include "IndexedDraw.h"

#include <cstdint>
#include <cstdio>

#include "DeviceState.h"
#include "MemoryResources.h"

namespace d3d9_detail {

HRESULT IndexedDrawCheck::Check(MemoryIndexBuffer* indices, const MemoryVertexBuffer* vertices,
                                const StreamBinding& stream, INT baseVertexIndex, UINT startIndex, UINT count)
{
    if (indices == nullptr || vertices == nullptr || stream.stride == 0 || count == 0) {
        return D3D_OK;
    }
    const std::int64_t size = vertices->Memory().Size();
    const std::int64_t offset = stream.offset;
    // Counts the whole vertices past the stream offset, in 64 bits so a negative base cannot wrap.
    // For example, 1000 bytes with offset 40 and stride 32 give 30 vertices, so with base 1 an
    // index of 29 is refused.
    const std::int64_t available = size > offset ? (size - offset) / stream.stride : 0;
    UINT lowest = 0;
    UINT highest = 0;
    const bool inBuffer = indices->IndexBounds(startIndex, count, lowest, highest);
    if (inBuffer && baseVertexIndex + static_cast<std::int64_t>(lowest) >= 0 &&
        baseVertexIndex + static_cast<std::int64_t>(highest) < available) {
        return D3D_OK;
    }
    // m_reported stays set, so each later refusal by this checker returns silently.
    if (!m_reported) {
        m_reported = true;
        if (!inBuffer) {
            std::fprintf(stderr, "d3d9: indexed draw refused: indices %u to %u lie past the index buffer\n", startIndex,
                         startIndex + count - 1);
        } else {
            std::fprintf(stderr,
                         "d3d9: indexed draw refused: vertices %lld to %lld (base %d) outside the %lld of the "
                         "bound vertex buffer\n",
                         static_cast<long long>(baseVertexIndex + static_cast<std::int64_t>(lowest)),
                         static_cast<long long>(baseVertexIndex + static_cast<std::int64_t>(highest)), baseVertexIndex,
                         static_cast<long long>(available));
        }
    }
    return D3DERR_INVALIDCALL;
}

} // namespace d3d9_detail
