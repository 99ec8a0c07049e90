// The character package header reader over arbitrary file contents; the first characters read
// then play their first meshes and animations as world objects do, on the recording device.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "CharacterPlay.h"
#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "d3d9/RecordingDevice.h"

namespace {

// Characters, and meshes of each, played from one input: enough to mix them, few enough for
// the time limit.
constexpr int kPlayedCharacters = 2;
constexpr int kPlayedMeshes = 2;

void PlayFirstCharacters()
{
    static RecordingDevice device;
    QuorGameEngine::g_pDirect3DDevice = &device;
    QuorGameEngine::g_Device.SetD3DDevice(&device);
    int characters = 0;
    for (const auto& [id, character] : QuorGameEngine::g_CharacterMap) {
        if (characters++ == kPlayedCharacters)
            break;
        int first = -1;
        int second = -1;
        for (const auto& [animationId, animation] : character->AnimationMap) {
            (first < 0 ? first : second) = animationId;
            if (second >= 0)
                break;
        }
        int meshes = 0;
        for (const auto& [meshId, mesh] : character->MeshMap) {
            if (meshes++ == kPlayedMeshes)
                break;
            CharacterFuzz::PlayCharacter(static_cast<int>(id), meshId, first, second < 0 ? first : second);
        }
        device.ClearCalls();
    }
    QuorGameEngine::g_Device.Clear();
    QuorGameEngine::g_Device.SetD3DDevice(nullptr);
    QuorGameEngine::g_pDirect3DDevice = nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    std::vector<std::uint8_t> bytes(data, data + size);
    std::FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
    if (file == nullptr) {
        return 0;
    }
    const int registered = QuorGameEngine::ReadCharacterHeaders(file);
    // A character header is at least 8 bytes after the 4-byte count.
    if (registered < 0 || (registered > 0 && static_cast<std::size_t>(registered) * 8 + 4 > size) ||
        QuorGameEngine::g_CharacterMap.size() != static_cast<std::size_t>(registered)) {
        std::abort();
    }
    PlayFirstCharacters();
    QuorGameEngine::ReleaseCharacterAll();
    std::fclose(file);
    return 0;
}
