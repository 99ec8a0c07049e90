// The game pad: device set-up, polling and the constant-force rumble.
#include "QuorGameEngine/QuorInput.h"

#include "dinput/DInput.h"
#include "win32/Window.h"

#include <cmath>
#include <memory>

namespace QuorGameEngine {

// The pad that input polling uses, or null when there is none. It points into g_pad, and
// Init_Gamepad and UnInit_Gamepad always set or clear the two together.
cJOYSTICK* g_cj = nullptr;

namespace {

// Owns the published pad.
std::unique_ptr<cJOYSTICK> g_pad;

// With one force axis only first is used, as the magnitude. With two axes first and second become
// the X and Y direction, and the magnitude is their length: {-2200, 200} gives sqrt(4840000 +
// 40000), about 2209.
struct RumblePreset {
    LONG first;
    LONG second;
};
constexpr RumblePreset kRumblePresets[] = {
    {9900, 9900},
    {-2200, 200},
    {-100, 9600},
    {100, 2000},
};
// Change_Para takes preset indices 0 to 3 against this count.
constexpr int kRumblePresetCount = static_cast<int>(std::size(kRumblePresets));

// SetAxisRange gives every axis this range, and the pad thresholds in input polling (the dead zone
// of 300, the stick end of 1000) are measured on it.
constexpr LONG kAxisMin = -1000;
constexpr LONG kAxisMax = 1000;
// Turned into microseconds with DI_SECONDS / 1000, so the effect runs for 300000 of them.
constexpr DWORD kEffectMilliseconds = 300;

// Context for CreateFirstPad: the interface to create with and the slot that receives the device.
struct PadSearch {
    IDirectInput8* input;
    IDirectInputDevice8** device;
};

// Stops enumerating at the first controller that opens. When a create fails, the search goes on
// with the next one. If none opens, the slot stays null, and SetupDevice checks for that.
BOOL CreateFirstPad(const DIDEVICEINSTANCEA* instance, void* context)
{
    auto* search = static_cast<PadSearch*>(context);
    if (SUCCEEDED(search->input->CreateDevice(instance->guidInstance, search->device, nullptr)))
        return DIENUM_STOP;
    return DIENUM_CONTINUE;
}

// The flag is needed because returning DIENUM_STOP from the callback does not make EnumObjects
// itself fail.
struct RangeSetting {
    IDirectInputDevice8* device;
    bool failed;
};

// Addresses the axis by its type id (DIPH_BYID with dwType) so that each axis gets the same
// minimum and maximum.
BOOL SetAxisRange(const DIDEVICEOBJECTINSTANCEA* object, void* context)
{
    auto* setting = static_cast<RangeSetting*>(context);
    DIPROPRANGE range{};
    range.diph.dwSize = sizeof range;
    range.diph.dwHeaderSize = sizeof range.diph;
    range.diph.dwHow = DIPH_BYID;
    range.diph.dwObj = object->dwType;
    range.lMin = kAxisMin;
    range.lMax = kAxisMax;
    if (FAILED(setting->device->SetProperty(DIPROP_RANGE, &range.diph))) {
        setting->failed = true;
        return DIENUM_STOP;
    }
    return DIENUM_CONTINUE;
}

// The context is an int counter, raised for each axis that has a force actuator.
BOOL CountForceAxes(const DIDEVICEOBJECTINSTANCEA* object, void* context)
{
    if ((object->dwFlags & DIDOI_FFACTUATOR) != 0)
        ++*static_cast<int*>(context);
    return DIENUM_CONTINUE;
}

} // namespace

// Only keeps the window; nothing is created until SetupDevice.
cJOYSTICK::cJOYSTICK(HWND window) : m_hWnd(window)
{}

cJOYSTICK::~cJOYSTICK() = default;

// Steps run in order: create DirectInput, open the first attached game controller, set the
// DIJOYSTATE2 format, take exclusive foreground access, then set the axis ranges. It returns 0 at
// the first failure, and m_nJoyState becomes 1 only after all steps succeed.
int cJOYSTICK::SetupDevice()
{
    void* input = nullptr;
    if (FAILED(DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8A, &input, nullptr)))
        return 0;
    m_pInput = ComRef<IDirectInput8>(static_cast<IDirectInput8*>(input));

    // Put hands out the device member's address so that CreateFirstPad can fill it.
    PadSearch search{m_pInput.Get(), m_pDevice.Put()};
    if (FAILED(m_pInput->EnumDevices(DI8DEVCLASS_GAMECTRL, &CreateFirstPad, &search, DIEDFL_ATTACHEDONLY)) ||
        !m_pDevice)
        return 0;
    if (FAILED(m_pDevice->SetDataFormat(&c_dfDIJoystick2)))
        return 0;
    if (FAILED(m_pDevice->SetCooperativeLevel(m_hWnd, DISCL_EXCLUSIVE | DISCL_FOREGROUND)))
        return 0;
    RangeSetting setting{m_pDevice.Get(), false};
    if (FAILED(m_pDevice->EnumObjects(&SetAxisRange, &setting, DIDFT_AXIS)) || setting.failed)
        return 0;
    m_nJoyState = 1;
    return 1;
}

// Needs an opened device from SetupDevice. Autocentre is switched off before the force effect is
// made.
int cJOYSTICK::SetupRumble()
{
    DIPROPDWORD autoCenter{};
    autoCenter.diph.dwSize = sizeof autoCenter;
    autoCenter.diph.dwHeaderSize = sizeof autoCenter.diph;
    autoCenter.diph.dwObj = 0;
    autoCenter.diph.dwHow = DIPH_DEVICE;
    autoCenter.dwData = DIPROPAUTOCENTER_OFF;
    if (FAILED(m_pDevice->SetProperty(DIPROP_AUTOCENTER, &autoCenter.diph)))
        return 0;

    int forceAxes = 0;
    if (FAILED(m_pDevice->EnumObjects(&CountForceAxes, &forceAxes, DIDFT_AXIS)))
        return 0;
    // Capped at 2 because only X and Y are listed in axes; a pad with 3 actuators uses 2.
    m_nForceAxes = forceAxes > 2 ? 2 : forceAxes;
    // Without actuators m_nRumState stays 0, so Change_Para, Rumble_Start and Rumble_Stop all
    // return E_FAIL.
    if (m_nForceAxes == 0)
        return 0;

    DWORD axes[2] = {DIJOFS_X, DIJOFS_Y};
    LONG direction[2] = {0, 0};
    // Created with zero magnitude and direction; Change_Para supplies the real values.
    DICONSTANTFORCE force{0};
    DIEFFECT effect{};
    effect.dwSize = sizeof effect;
    effect.dwFlags = DIEFF_CARTESIAN | DIEFF_OBJECTOFFSETS;
    effect.dwDuration = kEffectMilliseconds * (DI_SECONDS / 1000);
    effect.dwSamplePeriod = 0;
    effect.dwGain = DI_FFNOMINALMAX;
    effect.dwTriggerButton = DIEB_NOTRIGGER;
    effect.dwTriggerRepeatInterval = 0;
    effect.cAxes = static_cast<DWORD>(m_nForceAxes);
    effect.rgdwAxes = axes;
    effect.rglDirection = direction;
    effect.lpEnvelope = nullptr;
    effect.cbTypeSpecificParams = sizeof force;
    effect.lpvTypeSpecificParams = &force;
    effect.dwStartDelay = 0;
    if (FAILED(m_pDevice->CreateEffect(GUID_ConstantForce, &effect, m_pEffect.Put(), nullptr)))
        return 0;

    // Set before Change_Para, which refuses to work while m_nRumState is 0; preset 0 is then
    // applied at once.
    m_nRumState = 1;
    Change_Para(1000, 0);
    return 1;
}

// m_nDuration is stored even when the preset is then rejected. Only the direction and the force
// are sent to the effect.
HRESULT cJOYSTICK::Change_Para(int duration, int preset)
{
    if (!m_nRumState)
        return E_FAIL;
    m_nDuration = duration;
    // mended: a negative preset would read before the table.
    if (preset < 0 || preset >= kRumblePresetCount)
        return E_FAIL;
    m_nPreset = preset;

    const RumblePreset& chosen = kRumblePresets[preset];
    LONG direction[2] = {0, 0};
    DICONSTANTFORCE force{};
    // On one axis the direction array stays {0, 0}.
    if (m_nForceAxes == 1) {
        force.lMagnitude = chosen.first;
    } else {
        direction[0] = chosen.first;
        direction[1] = chosen.second;
        const double first = chosen.first;
        const double second = chosen.second;
        force.lMagnitude = static_cast<LONG>(std::sqrt(first * first + second * second));
    }

    // Only the fields that DIEP_DIRECTION and DIEP_TYPESPECIFICPARAMS read are filled.
    DIEFFECT effect{};
    effect.dwSize = sizeof effect;
    effect.dwFlags = DIEFF_CARTESIAN | DIEFF_OBJECTOFFSETS;
    effect.cAxes = static_cast<DWORD>(m_nForceAxes);
    effect.rglDirection = direction;
    effect.cbTypeSpecificParams = sizeof force;
    effect.lpvTypeSpecificParams = &force;
    // The effect keeps the duration it was created with.
    return m_pEffect->SetParameters(&effect, DIEP_DIRECTION | DIEP_TYPESPECIFICPARAMS);
}

// The result returned is that of the DIES_SOLO start.
HRESULT cJOYSTICK::Rumble_Start()
{
    if (!m_nRumState)
        return E_FAIL;
    const HRESULT result = m_pEffect->Start(1, DIES_SOLO);
    m_pEffect->Start(1, 0);
    return result;
}

HRESULT cJOYSTICK::Rumble_Stop()
{
    if (!m_nRumState)
        return E_FAIL;
    return m_pEffect->Stop();
}

HRESULT cJOYSTICK::PollDeviceState()
{
    if (!m_pDevice)
        return E_FAIL;
    // After a successful poll, m_State is read in full. After a failed poll, Acquire is retried
    // for as long as it reports DIERR_INPUTLOST.
    HRESULT result = m_pDevice->Poll();
    if (FAILED(result)) {
        // Lost (focus gone or unplugged): take it back; this frame keeps the last state.
        result = m_pDevice->Acquire();
        while (result == DIERR_INPUTLOST)
            result = m_pDevice->Acquire();
        return result;
    }
    return m_pDevice->GetDeviceState(sizeof m_State, &m_State);
}

// g_cj is published before set-up. If SetupDevice fails, both pointers are cleared and 0 is
// returned. A rumble failure still returns 1.
int Init_Gamepad(HWND window)
{
    g_pad = std::make_unique<cJOYSTICK>(window);
    g_cj = g_pad.get();
    if (!g_pad->SetupDevice()) {
        // mended: the pad object and the interfaces it made are released, not leaked.
        g_cj = nullptr;
        g_pad.reset();
        return 0;
    }
    g_pad->SetupRumble(); // without rumble the pad is still used
    return 1;
}

// The published pointer is cleared before the pad is destroyed, so that nothing reads a dead
// object.
int UnInit_Gamepad()
{
    g_cj = nullptr;
    g_pad.reset();
    return 1;
}

} // namespace QuorGameEngine
