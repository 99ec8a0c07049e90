// Rain and snow.
#include "QuorGameEngine/RainSnow.h"

#include <cstring>

#include "QuadBuffers.h"
#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorPak.h"
#include "d3d9/D3D9.h"
#include "win32/Random.h"

namespace QuorGameEngine {

namespace {

using WeatherVertex = EffectQuads::Vertex;
using EffectQuads::PairLock;
using EffectQuads::WriteQuadIndices;

// The asserts tie these sizes to the class counts: at 24 bytes a vertex and four vertices a quad,
// 24000 bytes hold 250 drop quads and 16320 hold 170 splash quads, and each index buffer has room
// for twice the 16-bit indices its quads need.
constexpr UINT kPairVertexBytes = 24000;
constexpr UINT kPairIndexBytes = 6000;
constexpr UINT kSplashVertexBytes = 16320;
constexpr UINT kSplashIndexBytes = 4080;
static_assert(kPairVertexBytes == CRainSnow::kQuadsPerPair * 4 * sizeof(WeatherVertex));
static_assert(kSplashVertexBytes == CRainSnow::kSplashes * 4 * sizeof(WeatherVertex));
static_assert(kPairIndexBytes >= CRainSnow::kQuadsPerPair * 6 * sizeof(WORD));
static_assert(kSplashIndexBytes >= CRainSnow::kSplashes * 6 * sizeof(WORD));

// How long after End drops, and for rain the splashes, keep coming; End adds these to the clock,
// and the ending tables below are keyed by the milliseconds left within these spans.
constexpr DWORD kRainEndMs = 7000;
constexpr DWORD kRainSplashEndMs = 4000;
constexpr DWORD kSnowEndMs = 15000;

// Particles die this far below the camera's target.
constexpr float kDeathDepth = 10.0f;
// Drops are born this far above the camera's target and die 10 below it, so a rain drop falling at
// 80 per second lives about 35 / 80 = 0.44 seconds.
constexpr float kBirthHeight = 25.0f;
constexpr float kRainSpread = 100.0f;
constexpr float kRainFallSpeed = 80.0f;
constexpr float kSnowSpread = 80.0f;
// The second half of a snow batch is born around a point this far ahead of the camera.
constexpr float kSnowAhead = 80.0f;
constexpr float kSnowAheadSpread = 70.0f;
constexpr float kSnowAheadHeight = 30.0f;
// Each update rerolls a flake's sideways speed within plus or minus this many units per second, so
// flakes jitter rather than drift one way.
constexpr float kSnowDrift = 0.4f;
constexpr float kSplashSpread = 105.0f;
constexpr float kSplashLift = 0.2f;
// A splash shows frame age / 150, capped at 3: ages 0 to 149 give frame 0 and 450 onward give
// frame 3, and it dies once its age passes 600.
constexpr DWORD kSplashLifeMs = 600;
constexpr DWORD kSplashFrameMs = 150;
// One colour per splash frame, picked by frame in BuildQuads.
constexpr DWORD kSplashColors[4] = {0xCCCCCCCC, 0xA6A6A6A6, 0x73737373, 0x40404040};
constexpr float kSplashHalfHeight = 0.32f;
constexpr float kSplashHalfWidth = 0.56f;

// The size and colour of a drop quad: the half width runs along the camera's right axis, the half
// height along world up.
struct QuadLook {
    float halfWidth;
    float halfHeight;
    D3DCOLOR color;
};
constexpr QuadLook kRainLook{0.3f, 4.5f, 0xFFFFFFFF};
constexpr QuadLook kSnowLook{0.2f, 0.24f, 0xB3B3B3B3};

// Texture coordinates of the four corners for each frame: a quarter turn a step.
constexpr float kFrameUV[4][4][2] = {
    {{0, 1}, {0, 0}, {1, 1}, {1, 0}},
    {{1, 1}, {0, 1}, {1, 0}, {0, 0}},
    {{1, 0}, {1, 1}, {0, 0}, {0, 1}},
    {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
};

// How many particles one emission takes and the least number of milliseconds between emissions;
// the default, count 0, emits nothing.
struct Emission {
    DWORD count = 0;
    DWORD interval = 0;
};

// By the clock while emitting.
Emission RainWhileEmitting(DWORD t)
{
    // Steps up with the weather clock, e.g. t = 4000 falls in the third step: 11 drops, at least
    // 130 ms apart; from 5 s on it is 24 drops every 60 ms.
    if (t < 2000) {
        return {3, 300};
    }
    if (t < 3500) {
        return {5, 200};
    }
    if (t < 5000) {
        return {11, 130};
    }
    return {24, 60};
}
// Snow climbs more slowly and stays at 7 flakes every 350 ms until the clock reaches 90 s.
Emission SnowWhileEmitting(DWORD t)
{
    if (t < 3000) {
        return {4, 450};
    }
    if (t < 6000) {
        return {5, 400};
    }
    if (t < 90000) {
        return {7, 350};
    }
    return {14, 300};
}
// Only asked for rain: splashes land on the ground near the target, from 4 every 250 ms up to 19
// every 70 ms.
Emission SplashWhileEmitting(DWORD t)
{
    if (t < 4500) {
        return {4, 250};
    }
    if (t < 6500) {
        return {8, 170};
    }
    return {19, 70};
}
// By the time left while ending.
Emission RainWhileEnding(DWORD r)
{
    // Keyed by time left, so the steps run backward: just after End (left under 7000) 15 drops
    // every 150 ms, in the last 2 s only 3 every 350 ms; 7000 or more left emits nothing.
    if (r < 2000) {
        return {3, 350};
    }
    if (r < 4000) {
        return {7, 250};
    }
    if (r < 7000) {
        return {15, 150};
    }
    return {};
}
// Snow thins out over 15 s, to one flake every 650 ms in the last 4 s.
Emission SnowWhileEnding(DWORD r)
{
    if (r < 4000) {
        return {1, 650};
    }
    if (r < 9000) {
        return {3, 450};
    }
    if (r < 15000) {
        return {6, 300};
    }
    return {};
}
// Splashes stop 4 s after End, 3 s before the rain's drops do.
Emission SplashWhileEnding(DWORD rs)
{
    if (rs < 800) {
        return {7, 300};
    }
    if (rs < 4000) {
        return {13, 150};
    }
    return {};
}

// A uniform value in 0 to 1, and one in -scale to scale (the value first, then its sign).
float Uniform()
{
    // Divides a QuorRand draw by QUOR_RAND_MAX to scale it to 0 to 1.
    return static_cast<float>(QuorRand()) / static_cast<float>(QUOR_RAND_MAX);
}
float SignedUniform(float scale)
{
    const float value = Uniform() * scale;
    // The sign comes from a second draw's parity, so values spread evenly on both sides of zero.
    return QuorRand() % 2 == 0 ? value : -value;
}

void WriteVertex(WeatherVertex& v, const Vector3& p, D3DCOLOR color, float u, float tv)
{
    v = {p.x, p.y, p.z, color, u, tv};
}

} // namespace

CRainSnow::CRainSnow() = default;

// The buffers are released before the particle and splash pools are cleared.
CRainSnow::~CRainSnow()
{
    Release();
    m_Particles.Clear();
    m_Splashes.Clear();
}

int CRainSnow::Init()
{
    // A second Init releases the first one's buffers instead of leaking them.
    Release();
    // Pairs A and C each take up to 250 drop quads, so at most 500 drops are drawn; pair B holds
    // the splashes.
    if (!EffectQuads::BufferPair{m_pVertexBufferA, m_pIndexBufferA}.Create(kPairVertexBytes, kPairIndexBytes, 0) ||
        !EffectQuads::BufferPair{m_pVertexBufferB, m_pIndexBufferB}.Create(kSplashVertexBytes, kSplashIndexBytes, 0) ||
        !EffectQuads::BufferPair{m_pVertexBufferC, m_pIndexBufferC}.Create(kPairVertexBytes, kPairIndexBytes, 0)) {
        // Nothing half made stays: Update and Render look for the buffers.
        Release();
        return 0;
    }
    m_pRainTexture = QuorPak::GetTexture(kRainTexture, 0);
    m_pSnowTexture = QuorPak::GetTexture(kSnowTexture, 0);
    m_pSplashTexture = QuorPak::GetTexture(kSplashTexture, 0);
    // Pools are filled and the live counts zeroed only after all three buffer pairs exist.
    m_Particles.Fill();
    m_Splashes.Fill();
    m_dwLiveDrops = 0;
    m_dwLiveSplashes = 0;
    return 1;
}

// Only the buffers go; textures and pools stay.
void CRainSnow::Release()
{
    EffectQuads::BufferPair{m_pVertexBufferA, m_pIndexBufferA}.Release();
    EffectQuads::BufferPair{m_pVertexBufferB, m_pIndexBufferB}.Release();
    EffectQuads::BufferPair{m_pVertexBufferC, m_pIndexBufferC}.Release();
}

// Zeroing the quad counts as well keeps Render from drawing quads built for particles that are
// gone.
void CRainSnow::ReturnEverything()
{
    m_Particles.ReturnAll();
    m_Splashes.ReturnAll();
    m_dwLiveDrops = 0;
    m_dwLiveSplashes = 0;
    m_nDropQuads = 0;
    m_nSplashQuads = 0;
}

void CRainSnow::Start(unsigned char type)
{
    // mended: the particles of an earlier weather go back to their pools first, so that the
    // live counts stay the lengths of the live lists (they were zeroed with the particles
    // still listed, and underflowed as those died).
    ReturnEverything();
    m_byType = type;
    m_dwClock = 0;
    m_dwInterval = 0;
    m_dwLastEmission = 0;
    m_dwSplashInterval = 0;
    m_dwLastSplashEmission = 0;
    m_bEmitting = 1;
    m_bEnding = 0;
}

// Resumes emitting without resetting the clock or lists, so the emitting tables pick up at the
// current time; an End in progress is cancelled.
void CRainSnow::Restart()
{
    m_bEmitting = 1;
    m_bEnding = 0;
}

// End times are measured from the current clock; for a type that is neither rain nor snow they are
// left as they were.
void CRainSnow::End()
{
    m_bEmitting = 0;
    m_bEnding = 1;
    if (m_byType == kRain) {
        m_dwEndTime = m_dwClock + kRainEndMs;
        m_dwSplashEndTime = m_dwClock + kRainSplashEndMs;
    } else if (m_byType == kSnow) {
        m_dwEndTime = m_dwClock + kSnowEndMs;
    }
}

void CRainSnow::AllStop()
{
    // With the type kNone, Update returns at once until the next Start.
    m_byType = kNone;
    ReturnEverything();
    m_dwClock = 0;
    m_dwLastEmission = 0;
    m_dwLastSplashEmission = 0;
    m_dwEndTime = 0;
    m_dwSplashEndTime = 0;
    m_bEmitting = 0;
    m_bEnding = 0;
}

void CRainSnow::EmitDrops(DWORD count)
{
    // Needs a camera; only Update calls this, after checking g_pCurrentCamera.
    const Vector3 target = g_pCurrentCamera->m_vTarget;
    if (m_byType == kRain) {
        for (DWORD i = 0; i < count; ++i) {
            sParticle* drop = m_Particles.Take();
            if (drop == nullptr) {
                // An empty pool ends the batch early, so fewer than count particles may be born.
                break;
            }
            drop->vPos.x = target.x + SignedUniform(kRainSpread);
            drop->vPos.y = target.y + kBirthHeight;
            drop->vPos.z = target.z + SignedUniform(kRainSpread);
            drop->vVelocity = {0.0f, -kRainFallSpeed, 0.0f};
            drop->dwFrameTime = 0;
            drop->dwFramePeriod = 0;
            drop->byFrame = 0;
        }
    } else {
        // One fall speed, between 1.6 and 5.4 units per second downward, is shared by the whole
        // batch.
        const float fall = -(3.8f * Uniform() + 1.6f);
        // Half the batch is born over the target and the rest ahead of the camera, e.g. 7 gives 3
        // near and 4 ahead; a batch of 1 is all near.
        const DWORD nearCount = count == 1 ? 1 : count / 2;
        // The horizontal viewing direction; looking straight down it is zero and C is T.
        Vector3 ahead = target - g_pCurrentCamera->m_vEye;
        ahead.y = 0.0f;
        ahead.Normalize();
        const Vector3 aheadCentre = target + ahead * kSnowAhead;
        for (DWORD i = 0; i < count; ++i) {
            sParticle* flake = m_Particles.Take();
            if (flake == nullptr) {
                break;
            }
            if (i < nearCount) {
                flake->vPos.x = target.x + SignedUniform(kSnowSpread);
                flake->vPos.y = target.y + kBirthHeight;
                flake->vPos.z = target.z + SignedUniform(kSnowSpread);
            } else {
                flake->vPos.x = aheadCentre.x + SignedUniform(kSnowAheadSpread);
                flake->vPos.y = aheadCentre.y + kSnowAheadHeight;
                flake->vPos.z = aheadCentre.z + SignedUniform(kSnowAheadSpread);
            }
            flake->vVelocity = {0.0f, fall, 0.0f};
            flake->dwFrameTime = 0;
            // A random first frame and a frame period of 30 to 149 ms keep flakes turning out of
            // step.
            flake->byFrame = static_cast<BYTE>(QuorRand() % 4);
            flake->dwFramePeriod = 30 + static_cast<DWORD>(QuorRand() % 120);
        }
    }
    // Read back from the pool rather than added to, since Take may have run out.
    m_dwLiveDrops = static_cast<DWORD>(m_Particles.LiveCount());
}

void CRainSnow::EmitSplashes(DWORD count)
{
    const Vector3 target = g_pCurrentCamera->m_vTarget;
    for (DWORD i = 0; i < count; ++i) {
        sSplash* splash = m_Splashes.Take();
        if (splash == nullptr) {
            break;
        }
        const float x = target.x + SignedUniform(kSplashSpread);
        const float z = target.z + SignedUniform(kSplashSpread);
        // Placed on the terrain height at (x, z), lifted slightly so the splash sits just above
        // the ground.
        splash->vPos = {x, Map::g_MapRes.GetHeight(x, z) + kSplashLift, z};
        splash->dwAge = 0;
        splash->byFrame = 0;
    }
    m_dwLiveSplashes = static_cast<DWORD>(m_Splashes.LiveCount());
}

void CRainSnow::Update(DWORD elapsed)
{
    if (m_byType == kNone) {
        return;
    }
    // mended: nothing without the buffers (Init not called, or failed) or without a camera
    // whose target the weather follows.
    if (m_pVertexBufferA == nullptr || g_pCurrentCamera == nullptr) {
        return;
    }
    const bool rain = m_byType == kRain;
    const bool snow = m_byType == kSnow;

    // 1. The clock and the emissions, while exactly one of emitting and ending is set.
    if ((m_bEmitting != 0) != (m_bEnding != 0)) {
        m_dwClock += elapsed;
        const DWORD t = m_dwClock;
        Emission drops;
        if (m_bEmitting != 0) {
            drops = rain ? RainWhileEmitting(t) : snow ? SnowWhileEmitting(t) : Emission{};
        } else if (t > m_dwEndTime) {
            m_bEnding = 0;
        } else {
            const DWORD left = m_dwEndTime - t;
            drops = rain ? RainWhileEnding(left) : snow ? SnowWhileEnding(left) : Emission{};
        }
        // The interval is looked up before the test, so each step of the table takes effect
        // at once.
        m_dwInterval = drops.interval;
        const DWORD maxDrops = rain ? kMaxRainDrops : snow ? kMaxSnowFlakes : 0;
        // A batch that would reach the cap is skipped, not trimmed; with the last emission at 3900
        // and an interval of 130, the next can come at t = 4030 at the earliest.
        if (drops.count > 0 && drops.count + m_dwLiveDrops < maxDrops && t >= m_dwLastEmission + m_dwInterval) {
            EmitDrops(drops.count);
            m_dwLastEmission = t;
        }
        if (rain) {
            Emission splashes;
            if (m_bEmitting != 0) {
                splashes = SplashWhileEmitting(t);
            } else if (m_bEnding != 0 && t <= m_dwSplashEndTime) {
                splashes = SplashWhileEnding(m_dwSplashEndTime - t);
            }
            m_dwSplashInterval = splashes.interval;
            if (splashes.count > 0 && splashes.count + m_dwLiveSplashes < static_cast<DWORD>(kSplashes) &&
                t >= m_dwLastSplashEmission + m_dwSplashInterval) {
                EmitSplashes(splashes.count);
                m_dwLastSplashEmission = t;
            }
        }
    }

    // 2. Movement, ageing and death; the dead go back to their free lists.
    const float seconds = static_cast<float>(elapsed) / 1000.0f;
    // Death follows the target's current height, so a camera moving down can keep particles alive
    // longer.
    const float floor = g_pCurrentCamera->m_vTarget.y - kDeathDepth;
    if (rain) {
        m_Particles.ReturnIf([&](sParticle& drop) {
            drop.vPos += drop.vVelocity * seconds;
            return drop.vPos.y < floor;
        });
        m_Splashes.ReturnIf([elapsed](sSplash& splash) {
            splash.dwAge += elapsed;
            // Once age reaches 450 the frame stays at 3 until the splash dies after 600.
            splash.byFrame = static_cast<BYTE>(splash.dwAge < 3 * kSplashFrameMs ? splash.dwAge / kSplashFrameMs : 3);
            return splash.dwAge > kSplashLifeMs;
        });
    } else if (snow) {
        m_Particles.ReturnIf([&](sParticle& flake) {
            flake.vVelocity.x = SignedUniform(kSnowDrift);
            flake.vVelocity.z = SignedUniform(kSnowDrift);
            flake.vPos += flake.vVelocity * seconds;
            flake.dwFrameTime += elapsed;
            // At most one frame step per update; the leftover time is dropped when the frame time
            // resets to zero.
            if (flake.dwFrameTime >= flake.dwFramePeriod) {
                flake.dwFrameTime = 0;
                flake.byFrame = static_cast<BYTE>((flake.byFrame + 1) % 4);
            }
            return flake.vPos.y < floor;
        });
    }
    m_dwLiveDrops = static_cast<DWORD>(m_Particles.LiveCount());
    m_dwLiveSplashes = static_cast<DWORD>(m_Splashes.LiveCount());

    // 3. The weather is over once it stopped emitting and the last drop fell. Splashes still
    // alive stay listed, undrawn, until the next Start or AllStop.
    if (m_bEmitting == 0 && m_bEnding == 0 && m_dwLiveDrops == 0) {
        m_byType = kNone;
    }
    // When no drops are alive the old quad counts stay, but Render checks the live count first.
    if (m_dwLiveDrops > 0 && (rain || snow)) {
        BuildQuads();
    }
}

void CRainSnow::BuildQuads()
{
    D3DMATRIX view{};
    // Reads the view transform already set on the device, so the view must be set before Update.
    g_pDirect3DDevice->GetTransform(D3DTS_VIEW, &view);
    // The camera's right and up axes as the view matrix holds them, not normalised.
    const Vector3 right{view._11, view._21, view._31};
    const Vector3 up{view._12, view._22, view._32};

    const QuadLook& look = m_byType == kRain ? kRainLook : kSnowLook;
    // Width follows the camera's right axis while height stays world vertical, so rain streaks
    // remain upright.
    const Vector3 side = right * look.halfWidth;
    const Vector3 height{0.0f, look.halfHeight, 0.0f};
    const int total = static_cast<int>(m_Particles.LiveCount());
    // Writes quads from the start of the given pair and returns 0 if the lock fails, else count.
    const auto writeDrops = [&](IDirect3DVertexBuffer9* vb, IDirect3DIndexBuffer9* ib, int first, int count) {
        PairLock lock(vb, ib);
        if (!lock.Ok()) {
            return 0;
        }
        for (int j = 0; j < count; ++j) {
            const sParticle& p = m_Particles.Live(static_cast<std::size_t>(first + j));
            const float(&uv)[4][2] = kFrameUV[p.byFrame % 4];
            WeatherVertex* v = lock.Vertices() + static_cast<std::ptrdiff_t>(j) * 4;
            WriteVertex(v[0], p.vPos - side - height, look.color, uv[0][0], uv[0][1]);
            WriteVertex(v[1], p.vPos - side + height, look.color, uv[1][0], uv[1][1]);
            WriteVertex(v[2], p.vPos + side - height, look.color, uv[2][0], uv[2][1]);
            WriteVertex(v[3], p.vPos + side + height, look.color, uv[3][0], uv[3][1]);
            WriteQuadIndices(lock.Indices(), j);
        }
        return count;
    };
    // Example: 320 live drops put 250 in A and 70 in C; above 500, C still takes only 250.
    const int inA = total < kQuadsPerPair ? total : kQuadsPerPair;
    int built = writeDrops(m_pVertexBufferA, m_pIndexBufferA, 0, inA);
    // C is filled only when A was written in full, so a failed lock on A leaves zero drop quads.
    if (built == inA && total > kQuadsPerPair) {
        const int inC = total - kQuadsPerPair < kQuadsPerPair ? total - kQuadsPerPair : kQuadsPerPair;
        built += writeDrops(m_pVertexBufferC, m_pIndexBufferC, kQuadsPerPair, inC);
    }
    m_nDropQuads = built;

    // Cleared first, so snow or a failed lock leaves no splashes to draw.
    m_nSplashQuads = 0;
    if (m_byType != kRain || m_Splashes.LiveCount() == 0) {
        return;
    }
    PairLock lock(m_pVertexBufferB, m_pIndexBufferB);
    if (!lock.Ok()) {
        return;
    }
    // Unlike drops, splashes use the camera's up axis as well, so they fully face the camera.
    const Vector3 splashUp = up * kSplashHalfHeight;
    const Vector3 splashSide = right * kSplashHalfWidth;
    const int splashes = static_cast<int>(m_Splashes.LiveCount());
    for (int j = 0; j < splashes; ++j) {
        const sSplash& s = m_Splashes.Live(static_cast<std::size_t>(j));
        const int frame = s.byFrame % 4;
        // Each frame takes a quarter of the texture's width, e.g. frame 2 maps u from 0.5 to 0.75.
        const float u0 = static_cast<float>(frame) / 4.0f;
        const float u1 = static_cast<float>(frame + 1) / 4.0f;
        const D3DCOLOR color = kSplashColors[frame];
        WeatherVertex* v = lock.Vertices() + static_cast<std::ptrdiff_t>(j) * 4;
        WriteVertex(v[0], s.vPos - splashUp - splashSide, color, u0, 1.0f);
        WriteVertex(v[1], s.vPos + splashUp - splashSide, color, u0, 0.0f);
        WriteVertex(v[2], s.vPos - splashUp + splashSide, color, u1, 1.0f);
        WriteVertex(v[3], s.vPos + splashUp + splashSide, color, u1, 0.0f);
        WriteQuadIndices(lock.Indices(), j);
    }
    m_nSplashQuads = splashes;
}

void CRainSnow::Render()
{
    IDirect3DDevice9* d = g_pDirect3DDevice;
    if (m_byType == kNone || m_dwLiveDrops == 0 || m_nDropQuads == 0) {
        return;
    }
    // mended: nothing without buffers or without a camera (Update built nothing then).
    if (d == nullptr || m_pVertexBufferA == nullptr || g_pCurrentCamera == nullptr) {
        return;
    }
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // At stage 0, D3DTA_CURRENT is the diffuse vertex colour.
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // Source colour times itself, added to the destination: light drops brighten the scene and
    // dark ones add little.
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_FOGENABLE, FALSE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);

    g_Device.SetTexture(0, m_byType == kRain ? m_pRainTexture : m_pSnowTexture);
    g_Device.SetFVF(EffectQuads::kFVF);
    const D3DMATRIX identity = EffectQuads::IdentityMatrix();
    d->SetTransform(D3DTS_WORLD, &identity);
    const EffectQuads::BufferPair pairA{m_pVertexBufferA, m_pIndexBufferA};
    // Draws in the same split BuildQuads used: the first 250 from A, the rest from C.
    if (m_nDropQuads > kQuadsPerPair) {
        pairA.Draw(kQuadsPerPair);
        EffectQuads::BufferPair{m_pVertexBufferC, m_pIndexBufferC}.Draw(m_nDropQuads - kQuadsPerPair);
    } else {
        pairA.Draw(m_nDropQuads);
    }

    if (m_byType == kRain && m_nSplashQuads > 0) {
        // Splashes blend purely additively, with their own texture.
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        g_Device.SetTexture(0, m_pSplashTexture);
        EffectQuads::BufferPair{m_pVertexBufferB, m_pIndexBufferB}.Draw(m_nSplashQuads);
    }

    // Fog stays off: the caller restores it.
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}

} // namespace QuorGameEngine
