// The mixer and its bookkeeping behind the FSOUND calls: voices, samples, streams, the OpenAL
// output and the thread that feeds it and delivers end-of-stream callbacks.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "fmod/Observe.h"
#include "fmod/fmod.h"

#include "Objects.h"
#include "Output.h"

namespace fmod_detail {

// A singleton whose constructor and destructor are private, so Instance is the only way to reach
// it. As a MixSource it is handed float buffers through Mix.
class SoundSystem final : public MixSource {
public:
    static SoundSystem& Instance();

    bool Init(int mixRate, int maxChannels);
    void Close();

    FSOUND_SAMPLE* LoadSample(const unsigned char* data, std::size_t size);
    void FreeSample(FSOUND_SAMPLE* sample);
    int PlaySample(FSOUND_SAMPLE* sample, bool paused);

    bool SetVolume(int channel, int volume);
    bool SetPan(int channel, int pan);
    bool SetPaused(int channel, bool paused);
    int GetVolume(int channel);
    int GetPan(int channel);
    bool IsPlaying(int channel);

    FSOUND_STREAM* OpenStream(const std::string& linuxPath, unsigned int mode);
    int PlayStream(FSOUND_STREAM* stream, bool paused);
    bool SetStreamMode(FSOUND_STREAM* stream, unsigned int mode);
    bool SetEndCallback(FSOUND_STREAM* stream, FSOUND_STREAMCALLBACK callback, void* userdata);
    bool StopStream(FSOUND_STREAM* stream);
    bool CloseStream(FSOUND_STREAM* stream);

    void SetPlayHook(FmodPlayHook hook);
    void UseLoopback(bool enabled);
    int RenderLoopback(float* out, int frames);

    void Mix(float* out, int frames) override;

private:
    // The playback state of one channel. The defaults of 255 and 128 are full volume and centre
    // pan on the FSOUND 0–255 scales.
    struct Voice {
        bool active = false;
        bool paused = false;
        std::uint32_t uses = 0;
        int volume = 255;
        int pan = 128;
        FSOUND_SAMPLE* sample = nullptr;
        FSOUND_STREAM* stream = nullptr;
        // The read position is a double, so a voice can advance by a fractional step per output
        // frame when the source rate differs from m_rate.
        double position = 0.0;
        double step = 1.0;
    };
    // Identifies a finished stream by serial numbers rather than by pointer, so that DeliverEnds
    // can look the stream up again through FindStreamBySerial.
    struct EndEvent {
        std::uint64_t streamSerial;
        std::uint64_t playSerial;
    };

    // Private, so no second mixer can exist beside Instance.
    SoundSystem() = default;
    ~SoundSystem() = default;
    // All below with m_state held.
    Voice* FindVoice(int channel);
    int StartVoice(FSOUND_SAMPLE* sample, FSOUND_STREAM* stream, int rate, bool paused);
    void StopVoice(Voice& voice);
    FSOUND_STREAM* FindStream(const FSOUND_STREAM* stream);
    FSOUND_STREAM* FindStreamBySerial(std::uint64_t serial);
    std::optional<FmodPlayRecord> Audible(int channel);
    void MixSampleVoice(Voice& voice, float* out, int frames);
    void MixStreamVoice(Voice& voice, float* out, int frames);
    bool FillStreamWindow(FSOUND_STREAM& stream);

    void Report(const std::optional<FmodPlayRecord>& record);
    void PumpLoop();
    void DeliverEnds();

    // Lock order: m_callbacks before m_state; m_hook alone.
    std::recursive_mutex m_callbacks;
    std::mutex m_state;
    // Guards m_hook only and is taken without either of the other locks, as the lock-order note
    // requires.
    std::mutex m_hookLock;
    // A std::condition_variable waits only on a std::mutex, so it cannot be paired with the
    // recursive m_callbacks.
    std::condition_variable m_wake;

    bool m_running = false;
    bool m_stopPump = false;
    bool m_wantLoopback = false;
    int m_rate = 0;
    std::unique_ptr<OpenAlOutput> m_output;
    std::vector<Voice> m_voices;
    // Keyed by the address that LoadSample hands out, so a handle passed back in can be checked
    // against the map before it is used.
    std::unordered_map<const FSOUND_SAMPLE*, std::unique_ptr<FSOUND_SAMPLE>> m_samples;
    std::vector<std::unique_ptr<FSOUND_STREAM>> m_streams;
    std::uint64_t m_nextStreamSerial = 1;
    std::vector<EndEvent> m_ends;
    std::vector<EndEvent> m_delivering;
    // The thread running PumpLoop; m_stopPump and m_wake are how it is told to finish.
    std::thread m_pump;
    FmodPlayHook m_hook;
};

} // namespace fmod_detail
