// An open, acquired pad device over a virtual joystick, with the focus under test control.
#pragma once

#include "VirtualPad.h"

#include "dinput/ComRef.h"
#include "dinput/DInput.h"

#include <gtest/gtest.h>

#include <cstring>

// One focus answer shared by every test using the fixture; SetUp sets it back to true because a
// test may leave it false.
inline bool g_testFocus = true;
inline BOOL TestFocusProbe(HWND)
{
    return g_testFocus ? TRUE : FALSE;
}

// Any non-null value serves: the focus probe decides who has the focus.
inline HWND FakeWindow()
{
    // The address of a static is non-null and the same on every call, so repeated calls name the
    // same window.
    static int anchor;
    return reinterpret_cast<HWND>(&anchor);
}

inline ComRef<IDirectInput8> CreateInput()
{
    void* raw = nullptr;
    // EXPECT rather than ASSERT, so on failure a null reference still comes back for callers to
    // check with ASSERT_TRUE.
    const HRESULT result = DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &raw, nullptr);
    EXPECT_EQ(result, DI_OK);
    return ComRef<IDirectInput8>(static_cast<IDirectInput8*>(raw));
}

// The instance of the attached device with the given product name.
inline bool FindDevice(IDirectInput8* input, const std::string& name, DIDEVICEINSTANCEA& found)
{
    // Carries the wanted name, the output and whether a match was found through the callback's
    // context pointer.
    struct Search {
        const std::string* name;
        DIDEVICEINSTANCEA* found;
        bool hit;
    } search{&name, &found, false};
    input->EnumDevices(
        DI8DEVCLASS_GAMECTRL,
        [](const DIDEVICEINSTANCEA* instance, void* context) -> BOOL {
            auto* s = static_cast<Search*>(context);
            // Copies the first attached game controller whose product name matches exactly, then
            // stops the enumeration.
            if (*s->name != instance->tszProductName)
                return DIENUM_CONTINUE;
            *s->found = *instance;
            s->hit = true;
            return DIENUM_STOP;
        },
        &search, DIEDFL_ATTACHEDONLY);
    return search.hit;
}

inline HRESULT SetRange(IDirectInputDevice8* device, DWORD how, DWORD object, LONG low, LONG high)
{
    DIPROPRANGE range{};
    // dwSize covers the whole range record and dwHeaderSize only the header; a record sized as
    // just the header is refused.
    range.diph.dwSize = sizeof range;
    range.diph.dwHeaderSize = sizeof range.diph;
    range.diph.dwHow = how;
    range.diph.dwObj = object;
    range.lMin = low;
    range.lMax = high;
    return device->SetProperty(DIPROP_RANGE, &range.diph);
}

class DInputPadTest : public ::testing::Test {
protected:
    explicit DInputPadTest(VirtualPad::Layout layout = VirtualPad::Layout{}) : pad(layout) {}

    void SetUp() override
    {
        ASSERT_TRUE(pad.Ok()) << SDL_GetError();
        g_testFocus = true;
        // Installed before the device is made and removed in TearDown, so tests without the
        // fixture see the real focus check.
        DInput_SetFocusProbe(&TestFocusProbe);
        input = CreateInput();
        ASSERT_TRUE(input);
        DIDEVICEINSTANCEA instance{};
        ASSERT_TRUE(FindDevice(input.Get(), pad.Name(), instance));
        ASSERT_EQ(input->CreateDevice(instance.guidInstance, device.Put(), nullptr), DI_OK);
    }

    void TearDown() override { DInput_SetFocusProbe(nullptr); }

    // The engine's set-up: extended format, exclusive foreground, every axis -1000..1000.
    void Prepare()
    {
        ASSERT_EQ(device->SetDataFormat(&c_dfDIJoystick2), DI_OK);
        ASSERT_EQ(device->SetCooperativeLevel(FakeWindow(), DISCL_EXCLUSIVE | DISCL_FOREGROUND), DI_OK);
        ASSERT_EQ(SetRange(device.Get(), DIPH_DEVICE, 0, -1000, 1000), DI_OK);
    }

    DIJOYSTATE2 Read()
    {
        DIJOYSTATE2 state;
        // The 0xCD fill makes any field the device leaves unwritten stand out instead of passing
        // as zero.
        std::memset(&state, 0xCD, sizeof state);
        // Poll first, so GetDeviceState returns the pad's current state.
        EXPECT_EQ(device->Poll(), DI_OK);
        EXPECT_EQ(device->GetDeviceState(sizeof state, &state), DI_OK);
        return state;
    }

    VirtualPad pad;
    ComRef<IDirectInput8> input;
    ComRef<IDirectInputDevice8> device;
};
