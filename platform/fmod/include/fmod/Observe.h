// What tests and tools may see of the sound layer beyond the FMOD calls: a hook told of every
// sound that starts to be heard, and OpenAL's loopback device, rendered on demand, in place of
// an output device.
#pragma once

#include <functional>

struct FSOUND_SAMPLE;
struct FSOUND_STREAM;

// One channel that became audible: started unpaused, or unpaused. Exactly one of sample and
// stream is set. volume and pan are the channel's at that moment.
struct FmodPlayRecord {
    int channel;
    const FSOUND_SAMPLE* sample;
    const FSOUND_STREAM* stream;
    int volume;
    int pan;
};

// Called on the thread that started or unpaused the channel, after the layer's lock is
// released. An empty function removes the hook.
using FmodPlayHook = std::function<void(const FmodPlayRecord&)>;
void FmodSetPlayHook(FmodPlayHook hook);

// With loopback on, the next FSOUND_Init opens OpenAL's loopback device (stereo float at the
// mix rate): nothing plays by itself, time advances only through FmodRenderLoopback.
void FmodUseLoopback(bool enabled);
// Mixes and renders frames of interleaved stereo float through OpenAL into out (2 x frames
// values). Returns the frames rendered: 0 unless FSOUND_Init opened the loopback device.
int FmodRenderLoopback(float* out, int frames);
