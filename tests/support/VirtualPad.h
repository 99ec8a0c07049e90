// A game pad that exists only in SDL (its virtual joystick), for tests without hardware:
// the test sets its axes, buttons and hats and reads what reached its rumble motors.
#pragma once

#include <SDL.h>

#include <cmath>
#include <string>

// VirtualPad attaches a virtual joystick to SDL in its constructor, using this layout's counts,
// and opens it. Its setters then push axis, button and hat values into SDL. SDL calls OnRumble
// with the pad as userdata, and OnRumble records the last rumble. Unplug closes and detaches the
// pad, and the destructor calls it before quitting the joystick subsystem, but only when it was
// started. Ok reports whether construction got as far as an open joystick.
struct VirtualPadLayout {
    int axes = 6;
    int buttons = 16;
    int hats = 1;
    bool rumble = true;
    const char* name = "Quor test pad";
};

class VirtualPad {
public:
    using Layout = VirtualPadLayout;

    struct RumbleLog {
        int calls = 0;
        Uint16 low = 0;
        Uint16 high = 0;
    };

    explicit VirtualPad(const Layout& layout = Layout{}) : m_name(layout.name)
    {
        // On failure the pad is left with a null joystick, so Ok is false, and the destructor
        // quits nothing.
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
            return;
        m_sdlStarted = true;
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = static_cast<Uint16>(layout.axes);
        desc.nbuttons = static_cast<Uint16>(layout.buttons);
        desc.nhats = static_cast<Uint16>(layout.hats);
        desc.name = m_name.c_str();
        // SDL keeps this pointer for OnRumble, which is why copying is deleted.
        desc.userdata = this;
        if (layout.rumble)
            desc.Rumble = &VirtualPad::OnRumble;
        m_deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
        if (m_deviceIndex < 0)
            return;
        // Device indexes shift as joysticks come and go, so Unplug finds the pad again by this
        // instance id.
        m_instance = SDL_JoystickGetDeviceInstanceID(m_deviceIndex);
        m_joystick = SDL_JoystickOpen(m_deviceIndex);
    }

    ~VirtualPad()
    {
        Unplug();
        if (m_sdlStarted)
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }

    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool Ok() const { return m_joystick != nullptr; }
    const std::string& Name() const { return m_name; }
    const RumbleLog& Rumble() const { return m_rumble; }

    void SetAxis(int axis, Sint16 value) { SDL_JoystickSetVirtualAxis(m_joystick, axis, value); }
    void SetButton(int button, bool down) { SDL_JoystickSetVirtualButton(m_joystick, button, down ? 1 : 0); }
    void SetHat(int hat, Uint8 value) { SDL_JoystickSetVirtualHat(m_joystick, hat, value); }

    // Detaches the pad as if its cable were pulled.
    void Unplug()
    {
        if (m_joystick) {
            SDL_JoystickClose(m_joystick);
            m_joystick = nullptr;
        }
        if (m_deviceIndex >= 0) {
            for (int i = 0; i < SDL_NumJoysticks(); ++i)
                if (SDL_JoystickGetDeviceInstanceID(i) == m_instance) {
                    SDL_JoystickDetachVirtual(i);
                    break;
                }
            // A second Unplug, such as the destructor's after an explicit one, does nothing.
            m_deviceIndex = -1;
        }
    }

    // The raw SDL value that a device axis with the range [low, high] reports as `value`.
    static Sint16 RawFor(long value, long low = -1000, long high = 1000)
    {
        // Maps [low, high] linearly onto 0..65535 and then shifts the result into Sint16. With the
        // defaults, -1000 gives -32768 and 1000 gives 32767. A value of 0 gives round(32767.5) =
        // 32768, which is 0 after the shift.
        const double raw = std::round(static_cast<double>(value - low) * 65535.0 / static_cast<double>(high - low));
        return static_cast<Sint16>(static_cast<long>(raw) - 32768);
    }

private:
    // Each call overwrites low and high and counts itself. Returning 0 reports success to SDL.
    static int SDLCALL OnRumble(void* self, Uint16 low, Uint16 high)
    {
        auto* pad = static_cast<VirtualPad*>(self);
        ++pad->m_rumble.calls;
        pad->m_rumble.low = low;
        pad->m_rumble.high = high;
        return 0;
    }

    std::string m_name;
    bool m_sdlStarted = false;
    int m_deviceIndex = -1;
    SDL_JoystickID m_instance = -1;
    SDL_Joystick* m_joystick = nullptr;
    RumbleLog m_rumble;
};
