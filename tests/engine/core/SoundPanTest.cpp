// The pan of a positional sound from its screen column.
#include "CameraFixture.h"

#include "QuorGameEngine/Sound.h"

namespace CameraTest {
namespace {

// Eye at the origin looking along +z on a 1024 x 768 screen: a point (vx, 0, 3) lands on
// screen x = 512 + 512 x 0.75 x vx / 3 = 512 + 128 vx.
class SoundPanTest : public CameraFixture {
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        SetScreen(1024, 768);
        m_camera.SetView({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    }
    static Vector3 AtScreenX(float screenX) { return {(screenX - 512.0f) / 128.0f, 0, 3}; }
};

struct PanCase {
    const char* name;
    float screenX;
    long pan;
};

TEST_F(SoundPanTest, PanFollowsTheScreenColumn)
{
    const PanCase cases[] = {
        {"off-screen left", -50, 0},
        {"left edge", 0, 0},
        {"three pixels in", 3, 0},
        {"four pixels in", 4, 1},
        {"a quarter", 256, 64},
        {"centre", 512, 128},
        {"one left of the last column", 1019, 254},
        {"last column", 1023, 255},
        {"right edge", 1024, 255},
        {"off-screen right", 2000, 255},
    };
    for (const PanCase& c : cases) {
        LONG volume = 77;
        LONG pan = -1;
        EXPECT_NEAR(m_camera.WorldToScreen(AtScreenX(c.screenX)).x, c.screenX, 1e-3f) << c.name;
        EXPECT_EQ(m_camera.GetSoundEffectVolume(AtScreenX(c.screenX), &volume, &pan), 1) << c.name;
        EXPECT_EQ(pan, c.pan) << c.name;
        EXPECT_EQ(volume, 77) << c.name << ": the volume is the caller's";
    }
}

TEST_F(SoundPanTest, PanWidthStaysAt1024OnOtherScreens)
{
    // kept: on an 800-pixel screen the right edge is column 800 and pans to 200, not 255.
    SetScreen(800, 600);
    LONG pan = -1;
    // Screen x = 400 + 400 x 0.75 x vx / 3 = 400 + 100 vx.
    m_camera.GetSoundEffectVolume({4, 0, 3}, nullptr, &pan);
    EXPECT_EQ(pan, 200);
    m_camera.GetSoundEffectVolume({0, 0, 3}, nullptr, &pan);
    EXPECT_EQ(pan, 100);
}

TEST_F(SoundPanTest, SoundAtTheEyeIsCentred)
{
    // Depth 0 and column 0 in view space leave no screen column to take the pan from.
    LONG pan = -1;
    EXPECT_EQ(m_camera.GetSoundEffectVolume({0, 5, 0}, nullptr, &pan), 1);
    EXPECT_EQ(pan, 128);
    // Beside the eye the column runs off to one side.
    m_camera.GetSoundEffectVolume({1, 0, 0}, nullptr, &pan);
    EXPECT_EQ(pan, 255);
    m_camera.GetSoundEffectVolume({-1, 0, 0}, nullptr, &pan);
    EXPECT_EQ(pan, 0);
}

TEST_F(SoundPanTest, RegisteredSoundsJoinTheFrameQueue)
{
    namespace FX = QuorGameEngine::QuorFX;
    FX::Clear_FX();
    // Made-up sample handles: the queue only stores them.
    alignas(8) unsigned char samples[FX::kFXSlots];
    auto sample = [&samples](unsigned int i) { return reinterpret_cast<FSOUND_SAMPLE*>(&samples[i]); };

    const Vector3 position(1, 2, 3);
    LONG pan = -1;
    m_camera.GetSoundEffectVolume(position, nullptr, &pan);
    EXPECT_EQ(m_camera.RegSoundEffect(position, pan, sample(0)), 1);
    ASSERT_EQ(FX::m_fx_number, 1U);
    EXPECT_EQ(FX::m_fx[0].position, position);
    EXPECT_EQ(FX::m_fx[0].pan, pan);
    EXPECT_EQ(FX::m_fx[0].sample, sample(0));

    for (unsigned int i = 1; i < FX::kFXSlots; ++i) {
        EXPECT_EQ(m_camera.RegSoundEffect({0, 0, static_cast<float>(i)}, 7, sample(i)), 1) << i;
    }
    // With all 32 slots taken the sound is refused and nothing changes.
    EXPECT_EQ(m_camera.RegSoundEffect({9, 9, 9}, 200, sample(5)), 0);
    EXPECT_EQ(FX::m_fx_number, FX::kFXSlots);
    EXPECT_EQ(FX::m_fx[FX::kFXSlots - 1].sample, sample(FX::kFXSlots - 1));
    EXPECT_EQ(FX::m_fx[FX::kFXSlots - 1].pan, 7);
    FX::Clear_FX();
}

} // namespace
} // namespace CameraTest
