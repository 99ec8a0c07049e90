// What the engine benchmarks on the recording device share: the engine's device globals on a
// recording device, the steady-frame allocation count, and the plain quad loop a subject is
// timed against; with the temporary folder for their writer-made files.
#pragma once

#include <benchmark/benchmark.h>

#include <time.h>

#include <cstddef>
#include <vector>

#include "AllocationCounter.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/FastMath.h"
#include "TempFolder.h"
#include "d3d9/RecordingDevice.h"

namespace bench {

// The engine's device globals (g_pDirect3DDevice and the state cache) on a recording device for
// the object's life, with the sine table built.
class RecordingEngineDevice {
public:
    RecordingEngineDevice()
    {
        QuorGameEngine::BuildSinTable();
        QuorGameEngine::g_pDirect3DDevice = &m_device;
        QuorGameEngine::g_Device.SetD3DDevice(&m_device);
        QuorGameEngine::g_Device.Clear();
    }
    ~RecordingEngineDevice()
    {
        QuorGameEngine::g_Device.Clear();
        QuorGameEngine::g_Device.SetD3DDevice(nullptr);
        QuorGameEngine::g_pDirect3DDevice = nullptr;
    }
    RecordingEngineDevice(const RecordingEngineDevice&) = delete;
    RecordingEngineDevice& operator=(const RecordingEngineDevice&) = delete;

    RecordingDevice& Device() { return m_device; }

private:
    RecordingDevice m_device;
};

// Times `frame` once an iteration and reports its heap allocations per frame; a steady frame
// must not allocate.
template<class Frame> void MeasureSteadyFrames(benchmark::State& state, Frame frame)
{
    long frames = 0;
    const long before = AllocationCount();
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(AllocationCount() - before) / static_cast<double>(frames);
}

// CPU time of the calling thread.
inline double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Runs `frame` once an iteration and reports the calling thread's CPU per frame (on the GL
// device, the rasteriser's threads left out).
template<class Frame> void MeasureMainThread(benchmark::State& state, Frame frame)
{
    const double start = ThreadSeconds();
    for (auto _ : state)
        frame();
    if (state.iterations() > 0)
        state.counters["main_thread_us"] = (ThreadSeconds() - start) * 1e6 / static_cast<double>(state.iterations());
}

// The effects' vertex layout and index pattern, written into arrays by a plain loop: the
// yardstick an effect's rebuilt quads are timed against.
struct PlainVertex {
    float x, y, z;
    DWORD color;
    float u, v;
};

class PlainQuads {
public:
    explicit PlainQuads(std::size_t capacity) : m_vertices(capacity * 4), m_indices(capacity * 6) {}

    // The four vertices of quad `q` (its slot taken round the capacity), its six indices written.
    PlainVertex* Quad(long q)
    {
        const std::size_t slot = static_cast<std::size_t>(q) % (m_vertices.size() / 4);
        const auto first = static_cast<WORD>(slot * 4);
        WORD* i = &m_indices[slot * 6];
        i[0] = first;
        i[1] = static_cast<WORD>(first + 1);
        i[2] = static_cast<WORD>(first + 2);
        i[3] = static_cast<WORD>(first + 1);
        i[4] = static_cast<WORD>(first + 3);
        i[5] = static_cast<WORD>(first + 2);
        return &m_vertices[slot * 4];
    }
    // Keeps the writes from being optimised away.
    void Publish()
    {
        benchmark::DoNotOptimize(m_vertices.data());
        benchmark::DoNotOptimize(m_indices.data());
        benchmark::ClobberMemory();
    }

private:
    std::vector<PlainVertex> m_vertices;
    std::vector<WORD> m_indices;
};

// The counters a subject-versus-plain run reports.
struct VersusPlainCounters {
    const char* subjectMicroseconds;
    const char* plainMicroseconds;
    const char* ratio;
    const char* quads;
    const char* allocations;
};

// Runs `stepsPerRun` steps of `subject` (returning the quads it built) an iteration, then the
// same quads through `plain`; the iteration's time is the subject's. Reports both times per step,
// their ratio, quads and heap allocations per step.
template<class Subject, class Plain>
void MeasureVersusPlain(benchmark::State& state, int stepsPerRun, const VersusPlainCounters& names, Subject subject,
                        Plain plain)
{
    std::vector<long> quadsPerStep(static_cast<std::size_t>(stepsPerRun));
    double subjectSeconds = 0;
    double plainSeconds = 0;
    long allocations = 0;
    long quads = 0;
    for (auto _ : state) {
        const long allocationsBefore = AllocationCount();
        const double start = ThreadSeconds();
        for (long& q : quadsPerStep) {
            q = subject();
        }
        const double end = ThreadSeconds();
        allocations += AllocationCount() - allocationsBefore;

        const double plainStart = ThreadSeconds();
        for (const long q : quadsPerStep) {
            plain(q);
        }
        const double plainEnd = ThreadSeconds();
        for (const long q : quadsPerStep) {
            quads += q;
        }
        subjectSeconds += end - start;
        plainSeconds += plainEnd - plainStart;
        state.SetIterationTime(end - start);
    }
    const double steps = static_cast<double>(state.iterations()) * stepsPerRun;
    if (steps == 0 || subjectSeconds <= 0 || plainSeconds <= 0) {
        return;
    }
    state.counters[names.subjectMicroseconds] = subjectSeconds / steps * 1e6;
    state.counters[names.plainMicroseconds] = plainSeconds / steps * 1e6;
    state.counters[names.ratio] = subjectSeconds / plainSeconds;
    state.counters[names.quads] = static_cast<double>(quads) / steps;
    state.counters[names.allocations] = static_cast<double>(allocations) / steps;
}

} // namespace bench
