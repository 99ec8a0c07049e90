// Weapon trails and line particles of a crowded scene: 200 trails (two for each of 100
// characters swinging in turn) and 100 missile ribbons, updated and rebuilt at 33 ms steps on
// the recording device, against a plain loop that writes the same number of quads per step
// into an array. Counters: CPU time per step of both, their ratio, quads per step and heap
// allocations per step while updating.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <memory>

#include "BenchScene.h"
#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/LineParticle.h"
#include "QuorGameEngine/SwordTrace.h"

namespace {

using namespace QuorGameEngine;

constexpr int kCharacters = 100;
constexpr int kTrails = 2 * kCharacters;
constexpr int kRibbons = 100;
constexpr DWORD kStepMs = 33;
constexpr int kStepsPerRun = 300;
// An attack lasts 20 steps of a 30-step cycle; a missile flies 40 steps, then its ribbon fades.
constexpr int kAttackCycle = 30;
constexpr int kAttackSteps = 20;
constexpr int kFlightSteps = 40;

// The engine's device globals on a recording device, a camera and the effects.
class Scene {
public:
    Scene() : trails_(new CSwordTrace[kTrails]), ribbons_(new CLineParticle[kRibbons])
    {
        camera_.m_vEye = {0.0f, 30.0f, -60.0f};
        g_pCurrentCamera = &camera_;
        for (int i = 0; i < kTrails; ++i) {
            ok_ = ok_ && trails_[i].Init() == 1;
            trails_[i].SetVisible(1);
        }
        for (int i = 0; i < kRibbons; ++i) {
            ok_ = ok_ && ribbons_[i].Init() == 1;
        }
    }
    ~Scene()
    {
        trails_.reset();
        ribbons_.reset();
        g_pCurrentCamera = nullptr;
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    bool Ok() const { return ok_; }

    // One frame of every character and missile; returns the quads built.
    long Step()
    {
        long quads = 0;
        for (int c = 0; c < kCharacters; ++c) {
            // Characters start their attacks at different times and swing around themselves.
            const int phase = (step_ + c) % kAttackCycle;
            const float angle = 0.3f * static_cast<float>(step_ + c);
            const Vector3 centre{static_cast<float>(c % 10) * 6.0f, 0.0f, static_cast<float>(c / 10) * 6.0f};
            const Vector3 direction{std::cos(angle), 0.2f, std::sin(angle)};
            for (int hand = 0; hand < 2; ++hand) {
                CSwordTrace& trail = trails_[2 * c + hand];
                const Vector3 hilt = centre + Vector3{0.0f, 1.0f + 0.3f * static_cast<float>(hand), 0.0f};
                const Vector3 tip = hilt + direction * 1.2f;
                if (phase == 0) {
                    trail.Start(hilt, tip, 200, 200, 200);
                } else if (phase == kAttackSteps) {
                    trail.End();
                }
                if (trail.IsStart()) {
                    trail.Update(kStepMs, hilt, tip);
                    quads += trail.m_nIndex >= 1 ? trail.m_nQuads : 0;
                }
            }
        }
        for (int m = 0; m < kRibbons; ++m) {
            CLineParticle& ribbon = ribbons_[m];
            int& flown = flight_[m];
            const Vector3 from{static_cast<float>(m % 10) * 6.0f, 1.5f, static_cast<float>(m / 10) * 6.0f};
            const Vector3 position = from + Vector3{0.5f, 0.05f, 0.3f} * static_cast<float>(flown);
            if (flown == 0) {
                ribbon.Start(position);
            } else if (flown == kFlightSteps) {
                ribbon.End();
            }
            ribbon.Update(kStepMs, position);
            quads += ribbon.m_nNewest >= 1 ? ribbon.m_nQuads : 0;
            ++flown;
            if (ribbon.IsFinished()) {
                flown = 0;
            }
        }
        ++step_;
        return quads;
    }

private:
    bench::RecordingEngineDevice device_;
    CCamera camera_;
    std::unique_ptr<CSwordTrace[]> trails_;
    std::unique_ptr<CLineParticle[]> ribbons_;
    int flight_[kRibbons] = {};
    int step_ = 0;
    bool ok_ = true;
};

// The plain loop's quads, written straight from two points a quad.
void WritePlainQuads(long quads, bench::PlainQuads& plain)
{
    for (long q = 0; q < quads; ++q) {
        const float x = static_cast<float>(q);
        const auto color = static_cast<DWORD>(q) * 0x01010101u;
        bench::PlainVertex* v = plain.Quad(q);
        v[0] = {x, 0.0f, 0.0f, color, 0.0f, 1.0f};
        v[1] = {x, 1.0f, 0.0f, color, 0.0f, 0.0f};
        v[2] = {x + 1.0f, 0.0f, 0.0f, color, 1.0f, 1.0f};
        v[3] = {x + 1.0f, 1.0f, 0.0f, color, 1.0f, 0.0f};
    }
    plain.Publish();
}

void BM_TrailsAndRibbonsVersusPlainQuads(benchmark::State& state)
{
    Scene scene;
    if (!scene.Ok()) {
        state.SkipWithError("the effect buffers could not be made");
        return;
    }
    bench::PlainQuads plain(static_cast<std::size_t>(CSwordTrace::kMaxQuads));
    bench::MeasureVersusPlain(
        state, kStepsPerRun,
        {"effects_us_per_step", "plain_us_per_step", "effects_vs_plain_time", "quads_per_step", "allocs_per_step"},
        [&scene] { return scene.Step(); }, [&plain](long quads) { WritePlainQuads(quads, plain); });
}

} // namespace

BENCHMARK(BM_TrailsAndRibbonsVersusPlainQuads)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
