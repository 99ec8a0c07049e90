// The music player's costs to the main thread: the zone music update that player control runs
// every frame (table look-ups only, nothing allocated), beside the empty frame; and how long
// StopMusic and PlayMusic wait when they cut a running cross-fade. Streams are a no-op stand-in.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <thread>

#include "AllocationCounter.h"
#include "IntroFrames.h"
#include "interface/Music.h"
#include "interface/MusicStreams.h"
#include "win32/Clock.h"
#include "world/MapManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

char g_streamHandle;

FSOUND_STREAM* Open(const char*, unsigned int, int, int)
{
    return reinterpret_cast<FSOUND_STREAM*>(&g_streamHandle);
}
int PlayEx(int, FSOUND_STREAM*, FSOUND_DSPUNIT*, signed char)
{
    return 1;
}
signed char SetMode(FSOUND_STREAM*, unsigned int)
{
    return 1;
}
signed char SetEndCallback(FSOUND_STREAM*, FSOUND_STREAMCALLBACK, void*)
{
    return 1;
}
signed char OnStream(FSOUND_STREAM*)
{
    return 1;
}
signed char SetVolume(int, int)
{
    return 1;
}
int GetVolume(int)
{
    return 255;
}
signed char SetPaused(int, signed char)
{
    return 1;
}

const sMusicStreamCalls kSilentStreams = {Open,     PlayEx,    SetMode,   SetEndCallback, OnStream,
                                          OnStream, SetVolume, GetVolume, SetPaused};

// The player over silent streams with the clock standing still, so fades never end by themselves.
class SilentPlayer {
public:
    SilentPlayer()
    {
        SetMusicStreamCalls(&kSilentStreams);
        SetClockSource([] { return DWORD{1000}; });
        InitMusic(255);
    }
    ~SilentPlayer()
    {
        ReleaseMusic();
        SetMusicStreamCalls(nullptr);
        SetClockSource({});
    }
    SilentPlayer(const SilentPlayer&) = delete;
    SilentPlayer& operator=(const SilentPlayer&) = delete;
};

BENCHMARK(BM_EmptyFrameRecordingDevice);

// The own character walks across map 1, through cells of several tracks, within five seconds of
// the last change: every frame looks the cell up and compares, none changes the music.
void BM_UpdateZoneMusic(benchmark::State& state)
{
    SilentPlayer player;
    auto* self = new CCharacter();
    g_pMyCharEntry = g_WorldObjectTable.Add(1, OBJ_PLAYER, self);
    g_MapManager.nMapId = 1;
    ResetZoneMusic();
    g_nZoneMusicTrack = 8;
    std::array<QuorGameEngine::Vector3, 64> path{};
    for (std::size_t i = 0; i < path.size(); ++i)
        path[i] = QuorGameEngine::Vector3(static_cast<float>(i) * 31.0f, 0.0f, -static_cast<float>(i) * 29.0f);

    std::size_t step = 0;
    const long before = AllocationCount();
    for (auto _ : state) {
        self->vPos = path[step++ & 63];
        UpdateZoneMusic(0);
    }
    const long allocations = AllocationCount() - before;
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0)
        state.SkipWithError("the zone music update allocated");
    if (g_nZoneMusicTrack != 8)
        state.SkipWithError("the music changed within five seconds");

    g_WorldObjectTable.RemoveAll();
    g_pMyCharEntry = nullptr;
    g_MapManager.nMapId = 0;
}
BENCHMARK(BM_UpdateZoneMusic);

// Time the main thread spends in StopMusic (0) or PlayMusic (1) while a cross-fade runs.
void BM_CutCrossFade(benchmark::State& state)
{
    SilentPlayer player;
    for (auto _ : state) {
        PlayMusic("a.mp3", 0);
        CrossFadeMusic("b.mp3");
        while (GetMusicSlotState(0) != MUSIC_FADEOUT || GetMusicSlotState(1) != MUSIC_FADEIN)
            std::this_thread::yield();
        const auto start = std::chrono::steady_clock::now();
        if (state.range(0) == 0)
            StopMusic();
        else
            PlayMusic("c.mp3", 0);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        StopMusic();
    }
}
BENCHMARK(BM_CutCrossFade)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
