// Advancing and drawing spawned effects on the recording device: time steps, hidden pairs,
// ending and looping effects, emission, the quads of a renew, the draw states and the
// release queue driven by the update.
#include <chrono>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "EffectPakFixture.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/QuorMath.h"

namespace {

using namespace QuorGameEngine;
using EffectTest::EffectPakFixture;
using QuorTools::EffectElementData;
using QuorTools::EffectLayerData;
using QuorTools::EffectPak;
using QuorTools::EffectPakEntry;

// These are the ids of the effects loaded in SetUp; the check loop at the end of SetUp relies on
// them running from kOneShot to kLit with no gaps.
enum : std::uint32_t {
    kOneShot = 1,
    kLooping = 2,
    kGrid = 3,
    kLimited = 4,
    kWrapping = 5,
    kLongLife = 6,
    kRising = 7,
    kLit = 8,
};

class EffectUpdate : public EffectPakFixture {
protected:
    void SetUp() override
    {
        BuildSinTable();
        EffectPakFixture::SetUp();
        // Render state set through g_Device must reach the recording device, so the global is
        // pointed there here and switched back in TearDown.
        m_savedCache = g_Device.GetD3DDevice();
        g_Device.SetD3DDevice(&m_device);
        g_Device.Clear();

        EffectElementData element;
        element.emissionMode = 0; // one particle per layer, once
        element.layers = {EffectLayerData{}};
        EffectPakEntry oneShot = Entry(kOneShot);
        // A duration of 100: in the time-step test, two updates of 60 take the effect past its
        // end.
        oneShot.record.duration = 100;
        oneShot.record.elements = {element};
        EffectPakEntry looping = Entry(kLooping);
        // With loop set, the effect restarts when its duration ends instead of ending.
        looping.record.loop = 1;
        looping.record.elements = {element};

        EffectPakEntry grid = Entry(kGrid);
        EffectLayerData quad;
        // A 4 x 2 grid of texture frames. Frame key 5 selects column 1, row 1; alpha 0.5 gives
        // colour bytes of 0x7F; size 2 by 4 gives half extents of 1 and 2.
        quad.columns = 4;
        quad.rows = 2;
        quad.frame = {{0.0f, 5.0f}};
        quad.alpha = {{0.0f, 0.5f}};
        quad.sizeX = {{0.0f, 2.0f}};
        quad.sizeY = {{0.0f, 4.0f}};
        EffectElementData gridElement = element;
        // With speed 0 the particle stays where it was born, so the quad corners are checked
        // against its position.
        gridElement.speed = {{0.0f, 0.0f}};
        gridElement.layers = {quad};
        grid.record.elements = {gridElement};

        EffectPakEntry limited = Entry(kLimited);
        EffectElementData limitedElement;
        // Mode 2 bursts every 10 up to emissionLimit; the test expects one emission more than the
        // limit, 3 for a limit of 2.
        limitedElement.emissionMode = 2;
        limitedElement.emissionLimit = 2;
        limitedElement.startBurst = 0;
        limitedElement.burstInterval = 10;
        // Lives of 100000 keep every particle alive for the whole test, so the number of particles
        // equals the number of emissions.
        limitedElement.life = 100000;
        limitedElement.layers = {EffectLayerData{}};
        limitedElement.layers[0].life = 100000.0f;
        limited.record.duration = 100000;
        limited.record.elements = {limitedElement};

        // A looping effect whose element wraps its life: never ends by itself.
        EffectPakEntry wrapping = Entry(kWrapping);
        wrapping.record.loop = 1;
        wrapping.record.duration = 50;
        EffectElementData wrapElement = limitedElement;
        wrapElement.emissionMode = 1;
        wrapElement.lifeMode = 2;
        wrapElement.life = 30;
        wrapElement.layers[0].life = 20.0f;
        wrapping.record.elements = {wrapElement};
        // The same with life mode 1 and a life that outlasts the duration.
        EffectPakEntry longLife = wrapping;
        longLife.id = kLongLife;
        longLife.record.elements[0].lifeMode = 1;
        longLife.record.elements[0].life = 200;

        // One quad rising 10 units a second for as long as the test runs.
        EffectPakEntry rising = Entry(kRising);
        rising.record.duration = 100000;
        EffectElementData risingElement = element;
        // The single particle is immortal, so the renew tests always have a quad to rebuild.
        risingElement.layers[0].immortal = 1;
        rising.record.elements = {risingElement};

        // Two lights, the second long-lived, with a range growing from 100 to 200 over a second.
        EffectPakEntry lit = Entry(kLit);
        lit.record.loop = 1;
        lit.record.lights.resize(2);
        lit.record.lights[0].life = 100;
        lit.record.lights[0].position = {1, 2, 3};
        // Range keys are 100 at time 0 and 200 at time 1000, so at age 500 the range interpolates
        // to 150.
        lit.record.lights[0].range = {{0.0f, 100.0f}, {1000.0f, 200.0f}};
        lit.record.lights[1].life = 100000;

        EffectPak pak;
        pak.entries = {oneShot, looping, grid, limited, wrapping, longLife, rising, lit};
        ASSERT_EQ(Load(pak), 1);
        // Every id must load, because later GetEffect calls would otherwise return null.
        for (std::uint32_t id = kOneShot; id <= kLit; ++id) {
            ASSERT_NE(m_effects.GetEffect(id), nullptr) << id;
        }
    }
    void TearDown() override
    {
        g_Device.Clear();
        g_Device.SetD3DDevice(m_savedCache);
    }

    EFFECTPACKAGE* SpawnOwn(std::uint32_t id)
    {
        // Spawns with no delay, zero offsets and no bone (-1); it joins the shared pair if one is
        // on.
        return m_effects.EnqEffectImmediately(m_effects.GetEffect(id), 0, 0, 0, 0, -1);
    }

    // Spawns an effect of one element that emits once: a particle of the layer, which draws
    // the mesh "ring" of the given frames.
    EFFECTPACKAGE* SpawnMeshEffect(std::uint32_t id, EffectLayerData layer, std::uint32_t frames)
    {
        EffectPakEntry entry = Entry(id);
        layer.type = 1;
        layer.meshName = "ring";
        EffectElementData element;
        element.emissionMode = 0;
        element.layers = {layer};
        entry.record.elements = {element};
        // The entry's mesh reference points at block 0, which is the QuadMesh of the requested
        // frame count.
        entry.meshes.push_back({"ring", 0, 0});
        EffectPak pak;
        pak.meshes = {QuorTools::QuadMesh(frames)};
        pak.entries = {entry};
        // Loaded with kind 2, whose effects read their meshes from that same file, and under a
        // file name of its own for each id.
        if (Load(pak, 2, "mesh" + std::to_string(id) + ".qpe") != 1) {
            ADD_FAILURE() << "the package does not load";
            return nullptr;
        }
        return SpawnOwn(id);
    }

    static std::vector<sEffectVertex> ReadQuads(const EFFECTBUFFER& buffer)
    {
        // Only the vertices the buffer reports as built are copied; when none are built, an empty
        // vector returns without locking.
        std::vector<sEffectVertex> vertices(buffer.dwVertexCount);
        if (vertices.empty()) {
            return vertices;
        }
        void* data = nullptr;
        if (buffer.pVertexBuffer == nullptr || FAILED(buffer.pVertexBuffer->Lock(0, 0, &data, D3DLOCK_READONLY))) {
            ADD_FAILURE() << "the vertex buffer cannot be read";
            return {};
        }
        std::memcpy(vertices.data(), data, vertices.size() * sizeof(sEffectVertex));
        buffer.pVertexBuffer->Unlock();
        return vertices;
    }

    IDirect3DDevice9* m_savedCache = nullptr;
};

// The step an instance advances by is its own frame time, or that time scaled by duration over
// lifeTime when lifeTime is set: 33 * 100 / 500 = 6 (truncated) and 33 * 100 / 50 = 66. A delay is
// waited out, then subtracted once: 33 - 20 = 13.
TEST_F(EffectUpdate, TimeStepDelayAndTheEndOfAOneShotEffect)
{
    struct Case {
        const char* name;
        DWORD lifeTime;
        int delay;
        DWORD frame;
        DWORD elapsed; // after one frame
        BYTE started;
    } const cases[] = {
        {"own speed", 0, 0, 33, 33, 1},
        {"life time 500 for duration 100", 500, 0, 33, 6, 1},
        {"life time 50 for duration 100", 50, 0, 33, 66, 1},
        {"delay not reached", 0, 500, 33, 33, 0},
        {"delay passed: subtracted once", 0, 20, 33, 13, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EFFECTPACKAGE* package = m_effects.EnqHitEffectImmediately(-1, 0, 0, 0, 0, -1); // out of range: nothing
        EXPECT_EQ(package, nullptr);
        m_effects.SetHitEffect(0, m_effects.GetEffect(kOneShot));
        package = m_effects.EnqHitEffectImmediately(0, c.delay, 0, 0, 0, -1);
        ASSERT_NE(package, nullptr);
        package->dwLifeTime = c.lifeTime;
        EFFECTINSTANCE* instance = package->pInstance;
        const sEffectPairHandle handle = CEffect::MakePairHandle(instance->pPair);
        m_effects.UpdateEffect(c.frame);
        EXPECT_EQ(instance->dwElapsed, c.elapsed);
        EXPECT_EQ(instance->bStarted, c.started);
        // A dequeued handle ends its pair on the next update, which the zero-length update
        // provides.
        m_effects.DeqEffectPackagePair(handle);
        m_effects.UpdateEffect(0);
        EXPECT_EQ(handle.Get(), nullptr);
    }
    // Runs past its duration, turns inactive that frame, ends on the next update.
    m_effects.SetHitEffect(0, m_effects.GetEffect(kOneShot));
    EFFECTPACKAGE* package = m_effects.EnqHitEffectImmediately(0, 0, 0, 0, 0, -1);
    const sEffectPairHandle handle = CEffect::MakePairHandle(package->pInstance->pPair);
    // 60 + 60 = 120 passes the duration of 100, so the instance turns inactive while its pair
    // lives until the next update.
    m_effects.UpdateEffect(60);
    m_effects.UpdateEffect(60);
    EXPECT_EQ(package->pInstance->bActive, 0);
    EXPECT_NE(handle.Get(), nullptr);
    m_effects.UpdateEffect(1);
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_TRUE(m_effects.GetActivePairs().empty());
    EXPECT_TRUE(m_effects.GetLiveInstances().empty());
}

// A handle kept from an ended pair reads null and dequeues nothing, even after that pair record
// has been taken by a new owner.
TEST_F(EffectUpdate, AStaleHandleDequeuesNothingOfTheNextOwner)
{
    m_effects.SetHitEffect(0, m_effects.GetEffect(kOneShot));
    EFFECTPACKAGE* first = m_effects.EnqHitEffectImmediately(0, 0, 0, 0, 0, -1);
    const sEffectPairHandle stale = CEffect::MakePairHandle(first->pInstance->pPair);
    EFFECTPACKAGEPAIR* pair = stale.Get();
    // 200 passes the duration of 100, and the next update ends the pair and returns it to the
    // pool.
    m_effects.UpdateEffect(200);
    m_effects.UpdateEffect(1); // ends, pair back to the pool
    ASSERT_EQ(stale.Get(), nullptr);
    // Take every pair so the stale one is certainly taken again.
    std::vector<EFFECTPACKAGE*> taken;
    for (int i = 0; i < kEffectPackagePairPoolSize; ++i) {
        taken.push_back(m_effects.EnqHitEffectImmediately(0, 0, 0, 0, 0, -1));
        ASSERT_NE(taken.back(), nullptr);
    }
    EFFECTPACKAGE* reused = nullptr;
    for (EFFECTPACKAGE* package : taken) {
        if (package->pInstance->pPair == pair) {
            reused = package;
        }
    }
    ASSERT_NE(reused, nullptr);
    // Dequeued twice, to show that a repeated stale dequeue also does nothing.
    m_effects.DeqEffectPackagePair(stale);
    m_effects.DeqEffectPackagePair(stale);
    m_effects.UpdateEffect(10);
    EXPECT_EQ(pair->bUse, 1);
    EXPECT_EQ(EffectTest::Items(pair->PackageList), std::vector<EFFECTPACKAGE*>{reused});
    EXPECT_EQ(m_effects.GetActivePairs().size(), static_cast<std::size_t>(kEffectPackagePairPoolSize));
    // A live handle dequeued twice in one frame ends its pair once.
    const sEffectPairHandle live = CEffect::MakePairHandle(pair);
    m_effects.DeqEffectPackagePair(live);
    m_effects.DeqEffectPackagePair(live);
    m_effects.UpdateEffect(10);
    EXPECT_EQ(live.Get(), nullptr);
    // One pair fewer: the double dequeue ended the pair once.
    EXPECT_EQ(m_effects.GetActivePairs().size(), static_cast<std::size_t>(kEffectPackagePairPoolSize - 1));
}

// A hidden pair advances its packages in order only up to its first looping one: the one-shot
// before it moves, while the looping one and everything after it stay put, and nothing is drawn.
TEST_F(EffectUpdate, AHiddenPairStopsAtItsFirstLoopingEffectAndDrawsNothing)
{
    ASSERT_TRUE(m_effects.MakeSharedPackagePair(0, 0, 0));
    EFFECTPACKAGE* oneShot = SpawnOwn(kOneShot);
    EFFECTPACKAGE* looping = SpawnOwn(kLooping);
    EFFECTPACKAGE* after = SpawnOwn(kOneShot);
    m_effects.OffSharedPackagePair();
    // After sharing is switched off, the current pair is still the shared one, so clearing bShow
    // hides all three packages.
    m_effects.GetCurEffectPackagePair().Get()->bShow = 0;
    m_effects.UpdateEffect(30);
    EXPECT_EQ(oneShot->pInstance->dwElapsed, 30u);
    EXPECT_EQ(looping->pInstance->dwElapsed, 0u);
    EXPECT_EQ(after->pInstance->dwElapsed, 0u);
    m_device.ClearCalls();
    m_effects.RenderEffect(30);
    EXPECT_EQ(m_device.Count(D3DCall::DrawIndexedPrimitive), 0u);
    EXPECT_EQ(m_effects.GetTotalRenderedVertex(), 0);
    m_effects.GetCurEffectPackagePair().Get()->bShow = 1;
    m_effects.UpdateEffect(30);
    // Once shown again, the later packages advance by this frame only; the time spent hidden is
    // not made up.
    EXPECT_EQ(looping->pInstance->dwElapsed, 30u);
    EXPECT_EQ(after->pInstance->dwElapsed, 30u);
}

// Emission mode 0 emits once, and the element state ends when that particle dies. The limited
// element bursts every 10 with limit 2 and stops after three emissions.
TEST_F(EffectUpdate, EmissionModeZeroEndsWithItsParticleAndTheLimitAllowsOneMore)
{
    // No hit slot has been set in this test, so slot 0 spawns nothing.
    EFFECTPACKAGE* once = m_effects.EnqHitEffectImmediately(0, 0, 0, 0, 0, -1);
    EXPECT_EQ(once, nullptr);
    m_effects.SetHitEffect(1, m_effects.GetEffect(kLooping));
    once = m_effects.EnqHitEffectImmediately(1, 0, 0, 0, 0, -1);
    ASSERT_NE(once, nullptr);
    EFFECTELEMENTINSTANCE* state = once->pInstance->Elements.front();
    m_effects.UpdateEffect(10);
    EXPECT_EQ(state->dwEmissionCount, 1u);
    EXPECT_EQ(state->Particles.size(), 1u);
    m_effects.UpdateEffect(995); // the particle's life of 1000 is passed
    m_effects.UpdateEffect(1); // removed: the state ends
    EXPECT_EQ(state->bActive, 0);
    EXPECT_TRUE(state->Particles.empty());

    m_effects.SetHitEffect(2, m_effects.GetEffect(kLimited));
    EFFECTPACKAGE* limited = m_effects.EnqHitEffectImmediately(2, 0, 0, 0, 0, -1);
    ASSERT_NE(limited, nullptr);
    EFFECTELEMENTINSTANCE* emitter = limited->pInstance->Elements.front();
    // 20 updates of 11 leave room for many bursts at an interval of 10, but the count must stop at
    // 3.
    for (int i = 0; i < 20; ++i) {
        m_effects.UpdateEffect(11);
    }
    EXPECT_EQ(emitter->dwEmissionCount, 3u);
    EXPECT_EQ(emitter->Particles.size(), 3u);
}

// A looping effect restarts by adding a fresh element state. Over 400 updates of 17, which is many
// loops of 50, states that would never end must not pile up, while a state with a life of its own
// keeps running after the restart.
TEST_F(EffectUpdate, LoopingRestartsRetireStatesThatNeverEnd)
{
    m_effects.SetHitEffect(0, m_effects.GetEffect(kWrapping));
    EFFECTPACKAGE* wrapping = m_effects.EnqHitEffectImmediately(0, 0, 0, 0, 0, -1);
    ASSERT_NE(wrapping, nullptr);
    std::size_t most = 0;
    for (int i = 0; i < 400; ++i) {
        m_effects.UpdateEffect(17);
        most = std::max(most, wrapping->pInstance->Elements.size());
    }
    EXPECT_LE(most, 3u) << "each loop adds a state that never ends";

    // Life mode 1 outlasting the duration: the old state keeps emitting until its life ends.
    m_effects.SetHitEffect(1, m_effects.GetEffect(kLongLife));
    EFFECTPACKAGE* longLife = m_effects.EnqHitEffectImmediately(1, 0, 0, 0, 0, -1);
    EFFECTELEMENTINSTANCE* first = longLife->pInstance->Elements.front();
    m_effects.UpdateEffect(40);
    m_effects.UpdateEffect(20); // past the duration of 50
    m_effects.UpdateEffect(20); // restarted: a second state
    ASSERT_EQ(longLife->pInstance->Elements.size(), 2u);
    // The original state stays first in the list; the restart appended the new one after it.
    EXPECT_EQ(longLife->pInstance->Elements.front(), first);
    const DWORD before = first->dwEmissionCount;
    m_effects.UpdateEffect(20);
    EXPECT_GT(first->dwEmissionCount, before);
}

// SetVertexBufferRenewTime sets how much update time must build up before the quads are rebuilt.
// After 20, the total is below 30 and nothing is built; after 40, it passes 30 and one quad of 4
// vertices and 2 triangles is built.
TEST_F(EffectUpdate, RenewBuildsColouredFramedQuadsEveryRenewTime)
{
    m_effects.SetVertexBufferRenewTime(30);
    EFFECTPACKAGE* package = SpawnOwn(kGrid);
    ASSERT_NE(package, nullptr);
    EFFECTBUFFER* buffer = package->pInstance->Elements.front()->Buffers.front();
    m_effects.UpdateEffect(20);
    EXPECT_EQ(buffer->dwVertexCount, 0u) << "accumulator 20 is below 30";
    m_effects.UpdateEffect(20);
    ASSERT_EQ(buffer->dwVertexCount, 4u);
    EXPECT_EQ(buffer->dwPrimitiveCount, 2u);
    const std::vector<sEffectVertex> quad = ReadQuads(*buffer);
    ASSERT_EQ(quad.size(), 4u);
    // Identity view: right x, up y, forward z; half width 1, half height 2.
    const float corners[4][4] = {
        {-1.0f, -2.0f, 0.25f, 1.0f}, {-1.0f, 2.0f, 0.25f, 0.5f}, {1.0f, -2.0f, 0.5f, 1.0f}, {1.0f, 2.0f, 0.5f, 0.5f}};
    const Vector3 centre = package->pInstance->Elements.front()->Particles.front()->vPosition;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(quad[i].x, centre.x + corners[i][0]);
        EXPECT_FLOAT_EQ(quad[i].y, centre.y + corners[i][1]);
        EXPECT_FLOAT_EQ(quad[i].u, corners[i][2]);
        EXPECT_FLOAT_EQ(quad[i].v, corners[i][3]);
        // Alpha 0.5 fills all four colour bytes, because 0.5 * 255 = 127.5 truncates to 0x7F.
        EXPECT_EQ(quad[i].color, 0x7F7F7F7Fu);
        EXPECT_FLOAT_EQ(quad[i].nz, -1.0f);
    }
}

// With a renew time of 0, the quad is rebuilt and drawn every frame. With 480, it is rebuilt at
// frames 5 and 10, once 500 has built up each time, and drawn from the first rebuild on. With 540,
// above 520, nothing is rebuilt or drawn.
TEST_F(EffectUpdate, RenewTimesDecideWhichFramesRebuildAndDraw)
{
    // Ten frames of 100 ms; R: the quads were rebuilt that frame, D: something was drawn.
    struct Case {
        DWORD renewTime;
        const char* rebuilt;
        const char* drawn;
    } const cases[] = {
        {0, "RRRRRRRRRR", "DDDDDDDDDD"},
        {480, "....R....R", "....DDDDDD"},
        {540, "..........", ".........."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renewTime);
        CEffect effects;
        ASSERT_EQ(effects.Initialize(&m_device, 0, 0), 1);
        // Each case loads the file that SetUp wrote into a fresh manager, so the cases share no
        // built-up time.
        ASSERT_EQ(effects.LoadQuorEffectPackage((m_dir.Path() / "effects.qpe").string().c_str(), 1), 1);
        effects.SetVertexBufferRenewTime(c.renewTime);
        EFFECTPACKAGE* package = effects.EnqEffectImmediately(effects.GetEffect(kRising), 0, 0, 0, 0, -1);
        ASSERT_NE(package, nullptr);
        const EFFECTBUFFER& buffer = *package->pInstance->Elements.front()->Buffers.front();
        std::string rebuilt;
        std::string drawn;
        std::vector<sEffectVertex> before;
        for (int frame = 0; frame < 10; ++frame) {
            effects.UpdateEffect(100);
            const std::vector<sEffectVertex> after = ReadQuads(buffer);
            // A rebuild shows as any change in vertex count or bytes; the rising quad moves every
            // frame, so every real rebuild changes the bytes.
            const bool changed =
                after.size() != before.size() ||
                (!after.empty() && std::memcmp(after.data(), before.data(), after.size() * sizeof(sEffectVertex)) != 0);
            rebuilt += changed ? 'R' : '.';
            before = after;
            m_device.ClearCalls();
            effects.RenderEffect(100);
            effects.RenderOthers(100);
            // Exactly one indexed draw means the single quad was drawn; RenderOthers runs too, so
            // any draw it makes is also counted.
            drawn += m_device.Count(D3DCall::DrawIndexedPrimitive) == 1 ? 'D' : '.';
        }
        EXPECT_EQ(rebuilt, c.rebuilt);
        EXPECT_EQ(drawn, c.drawn);
        effects.Release();
    }
}

// RenderOthers ages each light by its own time argument, interpolates the light's range, places
// the light through the pair's world matrix, numbers switched-on lights from index 2 to 7, and
// switches off lights whose life has passed.
TEST_F(EffectUpdate, RenderOthersAgesAndPlacesLightsAndNumbersSwitchedOnOnesFromTwo)
{
    m_effects.SetVertexBufferRenewTime(0);
    EFFECTPACKAGE* package = SpawnOwn(kLit);
    ASSERT_NE(package, nullptr);
    EFFECTPACKAGEPAIR* pair = package->pInstance->pPair;
    // A translation x of 10 is added to the light's own x of 1, giving the expected 11.
    pair->matWorld.m[3][0] = 10.0f;
    CEffectLight* shortLived = package->pInstance->Lights.front();
    m_effects.UpdateEffect(10);
    m_device.ClearCalls();
    m_effects.RenderOthers(500);
    // Lights 2 to 7 are switched off first, then the light whose life of 100 has passed, at
    // its index; nothing switches an effect light on.
    ASSERT_EQ(m_device.Count(D3DCall::LightEnable), 7u);
    const DWORD expectedOff[7] = {2, 3, 4, 5, 6, 7, static_cast<DWORD>(shortLived->nLightIndex)};
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(m_device.Calls()[i].args[0], expectedOff[i]);
        EXPECT_EQ(m_device.Calls()[i].args[1], static_cast<DWORD>(FALSE));
    }
    EXPECT_EQ(m_device.Count(D3DCall::SetLight), 0u);
    // The light is aged by RenderOthers' 500, not by the update of 10.
    EXPECT_EQ(shortLived->dwAge, 500u);
    // Halfway between the keys 100 at 0 and 200 at 1000: 100 + 100 * 500 / 1000 = 150.
    EXPECT_FLOAT_EQ(shortLived->Light.Range, 150.0f);
    EXPECT_FLOAT_EQ(shortLived->Light.Position.x, 11.0f) << "placed by the pair's matrix";
    EXPECT_FLOAT_EQ(shortLived->Light.Position.y, 2.0f);
    EXPECT_FLOAT_EQ(shortLived->Light.Position.z, 3.0f);
    EXPECT_EQ(m_effects.GetEffect(kLit)->Lights[0].dwAge, 0u) << "the definition is not aged";

    // Lights switched on take indices 2 to 7 in draw order; those after 7 get none; a light
    // past its life is switched off at its index; a hidden pair's lights are left alone.
    std::vector<EFFECTPACKAGE*> more;
    for (int i = 0; i < 4; ++i) {
        more.push_back(SpawnOwn(kLit));
        ASSERT_NE(more.back(), nullptr);
    }
    // Five more lit instances: four shown, giving eight lights for six indices, and one hidden.
    EFFECTPACKAGE* hidden = SpawnOwn(kLit);
    ASSERT_NE(hidden, nullptr);
    hidden->pInstance->pPair->bShow = 0;
    m_effects.UpdateEffect(10);
    std::vector<CEffectLight*> lights;
    for (EFFECTPACKAGE* p : more) {
        for (CEffectLight* light : p->pInstance->Lights) {
            // Lights are switched on directly, so RenderOthers has lights to number.
            light->bSwitchedOn = 1;
            lights.push_back(light);
        }
    }
    for (CEffectLight* light : hidden->pInstance->Lights) {
        light->bSwitchedOn = 1;
    }
    m_device.ClearCalls();
    m_effects.RenderOthers(20);
    std::vector<DWORD> placed;
    std::vector<DWORD> switchedOn;
    std::vector<DWORD> switchedOff;
    // The first six calls are the switch-offs of indices 2 to 7 that RenderOthers starts with;
    // only the calls after them are sorted.
    for (std::size_t i = 6; i < m_device.Calls().size(); ++i) {
        const RecordedCall& call = m_device.Calls()[i];
        if (call.call == D3DCall::SetLight) {
            placed.push_back(call.args[0]);
        } else if (call.call == D3DCall::LightEnable) {
            (call.args[1] != FALSE ? switchedOn : switchedOff).push_back(call.args[0]);
        }
    }
    // There are six indices for eight switched-on lights, so the first six in draw order get 2 to
    // 7.
    EXPECT_EQ(placed, (std::vector<DWORD>{2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(switchedOn, placed);
    EXPECT_EQ(switchedOff, std::vector<DWORD>{static_cast<DWORD>(shortLived->nLightIndex)})
        << "the first light's life ended";
    ASSERT_EQ(lights.size(), 8u);
    // The seventh and eighth lights keep indices 2 and 3 from their spawn numbering and are
    // neither placed nor switched on.
    EXPECT_EQ(lights[6]->nLightIndex, 2) << "no index after 7: keeps its sequence number";
    EXPECT_EQ(lights[7]->nLightIndex, 3);
    for (CEffectLight* light : hidden->pInstance->Lights) {
        // The hidden pair's lights were switched on but never aged.
        EXPECT_EQ(light->dwAge, 0u);
    }
}

// RenderEffect sets the layer's source blend, draws, restores lighting and leaves fog off.
// RenderOthers then restores fog and the ambient colour. A renew time above 520 skips drawing, and
// RenderOthers then sets no render state.
TEST_F(EffectUpdate, RenderSetsTheLayerStatesDrawsAndRestores)
{
    m_effects.SetVertexBufferRenewTime(0);
    EFFECTPACKAGE* package = SpawnOwn(kGrid);
    ASSERT_NE(package, nullptr);
    m_effects.UpdateEffect(10);
    m_device.SetRenderState(D3DRS_FOGENABLE, TRUE);
    m_device.SetRenderState(D3DRS_AMBIENT, 0x12345678);
    m_device.SetRenderState(D3DRS_LIGHTING, FALSE);
    m_device.ClearCalls();
    m_effects.RenderEffect(10);
    const RecordedCall* draw = m_device.Last(D3DCall::DrawIndexedPrimitive);
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(m_device.Count(D3DCall::DrawIndexedPrimitive), 1u);
    EXPECT_EQ(m_effects.GetTotalRenderedVertex(), 4);
    EXPECT_EQ(m_effects.GetTotalRenderedFace(), 2);
    const EFFECTLAYER& layer = m_effects.GetEffect(kGrid)->Elements[0].Layers[0];
    DWORD value = 0;
    m_device.GetRenderState(D3DRS_SRCBLEND, &value);
    EXPECT_EQ(value, layer.dwSrcBlend);
    m_device.GetRenderState(D3DRS_FOGENABLE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(FALSE)) << "fog stays off until RenderOthers";
    m_device.GetRenderState(D3DRS_LIGHTING, &value);
    EXPECT_EQ(value, static_cast<DWORD>(FALSE)) << "lighting restored";
    m_device.GetRenderState(D3DRS_ZWRITEENABLE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(TRUE));
    m_effects.RenderOthers(10);
    m_device.GetRenderState(D3DRS_FOGENABLE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(TRUE));
    m_device.GetRenderState(D3DRS_AMBIENT, &value);
    EXPECT_EQ(value, 0x12345678u);

    // Above 520 nothing is drawn, and RenderOthers restores nothing it did not save.
    m_effects.SetVertexBufferRenewTime(static_cast<DWORD>(-60));
    m_effects.UpdateEffect(10);
    m_device.SetRenderState(D3DRS_AMBIENT, 0x0000FF00);
    m_device.ClearCalls();
    m_effects.RenderEffect(10);
    m_effects.RenderOthers(10);
    EXPECT_EQ(m_device.Count(D3DCall::DrawIndexedPrimitive), 0u);
    EXPECT_EQ(m_device.Count(D3DCall::SetRenderState), 0u);
    // Only the six switch-offs of indices 2 to 7 remain.
    EXPECT_EQ(m_device.Count(D3DCall::LightEnable), 6u);
}

// A mesh particle picks its frame from its age over its life: 600 of 1000 across 2 frames gives
// frame 1, drawn from a base vertex one frame's vertices into the buffer. Grid frame 5 goes into
// texture matrix 0 as a scale of 1/4 by 1/2 and an offset to column 1, row 1.
TEST_F(EffectUpdate, AMeshParticleDrawsItsFrameWithTheGridTextureMatrix)
{
    EffectLayerData mesh;
    mesh.columns = 4;
    mesh.rows = 2;
    mesh.frame = {{0.0f, 5.0f}};
    EFFECTPACKAGE* package = SpawnMeshEffect(20, mesh, 2);
    ASSERT_NE(package, nullptr);
    m_effects.UpdateEffect(300);
    m_effects.UpdateEffect(300); // age 600 of a life of 1000: frame 1 of 2
    const EFFECTPARTICLE* particle = package->pInstance->Elements.front()->Particles.front();
    ASSERT_NE(particle->pMesh, nullptr);
    ASSERT_EQ(particle->pMesh->Parts.size(), 1u);
    EXPECT_EQ(particle->nMeshFrame, 1);
    const EFFECTMESHPART& part = particle->pMesh->Parts[0];
    m_device.ClearCalls();
    m_effects.RenderEffect(10);
    const RecordedCall* draw = m_device.Last(D3DCall::DrawIndexedPrimitive);
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->args[1], part.dwVertexCount) << "base vertex of frame 1";
    // In DrawIndexedPrimitive's argument order, args[3] is the vertex count of one frame and
    // args[5] is the face count.
    EXPECT_EQ(draw->args[3], part.dwVertexCount);
    EXPECT_EQ(draw->args[5], part.dwFaceCount);
    EXPECT_EQ(m_effects.GetTotalRenderedFace(), static_cast<int>(part.dwFaceCount));
    const RecordedCall* textureMatrix = nullptr;
    // Keeps the last texture-0 transform set before the draw, which is the one in force for it.
    for (const RecordedCall& call : m_device.Calls()) {
        if (&call == draw) {
            break;
        }
        if (call.call == D3DCall::SetTransform && call.args[0] == D3DTS_TEXTURE0) {
            textureMatrix = &call;
        }
    }
    ASSERT_NE(textureMatrix, nullptr);
    EXPECT_FLOAT_EQ(textureMatrix->matrix._11, 0.25f);
    EXPECT_FLOAT_EQ(textureMatrix->matrix._22, 0.5f);
    EXPECT_FLOAT_EQ(textureMatrix->matrix._31, 0.25f);
    EXPECT_FLOAT_EQ(textureMatrix->matrix._32, 0.5f);
    DWORD flags = 0;
    m_device.GetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, &flags);
    EXPECT_EQ(flags, static_cast<DWORD>(D3DTTFF_DISABLE)) << "restored after the mesh";
    D3DMATRIX after{};
    m_device.GetTransform(D3DTS_TEXTURE0, &after);
    EXPECT_FLOAT_EQ(after._31, 0.0f);
}

// Damaged numbers in a package: a burst count near 2^32, non-finite keys, frames past the grid
// and a layer life so small that the mesh frame quotient leaves the int range.
class DamagedEffectData : public EffectUpdate {
protected:
    static constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    static constexpr float kInf = std::numeric_limits<float>::infinity();
};

// An emissionsPerBurst near 2^32 must stop at the first emission that takes no particle instead of
// looping through the whole count, and the timer bounds the run at five seconds. Two layers use up
// the pool in half the emissions; an element without layers takes no particle, so it counts no
// emission.
TEST_F(DamagedEffectData, AHugeBurstStopsAtTheFirstEmissionThatTakesNoParticle)
{
    struct Case {
        const char* name;
        std::uint32_t mode;
        std::uint32_t limit;
        std::size_t layers;
        DWORD emissions; // after the first burst
    } const cases[] = {
        {"until the particle pool is empty", 1, 0, 1, static_cast<DWORD>(kEffectParticlePoolSize)},
        {"two layers a burst", 1, 0, 2, static_cast<DWORD>(kEffectParticlePoolSize / 2)},
        {"until the emission limit", 2, 2, 1, 3},
        {"an element without layers", 1, 0, 0, 0},
    };
    // Ids count up from 41, so each case loads its own entry from its own file.
    std::uint32_t id = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EffectPakEntry entry = Entry(++id);
        EffectElementData element;
        element.emissionMode = c.mode;
        element.emissionLimit = c.limit;
        element.emissionsPerBurst = 0xFFFFFFFFu;
        element.layers.assign(c.layers, EffectLayerData{});
        entry.record.elements = {element};
        EffectPak pak;
        pak.entries = {entry};
        ASSERT_EQ(Load(pak, 2, "burst" + std::to_string(id) + ".qpe"), 1);
        EFFECTPACKAGE* package = SpawnOwn(id);
        ASSERT_NE(package, nullptr);
        const EFFECTELEMENTINSTANCE* state = package->pInstance->Elements.front();
        const auto start = std::chrono::steady_clock::now();
        m_effects.UpdateEffect(33); // the start burst
        // The second burst finds the pool still full of the first burst's particles, so the counts
        // after both updates are the first burst's.
        m_effects.UpdateEffect(150); // the next burst, with the pool still taken
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took, std::chrono::seconds(5));
        EXPECT_EQ(state->dwEmissionCount, c.emissions);
        EXPECT_EQ(state->Particles.size(), c.emissions * c.layers);
        // Dequeuing and a zero update return the particles to the pool before the next case.
        m_effects.DeqEffectPackagePair(CEffect::MakePairHandle(package->pInstance->pPair));
        m_effects.UpdateEffect(0);
    }
}

// NaN or infinite times and values are read as 0, while finite values stay as they are, however
// large.
TEST_F(DamagedEffectData, NonFiniteKeysReadAsZero)
{
    EffectPakEntry entry = Entry(60);
    EffectLayerData layer;
    layer.frame = {{kNaN, 2.0f}, {10.0f, kInf}};
    layer.alpha = {{0.0f, kNaN}, {-kInf, 0.5f}, {20.0f, 1.0e10f}};
    EffectElementData element;
    element.layers = {layer};
    entry.record.elements = {element};
    entry.record.alpha = {{0.0f, -kInf}};
    EffectPak pak;
    pak.entries = {entry};
    ASSERT_EQ(Load(pak, 2, "keys.qpe"), 1);
    const EFFECT& effect = *m_effects.GetEffect(60);
    const EFFECTLAYER& read = effect.Elements[0].Layers[0];
    ASSERT_EQ(read.Frame.size(), 2u);
    EXPECT_EQ(read.Frame[0].fTime, 0.0f);
    EXPECT_EQ(read.Frame[0].fValue, 2.0f);
    EXPECT_EQ(read.Frame[1].fTime, 10.0f);
    EXPECT_EQ(read.Frame[1].fValue, 0.0f);
    ASSERT_EQ(read.Alpha.size(), 3u);
    EXPECT_EQ(read.Alpha[0].fValue, 0.0f);
    EXPECT_EQ(read.Alpha[1].fTime, 0.0f);
    EXPECT_EQ(read.Alpha[1].fValue, 0.5f);
    EXPECT_EQ(read.Alpha[2].fValue, 1.0e10f) << "a finite value stays";
    ASSERT_EQ(effect.Alpha.size(), 1u);
    EXPECT_EQ(effect.Alpha[0].fValue, 0.0f);
}

// The frame key is clamped to 0..7 and truncated, and alpha is clamped to 0..1 before it is scaled
// to a byte. NaN and infinite keys give 0 because the reader has already turned them into 0.
TEST_F(DamagedEffectData, FrameNumbersStayInTheGridAndColoursInTheirBytes)
{
    // A 4 x 2 grid: frames 0 to 7. Opacities outside 0..1 and NaN make bytes 0 to 255.
    struct Case {
        const char* name;
        float frame;
        float alpha;
        int expectedFrame;
        DWORD expectedByte;
    } const cases[] = {
        {"in the grid", 5.7f, 0.5f, 5, 0x7F},
        {"past the grid", 9.0f, 1.0f, 7, 0xFF},
        {"beyond an int", 1.0e10f, 2.0f, 7, 0xFF},
        {"the largest float", std::numeric_limits<float>::max(), 1.0e30f, 7, 0xFF},
        {"negative", -3.0f, -1.0f, 0, 0},
        {"NaN", kNaN, kNaN, 0, 0},
        {"infinite", kInf, kInf, 0, 0},
    };
    m_effects.SetVertexBufferRenewTime(0);
    std::uint32_t id = 70;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EffectPakEntry entry = Entry(++id);
        EffectLayerData quad;
        quad.columns = 4;
        quad.rows = 2;
        quad.frame = {{0.0f, c.frame}};
        quad.alpha = {{0.0f, c.alpha}};
        EffectElementData element;
        element.emissionMode = 0;
        element.layers = {quad};
        entry.record.elements = {element};
        EffectPak pak;
        pak.entries = {entry};
        ASSERT_EQ(Load(pak, 2, "frames" + std::to_string(id) + ".qpe"), 1);
        EFFECTPACKAGE* package = SpawnOwn(id);
        ASSERT_NE(package, nullptr);
        m_effects.UpdateEffect(10);
        const EFFECTELEMENTINSTANCE* state = package->pInstance->Elements.front();
        ASSERT_EQ(state->Particles.size(), 1u);
        EXPECT_EQ(state->Particles.front()->nFrame, c.expectedFrame);
        const std::vector<sEffectVertex> corners = ReadQuads(*state->Buffers.front());
        ASSERT_EQ(corners.size(), 4u);
        // Frame 5 sits at column 1, row 1, and frame 7 at column 3, row 1.
        const float col = static_cast<float>(c.expectedFrame % 4);
        const float row = static_cast<float>(c.expectedFrame / 4);
        // Corner 0 takes the cell's left and lower edges, and corner 3 its right and upper edges.
        EXPECT_FLOAT_EQ(corners[0].u, col / 4.0f);
        EXPECT_FLOAT_EQ(corners[0].v, (row + 1.0f) / 2.0f);
        EXPECT_FLOAT_EQ(corners[3].u, (col + 1.0f) / 4.0f);
        EXPECT_FLOAT_EQ(corners[3].v, row / 2.0f);
        // A single byte repeated in all four colour bytes.
        EXPECT_EQ(corners[0].color, c.expectedByte * 0x01010101u);
        m_effects.DeqEffectPackagePair(CEffect::MakePairHandle(package->pInstance->pPair));
        m_effects.UpdateEffect(0);
    }
}

// With a life of 1e-30, the quotient of age over life is far beyond the int range, and the frame
// must clamp to the last of 3 frames, index 2, instead of wrapping.
TEST_F(DamagedEffectData, ATinyLayerLifeDrawsTheLastMeshFrame)
{
    EffectLayerData mesh;
    mesh.life = 1.0e-30f;
    mesh.immortal = 1;
    EFFECTPACKAGE* package = SpawnMeshEffect(90, mesh, 3);
    ASSERT_NE(package, nullptr);
    m_effects.UpdateEffect(33);
    m_effects.UpdateEffect(33);
    const EFFECTPARTICLE* particle = package->pInstance->Elements.front()->Particles.front();
    ASSERT_NE(particle->pMesh, nullptr);
    EXPECT_EQ(particle->nMeshFrame, 2);
    m_device.ClearCalls();
    m_effects.RenderEffect(10);
    const RecordedCall* draw = m_device.Last(D3DCall::DrawIndexedPrimitive);
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->args[1], 2 * particle->pMesh->Parts[0].dwVertexCount) << "base vertex of the last frame";
}

} // namespace
