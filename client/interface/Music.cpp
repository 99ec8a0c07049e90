#include "interface/Music.h"
#include "interface/MusicStreams.h"

#include <array>
#include <memory>
#include <mutex>
#include <system_error>

#include "win32/Clock.h"

std::atomic<int> g_nCurMusicSlot{0};
std::atomic<int> g_bMusicEnded{0};
DWORD g_dwMusicChangeTime = 0;

const char* const g_szMusicFile[MUSIC_FILE_COUNT] = {
    "sound\\bgm\\Intro01.mp3", "sound\\bgm\\01.mp3", "sound\\bgm\\02.mp3", "sound\\bgm\\03.mp3", "sound\\bgm\\04.mp3",
    "sound\\bgm\\05.mp3",      "sound\\bgm\\06.mp3", "sound\\bgm\\07.mp3", "sound\\bgm\\08.mp3", "sound\\bgm\\09.mp3",
    "sound\\bgm\\10.mp3",      "sound\\bgm\\11.mp3", "sound\\bgm\\12.mp3", "sound\\bgm\\13.mp3", "sound\\bgm\\14.mp3",
    "sound\\bgm\\15.mp3",      "sound\\bgm\\16.mp3", "sound\\bgm\\17.mp3", "sound\\bgm\\18.mp3", "sound\\bgm\\19.mp3",
    "sound\\bgm\\20.mp3",      "sound\\bgm\\21.mp3", "sound\\bgm\\22.mp3", "sound\\bgm\\23.mp3", "sound\\bgm\\24.mp3",
    "sound\\bgm\\25.mp3",      "sound\\bgm\\26.mp3", "sound\\bgm\\27.mp3", "sound\\bgm\\28.mp3", "sound\\bgm\\29.mp3",
    "sound\\bgm\\30.mp3",      "sound\\bgm\\31.mp3", "sound\\bgm\\32.mp3", "sound\\bgm\\33.mp3", "sound\\bgm\\34.mp3",
    "sound\\bgm\\35.mp3",      "sound\\bgm\\36.mp3", "sound\\bgm\\37.mp3", "sound\\bgm\\38.mp3", "sound\\bgm\\39.mp3",
    "sound\\bgm\\40.mp3",      "sound\\bgm\\41.mp3", "sound\\bgm\\42.mp3", "sound\\bgm\\43.mp3", "sound\\bgm\\44.mp3",
    "sound\\bgm\\xmas.mp3",
};

const sMusicStreamCalls g_FmodMusicStreams = {
    FSOUND_Stream_Open, FSOUND_Stream_PlayEx, FSOUND_Stream_SetMode, FSOUND_Stream_SetEndCallback,
    FSOUND_Stream_Stop, FSOUND_Stream_Close,  FSOUND_SetVolume,      FSOUND_GetVolume,
    FSOUND_SetPaused,
};

namespace {

// No loop, 16 bits, stereo, accurate MPEG.
constexpr unsigned int kStreamMode = FSOUND_LOOP_OFF | FSOUND_16BITS | FSOUND_STEREO | FSOUND_MPEGACCURATE;
constexpr int kFadeStep = 3;
// A step comes once more than this has passed since the last one.
constexpr DWORD kFadeStepMs = 10;
constexpr DWORD kFadePollMs = 1;

const sMusicStreamCalls* g_pStreams = &g_FmodMusicStreams;

struct sMusicPlayer {
    // Guards the two slots' states and nothing else; the fade threads share it. Never held
    // while calling the sound layer or joining a fade.
    std::mutex csMusic;
    // Before the slots, so that it outlives the fades they join.
    std::atomic<int> nVolume{0};
    std::array<sMusicSlot, 2> slots;
};

// Destroying it destroys the slots, then the lock.
std::unique_ptr<sMusicPlayer> g_pMusic;

int ReadState(sMusicPlayer& player, int slot)
{
    std::lock_guard<std::mutex> lock(player.csMusic);
    return player.slots[static_cast<std::size_t>(slot)].nState;
}

void WriteState(sMusicPlayer& player, int slot, int state)
{
    std::lock_guard<std::mutex> lock(player.csMusic);
    player.slots[static_cast<std::size_t>(slot)].nState = state;
}

bool Cancelled(const sMusicSlot& slot)
{
    return slot.bCancelFade.load(std::memory_order_acquire);
}

// The slot a fade thread works on, its state set to the fade's; null without a player or such
// a slot, or when the fade was cut before it began.
sMusicSlot* BeginFade(sMusicPlayer* player, int index, int state)
{
    if (player == nullptr || index < 0 || index > 1)
        return nullptr;
    sMusicSlot& slot = player->slots[static_cast<std::size_t>(index)];
    if (Cancelled(slot))
        return nullptr;
    WriteState(*player, index, state);
    return &slot;
}

// Waits until the next fade step is due; false when the slot was cancelled meanwhile.
bool AwaitFadeStep(const sMusicSlot& slot, DWORD& last)
{
    for (;;) {
        if (Cancelled(slot))
            return false;
        const DWORD now = timeGetTime();
        if (now - last > kFadeStepMs) {
            last = now;
            return true;
        }
        Sleep(kFadePollMs);
    }
}

// Waits for the slot's fade to return; true when it was cut before its end. The caller sets
// the cancel flag first when it wants the fade cut.
bool JoinFade(sMusicSlot& slot)
{
    if (!slot.fadeThread.joinable())
        return false;
    slot.fadeThread.join();
    slot.bCancelFade.store(false, std::memory_order_release);
    return !slot.bFadeFinished;
}

// Stops the slot at once: no end callback, the stream stopped, the slot idle.
void SilenceSlot(sMusicPlayer& player, int index)
{
    sMusicSlot& slot = player.slots[static_cast<std::size_t>(index)];
    if (slot.pStream != nullptr) {
        g_pStreams->SetEndCallback(slot.pStream, nullptr, nullptr);
        g_pStreams->Stop(slot.pStream);
    }
    WriteState(player, index, MUSIC_IDLE);
}

// Cuts both fades (both told first, so the wait is one poll, not two); a slot whose fade was
// cut is silenced.
void CutFades(sMusicPlayer& player)
{
    for (sMusicSlot& slot : player.slots) {
        if (slot.fadeThread.joinable())
            slot.bCancelFade.store(true, std::memory_order_release);
    }
    for (int index = 0; index < 2; ++index) {
        if (JoinFade(player.slots[static_cast<std::size_t>(index)]))
            SilenceSlot(player, index);
    }
}

// Runs the fade on the slot's own thread, after the fade it had (if any) is cut and joined.
void StartSlotFade(sMusicPlayer& player, int index, void (*fade)(int))
{
    sMusicSlot& slot = player.slots[static_cast<std::size_t>(index)];
    if (slot.fadeThread.joinable()) {
        slot.bCancelFade.store(true, std::memory_order_release);
        JoinFade(slot);
    }
    slot.bFadeFinished = false;
    slot.bFading.store(true);
    try {
        slot.fadeThread = std::thread([&slot, index, fade] {
            fade(index);
            slot.bFading.store(false);
        });
    } catch (const std::system_error&) {
        // No thread to fade with: the slot ends as a cut fade would.
        slot.bFading.store(false);
        SilenceSlot(player, index);
    }
}

// Stops and closes the slot's stream; only while no fade runs on it.
void CloseSlotStream(sMusicSlot& slot)
{
    if (slot.pStream != nullptr) {
        g_pStreams->Stop(slot.pStream);
        g_pStreams->Close(slot.pStream);
    }
    slot.pStream = nullptr;
    slot.nChannel = -1;
}

} // namespace

void SetMusicStreamCalls(const sMusicStreamCalls* calls)
{
    g_pStreams = calls != nullptr ? calls : &g_FmodMusicStreams;
}

sMusicSlot::~sMusicSlot()
{
    if (fadeThread.joinable()) {
        bCancelFade.store(true, std::memory_order_release);
        fadeThread.join();
    }
    if (pStream != nullptr) {
        g_pStreams->Stop(pStream);
        g_pStreams->Close(pStream);
    }
}

int InitMusic(int volume)
{
    ReleaseMusic();
    g_pMusic = std::make_unique<sMusicPlayer>();
    g_pMusic->nVolume.store(volume);
    g_nCurMusicSlot.store(0);
    return 1;
}

int ReleaseMusic()
{
    if (g_pMusic) {
        // Every fade ends before the slots and the lock it uses go.
        for (sMusicSlot& slot : g_pMusic->slots) {
            if (slot.fadeThread.joinable())
                slot.bCancelFade.store(true, std::memory_order_release);
        }
        for (sMusicSlot& slot : g_pMusic->slots)
            JoinFade(slot);
    }
    g_pMusic.reset();
    return 1;
}

int PlayMusic(const char* file, int bLoop)
{
    sMusicPlayer* player = g_pMusic.get();
    if (player == nullptr)
        return 0;
    CutFades(*player);
    int index = 0;
    {
        std::lock_guard<std::mutex> lock(player->csMusic);
        if (player->slots[0].nState != MUSIC_IDLE && player->slots[1].nState == MUSIC_IDLE)
            index = 1;
    }
    sMusicSlot& slot = player->slots[static_cast<std::size_t>(index)];
    CloseSlotStream(slot);
    WriteState(*player, index, MUSIC_IDLE);

    FSOUND_STREAM* stream = g_pStreams->Open(file, kStreamMode, 0, 0);
    if (stream == nullptr)
        return 1;
    if (bLoop == 1)
        g_pStreams->SetMode(stream, FSOUND_LOOP_NORMAL);
    const int channel = g_pStreams->PlayEx(FSOUND_FREE, stream, nullptr, 0);
    if (channel == -1) {
        g_pStreams->Close(stream);
        return 1;
    }
    slot.pStream = stream;
    slot.nChannel = channel;
    WriteState(*player, index, MUSIC_PLAYING);
    g_nCurMusicSlot.store(index);
    g_pStreams->SetVolume(channel, player->nVolume.load());
    return 1;
}

int CrossFadeMusic(const char* file)
{
    sMusicPlayer* player = g_pMusic.get();
    if (player == nullptr)
        return 0;
    const int current = g_nCurMusicSlot.load();
    const int other = 1 - current;
    if (ReadState(*player, current) == MUSIC_PLAYING)
        StartSlotFade(*player, current, FadeOutMusicThread);
    if (ReadState(*player, other) != MUSIC_IDLE)
        return 1;

    // An idle slot's fade, if any, has made its last change: this only collects the thread.
    sMusicSlot& slot = player->slots[static_cast<std::size_t>(other)];
    JoinFade(slot);
    CloseSlotStream(slot);
    FSOUND_STREAM* stream = g_pStreams->Open(file, kStreamMode, 0, 0);
    if (stream == nullptr)
        return 1;
    g_pStreams->SetEndCallback(stream, OnMusicStreamEnd, nullptr);
    const int channel = g_pStreams->PlayEx(FSOUND_FREE, stream, nullptr, 1);
    if (channel == -1) {
        g_pStreams->Close(stream);
        return 1;
    }
    slot.pStream = stream;
    slot.nChannel = channel;
    WriteState(*player, other, MUSIC_PLAYING);
    StartSlotFade(*player, other, FadeInMusicThread);
    return 1;
}

void StopMusic()
{
    sMusicPlayer* player = g_pMusic.get();
    if (player == nullptr)
        return;
    CutFades(*player);
    // mended: every slot that plays is stopped, not only the current one, so that nothing
    // plays afterwards
    for (int index = 0; index < 2; ++index) {
        if (ReadState(*player, index) != MUSIC_IDLE)
            SilenceSlot(*player, index);
    }
}

int SetMusicVolume(int volume)
{
    sMusicPlayer* player = g_pMusic.get();
    if (player == nullptr)
        return 0;
    player->nVolume.store(volume);
    const sMusicSlot& slot = player->slots[static_cast<std::size_t>(g_nCurMusicSlot.load())];
    if (slot.pStream != nullptr)
        g_pStreams->SetVolume(slot.nChannel, volume);
    return 1;
}

void FadeOutMusicThread(int index)
{
    sMusicPlayer* player = g_pMusic.get();
    sMusicSlot* const fading = BeginFade(player, index, MUSIC_FADEOUT);
    if (fading == nullptr)
        return;
    sMusicSlot& slot = *fading;
    int volume = g_pStreams->GetVolume(slot.nChannel);
    g_pStreams->SetEndCallback(slot.pStream, nullptr, nullptr);
    DWORD last = timeGetTime();
    for (;;) {
        if (!AwaitFadeStep(slot, last))
            return;
        if (volume <= 0)
            break;
        volume = volume > kFadeStep ? volume - kFadeStep : 0;
        g_pStreams->SetVolume(slot.nChannel, volume);
    }
    if (Cancelled(slot))
        return;
    g_pStreams->Stop(slot.pStream);
    if (Cancelled(slot))
        return;
    WriteState(*player, index, MUSIC_IDLE);
    slot.bFadeFinished = true;
}

void FadeInMusicThread(int index)
{
    sMusicPlayer* player = g_pMusic.get();
    sMusicSlot* const fading = BeginFade(player, index, MUSIC_FADEIN);
    if (fading == nullptr)
        return;
    sMusicSlot& slot = *fading;
    if (Cancelled(slot))
        return;
    g_pStreams->SetVolume(slot.nChannel, 0);
    g_pStreams->SetPaused(slot.nChannel, 0);
    int volume = 0;
    DWORD last = timeGetTime();
    for (;;) {
        if (!AwaitFadeStep(slot, last))
            return;
        if (volume >= player->nVolume.load() - kFadeStep)
            break;
        volume += kFadeStep;
        g_pStreams->SetVolume(slot.nChannel, volume);
    }
    if (Cancelled(slot))
        return;
    WriteState(*player, index, MUSIC_PLAYING);
    if (Cancelled(slot))
        return;
    // mended: this slot becomes the current one instead of the current one flipping, which is
    // the same in normal use and right when another change came in between
    g_nCurMusicSlot.store(index);
    slot.bFadeFinished = true;
}

signed char OnMusicStreamEnd(FSOUND_STREAM* /*stream*/, void* /*buffer*/, int /*length*/, void* /*userData*/)
{
    // No lock: removing or closing a stream waits for its running callback.
    g_bMusicEnded.store(1);
    return 1;
}

int GetMusicVolume()
{
    return g_pMusic ? g_pMusic->nVolume.load() : -1;
}

int GetMusicSlotState(int slot)
{
    if (!g_pMusic || slot < 0 || slot > 1)
        return -1;
    return ReadState(*g_pMusic, slot);
}

int IsMusicSlotFading(int slot)
{
    if (!g_pMusic || slot < 0 || slot > 1)
        return 0;
    return g_pMusic->slots[static_cast<std::size_t>(slot)].bFading.load() ? 1 : 0;
}
