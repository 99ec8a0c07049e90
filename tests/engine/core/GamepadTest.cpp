// Setting the pad up and down, and its rumble presets.
#include "PadFixture.h"

#include <chrono>
#include <thread>

namespace {

using QuorGameEngine::g_cj;
using QuorGameEngine::Init_Gamepad;
using QuorGameEngine::UnInit_Gamepad;

class GamepadTest : public PadTest {};

TEST_F(GamepadTest, PadWithRumbleIsSetUpAndReleased)
{
    ASSERT_NE(g_cj, nullptr);
    EXPECT_EQ(g_cj->GetJoyState(), 1);
    EXPECT_EQ(g_cj->GetRumState(), 1);
    EXPECT_EQ(UnInit_Gamepad(), 1);
    EXPECT_EQ(g_cj, nullptr);
    // Without a pad only the mouse is read.
    SetCursorPos(40, 50);
    QI::UpdateInput();
    EXPECT_EQ(QI::g_ptMouse, (QuorGameEngine::sPoint{40, 50}));
}

struct PresetCase {
    int duration;
    int preset;
    Uint16 low;
    Uint16 high;
};

TEST_F(GamepadTest, RumblePresetsReachTheMotors)
{
    // Two axes: direction (first, second), magnitude int(sqrt(first^2 + second^2)); each
    // motor gets round(|magnitude x component / length| x 65535 / 10000), worked by hand.
    const PresetCase cases[] = {
        {300, 3, 655, 13104},
        {1500, 0, 64876, 64876},
        {1000, 2, 655, 62910},
        {300, 1, 14417, 1311},
    };
    for (const PresetCase& c : cases) {
        ASSERT_EQ(g_cj->Change_Para(c.duration, c.preset), DI_OK) << c.preset;
        ASSERT_EQ(g_cj->Rumble_Start(), DI_OK) << c.preset;
        EXPECT_EQ(pad.Rumble().low, c.low) << c.preset;
        EXPECT_EQ(pad.Rumble().high, c.high) << c.preset;
    }
    EXPECT_EQ(g_cj->Rumble_Stop(), DI_OK);
    EXPECT_EQ(pad.Rumble().low, 0);
    EXPECT_EQ(pad.Rumble().high, 0);
}

TEST_F(GamepadTest, SetUpLeavesPresetZeroReady)
{
    ASSERT_EQ(g_cj->Rumble_Start(), DI_OK);
    EXPECT_EQ(pad.Rumble().low, 64876);
    EXPECT_EQ(pad.Rumble().high, 64876);
}

TEST_F(GamepadTest, UnknownPresetChangesNothing)
{
    ASSERT_EQ(g_cj->Change_Para(300, 3), DI_OK);
    EXPECT_EQ(g_cj->Change_Para(1000, 4), E_FAIL);
    EXPECT_EQ(g_cj->Change_Para(1000, -1), E_FAIL);
    ASSERT_EQ(g_cj->Rumble_Start(), DI_OK);
    EXPECT_EQ(pad.Rumble().low, 655);
    EXPECT_EQ(pad.Rumble().high, 13104);
}

TEST_F(GamepadTest, RumbleLastsTheDurationTheEffectWasMadeWith)
{
    // The effect was made for 300 ms; Change_Para's duration does not reach it.
    ASSERT_EQ(g_cj->Change_Para(5000, 2), DI_OK);
    ASSERT_EQ(g_cj->Rumble_Start(), DI_OK);
    ASSERT_EQ(pad.Rumble().high, 62910);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    QI::UpdateInput();
    EXPECT_EQ(pad.Rumble().high, 62910);
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    QI::UpdateInput();
    EXPECT_EQ(pad.Rumble().high, 0);
}

TEST_F(GamepadTest, RumbleNeedsTheFocus)
{
    g_padFocus = false;
    QI::UpdateInput(); // the pad is lost with the focus
    EXPECT_TRUE(FAILED(g_cj->Rumble_Start()));
    EXPECT_EQ(pad.Rumble().calls, 0);
}

class PlainGamepadTest : public PadTest {
protected:
    PlainGamepadTest() : PadTest(VirtualPad::Layout{.rumble = false}) {}
};

TEST_F(PlainGamepadTest, PadWithoutRumbleIsUsedAndRumbleFails)
{
    EXPECT_EQ(g_cj->GetJoyState(), 1);
    EXPECT_EQ(g_cj->GetRumState(), 0);
    EXPECT_EQ(g_cj->Change_Para(300, 3), E_FAIL);
    EXPECT_EQ(g_cj->Rumble_Start(), E_FAIL);
    EXPECT_EQ(g_cj->Rumble_Stop(), E_FAIL);
    QI::Setup_Pad(0);
    Frame({.buttons = Button(2)});
    EXPECT_EQ(QI::g_Attack_Button_On, 1);
}

TEST(GamepadSetUp, NoPadMeansNoPadObjectAndNothingLeftOpen)
{
    ASSERT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
    EXPECT_EQ(Init_Gamepad(GameWindow()), 0);
    EXPECT_EQ(g_cj, nullptr);
    // mended: the input interface made for the search is released again.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
}

TEST(GamepadSetUp, FailedDeviceSetUpReleasesDeviceAndInterface)
{
    {
        VirtualPad pad;
        ASSERT_TRUE(pad.Ok()) << SDL_GetError();
        // Exclusive foreground use needs a window.
        EXPECT_EQ(Init_Gamepad(nullptr), 0);
        EXPECT_EQ(g_cj, nullptr);
    }
    // The test's own hold on SDL's joysticks is gone; no other may remain.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
}

TEST(GamepadSetUp, UnInitWithoutAPadIsHarmless)
{
    EXPECT_EQ(UnInit_Gamepad(), 1);
    EXPECT_EQ(g_cj, nullptr);
}

} // namespace
