// Effect frames: UpdateEffect, RenderEffect and RenderOthers on the recording device with 300
// pairs and about 7,000 live quad particles, against a flat-array loop doing the same ageing,
// motion and quad writing, the least form of the same work. Also counts the allocations of a
// steady-state frame and of a spawn.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/FastMath.h"
#include "d3d9/RecordingDevice.h"
#include "writers/EffectPakWriter.h"

namespace {

// The number of hit effects spawned, one per loop pass in the set-up below.
constexpr int kPairs = 300;
// Each spawn emits this many particles in its start burst, so 300 spawns give 300 × 23 = 6,900
// live particles once the first frames have emitted.
constexpr int kParticlesPerPair = 23;
// The frame step in milliseconds; FlatFrame turns it into 33 / 1000 = 0.033 seconds for its
// motion.
constexpr DWORD kFrame = 33;

// Writes a package holding one looping effect into a fresh temporary folder and removes the folder
// when destroyed. Copying is deleted so the folder is removed only once.
class EffectFile {
public:
    EffectFile()
    {
        // mkdtemp replaces the trailing XXXXXX in place, so it needs the writable buffer of a
        // std::string rather than a literal. The benchmark cannot run without the file, so failure
        // aborts.
        std::string pattern = (std::filesystem::temp_directory_path() / "quor-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        m_folder = pattern;
        QuorTools::EffectPakEntry entry;
        entry.id = 1;
        entry.record.name = "swarm";
        entry.record.loop = 1;
        entry.record.duration = 1000000000;
        QuorTools::EffectElementData element;
        element.lifeMode = 0;
        element.startBurst = 1;
        element.emissionsPerBurst = kParticlesPerPair;
        element.burstInterval = 2000000000;
        element.areaKind = 2;
        element.areaX = element.areaY = element.areaZ = {{0.0f, 4.0f}};
        element.directionMode = 0;
        element.accelerationY = {{0.0f, -0.5f}};
        QuorTools::EffectLayerData layer;
        layer.immortal = 1;
        layer.alpha = {{0.0f, 1.0f}, {500.0f, 0.5f}, {1000.0f, 0.2f}};
        layer.sizeX = {{0.0f, 1.0f}, {1000.0f, 2.0f}};
        layer.rotationZ = {{0.0f, 0.0f}, {1000.0f, 3.0f}};
        element.layers.push_back(layer);
        entry.record.elements.push_back(element);
        QuorTools::EffectPak pak;
        pak.entries.push_back(entry);
        m_path = (m_folder / "effects.qpe").string();
        QuorTools::WriteEffectPak(m_path, pak);
    }
    ~EffectFile()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    EffectFile(const EffectFile&) = delete;
    EffectFile& operator=(const EffectFile&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::filesystem::path m_folder;
    std::string m_path;
};

// The least form of the same work: age, move and write four vertices per particle.
struct FlatParticle {
    // The age is in milliseconds, as the engine steps use; position, velocity and acceleration are
    // integrated in seconds.
    float age = 0.0f;
    QuorGameEngine::Vector3 position, velocity, acceleration;
};

// Times one pass over every particle and returns the seconds it took. Velocity is advanced before
// position, so each frame's move already uses that frame's acceleration. vertices must hold four
// entries per particle, at i * 4 to i * 4 + 3.
double FlatFrame(std::vector<FlatParticle>& particles, std::vector<QuorGameEngine::sEffectVertex>& vertices)
{
    const float seconds = static_cast<float>(kFrame) / 1000.0f;
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < particles.size(); ++i) {
        FlatParticle& p = particles[i];
        p.age += static_cast<float>(kFrame);
        p.velocity += p.acceleration * seconds;
        p.position += p.velocity * seconds;
        // The two bits of k pick the corner: k = 0, 1, 2, 3 give offsets (0,0), (1,0), (0,1),
        // (1,1), and u, v take the same bits swapped.
        for (int k = 0; k < 4; ++k) {
            QuorGameEngine::sEffectVertex& v = vertices[i * 4 + static_cast<std::size_t>(k)];
            v.x = p.position.x + static_cast<float>(k & 1);
            v.y = p.position.y + static_cast<float>(k >> 1);
            v.z = p.position.z;
            v.nz = -1.0f;
            v.color = 0xFFFFFFFF;
            v.u = static_cast<float>(k >> 1);
            v.v = static_cast<float>(k & 1);
        }
    }
    // Keeps the compiler from dropping vertex writes that nothing reads.
    benchmark::DoNotOptimize(vertices.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_EffectFrameVersusFlatArrays(benchmark::State& state)
{
    // Static, so the package is written once and reused by every run of this benchmark; it is
    // removed at program exit.
    static EffectFile file;
    QuorGameEngine::BuildSinTable();
    RecordingDevice device;
    // The engine draws through the global g_Device. It points at the recording device until the
    // end of the function, where it is cleared and detached.
    QuorGameEngine::g_Device.SetD3DDevice(&device);
    QuorGameEngine::g_Device.Clear();
    auto effects = std::make_unique<QuorGameEngine::CEffect>();
    // Both calls return 1 on success; anything else skips the benchmark before any spawn.
    if (effects->Initialize(&device, 0, 0) != 1 || effects->LoadQuorEffectPackage(file.Path().c_str(), 1) != 1) {
        state.SkipWithError("effects not set up");
        return;
    }
    effects->SetVertexBufferRenewTime(0);
    QuorGameEngine::EFFECT* effect = effects->GetEffect(1);
    long spawnAllocations = 0;
    for (int i = 0; i < kPairs; ++i) {
        // The allocation count covers both enqueue calls and SetHitEffect, so allocs_per_spawn
        // includes all three.
        const long before = AllocationCount();
        // Enqueueing with -1 as the first argument is expected to give no instance; any other
        // result aborts the run.
        if (effects->EnqHitEffectImmediately(-1, 0, 0, 0, 0, -1) != nullptr) {
            std::abort();
        }
        // Slot 0 gets effect 1, and the spawn through slot 0 must then return an instance; i goes
        // in as its third argument.
        effects->SetHitEffect(0, effect);
        if (effects->EnqHitEffectImmediately(0, 0, i, 0, 0, -1) == nullptr) {
            state.SkipWithError("spawn failed");
            return;
        }
        spawnAllocations += AllocationCount() - before;
    }
    // The first frames emit; later ones are the steady state.
    for (int i = 0; i < 3; ++i) {
        effects->UpdateEffect(kFrame);
        effects->RenderEffect(kFrame);
        effects->RenderOthers(kFrame);
        // Dropping the recorded calls keeps the recording from growing across frames.
        device.ClearCalls();
    }
    // The particles are counted after the emitting frames, so the flat arrays get exactly as many
    // particles as the engine is moving.
    std::size_t live = 0;
    for (QuorGameEngine::EFFECTINSTANCE* instance : effects->GetLiveInstances()) {
        for (QuorGameEngine::EFFECTELEMENTINSTANCE* element : instance->Elements) {
            live += element->Particles.size();
        }
    }
    std::vector<FlatParticle> flat(live);
    for (std::size_t i = 0; i < flat.size(); ++i) {
        // The z velocity cycles through 0 to 6. The −0.5 y acceleration matches the element's
        // accelerationY value.
        flat[i].velocity = QuorGameEngine::Vector3(0.0f, 1.0f, static_cast<float>(i % 7));
        flat[i].acceleration = QuorGameEngine::Vector3(0.0f, -0.5f, 0.0f);
    }
    // Four vertices per particle, as FlatFrame indexes them.
    std::vector<QuorGameEngine::sEffectVertex> vertices(flat.size() * 4);
    double effectSeconds = 0.0;
    double flatSeconds = 0.0;
    long frameAllocations = 0;
    long frames = 0;
    // Each iteration times only the three engine calls and counts their allocations. The flat loop
    // then runs untimed by the framework, and its own seconds are summed apart.
    for (auto _ : state) {
        const long before = AllocationCount();
        const auto start = std::chrono::steady_clock::now();
        effects->UpdateEffect(kFrame);
        effects->RenderEffect(kFrame);
        effects->RenderOthers(kFrame);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        frameAllocations += AllocationCount() - before;
        device.ClearCalls();
        effectSeconds += seconds;
        flatSeconds += FlatFrame(flat, vertices);
        ++frames;
        // With manual time the reported iteration time is the engine frame alone; the flat time
        // only appears in the counters.
        state.SetIterationTime(seconds);
    }
    state.counters["live_particles"] = static_cast<double>(live);
    state.counters["effect_ms_per_frame"] = effectSeconds * 1000.0 / static_cast<double>(frames);
    state.counters["flat_ms_per_frame"] = flatSeconds * 1000.0 / static_cast<double>(frames);
    // A value above 1 means the engine frame is slower; for example, 2.0 ms against 0.5 ms gives
    // 4.
    state.counters["effect_vs_flat_time"] = effectSeconds / flatSeconds;
    state.counters["allocs_per_frame"] = static_cast<double>(frameAllocations) / static_cast<double>(frames);
    state.counters["allocs_per_spawn"] = static_cast<double>(spawnAllocations) / kPairs;
    // The effects are released while the recording device is still attached; only then is the
    // global device cleared and detached.
    effects->Release();
    QuorGameEngine::g_Device.Clear();
    QuorGameEngine::g_Device.SetD3DDevice(nullptr);
}
BENCHMARK(BM_EffectFrameVersusFlatArrays)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace
