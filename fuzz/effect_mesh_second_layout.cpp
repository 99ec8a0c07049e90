// The loose mesh file of the second layout over arbitrary file contents.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <string>
#include <vector>

#include "QuorGameEngine/EffectResource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    std::FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
    if (file == nullptr) {
        return 0;
    }
    QuorGameEngine::EFFECTMESH mesh;
    // Filled by the reader alongside mesh.
    std::list<std::string> names;
    // On failure both the parts and the names must be empty; on success the counts must match, so
    // three parts need three names.
    const bool read = QuorGameEngine::ReadEffectMeshSecondLayout(file, mesh, names);
    std::fclose(file);
    if (!read && (!mesh.Parts.empty() || !names.empty())) {
        std::abort();
    }
    if (read && names.size() != mesh.Parts.size()) {
        std::abort();
    }
    return 0;
}
