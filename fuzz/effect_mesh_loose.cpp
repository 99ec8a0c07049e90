// The loose mesh file of the package mesh layout over arbitrary file contents.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "QuorGameEngine/EffectResource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    std::FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
    if (file == nullptr) {
        return 0;
    }
    QuorGameEngine::CEffectMeshFile mesh;
    // A nonzero return means loaded: every face index must then be below its part's vertex count,
    // so dwVertexCount 4 allows indices 0 to 3.
    const int loaded = mesh.Load(file, "fuzz.h01");
    std::fclose(file);
    if (loaded != 0) {
        for (const QuorGameEngine::EFFECTMESHPART& part : mesh.Parts) {
            for (WORD index : part.Faces) {
                if (index >= part.dwVertexCount) {
                    std::abort();
                }
            }
        }
    } else if (!mesh.Parts.empty()) {
        std::abort();
    }
    return 0;
}
