/*
 * Records every music stream call the code under test makes, so tests can read back what was asked
 * and in which order. Install resets the shared state and puts the table of fake calls in place,
 * and Uninstall takes it out again. Between those two, each fake call works on one process-wide
 * State under its mutex. A handle is the address of its Stream record, and records stay until the
 * next Install even once closed, so indices and channels stay fixed. FireEnd ends a playing stream
 * and runs its registered end callback.
 */
#include "FakeMusicStreams.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>

namespace FakeMusic {

namespace {

struct State {
    std::mutex lock;
    // Held while an end callback runs; taken by the calls that must wait for one.
    std::mutex callbackLock;
    // Kept in open order and cleared only by Install, so a closed stream keeps its index;
    // callbacks is parallel to it by index.
    std::vector<std::unique_ptr<Stream>> streams;
    std::vector<FSOUND_STREAMCALLBACK> callbacks;
    std::set<std::string> missing;
    bool voicesBusy = false;
    // Counts every fake call, failed ones too, since each increments before its checks; the test
    // helpers below don't count.
    int calls = 0;
};

State& Fake()
{
    static State state;
    return state;
}

// A stream's channel is this plus its index: the third stream opened plays on 102, so no two
// streams share a channel.
constexpr int kFirstChannel = 100;

// The stream behind a handle, or -1. Called with the lock held.
int IndexOf(FSOUND_STREAM* handle)
{
    State& fake = Fake();
    for (std::size_t i = 0; i < fake.streams.size(); ++i) {
        if (reinterpret_cast<FSOUND_STREAM*>(fake.streams[i].get()) == handle)
            return static_cast<int>(i);
    }
    return -1;
}

Stream* ByHandle(FSOUND_STREAM* handle)
{
    const int index = IndexOf(handle);
    return index < 0 ? nullptr : Fake().streams[static_cast<std::size_t>(index)].get();
}

// Stop and Close don't clear the channel, so a closed stream is still found by its old one.
Stream* ByChannel(int channel)
{
    for (auto& stream : Fake().streams) {
        if (stream->channel == channel)
            return stream.get();
    }
    return nullptr;
}

FSOUND_STREAM* Open(const char* name, unsigned int mode, int, int)
{
    State& fake = Fake();
    std::lock_guard guard(fake.lock);
    ++fake.calls;
    // A refused open still counts as a call but adds no record.
    if (fake.missing.count(name) != 0)
        return nullptr;
    auto stream = std::make_unique<Stream>();
    stream->name = name;
    stream->openMode = mode;
    fake.streams.push_back(std::move(stream));
    // Keeps callbacks as long as streams, so one index reaches both.
    fake.callbacks.push_back(nullptr);
    return reinterpret_cast<FSOUND_STREAM*>(fake.streams.back().get());
}

int PlayEx(int channel, FSOUND_STREAM* handle, FSOUND_DSPUNIT*, signed char paused)
{
    State& fake = Fake();
    std::lock_guard guard(fake.lock);
    ++fake.calls;
    Stream* stream = ByHandle(handle);
    // Only a free-channel request on a known, unclosed stream with voices available plays; every
    // play sets the volume back to 255.
    if (stream == nullptr || channel != FSOUND_FREE || fake.voicesBusy || stream->closed)
        return -1;
    stream->channel = kFirstChannel + IndexOf(handle);
    stream->volume = 255;
    stream->playing = true;
    stream->paused = paused != 0;
    stream->events.push_back(paused != 0 ? "play paused" : "play");
    return stream->channel;
}

signed char SetMode(FSOUND_STREAM* handle, unsigned int mode)
{
    State& fake = Fake();
    std::lock_guard guard(fake.lock);
    ++fake.calls;
    Stream* stream = ByHandle(handle);
    if (stream == nullptr)
        return 0;
    // Only logged; openMode keeps the mode given to Open.
    stream->events.push_back("mode " + std::to_string(mode));
    return 1;
}

signed char SetEndCallback(FSOUND_STREAM* handle, FSOUND_STREAMCALLBACK callback, void*)
{
    State& fake = Fake();
    // callbackLock is taken before lock here, in Close and in FireEnd alike; waiting on it means a
    // callback can't be changed while FireEnd runs one.
    std::lock_guard wait(fake.callbackLock);
    std::lock_guard guard(fake.lock);
    ++fake.calls;
    const int index = IndexOf(handle);
    if (index < 0)
        return 0;
    fake.callbacks[static_cast<std::size_t>(index)] = callback;
    Stream& stream = *fake.streams[static_cast<std::size_t>(index)];
    stream.hasCallback = callback != nullptr;
    stream.events.push_back(callback != nullptr ? "callback on" : "callback off");
    return 1;
}

signed char Stop(FSOUND_STREAM* handle)
{
    State& fake = Fake();
    std::lock_guard guard(fake.lock);
    ++fake.calls;
    Stream* stream = ByHandle(handle);
    if (stream == nullptr)
        return 0;
    // Channel and callback stay, so the stream can be played again.
    stream->playing = false;
    stream->events.push_back("stop");
    return 1;
}

signed char Close(FSOUND_STREAM* handle)
{
    State& fake = Fake();
    std::lock_guard wait(fake.callbackLock);
    std::lock_guard guard(fake.lock);
    ++fake.calls;
    const int index = IndexOf(handle);
    if (index < 0)
        return 0;
    // The record stays, so Streams still reports it and a later PlayEx on it returns -1.
    Stream& stream = *fake.streams[static_cast<std::size_t>(index)];
    stream.playing = false;
    stream.closed = true;
    stream.hasCallback = false;
    fake.callbacks[static_cast<std::size_t>(index)] = nullptr;
    stream.events.push_back("close");
    return 1;
}

signed char SetVolume(int channel, int volume)
{
    State& fake = Fake();
    std::lock_guard guard(fake.lock);
    ++fake.calls;
    Stream* stream = ByChannel(channel);
    if (stream == nullptr)
        return 0;
    // The stored volume is clamped but the event keeps the asked value: 300 stores 255 and logs
    // volume 300.
    stream->volume = std::clamp(volume, 0, 255);
    stream->events.push_back("volume " + std::to_string(volume));
    return 1;
}

int GetVolume(int channel)
{
    State& fake = Fake();
    std::lock_guard guard(fake.lock);
    ++fake.calls;
    Stream* stream = ByChannel(channel);
    if (stream == nullptr)
        return 0;
    stream->events.push_back("get volume");
    return stream->volume;
}

signed char SetPaused(int channel, signed char paused)
{
    State& fake = Fake();
    std::lock_guard guard(fake.lock);
    ++fake.calls;
    Stream* stream = ByChannel(channel);
    if (stream == nullptr)
        return 0;
    stream->paused = paused != 0;
    // to_string takes the signed char as an int, so the event reads pause 1, not a character.
    stream->events.push_back("pause " + std::to_string(paused));
    return 1;
}

// Positional, so the order must follow the fields of sMusicStreamCalls.
const sMusicStreamCalls kFakeCalls = {Open,  PlayEx,    SetMode,   SetEndCallback, Stop,
                                      Close, SetVolume, GetVolume, SetPaused};

} // namespace

std::vector<int> Stream::Volumes() const
{
    std::vector<int> volumes;
    for (const std::string& event : events) {
        // A prefix test; substr(7) drops the seven characters of volume and its space, leaving the
        // asked value, unclamped.
        if (event.rfind("volume ", 0) == 0)
            volumes.push_back(std::stoi(event.substr(7)));
    }
    return volumes;
}

int Stream::Find(const std::string& event) const
{
    const auto found = std::find(events.begin(), events.end(), event);
    return found == events.end() ? -1 : static_cast<int>(found - events.begin());
}

void Install()
{
    State& fake = Fake();
    {
        std::lock_guard guard(fake.lock);
        fake.streams.clear();
        fake.callbacks.clear();
        fake.missing.clear();
        fake.voicesBusy = false;
        fake.calls = 0;
    }
    // The state is reset before the table goes in, so the first call meets an empty fake.
    SetMusicStreamCalls(&kFakeCalls);
}

void Uninstall()
{
    SetMusicStreamCalls(nullptr);
}

void SetMissing(const std::string& name)
{
    std::lock_guard guard(Fake().lock);
    Fake().missing.insert(name);
}

void SetVoicesBusy(bool busy)
{
    std::lock_guard guard(Fake().lock);
    Fake().voicesBusy = busy;
}

std::vector<Stream> Streams()
{
    std::lock_guard guard(Fake().lock);
    std::vector<Stream> copies;
    for (const auto& stream : Fake().streams)
        copies.push_back(*stream);
    return copies;
}

Stream StreamNamed(const std::string& name)
{
    std::lock_guard guard(Fake().lock);
    // The earliest opened stream of that name, or a default Stream when none has it.
    for (const auto& stream : Fake().streams) {
        if (stream->name == name)
            return *stream;
    }
    return Stream{};
}

int OpenCount()
{
    std::lock_guard guard(Fake().lock);
    return static_cast<int>(Fake().streams.size());
}

int CallCount()
{
    std::lock_guard guard(Fake().lock);
    return Fake().calls;
}

bool FireEnd(const std::string& name)
{
    State& fake = Fake();
    // Held for the whole call, callback included, so SetEndCallback and Close wait until it ends.
    std::lock_guard running(fake.callbackLock);
    FSOUND_STREAMCALLBACK callback = nullptr;
    FSOUND_STREAM* handle = nullptr;
    {
        std::lock_guard guard(fake.lock);
        for (std::size_t i = 0; i < fake.streams.size(); ++i) {
            Stream& stream = *fake.streams[i];
            // Only a playing, unclosed stream of that name can end; the first such one is taken.
            if (stream.name != name || !stream.playing || stream.closed)
                continue;
            stream.playing = false;
            stream.events.push_back("end");
            callback = fake.callbacks[i];
            handle = reinterpret_cast<FSOUND_STREAM*>(&stream);
            break;
        }
        if (handle == nullptr)
            return false;
    }
    // Run after the data lock is released, so the callback can make the fake calls that take only
    // lock; true comes back even when no callback was set.
    if (callback != nullptr)
        callback(handle, nullptr, 0, nullptr);
    return true;
}

} // namespace FakeMusic
