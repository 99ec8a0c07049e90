// The constant-force effect, played as SDL rumble (the mapping is described at DIEFFECT).
#include "DInputObjects.h"

#include <algorithm>
#include <cmath>

namespace dinput_detail {

// Turns the effect's signed magnitude into the two motor strengths. With one axis the whole
// magnitude goes to that actuator. With two axes each actuator gets the magnitude times its
// direction component over the direction's length. Any other axis count leaves both motors off.
// Example: magnitude 10000, directions (3, 4), gain 10000 gives shares 6000 and 8000, which become
// motor values 39321 and 52428.
MotorStrengths ConstantForceToMotors(LONG magnitude, DWORD axisCount, const int* actuators, const LONG* directions,
                                     DWORD gain)
{
    double share[kMaxActuators] = {0.0, 0.0};
    if (axisCount == 1) {
        share[actuators[0]] = magnitude;
    } else if (axisCount == 2) {
        // A (0, 0) direction has zero length, so both shares stay 0 and the motors stay off
        // instead of dividing by zero.
        const double length = std::hypot(static_cast<double>(directions[0]), static_cast<double>(directions[1]));
        if (length > 0.0)
            for (int i = 0; i < 2; ++i)
                share[actuators[i]] = magnitude * (directions[i] / length);
    }
    // The sign is dropped, so a negative force drives a motor as hard as a positive one. Results
    // past 65535, from magnitudes above DI_FFNOMINALMAX, are capped rather than wrapped.
    const auto motor = [gain](double force) -> Uint16 {
        const double strength = std::fabs(force) * (gain / 10000.0) * (65535.0 / DI_FFNOMINALMAX);
        return strength >= 65535.0 ? Uint16{65535} : static_cast<Uint16>(std::floor(strength + 0.5));
    };
    return {motor(share[0]), motor(share[1])};
}

// The reference taken here keeps the device alive while the effect exists; the destructor gives it
// back.
ConstantForceEffect::ConstantForceEffect(JoystickDevice* device) : m_device(device)
{
    m_device->AddRef();
}

ConstantForceEffect::~ConstantForceEffect()
{
    // This stops the motors only if this effect was the last one to start them.
    m_device->StopRumble(this);
    m_device->Release();
}

ULONG ConstantForceEffect::AddRef()
{
    return ++m_refs;
}

ULONG ConstantForceEffect::Release()
{
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

// Merge validates and copies only the groups that `flags` selects. It stops at the first bad
// group, so `into` may be partly written; SetParameters passes a copy for that reason. Groups that
// are not checked here, such as sample period and trigger repeat interval, are ignored.
HRESULT ConstantForceEffect::Merge(const DIEFFECT& effect, DWORD flags, Parameters& into) const
{
    if ((flags & DIEP_AXES) != 0) {
        if (effect.cAxes < 1 || effect.cAxes > static_cast<DWORD>(kMaxActuators) || !effect.rgdwAxes)
            return DIERR_INVALIDPARAM;
        for (DWORD i = 0; i < effect.cAxes; ++i) {
            const int actuator = m_device->ActuatorOf(effect.rgdwAxes[i], effect.dwFlags);
            // The check against actuators[0] uses the value written in the first pass, so two axes
            // that map to the same motor are rejected.
            if (actuator < 0 || (i == 1 && actuator == into.actuators[0]))
                return DIERR_INVALIDPARAM;
            into.actuators[i] = actuator;
        }
        into.axisCount = effect.cAxes;
    }
    if ((flags & DIEP_DIRECTION) != 0) {
        if ((effect.dwFlags & (DIEFF_POLAR | DIEFF_SPHERICAL)) != 0)
            return DIERR_UNSUPPORTED;
        // The axis count is compared with the merged one, so DIEP_AXES given in the same call
        // takes effect first.
        if ((effect.dwFlags & DIEFF_CARTESIAN) == 0 || effect.cAxes != into.axisCount || into.axisCount == 0 ||
            !effect.rglDirection)
            return DIERR_INVALIDPARAM;
        for (DWORD i = 0; i < effect.cAxes; ++i)
            into.directions[i] = effect.rglDirection[i];
    }
    if ((flags & DIEP_TYPESPECIFICPARAMS) != 0) {
        if (effect.cbTypeSpecificParams != sizeof(DICONSTANTFORCE) || !effect.lpvTypeSpecificParams)
            return DIERR_INVALIDPARAM;
        into.magnitude = static_cast<const DICONSTANTFORCE*>(effect.lpvTypeSpecificParams)->lMagnitude;
    }
    if ((flags & DIEP_DURATION) != 0)
        into.duration = effect.dwDuration;
    if ((flags & DIEP_GAIN) != 0) {
        if (effect.dwGain > DI_FFNOMINALMAX)
            return DIERR_INVALIDPARAM;
        into.gain = effect.dwGain;
    }
    // Trigger buttons, envelopes and start delays are accepted only in their "off" form.
    if ((flags & DIEP_TRIGGERBUTTON) != 0 && effect.dwTriggerButton != DIEB_NOTRIGGER)
        return DIERR_UNSUPPORTED;
    if ((flags & DIEP_ENVELOPE) != 0 && effect.lpEnvelope)
        return DIERR_UNSUPPORTED;
    if ((flags & DIEP_STARTDELAY) != 0 && effect.dwStartDelay != 0)
        return DIERR_UNSUPPORTED;
    return DI_OK;
}

// A failed merge leaves the previous parameters untouched. DIEP_START plays the effect once,
// straight after the update.
HRESULT ConstantForceEffect::SetParameters(const DIEFFECT* effect, DWORD flags)
{
    if (!effect)
        return E_POINTER;
    if (effect->dwSize != sizeof(DIEFFECT))
        return DIERR_INVALIDPARAM;
    Parameters merged = m_params;
    const HRESULT result = Merge(*effect, flags, merged);
    if (FAILED(result))
        return result;
    m_params = merged;
    if ((flags & DIEP_START) != 0)
        return Start(1, 0);
    return DI_OK;
}

// The duration is in microseconds and is multiplied by the iteration count in 64 bits, then
// rounded up to whole milliseconds. Example: 1500 over 3 iterations is 4500, which gives 5 ms. A
// result of 0 only stops this effect's rumble. The flags argument is ignored.
HRESULT ConstantForceEffect::Start(DWORD iterations, DWORD)
{
    if (!m_device->IsAcquired())
        return DIERR_NOTEXCLUSIVEACQUIRED;
    if (iterations == 0)
        return DIERR_INVALIDPARAM;
    // The pad has one rumble output, so every start plays alone (DIES_SOLO or not).
    Uint32 milliseconds = 0xFFFF; // SDL's longest rumble
    if (m_params.duration != DI_INFINITE && iterations != DI_INFINITE) {
        const std::uint64_t total = static_cast<std::uint64_t>(m_params.duration) * iterations;
        milliseconds = static_cast<Uint32>(std::min<std::uint64_t>(0xFFFF, (total + 999) / 1000));
    }
    if (milliseconds == 0) {
        m_device->StopRumble(this);
        return DI_OK;
    }
    const MotorStrengths motors = ConstantForceToMotors(
        m_params.magnitude, m_params.axisCount, m_params.actuators.data(), m_params.directions.data(), m_params.gain);
    return m_device->Rumble(this, motors, milliseconds);
}

HRESULT ConstantForceEffect::Stop()
{
    if (!m_device->IsAcquired())
        return DIERR_NOTEXCLUSIVEACQUIRED;
    m_device->StopRumble(this);
    return DI_OK;
}

} // namespace dinput_detail
