// Background music: two streamed slots, so that one track can fade out while the next fades in,
// and the zone music that picks a track by map, cell and variant.
#pragma once

#include <atomic>
#include <thread>

#include "QuorGameEngine/QuorMath.h"
#include "win32/Types.h"

struct FSOUND_STREAM;

inline constexpr int MUSIC_PLAYING = 0;
inline constexpr int MUSIC_IDLE = 1;
inline constexpr int MUSIC_FADEOUT = 3;
inline constexpr int MUSIC_FADEIN = 4;

inline constexpr int MUSIC_FILE_COUNT = 46;
inline constexpr int ZONE_MUSIC_MAPS = 12;
inline constexpr int ZONE_MUSIC_ROWS = 8;
inline constexpr int ZONE_MUSIC_VARIANTS = 3;
inline constexpr int ZONE_MUSIC_COLUMNS = 8;

struct sMusicSlot {
    sMusicSlot() = default;
    // Cuts its fade, then stops and closes the stream.
    ~sMusicSlot();
    sMusicSlot(const sMusicSlot&) = delete;
    sMusicSlot& operator=(const sMusicSlot&) = delete;

    // pStream and nChannel change only on the main thread while no fade runs on the slot.
    FSOUND_STREAM* pStream = nullptr;
    // Guarded by the player's lock.
    int nState = MUSIC_IDLE;
    int nChannel = -1;

    // The slot's fade, if one was started; joined before the next one starts.
    std::thread fadeThread;
    // Set to cut the fade: the thread then stops before its next step or final change.
    std::atomic<bool> bCancelFade{false};
    // True from the fade's start until its thread returns.
    std::atomic<bool> bFading{false};
    // Written by the fade before it returns: it reached its end instead of being cut.
    bool bFadeFinished = false;
};

// The slot that is heard (0 or 1). The fade threads change it.
extern std::atomic<int> g_nCurMusicSlot;
// Set when a zone stream ended (from the sound layer's thread) or by the world entry.
extern std::atomic<int> g_bMusicEnded;
// timeGetTime of the last zone music change.
extern DWORD g_dwMusicChangeTime;
// The track recorded for the zone music now heard.
extern int g_nZoneMusicTrack;

// Track 0 the intro, 1 to 44 the zone tracks, 45 the winter track.
extern const char* const g_szMusicFile[MUSIC_FILE_COUNT];
// Track numbers by [map id - 1][row][variant][column].
extern const int (&g_ZoneMusicTable)[ZONE_MUSIC_MAPS][ZONE_MUSIC_ROWS][ZONE_MUSIC_VARIANTS][ZONE_MUSIC_COLUMNS];

// Makes the lock and the two idle slots and sets the master volume (0-255); a player that
// exists is released first; 1.
int InitMusic(int volume);
// Cuts every fade, then destroys both slots (stopping their streams), then the lock; safe
// without InitMusic; 1.
int ReleaseMusic();
// Starts the file at once at the master volume, looping when bLoop is 1. Cuts running fades
// first. 1 (also when the file cannot be played: its slot then stays idle); 0 without a player.
int PlayMusic(const char* file, int bLoop);
// Fades the current track out and the file in, unless the other slot is still busy; 1, or 0
// without a player.
int CrossFadeMusic(const char* file);
// Cuts running fades and stops every slot: afterwards nothing plays.
void StopMusic();
// Sets the master volume and the current slot's channel; 1, or 0 without a player.
int SetMusicVolume(int volume);

// The track of the cell at the position (x, height, z with z running negative into the map);
// 0 when the map id is outside 1 to 12 or the position has no cell.
int GetZoneMusicTrack(QuorGameEngine::Vector3 position, int variant, int mapId);
// That track's file; null when there is no track.
const char* GetZoneMusicFile(QuorGameEngine::Vector3 position, int variant, int mapId);
// The in-game scene starts with no change made and no stream ended.
void ResetZoneMusic();
// Each frame in the world with 0, once with 1 on entering a map: changes the zone music at most
// every five seconds, and picks a new track once a stream ended.
void UpdateZoneMusic(int bEnterWorld);

// The end callback of zone streams: only sets g_bMusicEnded (it takes no lock).
signed char OnMusicStreamEnd(FSOUND_STREAM* stream, void* buffer, int length, void* userData);
// The fades, each run on the slot's own thread by CrossFadeMusic.
void FadeOutMusicThread(int slot);
void FadeInMusicThread(int slot);

// For the option window and tests: the master volume, or -1 while the player does not exist.
int GetMusicVolume();
// The state of slot 0 or 1, or -1 while the player does not exist.
int GetMusicSlotState(int slot);
// 1 while a fade runs on slot 0 or 1, else 0.
int IsMusicSlotFading(int slot);
