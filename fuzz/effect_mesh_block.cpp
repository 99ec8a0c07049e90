// One effect mesh block (u32 size, then mesh data) read at a file position, on the recording
// device; every part it keeps must have its buffers sized by its counts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "QuorGameEngine/EffectResource.h"
#include "d3d9/RecordingDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    std::FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
    if (file == nullptr) {
        return 0;
    }
    RecordingDevice device;
    QuorGameEngine::CEffectResourceManager resources(&device, 0, 0);
    const QuorGameEngine::EFFECTMESH* mesh = resources.LoadMesh("mesh", file);
    std::fclose(file);
    if (mesh == nullptr) {
        std::abort();
    }
    for (const QuorGameEngine::EFFECTMESHPART& part : mesh->Parts) {
        if (std::uint64_t{part.dwFaceCount} * 6 > size ||
            std::uint64_t{part.dwVertexCount} * static_cast<std::uint64_t>(mesh->nFrameCount) * 32 > size) {
            std::abort();
        }
    }
    return 0;
}
