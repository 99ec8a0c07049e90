// The objects behind the DirectInput interfaces (private to the library).
#pragma once

#include "dinput/ComRef.h"
#include "dinput/DInput.h"

#include <SDL.h>

#include <array>
#include <cstdint>

namespace dinput_detail {

// Our axes: X, Y, Z, Rx, Ry, Rz and the two sliders, in SDL's axis order.
inline constexpr int kMaxAxes = 8;
inline constexpr int kMaxHats = 4;
inline constexpr int kMaxButtons = 128;
// A rumble pad's actuators are its first two axes.
inline constexpr int kMaxActuators = 2;

bool WindowHasFocus(HWND window);

// SDL's -32768..32767 spread over [low, high], rounded to the nearest step.
LONG ScaleAxis(Sint16 raw, LONG low, LONG high);
// SDL hat bits to hundredths of a degree clockwise from up; centred gives 0xFFFFFFFF.
DWORD HatToPov(Uint8 hat);

struct MotorStrengths {
    Uint16 low; // low-frequency (strong) motor, driven by the X actuator
    Uint16 high; // high-frequency (weak) motor, driven by the Y actuator
};
// actuators[i] is 0 for X, 1 for Y; directions are Cartesian.
MotorStrengths ConstantForceToMotors(LONG magnitude, DWORD axisCount, const int* actuators, const LONG* directions,
                                     DWORD gain);

class DirectInput final : public IDirectInput8 {
public:
    DirectInput();

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateDevice(const GUID& instance, IDirectInputDevice8** out, void* outer) override;
    HRESULT EnumDevices(DWORD deviceClass, DIENUMDEVICESCALLBACKA callback, void* context, DWORD flags) override;

private:
    ~DirectInput();
    ULONG m_refs = 1;
};

class ConstantForceEffect;

class JoystickDevice final : public IDirectInputDevice8 {
public:
    JoystickDevice(IDirectInput8* owner, SDL_Joystick* joystick);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT EnumObjects(DIENUMDEVICEOBJECTSCALLBACKA callback, void* context, DWORD flags) override;
    HRESULT SetProperty(DIPROPID property, const DIPROPHEADER* header) override;
    HRESULT Acquire() override;
    HRESULT Unacquire() override;
    HRESULT GetDeviceState(DWORD size, void* data) override;
    HRESULT SetDataFormat(const DIDATAFORMAT* format) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT CreateEffect(const GUID& effectType, const DIEFFECT* effect, IDirectInputEffect** out,
                         void* outer) override;
    HRESULT Poll() override;

    // For the effects.
    bool IsAcquired() const { return m_acquired; }
    // Maps an effect axis (offset or id by the DIEFF_ flag) to actuator 0 or 1, or -1.
    int ActuatorOf(DWORD axis, DWORD effectFlags) const;
    HRESULT Rumble(const ConstantForceEffect* effect, MotorStrengths motors, Uint32 milliseconds);
    void StopRumble(const ConstantForceEffect* effect);

private:
    ~JoystickDevice();
    // Unacquires when the focus or the pad is gone; true when still readable.
    bool StillAcquired();
    void DropAcquisition();
    int AxisIndex(const DIPROPHEADER& header) const;

    struct AxisRange {
        LONG low = 0;
        LONG high = 65535;
    };

    ULONG m_refs = 1;
    ComRef<IDirectInput8> m_owner;
    SDL_Joystick* m_joystick;
    int m_axes;
    int m_hats;
    int m_buttons;
    bool m_canRumble;
    std::array<AxisRange, kMaxAxes> m_ranges{};
    bool m_formatSet = false;
    HWND m_window = nullptr;
    DWORD m_cooperation = 0;
    bool m_acquired = false;
    const ConstantForceEffect* m_rumbleOwner = nullptr;
};

class ConstantForceEffect final : public IDirectInputEffect {
public:
    explicit ConstantForceEffect(JoystickDevice* device);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT SetParameters(const DIEFFECT* effect, DWORD flags) override;
    HRESULT Start(DWORD iterations, DWORD flags) override;
    HRESULT Stop() override;

private:
    ~ConstantForceEffect();

    struct Parameters {
        DWORD axisCount = 0;
        std::array<int, kMaxActuators> actuators{};
        std::array<LONG, kMaxActuators> directions{};
        LONG magnitude = 0;
        DWORD duration = 0;
        DWORD gain = DI_FFNOMINALMAX;
    };

    // Checks `effect` for the members `flags` names and merges them into `into`.
    HRESULT Merge(const DIEFFECT& effect, DWORD flags, Parameters& into) const;

    ULONG m_refs = 1;
    JoystickDevice* m_device; // one reference held
    Parameters m_params;
};

} // namespace dinput_detail
