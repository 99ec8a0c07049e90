// The mouse path of the per-frame input sample.
#include "QuorGameEngine/QuorInput.h"

#include "win32/Window.h"

#include <gtest/gtest.h>

namespace {

namespace QI = QuorGameEngine::QuorInput;

// The on, down and up flags of one button, compared as a whole through the defaulted ==.
struct ButtonFlags {
    int on;
    int down;
    int up;
    friend bool operator==(const ButtonFlags&, const ButtonFlags&) = default;
};

// The button states and cursor position set before one UpdateInput call, and the flags expected
// after it.
struct MouseFrame {
    bool left;
    bool right;
    int x;
    int y;
    ButtonFlags expectedLeft;
    ButtonFlags expectedRight;
    int expectedMove;
};

class MouseInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QuorGameEngine::g_cj, nullptr);
        QI::ResetInput();
        // Each test starts with both buttons released and the cursor at (0, 0), so the first
        // frame's edges and move flag are measured from a known state.
        Win32_SetKeyDown(VK_LBUTTON, false);
        Win32_SetKeyDown(VK_RBUTTON, false);
        SetCursorPos(0, 0);
    }

    void TearDown() override
    {
        Win32_SetKeyDown(VK_LBUTTON, false);
        Win32_SetKeyDown(VK_RBUTTON, false);
        QI::ResetInput();
    }
};

TEST_F(MouseInputTest, ButtonEdgesLastOneFrame)
{
    // By this table, down is 1 on the frame a button goes from released to pressed and up on the
    // frame it is released, while on follows the held state. Move is 1 whenever the position
    // differs from the frame before, as on the return to (0, 0).
    const MouseFrame frames[] = {
        {true, false, 10, 20, {1, 1, 0}, {0, 0, 0}, 1},    {true, true, 10, 20, {1, 0, 0}, {1, 1, 0}, 0},
        {false, true, 11, 20, {0, 0, 1}, {1, 0, 0}, 1},    {false, false, 11, 20, {0, 0, 0}, {0, 0, 1}, 0},
        {false, false, 11, 21, {0, 0, 0}, {0, 0, 0}, 1},   {true, true, 11, 21, {1, 1, 0}, {1, 1, 0}, 0},
        {false, false, 11, 21, {0, 0, 1}, {0, 0, 1}, 0},   {true, false, 1023, 767, {1, 1, 0}, {0, 0, 0}, 1},
        {true, false, 1023, 767, {1, 0, 0}, {0, 0, 0}, 0}, {false, false, 0, 0, {0, 0, 1}, {0, 0, 0}, 1},
    };
    int n = 0;
    for (const MouseFrame& f : frames) {
        ++n;
        Win32_SetKeyDown(VK_LBUTTON, f.left);
        Win32_SetKeyDown(VK_RBUTTON, f.right);
        SetCursorPos(f.x, f.y);
        EXPECT_EQ(QI::UpdateInput(), 1);
        EXPECT_EQ((ButtonFlags{QI::g_bLButtonOn, QI::g_bLButtonDown, QI::g_bLButtonUp}), f.expectedLeft) << n;
        EXPECT_EQ((ButtonFlags{QI::g_bRButtonOn, QI::g_bRButtonDown, QI::g_bRButtonUp}), f.expectedRight) << n;
        EXPECT_EQ(QI::g_bMouseMove, f.expectedMove) << n;
        EXPECT_EQ(QI::g_ptMouse.x, f.x) << n;
        EXPECT_EQ(QI::g_ptMouse.y, f.y) << n;
        // g_Axis1 must equal g_ptMouse after each update.
        EXPECT_EQ(QI::g_Axis1, QI::g_ptMouse) << n;
    }
}

TEST_F(MouseInputTest, MouseLeavesThePadFlagsAlone)
{
    // Pad flags set beforehand must survive an update driven only by the mouse.
    QI::g_Attack_Button_On = 1;
    QI::g_Button4_On = 1;
    Win32_SetKeyDown(VK_LBUTTON, true);
    QI::UpdateInput();
    EXPECT_EQ(QI::g_Attack_Button_On, 1);
    EXPECT_EQ(QI::g_Button4_On, 1);
}

} // namespace
