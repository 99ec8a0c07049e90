// A game controller device over one SDL joystick.
#include "DInputObjects.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// SetDataFormat compares by address, so callers must pass this object itself, not a copy.
const DIDATAFORMAT c_dfDIJoystick2 = {sizeof(DIDATAFORMAT), 0, DIDF_ABSAXIS, sizeof(DIJOYSTATE2), 0, nullptr};

namespace dinput_detail {

namespace {

// Indexed like DIJOYSTATE2's axis fields; both sliders share one name.
constexpr const char* kAxisNames[kMaxAxes] = {"X Axis",     "Y Axis",     "Z Axis", "X Rotation",
                                              "Y Rotation", "Z Rotation", "Slider", "Slider"};

int Clamp(int count, int most)
{
    // Negative counts (SDL's error value) become 0; larger counts are cut to what DIJOYSTATE2 can
    // hold.
    return std::clamp(count, 0, most);
}

} // namespace

// Maps 0..65535 onto low..high and rounds to the nearest step. Adding 65535 over a divisor of
// 2·65535 adds one half before the truncation. Example: raw 0 with range -1000..1000 gives step
// 32768 and scaled 1000, so the result is 0. Raw -32768 gives exactly low, and 32767 gives exactly
// high.
LONG ScaleAxis(Sint16 raw, LONG low, LONG high)
{
    const std::int64_t step = static_cast<std::int64_t>(raw) + 32768; // 0..65535
    const std::int64_t span = static_cast<std::int64_t>(high) - low;
    const std::int64_t scaled = (step * span * 2 + 65535) / (2 * 65535);
    return static_cast<LONG>(low + scaled);
}

DWORD HatToPov(Uint8 hat)
{
    switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    // Centred, and any bit combination that is not one of the eight directions, reads as centred.
    default: return 0xFFFFFFFF;
    }
}

// Counts are clamped to DIJOYSTATE2's arrays, and rumble support is read once here. The owner gets
// a reference that is held in m_owner.
JoystickDevice::JoystickDevice(IDirectInput8* owner, SDL_Joystick* joystick)
    : m_joystick(joystick),
      m_axes(Clamp(SDL_JoystickNumAxes(joystick), kMaxAxes)),
      m_hats(Clamp(SDL_JoystickNumHats(joystick), kMaxHats)),
      m_buttons(Clamp(SDL_JoystickNumButtons(joystick), kMaxButtons)),
      m_canRumble(SDL_JoystickHasRumble(joystick) == SDL_TRUE)
{
    owner->AddRef();
    m_owner = ComRef<IDirectInput8>(owner);
}

JoystickDevice::~JoystickDevice()
{
    // Someone may have shut SDL down under us; its joysticks are gone then.
    if (SDL_WasInit(SDL_INIT_JOYSTICK)) {
        if (m_rumbleOwner)
            SDL_JoystickRumble(m_joystick, 0, 0, 0);
        SDL_JoystickClose(m_joystick);
    }
}

ULONG JoystickDevice::AddRef()
{
    return ++m_refs;
}

ULONG JoystickDevice::Release()
{
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

// The low byte of flags selects the kinds; DIDFT_ALL or any of the axis, button and POV bits lists
// them. Objects come in the order axes, buttons, hats. DIENUM_STOP ends the listing with DI_OK.
// With DIDFT_FFACTUATOR only the actuator axes are listed.
HRESULT JoystickDevice::EnumObjects(DIENUMDEVICEOBJECTSCALLBACKA callback, void* context, DWORD flags)
{
    if (!callback)
        return DIERR_INVALIDPARAM;
    const DWORD kinds = flags & 0xFF;
    const bool onlyActuators = (flags & DIDFT_FFACTUATOR) != 0;
    // The actuators are the first one or two axes, and only when SDL reports rumble.
    const int actuators = m_canRumble ? std::min(m_axes, kMaxActuators) : 0;

    DIDEVICEOBJECTINSTANCEA object{};
    object.dwSize = sizeof object;
    if (kinds == DIDFT_ALL || (kinds & DIDFT_AXIS) != 0) {
        for (int i = 0; i < m_axes; ++i) {
            const bool actuator = i < actuators;
            if (onlyActuators && !actuator)
                continue;
            // Four bytes per axis matches DIJOYSTATE2: lX at 0, and the sliders at 24 and 28.
            object.dwOfs = static_cast<DWORD>(4 * i);
            object.dwType =
                DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(static_cast<DWORD>(i)) | (actuator ? DIDFT_FFACTUATOR : 0);
            object.dwFlags = actuator ? DIDOI_FFACTUATOR : 0;
            std::snprintf(object.tszName, sizeof object.tszName, "%s", kAxisNames[i]);
            if (callback(&object, context) == DIENUM_STOP)
                return DI_OK;
        }
    }
    if (onlyActuators)
        return DI_OK;
    if (kinds == DIDFT_ALL || (kinds & DIDFT_BUTTON) != 0) {
        for (int i = 0; i < m_buttons; ++i) {
            object.dwOfs = DIJOFS_BUTTON(static_cast<DWORD>(i));
            object.dwType = DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(static_cast<DWORD>(i));
            object.dwFlags = 0;
            std::snprintf(object.tszName, sizeof object.tszName, "Button %d", i);
            if (callback(&object, context) == DIENUM_STOP)
                return DI_OK;
        }
    }
    if (kinds == DIDFT_ALL || (kinds & DIDFT_POV) != 0) {
        for (int i = 0; i < m_hats; ++i) {
            object.dwOfs = DIJOFS_POV(static_cast<DWORD>(i));
            object.dwType = DIDFT_POV | DIDFT_MAKEINSTANCE(static_cast<DWORD>(i));
            object.dwFlags = 0;
            std::snprintf(object.tszName, sizeof object.tszName, "Hat %d", i);
            if (callback(&object, context) == DIENUM_STOP)
                return DI_OK;
        }
    }
    return DI_OK;
}

// -1 for every axis, the axis index, or -2 when the header names no axis.
int JoystickDevice::AxisIndex(const DIPROPHEADER& header) const
{
    // By offset, dwObj must fall on an axis field (example: 8 gives axis 2, Z). By id, it needs
    // the axis type bit and an instance below the axis count. A header naming no axis, or anything
    // else, gets -2.
    switch (header.dwHow) {
    case DIPH_DEVICE: return -1;
    case DIPH_BYOFFSET:
        if (header.dwObj % 4 == 0 && header.dwObj / 4 < static_cast<DWORD>(m_axes))
            return static_cast<int>(header.dwObj / 4);
        return -2;
    case DIPH_BYID:
        if ((header.dwObj & DIDFT_AXIS) != 0 && DIDFT_GETINSTANCE(header.dwObj) < static_cast<DWORD>(m_axes))
            return static_cast<int>(DIDFT_GETINSTANCE(header.dwObj));
        return -2;
    default: return -2;
    }
}

// Only DIPROP_RANGE and DIPROP_AUTOCENTER are understood. A range needs lMin < lMax, can only be
// set while unacquired, and applies to one axis or to all of them. Ranges are kept across later
// acquisitions.
HRESULT JoystickDevice::SetProperty(DIPROPID property, const DIPROPHEADER* header)
{
    if (!header)
        return E_POINTER;
    if (header->dwHeaderSize != sizeof(DIPROPHEADER))
        return DIERR_INVALIDPARAM;

    if (property == DIPROP_RANGE) {
        if (header->dwSize != sizeof(DIPROPRANGE))
            return DIERR_INVALIDPARAM;
        if (m_acquired)
            return DIERR_ACQUIRED;
        // The cast is valid only because dwSize was checked to be a whole DIPROPRANGE.
        const auto& range = *reinterpret_cast<const DIPROPRANGE*>(header);
        if (range.lMin >= range.lMax || (header->dwHow == DIPH_DEVICE && header->dwObj != 0))
            return DIERR_INVALIDPARAM;
        const int axis = AxisIndex(*header);
        if (axis == -2)
            return DIERR_OBJECTNOTFOUND;
        for (int i = 0; i < m_axes; ++i)
            if (axis == -1 || axis == i)
                m_ranges[static_cast<std::size_t>(i)] = {range.lMin, range.lMax};
        return DI_OK;
    }
    if (property == DIPROP_AUTOCENTER) {
        if (header->dwSize != sizeof(DIPROPDWORD) || header->dwHow != DIPH_DEVICE || header->dwObj != 0)
            return DIERR_INVALIDPARAM;
        const DWORD value = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
        if (value != DIPROPAUTOCENTER_OFF && value != DIPROPAUTOCENTER_ON)
            return DIERR_INVALIDPARAM;
        // Accepted and dropped: a rumble pad has no centring spring to switch.
        return m_canRumble ? DI_OK : DIERR_UNSUPPORTED;
    }
    return DIERR_UNSUPPORTED;
}

HRESULT JoystickDevice::SetDataFormat(const DIDATAFORMAT* format)
{
    // The format cannot change while acquired. Acquire and GetDeviceState need it to be set first.
    if (m_acquired)
        return DIERR_ACQUIRED;
    if (format != &c_dfDIJoystick2)
        return DIERR_INVALIDPARAM;
    m_formatSet = true;
    return DI_OK;
}

// Exactly one ownership bit and one foreground/background bit are allowed, and no others.
// Exclusive or foreground levels need a window; non-exclusive background accepts a null one.
HRESULT JoystickDevice::SetCooperativeLevel(HWND window, DWORD flags)
{
    if (m_acquired)
        return DIERR_ACQUIRED;
    const DWORD ownership = flags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
    const DWORD when = flags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
    if ((flags & ~(ownership | when)) != 0 || (ownership != DISCL_EXCLUSIVE && ownership != DISCL_NONEXCLUSIVE) ||
        (when != DISCL_FOREGROUND && when != DISCL_BACKGROUND))
        return DIERR_INVALIDPARAM;
    if (!window && (flags & (DISCL_EXCLUSIVE | DISCL_FOREGROUND)) != 0)
        return DIERR_INVALIDPARAM;
    m_window = window;
    m_cooperation = flags;
    return DI_OK;
}

// Checks run in this order: format set, pad attached, focus if foreground, then already acquired.
// So a foreground pad that has lost focus gets DIERR_OTHERAPPHASPRIO even when it is still
// acquired.
HRESULT JoystickDevice::Acquire()
{
    if (!m_formatSet)
        return DIERR_INVALIDPARAM;
    SDL_JoystickUpdate();
    if (!SDL_JoystickGetAttached(m_joystick))
        return DIERR_UNPLUGGED;
    if ((m_cooperation & DISCL_FOREGROUND) != 0 && !WindowHasFocus(m_window))
        return DIERR_OTHERAPPHASPRIO;
    if (m_acquired)
        return DI_NOEFFECT;
    m_acquired = true;
    return DI_OK;
}

HRESULT JoystickDevice::Unacquire()
{
    if (!m_acquired)
        return DI_NOEFFECT;
    DropAcquisition();
    return DI_OK;
}

// Shared by Unacquire and StillAcquired, so losing focus or the pad also stops the motors.
void JoystickDevice::DropAcquisition()
{
    m_acquired = false;
    // Effects stop with the acquisition, as a pad given up stops shaking.
    if (m_rumbleOwner) {
        SDL_JoystickRumble(m_joystick, 0, 0, 0);
        m_rumbleOwner = nullptr;
    }
}

bool JoystickDevice::StillAcquired()
{
    // Background levels need only the pad to be attached; foreground levels also need the window
    // to have focus.
    const bool focused = (m_cooperation & DISCL_FOREGROUND) == 0 || WindowHasFocus(m_window);
    if (focused && SDL_JoystickGetAttached(m_joystick))
        return true;
    DropAcquisition();
    return false;
}

// SDL_JoystickUpdate here refreshes the values that GetDeviceState reads; GetDeviceState itself
// reads them without updating.
HRESULT JoystickDevice::Poll()
{
    if (!m_acquired)
        return DIERR_NOTACQUIRED;
    SDL_JoystickUpdate();
    if (!StillAcquired())
        return DIERR_INPUTLOST;
    return DI_OK;
}

HRESULT JoystickDevice::GetDeviceState(DWORD size, void* data)
{
    if (!data)
        return E_POINTER;
    if (!m_formatSet)
        return DIERR_NOTINITIALIZED;
    if (size != sizeof(DIJOYSTATE2))
        return DIERR_INVALIDPARAM;
    if (!m_acquired)
        return DIERR_NOTACQUIRED;
    if (!StillAcquired())
        return DIERR_INPUTLOST;

    // The state starts zeroed, so axes the pad lacks read 0 and buttons it lacks read released.
    DIJOYSTATE2 state{};
    LONG* const axes[kMaxAxes] = {&state.lX,  &state.lY,  &state.lZ,           &state.lRx,
                                  &state.lRy, &state.lRz, &state.rglSlider[0], &state.rglSlider[1]};
    for (int i = 0; i < m_axes; ++i) {
        const AxisRange& range = m_ranges[static_cast<std::size_t>(i)];
        *axes[i] = ScaleAxis(SDL_JoystickGetAxis(m_joystick, i), range.low, range.high);
    }
    // Hats the pad lacks are reported centred, not as up (0).
    for (int i = 0; i < kMaxHats; ++i)
        state.rgdwPOV[i] = i < m_hats ? HatToPov(SDL_JoystickGetHat(m_joystick, i)) : 0xFFFFFFFF;
    for (int i = 0; i < m_buttons; ++i)
        state.rgbButtons[i] = SDL_JoystickGetButton(m_joystick, i) ? 0x80 : 0;
    std::memcpy(data, &state, sizeof state);
    return DI_OK;
}

// Only constant-force effects exist. Every parameter group is applied at creation, so `effect`
// must carry valid axes, direction, magnitude and gain. On failure nothing is handed out and *out
// stays null.
HRESULT JoystickDevice::CreateEffect(const GUID& effectType, const DIEFFECT* effect, IDirectInputEffect** out,
                                     void* outer)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (outer)
        return DIERR_NOAGGREGATION;
    if (effectType != GUID_ConstantForce)
        return DIERR_DEVICENOTREG;
    if (!m_canRumble)
        return DIERR_UNSUPPORTED;
    if (!effect)
        return DIERR_INVALIDPARAM;
    ComRef<IDirectInputEffect> created(new ConstantForceEffect(this));
    const DWORD everything = DIEP_AXES | DIEP_DIRECTION | DIEP_TYPESPECIFICPARAMS | DIEP_DURATION | DIEP_GAIN |
                             DIEP_SAMPLEPERIOD | DIEP_TRIGGERBUTTON | DIEP_TRIGGERREPEATINTERVAL | DIEP_ENVELOPE |
                             DIEP_STARTDELAY;
    const HRESULT result = created->SetParameters(effect, everything);
    if (FAILED(result))
        return result;
    *out = created.Get();
    (*out)->AddRef();
    return DI_OK;
}

// Offsets accept only X and Y. Ids need the axis type bit and instance 0 or 1. Example: a rumble
// pad with one axis maps Y to -1, because only X is an actuator.
int JoystickDevice::ActuatorOf(DWORD axis, DWORD effectFlags) const
{
    int index = -1;
    if ((effectFlags & DIEFF_OBJECTOFFSETS) != 0) {
        if (axis == DIJOFS_X)
            index = 0;
        else if (axis == DIJOFS_Y)
            index = 1;
    } else if ((effectFlags & DIEFF_OBJECTIDS) != 0) {
        if ((axis & DIDFT_AXIS) != 0 && DIDFT_GETINSTANCE(axis) < static_cast<DWORD>(kMaxActuators))
            index = static_cast<int>(DIDFT_GETINSTANCE(axis));
    }
    const int actuators = m_canRumble ? std::min(m_axes, kMaxActuators) : 0;
    return index < actuators ? index : -1;
}

// The last effect to start successfully owns the motors. A failed SDL call leaves the previous
// owner in place.
HRESULT JoystickDevice::Rumble(const ConstantForceEffect* effect, MotorStrengths motors, Uint32 milliseconds)
{
    if (SDL_JoystickRumble(m_joystick, motors.low, motors.high, milliseconds) != 0)
        return DIERR_GENERIC;
    m_rumbleOwner = effect;
    return DI_OK;
}

void JoystickDevice::StopRumble(const ConstantForceEffect* effect)
{
    // Another effect's rumble keeps playing when a different effect stops or is destroyed.
    if (m_rumbleOwner != effect)
        return;
    SDL_JoystickRumble(m_joystick, 0, 0, 0);
    m_rumbleOwner = nullptr;
}

} // namespace dinput_detail
