/*
 * Exercises the DirectInput 8 layer over SDL virtual pads: creating the interface, listing and
 * creating devices, their objects and properties, and reading axes, hats and buttons. A device
 * needs a data format before Acquire succeeds, and a foreground device also needs a cooperative
 * level; format, cooperation and ranges can change only while the device is unacquired. Each read
 * goes Poll, then GetDeviceState, and for foreground devices both depend on the fixture's focus
 * probe, so flipping g_testFocus between calls stands in for the window gaining or losing the
 * focus. Unplugging a VirtualPad makes its device lost, and a new device can no longer be created
 * from it.
 */
#include "DInputFixture.h"

#include <thread>
#include <vector>

namespace {

// ---- creating the interface ------------------------------------------------------

struct CreateCase {
    // The version and interface asked for, whether an outer object is passed for aggregation, and
    // the expected result.
    const char* what;
    DWORD version;
    const IID* iid;
    bool outer;
    HRESULT expected;
};

TEST(DirectInputCreate, RejectsWrongVersionInterfaceAndAggregation)
{
    static const IID other = {0x12345678, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}};
    const CreateCase cases[] = {
        {"older version", 0x0700, &IID_IDirectInput8A, false, DIERR_OLDDIRECTINPUTVERSION},
        {"newer version", 0x0900, &IID_IDirectInput8A, false, DIERR_BETADIRECTINPUTVERSION},
        {"other interface", DIRECTINPUT_VERSION, &other, false, DIERR_NOINTERFACE},
        {"aggregation", DIRECTINPUT_VERSION, &IID_IDirectInput8A, true, DIERR_NOAGGREGATION},
    };
    int outerObject = 0;
    for (const CreateCase& c : cases) {
        // Preset to a non-null value so the check below proves each failure writes null.
        void* raw = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(DirectInput8Create(nullptr, c.version, *c.iid, &raw, c.outer ? &outerObject : nullptr), c.expected)
            << c.what;
        EXPECT_EQ(raw, nullptr) << c.what;
    }
    // A null output pointer is refused before anything is created.
    EXPECT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, nullptr, nullptr), E_POINTER);
}

TEST(DirectInputCreate, HoldsTheJoystickSubsystemForItsLifetime)
{
    // Needs the joystick subsystem down at the start; the interface takes it when created and
    // gives it back when its last reference goes at the end of the block.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
    {
        ComRef<IDirectInput8> input = CreateInput();
        ASSERT_TRUE(input);
        EXPECT_NE(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
}

// ---- enumeration ----------------------------------------------------------------------

std::vector<std::string> ListDevices(IDirectInput8* input, DWORD deviceClass, bool stopAtFirst)
{
    // With stop set, the callback returns DIENUM_STOP after the first name, so at most one entry
    // is collected.
    struct Context {
        std::vector<std::string> names;
        bool stop;
    } context{{}, stopAtFirst};
    input->EnumDevices(
        deviceClass,
        [](const DIDEVICEINSTANCEA* instance, void* ref) -> BOOL {
            auto* c = static_cast<Context*>(ref);
            c->names.emplace_back(instance->tszProductName);
            return c->stop ? DIENUM_STOP : DIENUM_CONTINUE;
        },
        &context, DIEDFL_ATTACHEDONLY);
    return context.names;
}

TEST(DirectInputEnum, ListsAttachedPadsAsGameControllersOnly)
{
    VirtualPad first(VirtualPad::Layout{.name = "first pad"});
    VirtualPad second(VirtualPad::Layout{.name = "second pad"});
    ASSERT_TRUE(first.Ok() && second.Ok()) << SDL_GetError();
    ComRef<IDirectInput8> input = CreateInput();

    const std::vector<std::string> all = ListDevices(input.Get(), DI8DEVCLASS_GAMECTRL, false);
    EXPECT_NE(std::find(all.begin(), all.end(), "first pad"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "second pad"), all.end());
    // The pads are the only devices listed, so asking for every class gives the same list as
    // asking for game controllers.
    EXPECT_EQ(ListDevices(input.Get(), DI8DEVCLASS_ALL, false), all);
    EXPECT_EQ(ListDevices(input.Get(), DI8DEVCLASS_GAMECTRL, true).size(), 1u);
    EXPECT_TRUE(ListDevices(input.Get(), DI8DEVCLASS_KEYBOARD, false).empty());
    EXPECT_TRUE(ListDevices(input.Get(), DI8DEVCLASS_POINTER, false).empty());

    // A null callback is refused.
    EXPECT_EQ(input->EnumDevices(DI8DEVCLASS_GAMECTRL, nullptr, nullptr, DIEDFL_ATTACHEDONLY), DIERR_INVALIDPARAM);
}

TEST(DirectInputEnum, CreatesOnlyDevicesItListed)
{
    VirtualPad pad;
    ASSERT_TRUE(pad.Ok()) << SDL_GetError();
    ComRef<IDirectInput8> input = CreateInput();
    DIDEVICEINSTANCEA instance{};
    ASSERT_TRUE(FindDevice(input.Get(), pad.Name(), instance));

    ComRef<IDirectInputDevice8> device;
    EXPECT_EQ(input->CreateDevice(instance.guidInstance, device.Put(), nullptr), DI_OK);
    EXPECT_TRUE(device);

    GUID unknown = instance.guidInstance;
    // Changing Data1 makes a GUID no listed device has.
    unknown.Data1 += 1000;
    ComRef<IDirectInputDevice8> none;
    EXPECT_EQ(input->CreateDevice(unknown, none.Put(), nullptr), DIERR_DEVICENOTREG);
    EXPECT_FALSE(none);
    // An effect GUID is not a device GUID either.
    EXPECT_EQ(input->CreateDevice(GUID_ConstantForce, none.Put(), nullptr), DIERR_DEVICENOTREG);

    pad.Unplug();
    // Once unplugged, even the pad's own instance GUID is refused.
    EXPECT_EQ(input->CreateDevice(instance.guidInstance, none.Put(), nullptr), DIERR_DEVICENOTREG);
}

// ---- objects ---------------------------------------------------------------------------

std::vector<DIDEVICEOBJECTINSTANCEA> ListObjects(IDirectInputDevice8* device, DWORD flags)
{
    std::vector<DIDEVICEOBJECTINSTANCEA> objects;
    device->EnumObjects(
        [](const DIDEVICEOBJECTINSTANCEA* object, void* ref) -> BOOL {
            static_cast<std::vector<DIDEVICEOBJECTINSTANCEA>*>(ref)->push_back(*object);
            return DIENUM_CONTINUE;
        },
        &objects, flags);
    return objects;
}

using DInputObjectsTest = DInputPadTest;

TEST_F(DInputObjectsTest, ListsAxesButtonsAndHatsWithTheirOffsets)
{
    // The default layout has six axes in X, Y, Z, Rx, Ry, Rz offset order with instances 0 to 5,
    // sixteen buttons and one hat: 23 objects in all.
    const auto axes = ListObjects(device.Get(), DIDFT_AXIS);
    ASSERT_EQ(axes.size(), 6u);
    const DWORD offsets[] = {DIJOFS_X, DIJOFS_Y, DIJOFS_Z, DIJOFS_RX, DIJOFS_RY, DIJOFS_RZ};
    for (DWORD i = 0; i < 6; ++i) {
        EXPECT_EQ(axes[i].dwOfs, offsets[i]) << i;
        EXPECT_EQ(DIDFT_GETINSTANCE(axes[i].dwType), i);
        EXPECT_NE(axes[i].dwType & DIDFT_ABSAXIS, 0u);
        // A rumble pad moves on its first two axes.
        EXPECT_EQ((axes[i].dwFlags & DIDOI_FFACTUATOR) != 0, i < 2) << i;
    }
    EXPECT_EQ(ListObjects(device.Get(), DIDFT_AXIS | DIDFT_FFACTUATOR).size(), 2u);
    const auto buttons = ListObjects(device.Get(), DIDFT_BUTTON);
    ASSERT_EQ(buttons.size(), 16u);
    EXPECT_EQ(buttons[5].dwOfs, DIJOFS_BUTTON(5));
    const auto hats = ListObjects(device.Get(), DIDFT_POV);
    ASSERT_EQ(hats.size(), 1u);
    EXPECT_EQ(hats[0].dwOfs, DIJOFS_POV(0));
    EXPECT_EQ(ListObjects(device.Get(), DIDFT_ALL).size(), 6u + 16u + 1u);
}

class DInputPlainPadTest : public DInputPadTest {
protected:
    // Four axes, eight buttons and no rumble.
    DInputPlainPadTest() : DInputPadTest(VirtualPad::Layout{.axes = 4, .buttons = 8, .rumble = false}) {}
};

TEST_F(DInputPlainPadTest, PadWithoutRumbleHasNoActuatorsAndNoEffects)
{
    for (const auto& axis : ListObjects(device.Get(), DIDFT_AXIS))
        EXPECT_EQ(axis.dwFlags & DIDOI_FFACTUATOR, 0u);
    EXPECT_TRUE(ListObjects(device.Get(), DIDFT_AXIS | DIDFT_FFACTUATOR).empty());

    DIPROPDWORD autoCenter{};
    autoCenter.diph = {sizeof autoCenter, sizeof autoCenter.diph, 0, DIPH_DEVICE};
    autoCenter.dwData = DIPROPAUTOCENTER_OFF;
    // Without rumble even the auto-centre property is refused.
    EXPECT_EQ(device->SetProperty(DIPROP_AUTOCENTER, &autoCenter.diph), DIERR_UNSUPPORTED);

    LONG direction[2] = {0, 0};
    DWORD axes[2] = {DIJOFS_X, DIJOFS_Y};
    // A complete constant-force effect on X and Y; the pad must still refuse it and leave the out
    // reference empty.
    DICONSTANTFORCE force{0};
    DIEFFECT effect{};
    effect.dwSize = sizeof effect;
    effect.dwFlags = DIEFF_CARTESIAN | DIEFF_OBJECTOFFSETS;
    effect.dwGain = DI_FFNOMINALMAX;
    effect.dwTriggerButton = DIEB_NOTRIGGER;
    effect.cAxes = 2;
    effect.rgdwAxes = axes;
    effect.rglDirection = direction;
    effect.cbTypeSpecificParams = sizeof force;
    effect.lpvTypeSpecificParams = &force;
    ComRef<IDirectInputEffect> created;
    EXPECT_EQ(device->CreateEffect(GUID_ConstantForce, &effect, created.Put(), nullptr), DIERR_UNSUPPORTED);
    EXPECT_FALSE(created);
}

// ---- properties and set-up ------------------------------------------------------------

struct RangeCase {
    const char* what;
    DWORD how;
    DWORD object;
    LONG low;
    LONG high;
    HRESULT expected;
};

TEST_F(DInputObjectsTest, RangePropertyFindsItsAxisOrRefuses)
{
    // DIPH_DEVICE needs object 0. By offset or by id the object must be an axis, and this layout
    // has only instances 0 to 5, so instance 6 is missing. Low must be strictly below high.
    const RangeCase cases[] = {
        {"whole device", DIPH_DEVICE, 0, -1000, 1000, DI_OK},
        {"device with an object", DIPH_DEVICE, 4, -1000, 1000, DIERR_INVALIDPARAM},
        {"by offset", DIPH_BYOFFSET, DIJOFS_RZ, 0, 100, DI_OK},
        {"offset of a button", DIPH_BYOFFSET, DIJOFS_BUTTON(0), 0, 100, DIERR_OBJECTNOTFOUND},
        {"by id", DIPH_BYID, DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(2), -10, 10, DI_OK},
        {"id of a missing axis", DIPH_BYID, DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(6), -10, 10, DIERR_OBJECTNOTFOUND},
        {"id of a button", DIPH_BYID, DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(0), -10, 10, DIERR_OBJECTNOTFOUND},
        {"empty range", DIPH_DEVICE, 0, 5, 5, DIERR_INVALIDPARAM},
        {"reversed range", DIPH_DEVICE, 0, 5, -5, DIERR_INVALIDPARAM},
    };
    for (const RangeCase& c : cases)
        EXPECT_EQ(SetRange(device.Get(), c.how, c.object, c.low, c.high), c.expected) << c.what;

    DIPROPRANGE shortRecord{};
    // dwSize equals only the header size, too short for a range record.
    shortRecord.diph = {sizeof(DIPROPHEADER), sizeof(DIPROPHEADER), 0, DIPH_DEVICE};
    EXPECT_EQ(device->SetProperty(DIPROP_RANGE, &shortRecord.diph), DIERR_INVALIDPARAM);
    // A null header is a pointer error rather than an invalid parameter.
    EXPECT_EQ(device->SetProperty(DIPROP_RANGE, nullptr), E_POINTER);
}

struct CooperationCase {
    const char* what;
    bool window;
    DWORD flags;
    HRESULT expected;
};

TEST_F(DInputObjectsTest, CooperativeLevelNeedsOneOwnershipAndOneTimeAndAWindow)
{
    // Exactly one of exclusive or non-exclusive and one of foreground or background must be set,
    // and no other bits; a window is needed except for shared background use.
    const CooperationCase cases[] = {
        {"exclusive foreground", true, DISCL_EXCLUSIVE | DISCL_FOREGROUND, DI_OK},
        {"shared background", true, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND, DI_OK},
        {"shared background, no window", false, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND, DI_OK},
        {"exclusive foreground, no window", false, DISCL_EXCLUSIVE | DISCL_FOREGROUND, DIERR_INVALIDPARAM},
        {"exclusive background, no window", false, DISCL_EXCLUSIVE | DISCL_BACKGROUND, DIERR_INVALIDPARAM},
        {"no time", true, DISCL_EXCLUSIVE, DIERR_INVALIDPARAM},
        {"no ownership", true, DISCL_FOREGROUND, DIERR_INVALIDPARAM},
        {"both ownerships", true, DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, DIERR_INVALIDPARAM},
        {"both times", true, DISCL_EXCLUSIVE | DISCL_FOREGROUND | DISCL_BACKGROUND, DIERR_INVALIDPARAM},
        {"unknown bit", true, DISCL_EXCLUSIVE | DISCL_FOREGROUND | 0x100, DIERR_INVALIDPARAM},
    };
    for (const CooperationCase& c : cases)
        EXPECT_EQ(device->SetCooperativeLevel(c.window ? FakeWindow() : nullptr, c.flags), c.expected) << c.what;
}

TEST_F(DInputObjectsTest, StateNeedsFormatAcquisitionAndTheRightSize)
{
    DIJOYSTATE2 state{};
    // Before SetDataFormat, a read is not initialised, and Acquire is refused as an invalid
    // parameter.
    EXPECT_EQ(device->GetDeviceState(sizeof state, &state), DIERR_NOTINITIALIZED);
    EXPECT_EQ(device->Acquire(), DIERR_INVALIDPARAM);
    EXPECT_EQ(device->SetDataFormat(nullptr), DIERR_INVALIDPARAM);
    Prepare();
    // Prepare does not acquire, so polling and reading are refused.
    EXPECT_EQ(device->Poll(), DIERR_NOTACQUIRED);
    EXPECT_EQ(device->GetDeviceState(sizeof state, &state), DIERR_NOTACQUIRED);
    ASSERT_EQ(device->Acquire(), DI_OK);
    // A second Acquire changes nothing and says so.
    EXPECT_EQ(device->Acquire(), DI_NOEFFECT);
    // One byte short of DIJOYSTATE2 is refused.
    EXPECT_EQ(device->GetDeviceState(sizeof state - 1, &state), DIERR_INVALIDPARAM);
    EXPECT_EQ(device->GetDeviceState(sizeof state, nullptr), E_POINTER);
    // Format, cooperation and ranges are all locked while acquired.
    EXPECT_EQ(device->SetDataFormat(&c_dfDIJoystick2), DIERR_ACQUIRED);
    EXPECT_EQ(device->SetCooperativeLevel(FakeWindow(), DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DIERR_ACQUIRED);
    EXPECT_EQ(SetRange(device.Get(), DIPH_DEVICE, 0, 0, 10), DIERR_ACQUIRED);
    EXPECT_EQ(device->Unacquire(), DI_OK);
    EXPECT_EQ(device->Unacquire(), DI_NOEFFECT);
}

// ---- reading the pad -------------------------------------------------------------------

struct AxisCase {
    Sint16 raw;
    LONG expected;
};

TEST_F(DInputObjectsTest, AxesSpreadSdlRangeOverTheSetRange)
{
    Prepare();
    ASSERT_EQ(device->Acquire(), DI_OK);
    // value = -1000 + round((raw + 32768) * 2000 / 65535), worked by hand.
    const AxisCase cases[] = {
        {-32768, -1000}, {-32767, -1000}, {-32752, -1000}, {-32751, -999}, {-16384, -500}, {-1, 0},       {0, 0},
        {1, 0},          {15, 0},         {16, 1},         {16383, 500},   {16416, 501},   {32767, 1000},
    };
    // Tracing the formula: raw 16 gives 32784 * 2000 / 65535 ≈ 1000.50, rounded to 1001, so 1; raw
    // 15 gives ≈ 1000.47, rounded to 1000, so 0.
    for (const AxisCase& c : cases) {
        for (int axis = 0; axis < 6; ++axis)
            pad.SetAxis(axis, c.raw);
        const DIJOYSTATE2 state = Read();
        const LONG values[] = {state.lX, state.lY, state.lZ, state.lRx, state.lRy, state.lRz};
        for (int axis = 0; axis < 6; ++axis)
            EXPECT_EQ(values[axis], c.expected) << "raw " << c.raw << " axis " << axis;
    }
}

TEST_F(DInputObjectsTest, AxesLandInSdlOrderAndKeepTheirOwnRanges)
{
    // Only X and Rz get ranges; the other four keep the default.
    ASSERT_EQ(device->SetDataFormat(&c_dfDIJoystick2), DI_OK);
    ASSERT_EQ(SetRange(device.Get(), DIPH_BYOFFSET, DIJOFS_X, -1000, 1000), DI_OK);
    ASSERT_EQ(SetRange(device.Get(), DIPH_BYID, DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(5), 0, 100), DI_OK);
    ASSERT_EQ(device->Acquire(), DI_OK); // default cooperation: shared, background
    // Axes 0 to 5 land in lX to lRz in that order; an axis with no range reports raw + 32768, so
    // 32767 reads 65535 and -32768 reads 0.
    const Sint16 raws[6] = {32767, -32768, 0, 32767, -32768, 0};
    for (int axis = 0; axis < 6; ++axis)
        pad.SetAxis(axis, raws[axis]);
    const DIJOYSTATE2 state = Read();
    EXPECT_EQ(state.lX, 1000);
    // Without a range an axis reports 0..65535.
    EXPECT_EQ(state.lY, 0);
    EXPECT_EQ(state.lZ, 32768);
    EXPECT_EQ(state.lRx, 65535);
    EXPECT_EQ(state.lRy, 0);
    // 0..100: round(32768 * 100 / 65535) = 50.
    EXPECT_EQ(state.lRz, 50);
    // The pad has six axes only, so the slider fields read 0.
    EXPECT_EQ(state.rglSlider[0], 0);
    EXPECT_EQ(state.rglSlider[1], 0);
}

struct HatCase {
    Uint8 hat;
    DWORD pov;
};

TEST_F(DInputObjectsTest, HatPositionsBecomeHundredthsOfADegree)
{
    Prepare();
    ASSERT_EQ(device->Acquire(), DI_OK);
    // Directions run clockwise from up in hundredths of a degree, 4500 per 45-degree step; centred
    // reads 0xFFFFFFFF.
    const HatCase cases[] = {
        {SDL_HAT_UP, 0},
        {SDL_HAT_RIGHTUP, 4500},
        {SDL_HAT_RIGHT, 9000},
        {SDL_HAT_RIGHTDOWN, 13500},
        {SDL_HAT_DOWN, 18000},
        {SDL_HAT_LEFTDOWN, 22500},
        {SDL_HAT_LEFT, 27000},
        {SDL_HAT_LEFTUP, 31500},
        {SDL_HAT_CENTERED, 0xFFFFFFFF},
    };
    for (const HatCase& c : cases) {
        pad.SetHat(0, c.hat);
        const DIJOYSTATE2 state = Read();
        EXPECT_EQ(state.rgdwPOV[0], c.pov) << int(c.hat);
        // The pad has one hat; the others read as centred.
        EXPECT_EQ(state.rgdwPOV[1], 0xFFFFFFFFu);
        EXPECT_EQ(state.rgdwPOV[3], 0xFFFFFFFFu);
    }
}

TEST_F(DInputObjectsTest, ButtonsReadInOrder)
{
    Prepare();
    ASSERT_EQ(device->Acquire(), DI_OK);
    // Spread over the sixteen buttons, including the first and the last.
    const int held[] = {0, 5, 11, 15};
    for (int button : held)
        pad.SetButton(button, true);
    DIJOYSTATE2 state = Read();
    // All 128 DIJOYSTATE2 buttons are checked, so buttons the pad lacks must read 0 rather than
    // the 0xCD fill.
    for (int i = 0; i < 128; ++i) {
        const bool down = std::find(std::begin(held), std::end(held), i) != std::end(held);
        EXPECT_EQ(state.rgbButtons[i], down ? 0x80 : 0) << i;
    }
    // Releasing one button must leave the others held.
    pad.SetButton(5, false);
    state = Read();
    EXPECT_EQ(state.rgbButtons[5], 0);
    EXPECT_EQ(state.rgbButtons[11], 0x80);
}

// ---- focus and loss -----------------------------------------------------------------------

TEST_F(DInputObjectsTest, ForegroundPadIsReadOnlyWhileTheWindowHasTheFocus)
{
    Prepare();
    // Without the focus, exclusive foreground acquisition is refused with "other app has
    // priority".
    g_testFocus = false;
    EXPECT_EQ(device->Acquire(), DIERR_OTHERAPPHASPRIO);
    g_testFocus = true;
    ASSERT_EQ(device->Acquire(), DI_OK);
    pad.SetButton(2, true);
    EXPECT_EQ(Read().rgbButtons[2], 0x80);

    // The button is released while the window is unfocused; after re-acquiring, the read must show
    // it up, not the state from before.
    g_testFocus = false;
    pad.SetButton(2, false);
    DIJOYSTATE2 state{};
    // Losing the focus makes Poll report lost input and drops the acquisition, so the following
    // read is refused as not acquired.
    EXPECT_EQ(device->Poll(), DIERR_INPUTLOST);
    EXPECT_EQ(device->GetDeviceState(sizeof state, &state), DIERR_NOTACQUIRED);
    // Re-acquiring never answers "input lost", so a retry loop on that answer ends.
    EXPECT_EQ(device->Acquire(), DIERR_OTHERAPPHASPRIO);

    g_testFocus = true;
    EXPECT_EQ(device->Acquire(), DI_OK);
    EXPECT_EQ(Read().rgbButtons[2], 0);
}

TEST_F(DInputObjectsTest, LosingTheFocusBetweenPollAndReadLosesTheRead)
{
    Prepare();
    ASSERT_EQ(device->Acquire(), DI_OK);
    ASSERT_EQ(device->Poll(), DI_OK);
    g_testFocus = false;
    DIJOYSTATE2 state;
    // The 0x5A fill shows that the failed read wrote nothing.
    std::memset(&state, 0x5A, sizeof state);
    EXPECT_EQ(device->GetDeviceState(sizeof state, &state), DIERR_INPUTLOST);
    EXPECT_EQ(state.lX, 0x5A5A5A5A); // untouched
}

TEST_F(DInputObjectsTest, BackgroundPadIgnoresTheFocus)
{
    ASSERT_EQ(device->SetDataFormat(&c_dfDIJoystick2), DI_OK);
    ASSERT_EQ(device->SetCooperativeLevel(FakeWindow(), DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DI_OK);
    // The focus is gone before Acquire, yet a shared background device is still acquired and read.
    g_testFocus = false;
    ASSERT_EQ(device->Acquire(), DI_OK);
    pad.SetButton(1, true);
    EXPECT_EQ(Read().rgbButtons[1], 0x80);
}

TEST_F(DInputObjectsTest, WithoutAProbeTheFocusIsTheForegroundWindow)
{
    Prepare();
    DInput_SetFocusProbe(nullptr);
    // The fake window is never the desktop's foreground window.
    EXPECT_EQ(device->Acquire(), DIERR_OTHERAPPHASPRIO);
}

TEST_F(DInputObjectsTest, UnpluggedPadIsLostAndCannotBeAcquired)
{
    Prepare();
    ASSERT_EQ(device->Acquire(), DI_OK);
    // Unplugged while acquired: the next Poll reports lost input, and Acquire then answers
    // "unplugged" rather than "other app has priority".
    pad.Unplug();
    EXPECT_EQ(device->Poll(), DIERR_INPUTLOST);
    EXPECT_EQ(device->Acquire(), DIERR_UNPLUGGED);
}

} // namespace
