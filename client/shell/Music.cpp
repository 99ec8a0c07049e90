/*
 * Keeps the background-music player as one heap object that InitMusic builds and ReleaseMusic
 * destroys. The queries answer -1 while it is absent, and slot states are read under the player's
 * mutex.
 */
#include "shell/Music.h"

#include <array>
#include <memory>
#include <mutex>

#include "fmod/fmod.h"

int g_nCurMusicSlot = 0;

namespace {

struct sMusicPlayer {
    // Guards the two slots' states and nothing else; the fade threads share it.
    std::mutex csMusic;
    std::array<sMusicSlot, 2> slots;
    int nVolume = 0;
};

std::unique_ptr<sMusicPlayer> g_pMusic;

} // namespace

sMusicSlot::~sMusicSlot()
{
    if (pStream != nullptr) {
        FSOUND_Stream_Stop(pStream);
        FSOUND_Stream_Close(pStream);
    }
}

int InitMusic(int volume)
{
    // A second InitMusic replaces the old player, whose slot destructors stop and close their
    // streams.
    g_pMusic = std::make_unique<sMusicPlayer>();
    g_pMusic->nVolume = volume;
    g_nCurMusicSlot = 0;
    return 1;
}

int ReleaseMusic()
{
    g_pMusic.reset();
    return 1;
}

int GetMusicVolume()
{
    return g_pMusic ? g_pMusic->nVolume : -1;
}

int GetMusicSlotState(int slot)
{
    if (!g_pMusic || slot < 0 || slot > 1)
        return -1;
    std::lock_guard<std::mutex> lock(g_pMusic->csMusic);
    return g_pMusic->slots[static_cast<std::size_t>(slot)].nState;
}
