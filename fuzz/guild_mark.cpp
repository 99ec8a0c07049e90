// Guild marks as the client keeps them: the server's pixels saved as the mark file and loaded
// back as a texture, and mark files of any bytes (a damaged or edited file on disk) loaded and
// drawn. A saved mark comes back texel for texel, its colour key transparent.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "QuorGameEngine/Direct3DDevice.h"
#include "ScratchFolder.h"
#include "d3d9/D3D9.h"
#include "d3d9/RecordingDevice.h"
#include "data/ClientApp.h"
#include "win32/Files.h"
#include "world/GuildMarks.h"

namespace {

// The texture's texels against the saved pixels: bottom row first, blue-green-red.
void RequireSavedMark(IDirect3DTexture9* texture, const std::uint8_t* pixels)
{
    D3DLOCKED_RECT locked{};
    if (texture == nullptr || FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY)))
        std::abort();
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const std::uint8_t* p = pixels + ((15 - y) * 16 + x) * 3;
            const std::uint32_t rgb = (static_cast<std::uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0];
            std::uint32_t texel = 0;
            std::memcpy(&texel, static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
            const std::uint32_t expected = rgb == 0xFF00FF ? 0u : 0xFF000000u | rgb;
            if (texel != expected)
                std::abort();
        }
    }
    texture->UnlockRect(0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ScratchFolder folder("quor-fuzz-guild-mark");
    static RecordingDevice device;
    const ScratchFolder::Entered inside(folder);
    if (size < 3)
        return 0;
    // Set as the client's start-up sets it: the device and the engine's state cache over it.
    QuorGameEngine::g_pDirect3DDevice = &device;
    QuorGameEngine::g_Device.SetD3DDevice(&device);
    CGuildMarkCache cache;
    cache.CreateBuffer();
    g_ClientApp.byWorldId = data[0];
    const int guildId = static_cast<int>(data[1]) - 8; // a few below zero too
    const std::uint8_t* body = data + 3;
    const std::size_t length = size - 3;
    if ((data[2] & 1) == 0) {
        // The server's answer: saved, then drawn from the file.
        cache.DrawMark(guildId, 10, 20); // no file yet: asked for
        const bool saved = cache.SaveMark(guildId, body, length);
        if (saved != (length >= CGuildMarkCache::kMarkPixelBytes))
            std::abort();
        if (saved) {
            if (!cache.MarkFileExists(guildId))
                std::abort();
            cache.DrawMark(guildId, 10, 20);
            const auto found = cache.mapMarks.find(guildId);
            if (found == cache.mapMarks.end())
                std::abort();
            RequireSavedMark(found->second->pTexture, body);
        }
    } else {
        // A mark file of any bytes on disk.
        CreateDirectoryA(".\\mark\\", nullptr);
        char world[32];
        std::snprintf(world, sizeof world, ".\\mark\\n%d\\", g_ClientApp.byWorldId);
        CreateDirectoryA(world, nullptr);
        if (std::FILE* file = OpenFile(GuildMarkPath(g_ClientApp.byWorldId, guildId).c_str(), "wb")) {
            std::fwrite(body, 1, length, file);
            std::fclose(file);
        }
        cache.DrawMark(guildId, 10, 20);
        cache.DrawMark(guildId, 30, 40);
    }
    cache.Clear();
    QuorGameEngine::g_Device.Clear();
    QuorGameEngine::g_Device.SetD3DDevice(nullptr);
    QuorGameEngine::g_pDirect3DDevice = nullptr;
    folder.Clear();
    return 0;
}
