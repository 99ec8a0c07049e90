/*
 * Checks how constant-force effects created on the fixture's pad device become rumble on the pad.
 * ForceDesc holds the axes, direction, force and timing, and rebuilds a DIEFFECT that points back
 * into its own arrays. DInputEffectTest::Create hands that description to CreateEffect. Each test
 * then starts, changes, stops or drops effects and compares the pad's recorded rumble call count
 * and its low and high motor levels with values worked by hand. Start and Stop are refused until
 * the device is acquired, so most tests acquire first.
 */
#include "DInputFixture.h"

#include <chrono>
#include <thread>
#include <vector>

namespace {

// A constant-force effect description that owns its arrays.
struct ForceDesc {
    // Two axes by default. The single-axis rows set this to 1, and the motor table shows the whole
    // force then going to axes[0].
    DWORD axisCount = 2;
    DWORD axes[2] = {DIJOFS_X, DIJOFS_Y};
    LONG direction[2] = {0, 0};
    DICONSTANTFORCE force{0};
    // DI_FFNOMINALMAX is 10000, which is full gain; the motor formula scales by gain / 10000.
    DWORD gain = DI_FFNOMINALMAX;
    // 300 ms in DirectInput's microsecond units: 300 x 1,000,000 / 1000 = 300,000.
    DWORD duration = 300 * DI_SECONDS / 1000;
    // Cartesian directions with axes named by data-format offsets; the polar and no-coordinate
    // rows below are refused.
    DWORD flags = DIEFF_CARTESIAN | DIEFF_OBJECTOFFSETS;
    DIEFFECT effect{};

    // Rebuilds the record on every call so its pointers aim at this object's current arrays; a
    // ForceDesc that was copied or moved must call Get again before its record is used.
    const DIEFFECT* Get()
    {
        // Zeroing first leaves the envelope, start delay and other unset fields empty; the refusal
        // rows rely on them staying zero unless a row sets one.
        effect = {};
        effect.dwSize = sizeof effect;
        effect.dwFlags = flags;
        effect.dwDuration = duration;
        effect.dwGain = gain;
        effect.dwTriggerButton = DIEB_NOTRIGGER;
        effect.cAxes = axisCount;
        effect.rgdwAxes = axes;
        effect.rglDirection = direction;
        effect.cbTypeSpecificParams = sizeof force;
        effect.lpvTypeSpecificParams = &force;
        return &effect;
    }
};

class DInputEffectTest : public DInputPadTest {
protected:
    void SetUp() override
    {
        DInputPadTest::SetUp();
        // A fatal failure in the base set-up leaves no usable device, so Prepare is skipped.
        if (HasFatalFailure())
            return;
        Prepare();
    }

    ComRef<IDirectInputEffect> Create(ForceDesc& layout)
    {
        ComRef<IDirectInputEffect> effect;
        // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that
        // returns a value; a failed create returns an empty reference, which callers check with
        // ASSERT_TRUE.
        EXPECT_EQ(device->CreateEffect(GUID_ConstantForce, layout.Get(), effect.Put(), nullptr), DI_OK);
        return effect;
    }
};

// One row of the motor table; the rows show X feeding the low motor and Y the high one.
struct MotorCase {
    const char* what;
    DWORD axisCount;
    DWORD firstAxis;
    LONG dx;
    LONG dy;
    LONG magnitude;
    DWORD gain;
    Uint16 low;
    Uint16 high;
};

TEST_F(DInputEffectTest, ForceAlongEachAxisDrivesItsMotor)
{
    ASSERT_EQ(device->Acquire(), DI_OK);
    // motor = round(|share| x gain / 10000 x 65535 / 10000), share = the force's part on
    // the axis; worked by hand.
    const MotorCase cases[] = {
        {"full force on X", 1, DIJOFS_X, 0, 0, 10000, 10000, 65535, 0},
        {"pull on Y", 1, DIJOFS_Y, 0, 0, -4000, 10000, 0, 26214},
        {"beyond the maximum", 1, DIJOFS_X, 0, 0, 20000, 10000, 65535, 0},
        {"3-4-5 direction", 2, DIJOFS_X, 3, 4, 10000, 10000, 39321, 52428},
        {"quarter gain", 2, DIJOFS_X, 1, 0, 10000, 2500, 16384, 0},
        {"diagonal 14000", 2, DIJOFS_X, 9900, 9900, 14000, 10000, 64876, 64876},
        {"mostly Y", 2, DIJOFS_X, -100, 9600, 9600, 10000, 655, 62910},
        {"no direction", 2, DIJOFS_X, 0, 0, 10000, 10000, 0, 0},
    };
    // Effects stay alive so that no release quiets the motors between cases; neighbouring
    // cases differ, so each start reaches the pad.
    std::vector<ComRef<IDirectInputEffect>> effects;
    for (const MotorCase& c : cases) {
        ForceDesc layout;
        // Worked rows: a pull of -4000 on Y gives 4000 x 10000/10000 x 65535/10000 = 26214 on
        // high. For direction (3, 4), of length 5, X gets 10000 x 3/5 = 6000, giving 39321, and Y
        // gets 8000, giving 52428.
        layout.axisCount = c.axisCount;
        layout.axes[0] = c.firstAxis;
        layout.direction[0] = c.dx;
        layout.direction[1] = c.dy;
        layout.force.lMagnitude = c.magnitude;
        layout.gain = c.gain;
        effects.push_back(Create(layout));
        ASSERT_TRUE(effects.back()) << c.what;
        // Counting calls before Start proves each Start sends exactly one rumble update, not zero
        // or several.
        const int calls = pad.Rumble().calls;
        EXPECT_EQ(effects.back()->Start(1, 0), DI_OK) << c.what;
        EXPECT_EQ(pad.Rumble().calls, calls + 1) << c.what;
        EXPECT_EQ(pad.Rumble().low, c.low) << c.what;
        EXPECT_EQ(pad.Rumble().high, c.high) << c.what;
    }
}

TEST_F(DInputEffectTest, DirectionAndMagnitudeChangeWithoutRestarting)
{
    ASSERT_EQ(device->Acquire(), DI_OK);
    ForceDesc layout;
    layout.direction[0] = 1;
    layout.force.lMagnitude = 5000;
    ComRef<IDirectInputEffect> effect = Create(layout);
    ASSERT_TRUE(effect);
    const int before = pad.Rumble().calls;
    layout.direction[0] = 0;
    layout.direction[1] = 1;
    layout.force.lMagnitude = 10000;
    // Only the fields named in the flags are updated; direction (0, 1) moves the force entirely
    // onto Y.
    ASSERT_EQ(effect->SetParameters(layout.Get(), DIEP_DIRECTION | DIEP_TYPESPECIFICPARAMS), DI_OK);
    EXPECT_EQ(pad.Rumble().calls, before); // nothing plays until Start
    ASSERT_EQ(effect->Start(1, DIES_SOLO), DI_OK);
    // After the update X gets nothing and Y gets the full 10000, so low is 0 and high is 65535.
    EXPECT_EQ(pad.Rumble().low, 0);
    EXPECT_EQ(pad.Rumble().high, 65535);
}

TEST_F(DInputEffectTest, RumbleEndsWithTheEffectsDuration)
{
    ASSERT_EQ(device->Acquire(), DI_OK);
    ForceDesc layout;
    layout.direction[0] = 1;
    layout.force.lMagnitude = 10000;
    // 100 ms, so the rumble should still be on at 30 ms and off by the second poll at about 180
    // ms.
    layout.duration = 100 * DI_SECONDS / 1000;
    ComRef<IDirectInputEffect> effect = Create(layout);
    ASSERT_TRUE(effect);
    ASSERT_EQ(effect->Start(1, 0), DI_OK);
    EXPECT_EQ(pad.Rumble().low, 65535);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // Each check follows a Poll, so the end of the duration is expected to reach the pad by the
    // next poll.
    ASSERT_EQ(device->Poll(), DI_OK);
    EXPECT_EQ(pad.Rumble().low, 65535);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ASSERT_EQ(device->Poll(), DI_OK);
    EXPECT_EQ(pad.Rumble().low, 0);
}

TEST_F(DInputEffectTest, StopReleaseAndUnacquireQuietTheMotors)
{
    ForceDesc layout;
    layout.direction[0] = 1;
    layout.force.lMagnitude = 10000;
    ComRef<IDirectInputEffect> effect = Create(layout);
    ASSERT_TRUE(effect);
    // Before Acquire, both Start and Stop are refused and the pad receives no rumble call at all.
    EXPECT_EQ(effect->Start(1, 0), DIERR_NOTEXCLUSIVEACQUIRED);
    EXPECT_EQ(effect->Stop(), DIERR_NOTEXCLUSIVEACQUIRED);
    EXPECT_EQ(pad.Rumble().calls, 0);

    ASSERT_EQ(device->Acquire(), DI_OK);
    ASSERT_EQ(effect->Start(1, 0), DI_OK);
    ASSERT_EQ(pad.Rumble().low, 65535);
    EXPECT_EQ(effect->Stop(), DI_OK);
    EXPECT_EQ(pad.Rumble().low, 0);

    ASSERT_EQ(effect->Start(1, 0), DI_OK);
    ASSERT_EQ(pad.Rumble().low, 65535);
    // Unacquiring silences the playing effect's motors just as Stop does.
    EXPECT_EQ(device->Unacquire(), DI_OK);
    EXPECT_EQ(pad.Rumble().low, 0);

    ASSERT_EQ(device->Acquire(), DI_OK);
    ASSERT_EQ(effect->Start(1, 0), DI_OK);
    ASSERT_EQ(pad.Rumble().low, 65535);
    // With the fixture's focus gone, the next Poll reports lost input and the motors fall silent.
    g_testFocus = false;
    EXPECT_EQ(device->Poll(), DIERR_INPUTLOST);
    EXPECT_EQ(pad.Rumble().low, 0);

    g_testFocus = true;
    ASSERT_EQ(device->Acquire(), DI_OK);
    ASSERT_EQ(effect->Start(1, 0), DI_OK);
    ASSERT_EQ(pad.Rumble().low, 65535);
    // Releasing the last reference to a playing effect quiets the motors without a Stop.
    effect.Reset();
    EXPECT_EQ(pad.Rumble().low, 0);
}

struct BadEffectCase {
    const char* what;
    // Each row damages either the ForceDesc's own arrays or the DIEFFECT copy; spoil receives
    // both.
    void (*spoil)(ForceDesc&, DIEFFECT&);
    HRESULT expected;
};

TEST_F(DInputEffectTest, RefusesWhatARumblePadCannotPlay)
{
    const BadEffectCase cases[] = {
        {"three axes", [](ForceDesc&, DIEFFECT& e) { e.cAxes = 3; }, DIERR_INVALIDPARAM},
        {"no axes", [](ForceDesc&, DIEFFECT& e) { e.cAxes = 0; }, DIERR_INVALIDPARAM},
        {"Z is no actuator", [](ForceDesc& s, DIEFFECT&) { s.axes[1] = DIJOFS_Z; }, DIERR_INVALIDPARAM},
        {"same axis twice", [](ForceDesc& s, DIEFFECT&) { s.axes[1] = DIJOFS_X; }, DIERR_INVALIDPARAM},
        {"polar direction", [](ForceDesc&, DIEFFECT& e) { e.dwFlags = DIEFF_POLAR | DIEFF_OBJECTOFFSETS; },
         DIERR_UNSUPPORTED},
        {"no coordinates", [](ForceDesc&, DIEFFECT& e) { e.dwFlags = DIEFF_OBJECTOFFSETS; }, DIERR_INVALIDPARAM},
        {"envelope", [](ForceDesc& s, DIEFFECT& e) { e.lpEnvelope = reinterpret_cast<DIENVELOPE*>(&s); },
         DIERR_UNSUPPORTED},
        {"trigger button", [](ForceDesc&, DIEFFECT& e) { e.dwTriggerButton = 0; }, DIERR_UNSUPPORTED},
        {"start delay", [](ForceDesc&, DIEFFECT& e) { e.dwStartDelay = 10; }, DIERR_UNSUPPORTED},
        {"parameter size", [](ForceDesc&, DIEFFECT& e) { e.cbTypeSpecificParams = 8; }, DIERR_INVALIDPARAM},
        {"gain above maximum", [](ForceDesc&, DIEFFECT& e) { e.dwGain = 10001; }, DIERR_INVALIDPARAM},
        {"record size", [](ForceDesc&, DIEFFECT& e) { e.dwSize = 8; }, DIERR_INVALIDPARAM},
    };
    for (const BadEffectCase& c : cases) {
        ForceDesc layout;
        // A shallow copy: its axis and direction pointers still aim into layout. A spoil that
        // edits layout.axes therefore reaches the copy, while edits to the copy's own fields leave
        // layout untouched.
        DIEFFECT effect = *layout.Get();
        c.spoil(layout, effect);
        ComRef<IDirectInputEffect> created;
        EXPECT_EQ(device->CreateEffect(GUID_ConstantForce, &effect, created.Put(), nullptr), c.expected) << c.what;
        // A refused create must leave the out reference empty.
        EXPECT_FALSE(created) << c.what;
    }
    ForceDesc layout;
    ComRef<IDirectInputEffect> created;
    // A GUID that is not an effect type is answered with DIERR_DEVICENOTREG, and a null
    // description with DIERR_INVALIDPARAM.
    EXPECT_EQ(device->CreateEffect(IID_IDirectInput8A, layout.Get(), created.Put(), nullptr), DIERR_DEVICENOTREG);
    EXPECT_EQ(device->CreateEffect(GUID_ConstantForce, nullptr, created.Put(), nullptr), DIERR_INVALIDPARAM);
}

TEST_F(DInputEffectTest, FailedUpdateKeepsTheOldParameters)
{
    ASSERT_EQ(device->Acquire(), DI_OK);
    ForceDesc layout;
    layout.direction[0] = 1;
    layout.force.lMagnitude = 10000;
    ComRef<IDirectInputEffect> effect = Create(layout);
    ASSERT_TRUE(effect);
    layout.force.lMagnitude = 1000;
    DIEFFECT spoiled = *layout.Get();
    spoiled.dwGain = 20000;
    // Had the update gone through, magnitude 1000 would read 1000 x 65535 / 10000 = 6553.5, about
    // 6554. The refused gain of 20000 must keep the full 10000, so Start gives 65535.
    EXPECT_EQ(effect->SetParameters(&spoiled, DIEP_TYPESPECIFICPARAMS | DIEP_GAIN), DIERR_INVALIDPARAM);
    ASSERT_EQ(effect->Start(1, 0), DI_OK);
    EXPECT_EQ(pad.Rumble().low, 65535);
}

TEST_F(DInputEffectTest, AutoCentreSwitchesOnARumblePad)
{
    DIPROPDWORD autoCenter{};
    // Whole size, header size, object 0 and DIPH_DEVICE, so the property applies to the device
    // itself.
    autoCenter.diph = {sizeof autoCenter, sizeof autoCenter.diph, 0, DIPH_DEVICE};
    autoCenter.dwData = DIPROPAUTOCENTER_OFF;
    EXPECT_EQ(device->SetProperty(DIPROP_AUTOCENTER, &autoCenter.diph), DI_OK);
    // 7 is neither DIPROPAUTOCENTER_OFF nor DIPROPAUTOCENTER_ON, so it is refused.
    autoCenter.dwData = 7;
    EXPECT_EQ(device->SetProperty(DIPROP_AUTOCENTER, &autoCenter.diph), DIERR_INVALIDPARAM);
}

} // namespace
