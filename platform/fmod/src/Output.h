// The OpenAL end of the mixer: one source fed with a queue of stereo float buffers, on an
// output device (null output included) or on the loopback device rendered by the caller.
#pragma once

#include <memory>
#include <vector>

namespace fmod_detail {

// Whatever fills the buffers: frames of interleaved stereo float.
class MixSource {
public:
    virtual void Mix(float* out, int frames) = 0;

protected:
    ~MixSource() = default;
};

class OpenAlOutput {
public:
    static constexpr int kChunkFrames = 1024;

    // Null when OpenAL cannot open the device or lacks float buffers.
    static std::unique_ptr<OpenAlOutput> Open(int rate, bool loopback);
    ~OpenAlOutput();
    OpenAlOutput(const OpenAlOutput&) = delete;
    OpenAlOutput& operator=(const OpenAlOutput&) = delete;

    bool IsLoopback() const { return m_loopback; }
    // Output device: refills the buffers OpenAL has played and restarts after an underrun.
    void Refill(MixSource& source);
    // Loopback device: mixes as much as it renders; out holds 2 x frames values.
    int Render(MixSource& source, float* out, int frames);

private:
    struct Device;
    OpenAlOutput(std::unique_ptr<Device> device, bool loopback);
    void QueueChunk(MixSource& source, unsigned buffer);
    void KeepPlaying();
    // Buffers the source has finished go back to the idle list.
    void ReclaimPlayed();

    std::unique_ptr<Device> m_device;
    bool m_loopback;
    std::vector<unsigned> m_idle; // buffers not queued
    std::vector<float> m_chunk;
};

} // namespace fmod_detail
