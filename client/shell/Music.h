// Background music: two streamed slots, so that one track can fade out while the next fades in.
#pragma once

struct FSOUND_STREAM;

inline constexpr int MUSIC_PLAYING = 0;
inline constexpr int MUSIC_IDLE = 1;
inline constexpr int MUSIC_FADEOUT = 3;
inline constexpr int MUSIC_FADEIN = 4;

struct sMusicSlot {
    sMusicSlot() = default;
    // Stops and closes the stream.
    ~sMusicSlot();
    sMusicSlot(const sMusicSlot&) = delete;
    sMusicSlot& operator=(const sMusicSlot&) = delete;

    FSOUND_STREAM* pStream = nullptr;
    int nState = MUSIC_IDLE;
    int nChannel = -1;
};

// The slot that is heard.
extern int g_nCurMusicSlot;

// Makes the lock and the two idle slots and sets the master volume (0-255); 1.
int InitMusic(int volume);
// Destroys both slots (stopping their streams), then the lock; safe without InitMusic; 1.
int ReleaseMusic();
// For the option window and tests: the master volume, or -1 while the player does not exist.
int GetMusicVolume();
// The state of slot 0 or 1, or -1 while the player does not exist.
int GetMusicSlotState(int slot);
