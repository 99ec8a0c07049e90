// Effect packages: loading a package of 3,000 effects (two elements each, with their layers'
// curves and a light) against reading the same bytes from disk, the least the load must do.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "QuorGameEngine/Effect.h"
#include "d3d9/RecordingDevice.h"
#include "writers/EffectPakWriter.h"

namespace {

// Ids run from 1 to kEffects, so the load is checked by looking up the last id.
constexpr int kEffects = 3000;

// Builds a package of kEffects effects in a fresh temporary folder and keeps its byte count. Both
// benchmarks use that count for their read size and their bytes per second.
class EffectPackageFile {
public:
    EffectPackageFile()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quor-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        m_folder = pattern;
        QuorTools::EffectPak pak;
        for (int i = 0; i < kEffects; ++i) {
            QuorTools::EffectPakEntry entry;
            entry.id = static_cast<std::uint32_t>(i + 1);
            entry.record.name = "effect " + std::to_string(i);
            entry.record.positionY = {{0.0f, 0.0f}, {500.0f, 10.0f}, {1000.0f, 0.0f}};
            entry.record.alpha = {{0.0f, 1.0f}, {1000.0f, 0.0f}};
            for (int e = 0; e < 2; ++e) {
                QuorTools::EffectElementData element;
                QuorTools::EffectLayerData layer;
                // Textures repeat every 50 effects: effect 123 uses glow23, recorded with the
                // value 1023.
                layer.textureName = "glow" + std::to_string(i % 50);
                layer.alpha = {{0.0f, 1.0f}, {500.0f, 0.5f}, {1000.0f, 0.0f}};
                layer.sizeX = {{0.0f, 4.0f}, {1000.0f, 12.0f}};
                element.layers.push_back(layer);
                entry.record.elements.push_back(element);
            }
            entry.record.lights.push_back({});
            entry.textures.emplace_back("glow" + std::to_string(i % 50), 1000u + static_cast<std::uint32_t>(i % 50));
            pak.entries.push_back(std::move(entry));
        }
        m_path = (m_folder / "effects.qpe").string();
        // The package is built in memory only to measure its size; WriteEffectPak then writes it
        // to m_path.
        m_bytes = QuorTools::BuildEffectPak(pak).size();
        QuorTools::WriteEffectPak(m_path, pak);
    }
    ~EffectPackageFile()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    EffectPackageFile(const EffectPackageFile&) = delete;
    EffectPackageFile& operator=(const EffectPackageFile&) = delete;

    const std::string& Path() const { return m_path; }
    std::size_t Bytes() const { return m_bytes; }

private:
    std::filesystem::path m_folder;
    std::string m_path;
    std::size_t m_bytes = 0;
};

// A function-local static built on its first call and shared by both benchmarks, so the package is
// written once per process.
EffectPackageFile& Package()
{
    static EffectPackageFile package;
    return package;
}

void BM_LoadQuorEffectPackage(benchmark::State& state)
{
    RecordingDevice device;
    for (auto _ : state) {
        // Setting up the pools' 550 buffer pairs is not part of the load.
        state.PauseTiming();
        // A fresh, initialised CEffect for each iteration, so every load starts empty; its Release
        // is paused as well.
        QuorGameEngine::CEffect effects;
        effects.Initialize(&device, 0, 0);
        state.ResumeTiming();
        // Any result other than 1, or a missing last effect, marks the run as failed; the loop
        // still continues.
        if (effects.LoadQuorEffectPackage(Package().Path().c_str(), 1) != 1 || effects.GetEffect(kEffects) == nullptr) {
            state.SkipWithError("package not read");
        }
        state.PauseTiming();
        effects.Release();
        state.ResumeTiming();
    }
    // Both benchmarks report iterations × package size, so their throughputs compare directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Package().Bytes()));
}
BENCHMARK(BM_LoadQuorEffectPackage)->Unit(benchmark::kMicrosecond);

void BM_ReadPackageBytesFromDisk(benchmark::State& state)
{
    // Sized to the package, so each iteration reads the whole file with one fread.
    std::vector<char> buffer(Package().Bytes());
    for (auto _ : state) {
        std::FILE* file = std::fopen(Package().Path().c_str(), "rb");
        // got stays 0 when the file cannot be opened.
        const std::size_t got = file != nullptr ? std::fread(buffer.data(), 1, buffer.size(), file) : 0;
        if (file != nullptr) {
            std::fclose(file);
        }
        benchmark::DoNotOptimize(got);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Package().Bytes()));
}
BENCHMARK(BM_ReadPackageBytesFromDisk)->Unit(benchmark::kMicrosecond);

} // namespace
