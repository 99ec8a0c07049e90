// The DirectInput object: SDL's joystick subsystem and the list of attached pads.
#include "DInputObjects.h"

#include "win32/Window.h"

#include <cstdio>
#include <vector>

namespace dinput_detail {

namespace {

// Set by DInput_SetFocusProbe; when non-null it replaces the foreground-window test in
// WindowHasFocus.
DInputFocusProbe g_focusProbe = nullptr;

// guidInstance names an SDL joystick instance id under this tag.
constexpr std::uint16_t kInstanceTag2 = 0x5344; // "SD"
constexpr std::uint16_t kInstanceTag3 = 0x4C4A; // "LJ"

// Data1 carries the instance id and Data4 stays zero. CreateDevice checks the two tags and reads
// the id back from Data1.
GUID InstanceGuid(SDL_JoystickID id)
{
    GUID guid{};
    guid.Data1 = static_cast<std::uint32_t>(id);
    guid.Data2 = kInstanceTag2;
    guid.Data3 = kInstanceTag3;
    return guid;
}

// Copies SDL's 16 GUID bytes, with the first three fields read little-endian. Example: bytes 01 02
// 03 04 give Data1 0x04030201.
GUID ProductGuid(int deviceIndex)
{
    const SDL_JoystickGUID sdl = SDL_JoystickGetDeviceGUID(deviceIndex);
    GUID guid{};
    guid.Data1 = static_cast<std::uint32_t>(sdl.data[0] | sdl.data[1] << 8 | sdl.data[2] << 16) |
                 static_cast<std::uint32_t>(sdl.data[3]) << 24;
    guid.Data2 = static_cast<std::uint16_t>(sdl.data[4] | sdl.data[5] << 8);
    guid.Data3 = static_cast<std::uint16_t>(sdl.data[6] | sdl.data[7] << 8);
    for (int i = 0; i < 8; ++i)
        guid.Data4[i] = sdl.data[8 + i];
    return guid;
}

void CopyName(char (&to)[MAX_PATH], const char* from)
{
    // snprintf cuts long names to MAX_PATH-1 characters and always terminates. A null name becomes
    // empty.
    std::snprintf(to, sizeof to, "%s", from ? from : "");
}

} // namespace

bool WindowHasFocus(HWND window)
{
    if (g_focusProbe)
        return g_focusProbe(window) != FALSE;
    return window != nullptr && GetForegroundWindow() == window;
}

DirectInput::DirectInput() = default;

// This balances the SDL_InitSubSystem in DirectInput8Create; SDL counts inits, so other users of
// the subsystem keep it.
DirectInput::~DirectInput()
{
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

ULONG DirectInput::AddRef()
{
    return ++m_refs;
}

ULONG DirectInput::Release()
{
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

// Only DIEDFL_ATTACHEDONLY is accepted as a flag. Device, pointer and keyboard classes succeed
// with nothing listed. Every pad is reported as a gamepad, under its SDL name for both names.
HRESULT DirectInput::EnumDevices(DWORD deviceClass, DIENUMDEVICESCALLBACKA callback, void* context, DWORD flags)
{
    if (!callback || (flags & ~DIEDFL_ATTACHEDONLY) != 0)
        return DIERR_INVALIDPARAM;
    if (deviceClass == DI8DEVCLASS_DEVICE || deviceClass == DI8DEVCLASS_POINTER || deviceClass == DI8DEVCLASS_KEYBOARD)
        return DI_OK; // keyboard and mouse come from the window layer
    if (deviceClass != DI8DEVCLASS_ALL && deviceClass != DI8DEVCLASS_GAMECTRL)
        return DIERR_INVALIDPARAM;

    SDL_JoystickUpdate(); // notices pads plugged in since the last look
    // The callback may open devices, which can renumber SDL's list: take it first.
    std::vector<DIDEVICEINSTANCEA> found;
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        // A negative instance id means SDL could not identify that slot, so it is skipped.
        if (id < 0)
            continue;
        DIDEVICEINSTANCEA instance{};
        instance.dwSize = sizeof instance;
        instance.guidInstance = InstanceGuid(id);
        instance.guidProduct = ProductGuid(i);
        instance.dwDevType = DI8DEVTYPE_GAMEPAD;
        CopyName(instance.tszInstanceName, SDL_JoystickNameForIndex(i));
        CopyName(instance.tszProductName, SDL_JoystickNameForIndex(i));
        found.push_back(instance);
    }
    for (const DIDEVICEINSTANCEA& instance : found)
        if (callback(&instance, context) == DIENUM_STOP)
            break;
    return DI_OK;
}

// The GUID is matched by instance id, not by list position, so it still finds the pad after SDL
// renumbers its list. The new device takes its own reference on this object.
HRESULT DirectInput::CreateDevice(const GUID& instance, IDirectInputDevice8** out, void* outer)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (outer)
        return DIERR_NOAGGREGATION;
    if (instance.Data2 != kInstanceTag2 || instance.Data3 != kInstanceTag3)
        return DIERR_DEVICENOTREG;
    const auto wanted = static_cast<SDL_JoystickID>(instance.Data1);
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) != wanted)
            continue;
        SDL_Joystick* joystick = SDL_JoystickOpen(i);
        if (!joystick)
            return DIERR_DEVICENOTREG;
        *out = new JoystickDevice(this, joystick);
        return DI_OK;
    }
    return DIERR_DEVICENOTREG;
}

} // namespace dinput_detail

void DInput_SetFocusProbe(DInputFocusProbe probe)
{
    dinput_detail::g_focusProbe = probe;
}

HRESULT DirectInput8Create(HINSTANCE, DWORD version, const IID& interfaceId, void** out, void* outer)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (outer)
        return DIERR_NOAGGREGATION;
    // Only the exact DIRECTINPUT_VERSION is accepted; older and newer versions get different
    // errors.
    if (version < DIRECTINPUT_VERSION)
        return DIERR_OLDDIRECTINPUTVERSION;
    if (version > DIRECTINPUT_VERSION)
        return DIERR_BETADIRECTINPUTVERSION;
    if (interfaceId != IID_IDirectInput8A)
        return DIERR_NOINTERFACE;

    // Whether the pad is read is decided by the cooperative level, not by SDL.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
        return DIERR_GENERIC;
    // Devices are polled; joystick events would only pile up in the window's queue.
    SDL_JoystickEventState(SDL_IGNORE);
    // The object starts with one reference, which the caller owns; releasing it quits the joystick
    // subsystem.
    IDirectInput8* input = new dinput_detail::DirectInput();
    *out = input;
    return DI_OK;
}
