// Advancing and drawing spawned effects on the recording device: time steps, hidden pairs,
// ending and looping effects, emission, the quads of a renew, the draw states and the
// release queue driven by the update.
#include <cstring>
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

enum : std::uint32_t { kOneShot = 1, kLooping = 2, kGrid = 3, kLimited = 4, kWrapping = 5, kLongLife = 6 };

class EffectUpdate : public EffectPakFixture {
protected:
    void SetUp() override
    {
        BuildSinTable();
        EffectPakFixture::SetUp();
        m_savedCache = g_Device.GetD3DDevice();
        g_Device.SetD3DDevice(&m_device);
        g_Device.Clear();

        EffectElementData element;
        element.emissionMode = 0; // one particle per layer, once
        element.layers = {EffectLayerData{}};
        EffectPakEntry oneShot = Entry(kOneShot);
        oneShot.record.duration = 100;
        oneShot.record.elements = {element};
        EffectPakEntry looping = Entry(kLooping);
        looping.record.loop = 1;
        looping.record.elements = {element};

        EffectPakEntry grid = Entry(kGrid);
        EffectLayerData quad;
        quad.columns = 4;
        quad.rows = 2;
        quad.frame = {{0.0f, 5.0f}};
        quad.alpha = {{0.0f, 0.5f}};
        quad.sizeX = {{0.0f, 2.0f}};
        quad.sizeY = {{0.0f, 4.0f}};
        EffectElementData gridElement = element;
        gridElement.speed = {{0.0f, 0.0f}};
        gridElement.layers = {quad};
        grid.record.elements = {gridElement};

        EffectPakEntry limited = Entry(kLimited);
        EffectElementData limitedElement;
        limitedElement.emissionMode = 2;
        limitedElement.emissionLimit = 2;
        limitedElement.startBurst = 0;
        limitedElement.burstInterval = 10;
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

        EffectPak pak;
        pak.entries = {oneShot, looping, grid, limited, wrapping, longLife};
        ASSERT_EQ(Load(pak), 1);
        for (std::uint32_t id = kOneShot; id <= kLongLife; ++id) {
            ASSERT_NE(m_effects.GetEffect(id), nullptr) << id;
        }
    }
    void TearDown() override
    {
        g_Device.Clear();
        g_Device.SetD3DDevice(m_savedCache);
    }

    _EFFECTPACKAGE* SpawnOwn(std::uint32_t id)
    {
        return m_effects.EnqEffectImmediately(m_effects.GetEffect(id), 0, 0, 0, 0, -1);
    }

    static std::vector<sEffectVertex> ReadQuads(const _EFFECTBUFFER& buffer)
    {
        std::vector<sEffectVertex> vertices(buffer.dwVertexCount);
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
        _EFFECTPACKAGE* package = m_effects.EnqHitEffectImmediately(-1, 0, 0, 0, 0, -1); // out of range: nothing
        EXPECT_EQ(package, nullptr);
        m_effects.SetHitEffect(0, m_effects.GetEffect(kOneShot));
        package = m_effects.EnqHitEffectImmediately(0, c.delay, 0, 0, 0, -1);
        ASSERT_NE(package, nullptr);
        package->dwLifeTime = c.lifeTime;
        _EFFECTINSTANCE* instance = package->pInstance;
        const sEffectPairHandle handle = CEffect::MakePairHandle(instance->pPair);
        m_effects.UpdateEffect(c.frame);
        EXPECT_EQ(instance->dwElapsed, c.elapsed);
        EXPECT_EQ(instance->bStarted, c.started);
        m_effects.DeqEffectPackagePair(handle);
        m_effects.UpdateEffect(0);
        EXPECT_EQ(handle.Get(), nullptr);
    }
    // Runs past its duration, turns inactive that frame, ends on the next update.
    m_effects.SetHitEffect(0, m_effects.GetEffect(kOneShot));
    _EFFECTPACKAGE* package = m_effects.EnqHitEffectImmediately(0, 0, 0, 0, 0, -1);
    const sEffectPairHandle handle = CEffect::MakePairHandle(package->pInstance->pPair);
    m_effects.UpdateEffect(60);
    m_effects.UpdateEffect(60);
    EXPECT_EQ(package->pInstance->bActive, 0);
    EXPECT_NE(handle.Get(), nullptr);
    m_effects.UpdateEffect(1);
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_TRUE(m_effects.GetActivePairs().empty());
    EXPECT_TRUE(m_effects.GetLiveInstances().empty());
}

TEST_F(EffectUpdate, AStaleHandleDequeuesNothingOfTheNextOwner)
{
    m_effects.SetHitEffect(0, m_effects.GetEffect(kOneShot));
    _EFFECTPACKAGE* first = m_effects.EnqHitEffectImmediately(0, 0, 0, 0, 0, -1);
    const sEffectPairHandle stale = CEffect::MakePairHandle(first->pInstance->pPair);
    _EFFECTPACKAGEPAIR* pair = stale.Get();
    m_effects.UpdateEffect(200);
    m_effects.UpdateEffect(1); // ends, pair back to the pool
    ASSERT_EQ(stale.Get(), nullptr);
    // Take every pair so the stale one is certainly taken again.
    std::vector<_EFFECTPACKAGE*> taken;
    for (int i = 0; i < kEffectPackagePairPoolSize; ++i) {
        taken.push_back(m_effects.EnqHitEffectImmediately(0, 0, 0, 0, 0, -1));
        ASSERT_NE(taken.back(), nullptr);
    }
    _EFFECTPACKAGE* reused = nullptr;
    for (_EFFECTPACKAGE* package : taken) {
        if (package->pInstance->pPair == pair) {
            reused = package;
        }
    }
    ASSERT_NE(reused, nullptr);
    m_effects.DeqEffectPackagePair(stale);
    m_effects.DeqEffectPackagePair(stale);
    m_effects.UpdateEffect(10);
    EXPECT_EQ(pair->bUse, 1);
    EXPECT_EQ(pair->PackageList, std::list<_EFFECTPACKAGE*>{reused});
    EXPECT_EQ(m_effects.GetActivePairs().size(), static_cast<std::size_t>(kEffectPackagePairPoolSize));
    // A live handle dequeued twice in one frame ends its pair once.
    const sEffectPairHandle live = CEffect::MakePairHandle(pair);
    m_effects.DeqEffectPackagePair(live);
    m_effects.DeqEffectPackagePair(live);
    m_effects.UpdateEffect(10);
    EXPECT_EQ(live.Get(), nullptr);
    EXPECT_EQ(m_effects.GetActivePairs().size(), static_cast<std::size_t>(kEffectPackagePairPoolSize - 1));
}

TEST_F(EffectUpdate, AHiddenPairStopsAtItsFirstLoopingEffectAndDrawsNothing)
{
    ASSERT_TRUE(m_effects.MakeSharedPackagePair(0, 0, 0));
    _EFFECTPACKAGE* oneShot = SpawnOwn(kOneShot);
    _EFFECTPACKAGE* looping = SpawnOwn(kLooping);
    _EFFECTPACKAGE* after = SpawnOwn(kOneShot);
    m_effects.OffSharedPackagePair();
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
    EXPECT_EQ(looping->pInstance->dwElapsed, 30u);
    EXPECT_EQ(after->pInstance->dwElapsed, 30u);
}

TEST_F(EffectUpdate, EmissionModeZeroEndsWithItsParticleAndTheLimitAllowsOneMore)
{
    _EFFECTPACKAGE* once = m_effects.EnqHitEffectImmediately(0, 0, 0, 0, 0, -1);
    EXPECT_EQ(once, nullptr);
    m_effects.SetHitEffect(1, m_effects.GetEffect(kLooping));
    once = m_effects.EnqHitEffectImmediately(1, 0, 0, 0, 0, -1);
    ASSERT_NE(once, nullptr);
    _EFFECTELEMENTINSTANCE* state = once->pInstance->Elements.front();
    m_effects.UpdateEffect(10);
    EXPECT_EQ(state->dwEmissionCount, 1u);
    EXPECT_EQ(state->Particles.size(), 1u);
    m_effects.UpdateEffect(995); // the particle's life of 1000 is passed
    m_effects.UpdateEffect(1); // removed: the state ends
    EXPECT_EQ(state->bActive, 0);
    EXPECT_TRUE(state->Particles.empty());

    m_effects.SetHitEffect(2, m_effects.GetEffect(kLimited));
    _EFFECTPACKAGE* limited = m_effects.EnqHitEffectImmediately(2, 0, 0, 0, 0, -1);
    ASSERT_NE(limited, nullptr);
    _EFFECTELEMENTINSTANCE* emitter = limited->pInstance->Elements.front();
    for (int i = 0; i < 20; ++i) {
        m_effects.UpdateEffect(11);
    }
    EXPECT_EQ(emitter->dwEmissionCount, 3u);
    EXPECT_EQ(emitter->Particles.size(), 3u);
}

TEST_F(EffectUpdate, LoopingRestartsRetireStatesThatNeverEnd)
{
    m_effects.SetHitEffect(0, m_effects.GetEffect(kWrapping));
    _EFFECTPACKAGE* wrapping = m_effects.EnqHitEffectImmediately(0, 0, 0, 0, 0, -1);
    ASSERT_NE(wrapping, nullptr);
    std::size_t most = 0;
    for (int i = 0; i < 400; ++i) {
        m_effects.UpdateEffect(17);
        most = std::max(most, wrapping->pInstance->Elements.size());
    }
    EXPECT_LE(most, 3u) << "each loop adds a state that never ends";

    // Life mode 1 outlasting the duration: the old state keeps emitting until its life ends.
    m_effects.SetHitEffect(1, m_effects.GetEffect(kLongLife));
    _EFFECTPACKAGE* longLife = m_effects.EnqHitEffectImmediately(1, 0, 0, 0, 0, -1);
    _EFFECTELEMENTINSTANCE* first = longLife->pInstance->Elements.front();
    m_effects.UpdateEffect(40);
    m_effects.UpdateEffect(20); // past the duration of 50
    m_effects.UpdateEffect(20); // restarted: a second state
    ASSERT_EQ(longLife->pInstance->Elements.size(), 2u);
    EXPECT_EQ(longLife->pInstance->Elements.front(), first);
    const DWORD before = first->dwEmissionCount;
    m_effects.UpdateEffect(20);
    EXPECT_GT(first->dwEmissionCount, before);
}

TEST_F(EffectUpdate, RenewBuildsColouredFramedQuadsEveryRenewTime)
{
    m_effects.SetVertexBufferRenewTime(30);
    _EFFECTPACKAGE* package = SpawnOwn(kGrid);
    ASSERT_NE(package, nullptr);
    _EFFECTBUFFER* buffer = package->pInstance->Elements.front()->Buffers.front();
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
        EXPECT_EQ(quad[i].color, 0x7F7F7F7Fu);
        EXPECT_FLOAT_EQ(quad[i].nz, -1.0f);
    }
}

TEST_F(EffectUpdate, RenderSetsTheLayerStatesDrawsAndRestores)
{
    m_effects.SetVertexBufferRenewTime(0);
    _EFFECTPACKAGE* package = SpawnOwn(kGrid);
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
    const _EFFECTLAYER& layer = m_effects.GetEffect(kGrid)->Elements[0].Layers[0];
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
    EXPECT_EQ(m_device.Count(D3DCall::LightEnable), 6u);
}

TEST_F(EffectUpdate, AMeshParticleDrawsItsFrameWithTheGridTextureMatrix)
{
    EffectPakEntry entry = Entry(20);
    EffectLayerData mesh;
    mesh.type = 1;
    mesh.meshName = "ring";
    mesh.columns = 4;
    mesh.rows = 2;
    mesh.frame = {{0.0f, 5.0f}};
    EffectElementData element;
    element.emissionMode = 0;
    element.layers = {mesh};
    entry.record.elements = {element};
    entry.meshes.push_back({"ring", 0, 0});
    EffectPak pak;
    pak.meshes = {QuorTools::QuadMesh(2)};
    pak.entries = {entry};
    ASSERT_EQ(Load(pak, 2, "meshes.qpe"), 1);
    _EFFECTPACKAGE* package = SpawnOwn(20);
    ASSERT_NE(package, nullptr);
    m_effects.UpdateEffect(300);
    m_effects.UpdateEffect(300); // age 600 of a life of 1000: frame 1 of 2
    const _EFFECTPARTICLE* particle = package->pInstance->Elements.front()->Particles.front();
    ASSERT_NE(particle->pMesh, nullptr);
    ASSERT_EQ(particle->pMesh->Parts.size(), 1u);
    EXPECT_EQ(particle->nMeshFrame, 1);
    const _EFFECTMESHPART& part = particle->pMesh->Parts[0];
    m_device.ClearCalls();
    m_effects.RenderEffect(10);
    const RecordedCall* draw = m_device.Last(D3DCall::DrawIndexedPrimitive);
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->args[1], part.dwVertexCount) << "base vertex of frame 1";
    EXPECT_EQ(draw->args[3], part.dwVertexCount);
    EXPECT_EQ(draw->args[5], part.dwFaceCount);
    EXPECT_EQ(m_effects.GetTotalRenderedFace(), static_cast<int>(part.dwFaceCount));
    const RecordedCall* textureMatrix = nullptr;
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

} // namespace
