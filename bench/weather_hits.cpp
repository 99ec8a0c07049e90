// The weather and the hit marks at their fullest, on the recording device: one frame of Update
// (emission, movement, ageing and the quads rebuilt into the buffers) for a full snow (near 500
// flakes), a full rain (drops and their splashes over a flat sector) and 400 hit marks kept
// alive, against a plain loop that writes the same number of camera-facing quads into an array
// in the same run. Counters: CPU time per frame of both, their ratio, quads per frame and heap
// allocations per frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "BenchScene.h"
#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/HitEffect.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/RainSnow.h"
#include "writers/MapWriter.h"

namespace {

using namespace QuorGameEngine;

constexpr DWORD kFrameMs = 33;
constexpr int kFramesPerRun = 100;
// Simulated time before measuring, so that the weather is at its fullest.
constexpr int kWarmUpFrames = 6000;
constexpr int kMarksPerPool = 200;

// The engine's device globals on a recording device, a camera over a flat sector, the camera's
// view on the device.
class Scene {
public:
    Scene()
    {
        camera_.SetView({1000.0f, 40.0f, -1060.0f}, {1000.0f, 12.0f, -1000.0f}, {0.0f, 1.0f, 0.0f});
        camera_.SetProjection(0.8f, 0.75f, 1.0f, 1000.0f);
        g_pCurrentCamera = &camera_;
        D3DMATRIX view{};
        static_assert(sizeof view == sizeof camera_.m_matView.m);
        std::memcpy(&view, camera_.m_matView.m, sizeof view);
        device_.Device().SetTransform(D3DTS_VIEW, &view);
        const std::string sector = folder_.File("flat.qmp");
        ok_ = QuorTools::WriteFlatSector(sector, 12) && Map::g_MapRes.LoadMapFile(sector.c_str()) == 1;
        g_fFrameScale = 1.0f;
    }
    ~Scene()
    {
        Map::g_MapRes.Release();
        g_pCurrentCamera = nullptr;
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    bool Ok() const { return ok_; }
    // The camera's axes as the weather and the marks read them.
    Vector3 Right() const
    {
        const Matrix4x4& v = camera_.m_matView;
        return {v.m[0][0], v.m[1][0], v.m[2][0]};
    }
    Vector3 Up() const
    {
        const Matrix4x4& v = camera_.m_matView;
        return {v.m[0][1], v.m[1][1], v.m[2][1]};
    }

private:
    bench::TempFolder folder_;
    bench::RecordingEngineDevice device_;
    CCamera camera_;
    bool ok_ = false;
};

// Quads facing the camera around a point each, written by the plain loop.
class CameraFacingQuads {
public:
    CameraFacingQuads(std::size_t capacity, Vector3 right, Vector3 up)
        : quads_(capacity),
          right_(right * 0.3f),
          up_(up * 0.3f)
    {}
    void Write(long quads)
    {
        for (long q = 0; q < quads; ++q) {
            const Vector3 p{static_cast<float>(q), 12.0f, -static_cast<float>(q)};
            const Vector3 corners[4] = {p - right_ - up_, p - right_ + up_, p + right_ - up_, p + right_ + up_};
            bench::PlainVertex* v = quads_.Quad(q);
            const float uv[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
            for (int c = 0; c < 4; ++c) {
                v[c] = {corners[c].x, corners[c].y, corners[c].z, 0xFFFFFFFF, uv[c][0], uv[c][1]};
            }
        }
        quads_.Publish();
    }

private:
    bench::PlainQuads quads_;
    Vector3 right_;
    Vector3 up_;
};

// Runs frames of `frame` (returning the quads it built) against the plain loop and reports.
template<class Frame> void Measure(benchmark::State& state, const Scene& scene, Frame frame)
{
    CameraFacingQuads plain(700, scene.Right(), scene.Up());
    bench::MeasureVersusPlain(
        state, kFramesPerRun,
        {"us_per_frame", "plain_us_per_frame", "vs_plain_time", "quads_per_frame", "allocs_per_frame"}, frame,
        [&plain](long quads) { plain.Write(quads); });
}

void RunWeather(benchmark::State& state, unsigned char type)
{
    Scene scene;
    CRainSnow weather;
    if (!scene.Ok() || weather.Init() != 1) {
        state.SkipWithError("the sector or the weather buffers could not be made");
        return;
    }
    weather.Start(type);
    for (int f = 0; f < kWarmUpFrames; ++f) {
        weather.Update(kFrameMs);
    }
    state.counters["live_particles"] = static_cast<double>(weather.Particles().LiveCount());
    state.counters["live_splashes"] = static_cast<double>(weather.Splashes().LiveCount());
    Measure(state, scene, [&weather] {
        weather.Update(kFrameMs);
        return static_cast<long>(weather.m_nDropQuads + weather.m_nSplashQuads);
    });
    weather.Release();
}

void BM_FullSnowVersusPlainQuads(benchmark::State& state)
{
    RunWeather(state, CRainSnow::kSnow);
}

void BM_FullRainVersusPlainQuads(benchmark::State& state)
{
    RunWeather(state, CRainSnow::kRain);
}

// 200 three-digit numbers (300 quads, the pool's limit) and 200 bursts, topped up every frame
// as marks expire.
void BM_400HitMarksVersusPlainQuads(benchmark::State& state)
{
    Scene scene;
    CHitEffect hits;
    if (!scene.Ok() || hits.Init() != 1) {
        state.SkipWithError("the hit mark buffers could not be made");
        return;
    }
    int added = 0;
    const auto topUp = [&hits, &added] {
        while (hits.Pool1().LiveCount() < kMarksPerPool) {
            hits.AddHitEffect(added % 2, static_cast<WORD>(100 + added % 900), {1000.0f, 12.0f, -1000.0f});
            ++added;
        }
        while (hits.Pool2().LiveCount() < kMarksPerPool) {
            hits.AddHitEffect(CHitEffect::kBurst, 0, {1001.0f, 13.0f, -1000.0f});
            ++added;
        }
    };
    topUp();
    state.counters["live_marks"] = static_cast<double>(hits.Pool1().LiveCount() + hits.Pool2().LiveCount());
    Measure(state, scene, [&] {
        hits.Update();
        topUp();
        return static_cast<long>(hits.m_nQuads1 + hits.m_nQuads2);
    });
    hits.Release();
}

} // namespace

BENCHMARK(BM_FullSnowVersusPlainQuads)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.3);
BENCHMARK(BM_FullRainVersusPlainQuads)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.3);
BENCHMARK(BM_400HitMarksVersusPlainQuads)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.3);
