/*
 * Holds the single sound state of the process: the voices, the loaded samples and the open
 * streams, all guarded by m_state, mixed into stereo float for OpenAlOutput. A pump thread started
 * by Init refills a device output every few milliseconds. With a loopback output, the caller's
 * RenderLoopback drives the mix instead, and in both cases Mix runs with m_state held. When a
 * stream runs out during the mix, an end event is queued, and the pump later hands it to the
 * stream's callback while holding m_callbacks but not m_state. Wherever both locks are taken,
 * m_callbacks comes first, and the play hook is called after m_state has been released.
 */
#include "SoundSystem.h"

#include <algorithm>
#include <chrono>

#include "Pan.h"

namespace fmod_detail {
namespace {

// A channel handle is the voice index in the low bits and the voice's use count above them.
constexpr int kIndexBits = 12;
// Voice indexes fit in 12 bits (0 to 4095), which is why Init caps maxChannels at kIndexMask.
constexpr int kIndexMask = (1 << kIndexBits) - 1;
// Use counts go up to 2^19 - 1 = 524287, so uses << 12 plus an index stays below 2^31 and a handle
// is never negative.
constexpr std::uint32_t kMaxUses = (1u << (31 - kIndexBits)) - 1;
// A window of 4096 frames, interleaved: 8192 floats for a stereo stream.
constexpr long kStreamWindowFrames = 4096;
// The pump sleeps this long between refills unless woken. At 44,100 Hz, one 1024-frame chunk lasts
// about 23 ms.
constexpr auto kPumpInterval = std::chrono::milliseconds(5);

// Voice 5 on its third use gives (3 << 12) | 5 = 12293, and FindVoice splits that back into index
// 5 and use count 3.
int MakeHandle(std::size_t index, std::uint32_t uses)
{
    return static_cast<int>((uses << kIndexBits) | static_cast<std::uint32_t>(index));
}

} // namespace

SoundSystem& SoundSystem::Instance()
{
    // Never destroyed: global objects of other libraries free their samples from their own
    // destructors at exit, which may run after ours would have.
    static SoundSystem* const system = new SoundSystem;
    return *system;
}

bool SoundSystem::Init(int mixRate, int maxChannels)
{
    // The rate must be 8 kHz to 192 kHz, and there may be at most 4095 voices, so every index fits
    // the handle's low bits.
    if (mixRate < 8000 || mixRate > 192000 || maxChannels < 1 || maxChannels > kIndexMask) {
        return false;
    }
    std::lock_guard state(m_state);
    if (m_running) {
        return false;
    }
    // m_wantLoopback, set earlier by UseLoopback, chooses between the loopback device and the
    // default output.
    m_output = OpenAlOutput::Open(mixRate, m_wantLoopback);
    if (!m_output) {
        return false;
    }
    m_rate = mixRate;
    m_voices.assign(static_cast<std::size_t>(maxChannels), Voice{});
    m_ends.reserve(16);
    m_delivering.reserve(16);
    m_stopPump = false;
    m_running = true;
    // Started last, after every field the pump reads has been set. Once Close has joined the pump
    // it is no longer joinable, so assigning a new thread here on a later Init is allowed.
    m_pump = std::thread([this] { PumpLoop(); });
    return true;
}

void SoundSystem::Close()
{
    if (m_pump.joinable() && m_pump.get_id() == std::this_thread::get_id()) {
        return; // from inside a stream callback: the pump cannot wait for itself
    }
    {
        std::lock_guard state(m_state);
        if (!m_running) {
            return;
        }
        // The flag is set under the same lock the pump waits on, so the notify below cannot slip
        // in between the pump's check and its wait.
        m_stopPump = true;
    }
    m_wake.notify_all();
    if (m_pump.joinable()) {
        // Joined before the lists are cleared, so no refill and no delivery of end events runs
        // over freed voices or streams.
        m_pump.join();
    }
    std::lock_guard callbacks(m_callbacks);
    std::lock_guard state(m_state);
    m_voices.clear();
    m_streams.clear();
    m_samples.clear();
    m_ends.clear();
    m_output.reset();
    // With m_running false a later Init can start again, and handles from before this point are no
    // longer found.
    m_running = false;
}

FSOUND_SAMPLE* SoundSystem::LoadSample(const unsigned char* data, std::size_t size)
{
    {
        std::lock_guard state(m_state);
        if (!m_running) {
            return nullptr;
        }
    }
    // Decoding happens outside the lock so the mixer keeps running meanwhile.
    auto sample = std::make_unique<FSOUND_SAMPLE>();
    if (!DecodeImage(data, size, sample->pcm)) {
        return nullptr;
    }
    std::lock_guard state(m_state);
    // Checked again because Close may have run while the image was decoding; in that case the
    // decoded sample is dropped with its unique_ptr.
    if (!m_running) {
        return nullptr;
    }
    FSOUND_SAMPLE* handle = sample.get();
    // The sample's own address is both the map key and the handle, so a pointer can be checked
    // without dereferencing it.
    m_samples.emplace(handle, std::move(sample));
    return handle;
}

void SoundSystem::FreeSample(FSOUND_SAMPLE* sample)
{
    std::lock_guard state(m_state);
    const auto found = m_samples.find(sample);
    if (found == m_samples.end()) {
        return;
    }
    // Voices are stopped before the erase, so the mixer never reads the freed PCM.
    for (Voice& voice : m_voices) {
        if (voice.active && voice.sample == sample) {
            StopVoice(voice);
        }
    }
    m_samples.erase(found);
}

SoundSystem::Voice* SoundSystem::FindVoice(int channel)
{
    // Negative values (the -1 from a refused play, FSOUND_FREE, FSOUND_ALL) match no voice.
    if (channel < 0) {
        return nullptr;
    }
    const auto index = static_cast<std::size_t>(channel & kIndexMask);
    const auto uses = static_cast<std::uint32_t>(channel) >> kIndexBits;
    if (index >= m_voices.size()) {
        return nullptr;
    }
    Voice& voice = m_voices[index];
    // A stopped voice, or one restarted since the handle was issued (its use count has moved on),
    // rejects the old handle.
    return voice.active && voice.uses == uses ? &voice : nullptr;
}

// All voices busy: the play is refused and no channel comes back. Taking over a playing voice
// would cut a sound the player is hearing in favour of one that has not started yet.
int SoundSystem::StartVoice(FSOUND_SAMPLE* sample, FSOUND_STREAM* stream, int rate, bool paused)
{
    // Takes the lowest-numbered inactive voice.
    const auto free = std::find_if(m_voices.begin(), m_voices.end(), [](const Voice& v) { return !v.active; });
    if (free == m_voices.end()) {
        return -1;
    }
    Voice& voice = *free;
    // The count wraps from 524287 back to 1, never to 0.
    voice.uses = voice.uses >= kMaxUses ? 1 : voice.uses + 1;
    voice.active = true;
    voice.paused = paused;
    voice.volume = 255;
    voice.pan = 128;
    voice.sample = sample;
    voice.stream = stream;
    voice.position = 0.0;
    // Source frames per output frame. A 22,050 Hz sound at a 44,100 Hz mix steps 0.5, so each
    // source frame spans two output frames.
    voice.step = static_cast<double>(rate) / m_rate;
    return MakeHandle(static_cast<std::size_t>(free - m_voices.begin()), voice.uses);
}

void SoundSystem::StopVoice(Voice& voice)
{
    // The use count is left as it is. Setting active to false is enough for FindVoice to refuse
    // the old handle, and the next start bumps the count.
    if (voice.stream != nullptr) {
        voice.stream->channel = -1;
    }
    voice.active = false;
    voice.sample = nullptr;
    voice.stream = nullptr;
}

// Built while m_state is held, because it reads the voice. It yields nothing for a refused play
// (-1) or a paused voice.
std::optional<FmodPlayRecord> SoundSystem::Audible(int channel)
{
    const Voice* voice = FindVoice(channel);
    if (voice == nullptr || voice->paused) {
        return std::nullopt;
    }
    return FmodPlayRecord{channel, voice->sample, voice->stream, voice->volume, voice->pan};
}

// Runs the hook outside m_state but under its own lock, so SetPlayHook waits for any report that
// is in progress.
void SoundSystem::Report(const std::optional<FmodPlayRecord>& record)
{
    if (!record) {
        return;
    }
    std::lock_guard hook(m_hookLock);
    if (m_hook) {
        m_hook(*record);
    }
}

int SoundSystem::PlaySample(FSOUND_SAMPLE* sample, bool paused)
{
    std::optional<FmodPlayRecord> record;
    int channel = -1;
    {
        std::lock_guard state(m_state);
        if (!m_running || m_samples.find(sample) == m_samples.end()) {
            return -1;
        }
        // A sample plays at its own rate, and voice.step resamples it to the mix rate.
        channel = StartVoice(sample, nullptr, sample->pcm.rate, paused);
        record = Audible(channel);
    }
    Report(record);
    return channel;
}

bool SoundSystem::SetVolume(int channel, int volume)
{
    volume = std::clamp(volume, 0, 255);
    std::lock_guard state(m_state);
    // Inactive voices are set too, but StartVoice resets the volume to 255, so the change lasts
    // only on voices playing now. Returns false when the layer is not running.
    if (channel == FSOUND_ALL) {
        for (Voice& voice : m_voices) {
            voice.volume = volume;
        }
        return m_running;
    }
    Voice* voice = FindVoice(channel);
    if (voice == nullptr) {
        return false;
    }
    voice->volume = volume;
    return true;
}

bool SoundSystem::SetPan(int channel, int pan)
{
    pan = std::clamp(pan, 0, 255);
    std::lock_guard state(m_state);
    // As with volume, StartVoice resets the pan to 128.
    if (channel == FSOUND_ALL) {
        for (Voice& voice : m_voices) {
            voice.pan = pan;
        }
        return m_running;
    }
    Voice* voice = FindVoice(channel);
    if (voice == nullptr) {
        return false;
    }
    voice->pan = pan;
    return true;
}

bool SoundSystem::SetPaused(int channel, bool paused)
{
    std::optional<FmodPlayRecord> record;
    {
        std::lock_guard state(m_state);
        Voice* voice = FindVoice(channel);
        if (voice == nullptr) {
            return false;
        }
        // Only a change from paused to playing is reported, so a sound started paused reaches the
        // hook when it is first resumed. Pausing, or resuming a voice that was not paused, reports
        // nothing.
        const bool resumed = voice->paused && !paused;
        voice->paused = paused;
        if (resumed) {
            record = Audible(channel);
        }
    }
    Report(record);
    return true;
}

int SoundSystem::GetVolume(int channel)
{
    std::lock_guard state(m_state);
    const Voice* voice = FindVoice(channel);
    return voice != nullptr ? voice->volume : 0;
}

int SoundSystem::GetPan(int channel)
{
    std::lock_guard state(m_state);
    const Voice* voice = FindVoice(channel);
    return voice != nullptr ? voice->pan : 0;
}

bool SoundSystem::IsPlaying(int channel)
{
    std::lock_guard state(m_state);
    return FindVoice(channel) != nullptr;
}

FSOUND_STREAM* SoundSystem::FindStream(const FSOUND_STREAM* stream)
{
    // Compares pointers only, so a closed or unknown stream is simply not found.
    const auto found = std::find_if(m_streams.begin(), m_streams.end(),
                                    [stream](const std::unique_ptr<FSOUND_STREAM>& s) { return s.get() == stream; });
    return found != m_streams.end() ? found->get() : nullptr;
}

// Used for end events, which hold a serial rather than a pointer. A stream opened later may reuse
// a closed stream's address, but never its serial.
FSOUND_STREAM* SoundSystem::FindStreamBySerial(std::uint64_t serial)
{
    const auto found = std::find_if(m_streams.begin(), m_streams.end(),
                                    [serial](const std::unique_ptr<FSOUND_STREAM>& s) { return s->serial == serial; });
    return found != m_streams.end() ? found->get() : nullptr;
}

FSOUND_STREAM* SoundSystem::OpenStream(const std::string& linuxPath, unsigned int mode)
{
    {
        std::lock_guard state(m_state);
        if (!m_running) {
            return nullptr;
        }
    }
    auto stream = std::make_unique<FSOUND_STREAM>();
    // The file is opened outside the lock, as samples are decoded, and Close is checked for again
    // afterwards.
    if (!stream->decoder.Open(linuxPath)) {
        return nullptr;
    }
    stream->loop = (mode & FSOUND_LOOP_NORMAL) != 0;
    // The window holds kStreamWindowFrames frames at the stream's channel count: 4096 floats for
    // mono, 8192 for stereo.
    stream->window.resize(static_cast<std::size_t>(kStreamWindowFrames * stream->decoder.Channels()));
    std::lock_guard state(m_state);
    if (!m_running) {
        return nullptr;
    }
    stream->serial = m_nextStreamSerial++;
    m_streams.push_back(std::move(stream));
    return m_streams.back().get();
}

int SoundSystem::PlayStream(FSOUND_STREAM* stream, bool paused)
{
    std::optional<FmodPlayRecord> record;
    int channel = -1;
    {
        std::lock_guard state(m_state);
        FSOUND_STREAM* s = FindStream(stream);
        if (s == nullptr) {
            return -1;
        }
        // One voice per stream, so a play already running is cut before the restart.
        if (Voice* playing = FindVoice(s->channel)) {
            StopVoice(*playing);
        }
        if (!s->decoder.Rewind()) {
            return -1;
        }
        // With the window empty, the mixer fills it from frame 0 of the file on the first frame it
        // mixes.
        s->windowStart = 0;
        s->windowFrames = 0;
        s->atEnd = false;
        // Events queued by the previous play carry the old play serial, and DeliverEnds drops
        // them.
        ++s->playSerial;
        channel = StartVoice(nullptr, s, s->decoder.Rate(), paused);
        // This is -1 when every voice is busy; the stream then has no channel.
        s->channel = channel;
        record = Audible(channel);
    }
    Report(record);
    return channel;
}

bool SoundSystem::SetStreamMode(FSOUND_STREAM* stream, unsigned int mode)
{
    std::lock_guard state(m_state);
    FSOUND_STREAM* s = FindStream(stream);
    if (s == nullptr) {
        return false;
    }
    // LOOP_NORMAL wins when both bits are set, and with neither bit set looping stays as it was.
    // The change takes effect the next time the window reaches the end of the file.
    if ((mode & FSOUND_LOOP_NORMAL) != 0) {
        s->loop = true;
    } else if ((mode & FSOUND_LOOP_OFF) != 0) {
        s->loop = false;
    }
    return true;
}

bool SoundSystem::SetEndCallback(FSOUND_STREAM* stream, FSOUND_STREAMCALLBACK callback, void* userdata)
{
    // Holding the callback lock waits out a callback that is running now.
    std::lock_guard callbacks(m_callbacks);
    std::lock_guard state(m_state);
    FSOUND_STREAM* s = FindStream(stream);
    if (s == nullptr) {
        return false;
    }
    s->endCallback = callback;
    // The userdata is cleared together with the callback, so a later event finds nothing to call.
    s->endUserdata = callback != nullptr ? userdata : nullptr;
    return true;
}

bool SoundSystem::StopStream(FSOUND_STREAM* stream)
{
    std::lock_guard state(m_state);
    FSOUND_STREAM* s = FindStream(stream);
    if (s == nullptr) {
        return false;
    }
    // Stopping the voice directly queues no end event. The file position stays where it is;
    // PlayStream rewinds it later.
    if (Voice* voice = FindVoice(s->channel)) {
        StopVoice(*voice);
    }
    return true;
}

bool SoundSystem::CloseStream(FSOUND_STREAM* stream)
{
    // Taking the callback lock first means any delivery on the pump thread has finished with this
    // stream before the stream is erased.
    std::lock_guard callbacks(m_callbacks);
    std::lock_guard state(m_state);
    const auto found = std::find_if(m_streams.begin(), m_streams.end(),
                                    [stream](const std::unique_ptr<FSOUND_STREAM>& s) { return s.get() == stream; });
    if (found == m_streams.end()) {
        return false;
    }
    if (Voice* voice = FindVoice((*found)->channel)) {
        StopVoice(*voice);
    }
    m_streams.erase(found);
    return true;
}

void SoundSystem::SetPlayHook(FmodPlayHook hook)
{
    std::lock_guard lock(m_hookLock);
    m_hook = std::move(hook);
}

void SoundSystem::UseLoopback(bool enabled)
{
    std::lock_guard state(m_state);
    m_wantLoopback = enabled;
}

int SoundSystem::RenderLoopback(float* out, int frames)
{
    int rendered = 0;
    {
        std::lock_guard state(m_state);
        // Returns 0 for a device output, which the pump refills itself.
        if (!m_running || !m_output || !m_output->IsLoopback() || out == nullptr || frames <= 0) {
            return 0;
        }
        // Render calls Mix, which walks the voices, so it runs under m_state.
        rendered = m_output->Render(*this, out, frames);
    }
    // Wakes the pump, so end events queued during this render are delivered now rather than after
    // up to 5 ms.
    m_wake.notify_all();
    return rendered;
}

void SoundSystem::Mix(float* out, int frames)
{
    // Each call starts from silence, and every playing voice adds into it. Paused voices keep
    // their position.
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
    for (Voice& voice : m_voices) {
        if (!voice.active || voice.paused) {
            continue;
        }
        if (voice.sample != nullptr) {
            MixSampleVoice(voice, out, frames);
        } else if (voice.stream != nullptr) {
            MixStreamVoice(voice, out, frames);
        }
    }
}

void SoundSystem::MixSampleVoice(Voice& voice, float* out, int frames)
{
    const PcmSound& pcm = voice.sample->pcm;
    const std::size_t count = pcm.Frames();
    const float* s = pcm.samples.data();
    // The gains stay fixed for the whole call, so a change of volume or pan is heard from the next
    // chunk.
    const StereoGains pan = pcm.channels == 1 ? MonoPanGains(voice.pan) : StereoBalanceGains(voice.pan);
    const float level = static_cast<float>(voice.volume) / 255.0f;
    const float gl = pan.left * level;
    const float gr = pan.right * level;
    for (int f = 0; f < frames; ++f) {
        // Linear interpolation. At position 10.25, i = 10, j = 11 and frac = 0.25, so the output
        // is s[10] + 0.25 x (s[11] - s[10]). On the last frame j equals i.
        const auto i = static_cast<std::size_t>(voice.position);
        if (i >= count) {
            break;
        }
        const std::size_t j = i + 1 < count ? i + 1 : i;
        const auto frac = static_cast<float>(voice.position - static_cast<double>(i));
        if (pcm.channels == 1) {
            const float x = s[i] + (s[j] - s[i]) * frac;
            out[2 * f] += x * gl;
            out[2 * f + 1] += x * gr;
        } else {
            // Stereo samples are interleaved, so frame i sits at 2i (left) and 2i + 1 (right).
            const float l = s[2 * i] + (s[2 * j] - s[2 * i]) * frac;
            const float r = s[2 * i + 1] + (s[2 * j + 1] - s[2 * i + 1]) * frac;
            out[2 * f] += l * gl;
            out[2 * f + 1] += r * gr;
        }
        voice.position += voice.step;
    }
    // Samples do not loop. Once the position passes the last frame the voice is freed, and its
    // handle then reads as not playing.
    if (static_cast<std::size_t>(voice.position) >= count) {
        StopVoice(voice);
    }
}

bool SoundSystem::FillStreamWindow(FSOUND_STREAM& stream)
{
    const int channels = stream.decoder.Channels();
    const auto capacity = static_cast<long>(stream.window.size()) / channels;
    // If the window holds frames 0 to 4095, frame 4095 moves to slot 0, windowStart becomes 4095,
    // and up to 4095 new frames follow it.
    if (stream.windowFrames > 0) {
        // Keep the last frame: the interpolation needs it next to the first new one.
        const auto last = static_cast<std::ptrdiff_t>(stream.windowFrames - 1) * channels;
        std::copy(stream.window.begin() + last, stream.window.begin() + last + channels, stream.window.begin());
        stream.windowStart += stream.windowFrames - 1;
        stream.windowFrames = 1;
    }
    float* free = stream.window.data() + static_cast<std::ptrdiff_t>(stream.windowFrames) * channels;
    long got = stream.decoder.Read(free, capacity - stream.windowFrames);
    // At the end of the file a looping stream rewinds and reads from its first frame again.
    // windowStart keeps counting, so the last frame of one pass interpolates into the first frame
    // of the next.
    if (got == 0 && stream.loop && stream.decoder.Rewind()) {
        got = stream.decoder.Read(free, capacity - stream.windowFrames);
    }
    if (got == 0) {
        // atEnd stops further reads until PlayStream resets it.
        stream.atEnd = true;
        return false;
    }
    stream.windowFrames += got;
    return true;
}

void SoundSystem::MixStreamVoice(Voice& voice, float* out, int frames)
{
    FSOUND_STREAM& stream = *voice.stream;
    const int channels = stream.decoder.Channels();
    const StereoGains pan = channels == 1 ? MonoPanGains(voice.pan) : StereoBalanceGains(voice.pan);
    const float level = static_cast<float>(voice.volume) / 255.0f;
    const float gl = pan.left * level;
    const float gr = pan.right * level;
    for (int f = 0; f < frames; ++f) {
        const auto i = static_cast<std::int64_t>(voice.position);
        // Frame i + 1 must be in the window for the interpolation, so the window is refilled until
        // it is there or the file has ended.
        while (i + 1 >= stream.windowStart + stream.windowFrames && !stream.atEnd) {
            if (!FillStreamWindow(stream)) {
                break;
            }
        }
        const std::int64_t end = stream.windowStart + stream.windowFrames;
        // Past the last decoded frame, the end is queued for the pump, so the callback never runs
        // inside the mix.
        if (i >= end) {
            m_ends.push_back(EndEvent{stream.serial, stream.playSerial});
            StopVoice(voice);
            return;
        }
        // A slide only moves windowStart to the old last frame, which i has reached, so a is i's
        // slot in the window. b equals a on the final frame.
        const std::int64_t a = std::max<std::int64_t>(i - stream.windowStart, 0);
        const std::int64_t b = i + 1 < end ? a + 1 : a;
        const float* w = stream.window.data();
        const auto frac = static_cast<float>(voice.position - static_cast<double>(i));
        if (channels == 1) {
            const float x = w[a] + (w[b] - w[a]) * frac;
            out[2 * f] += x * gl;
            out[2 * f + 1] += x * gr;
        } else {
            const float l = w[2 * a] + (w[2 * b] - w[2 * a]) * frac;
            const float r = w[2 * a + 1] + (w[2 * b + 1] - w[2 * a + 1]) * frac;
            out[2 * f] += l * gl;
            out[2 * f + 1] += r * gr;
        }
        voice.position += voice.step;
    }
}

void SoundSystem::PumpLoop()
{
    std::unique_lock state(m_state);
    while (!m_stopPump) {
        if (!m_output->IsLoopback()) {
            // The refill calls Mix while this loop holds m_state.
            m_output->Refill(*this);
        }
        if (!m_ends.empty()) {
            // The state lock is released first because DeliverEnds takes m_callbacks and then
            // m_state, the order used everywhere else.
            state.unlock();
            DeliverEnds();
            state.lock();
            // Loops round without waiting, so events queued meanwhile are handed out at once.
            continue;
        }
        // m_state is released while waiting. Close, RenderLoopback or the 5 ms timeout wakes the
        // pump.
        m_wake.wait_for(state, kPumpInterval);
    }
}

void SoundSystem::DeliverEnds()
{
    std::lock_guard callbacks(m_callbacks);
    {
        std::lock_guard state(m_state);
        // Swapping empties m_ends in one step, so the mix can queue new events while the callbacks
        // run.
        m_delivering.swap(m_ends);
    }
    for (const EndEvent& end : m_delivering) {
        FSOUND_STREAM* stream = nullptr;
        FSOUND_STREAMCALLBACK callback = nullptr;
        void* userdata = nullptr;
        {
            std::lock_guard state(m_state);
            stream = FindStreamBySerial(end.streamSerial);
            // The event is dropped when its stream has been closed, has been played again since,
            // or has no callback.
            if (stream == nullptr || stream->playSerial != end.playSerial || stream->endCallback == nullptr) {
                continue;
            }
            callback = stream->endCallback;
            userdata = stream->endUserdata;
        }
        // Runs without the state lock, so the callback may call back into the layer.
        callback(stream, nullptr, 0, userdata);
    }
    // Cleared but not shrunk, so the next swap reuses its capacity.
    m_delivering.clear();
}

} // namespace fmod_detail
