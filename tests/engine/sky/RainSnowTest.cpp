// Rain and snow on the recording device over a flat sector at height 12: the emission timeline,
// the taper, splashes, the quads read back from the buffers, the two snow pairs, switching
// weathers, and what happens without a camera or without buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/RainSnow.h"
#include "ScopedTempDir.h"
#include "SkyTestSupport.h"
#include "writers/MapWriter.h"

namespace {

using QuorGameEngine::CCamera;
using QuorGameEngine::CRainSnow;
using QuorGameEngine::Vector3;
using SkyTest::RecordingScene;
using SkyTest::WorldVertex;
namespace Map = QuorGameEngine::Map;

// Height of the flat sector; WriteFlatSector takes it as a byte, so it must fit 0 to 255. A splash
// stands at this height plus 0.2.
constexpr float kGround = 12.0f;
// Drops and flakes are born around this point, so its y (the ground) is also where their birth and
// death heights are measured from.
const Vector3 kTarget{1000.0f, kGround, -1000.0f};

// One emission: the clock of the update that emitted and how many were born in it. The defaulted
// == lets EXPECT_EQ compare whole timelines, and the operator<< below prints an Event in failure
// messages.
struct Event {
    DWORD clock;
    int count;
    bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Event& e)
{
    return out << "{" << e.clock << ", " << e.count << "}";
}

// Each test gets a written and loaded flat sector, a camera made current on the recording device,
// and an initialised CRainSnow. TearDown releases them in the reverse order.
class Weather : public RecordingScene {
protected:
    void SetUp() override
    {
        RecordingScene::SetUp();
        const std::string sector = (m_dir.Path() / "flat.qmp").string();
        ASSERT_TRUE(QuorTools::WriteFlatSector(sector, static_cast<std::uint8_t>(kGround)));
        // LoadMapFile reports success as 1; the weather reads the sector's height for splashes, so
        // the map must be loaded before any update.
        ASSERT_EQ(Map::g_MapRes.LoadMapFile(sector.c_str()), 1);
        // Behind and above the target, turned about y, looking down at it.
        m_camera.SetView({1030.0f, 40.0f, -1050.0f}, kTarget, {0.0f, 1.0f, 0.0f});
        m_camera.SetProjection(0.8f, 0.75f, 1.0f, 1000.0f);
        // The weather only emits and draws with a current camera (see WeatherWithout), so this
        // must come before Start.
        UseCamera(m_camera);
        // Init creates the vertex and index buffers; it must succeed before Start, or nothing is
        // emitted or drawn.
        ASSERT_EQ(m_weather.Init(), 1);
    }
    void TearDown() override
    {
        m_weather.Release();
        Map::g_MapRes.Release();
        RecordingScene::TearDown();
    }

    void Run(DWORD dt, int updates)
    {
        for (int i = 0; i < updates; ++i) {
            m_weather.Update(dt);
        }
    }
    // Updates of dt until the clock reaches `until` (or the clock stops), noting each emission
    // of drops (or of splashes) and how many were born.
    std::vector<Event> Record(DWORD dt, DWORD until, bool splashes = false)
    {
        std::vector<Event> events;
        // The guard caps the loop at 10000 updates, so a clock that never reaches `until` cannot
        // hang the test.
        for (int guard = 0; guard < 10000 && m_weather.m_dwClock < until; ++guard) {
            const DWORD before = m_weather.m_dwClock;
            m_weather.Update(dt);
            const DWORD clock = m_weather.m_dwClock;
            // After the taper ends the clock stands still (see the draining part below), so a
            // further update would never reach `until`.
            if (clock == before) {
                break;
            }
            // An emission stamps the clock into the last-emission field; an update that emits
            // nothing leaves an older clock there, so equality means this update emitted.
            const DWORD last = splashes ? m_weather.m_dwLastSplashEmission : m_weather.m_dwLastEmission;
            if (last == clock) {
                // Newborns are found by how far they have moved in one update, so the same dt must
                // be passed to the counting helpers.
                events.push_back({clock, splashes ? NewbornSplashes(dt) : NewbornDrops(dt)});
            }
        }
        return events;
    }
    // Drops born in the last update of dt have fallen once from 25 above the target.
    int NewbornDrops(DWORD dt) const
    {
        // With dt 33: 12 + 25 - 80 * 0.033 = 34.36. Any older drop has fallen at least 2.64
        // further, so the 1e-3 window only catches drops born in this update.
        const float born = kTarget.y + 25.0f - 80.0f * static_cast<float>(dt) / 1000.0f;
        int count = 0;
        for (std::size_t i = 0; i < m_weather.Particles().LiveCount(); ++i) {
            count += std::fabs(m_weather.Particles().Live(i).vPos.y - born) < 1e-3f ? 1 : 0;
        }
        return count;
    }
    int NewbornSplashes(DWORD dt) const
    {
        int count = 0;
        for (std::size_t i = 0; i < m_weather.Splashes().LiveCount(); ++i) {
            // A splash born in the last update has aged exactly dt; any older one has aged at
            // least 2 dt.
            count += m_weather.Splashes().Live(i).dwAge == dt ? 1 : 0;
        }
        return count;
    }
    void ExpectCountsMatchLists() const
    {
        EXPECT_EQ(m_weather.m_dwLiveDrops, m_weather.Particles().LiveCount());
        EXPECT_EQ(m_weather.m_dwLiveSplashes, m_weather.Splashes().LiveCount());
        // The pools hold 500 drops and 170 splashes; live plus free equal to these shows no entry
        // was lost or listed twice when moving between lists.
        EXPECT_EQ(m_weather.Particles().LiveCount() + m_weather.Particles().FreeCount(), 500u);
        EXPECT_EQ(m_weather.Splashes().LiveCount() + m_weather.Splashes().FreeCount(), 170u);
    }
    // The camera's axes as the device's view matrix holds them.
    Vector3 Right()
    {
        D3DMATRIX view{};
        m_device.GetTransform(D3DTS_VIEW, &view);
        // In a Direct3D view matrix the first column holds the camera's right axis in world space
        // and the second its up axis.
        return {view._11, view._21, view._31};
    }
    Vector3 Up()
    {
        D3DMATRIX view{};
        m_device.GetTransform(D3DTS_VIEW, &view);
        return {view._12, view._22, view._32};
    }

    ScopedTempDir m_dir;
    CCamera m_camera;
    CRainSnow m_weather;
};

// Compares a buffer vertex with an expected world point axis by axis to 1e-4; `what` names the
// corner in the failure message.
void ExpectAt(const WorldVertex& v, const Vector3& p, const char* what)
{
    EXPECT_NEAR(v.x, p.x, 1e-4) << what;
    EXPECT_NEAR(v.y, p.y, 1e-4) << what;
    EXPECT_NEAR(v.z, p.z, 1e-4) << what;
}

TEST_F(Weather, RainBeginsWithThreeDropsAt300MsAndGrowsByTheTable)
{
    m_weather.Start(1);
    EXPECT_EQ(m_weather.GetType(), 1);
    // Updates of 33 ms: the interval is looked up before the emission test, so each step of
    // the table counts from the last emission at once (11 drops already at 3531).
    const std::vector<Event> expected = {
        {330, 3},   {660, 3},   {990, 3},   {1320, 3},  {1650, 3},  {1980, 3},  {2211, 5},  {2442, 5},  {2673, 5},
        {2904, 5},  {3135, 5},  {3366, 5},  {3531, 11}, {3663, 11}, {3795, 11}, {3927, 11}, {4059, 11}, {4191, 11},
        {4323, 11}, {4455, 11}, {4587, 11}, {4719, 11}, {4851, 11}, {4983, 11}, {5049, 24}, {5115, 24}, {5181, 24},
    };
    // The gaps are whole numbers of 33 ms updates: 330 six times, then 231, 165, 132 and finally
    // 66 ms, while the batch grows 3, 5, 11, 24.
    EXPECT_EQ(Record(33, 5200), expected);
    ExpectCountsMatchLists();
    // Drops are born within 100 of the target across and fall at 80 a second.
    for (std::size_t i = 0; i < m_weather.Particles().LiveCount(); ++i) {
        const CRainSnow::sParticle& drop = m_weather.Particles().Live(i);
        EXPECT_LE(std::fabs(drop.vPos.x - kTarget.x), 100.0f);
        EXPECT_LE(std::fabs(drop.vPos.z - kTarget.z), 100.0f);
        EXPECT_EQ(drop.vVelocity.y, -80.0f);
        // So a live drop is never more than 10 below the ground: from 34.36 that is a fall of
        // about 32, at most 13 further updates of 2.64.
        EXPECT_GE(drop.vPos.y, kTarget.y - 10.0f) << "dead drops leave the list";
    }
}

TEST_F(Weather, FullSnowStaysBelow500Flakes)
{
    // Every draw 0: flakes fall at 1.6 a second, so after 90 seconds the limit is reached.
    SetRandomSource([] { return 0; });
    m_weather.Start(2);
    std::size_t most = 0;
    // 1300 updates of 100 ms are 130 seconds, well past the 90 needed to fill up.
    for (int i = 0; i < 1300; ++i) {
        m_weather.Update(100);
        most = std::max(most, m_weather.Particles().LiveCount());
        ASSERT_EQ(m_weather.m_dwLiveDrops, m_weather.Particles().LiveCount());
    }
    // A batch lands only while at most 485 are alive, so the most is 485 + 14 = 499, below the
    // pool of 500.
    EXPECT_GE(most, 486u) << "batches of 14 are emitted while fewer than 486 are alive";
    EXPECT_LT(most, 500u);
}

TEST_F(Weather, EndTapersRainOffBySevenSecondsSplashesByFour)
{
    m_weather.Start(1);
    Run(33, 303);
    // 303 updates of 33 ms reach 9999; one more millisecond puts the clock at 10000, so End gives
    // end times of 10000 + 7000 and 10000 + 4000.
    m_weather.Update(1);
    ASSERT_EQ(m_weather.m_dwClock, 10000u);
    m_weather.End();
    EXPECT_EQ(m_weather.m_dwEndTime, 17000u);
    EXPECT_EQ(m_weather.m_dwSplashEndTime, 14000u);

    const std::vector<Event> drops = Record(33, 17100);
    ASSERT_FALSE(drops.empty());
    int bands[3] = {};
    for (const Event& e : drops) {
        ASSERT_LE(e.clock, 17000u) << e;
        const DWORD left = 17000 - e.clock;
        // The bands by time left before 17000: under 2000 ms batches of 3, under 4000 batches of
        // 7, otherwise 15. Each band must be seen at least once.
        const int band = left < 2000 ? 0 : left < 4000 ? 1 : 2;
        const int counts[3] = {3, 7, 15};
        EXPECT_EQ(e.count, counts[band]) << e;
        ++bands[band];
    }
    EXPECT_GT(bands[0], 0);
    EXPECT_GT(bands[1], 0);
    EXPECT_GT(bands[2], 0);
    // 16996 is the last clock before the end; the next update passes it and ends the taper.
    EXPECT_EQ(m_weather.m_dwClock, 17029u);
    EXPECT_EQ(m_weather.m_bEnding, 0);
    EXPECT_EQ(m_weather.GetType(), 1) << "drops are still falling";

    // Draining: the clock stands, the last drops fall, then the weather is over.
    int updates = 0;
    // Bounded at 100 updates, so a weather that never ends fails the expectations below instead of
    // hanging.
    while (m_weather.GetType() != 0 && updates < 100) {
        EXPECT_GT(m_weather.Particles().LiveCount(), 0u);
        m_weather.Update(33);
        ++updates;
    }
    EXPECT_EQ(m_weather.GetType(), 0);
    EXPECT_LE(updates, 14) << "a drop falls for at most 14 updates";
    EXPECT_EQ(m_weather.m_dwClock, 17029u);
    EXPECT_EQ(m_weather.Particles().LiveCount(), 0u);
    // Over: nothing is drawn or updated, and the next Start begins from full pools.
    m_device.ClearCalls();
    m_weather.Render();
    EXPECT_EQ(m_device.Count(D3DCall::DrawIndexedPrimitive), 0u);
    m_weather.Update(33);
    EXPECT_EQ(m_weather.GetType(), 0);
    // Starting again after the weather is over must find every drop and splash back in the free
    // lists.
    m_weather.Start(1);
    EXPECT_EQ(m_weather.Splashes().FreeCount(), 170u);
    ExpectCountsMatchLists();
}

TEST_F(Weather, SplashesTaperByTheTimeLeftAndStopAt14000)
{
    m_weather.Start(1);
    Run(33, 303);
    m_weather.Update(1);
    m_weather.End();
    // Splashes use their own end time of 14000: batches of 13 until fewer than 800 ms remain, then
    // 7, and none after 14000.
    const std::vector<Event> splashes = Record(33, 17100, true);
    ASSERT_FALSE(splashes.empty());
    bool sawLate = false;
    for (const Event& e : splashes) {
        ASSERT_LE(e.clock, 14000u) << e;
        const DWORD left = 14000 - e.clock;
        EXPECT_EQ(e.count, left < 800 ? 7 : 13) << e;
        sawLate = sawLate || left < 800;
    }
    EXPECT_TRUE(sawLate);
    // The first splash batch after End is still at full size, as 14000 is then 4000 ms away.
    EXPECT_EQ(splashes.front().count, 13);
}

TEST_F(Weather, RestartDuringTheTaperResumesAtTheStrengthOfTheClock)
{
    m_weather.Start(1);
    Run(33, 303);
    m_weather.Update(1);
    m_weather.End();
    Run(33, 61);
    // 61 updates of 33 from 10000: 10000 + 2013 = 12013, inside the taper.
    ASSERT_EQ(m_weather.m_dwClock, 12013u);
    // Restart must turn emission back on and clear the ending flag rather than begin the timeline
    // again at 0.
    m_weather.Restart();
    EXPECT_EQ(m_weather.m_bEmitting, 1);
    EXPECT_EQ(m_weather.m_bEnding, 0);
    const std::vector<Event> drops = Record(33, 12400);
    ASSERT_GE(drops.size(), 2u);
    for (const Event& e : drops) {
        // The clock is past 5049, where the first test's batches reached 24, so full strength
        // resumes at once.
        EXPECT_EQ(e.count, 24) << e;
    }
    EXPECT_EQ(m_weather.m_dwInterval, 60u);
    EXPECT_EQ(m_weather.m_dwSplashInterval, 70u);
}

TEST_F(Weather, ASplashStandsOnTheGroundFacesTheCameraAndFadesThroughFourFrames)
{
    m_weather.Start(1);
    // Splashes come from the clock alone: at 250 ms there are splashes before the first drops at
    // 300.
    m_weather.Update(250); // four splashes, no drops yet
    m_weather.Update(50); // the first drops
    m_weather.Update(199);
    ASSERT_GT(m_weather.Particles().LiveCount(), 0u);
    const std::size_t before = m_weather.Splashes().LiveCount();
    m_weather.Update(1); // clock 500: four more splashes, one millisecond old
    ASSERT_EQ(m_weather.Splashes().LiveCount(), before + 4);
    // The newest four are appended after the older ones, so the first of them sits at index
    // `before`. It is copied because later updates move splashes within the list; it is found
    // again by its unchanged position.
    const CRainSnow::sSplash tracked = m_weather.Splashes().Live(before);
    EXPECT_EQ(tracked.dwAge, 1u);
    EXPECT_FLOAT_EQ(tracked.vPos.y, kGround + 0.2f) << "the sector's height plus 0.2";
    EXPECT_LE(std::fabs(tracked.vPos.x - kTarget.x), 105.0f);
    EXPECT_LE(std::fabs(tracked.vPos.z - kTarget.z), 105.0f);

    struct Step {
        DWORD dt;
        DWORD age;
        int frame;
        DWORD color;
    };
    // Age picks the frame in steps of 150 ms, staying at 3 from 450 on; the colour repeats one
    // byte in all four channels and falls with age.
    const Step steps[] = {
        {0, 1, 0, 0xCCCCCCCC},     {149, 150, 1, 0xA6A6A6A6}, {150, 300, 2, 0x73737373},
        {150, 450, 3, 0x40404040}, {150, 600, 3, 0x40404040},
    };
    // A splash is a billboard: half height 0.32 along the view's up axis and half width 0.56 along
    // its right axis, so it faces the camera.
    const Vector3 up = Up() * 0.32f;
    const Vector3 right = Right() * 0.56f;
    for (const Step& s : steps) {
        if (s.dt > 0) {
            m_weather.Update(s.dt);
        }
        ASSERT_GT(m_weather.Particles().LiveCount(), 0u) << "quads are built while drops fall";
        // LiveCount serves as "not found"; the assertion below fails if no live splash has the
        // tracked position.
        std::size_t at = m_weather.Splashes().LiveCount();
        for (std::size_t i = 0; i < m_weather.Splashes().LiveCount(); ++i) {
            if (m_weather.Splashes().Live(i).vPos == tracked.vPos) {
                at = i;
            }
        }
        ASSERT_LT(at, m_weather.Splashes().LiveCount()) << "age " << s.age;
        const CRainSnow::sSplash& splash = m_weather.Splashes().Live(at);
        EXPECT_EQ(splash.dwAge, s.age);
        EXPECT_EQ(splash.byFrame, s.frame) << "age " << s.age;
        // Buffer B holds one quad per live splash, in list order, so the splash's index is also
        // its quad's index.
        ASSERT_EQ(m_weather.m_nSplashQuads, static_cast<int>(m_weather.Splashes().LiveCount()));
        const std::vector<WorldVertex> vertices = ReadVertices(m_weather.m_pVertexBufferB);
        const WorldVertex* quad = &vertices[at * 4];
        const Vector3 p = splash.vPos;
        ExpectAt(quad[0], p - up - right, "lower left");
        ExpectAt(quad[1], p + up - right, "upper left");
        ExpectAt(quad[2], p - up + right, "lower right");
        ExpectAt(quad[3], p + up + right, "upper right");
        // The four frames lie side by side across the texture: frame 2 uses u from 0.5 to 0.75.
        const float u0 = static_cast<float>(s.frame) / 4.0f;
        const float u1 = static_cast<float>(s.frame + 1) / 4.0f;
        const float uv[4][2] = {{u0, 1.0f}, {u0, 0.0f}, {u1, 1.0f}, {u1, 0.0f}};
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(quad[c].color, s.color) << "age " << s.age;
            EXPECT_FLOAT_EQ(quad[c].u, uv[c][0]) << "age " << s.age << " corner " << c;
            EXPECT_FLOAT_EQ(quad[c].v, uv[c][1]) << "age " << s.age << " corner " << c;
        }
        const std::vector<WORD> indices = ReadIndices(m_weather.m_pIndexBufferB);
        const auto first = static_cast<WORD>(at * 4);
        const std::vector<WORD> six(indices.begin() + static_cast<std::ptrdiff_t>(at * 6),
                                    indices.begin() + static_cast<std::ptrdiff_t>(at * 6 + 6));
        // Two triangles per quad: corners 0, 1, 2 and 1, 3, 2, offset by four vertices per quad.
        EXPECT_EQ(six, (std::vector<WORD>{first, static_cast<WORD>(first + 1), static_cast<WORD>(first + 2),
                                          static_cast<WORD>(first + 1), static_cast<WORD>(first + 3),
                                          static_cast<WORD>(first + 2)}));
    }
    // Age 601 is past the splash's life of 600 ms, so it must have left the live list.
    m_weather.Update(1);
    for (std::size_t i = 0; i < m_weather.Splashes().LiveCount(); ++i) {
        EXPECT_FALSE(m_weather.Splashes().Live(i).vPos == tracked.vPos) << "gone at 601 ms";
    }
    ExpectCountsMatchLists();
}

TEST_F(Weather, RainQuadsStandUprightAlongTheViewsRightAxis)
{
    m_weather.Start(1);
    // 12 updates reach clock 396: only the emission at 330 has happened, with its 3 drops.
    Run(33, 12);
    ASSERT_EQ(m_weather.Particles().LiveCount(), 3u);
    ASSERT_EQ(m_weather.m_nDropQuads, 3);
    const Vector3 right = Right();
    // With the right axis having a z part, offsets along it differ from offsets along world x, so
    // a quad built on the wrong axis would fail.
    EXPECT_GT(std::fabs(right.z), 0.1f) << "the camera is turned";
    const std::vector<WorldVertex> vertices = ReadVertices(m_weather.m_pVertexBufferA);
    const Vector3 side = right * 0.3f;
    // The half height runs along world y, not the view's up, so rain streaks stand upright
    // whatever the camera's tilt.
    const Vector3 half{0.0f, 4.5f, 0.0f};
    for (std::size_t k = 0; k < 3; ++k) {
        const Vector3 p = m_weather.Particles().Live(k).vPos;
        const WorldVertex* quad = &vertices[k * 4];
        ExpectAt(quad[0], p - side - half, "lower left");
        ExpectAt(quad[1], p - side + half, "upper left");
        ExpectAt(quad[2], p + side - half, "lower right");
        ExpectAt(quad[3], p + side + half, "upper right");
        const float uv[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(quad[c].color, 0xFFFFFFFFu);
            EXPECT_EQ(quad[c].u, uv[c][0]);
            EXPECT_EQ(quad[c].v, uv[c][1]);
        }
    }
}

TEST_F(Weather, RainIsDrawnAddedOnTopWithItsSplashesPurelyAdditive)
{
    // Non-null pointers compared only by value with what SetTexture received.
    IDirect3DTexture9* const rain = reinterpret_cast<IDirect3DTexture9*>(0x7100);
    IDirect3DTexture9* const splash = reinterpret_cast<IDirect3DTexture9*>(0x7200);
    m_weather.m_pRainTexture = rain;
    m_weather.m_pSplashTexture = splash;
    m_weather.Start(1);
    Run(33, 40);
    ASSERT_GT(m_weather.m_nDropQuads, 0);
    ASSERT_GT(m_weather.m_nSplashQuads, 0);
    // Fog is switched on first so that the checks at the end show Render leaves it off.
    m_device.SetRenderState(D3DRS_FOGENABLE, TRUE);
    m_device.ClearCalls();
    m_weather.Render();
    const std::vector<std::size_t> draws = CallsOf(D3DCall::DrawIndexedPrimitive);
    ASSERT_EQ(draws.size(), 2u);
    const auto& calls = m_device.Calls();
    struct Draw {
        IDirect3DTexture9* texture;
        const void* vertices;
        const void* indices;
        int quads;
        DWORD src, dest;
    };
    const Draw expected[2] = {
        {rain, m_weather.m_pVertexBufferA, m_weather.m_pIndexBufferA, m_weather.m_nDropQuads, D3DBLEND_SRCCOLOR,
         D3DBLEND_ONE},
        {splash, m_weather.m_pVertexBufferB, m_weather.m_pIndexBufferB, m_weather.m_nSplashQuads, D3DBLEND_ONE,
         D3DBLEND_ONE},
    };
    for (int i = 0; i < 2; ++i) {
        const std::size_t at = draws[static_cast<std::size_t>(i)];
        const Draw& e = expected[i];
        // Argument 3 of DrawIndexedPrimitive is the vertex count (4 per quad) and argument 5 the
        // triangle count (2 per quad).
        EXPECT_EQ(calls[at].args[3], static_cast<DWORD>(e.quads * 4)) << i;
        EXPECT_EQ(calls[at].args[5], static_cast<DWORD>(e.quads * 2)) << i;
        EXPECT_EQ(LastBefore(at, D3DCall::SetTexture)->object, static_cast<IDirect3DBaseTexture9*>(e.texture)) << i;
        EXPECT_EQ(LastBefore(at, D3DCall::SetStreamSource)->object, e.vertices) << i;
        // Argument 2 of SetStreamSource is the stride: three floats, a colour DWORD and two floats
        // make 24 bytes.
        EXPECT_EQ(LastBefore(at, D3DCall::SetStreamSource)->args[2], 24u) << i;
        EXPECT_EQ(LastBefore(at, D3DCall::SetIndices)->object, e.indices) << i;
        EXPECT_EQ(StateBefore(at, D3DRS_SRCBLEND), e.src) << i;
        EXPECT_EQ(StateBefore(at, D3DRS_DESTBLEND), e.dest) << i;
        EXPECT_EQ(StateBefore(at, D3DRS_ALPHABLENDENABLE), TRUE) << i;
        EXPECT_EQ(StateBefore(at, D3DRS_ZWRITEENABLE), FALSE) << i;
        EXPECT_EQ(StateBefore(at, D3DRS_LIGHTING), FALSE) << i;
        EXPECT_EQ(StateBefore(at, D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CCW)) << i;
    }
    EXPECT_EQ(StageStateBefore(draws[0], D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_MODULATE));
    EXPECT_EQ(StageStateBefore(draws[0], D3DTSS_ALPHAOP), static_cast<DWORD>(D3DTOP_MODULATE));
    EXPECT_EQ(StageStateBefore(draws[0], D3DTSS_COLORARG1), D3DTA_TEXTURE);
    EXPECT_EQ(StageStateBefore(draws[0], D3DTSS_ALPHAARG2), D3DTA_CURRENT);
    EXPECT_EQ(LastBefore(draws[0], D3DCall::SetFVF)->args[0], 0x142u);
    D3DMATRIX world{};
    m_device.GetTransform(D3DTS_WORLD, &world);
    const D3DMATRIX identity = SkyTest::IdentityMatrix();
    // The vertices are built in world space, so the world transform must be the identity.
    EXPECT_EQ(std::memcmp(&world, &identity, sizeof world), 0);
    // Afterwards: blending off, depth writes on, fog left off for the caller.
    struct State {
        D3DRENDERSTATETYPE state;
        DWORD value;
    };
    for (const State& s :
         {State{D3DRS_ALPHABLENDENABLE, FALSE}, State{D3DRS_ZWRITEENABLE, TRUE}, State{D3DRS_FOGENABLE, FALSE}}) {
        // A value no state takes, so a state never read back shows up as a mismatch.
        DWORD value = 0xDEAD;
        m_device.GetRenderState(s.state, &value);
        EXPECT_EQ(value, s.value) << "render state " << s.state;
    }
}

TEST_F(Weather, BeyondTwoHundredFiftyFlakesTheRestGoToPairC)
{
    // Every draw 0: flakes fall at 1.6 a second without drifting, so none dies for 21 seconds.
    SetRandomSource([] { return 0; });
    m_weather.Start(2);
    int updates = 0;
    // Bounded at 1000 updates; the loop stops once 300 flakes are alive.
    while (m_weather.Particles().LiveCount() < 300 && updates < 1000) {
        m_weather.Update(33);
        ++updates;
    }
    const auto live = static_cast<int>(m_weather.Particles().LiveCount());
    ASSERT_GE(live, 300);
    ASSERT_LT(live, 500);
    ASSERT_EQ(m_weather.m_nDropQuads, live);

    const std::vector<WorldVertex> a = ReadVertices(m_weather.m_pVertexBufferA);
    const std::vector<WorldVertex> c = ReadVertices(m_weather.m_pVertexBufferC);
    const std::vector<WORD> cIndices = ReadIndices(m_weather.m_pIndexBufferC);
    // A flake's half width is 0.2 along the view's right axis and its half height 0.24 upright.
    const Vector3 side = Right() * 0.2f;
    const Vector3 half{0.0f, 0.24f, 0.0f};
    struct Quad {
        int flake;
        const std::vector<WorldVertex>& buffer;
        int slot;
    };
    // Flakes 0 to 249 go to buffer A in slots 0 to 249; flake 250 starts buffer C at slot 0, so
    // flake k is in slot k - 250 there.
    const Quad quads[] = {{0, a, 0}, {249, a, 249}, {250, c, 0}, {live - 1, c, live - 251}};
    // The first corner's texture coordinates by frame: the image turns a quarter a frame.
    const float firstCorner[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (const Quad& q : quads) {
        const CRainSnow::sParticle& flake = m_weather.Particles().Live(static_cast<std::size_t>(q.flake));
        const WorldVertex* v = &q.buffer[static_cast<std::size_t>(q.slot) * 4];
        ExpectAt(v[0], flake.vPos - side - half, "lower left");
        ExpectAt(v[3], flake.vPos + side + half, "upper right");
        EXPECT_EQ(v[0].color, 0xB3B3B3B3u);
        EXPECT_EQ(v[0].u, firstCorner[flake.byFrame][0]) << "flake " << q.flake;
        EXPECT_EQ(v[0].v, firstCorner[flake.byFrame][1]) << "flake " << q.flake;
    }
    // Born in update 14 with frame 0 and a period of 30 ms: one frame on in every update since.
    EXPECT_EQ(m_weather.Particles().Live(0).byFrame, (updates - 13) % 4);
    // The first vertex of the last quad in C; its six indices follow the same two-triangle pattern
    // as rain.
    const auto j = static_cast<WORD>((live - 251) * 4);
    EXPECT_EQ(std::vector<WORD>(cIndices.begin() + (live - 251) * 6, cIndices.begin() + (live - 251) * 6 + 6),
              (std::vector<WORD>{j, static_cast<WORD>(j + 1), static_cast<WORD>(j + 2), static_cast<WORD>(j + 1),
                                 static_cast<WORD>(j + 3), static_cast<WORD>(j + 2)}));

    m_device.ClearCalls();
    m_weather.Render();
    const std::vector<std::size_t> draws = CallsOf(D3DCall::DrawIndexedPrimitive);
    ASSERT_EQ(draws.size(), 2u);
    const auto& calls = m_device.Calls();
    EXPECT_EQ(LastBefore(draws[0], D3DCall::SetStreamSource)->object, m_weather.m_pVertexBufferA);
    // Buffer A is drawn full: 250 quads, 1000 vertices, 500 triangles; C gets the remaining live -
    // 250.
    EXPECT_EQ(calls[draws[0]].args[3], 1000u);
    EXPECT_EQ(calls[draws[0]].args[5], 500u);
    EXPECT_EQ(LastBefore(draws[1], D3DCall::SetStreamSource)->object, m_weather.m_pVertexBufferC);
    EXPECT_EQ(LastBefore(draws[1], D3DCall::SetIndices)->object, m_weather.m_pIndexBufferC);
    EXPECT_EQ(calls[draws[1]].args[3], static_cast<DWORD>((live - 250) * 4));
    EXPECT_EQ(calls[draws[1]].args[5], static_cast<DWORD>((live - 250) * 2));
}

TEST_F(Weather, SnowBatchesFallTogetherHalfAroundTheTargetHalfAheadOfTheCamera)
{
    struct Case {
        const char* name;
        Vector3 eye;
        Vector3 up;
        Vector3 ahead; // where the second half is born
    };
    // Eye and target differ only in x and y in the first case, so D is (-1, 0, 0).
    const Case cases[] = {
        {"looking along -x", {1050.0f, 40.0f, -1000.0f}, {0, 1, 0}, {920.0f, kGround, -1000.0f}},
        {"looking straight down", {1000.0f, 80.0f, -1000.0f}, {0, 0, 1}, kTarget},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_camera.SetView(c.eye, kTarget, c.up);
        UseCamera(m_camera);
        // Every draw the largest value: r = 1 with one sign, fall -(3.8 + 1.6), frame 3,
        // period 30 + 32767 % 120.
        SetRandomSource([] { return 32767; });
        m_weather.Start(2);
        Run(33, 14);
        // 14 updates of 33 ms give 462, the first snow emission; its batch of 4 is the only one so
        // far.
        ASSERT_EQ(m_weather.m_dwLastEmission, 462u);
        ASSERT_EQ(m_weather.Particles().LiveCount(), 4u);
        // 5.4 * 0.033 = 0.1782 fallen in the one update since birth.
        const float fallen = 5.4f * 0.033f;
        for (std::size_t i = 0; i < 4; ++i) {
            const CRainSnow::sParticle& flake = m_weather.Particles().Live(i);
            const bool near = i < 2;
            const Vector3 centre = near ? kTarget : c.ahead;
            const float spread = near ? 80.0f : 70.0f;
            // With r = 1 every flake lands exactly at the spread from its centre on both axes: 80
            // around the target, 70 ahead.
            EXPECT_NEAR(std::fabs(flake.vPos.x - centre.x), spread, 0.02f) << i;
            EXPECT_NEAR(std::fabs(flake.vPos.z - centre.z), spread, 0.02f) << i;
            EXPECT_NEAR(flake.vPos.y, centre.y + (near ? 25.0f : 30.0f) - fallen, 1e-3f) << i;
            EXPECT_NEAR(flake.vVelocity.y, -5.4f, 1e-5f);
            EXPECT_EQ(std::fabs(flake.vVelocity.x), 0.4f) << "a new drift every update";
            // 32767 % 120 = 7, so the period is 37 ms.
            EXPECT_EQ(flake.dwFramePeriod, 37u) << "30 + 32767 % 120";
            EXPECT_EQ(flake.byFrame, 3) << "33 ms is less than the period";
            EXPECT_EQ(flake.dwFrameTime, 33u);
        }
        // The fixed source is cleared and the pools emptied, so the next case starts with no
        // flakes and its own camera.
        SetRandomSource({});
        m_weather.AllStop();
    }
}

TEST_F(Weather, AllStopFreesEverythingAtOnce)
{
    m_weather.Start(1);
    Run(33, 60);
    ASSERT_GT(m_weather.Particles().LiveCount(), 0u);
    ASSERT_GT(m_weather.Splashes().LiveCount(), 0u);
    m_weather.AllStop();
    EXPECT_EQ(m_weather.GetType(), 0);
    EXPECT_EQ(m_weather.Particles().FreeCount(), 500u);
    EXPECT_EQ(m_weather.Splashes().FreeCount(), 170u);
    // AllStop also sets the clock back to 0, and the update below must not advance it.
    EXPECT_EQ(m_weather.m_dwClock, 0u);
    ExpectCountsMatchLists();
    m_device.ClearCalls();
    m_weather.Update(33);
    m_weather.Render();
    EXPECT_EQ(m_weather.m_dwClock, 0u);
    EXPECT_EQ(m_device.Count(D3DCall::DrawIndexedPrimitive), 0u);
}

TEST_F(Weather, SnowAfterRainStartsFromEmptyPoolsAndKeepsCountsTrue)
{
    m_weather.Start(1);
    Run(33, 200);
    ASSERT_GT(m_weather.Particles().LiveCount(), 100u);
    ASSERT_GT(m_weather.Splashes().LiveCount(), 0u);
    // Starting snow while rain is live returns every drop and splash to the free lists at once.
    m_weather.Start(2);
    EXPECT_EQ(m_weather.GetType(), 2);
    EXPECT_EQ(m_weather.Particles().FreeCount(), 500u);
    EXPECT_EQ(m_weather.Splashes().FreeCount(), 170u);
    ExpectCountsMatchLists();
    Run(33, 14);
    // Snow keeps its own timeline from 0: 14 updates reach 462, where its first batch of 4 is
    // born.
    EXPECT_EQ(m_weather.Particles().LiveCount(), 4u) << "the first flakes at 462 ms";
    for (int i = 0; i < 600; ++i) {
        m_weather.Update(33);
        // Checked every update so a count that drifts from the list is caught where it happens.
        ASSERT_EQ(m_weather.m_dwLiveDrops, m_weather.Particles().LiveCount());
    }
    EXPECT_GT(m_weather.Particles().LiveCount(), 50u) << "snow keeps coming";
    EXPECT_EQ(m_weather.Splashes().LiveCount(), 0u) << "snow makes no splashes";
}

// Without a camera, or without buffers, nothing is emitted or drawn.
class WeatherWithout : public RecordingScene {};

TEST_F(WeatherWithout, ACameraOrBuffersNothingHappens)
{
    struct Case {
        const char* name;
        bool camera;
        bool init;
        std::optional<D3DCall> failing;
    };
    const Case cases[] = {
        {"no camera", false, true, {}},
        {"Init never called", true, false, {}},
        {"no vertex buffer", true, true, D3DCall::CreateVertexBuffer},
        {"no index buffer", true, true, D3DCall::CreateIndexBuffer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCamera camera;
        camera.SetView({0, 30, -40}, {0, 0, 0}, {0, 1, 0});
        if (c.camera) {
            UseCamera(camera);
        } else {
            // Clears the global camera so the weather finds none.
            QuorGameEngine::g_pCurrentCamera = nullptr;
        }
        if (c.failing) {
            // Makes the recording device fail this creation call, so Init meets a failed buffer.
            m_device.SetFailing(*c.failing, true);
        }
        CRainSnow weather;
        if (c.init) {
            // Init reports 1 on success and 0 when a buffer cannot be created.
            EXPECT_EQ(weather.Init(), c.failing ? 0 : 1);
        }
        if (c.failing) {
            EXPECT_EQ(weather.m_pVertexBufferA, nullptr) << "nothing half made is kept";
            EXPECT_EQ(weather.m_pIndexBufferA, nullptr);
            // The failure is cleared straight after Init, so only Init met it; the updates and
            // draws below run on a working device.
            m_device.SetFailing(*c.failing, false);
        }
        // Both weather types are tried on the same object, each for 100 updates, and neither may
        // emit or draw.
        for (const BYTE type : {CRainSnow::kRain, CRainSnow::kSnow}) {
            weather.Start(type);
            for (int i = 0; i < 100; ++i) {
                weather.Update(33);
            }
            EXPECT_EQ(weather.Particles().LiveCount(), 0u);
            m_device.ClearCalls();
            weather.Render();
            EXPECT_EQ(m_device.Count(D3DCall::DrawIndexedPrimitive), 0u);
        }
        // Each case releases its own weather before the next case builds another.
        weather.Release();
    }
}

} // namespace
