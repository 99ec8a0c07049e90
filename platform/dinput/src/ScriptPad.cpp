/*
 * Runs one process-wide virtual SDL joystick that code can drive by hand. Attaching creates and
 * opens it. Button and axis calls push values into it, and SDL's rumble requests reach the
 * supplied callback. Detaching closes and removes it. All state lives in one static Pad behind a
 * recursive mutex. A second attach while attached fails, and button or axis calls before attaching
 * return false.
 */
#include "dinput/ScriptPad.h"

#include <SDL.h>

#include <algorithm>
#include <mutex>
#include <utility>

namespace {

constexpr int kAxes = 6;
constexpr int kButtons = 16;
constexpr int kHats = 1;

struct Pad {
    // Recursive: closing the pad may stop its motors, which reports a rumble.
    std::recursive_mutex mutex;
    // Marks the joystick-subsystem init that Detach must balance with SDL_QuitSubSystem.
    bool sdlStarted = false;
    SDL_JoystickID instance = -1;
    SDL_Joystick* joystick = nullptr;
    ScriptPadRumble onRumble;

    ~Pad() { Detach(); }

    // Closes the pad, removes the virtual device found by instance id, and quits the subsystem.
    // The fields are reset even when SDL is already shut down, so a repeated call only resets them
    // again.
    void Detach()
    {
        std::lock_guard lock(mutex);
        // After SDL has been shut down there is nothing left to detach.
        if (sdlStarted && SDL_WasInit(SDL_INIT_JOYSTICK) != 0) {
            if (joystick != nullptr)
                SDL_JoystickClose(joystick);
            for (int i = 0; i < SDL_NumJoysticks(); ++i) {
                if (SDL_JoystickGetDeviceInstanceID(i) == instance) {
                    SDL_JoystickDetachVirtual(i);
                    break;
                }
            }
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        }
        joystick = nullptr;
        instance = -1;
        sdlStarted = false;
    }
};

Pad& ThePad()
{
    static Pad pad;
    return pad;
}

// The callback is copied under the lock and called after it is released, so it runs without the
// pad's mutex held.
int SDLCALL OnRumble(void* /*userdata*/, Uint16 low, Uint16 high)
{
    ScriptPadRumble report;
    {
        Pad& pad = ThePad();
        std::lock_guard lock(pad.mutex);
        report = pad.onRumble;
    }
    if (report)
        report(low, high);
    return 0;
}

} // namespace

// Any failure after init undoes the init and the attached device, so a later attach can try again.
bool DInput_AttachScriptPad(ScriptPadRumble onRumble)
{
    Pad& pad = ThePad();
    std::lock_guard lock(pad.mutex);
    if (pad.sdlStarted)
        return false;
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
        return false;
    pad.sdlStarted = true;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = kAxes;
    desc.nbuttons = kButtons;
    desc.nhats = kHats;
    desc.name = "Quor script pad";
    desc.Rumble = &OnRumble;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index >= 0) {
        pad.instance = SDL_JoystickGetDeviceInstanceID(index);
        pad.joystick = SDL_JoystickOpen(index);
    }
    if (pad.joystick == nullptr) {
        if (index >= 0)
            SDL_JoystickDetachVirtual(index);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        pad.sdlStarted = false;
        pad.instance = -1;
        return false;
    }
    // Every axis at rest, the triggers too (SDL starts a controller's triggers fully out).
    for (int axis = 0; axis < kAxes; ++axis)
        SDL_JoystickSetVirtualAxis(pad.joystick, axis, 0);
    // The callback is stored only after the pad works, so failed attaches keep the old one.
    pad.onRumble = std::move(onRumble);
    return true;
}

bool DInput_SetScriptPadButton(int button, bool down)
{
    Pad& pad = ThePad();
    std::lock_guard lock(pad.mutex);
    if (pad.joystick == nullptr || button < 0 || button >= kButtons)
        return false;
    return SDL_JoystickSetVirtualButton(pad.joystick, button, down ? SDL_PRESSED : SDL_RELEASED) == 0;
}

bool DInput_SetScriptPadAxis(int axis, int value)
{
    Pad& pad = ThePad();
    std::lock_guard lock(pad.mutex);
    if (pad.joystick == nullptr || axis < 0 || axis >= kAxes)
        return false;
    // Out-of-range values are clamped, not rejected. Example: 40000 becomes 32767.
    const auto raw = static_cast<Sint16>(std::clamp(value, -32768, 32767));
    return SDL_JoystickSetVirtualAxis(pad.joystick, axis, raw) == 0;
}

void DInput_DetachScriptPad()
{
    ThePad().Detach();
}
