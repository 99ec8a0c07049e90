// The stream calls the music player makes, as one table, so that tests can stand in for the
// sound layer. Every entry may be called from the fade threads.
#pragma once

#include "fmod/fmod.h"

struct sMusicStreamCalls {
    FSOUND_STREAM* (*Open)(const char* name, unsigned int mode, int offset, int length);
    int (*PlayEx)(int channel, FSOUND_STREAM* stream, FSOUND_DSPUNIT* dsp, signed char paused);
    signed char (*SetMode)(FSOUND_STREAM* stream, unsigned int mode);
    signed char (*SetEndCallback)(FSOUND_STREAM* stream, FSOUND_STREAMCALLBACK callback, void* userData);
    signed char (*Stop)(FSOUND_STREAM* stream);
    signed char (*Close)(FSOUND_STREAM* stream);
    signed char (*SetVolume)(int channel, int volume);
    int (*GetVolume)(int channel);
    signed char (*SetPaused)(int channel, signed char paused);
};

// The sound layer's own calls.
extern const sMusicStreamCalls g_FmodMusicStreams;

// Replaces the calls the player makes (null: the sound layer's again). Only while no player
// exists: the fade threads read the table without a lock.
void SetMusicStreamCalls(const sMusicStreamCalls* calls);
