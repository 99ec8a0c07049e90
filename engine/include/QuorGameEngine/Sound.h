// Sound: starting and stopping the sound library, the volume tables both programs use, the
// sound packages (.qps) that character animations take their sounds from, and the queue of
// positional sounds that the client plays once at the end of each frame.
#pragma once

#include "QuorGameEngine/QuorMath.h"
#include "win32/Types.h"

struct FSOUND_SAMPLE;

namespace QuorGameEngine {

// Sound library volume (0-255) of each option step 0-10; steps 9 and 10 are both full.
extern int g_VolTbl[11];

// 1 when the sound library runs.
int Init_FMOD_Sound();
int UnInit_FMOD_Sound();
// Starts the library and empties the queue; 1 even without sound (the game then runs silent).
int InitializeSound();
// Unloads the sound packages, then stops the library; 1.
int UninitializeSound();
// Attenuation in hundredths of a decibel for a volume 0-255: -10000 for 0, 0 for 255, the
// value carried in a DWORD as the library's callers expect it.
DWORD GetSoundVolume(int volume);

namespace QuorSoundPak {

// Reads the index of every package in order. 1 when all were read; 0 after a message box,
// with the packages read before the failing one still indexed.
int InitializeSoundPak(const char** names, int count);
// Frees every sound, empties the index and closes the package files; 1.
int UninitializeSoundPak();
// 0 for an id no package lists (outputs untouched). Otherwise 1, with the sound loaded on
// first use (null when it cannot be; the next request tries again) and its play time.
int GetSoundBufferInstance(int id, FSOUND_SAMPLE** sample, int* playTime);

} // namespace QuorSoundPak

namespace QuorFX {

// One positional sound queued for the end of the frame.
struct _sFX {
    Vector3 position;
    LONG pan; // 0 left, 128 centre, 255 right
    FSOUND_SAMPLE* sample;
};

inline constexpr unsigned int kFXSlots = 32;

// Filled from slot 0 upward; m_fx_number counts the slots used, holes left by Del_FX included.
extern _sFX m_fx[kFXSlots];
extern unsigned int m_fx_number;

// 1 when queued, 0 when all slots of this frame are used.
int Add_FX(Vector3 position, FSOUND_SAMPLE* sample, LONG pan);
// Empties the first slot holding the sample (the count stays); 1, or 0 when none holds it.
int Del_FX(FSOUND_SAMPLE* sample);
void Clear_FX();
// Starts the slot's sound at the volume and pan (0-255). 1 when it started; 0 for volume 0,
// an empty slot, a slot outside the queue or no free channel.
int Play_FX(int slot, LONG volume, LONG pan);

} // namespace QuorFX
} // namespace QuorGameEngine
