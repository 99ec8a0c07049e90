// The engine's device and state cache on a recording device, and reading back what the
// trails and ribbons wrote into their buffers.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "d3d9/RecordingDevice.h"

namespace EffectTest {

// The world-space vertex both draw with: position, colour, one texture coordinate pair.
struct Vertex {
    float x, y, z;
    DWORD color;
    float u, v;
};
static_assert(sizeof(Vertex) == 24);

// A made-up texture: the recording device never touches it.
inline IDirect3DTexture9* const kBoundTexture = reinterpret_cast<IDirect3DTexture9*>(0x7000);

class RecordingFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedDevice = QuorGameEngine::g_pDirect3DDevice;
        m_savedCacheDevice = QuorGameEngine::g_Device.GetD3DDevice();
        m_savedCamera = QuorGameEngine::g_pCurrentCamera;
        QuorGameEngine::g_pDirect3DDevice = &m_device;
        QuorGameEngine::g_Device.SetD3DDevice(&m_device);
        QuorGameEngine::g_Device.Clear();
    }
    void TearDown() override
    {
        QuorGameEngine::g_Device.Clear();
        QuorGameEngine::g_Device.SetD3DDevice(m_savedCacheDevice);
        QuorGameEngine::g_pDirect3DDevice = m_savedDevice;
        QuorGameEngine::g_pCurrentCamera = m_savedCamera;
    }

    static std::vector<Vertex> ReadVertices(IDirect3DVertexBuffer9* buffer)
    {
        std::vector<Vertex> vertices;
        D3DVERTEXBUFFER_DESC desc{};
        void* data = nullptr;
        if (buffer == nullptr || FAILED(buffer->GetDesc(&desc)) ||
            FAILED(buffer->Lock(0, 0, &data, D3DLOCK_READONLY))) {
            ADD_FAILURE() << "the vertex buffer cannot be read";
            return vertices;
        }
        vertices.resize(desc.Size / sizeof(Vertex));
        std::memcpy(vertices.data(), data, vertices.size() * sizeof(Vertex));
        buffer->Unlock();
        return vertices;
    }

    static std::vector<WORD> ReadIndices(IDirect3DIndexBuffer9* buffer)
    {
        std::vector<WORD> indices;
        D3DINDEXBUFFER_DESC desc{};
        void* data = nullptr;
        if (buffer == nullptr || FAILED(buffer->GetDesc(&desc)) ||
            FAILED(buffer->Lock(0, 0, &data, D3DLOCK_READONLY))) {
            ADD_FAILURE() << "the index buffer cannot be read";
            return indices;
        }
        indices.resize(desc.Size / sizeof(WORD));
        std::memcpy(indices.data(), data, indices.size() * sizeof(WORD));
        buffer->Unlock();
        return indices;
    }

    // The place of the only indexed draw among the recorded calls.
    std::optional<std::size_t> DrawAt() const
    {
        std::optional<std::size_t> at;
        const auto& calls = m_device.Calls();
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].call == D3DCall::DrawIndexedPrimitive) {
                EXPECT_FALSE(at.has_value()) << "more than one draw";
                at = i;
            }
        }
        return at;
    }

    // The value a render state had at the recorded call at, from the calls before it and the
    // device's defaults.
    std::optional<DWORD> StateBefore(std::size_t at, D3DRENDERSTATETYPE state) const
    {
        const auto& calls = m_device.Calls();
        for (std::size_t i = at; i-- > 0;) {
            if (calls[i].call == D3DCall::SetRenderState && calls[i].args[0] == state) {
                return calls[i].args[1];
            }
        }
        return std::nullopt;
    }
    std::optional<DWORD> StageStateBefore(std::size_t at, D3DTEXTURESTAGESTATETYPE type) const
    {
        const auto& calls = m_device.Calls();
        for (std::size_t i = at; i-- > 0;) {
            if (calls[i].call == D3DCall::SetTextureStageState && calls[i].args[0] == 0 && calls[i].args[1] == type) {
                return calls[i].args[2];
            }
        }
        return std::nullopt;
    }
    // The last recorded call of a kind before at.
    const RecordedCall* LastBefore(std::size_t at, D3DCall kind) const
    {
        const auto& calls = m_device.Calls();
        for (std::size_t i = at; i-- > 0;) {
            if (calls[i].call == kind) {
                return &calls[i];
            }
        }
        return nullptr;
    }

    RecordingDevice m_device;

private:
    IDirect3DDevice9* m_savedDevice = nullptr;
    IDirect3DDevice9* m_savedCacheDevice = nullptr;
    QuorGameEngine::CCamera* m_savedCamera = nullptr;
};

} // namespace EffectTest
