// Mouse and game pad state, sampled once a frame, and the game pad with its rumble.
//
// Flags ending in On are levels (held); flags ending in Down and Up are 1 only in the
// frame of the change. The engine keeps no keyboard state.
#pragma once

#include "QuorGameEngine/ScreenTypes.h"

#include "dinput/ComRef.h"
#include "dinput/Types.h"

namespace QuorGameEngine {

namespace QuorInput {

// ---- mouse ----------------------------------------------------------------------------
extern sPoint g_ptMouse;
// The cursor position as last applied (equal to g_ptMouse after every update).
extern sPoint g_Axis1;
extern int g_bMouseMove;
extern int g_bLButtonOn, g_bLButtonDown, g_bLButtonUp;
extern int g_bRButtonOn, g_bRButtonDown, g_bRButtonUp;

// ---- pad buttons, the Z axes as buttons, and the hat pushed left or right ---------------
extern int g_Button0_On, g_Button0_Down, g_Button0_Up;
extern int g_Button1_On, g_Button1_Down, g_Button1_Up;
extern int g_Button2_On, g_Button2_Down, g_Button2_Up;
extern int g_Button3_On, g_Button3_Down, g_Button3_Up;
extern int g_Button4_On, g_Button4_Down, g_Button4_Up;
extern int g_Button5_On, g_Button5_Down, g_Button5_Up;
extern int g_Button6_On, g_Button6_Down, g_Button6_Up;
extern int g_Button7_On, g_Button7_Down, g_Button7_Up;
extern int g_Button8_On, g_Button8_Down, g_Button8_Up;
extern int g_Button9_On, g_Button9_Down, g_Button9_Up;
extern int g_Button10_On, g_Button10_Down, g_Button10_Up;
extern int g_Button11_On, g_Button11_Down, g_Button11_Up;
extern int g_ButtonZ1_On, g_ButtonZ1_Down, g_ButtonZ1_Up; // Z axis
extern int g_ButtonZ2_On, g_ButtonZ2_Down, g_ButtonZ2_Up; // Z rotation axis
extern int g_Pov_L_On, g_Pov_L_Down, g_Pov_L_Up;
extern int g_Pov_R_On, g_Pov_R_Down, g_Pov_R_Up;

// ---- action flags of the pad layout ------------------------------------------------------
extern int g_HP_Button_On;
extern int g_MP_Button_On;
extern int g_Lock_Button_On;
extern int g_Lock_Button_Up;
extern int g_Menu_Button_On;
extern int g_Mugong_Button_On;
extern int g_Attack_Button_On;
extern int g_PadCamera_Button_On;
extern int g_Zoomin_Down;
extern int g_Zoomout_Down;
extern int g_Pan_Left_Down;
extern int g_Pan_Right_Down;
extern int g_Sel_Left_Down;
extern int g_Sel_Right_Down;
extern int g_Sel_Left_On;
extern int g_Sel_Right_On;

// The pad layout (0, 1 or 2; any other value gives no action flags); 255 at load.
extern DWORD g_Pad_Mode;

// Samples the pad, or the mouse when there is no pad or it was idle; returns 1.
int UpdateInput();
// 1 when the pad drove cursor and flags this frame, 0 when it was idle.
int UpdateInput_Pad();
// Clears the action flags except g_PadCamera_Button_On, g_Sel_Left_On and g_Sel_Right_On.
void Clear_Pad();
void Setup_Pad(int layout);

// For tests: every flag, the cursor, the layout and the pad's remembered state back to
// their values at load.
void ResetInput();

} // namespace QuorInput

// The game pad. Rumble presets 0 to 3 are pairs of force magnitudes on its two axes.
class cJOYSTICK {
public:
    explicit cJOYSTICK(HWND window);
    ~cJOYSTICK();
    cJOYSTICK(const cJOYSTICK&) = delete;
    cJOYSTICK& operator=(const cJOYSTICK&) = delete;

    // E_FAIL without rumble or for an unknown preset (the duration is stored even then).
    HRESULT Change_Para(int duration, int preset);
    HRESULT Rumble_Start();
    HRESULT Rumble_Stop();
    int GetJoyState() const { return m_nJoyState; }
    int GetRumState() const { return m_nRumState; }
    HRESULT PollDeviceState();
    // The last state read by PollDeviceState.
    const DIJOYSTATE2& DeviceState() const { return m_State; }

private:
    friend int Init_Gamepad(HWND window);
    int SetupDevice();
    int SetupRumble();

    HWND m_hWnd;
    int m_nPreset = 0;
    ComRef<IDirectInput8> m_pInput;
    ComRef<IDirectInputDevice8> m_pDevice;
    ComRef<IDirectInputEffect> m_pEffect;
    int m_nForceAxes = 0;
    int m_nDuration = 300;
    int m_nJoyState = 0;
    int m_nRumState = 0;
    DIJOYSTATE2 m_State{};
};

// The pad in use, null without one.
extern cJOYSTICK* g_cj;

// Sets up the first attached game controller for the window: 1 with a pad (with or
// without rumble), 0 without; the pad is published in g_cj.
int Init_Gamepad(HWND window);
// Releases the pad; g_cj becomes null. Returns 1.
int UnInit_Gamepad();

} // namespace QuorGameEngine
