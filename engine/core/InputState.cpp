// The per-frame input sample: mouse or pad into the QuorInput flags.
#include "QuorGameEngine/QuorInput.h"

#include "win32/Window.h"

namespace QuorGameEngine::QuorInput {

// Cursor position. The pad moves it by steps, and the mouse path replaces it with the real cursor.
sPoint g_ptMouse{};
// The cursor position last published; the pad idle test compares g_ptMouse against it.
sPoint g_Axis1{};
int g_bMouseMove = 0;
// On means held now, Down pressed this frame, Up released this frame; UpdateEdges derives them.
int g_bLButtonOn = 0, g_bLButtonDown = 0, g_bLButtonUp = 0;
int g_bRButtonOn = 0, g_bRButtonDown = 0, g_bRButtonUp = 0;

int g_Button0_On = 0, g_Button0_Down = 0, g_Button0_Up = 0;
int g_Button1_On = 0, g_Button1_Down = 0, g_Button1_Up = 0;
int g_Button2_On = 0, g_Button2_Down = 0, g_Button2_Up = 0;
int g_Button3_On = 0, g_Button3_Down = 0, g_Button3_Up = 0;
int g_Button4_On = 0, g_Button4_Down = 0, g_Button4_Up = 0;
int g_Button5_On = 0, g_Button5_Down = 0, g_Button5_Up = 0;
int g_Button6_On = 0, g_Button6_Down = 0, g_Button6_Up = 0;
int g_Button7_On = 0, g_Button7_Down = 0, g_Button7_Up = 0;
int g_Button8_On = 0, g_Button8_Down = 0, g_Button8_Up = 0;
int g_Button9_On = 0, g_Button9_Down = 0, g_Button9_Up = 0;
int g_Button10_On = 0, g_Button10_Down = 0, g_Button10_Up = 0;
int g_Button11_On = 0, g_Button11_Down = 0, g_Button11_Up = 0;
int g_ButtonZ1_On = 0, g_ButtonZ1_Down = 0, g_ButtonZ1_Up = 0;
int g_ButtonZ2_On = 0, g_ButtonZ2_Down = 0, g_ButtonZ2_Up = 0;
int g_Pov_L_On = 0, g_Pov_L_Down = 0, g_Pov_L_Up = 0;
int g_Pov_R_On = 0, g_Pov_R_Down = 0, g_Pov_R_Up = 0;

// Action flags that the pad layouts write each non-idle frame after Clear_Pad has zeroed them.
int g_HP_Button_On = 0;
int g_MP_Button_On = 0;
int g_Lock_Button_On = 0;
int g_Lock_Button_Up = 0;
int g_Menu_Button_On = 0;
int g_Mugong_Button_On = 0;
int g_Attack_Button_On = 0;
int g_PadCamera_Button_On = 0;
int g_Zoomin_Down = 0;
int g_Zoomout_Down = 0;
int g_Pan_Left_Down = 0;
int g_Pan_Right_Down = 0;
int g_Sel_Left_Down = 0;
int g_Sel_Right_Down = 0;
int g_Sel_Left_On = 0;
int g_Sel_Right_On = 0;

// 255, like any value above 2, selects no layout: the button edges still update, but no action
// flag is set.
DWORD g_Pad_Mode = 255;

namespace {

// X rotation, Y rotation, Z and Z rotation as last saved for the idle test.
struct SavedAxes {
    LONG rx = 0;
    LONG ry = 0;
    LONG z = 0;
    LONG rz = 0;
};
SavedAxes g_savedAxes;
// Layout 2's select mode: the stick picks targets instead of moving the cursor.
int g_bSelectMode = 0;

// The On, Down and Up flags of one input, updated together.
struct EdgeFlags {
    int* on;
    int* down;
    int* up;
};

constexpr int kPadButtons = 12;
// Index i matches rgbButtons[i] in UpdateInput_Pad.
const EdgeFlags kButtonFlags[kPadButtons] = {
    {&g_Button0_On, &g_Button0_Down, &g_Button0_Up},    {&g_Button1_On, &g_Button1_Down, &g_Button1_Up},
    {&g_Button2_On, &g_Button2_Down, &g_Button2_Up},    {&g_Button3_On, &g_Button3_Down, &g_Button3_Up},
    {&g_Button4_On, &g_Button4_Down, &g_Button4_Up},    {&g_Button5_On, &g_Button5_Down, &g_Button5_Up},
    {&g_Button6_On, &g_Button6_Down, &g_Button6_Up},    {&g_Button7_On, &g_Button7_Down, &g_Button7_Up},
    {&g_Button8_On, &g_Button8_Down, &g_Button8_Up},    {&g_Button9_On, &g_Button9_Down, &g_Button9_Up},
    {&g_Button10_On, &g_Button10_Down, &g_Button10_Up}, {&g_Button11_On, &g_Button11_Down, &g_Button11_Up},
};

// Pressing gives Down = 1 for one frame; on the next frame On is already 1, so Down is 0;
// releasing gives Up = 1 once.
void UpdateEdges(const EdgeFlags& flags, bool pressed)
{
    *flags.down = pressed && !*flags.on;
    *flags.up = *flags.on && !pressed;
    *flags.on = pressed;
}

// The Z axes as buttons. kept: 500 itself counts neither as pressed nor as released, so
// an axis that drops from above 500 to exactly 500 turns On off without an Up.
void UpdateAxisButton(const EdgeFlags& flags, LONG axis)
{
    // The old On is read first, because the Down and Up tests need it before it is overwritten.
    const int on = *flags.on;
    *flags.down = axis >= 501 && !on;
    *flags.up = axis < 500 && on;
    *flags.on = axis > 500;
}

constexpr DWORD kPovRight = 9000;
constexpr DWORD kPovLeft = 27000;
constexpr LONG kStickDeadZone = 300;
constexpr LONG kAxisEnd = 1000;
// Pan and zoom need a deflection beyond 800 of the 1000 range.
constexpr LONG kPanZoomThreshold = 800;
// kept: the cursor may stop one pixel beyond the 1024 x 768 screen.
constexpr int kCursorMaxX = 1024;
constexpr int kCursorMaxY = 768;

// The step is axis * stepPer1000 / 1000, truncated toward zero: an axis of 1000 with 28 moves 28,
// and -350 moves -9. Values within ±300 move nothing. Clamping only applies on the side the cursor
// moved toward.
void MoveCursorAxis(int& coordinate, LONG axis, int stepPer1000, int maximum)
{
    if (axis <= kStickDeadZone && axis >= -kStickDeadZone)
        return;
    const int step = static_cast<int>(axis * stepPer1000 / 1000);
    coordinate += step;
    if (step < 0) {
        if (coordinate < 0)
            coordinate = 0;
    } else if (coordinate > maximum) {
        coordinate = maximum;
    }
}

// Runs after the cursor has moved, so a stick pushed past the dead zone is never idle. Any held
// button, hat direction, changed axis or select mode also counts as activity.
bool PadIsIdle(const DIJOYSTATE2& state)
{
    if (g_ptMouse != g_Axis1)
        return false;
    if (g_savedAxes.rx != state.lRx || g_savedAxes.ry != state.lRy || g_savedAxes.z != state.lZ ||
        g_savedAxes.rz != state.lRz)
        return false;
    for (const EdgeFlags& button : kButtonFlags)
        if (*button.on)
            return false;
    // kept: these action flags still hold the previous frame's values here.
    if (g_Attack_Button_On || g_Mugong_Button_On || g_Menu_Button_On || g_Lock_Button_On || g_Lock_Button_Up ||
        g_HP_Button_On || g_MP_Button_On || g_Pan_Left_Down || g_Pan_Right_Down || g_Zoomin_Down || g_Zoomout_Down)
        return false;
    return !g_Pov_L_On && !g_Pov_R_On && !g_bSelectMode;
}

void SaveAxes(const DIJOYSTATE2& state)
{
    g_savedAxes = {state.lRx, state.lRy, state.lZ, state.lRz};
}

// Actions fire on Down edges, so each lasts one frame, while lock follows the held button. Z pans
// and Z rotation zooms.
void ApplyLayout0(const DIJOYSTATE2& state)
{
    g_Attack_Button_On = g_Button2_Down;
    g_Mugong_Button_On = g_Button1_Down;
    g_Menu_Button_On = g_Button0_Down;
    g_HP_Button_On = g_Button5_Down;
    g_MP_Button_On = g_Button4_Down;
    g_Lock_Button_On = g_Button10_On;
    g_Lock_Button_Up = g_Button10_Up;
    g_Pan_Left_Down = state.lZ < -kPanZoomThreshold;
    g_Pan_Right_Down = state.lZ > kPanZoomThreshold;
    g_Zoomin_Down = state.lRz < -kPanZoomThreshold;
    g_Zoomout_Down = state.lRz > kPanZoomThreshold;
    g_Sel_Left_Down = 0;
    g_Sel_Right_Down = g_Button3_Down;
    SaveAxes(state);
}

// The right stick pans and zooms, the Z axes act as the HP and MP buttons, and the hat's Down
// edges select.
void ApplyLayout1(const DIJOYSTATE2& state)
{
    g_Attack_Button_On = g_Button0_Down;
    g_Mugong_Button_On = g_Button1_Down;
    g_Menu_Button_On = g_Button3_Down;
    g_HP_Button_On = g_ButtonZ2_Down;
    g_MP_Button_On = g_ButtonZ1_Down;
    g_Lock_Button_On = g_Button6_On;
    g_Lock_Button_Up = g_Button6_Up;
    g_Pan_Left_Down = state.lRx < -kPanZoomThreshold;
    g_Pan_Right_Down = state.lRx > kPanZoomThreshold;
    g_Zoomin_Down = state.lRy < -kPanZoomThreshold;
    g_Zoomout_Down = state.lRy > kPanZoomThreshold;
    g_Sel_Left_Down = g_Pov_L_Down;
    g_Sel_Right_Down = g_Pov_R_Down;
    SaveAxes(state);
}

// kept: this layout never saves the axes, so the idle test compares against the last
// values another layout saved (0 from the start).
void ApplyLayout2(const DIJOYSTATE2& state)
{
    // These are copies, so zeroing them while the camera button is held keeps the stick from also
    // selecting.
    LONG x = state.lX;
    LONG y = state.lY;

    g_Attack_Button_On = g_Button0_Down;
    // Attack is tested before Menu toggles, so pressing both in one frame leaves select mode on.
    if (g_Attack_Button_On)
        g_bSelectMode = 0;
    g_Mugong_Button_On = g_Button1_Down;
    g_Menu_Button_On = g_Button3_Down;
    g_PadCamera_Button_On = g_Button2_On;
    g_HP_Button_On = g_Button5_Down;
    g_MP_Button_On = g_Button4_Down;

    if (g_PadCamera_Button_On) {
        g_Pan_Left_Down = x == -kAxisEnd;
        g_Pan_Right_Down = x == kAxisEnd;
        g_Zoomin_Down = y == -kAxisEnd;
        g_Zoomout_Down = y == kAxisEnd;
        x = 0;
        y = 0;
    }
    if (g_Menu_Button_On)
        g_bSelectMode = !g_bSelectMode;
    // Selection fires only at the stick's exact ends, ±1000.
    if (g_bSelectMode) {
        // The On flags survive Clear_Pad, so they tell whether the stick was already there.
        g_Sel_Right_Down = x == kAxisEnd && !g_Sel_Right_On;
        g_Sel_Right_On = x == kAxisEnd;
        g_Sel_Left_Down = x == -kAxisEnd && !g_Sel_Left_On;
        g_Sel_Left_On = x == -kAxisEnd;
    }
}

} // namespace

// Needs g_cj non-null. Button edges are always updated. A result of 0 means idle and lets
// UpdateInput fall back to the mouse; 1 means the pad frame was published.
int UpdateInput_Pad()
{
    g_cj->PollDeviceState();
    const DIJOYSTATE2& state = g_cj->DeviceState();

    for (int i = 0; i < kPadButtons; ++i)
        UpdateEdges(kButtonFlags[i], state.rgbButtons[i] != 0);
    UpdateAxisButton({&g_ButtonZ1_On, &g_ButtonZ1_Down, &g_ButtonZ1_Up}, state.lZ);
    UpdateAxisButton({&g_ButtonZ2_On, &g_ButtonZ2_Down, &g_ButtonZ2_Up}, state.lRz);
    UpdateEdges({&g_Pov_L_On, &g_Pov_L_Down, &g_Pov_L_Up}, state.rgdwPOV[0] == kPovLeft);
    UpdateEdges({&g_Pov_R_On, &g_Pov_R_Down, &g_Pov_R_Up}, state.rgdwPOV[0] == kPovRight);

    // The camera flag is the previous frame's.
    if (!g_bSelectMode && !g_PadCamera_Button_On) {
        MoveCursorAxis(g_ptMouse.x, state.lX, 28, kCursorMaxX);
        MoveCursorAxis(g_ptMouse.y, state.lY, 23, kCursorMaxY);
    }

    // On an idle pad no button is held, so this is 0. Otherwise Clear_Pad resets it and the layout
    // decides.
    g_Sel_Right_Down = g_Button3_Down;

    if (PadIsIdle(state)) {
        // mended: the hat's select edge is only for the frame it happened in; an idle pad
        // would otherwise leave it set until the pad is touched again.
        g_Sel_Left_Down = 0;
        return 0;
    }

    // The next idle test measures cursor movement from this point.
    g_Axis1 = g_ptMouse;
    SetCursorPos(g_ptMouse.x, g_ptMouse.y);

    Clear_Pad();
    switch (g_Pad_Mode) {
    case 0: ApplyLayout0(state); break;
    case 1: ApplyLayout1(state); break;
    case 2: ApplyLayout2(state); break;
    default: break;
    }
    return 1;
}

// The cursor is read first. When the pad publishes a frame, the mouse buttons and g_bMouseMove
// keep their last values.
int UpdateInput()
{
    POINT cursor{g_ptMouse.x, g_ptMouse.y};
    GetCursorPos(&cursor);

    if (g_cj && UpdateInput_Pad() == 1)
        return 1;

    g_bMouseMove = cursor.x != g_ptMouse.x || cursor.y != g_ptMouse.y;
    g_ptMouse = {cursor.x, cursor.y};
    // Matching g_Axis1 to the real cursor stops mouse movement alone from making the next pad test
    // non-idle.
    g_Axis1 = g_ptMouse;

    // Bit 0x8000 of GetAsyncKeyState is set while the button is down.
    UpdateEdges({&g_bLButtonOn, &g_bLButtonDown, &g_bLButtonUp}, (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0);
    UpdateEdges({&g_bRButtonOn, &g_bRButtonDown, &g_bRButtonUp}, (GetAsyncKeyState(VK_RBUTTON) & 0x8000) != 0);
    return 1;
}

// Leaves the held states that survive across frames: g_PadCamera_Button_On and the select On
// flags.
void Clear_Pad()
{
    g_HP_Button_On = 0;
    g_MP_Button_On = 0;
    g_Lock_Button_On = 0;
    g_Lock_Button_Up = 0;
    g_Menu_Button_On = 0;
    g_Mugong_Button_On = 0;
    g_Attack_Button_On = 0;
    g_Zoomin_Down = 0;
    g_Zoomout_Down = 0;
    g_Pan_Left_Down = 0;
    g_Pan_Right_Down = 0;
    g_Sel_Left_Down = 0;
    g_Sel_Right_Down = 0;
}

// The value is not range-checked; anything above 2 selects no layout.
void Setup_Pad(int layout)
{
    g_Pad_Mode = static_cast<DWORD>(layout);
}

void ResetInput()
{
    g_ptMouse = {};
    g_Axis1 = {};
    g_bMouseMove = 0;
    int* const mouse[] = {&g_bLButtonOn, &g_bLButtonDown, &g_bLButtonUp, &g_bRButtonOn, &g_bRButtonDown, &g_bRButtonUp};
    for (int* flag : mouse)
        *flag = 0;
    for (const EdgeFlags& button : kButtonFlags)
        *button.on = *button.down = *button.up = 0;
    int* const others[] = {&g_ButtonZ1_On, &g_ButtonZ1_Down, &g_ButtonZ1_Up,         &g_ButtonZ2_On, &g_ButtonZ2_Down,
                           &g_ButtonZ2_Up, &g_Pov_L_On,      &g_Pov_L_Down,          &g_Pov_L_Up,    &g_Pov_R_On,
                           &g_Pov_R_Down,  &g_Pov_R_Up,      &g_PadCamera_Button_On, &g_Sel_Left_On, &g_Sel_Right_On};
    for (int* flag : others)
        *flag = 0;
    Clear_Pad();
    // Returns to no layout, like the start-up value.
    g_Pad_Mode = 255;
    g_savedAxes = {};
    g_bSelectMode = 0;
}

} // namespace QuorGameEngine::QuorInput
