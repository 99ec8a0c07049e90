// Draws from user memory: vertices and indices are streamed into ring buffers, each draw
// after the last, and a full ring starts on a fresh store.
#include "GLDevice.h"

#include <algorithm>
#include <cstring>

#include "PrimitiveCounts.h"
#include "Skinning.h"

namespace d3d9_detail {

namespace {

// Smallest store a ring is given: 4 MiB. A draw larger than that gets a store of its own size
// instead.
inline constexpr std::size_t kUserMemoryRing = 4u << 20;

} // namespace

void WriteUnsynchronized(GLenum target, GLintptr offset, const void* data, std::size_t size)
{
    // Writing unsynchronized skips the wait for the GPU. StreamUp only writes past the bytes of
    // earlier draws or into a fresh store, so no draw issued before reads the range being written.
    // Invalidating the range tells GL its old contents are not needed.
    void* bytes = glMapBufferRange(target, offset, static_cast<GLsizeiptr>(size),
                                   GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
    // If the map fails, the same range is written through glBufferSubData instead.
    if (bytes == nullptr) {
        glBufferSubData(target, offset, static_cast<GLsizeiptr>(size), data);
        return;
    }
    std::memcpy(bytes, data, size);
    glUnmapBuffer(target);
}

// Returns the byte offset where data was written in buffer. ringOffset and capacity belong to one
// ring and are updated here, so the vertex and index rings each pass their own pair.
std::size_t GLDevice::StreamUp(GLuint buffer, std::size_t& ringOffset, std::size_t& capacity, std::size_t unit,
                               const void* data, std::size_t size)
{
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
    // Whole units from the start, so a draw can begin at an element index instead of
    // pointing the vertex attributes somewhere new.
    const std::size_t aligned = (ringOffset + unit - 1) / unit * unit;
    // Example: ringOffset 100 with unit 32 rounds up to 128, and 64 bytes then land at 128 and
    // leave ringOffset at 192. If the data would run past the end, or alone exceeds the store, the
    // store is replaced and writing restarts at 0. Capacity never shrinks.
    if (capacity < size || aligned + size > capacity) {
        // A fresh store lets GL keep the old one for draws still in flight.
        capacity = std::max(capacity, std::max(kUserMemoryRing, size));
        glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
        ringOffset = 0;
    } else {
        ringOffset = aligned;
    }
    // The buffer must still be bound to GL_COPY_WRITE_BUFFER here, because the write goes through
    // that target.
    WriteUnsynchronized(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(ringOffset), data, size);
    const std::size_t at = ringOffset;
    ringOffset += size;
    return at;
}

void GLDevice::AfterUserMemoryDraw()
{
    // Unless the quirk keeps them, stream 0 and the index buffer are unbound after each
    // user-memory draw that passed validation. A later draw must therefore bind its own buffers.
    if (!quirks::kUserMemoryDrawsKeepBindings) {
        SetStreamSource(0, nullptr, 0, 0);
        SetIndices(nullptr);
    }
}

HRESULT GLDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData, UINT vertexStride)
{
    const UINT count = VerticesForPrimitives(type, primitiveCount);
    DWORD mode = 0;
    if (vertexData == nullptr || vertexStride == 0 || !Prepare(mode, type, vertexStride)) {
        return D3DERR_INVALIDCALL;
    }
    // Zero primitives upload and draw nothing, but the call still resets bindings and returns
    // D3D_OK.
    if (count != 0) {
        if (m_blending) {
            // With blending on, the blended copy in m_blended is uploaded in place of the caller's
            // vertices.
            BlendVertices(m_state, m_layout, static_cast<const std::byte*>(vertexData), count, vertexStride, m_blended);
            vertexData = m_blended.data();
        }
        const std::size_t at = StreamUp(m_upVertices, m_upVertexOffset, m_upVertexCapacity, vertexStride, vertexData,
                                        static_cast<std::size_t>(count) * vertexStride);
        BindVertexInput(m_upVertices, 0, vertexStride);
        // at is 0 or rounded up to a multiple of vertexStride, so it divides exactly into the
        // first vertex. For example, at 192 with stride 32 starts at vertex 6.
        glDrawArrays(mode, static_cast<GLint>(at / vertexStride), static_cast<GLsizei>(count));
    }
    AfterUserMemoryDraw();
    return D3D_OK;
}

HRESULT GLDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                         UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                                         const void* vertexData, UINT vertexStride)
{
    const UINT count = VerticesForPrimitives(type, primitiveCount);
    DWORD mode = 0;
    if (indexData == nullptr || vertexData == nullptr || vertexStride == 0 ||
        (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32) || !Prepare(mode, type, vertexStride)) {
        return D3DERR_INVALIDCALL;
    }
    if (count != 0) {
        const std::size_t indexSize = indexFormat == D3DFMT_INDEX32 ? 4 : 2;
        // Vertices are uploaded from 0 up to minVertexIndex + numVertices, because the indices
        // address the caller's array from its start. For example, min 10 with 20 vertices sends
        // 30.
        const std::size_t vertices = static_cast<std::size_t>(minVertexIndex) + numVertices;
        if (m_blending) {
            BlendVertices(m_state, m_layout, static_cast<const std::byte*>(vertexData), vertices, vertexStride,
                          m_blended);
            vertexData = m_blended.data();
        }
        const std::size_t at = StreamUp(m_upVertices, m_upVertexOffset, m_upVertexCapacity, vertexStride, vertexData,
                                        vertices * vertexStride);
        const std::size_t indexAt =
            StreamUp(m_upIndices, m_upIndexOffset, m_upIndexCapacity, indexSize, indexData, count * indexSize);
        BindVertexInput(m_upVertices, 0, vertexStride);
        m_gl.BindElementBuffer(m_upIndices);
        // The index ring's byte offset is the offset into the bound element buffer. The vertex
        // ring's start, counted in vertices, is the base vertex added to every index.
        glDrawElementsBaseVertex(mode, static_cast<GLsizei>(count),
                                 indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                 reinterpret_cast<const void*>(indexAt), static_cast<GLint>(at / vertexStride));
    }
    AfterUserMemoryDraw();
    return D3D_OK;
}

} // namespace d3d9_detail
