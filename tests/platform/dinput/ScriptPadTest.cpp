// The pad a test script drives: found by DirectInput like a plugged-in one, its sticks and
// triggers at rest from the start, its buttons and axes set from outside, its rumble reported,
// and gone once detached.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "DInputFixture.h"
#include "dinput/ScriptPad.h"

namespace {

// The same name finds the pad both through DirectInput enumeration and through SDL's joystick
// list.
constexpr const char* kName = "Quor script pad";

struct Rumble {
    unsigned low, high;
    bool operator==(const Rumble&) const = default;
};

class ScriptPadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The callback records each rumble request so tests can compare the low and high values
        // that came through SDL.
        ASSERT_TRUE(DInput_AttachScriptPad([this](unsigned low, unsigned high) {
            rumbles.push_back({low, high});
        })) << SDL_GetError();
        g_testFocus = true;
        // The focus probe answers with g_testFocus and is removed again in TearDown.
        DInput_SetFocusProbe(&TestFocusProbe);
        input = CreateInput();
        ASSERT_TRUE(input);
        DIDEVICEINSTANCEA instance{};
        ASSERT_TRUE(FindDevice(input.Get(), kName, instance));
        ASSERT_EQ(input->CreateDevice(instance.guidInstance, device.Put(), nullptr), DI_OK);
        ASSERT_EQ(device->SetDataFormat(&c_dfDIJoystick2), DI_OK);
        ASSERT_EQ(device->SetCooperativeLevel(FakeWindow(), DISCL_EXCLUSIVE | DISCL_FOREGROUND), DI_OK);
        // Every axis maps onto -1000..1000, so a script value of 32767 reads as 1000 and a clamped
        // -40000 reads as -1000.
        ASSERT_EQ(SetRange(device.Get(), DIPH_DEVICE, 0, -1000, 1000), DI_OK);
        ASSERT_EQ(device->Acquire(), DI_OK);
    }
    void TearDown() override
    {
        // DirectInput objects are released before the pad is detached, so no open device outlives
        // the pad.
        device = {};
        input = {};
        DInput_DetachScriptPad();
        DInput_SetFocusProbe(nullptr);
    }

    DIJOYSTATE2 Read()
    {
        DIJOYSTATE2 state{};
        // Each read polls first so the state reflects the script's latest settings.
        EXPECT_EQ(device->Poll(), DI_OK);
        EXPECT_EQ(device->GetDeviceState(sizeof state, &state), DI_OK);
        return state;
    }

    std::vector<Rumble> rumbles;
    ComRef<IDirectInput8> input;
    ComRef<IDirectInputDevice8> device;
};

TEST_F(ScriptPadTest, SticksAndTriggersRestAndTheScriptMovesButtonsAndAxes)
{
    DIJOYSTATE2 state = Read();
    // Triggers fully out would read as held zoom and pan buttons.
    for (LONG axis : {state.lX, state.lY, state.lZ, state.lRx, state.lRy, state.lRz})
        EXPECT_NEAR(axis, 0, 1);
    EXPECT_EQ(state.rgbButtons[10], 0);

    EXPECT_TRUE(DInput_SetScriptPadButton(10, true));
    EXPECT_TRUE(DInput_SetScriptPadAxis(5, 32767));
    EXPECT_TRUE(DInput_SetScriptPadAxis(0, -40000)); // clamped
    state = Read();
    // 0x80 is DirectInput's pressed value for a button.
    EXPECT_EQ(state.rgbButtons[10], 0x80);
    EXPECT_EQ(state.lRz, 1000);
    EXPECT_EQ(state.lX, -1000);

    EXPECT_TRUE(DInput_SetScriptPadButton(10, false));
    EXPECT_EQ(Read().rgbButtons[10], 0);

    // Button 16, button -1 and axis 6 are refused, and a second attach while a pad is attached
    // fails.
    EXPECT_FALSE(DInput_SetScriptPadButton(16, true));
    EXPECT_FALSE(DInput_SetScriptPadButton(-1, true));
    EXPECT_FALSE(DInput_SetScriptPadAxis(6, 0));
    EXPECT_FALSE(DInput_AttachScriptPad({})) << "one pad at a time";
}

TEST_F(ScriptPadTest, RumbleIsReportedAndDetachingUnplugsThePad)
{
    // The pad is opened by name through SDL so the rumble request travels through SDL and reaches
    // the callback set in SetUp.
    SDL_Joystick* joystick = nullptr;
    for (int i = 0; i < SDL_NumJoysticks() && joystick == nullptr; ++i)
        if (SDL_JoystickNameForIndex(i) == std::string(kName))
            joystick = SDL_JoystickOpen(i);
    ASSERT_NE(joystick, nullptr);
    EXPECT_EQ(SDL_JoystickRumble(joystick, 100, 200, 50), 0);
    SDL_JoystickClose(joystick);
    ASSERT_FALSE(rumbles.empty());
    EXPECT_EQ(rumbles.front(), (Rumble{100, 200}));

    // The device is released before detaching; afterwards neither enumeration nor the script calls
    // find the pad.
    device = {};
    DInput_DetachScriptPad();
    DIDEVICEINSTANCEA instance{};
    EXPECT_FALSE(FindDevice(input.Get(), kName, instance));
    EXPECT_FALSE(DInput_SetScriptPadButton(0, true));
    EXPECT_FALSE(DInput_SetScriptPadAxis(0, 0));
}

} // namespace
