// Shared pieces of the sky, weather and hit mark tests: a recording device as the engine's
// device, the camera restored after each test, the states in force at a recorded call, and
// buffers read back through Lock.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "d3d9/RecordingDevice.h"
#include "win32/Random.h"

namespace SkyTest {

// The 24-byte world-space vertex of the weather and the hit marks.
struct WorldVertex {
    float x, y, z;
    DWORD color;
    float u, v;
};
static_assert(sizeof(WorldVertex) == 24);

inline D3DMATRIX ToDevice(const QuorGameEngine::Matrix4x4& m)
{
    D3DMATRIX d{};
    std::memcpy(&d, m.m, sizeof(d));
    return d;
}

inline D3DMATRIX IdentityMatrix()
{
    return ToDevice(QuorGameEngine::Matrix4x4());
}

class RecordingScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        QuorGameEngine::BuildSinTable();
        m_savedDevice = QuorGameEngine::g_pDirect3DDevice;
        m_savedCacheDevice = QuorGameEngine::g_Device.GetD3DDevice();
        m_savedCamera = QuorGameEngine::g_pCurrentCamera;
        m_savedInfo = QuorGameEngine::g_EngineInfo;
        m_savedFrameScale = QuorGameEngine::g_fFrameScale;
        QuorGameEngine::g_pDirect3DDevice = &m_device;
        QuorGameEngine::g_Device.SetD3DDevice(&m_device);
        QuorGameEngine::g_Device.Clear();
        QuorGameEngine::g_pCurrentCamera = nullptr;
        QuorGameEngine::g_EngineInfo.wTextureQuality = 4;
    }
    void TearDown() override
    {
        SetRandomSource({});
        QuorGameEngine::g_Device.Clear();
        QuorGameEngine::g_Device.SetD3DDevice(m_savedCacheDevice);
        QuorGameEngine::g_pDirect3DDevice = m_savedDevice;
        QuorGameEngine::g_pCurrentCamera = m_savedCamera;
        QuorGameEngine::g_EngineInfo = m_savedInfo;
        QuorGameEngine::g_fFrameScale = m_savedFrameScale;
    }

    // Makes the camera current and gives the device its view, as the game camera does.
    void UseCamera(QuorGameEngine::CCamera& camera)
    {
        QuorGameEngine::g_pCurrentCamera = &camera;
        const D3DMATRIX view = ToDevice(camera.m_matView);
        m_device.SetTransform(D3DTS_VIEW, &view);
    }

    template<class Buffer, class Desc, class Item> static std::vector<Item> Read(Buffer* buffer)
    {
        std::vector<Item> items;
        Desc desc{};
        void* data = nullptr;
        if (buffer == nullptr || FAILED(buffer->GetDesc(&desc)) || FAILED(buffer->Lock(0, 0, &data, 0))) {
            ADD_FAILURE() << "the buffer cannot be read";
            return items;
        }
        items.resize(desc.Size / sizeof(Item));
        std::memcpy(items.data(), data, items.size() * sizeof(Item));
        buffer->Unlock();
        return items;
    }
    static std::vector<WorldVertex> ReadVertices(IDirect3DVertexBuffer9* buffer)
    {
        return Read<IDirect3DVertexBuffer9, D3DVERTEXBUFFER_DESC, WorldVertex>(buffer);
    }
    static std::vector<WORD> ReadIndices(IDirect3DIndexBuffer9* buffer)
    {
        return Read<IDirect3DIndexBuffer9, D3DINDEXBUFFER_DESC, WORD>(buffer);
    }

    // The places of the recorded calls of a kind, in order.
    std::vector<std::size_t> CallsOf(D3DCall kind) const
    {
        std::vector<std::size_t> at;
        const auto& calls = m_device.Calls();
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].call == kind) {
                at.push_back(i);
            }
        }
        return at;
    }
    // The value a render state was last given before the recorded call at.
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
    // The last recorded call of a kind before at (for SetTransform: of that transform).
    const RecordedCall* LastBefore(std::size_t at, D3DCall kind, std::optional<DWORD> firstArg = {}) const
    {
        const auto& calls = m_device.Calls();
        for (std::size_t i = at; i-- > 0;) {
            if (calls[i].call == kind && (!firstArg || calls[i].args[0] == *firstArg)) {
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
    sQuorGameEngine_CreateInfo m_savedInfo{};
    float m_savedFrameScale = 0.0f;
};

// A random source that hands out the given values in turn, then repeats the last.
class ScriptedRandom {
public:
    explicit ScriptedRandom(std::vector<int> values) : m_values(std::move(values)) {}
    int operator()()
    {
        const int value = m_values[m_next < m_values.size() ? m_next : m_values.size() - 1];
        ++m_next;
        return value;
    }

private:
    std::vector<int> m_values;
    std::size_t m_next = 0;
};

} // namespace SkyTest
