/*
 * Drives one OpenAL source through a small ring of buffers, each filled with kChunkFrames stereo
 * float frames taken from a MixSource. On a normal device the caller runs Refill now and then; it
 * takes back the buffers that have played, fills every idle one and restarts the source after an
 * underrun. On a loopback device Render does the same in steps of at most one chunk and has OpenAL
 * render the result into the caller's array. Device owns every OpenAL object, so a failure
 * anywhere in Open just drops it, and its destructor frees whatever had been created.
 */
#include "Output.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <array>

namespace fmod_detail {
namespace {

constexpr int kBufferCount = 4; // about 93 ms queued at 44,100 Hz

} // namespace

struct OpenAlOutput::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    ALuint source = 0;
    std::array<ALuint, kBufferCount> buffers{};
    bool haveSource = false;
    bool haveBuffers = false;
    // Set only for a loopback device; Render calls it.
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    // The stereo float32 buffer format, looked up by name at run time from the AL_EXT_FLOAT32
    // extension.
    ALenum format = AL_NONE;
    int rate = 0;

    // The context is made current first because source and buffer calls act on the current
    // context. The source is stopped and its queue cleared (AL_BUFFER 0) before its buffers are
    // deleted.
    ~Device()
    {
        if (context != nullptr) {
            alcMakeContextCurrent(context);
            if (haveSource) {
                alSourceStop(source);
                alSourcei(source, AL_BUFFER, 0);
                alDeleteSources(1, &source);
            }
            if (haveBuffers) {
                alDeleteBuffers(kBufferCount, buffers.data());
            }
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device != nullptr) {
            alcCloseDevice(device);
        }
    }
};

std::unique_ptr<OpenAlOutput> OpenAlOutput::Open(int rate, bool loopback)
{
    auto device = std::make_unique<Device>();
    device->rate = rate;
    // Entries past the list stay zero, and the zero ends the attribute list. The larger size
    // leaves room for the loopback list below.
    std::array<ALCint, 11> attributes{ALC_FREQUENCY, rate, 0};
    if (loopback) {
        if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_FALSE) {
            return nullptr;
        }
        auto openLoopback =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        device->renderSamples =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (openLoopback == nullptr || device->renderSamples == nullptr) {
            return nullptr;
        }
        device->device = openLoopback(nullptr);
        // A loopback context needs its format spelled out. Stereo float at the mix rate matches
        // the 2 x frames floats that Render writes. HRTF is turned off here and on the normal
        // device, so the panned mix is not filtered a second time.
        attributes = {ALC_FORMAT_CHANNELS_SOFT,
                      ALC_STEREO_SOFT,
                      ALC_FORMAT_TYPE_SOFT,
                      ALC_FLOAT_SOFT,
                      ALC_FREQUENCY,
                      rate,
                      ALC_HRTF_SOFT,
                      ALC_FALSE,
                      0};
    } else {
        device->device = alcOpenDevice(nullptr);
        attributes = {ALC_FREQUENCY, rate, ALC_HRTF_SOFT, ALC_FALSE, 0};
    }
    if (device->device == nullptr) {
        return nullptr;
    }
    device->context = alcCreateContext(device->device, attributes.data());
    if (device->context == nullptr || alcMakeContextCurrent(device->context) == ALC_FALSE) {
        return nullptr;
    }
    if (alIsExtensionPresent("AL_EXT_FLOAT32") == AL_FALSE) {
        return nullptr;
    }
    device->format = alGetEnumValue("AL_FORMAT_STEREO_FLOAT32");
    // Clears any earlier error, so the two checks below see only errors from the generating calls.
    alGetError();
    alGenSources(1, &device->source);
    device->haveSource = alGetError() == AL_NO_ERROR;
    alGenBuffers(kBufferCount, device->buffers.data());
    device->haveBuffers = alGetError() == AL_NO_ERROR;
    if (!device->haveSource || !device->haveBuffers || device->format == AL_NONE || device->format == 0) {
        return nullptr;
    }
    // The mix is already stereo: hand its channels to the speakers unchanged.
    alSourcei(device->source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(device->source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    if (alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE) {
        alSourcei(device->source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    }
    return std::unique_ptr<OpenAlOutput>(new OpenAlOutput(std::move(device), loopback));
}

OpenAlOutput::OpenAlOutput(std::unique_ptr<Device> device, bool loopback)
    : m_device(std::move(device)),
      m_loopback(loopback),
      m_chunk(static_cast<std::size_t>(kChunkFrames) * 2)
{
    // Every buffer starts idle, so the first Refill or Render queues from a full idle list.
    m_idle.assign(m_device->buffers.begin(), m_device->buffers.end());
}

OpenAlOutput::~OpenAlOutput() = default;

// Mixes one chunk of kChunkFrames x 2 floats (8192 bytes) into the given buffer and appends it to
// the source's queue.
void OpenAlOutput::QueueChunk(MixSource& source, unsigned buffer)
{
    source.Mix(m_chunk.data(), kChunkFrames);
    const ALuint name = buffer;
    alBufferData(name, m_device->format, m_chunk.data(), static_cast<ALsizei>(m_chunk.size() * sizeof(float)),
                 m_device->rate);
    alSourceQueueBuffers(m_device->source, 1, &name);
}

// A source that has run out of queued buffers stops by itself, and playing it again resumes with
// the buffers just queued. A source that was never started is in its initial state and is started
// the same way.
void OpenAlOutput::KeepPlaying()
{
    ALint state = AL_STOPPED;
    alGetSourcei(m_device->source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) {
        alSourcePlay(m_device->source);
    }
}

// Unqueues finished buffers one at a time. OpenAL unqueues from the front, in play order.
void OpenAlOutput::ReclaimPlayed()
{
    ALint processed = 0;
    alGetSourcei(m_device->source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
        ALuint name = 0;
        alSourceUnqueueBuffers(m_device->source, 1, &name);
        m_idle.push_back(name);
    }
}

// Each call tops the queue up to all kBufferCount buffers, so the gaps between calls may last up
// to about four chunks of playing time before an underrun.
void OpenAlOutput::Refill(MixSource& source)
{
    ReclaimPlayed();
    while (!m_idle.empty()) {
        QueueChunk(source, m_idle.back());
        m_idle.pop_back();
    }
    KeepPlaying();
}

// Works in steps of at most one chunk. Asked for 2500 frames, it renders 1024, then 1024, then
// 452, checking the queue before each step. The output offset is done x 2 because each frame is
// two floats.
int OpenAlOutput::Render(MixSource& source, float* out, int frames)
{
    int done = 0;
    while (done < frames) {
        ReclaimPlayed();
        // Two chunks ahead, so a render of one chunk never runs dry.
        while (m_idle.size() > kBufferCount - 2) {
            // With four buffers this queues until no more than two are idle, so at least two stay
            // queued.
            QueueChunk(source, m_idle.back());
            m_idle.pop_back();
        }
        KeepPlaying();
        const int n = std::min(frames - done, kChunkFrames);
        // Rendering consumes the queued buffers, and the next ReclaimPlayed returns the played
        // ones to the idle list.
        m_device->renderSamples(m_device->device, out + static_cast<std::ptrdiff_t>(done) * 2, n);
        done += n;
    }
    return done;
}

} // namespace fmod_detail
