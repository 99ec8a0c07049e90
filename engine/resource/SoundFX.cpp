// The queue of positional sounds: filled during a frame, played and emptied at its end.
#include "QuorGameEngine/Sound.h"

#include <algorithm>
#include <iterator>

#include "fmod/fmod.h"

namespace QuorGameEngine::QuorFX {

// 32 positional sound slots.
_sFX m_fx[kFXSlots];
unsigned int m_fx_number = 0;

int Add_FX(Vector3 position, FSOUND_SAMPLE* sample, LONG pan)
{
    if (m_fx_number >= kFXSlots) {
        return 0;
    }
    _sFX& fx = m_fx[m_fx_number];
    fx.position = position;
    fx.pan = pan;
    fx.sample = sample;
    ++m_fx_number;
    return 1;
}

int Del_FX(FSOUND_SAMPLE* sample)
{
    // kept: a null sample matches the first empty slot, which is "emptied" again with result 1
    for (_sFX& fx : m_fx) {
        if (fx.sample == sample) {
            fx = _sFX{};
            return 1;
        }
    }
    return 0;
}

void Clear_FX()
{
    std::fill(std::begin(m_fx), std::end(m_fx), _sFX{});
    m_fx_number = 0;
}

int Play_FX(int slot, LONG volume, LONG pan)
{
    // mended: a slot outside the queue is refused instead of read past the array
    if (slot < 0 || slot >= static_cast<int>(kFXSlots)) {
        return 0;
    }
    FSOUND_SAMPLE* sample = m_fx[slot].sample;
    if (volume == 0 || sample == nullptr) {
        return 0;
    }
    const int channel = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, 1);
    // mended: with every channel busy nothing starts, and the caller hears so
    if (channel == -1) {
        return 0;
    }
    FSOUND_SetVolume(channel, static_cast<int>(std::clamp<LONG>(volume, 0, 255)));
    FSOUND_SetPan(channel, static_cast<int>(std::clamp<LONG>(pan, 0, 255)));
    FSOUND_SetPaused(channel, 0);
    return 1;
}

} // namespace QuorGameEngine::QuorFX
