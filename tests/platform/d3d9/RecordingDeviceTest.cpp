// The recording device's copies of user-memory draws: storage handed on from cleared calls must
// never show an earlier frame's bytes or size.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "d3d9/RecordingDevice.h"

namespace {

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
            EXPECT_EQ(call.vertexData, Filled(vertices * kStride, draw.fill)) << "frame " << f << " draw " << d;
            if (draw.indexed) {
                ASSERT_EQ(call.indexData.size(), vertices * sizeof(WORD)) << "frame " << f << " draw " << d;
                WORD last = 0;
                std::memcpy(&last, call.indexData.data() + call.indexData.size() - sizeof last, sizeof last);
                EXPECT_EQ(last, static_cast<WORD>(static_cast<UINT>(draw.fill) + vertices - 1));
            } else {
                EXPECT_TRUE(call.indexData.empty()) << "frame " << f << " draw " << d;
            }
        }
    }
}

TEST(RecordingUserMemoryDraws, MissingVerticesAfterAClearRecordNoBytes)
{
    RecordingDevice device;
    const std::vector<std::byte> vertices = Filled(36, std::byte{0x5A});
    device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices.data(), 12);
    device.ClearCalls();
    EXPECT_EQ(device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, nullptr, 12), D3DERR_INVALIDCALL);
    ASSERT_EQ(device.Calls().size(), 1u);
    EXPECT_TRUE(device.Calls()[0].vertexData.empty());
}

} // namespace
