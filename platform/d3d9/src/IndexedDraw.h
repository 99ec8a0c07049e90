// The check both devices make before an indexed draw reads the bound buffers.
#pragma once

#include "d3d9/D3D9Types.h"

namespace d3d9_detail {

struct StreamBinding;
class MemoryIndexBuffer;
class MemoryVertexBuffer;

class IndexedDrawCheck {
public:
    // D3D_OK when count indices from start lie in the index buffer and each of them, plus the
    // base, names a whole vertex of the stream's buffer. Otherwise D3DERR_INVALIDCALL, said on
    // standard error the first time. Null buffers (not ours, or none bound) are not checked.
    HRESULT Check(MemoryIndexBuffer* indices, const MemoryVertexBuffer* vertices, const StreamBinding& stream,
                  INT baseVertexIndex, UINT startIndex, UINT count);

private:
    bool m_reported = false;
};

} // namespace d3d9_detail
