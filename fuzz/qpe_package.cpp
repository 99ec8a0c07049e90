// The effect package loader over arbitrary file contents, then every listed effect's meshes
// read from the same file, on the recording device.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "QuorGameEngine/Effect.h"
#include "d3d9/RecordingDevice.h"
#include "shared/ByteReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    std::FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
    if (file == nullptr) {
        return 0;
    }
    RecordingDevice device;
    QuorGameEngine::CEffect effects;
    // The pools' 550 buffer pairs are refused: they play no part in reading packages, and
    // making them for every input would slow the search down a hundredfold.
    device.SetFailing(D3DCall::CreateVertexBuffer, true);
    device.SetFailing(D3DCall::CreateIndexBuffer, true);
    effects.Initialize(&device, 0, 0);
    device.SetFailing(D3DCall::CreateVertexBuffer, false);
    device.SetFailing(D3DCall::CreateIndexBuffer, false);
    if (effects.LoadEffectPackage(file, QuorGameEngine::CEffect::kCharacterFile)) {
        QuorShared::ByteReader reader(data, size);
        std::uint32_t count = 0;
        reader.ReadU32(count);
        for (std::uint32_t i = 0; i < count && i < 64; ++i) {
            std::uint32_t id = 0;
            std::uint32_t offset = 0;
            if (!reader.ReadU32(id) || !reader.ReadU32(offset)) {
                break;
            }
            effects.RealizeEffectResouce(effects.GetEffect(id));
        }
    }
    effects.Release();
    return 0;
}
