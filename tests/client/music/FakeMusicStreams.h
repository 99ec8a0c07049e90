// A stand-in for the sound layer's stream calls. It records what the music player does to each
// stream (and its channel) as a list of events, and fires end callbacks from any thread with
// the layer's promise: removing a callback or closing a stream waits for a running callback.
#pragma once

#include <string>
#include <vector>

#include "interface/MusicStreams.h"

namespace FakeMusic {

// One opened stream. Events, in order: "mode 2", "callback on", "callback off",
// "play paused" or "play", "volume N", "get volume", "pause 0", "stop", "close".
struct Stream {
    std::string name;
    unsigned int openMode = 0;
    int channel = -1;
    int volume = 255;
    bool playing = false; // played and neither stopped, ended nor closed
    bool paused = false;
    bool closed = false;
    bool hasCallback = false;
    std::vector<std::string> events;

    // The volumes set on its channel, in order.
    std::vector<int> Volumes() const;
    // Index of the first event equal to `event`, or -1.
    int Find(const std::string& event) const;
};

// Installs the fake as the player's stream calls, forgetting every earlier stream.
void Install();
// Puts the sound layer's calls back.
void Uninstall();

// Opening these names fails.
void SetMissing(const std::string& name);
// While set, every play call finds no free voice.
void SetVoicesBusy(bool busy);

// Copies of the streams opened so far, in order of opening.
std::vector<Stream> Streams();
Stream StreamNamed(const std::string& name);
int OpenCount();
// Number of calls on any stream or channel so far.
int CallCount();

// The stream reaches its end: it stops playing and its end callback, if any, runs on the
// calling thread. False when the stream is unknown, closed or not playing.
bool FireEnd(const std::string& name);

} // namespace FakeMusic
