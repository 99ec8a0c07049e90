// Music streams: playing from files, looping, stopping, and end-of-stream callbacks that
// arrive once, on a thread of the sound layer, while other threads change volumes.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "FmodTestSupport.h"
#include "ScopedTempDir.h"
#include "writers/MusicWriter.h"

namespace {

using namespace FmodTest;
using namespace std::chrono_literals;

// What the music player opens its streams with: no loop, 16 bits, stereo, accurate MPEG.
constexpr unsigned kMusicMode = 0x20051;

// Counts end callbacks and remembers the thread they came on.
struct EndCounter {
    // Guards calls, lastStream and thread, because Callback runs on a thread of the sound layer
    // while the test reads these fields.
    std::mutex lock;
    // Notified on every callback so that WaitFor wakes up.
    std::condition_variable changed;
    int calls = 0;
    FSOUND_STREAM* lastStream = nullptr;
    // Id of the thread that ran the latest callback, compared with the test thread's id.
    std::thread::id thread;

    // Matches the end-callback signature. self is the EndCounter passed to
    // FSOUND_Stream_SetEndCallback. An end notice carries no data, hence the checks for a null
    // buffer and a zero length. Returns 1.
    static signed char Callback(FSOUND_STREAM* stream, void* buffer, int length, void* self)
    {
        auto* counter = static_cast<EndCounter*>(self);
        std::lock_guard guard(counter->lock);
        ++counter->calls;
        counter->lastStream = stream;
        counter->thread = std::this_thread::get_id();
        EXPECT_EQ(buffer, nullptr);
        EXPECT_EQ(length, 0);
        counter->changed.notify_all();
        return 1;
    }
    bool WaitFor(int expected, std::chrono::milliseconds limit)
    {
        std::unique_lock guard(lock);
        // The predicate form also returns true at once if the count was already reached, and it
        // ignores spurious wakeups. Returns false on timeout.
        return changed.wait_for(guard, limit, [&] { return calls >= expected; });
    }
    int Calls()
    {
        std::lock_guard guard(lock);
        return calls;
    }
};

// Writes a 16-bit WAV sine tone of the given frames and channels into dir and returns its path. A
// failed write is only an EXPECT failure, so the caller gets the path anyway and finds out when
// the open fails.
std::string WriteToneFile(const ScopedTempDir& dir, const char* name, int frames, int channels)
{
    const std::string path = (dir.Path() / name).string();
    EXPECT_TRUE(QuorTools::WriteBytes(
        path,
        QuorTools::MakeWave16(QuorTools::SineTone(frames, channels, kRate, kToneHz, kAmplitude), channels, kRate)));
    return path;
}

class StreamTest : public LoopbackTest {
protected:
    // Each test gets its own directory for the files it writes.
    ScopedTempDir dir;
};

TEST_F(StreamTest, EndCallbackArrivesOnceOnTheLayersThread)
{
    FSOUND_STREAM* stream = FSOUND_Stream_Open(WriteToneFile(dir, "short.wav", 3000, 2).c_str(), kMusicMode, 0, 0);
    ASSERT_NE(stream, nullptr);
    EndCounter ends;
    ASSERT_EQ(FSOUND_Stream_SetEndCallback(stream, &EndCounter::Callback, &ends), 1);
    // The last argument 0 starts the channel unpaused. -1 means no channel.
    const int channel = FSOUND_Stream_PlayEx(FSOUND_FREE, stream, nullptr, 0);
    ASSERT_NE(channel, -1);

    const std::vector<float> out = Render(8192);
    EXPECT_GT(Energy(out, 0, 0, 3000), 0.9 * kAmplitude * kAmplitude / 2 * 3000); // stereo at centre: full
    // Ten frames of slack after the file's 3000 frames; everything after that must be silent.
    EXPECT_LT(Energy(out, 0, 3010, 8192), 1e-9);
    // The callback is asynchronous, so the test waits for it in real time.
    ASSERT_TRUE(ends.WaitFor(1, 2s));
    EXPECT_EQ(FSOUND_IsPlaying(channel), 0);
    // More rendering and a pause give a second callback the chance to appear; the count must stay
    // at 1.
    Render(8192);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(ends.Calls(), 1);
    EXPECT_EQ(ends.lastStream, stream);
    EXPECT_NE(ends.thread, std::this_thread::get_id());
    EXPECT_EQ(FSOUND_Stream_Close(stream), 1);
}

TEST_F(StreamTest, LoopingStreamKeepsPlayingWithoutEnding)
{
    FSOUND_STREAM* stream = FSOUND_Stream_Open(WriteToneFile(dir, "loop.wav", 1000, 1).c_str(), kMusicMode, 0, 0);
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(FSOUND_Stream_SetMode(stream, FSOUND_LOOP_NORMAL), 1);
    EndCounter ends;
    FSOUND_Stream_SetEndCallback(stream, &EndCounter::Callback, &ends);
    const int channel = FSOUND_Stream_PlayEx(FSOUND_FREE, stream, nullptr, 0);
    // 10,000 frames make ten passes over the 1,000-frame file.
    const std::vector<float> out = Render(10000);
    // The tone restarts on a whole period, so every 1,000 frames carry the same energy.
    const double expected = kAmplitude * kAmplitude / 2 * 0.5 * 1000;
    EXPECT_NEAR(Energy(out, 0, 8000, 9000) / expected, 1.0, 0.02);
    EXPECT_EQ(FSOUND_IsPlaying(channel), 1);

    // Turning looping off while playing lets the stream end at its next end of file; 4096 frames
    // cover the rest of a pass.
    ASSERT_EQ(FSOUND_Stream_SetMode(stream, FSOUND_LOOP_OFF), 1);
    Render(4096);
    ASSERT_TRUE(ends.WaitFor(1, 2s));
    EXPECT_EQ(FSOUND_IsPlaying(channel), 0);
}

TEST_F(StreamTest, RemovedCallbackIsNotCalled)
{
    FSOUND_STREAM* stream = FSOUND_Stream_Open(WriteToneFile(dir, "quiet.wav", 500, 1).c_str(), kMusicMode, 0, 0);
    ASSERT_NE(stream, nullptr);
    EndCounter ends;
    FSOUND_Stream_SetEndCallback(stream, &EndCounter::Callback, &ends);
    FSOUND_Stream_PlayEx(FSOUND_FREE, stream, nullptr, 0);
    // Removed after play starts but before any frame is rendered, so the stream reaches its end
    // with no callback set.
    ASSERT_EQ(FSOUND_Stream_SetEndCallback(stream, nullptr, nullptr), 1);
    Render(4096);
    // A short wait, because the wait is expected to time out.
    EXPECT_FALSE(ends.WaitFor(1, 200ms));
}

TEST_F(StreamTest, StopSilencesWithoutCallbackAndPlayStartsOver)
{
    FSOUND_STREAM* stream = FSOUND_Stream_Open(WriteToneFile(dir, "stop.wav", 20000, 1).c_str(), kMusicMode, 0, 0);
    ASSERT_NE(stream, nullptr);
    EndCounter ends;
    FSOUND_Stream_SetEndCallback(stream, &EndCounter::Callback, &ends);
    const int first = FSOUND_Stream_PlayEx(FSOUND_FREE, stream, nullptr, 0);
    // Leaves 5,000 of the 20,000 frames unplayed.
    Render(15000);
    ASSERT_EQ(FSOUND_Stream_Stop(stream), 1);
    EXPECT_EQ(FSOUND_IsPlaying(first), 0);
    // From the start again: 20,000 frames of sound, not the 5,000 that were left.
    const int second = FSOUND_Stream_PlayEx(FSOUND_FREE, stream, nullptr, 0);
    ASSERT_NE(second, -1);
    const std::vector<float> out = Render(16384);
    const double perFrame = kAmplitude * kAmplitude / 2 * 0.5;
    // The first 2,048 rendered frames were mixed before the stop and the replay.
    EXPECT_NEAR(Energy(out, 0, 4096, 14096) / (perFrame * 10000), 1.0, 0.02);
    EXPECT_EQ(FSOUND_IsPlaying(second), 1);
    // Stopping does not count as reaching the end.
    EXPECT_EQ(ends.Calls(), 0);
}

TEST_F(StreamTest, TwoStreamsPlayAtOnce)
{
    FSOUND_STREAM* a = FSOUND_Stream_Open(WriteToneFile(dir, "a.wav", 20000, 1).c_str(), kMusicMode, 0, 0);
    FSOUND_STREAM* b = FSOUND_Stream_Open(WriteToneFile(dir, "b.wav", 20000, 1).c_str(), kMusicMode, 0, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Opened paused so that pan and volume are set before any frame is mixed.
    const int left = FSOUND_Stream_PlayEx(FSOUND_FREE, a, nullptr, 1);
    const int right = FSOUND_Stream_PlayEx(FSOUND_FREE, b, nullptr, 1);
    ASSERT_NE(left, right);
    FSOUND_SetPan(left, 0);
    FSOUND_SetPan(right, 255);
    // 51/255 is a gain of 0.2; its energy share, 0.2², is the 0.04 expected on channel 1.
    FSOUND_SetVolume(right, 51);
    FSOUND_SetPaused(left, 0);
    FSOUND_SetPaused(right, 0);
    const std::vector<float> out = Render(10000);
    const double full = kAmplitude * kAmplitude / 2 * 10000;
    // Fully left, the mono stream gives channel 0 its full power, not the 0.5 of a centred pan.
    EXPECT_NEAR(Energy(out, 0, 0, 10000) / full, 1.0, 0.02);
    EXPECT_NEAR(Energy(out, 1, 0, 10000) / full, 0.04, 0.002);
    EXPECT_EQ(FSOUND_GetVolume(right), 51);
}

TEST_F(StreamTest, HookSeesAStreamUnpaused)
{
    std::vector<FmodPlayRecord> records;
    FmodSetPlayHook([&records](const FmodPlayRecord& r) { records.push_back(r); });
    FSOUND_STREAM* stream = FSOUND_Stream_Open(WriteToneFile(dir, "hook.wav", 1000, 1).c_str(), kMusicMode, 0, 0);
    const int channel = FSOUND_Stream_PlayEx(FSOUND_FREE, stream, nullptr, 1);
    FSOUND_SetVolume(channel, 0);
    FSOUND_SetPaused(channel, 0);
    // Exactly one record, and it carries the volume set while paused.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].stream, stream);
    // A stream play has no sample.
    EXPECT_EQ(records[0].sample, nullptr);
    EXPECT_EQ(records[0].volume, 0);
}

TEST_F(StreamTest, Mp3StreamPlaysAndEnds)
{
    const std::string path = (dir.Path() / "music.mp3").string();
    ASSERT_TRUE(QuorTools::WriteMp3(path, QuorTools::SineTone(11025, 2, kRate, kToneHz, kAmplitude), 2, kRate));
    FSOUND_STREAM* stream = FSOUND_Stream_Open(path.c_str(), kMusicMode, 0, 0);
    ASSERT_NE(stream, nullptr);
    EndCounter ends;
    FSOUND_Stream_SetEndCallback(stream, &EndCounter::Callback, &ends);
    FSOUND_Stream_PlayEx(FSOUND_FREE, stream, nullptr, 0);
    const std::vector<float> out = Render(4096);
    // The window skips the first 2048 frames, and the bound is half of the full level, to leave
    // room for what MP3 encoding changes.
    EXPECT_GT(Energy(out, 0, 2048, 4096), 0.5 * kAmplitude * kAmplitude / 2 * 2048);
    // Renders well past the 11,025 frames of the file.
    Render(16384);
    EXPECT_TRUE(ends.WaitFor(1, 2s));
}

TEST_F(StreamTest, WindowsPathsAndMissingFiles)
{
    WriteToneFile(dir, "Intro01.wav", 100, 1);
    // The path uses a backslash separator and a different case from the file on disk, Intro01.wav.
    const std::string windowsPath = dir.Str() + "\\INTRO01.WAV";
    FSOUND_STREAM* stream = FSOUND_Stream_Open(windowsPath.c_str(), kMusicMode, 0, 0);
    EXPECT_NE(stream, nullptr);
    EXPECT_EQ(FSOUND_Stream_Open((dir.Str() + "/missing.mp3").c_str(), kMusicMode, 0, 0), nullptr);
    EXPECT_EQ(FSOUND_Stream_Close(stream), 1);
    // A second close of the same handle returns 0, and the stale handle can no longer be played.
    EXPECT_EQ(FSOUND_Stream_Close(stream), 0);
    EXPECT_EQ(FSOUND_Stream_PlayEx(FSOUND_FREE, stream, nullptr, 0), -1);
}

// The callback may close its own stream.
signed char CloseOnEnd(FSOUND_STREAM* stream, void*, int, void* closed)
{
    // Adding 10 keeps 0 meaning "not called yet": 11 means the close returned 1, 10 means it
    // returned 0.
    static_cast<std::atomic<int>*>(closed)->store(FSOUND_Stream_Close(stream) + 10);
    return 1;
}

TEST_F(StreamTest, CallbackMayCloseItsStream)
{
    FSOUND_STREAM* stream = FSOUND_Stream_Open(WriteToneFile(dir, "close.wav", 500, 1).c_str(), kMusicMode, 0, 0);
    std::atomic<int> closed{0};
    FSOUND_Stream_SetEndCallback(stream, &CloseOnEnd, &closed);
    FSOUND_Stream_PlayEx(FSOUND_FREE, stream, nullptr, 0);
    Render(4096);
    // Polls for at most 200 × 10 ms = 2 s.
    for (int i = 0; i < 200 && closed.load() == 0; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(closed.load(), 11);
    // The callback already closed the stream, so this close finds nothing to close.
    EXPECT_EQ(FSOUND_Stream_Close(stream), 0);
}

// On a real output (OpenAL's null device in CI) time runs by itself: streams end, their
// callbacks come while another thread keeps changing the channel's volume, as music fades do.
TEST(StreamOnDevice, EndsInRealTimeWhileAnotherThreadFades)
{
    // The last argument 0 keeps any driver choice already set in the environment.
    setenv("ALSOFT_DRIVERS", "null", 0);
    ScopedTempDir dir;
    // A real device instead of the loopback fixture, which is why this is a plain TEST.
    ASSERT_EQ(FSOUND_Init(kRate, 32, FSOUND_INIT_GLOBALFOCUS), 1);
    FSOUND_STREAM* stream = FSOUND_Stream_Open(WriteToneFile(dir, "fade.wav", 4410, 2).c_str(), kMusicMode, 0, 0);
    ASSERT_NE(stream, nullptr);
    EndCounter ends;
    FSOUND_Stream_SetEndCallback(stream, &EndCounter::Callback, &ends);
    // Opened paused so that the volume is 0 before the first mixed frame.
    const int channel = FSOUND_Stream_PlayEx(FSOUND_FREE, stream, nullptr, 1);
    ASSERT_NE(channel, -1);
    FSOUND_SetVolume(channel, 0);
    FSOUND_SetPaused(channel, 0);
    std::atomic<bool> done{false};
    // Each pass raises the volume by 3 from what FSOUND_GetVolume reports, racing the thread that
    // ends the stream.
    std::thread fader([&] {
        int volume = 0;
        while (!done.load()) {
            FSOUND_SetVolume(channel, volume);
            volume = FSOUND_GetVolume(channel) + 3;
            std::this_thread::sleep_for(1ms);
        }
    });
    const bool ended = ends.WaitFor(1, 5s);
    // The fader is stopped and joined before the checks and before FSOUND_Close, so no volume call
    // can overlap shutdown.
    done = true;
    fader.join();
    EXPECT_TRUE(ended);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(ends.Calls(), 1);
    EXPECT_EQ(FSOUND_IsPlaying(channel), 0);
    FSOUND_Close();
}

} // namespace
