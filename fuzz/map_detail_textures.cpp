// The detail.tex reader over arbitrary contents, on the recording device: every listed texture
// took a 12-byte record head and at least one pixel from the file.
#include <cstdint>
#include <cstdlib>

#include "MapFuzzFiles.h"
#include "QuorGameEngine/MapRes.h"
#include "core/LoadError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace Map = QuorGameEngine::Map;
    static const std::string path = MapFuzz::FileName("detail.tex");
    if (!MapFuzz::WriteFile(path, data, size)) {
        return 0;
    }
    MapFuzz::DeviceScope device(size);
    try {
        Map::g_DetailTextureList.LoadDetailTexture(path.c_str());
    } catch (const QuorGameEngine::LoadError&) {}
    if (Map::g_DetailTextureList.Count() * 14 > size) {
        std::abort();
    }
    Map::g_DetailTextureList.Release();
    if (Map::g_DetailTextureList.Count() != 0) {
        std::abort();
    }
    return 0;
}
