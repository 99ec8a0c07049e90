// The pad's own flags, the cursor it drives, and when it counts as idle.
#include "PadFixture.h"

#include <algorithm>

namespace {

using QuorGameEngine::sPoint;

class PadStateTest : public PadTest {};

// Reads the On, Down and Up flags of button n; n must be 0..11, the only buttons with flags.
Edge ButtonEdge(int n)
{
    int* const flags[12][3] = {
        {&QI::g_Button0_On, &QI::g_Button0_Down, &QI::g_Button0_Up},
        {&QI::g_Button1_On, &QI::g_Button1_Down, &QI::g_Button1_Up},
        {&QI::g_Button2_On, &QI::g_Button2_Down, &QI::g_Button2_Up},
        {&QI::g_Button3_On, &QI::g_Button3_Down, &QI::g_Button3_Up},
        {&QI::g_Button4_On, &QI::g_Button4_Down, &QI::g_Button4_Up},
        {&QI::g_Button5_On, &QI::g_Button5_Down, &QI::g_Button5_Up},
        {&QI::g_Button6_On, &QI::g_Button6_Down, &QI::g_Button6_Up},
        {&QI::g_Button7_On, &QI::g_Button7_Down, &QI::g_Button7_Up},
        {&QI::g_Button8_On, &QI::g_Button8_Down, &QI::g_Button8_Up},
        {&QI::g_Button9_On, &QI::g_Button9_Down, &QI::g_Button9_Up},
        {&QI::g_Button10_On, &QI::g_Button10_Down, &QI::g_Button10_Up},
        {&QI::g_Button11_On, &QI::g_Button11_Down, &QI::g_Button11_Up},
    };
    return {*flags[n][0], *flags[n][1], *flags[n][2]};
}

// For each button: press, hold, release, rest. The whole cycle is checked on that button and on
// its neighbour.
TEST_F(PadStateTest, EachButtonGoesDownHoldsAndGoesUp)
{
    const struct {
        bool held;
        Edge expected;
    } frames[] = {{true, {1, 1, 0}}, {true, {1, 0, 0}}, {false, {0, 0, 1}}, {false, {0, 0, 0}}};
    for (int button = 0; button < 12; ++button) {
        for (const auto& f : frames) {
            Frame({.buttons = f.held ? Button(button) : 0u});
            EXPECT_EQ(ButtonEdge(button), f.expected) << "button " << button;
            // No other button moves with it.
            const int other = (button + 1) % 12;
            EXPECT_EQ(ButtonEdge(other), (Edge{0, 0, 0})) << "button " << other;
        }
    }
}

// Buttons 12 and 15 are fed to the pad but change no flag.
TEST_F(PadStateTest, ButtonsBeyondElevenHaveNoFlags)
{
    Frame({.buttons = Button(12) | Button(15)});
    for (int button = 0; button < 12; ++button)
        EXPECT_EQ(ButtonEdge(button), (Edge{0, 0, 0})) << button;
}

struct AxisStep {
    LONG axis;
    Edge expected;
};

TEST_F(PadStateTest, ZAxesAreButtonsAbove500)
{
    // Down from 501 when off, Up below 500 when on, On above 500; 500 itself is neither
    // a press nor a release, so falling to exactly 500 turns On off without an Up.
    const AxisStep steps[] = {
        {0, {0, 0, 0}},    {500, {0, 0, 0}}, {501, {1, 1, 0}},   {1000, {1, 0, 0}}, {500, {0, 0, 0}}, {499, {0, 0, 0}},
        {1000, {1, 1, 0}}, {499, {0, 0, 1}}, {-1000, {0, 0, 0}}, {1000, {1, 1, 0}}, {0, {0, 0, 1}},
    };
    // Z drives only the Z1 triple.
    for (const AxisStep& s : steps) {
        Frame({.z = s.axis});
        EXPECT_EQ((Edge{QI::g_ButtonZ1_On, QI::g_ButtonZ1_Down, QI::g_ButtonZ1_Up}), s.expected) << "Z " << s.axis;
        EXPECT_EQ((Edge{QI::g_ButtonZ2_On, QI::g_ButtonZ2_Down, QI::g_ButtonZ2_Up}), (Edge{0, 0, 0}));
    }
    // Z rotation drives only the Z2 triple. Z is back at 0 here because every frame feeds all
    // axes.
    for (const AxisStep& s : steps) {
        Frame({.rz = s.axis});
        EXPECT_EQ((Edge{QI::g_ButtonZ2_On, QI::g_ButtonZ2_Down, QI::g_ButtonZ2_Up}), s.expected) << "Rz " << s.axis;
        EXPECT_EQ((Edge{QI::g_ButtonZ1_On, QI::g_ButtonZ1_Down, QI::g_ButtonZ1_Up}), (Edge{0, 0, 0}));
    }
}

struct HatStep {
    DWORD pov;
    Edge left;
    Edge right;
};

// Only 27000 (left) and 9000 (right) count. Any diagonal releases a held direction and presses
// neither. Going straight from right to left raises left Down and right Up in one frame.
TEST_F(PadStateTest, HatCountsOnlyExactlyLeftAndExactlyRight)
{
    const HatStep steps[] = {
        {kCentred, {0, 0, 0}, {0, 0, 0}}, {27000, {1, 1, 0}, {0, 0, 0}}, {27000, {1, 0, 0}, {0, 0, 0}},
        {31500, {0, 0, 1}, {0, 0, 0}},    {22500, {0, 0, 0}, {0, 0, 0}}, {9000, {0, 0, 0}, {1, 1, 0}},
        {4500, {0, 0, 0}, {0, 0, 1}},     {13500, {0, 0, 0}, {0, 0, 0}}, {9000, {0, 0, 0}, {1, 1, 0}},
        {27000, {1, 1, 0}, {0, 0, 1}},    {0, {0, 0, 1}, {0, 0, 0}},     {18000, {0, 0, 0}, {0, 0, 0}},
        {kCentred, {0, 0, 0}, {0, 0, 0}},
    };
    for (const HatStep& s : steps) {
        Frame({.pov = s.pov});
        EXPECT_EQ((Edge{QI::g_Pov_L_On, QI::g_Pov_L_Down, QI::g_Pov_L_Up}), s.left) << "hat " << s.pov;
        EXPECT_EQ((Edge{QI::g_Pov_R_On, QI::g_Pov_R_Down, QI::g_Pov_R_Up}), s.right) << "hat " << s.pov;
    }
}

// ---- the cursor --------------------------------------------------------------------------

struct CursorCase {
    LONG x;
    LONG y;
    sPoint start;
    sPoint expected;
};

// Worked steps: 301 × 28 / 1000 = 8.4, cut to 8, gives 520; 999 gives 27, so 539; y 500 × 23 /
// 1000 = 11.5, cut to 11, gives 395. At ±300 the stick is still inside the rest zone. From (1020,
// 766) a full step would overshoot and is clamped to (1024, 768).
TEST_F(PadStateTest, StickBeyond300StepsTheCursor)
{
    // Steps are axis x 28 / 1000 across and axis x 23 / 1000 down, cut toward zero; the
    // cursor stays within 0..1024 and 0..768.
    const CursorCase cases[] = {
        {1000, 0, {512, 384}, {540, 384}},      {-1000, 0, {512, 384}, {484, 384}},
        {300, 0, {512, 384}, {512, 384}},       {-300, 0, {512, 384}, {512, 384}},
        {301, 0, {512, 384}, {520, 384}},       {-301, 0, {512, 384}, {504, 384}},
        {999, 0, {512, 384}, {539, 384}},       {-999, 0, {512, 384}, {485, 384}},
        {0, 1000, {512, 384}, {512, 407}},      {0, -1000, {512, 384}, {512, 361}},
        {0, 500, {512, 384}, {512, 395}},       {0, -500, {512, 384}, {512, 373}},
        {0, 300, {512, 384}, {512, 384}},       {1000, 1000, {1020, 766}, {1024, 768}},
        {1000, 1000, {1024, 768}, {1024, 768}}, {-1000, -1000, {5, 3}, {0, 0}},
        {-1000, -1000, {0, 0}, {0, 0}},         {-1000, -1000, {1024, 768}, {996, 745}},
    };
    // The layout is set once; Rest before each case sets the start position.
    QI::Setup_Pad(0);
    for (const CursorCase& c : cases) {
        Rest(c.start.x, c.start.y);
        Frame({.x = c.x, .y = c.y});
        EXPECT_EQ(QI::g_ptMouse.x, c.expected.x) << c.x << "," << c.y << " from " << c.start.x;
        EXPECT_EQ(QI::g_ptMouse.y, c.expected.y) << c.x << "," << c.y << " from " << c.start.y;
        // g_Axis1 mirrors the cursor position.
        EXPECT_EQ(QI::g_Axis1, QI::g_ptMouse);
        POINT system{};
        GetCursorPos(&system);
        // When nothing moved, Rest has already put the system cursor there, so it is only checked
        // after a move.
        if (c.expected.x != c.start.x || c.expected.y != c.start.y) {
            // The pad moved the system cursor along.
            EXPECT_EQ(system.x, c.expected.x);
            EXPECT_EQ(system.y, c.expected.y);
        }
    }
}

TEST_F(PadStateTest, HeldStickKeepsStepping)
{
    Rest(100, 100);
    for (int i = 1; i <= 5; ++i) {
        Frame({.x = 1000, .y = -1000});
        // At i = 5, 100 - 115 is clamped to 0.
        EXPECT_EQ(QI::g_ptMouse, (sPoint{100 + 28 * i, std::max(0, 100 - 23 * i)})) << i;
    }
}

// ---- idle --------------------------------------------------------------------------------

TEST_F(PadStateTest, PadAtRestLeavesTheCursorToTheMouse)
{
    // When the pad is idle, UpdateInput_Pad returns 0 and UpdateInput takes the mouse position,
    // flagging a mouse move.
    QI::Setup_Pad(0);
    Rest(200, 300);
    SetCursorPos(250, 320);
    Feed({});
    EXPECT_EQ(QI::UpdateInput_Pad(), 0);
    QI::UpdateInput();
    EXPECT_EQ(QI::g_ptMouse, (sPoint{250, 320}));
    EXPECT_EQ(QI::g_bMouseMove, 1);

    // A stick inside 300 moves nothing and is still rest.
    SetCursorPos(260, 330);
    // A stick at ±300 still counts as rest.
    Frame({.x = 300, .y = -300});
    EXPECT_EQ(QI::g_ptMouse, (sPoint{260, 330}));
}

TEST_F(PadStateTest, MouseButtonsWorkWhileThePadRests)
{
    Rest(10, 10);
    Win32_SetKeyDown(VK_LBUTTON, true);
    Frame({});
    EXPECT_EQ((Edge{QI::g_bLButtonOn, QI::g_bLButtonDown, QI::g_bLButtonUp}), (Edge{1, 1, 0}));
    Win32_SetKeyDown(VK_LBUTTON, false);
    Frame({});
    EXPECT_EQ((Edge{QI::g_bLButtonOn, QI::g_bLButtonDown, QI::g_bLButtonUp}), (Edge{0, 0, 1}));
}

// A held button makes the pad active, and it puts both the engine cursor and the system cursor
// back at its own position.
TEST_F(PadStateTest, ActivePadOverridesTheMouse)
{
    QI::Setup_Pad(0);
    Rest(200, 300);
    SetCursorPos(600, 600);
    Frame({.buttons = Button(7)});
    // The pad drove this frame: the cursor stays where the pad keeps it.
    EXPECT_EQ(QI::g_ptMouse, (sPoint{200, 300}));
    POINT system{};
    GetCursorPos(&system);
    EXPECT_EQ(system.x, 200);
    EXPECT_EQ(system.y, 300);
}

TEST_F(PadStateTest, AxesAwayFromRestAreSavedByLayouts0And1)
{
    for (int layout : {0, 1}) {
        QI::ResetInput();
        Rest(200, 300);
        QI::Setup_Pad(layout);
        // A trigger resting pulled in: active the first frame, then saved and idle.
        Frame({.z = 300, .rx = 200, .ry = -50, .rz = -400});
        EXPECT_EQ(QI::UpdateInput_Pad(), 0) << layout;
        Feed({.z = 300, .rx = 201, .ry = -50, .rz = -400});
        EXPECT_EQ(QI::UpdateInput_Pad(), 1) << layout;
    }
}

// Layout 2 never saves the axes, so an rx resting at 200 keeps every call active.
TEST_F(PadStateTest, Layout2NeverSavesTheAxes)
{
    QI::ResetInput();
    Rest(200, 300);
    QI::Setup_Pad(2);
    Feed({.rx = 200});
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(QI::UpdateInput_Pad(), 1) << i;
    // So the mouse never gets the cursor back while that axis rests away from 0.
    SetCursorPos(700, 700);
    QI::UpdateInput();
    EXPECT_EQ(QI::g_ptMouse, (sPoint{200, 300}));
}

// HP set on the press frame keeps the next empty frame active. That frame clears HP, and only the
// call after it is idle.
TEST_F(PadStateTest, IdleTestSeesThePreviousFramesActions)
{
    QI::Setup_Pad(0);
    Rest(200, 300);
    // Health drunk on the press frame keeps the next, empty frame active.
    Frame({.buttons = Button(5)});
    ASSERT_EQ(QI::g_HP_Button_On, 1);
    Feed({});
    EXPECT_EQ(QI::UpdateInput_Pad(), 1);
    EXPECT_EQ(QI::g_HP_Button_On, 0);
    EXPECT_EQ(QI::UpdateInput_Pad(), 0);
}

TEST_F(PadStateTest, IdleFrameDropsTheHatSelectEdge)
{
    QI::Setup_Pad(1);
    Rest(200, 300);
    Frame({.pov = 27000});
    ASSERT_EQ(QI::g_Sel_Left_Down, 1);
    // The hat released: the pad is idle at once, and the press is not repeated.
    Feed({});
    EXPECT_EQ(QI::UpdateInput_Pad(), 0);
    EXPECT_EQ(QI::g_Sel_Left_Down, 0);
    Frame({.pov = 9000});
    ASSERT_EQ(QI::g_Sel_Right_Down, 1);
    Feed({});
    EXPECT_EQ(QI::UpdateInput_Pad(), 0);
    EXPECT_EQ(QI::g_Sel_Right_Down, 0);
}

// ---- focus ---------------------------------------------------------------------------------

TEST_F(PadStateTest, LostPadKeepsItsLastStateUntilItIsBack)
{
    // Focus is lost after a press: On is held and only Down drops. After focus returns, the first
    // frame just re-acquires, and the release shows as Up one frame later.
    QI::Setup_Pad(255);
    Rest(200, 300);
    Frame({.buttons = Button(0)});
    ASSERT_EQ((ButtonEdge(0)), (Edge{1, 1, 0}));
    g_padFocus = false;
    Frame({});
    EXPECT_EQ((ButtonEdge(0)), (Edge{1, 0, 0}));
    Frame({});
    EXPECT_EQ((ButtonEdge(0)), (Edge{1, 0, 0}));
    g_padFocus = true;
    Frame({}); // acquired again, state not read yet
    EXPECT_EQ((ButtonEdge(0)), (Edge{1, 0, 0}));
    Frame({});
    EXPECT_EQ((ButtonEdge(0)), (Edge{0, 0, 1}));
}

} // namespace
