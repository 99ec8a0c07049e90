// What the opaque FMOD handles are inside this layer.
#pragma once

#include <cstdint>
#include <vector>

#include "fmod/fmod.h"

#include "Decoder.h"

struct FSOUND_SAMPLE {
    fmod_detail::PcmSound pcm;
};

struct FSOUND_STREAM {
    fmod_detail::StreamDecoder decoder;
    std::uint64_t serial = 0; // unique over the layer's life, so a stale event finds nothing
    std::uint64_t playSerial = 0; // counts plays, so an old end never reaches a newer play
    bool loop = false;
    FSOUND_STREAMCALLBACK endCallback = nullptr;
    void* endUserdata = nullptr;
    int channel = -1; // handle while a voice plays it
    // Decoded frames [windowStart, windowStart + windowFrames) of the file, interleaved.
    std::vector<float> window;
    std::int64_t windowStart = 0;
    long windowFrames = 0;
    bool atEnd = false;
};
