// The part, bone and key block readers reached through GetMesh and GetAnimation, on the
// recording device. The input is the block area of a package whose one header is fixed here,
// after three little-endian fields of its own: the part count (u16) and where the bone and key
// blocks start (u32 each, from the start of the block area). The mesh and the animation are then
// played and drawn as a world object plays them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "CharacterPlay.h"
#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "d3d9/RecordingDevice.h"

namespace {

void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

std::uint32_t Get(const std::uint8_t* data, int bytes)
{
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value |= static_cast<std::uint32_t>(data[i]) << (8 * i);
    }
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 10) {
        return 0;
    }
    const std::uint32_t partCount = Get(data, 2);
    const std::uint32_t boneAt = Get(data + 2, 4);
    const std::uint32_t keyAt = Get(data + 6, 4);
    // count, character (id, 1 mesh, 1 animation), mesh (id, one texture set 0 without entries,
    // size, no bones, no effects, parts, offsets), animation (id, no lists, key offset):
    // 4 + 8 + 28 + 12 bytes.
    constexpr std::uint32_t kHeaderBytes = 52;
    std::vector<std::uint8_t> file;
    Put(file, 1, 4);
    Put(file, 1, 4), Put(file, 1, 2), Put(file, 1, 2);
    Put(file, 1, 2), Put(file, 1, 2), Put(file, 0, 2), Put(file, 0, 2);
    Put(file, 1, 2), Put(file, 1, 2), Put(file, 1, 2), Put(file, 0, 2);
    Put(file, 0, 2), Put(file, partCount, 2), Put(file, kHeaderBytes, 4), Put(file, kHeaderBytes + boneAt, 4);
    Put(file, 1, 2), Put(file, 0, 2), Put(file, 0, 2), Put(file, 0, 2), Put(file, kHeaderBytes + keyAt, 4);
    if (file.size() != kHeaderBytes) {
        std::abort();
    }
    file.insert(file.end(), data + 10, data + size);

    RecordingDevice device;
    QuorGameEngine::g_pDirect3DDevice = &device;
    std::FILE* stream = fmemopen(file.data(), file.size(), "rb");
    if (stream != nullptr) {
        if (QuorGameEngine::ReadCharacterHeaders(stream) != 1) {
            std::abort();
        }
        QuorGameEngine::CRes_Character* character = QuorGameEngine::GetCharacter(1);
        QuorGameEngine::Res_Mesh* mesh = character->GetMesh(1);
        character->GetMesh(1);
        if (mesh->pSkeleton != nullptr) {
            for (int i = 0; i < mesh->wPartCount; ++i) {
                const auto& part = mesh->pParts[i];
                if (part.bySkinned != 0 && part.pVertexBuffer == nullptr && part.wVertexCount != 0) {
                    std::abort();
                }
            }
        }
        character->GetAnimation(1);
        QuorGameEngine::g_Device.SetD3DDevice(&device);
        CharacterFuzz::PlayCharacter(1, 1, 1, 1);
        QuorGameEngine::g_Device.Clear();
        QuorGameEngine::g_Device.SetD3DDevice(nullptr);
        QuorGameEngine::ReleaseCharacterAll();
        std::fclose(stream);
    }
    QuorGameEngine::g_pDirect3DDevice = nullptr;
    return 0;
}
