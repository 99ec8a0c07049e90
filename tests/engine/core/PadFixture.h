// The engine's pad over a virtual joystick: frames are fed as (axes, buttons, hat).
#pragma once

#include "VirtualPad.h"

#include "QuorGameEngine/QuorInput.h"
#include "dinput/DInput.h"
#include "win32/Window.h"

#include <gtest/gtest.h>

#include <ostream>

namespace QI = QuorGameEngine::QuorInput;

inline bool g_padFocus = true;
inline BOOL PadFocusProbe(HWND)
{
    return g_padFocus ? TRUE : FALSE;
}

inline HWND GameWindow()
{
    static int anchor;
    return reinterpret_cast<HWND>(&anchor);
}

constexpr unsigned Button(int n)
{
    return 1u << n;
}

constexpr DWORD kCentred = 0xFFFFFFFF;

// One frame of the pad: axes in device units (-1000..1000), held buttons, hat 0.
struct PadFrame {
    LONG x = 0;
    LONG y = 0;
    LONG z = 0;
    LONG rx = 0;
    LONG ry = 0;
    LONG rz = 0;
    unsigned buttons = 0;
    DWORD pov = kCentred;
};

// The action flags of one frame.
struct Actions {
    int attack = 0;
    int mugong = 0;
    int menu = 0;
    int hp = 0;
    int mp = 0;
    int lock = 0;
    int lockUp = 0;
    int camera = 0;
    int zoomIn = 0;
    int zoomOut = 0;
    int panLeft = 0;
    int panRight = 0;
    int selLeft = 0;
    int selRight = 0;

    static Actions Now()
    {
        return {QI::g_Attack_Button_On, QI::g_Mugong_Button_On, QI::g_Menu_Button_On, QI::g_HP_Button_On,
                QI::g_MP_Button_On,     QI::g_Lock_Button_On,   QI::g_Lock_Button_Up, QI::g_PadCamera_Button_On,
                QI::g_Zoomin_Down,      QI::g_Zoomout_Down,     QI::g_Pan_Left_Down,  QI::g_Pan_Right_Down,
                QI::g_Sel_Left_Down,    QI::g_Sel_Right_Down};
    }
    friend bool operator==(const Actions&, const Actions&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Actions& a)
    {
        return out << "attack " << a.attack << " mugong " << a.mugong << " menu " << a.menu << " hp " << a.hp << " mp "
                   << a.mp << " lock " << a.lock << " lockUp " << a.lockUp << " camera " << a.camera << " zoomIn "
                   << a.zoomIn << " zoomOut " << a.zoomOut << " panLeft " << a.panLeft << " panRight " << a.panRight
                   << " selLeft " << a.selLeft << " selRight " << a.selRight;
    }
};

// On, Down and Up of one button-like flag triple.
struct Edge {
    int on;
    int down;
    int up;
    friend bool operator==(const Edge&, const Edge&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Edge& e)
    {
        return out << "on " << e.on << " down " << e.down << " up " << e.up;
    }
};

inline Uint8 SdlHat(DWORD pov)
{
    switch (pov) {
    case 0: return SDL_HAT_UP;
    case 4500: return SDL_HAT_RIGHTUP;
    case 9000: return SDL_HAT_RIGHT;
    case 13500: return SDL_HAT_RIGHTDOWN;
    case 18000: return SDL_HAT_DOWN;
    case 22500: return SDL_HAT_LEFTDOWN;
    case 27000: return SDL_HAT_LEFT;
    case 31500: return SDL_HAT_LEFTUP;
    default: return SDL_HAT_CENTERED;
    }
}

class PadTest : public ::testing::Test {
protected:
    explicit PadTest(VirtualPad::Layout layout = VirtualPad::Layout{}) : pad(layout) {}

    void SetUp() override
    {
        ASSERT_TRUE(pad.Ok()) << SDL_GetError();
        // Init_Gamepad takes the first pad; this one must be it.
        ASSERT_EQ(SDL_NumJoysticks(), 1) << "a real game controller is attached";
        QI::ResetInput();
        SetCursorPos(0, 0);
        g_padFocus = true;
        DInput_SetFocusProbe(&PadFocusProbe);
        ASSERT_EQ(QuorGameEngine::Init_Gamepad(GameWindow()), 1);
        ASSERT_NE(QuorGameEngine::g_cj, nullptr);
        // The first poll finds the pad unacquired and acquires it.
        QI::UpdateInput();
    }

    void TearDown() override
    {
        QuorGameEngine::UnInit_Gamepad();
        DInput_SetFocusProbe(nullptr);
    }

    void Feed(const PadFrame& frame)
    {
        const LONG axes[6] = {frame.x, frame.y, frame.z, frame.rx, frame.ry, frame.rz};
        for (int i = 0; i < 6; ++i)
            pad.SetAxis(i, VirtualPad::RawFor(axes[i]));
        for (int i = 0; i < 16; ++i)
            pad.SetButton(i, (frame.buttons & Button(i)) != 0);
        pad.SetHat(0, SdlHat(frame.pov));
    }

    // One engine frame with the pad in this state.
    void Frame(const PadFrame& frame)
    {
        Feed(frame);
        QI::UpdateInput();
    }

    // Pad at rest until it is idle, then the mouse puts the cursor at (x, y).
    void Rest(int x, int y)
    {
        for (int i = 0; i < 3; ++i)
            Frame({});
        SetCursorPos(x, y);
        Frame({});
        ASSERT_EQ(QI::g_ptMouse, (QuorGameEngine::sPoint{x, y}));
    }

    VirtualPad pad;
};
