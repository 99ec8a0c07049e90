// Starting and stopping the sound library, and the volume tables.
#include "QuorGameEngine/Sound.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "fmod/fmod.h"
#include "win32/MessageBox.h"
#include "win32/Window.h"

namespace QuorGameEngine {

int g_VolTbl[11] = {0, 25, 50, 75, 100, 125, 150, 175, 200, 255, 255};

namespace {

constexpr float kOldestVersion = 3.7f;
// "사운드 라이브러리 버전 틀림" (wrong sound library version)
constexpr const char* kWrongVersionText =
    "\xBB\xE7\xBF\xEE\xB5\xE5 \xB6\xF3\xC0\xCC\xBA\xEA\xB7\xAF\xB8\xAE \xB9\xF6\xC0\xFC \xC6\xB2\xB8\xB2";

// Hundredths of a decibel by volume: 1000 x log2(volume / 255) truncated toward zero,
// and -10000 for silence.
std::array<int, 256> MakeAttenuationTable()
{
    std::array<int, 256> table{};
    table[0] = -10000;
    for (int i = 1; i < 256; ++i) {
        table[static_cast<std::size_t>(i)] = static_cast<int>(std::trunc(1000.0 * std::log2(i / 255.0)));
    }
    return table;
}

const std::array<int, 256> g_Attenuation = MakeAttenuationTable();

} // namespace

int Init_FMOD_Sound()
{
    const float version = FSOUND_GetVersion();
    if (version < kOldestVersion) {
        char caption[64];
        std::snprintf(caption, sizeof caption, "%f", static_cast<double>(version));
        MessageBoxA(GetForegroundWindow(), kWrongVersionText, caption, MB_OK);
        return 0;
    }
    FSOUND_SetBufferSize(200);
    FSOUND_SetOutput(FSOUND_OUTPUT_DSOUND);
    FSOUND_SetDriver(0);
    FSOUND_SetMixer(0);
    // The mixer plays whatever window has the focus, so it needs no window of ours.
    FSOUND_SetHWND(nullptr);
    if (FSOUND_Init(44100, 32, FSOUND_INIT_GLOBALFOCUS) == 0) {
        return 0;
    }
    FSOUND_SetVolume(FSOUND_ALL, 255);
    return 1;
}

int UnInit_FMOD_Sound()
{
    FSOUND_Close();
    return 1;
}

int InitializeSound()
{
    Init_FMOD_Sound();
    QuorFX::Clear_FX();
    return 1;
}

int UninitializeSound()
{
    QuorSoundPak::UninitializeSoundPak();
    UnInit_FMOD_Sound();
    return 1;
}

DWORD GetSoundVolume(int volume)
{
    // mended: the table has 256 entries; other volumes take the nearest end
    const int index = std::clamp(volume, 0, 255);
    return static_cast<DWORD>(static_cast<LONG>(g_Attenuation[static_cast<std::size_t>(index)]));
}

} // namespace QuorGameEngine
