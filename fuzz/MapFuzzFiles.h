// Shared pieces of the map fuzz targets: the map readers open files by name, so each input is
// written to a file of this process's own, on the recording device.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "d3d9/RecordingDevice.h"

namespace MapFuzz {

// Removes the process's input files when the fuzzer exits.
struct FileCleanup {
    std::vector<std::string> paths;
    ~FileCleanup()
    {
        for (const std::string& path : paths) {
            std::remove(path.c_str());
        }
    }
};

// A file name that no other fuzzing process shares.
inline std::string FileName(const char* name)
{
    static FileCleanup cleanup;
    cleanup.paths.push_back("/tmp/quor_fuzz_" + std::to_string(getpid()) + "_" + name);
    return cleanup.paths.back();
}

inline bool WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

// The texture quality an input loads at, 0 to 4: taken from the input's length, so that the
// seeds keep their bytes and a mutation that grows or cuts an input also moves the quality.
inline WORD TextureQuality(std::size_t size)
{
    return static_cast<WORD>(size % 5);
}

// A fresh recording device as the engine's device for one input, at the input's texture
// quality; the map resources must be released before it ends.
class DeviceScope {
public:
    explicit DeviceScope(std::size_t inputSize)
    {
        QuorGameEngine::g_pDirect3DDevice = &m_device;
        QuorGameEngine::g_EngineInfo.wTextureQuality = TextureQuality(inputSize);
    }
    ~DeviceScope() { QuorGameEngine::g_pDirect3DDevice = nullptr; }
    DeviceScope(const DeviceScope&) = delete;
    DeviceScope& operator=(const DeviceScope&) = delete;

    RecordingDevice& Device() { return m_device; }

private:
    RecordingDevice m_device;
};

// Every 16-bit index of a buffer is below limit (and the buffer reads back).
inline bool IndicesBelow(IDirect3DIndexBuffer9* buffer, std::uint32_t limit)
{
    D3DINDEXBUFFER_DESC desc{};
    void* data = nullptr;
    if (buffer == nullptr || FAILED(buffer->GetDesc(&desc)) || FAILED(buffer->Lock(0, 0, &data, 0))) {
        return false;
    }
    bool below = true;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i + 1 < desc.Size; i += 2) {
        below = below && (std::uint32_t{bytes[i]} | std::uint32_t{bytes[i + 1]} << 8) < limit;
    }
    buffer->Unlock();
    return below;
}

inline std::uint32_t U32At(const std::uint8_t* data, std::size_t size, std::size_t offset)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4 && offset + i < size; ++i) {
        value |= std::uint32_t{data[offset + i]} << (8 * i);
    }
    return value;
}

} // namespace MapFuzz
