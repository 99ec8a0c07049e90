// The recording device's copies of user-memory draws: storage handed on from cleared calls must
// never show an earlier frame's bytes or size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "d3d9/RecordingDevice.h"

namespace {

// One user-memory draw: indexed or not, its triangle count, and the byte that fills its vertices.
struct UserDraw {
    bool indexed;
    UINT triangles;
    std::byte fill; // every vertex byte; the indices count up from it
};

std::vector<std::byte> Filled(std::size_t size, std::byte value)
{
    return std::vector<std::byte>(size, value);
}

// Frames of draws whose sizes shrink and grow from one frame to the next, so that a call takes
// storage that held more or fewer bytes than it needs.
TEST(RecordingUserMemoryDraws, EachFrameRecordsExactlyItsOwnBytes)
{
    // Sizes jump between frames: 4 triangles use 12 * 12 = 144 vertex bytes, and the next frame's
    // first draw uses 36. The empty frame checks that a clear leaves no calls.
    const std::vector<std::vector<UserDraw>> frames = {
        {{false, 4, std::byte{0x11}}, {true, 2, std::byte{0x22}}, {false, 1, std::byte{0x33}}},
        {{false, 1, std::byte{0x44}}, {true, 5, std::byte{0x55}}},
        {{true, 1, std::byte{0x66}},
         {false, 6, std::byte{0x77}},
         {false, 2, std::byte{0x88}},
         {true, 3, std::byte{0x99}}},
        {},
        {{false, 2, std::byte{0xAA}}},
    };
    constexpr UINT kStride = 12;
    RecordingDevice device;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        // Each frame starts by clearing the recorded calls, whose storage is then handed on to
        // later draws.
        device.ClearCalls();
        for (const UserDraw& draw : frames[f]) {
            const UINT vertices = draw.triangles * 3;
            const std::vector<std::byte> vertexBytes = Filled(vertices * kStride, draw.fill);
            std::vector<WORD> indices(vertices);
            for (UINT i = 0; i < vertices; ++i)
                indices[i] = static_cast<WORD>(static_cast<UINT>(draw.fill) + i);
            if (draw.indexed)
                device.DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, vertices, draw.triangles, indices.data(),
                                              D3DFMT_INDEX16, vertexBytes.data(), kStride);
            else
                device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, draw.triangles, vertexBytes.data(), kStride);
        }
        ASSERT_EQ(device.Calls().size(), frames[f].size()) << "frame " << f;
        for (std::size_t d = 0; d < frames[f].size(); ++d) {
            const UserDraw& draw = frames[f][d];
            const RecordedCall& call = device.Calls()[d];
            const UINT vertices = draw.triangles * 3;
            // Comparing whole vectors catches both bytes left from an earlier frame and a wrong
            // size.
            EXPECT_EQ(call.vertexData, Filled(vertices * kStride, draw.fill)) << "frame " << f << " draw " << d;
            if (draw.indexed) {
                ASSERT_EQ(call.indexData.size(), vertices * sizeof(WORD)) << "frame " << f << " draw " << d;
                WORD last = 0;
                // The last index is copied out with memcpy because the byte vector gives no WORD
                // alignment.
                std::memcpy(&last, call.indexData.data() + call.indexData.size() - sizeof last, sizeof last);
                EXPECT_EQ(last, static_cast<WORD>(static_cast<UINT>(draw.fill) + vertices - 1));
            } else {
                // A non-indexed call must record no indices, even when its storage held some
                // before.
                EXPECT_TRUE(call.indexData.empty()) << "frame " << f << " draw " << d;
            }
        }
    }
}

TEST(RecordingUserMemoryDraws, MissingVerticesAfterAClearRecordNoBytes)
{
    RecordingDevice device;
    // One triangle of 3 vertices at stride 12 uses 36 bytes.
    const std::vector<std::byte> vertices = Filled(36, std::byte{0x5A});
    // This draw fills the call storage that the clear then hands on.
    device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices.data(), 12);
    device.ClearCalls();
    // Null vertex data is refused but still recorded as a call, and that call must hold no bytes
    // from before the clear.
    EXPECT_EQ(device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, nullptr, 12), D3DERR_INVALIDCALL);
    ASSERT_EQ(device.Calls().size(), 1u);
    EXPECT_TRUE(device.Calls()[0].vertexData.empty());
}

// Indexed draws from buffers the device made are checked against them; made-up pointers are not
// touched.
TEST(RecordingIndexedDraws, IndicesPastTheBoundVerticesAreRefusedAndSaidOnce)
{
    RecordingDevice device;
    constexpr UINT kStride = 24;
    IDirect3DVertexBuffer9* vertices = nullptr;
    // Four vertices of 24 bytes each.
    ASSERT_EQ(device.CreateVertexBuffer(4 * kStride, 0, 0, D3DPOOL_MANAGED, &vertices, nullptr), D3D_OK);
    IDirect3DIndexBuffer9* indices16 = nullptr;
    ASSERT_EQ(device.CreateIndexBuffer(6 * sizeof(WORD), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices16, nullptr),
              D3D_OK);
    IDirect3DIndexBuffer9* indices32 = nullptr;
    ASSERT_EQ(device.CreateIndexBuffer(3 * sizeof(DWORD), 0, D3DFMT_INDEX32, D3DPOOL_MANAGED, &indices32, nullptr),
              D3D_OK);
    const auto write = [](IDirect3DIndexBuffer9* buffer, const void* values, std::size_t size) {
        void* data = nullptr;
        ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, values, size);
        ASSERT_EQ(buffer->Unlock(), D3D_OK);
    };
    const WORD quad[6] = {0, 1, 2, 1, 3, 2};
    write(indices16, quad, sizeof quad);
    // 70000 exceeds both the 16-bit range and the 4 vertices.
    const DWORD far32[3] = {0, 1, 70000};
    write(indices32, far32, sizeof far32);
    device.SetStreamSource(0, vertices, 0, kStride);

    struct Case {
        const char* name;
        IDirect3DIndexBuffer9* indices;
        INT base;
        UINT start;
        UINT triangles;
        UINT offset;
        HRESULT expected;
    };
    // An offset of 24 bytes leaves 96 - 24 = 72 bytes, or 3 vertices, so index 3 fails. With start
    // 3 and base -1, indices 1,3,2 become 0,2,1, all below 3. Start 3 with 2 triangles needs
    // entries 3..8 of 6.
    const Case cases[] = {
        {"within", indices16, 0, 0, 2, 0, D3D_OK},
        {"base moves index 3 past", indices16, 1, 0, 2, 0, D3DERR_INVALIDCALL},
        {"base below vertex 0", indices16, -1, 0, 2, 0, D3DERR_INVALIDCALL},
        {"stream offset leaves 3 vertices", indices16, 0, 0, 2, kStride, D3DERR_INVALIDCALL},
        {"first triangle with the offset", indices16, -1, 3, 1, kStride, D3D_OK},
        {"indices past the index buffer", indices16, 0, 3, 2, 0, D3DERR_INVALIDCALL},
        {"32-bit index 70000", indices32, 0, 0, 1, 0, D3DERR_INVALIDCALL},
    };
    ::testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.SetStreamSource(0, vertices, c.offset, kStride);
        device.SetIndices(c.indices);
        EXPECT_EQ(device.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, c.base, 0, 4, c.start, c.triangles), c.expected);
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    // Five refusals must produce exactly one line.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("indexed draw refused"), std::string::npos) << said;

    // The same span rewritten with an index past the buffer is seen at once.
    device.SetStreamSource(0, vertices, 0, kStride);
    device.SetIndices(indices16);
    // This passes first; rewriting the same buffer must then be checked again, not answered from
    // the earlier result.
    ASSERT_EQ(device.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    const WORD past[6] = {0, 1, 2, 1, 3, 4};
    write(indices16, past, sizeof past);
    EXPECT_EQ(device.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3DERR_INVALIDCALL);

    // Made-up buffers are recorded and answered as before.
    device.SetStreamSource(0, reinterpret_cast<IDirect3DVertexBuffer9*>(std::uintptr_t{0x1000}), 0, kStride);
    device.SetIndices(reinterpret_cast<IDirect3DIndexBuffer9*>(std::uintptr_t{0x2000}));
    EXPECT_EQ(device.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    // Bindings are cleared before the buffers are released.
    device.SetStreamSource(0, nullptr, 0, 0);
    device.SetIndices(nullptr);
    indices32->Release();
    indices16->Release();
    vertices->Release();
}

} // namespace
