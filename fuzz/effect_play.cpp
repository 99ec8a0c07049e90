// The effects of a package played: every listed effect spawned (in place, on a bone at a
// changed speed, and homing on a target), then updated and drawn over frames of varied length
// on the recording device.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/FastMath.h"
#include "d3d9/RecordingDevice.h"
#include "shared/ByteReader.h"

namespace {

using namespace QuorGameEngine;

// Buffer pairs the pool gets; the rest are refused, which the manager allows. Making all 550
// for every input would slow the search down a hundredfold.
constexpr std::size_t kBufferPairs = 16;
// Effects spawned from one input: enough to share the pools, few enough for the time limit.
constexpr std::uint32_t kMostEffects = 8;
constexpr DWORD kFrames[] = {0, 33, 100, 1000, 33, 5000, 17};

std::vector<DWORD> ListedIds(const std::uint8_t* data, std::size_t size)
{
    std::vector<DWORD> ids;
    QuorShared::ByteReader reader(data, size);
    std::uint32_t count = 0;
    reader.ReadU32(count);
    for (std::uint32_t i = 0; i < count && i < kMostEffects; ++i) {
        std::uint32_t id = 0;
        std::uint32_t offset = 0;
        if (!reader.ReadU32(id) || !reader.ReadU32(offset)) {
            break;
        }
        ids.push_back(id);
    }
    return ids;
}

void Spawn(CEffect& effects, EFFECT* effect)
{
    effects.EnqEffectImmediately(effect, 0, 0, 0, 0, -1);
    if (EFFECTPACKAGE* onBone = effects.EnqEffectImmediately(effect, 50, 1, 2, 3, 0)) {
        onBone->matBone.m[3][0] = 5.0f;
        onBone->matBone.m[3][1] = 1.0f;
        onBone->dwLifeTime = 500;
        onBone->pInstance->pPair->pOwner = 6000; // the owner fade
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool sinTable = (BuildSinTable(), true);
    (void)sinTable;
    std::vector<std::uint8_t> bytes(data, data + size);
    std::FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
    if (file == nullptr) {
        return 0;
    }
    // One device for the run: its call list keeps its room, where a new one grew it again for
    // each of the pool's hundreds of buffer requests.
    static RecordingDevice device;
    device.ClearCalls();
    g_Device.SetD3DDevice(&device);
    g_Device.Clear();
    D3DMATRIX view{};
    view._11 = view._22 = view._33 = view._44 = 1.0f;
    device.SetTransform(D3DTS_VIEW, &view);
    {
        CEffect effects;
        device.SetFailingFrom(D3DCall::CreateVertexBuffer, kBufferPairs + 1);
        device.SetFailingFrom(D3DCall::CreateIndexBuffer, kBufferPairs + 1);
        effects.Initialize(&device, 0, 0);
        device.SetFailing(D3DCall::CreateVertexBuffer, false);
        device.SetFailing(D3DCall::CreateIndexBuffer, false);
        device.ClearCalls();
        if (effects.LoadEffectPackage(file, CEffect::kCharacterFile)) {
            effects.SetVertexBufferRenewTime(0);
            effects.SetTargetMovePosition(Vector3(10.0f, 2.0f, -10.0f));
            EFFECT* homing = nullptr;
            for (const DWORD id : ListedIds(data, size)) {
                EFFECT* effect = effects.GetEffect(id);
                if (effect == nullptr) {
                    continue;
                }
                Spawn(effects, effect);
                homing = effect;
            }
            if (homing != nullptr) {
                effects.SetExpAcquireEffect(homing);
                effects.EnqExpAcquireEffectImmediately(Vector3(-4.0f, 0.0f, 4.0f), 0, 0, 0, 0, -1);
            }
            for (const DWORD dt : kFrames) {
                effects.UpdateEffect(dt);
                effects.RenderEffect(dt);
                effects.RenderOthers(dt);
                device.ClearCalls();
            }
        }
        effects.Release();
    }
    g_Device.Clear();
    g_Device.SetD3DDevice(nullptr);
    device.ClearCalls();
    return 0;
}
