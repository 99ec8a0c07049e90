// Spawning effects from the fixed pools: pairs, packages, instances and their element
// states, buffers and lights, and returning them.
#include <algorithm>
#include <iterator>

#include "QuorGameEngine/Effect.h"
#include "d3d9/D3D9.h"

namespace QuorGameEngine {

namespace {

// Layout of m_pRegisteredEffects: hit effects in slots 0-59, level-up in 60-63, appear in 64-82,
// the experience effect in 83, and the persistent ones from 84 onward for kPersistentSlots slots.
constexpr int kHitBase = 0, kHitCount = 60;
constexpr int kLevelUpBase = 60, kLevelUpCount = 4;
constexpr int kAppearBase = 64, kAppearCount = 19;
constexpr int kExpAcquireSlot = 83;
constexpr int kPersistentBase = 84;
// This is the same vertex format that EffectRender uses to draw the quad buffers.
constexpr DWORD kEffectBufferFvf = 0x152;

// Free lists take from the front and return to the back.
template<class Free> auto TakeFront(Free& free) -> decltype(free.front())
{
    // An empty list yields null, which callers treat as the pool being exhausted.
    if (free.empty()) {
        return nullptr;
    }
    auto record = free.front();
    free.pop_front();
    return record;
}

// The longest effect name a package takes without allocating.
constexpr std::size_t kPackageNameCapacity = 64;

} // namespace

// Puts every record of every global pool on its free list in pool order, so the first take of each
// kind is the pool's first record. It releases any device buffers from an earlier setup before
// creating new ones, and it must run before any spawn. Without m_pDevice the buffers stay null and
// no quad is ever drawn.
void CEffect::InitializePools()
{
    m_FreePackages.clear();
    m_FreePairs.clear();
    m_FreeInstances.clear();
    m_FreeElements.clear();
    m_FreeParticles.clear();
    m_FreeBuffers.clear();
    m_FreeLights.clear();
    // The pools are shared by every manager set up in this process: whatever lists an
    // earlier one left its records in are forgotten, links and heads alike.
    m_LiveInstances.reset();
    m_ActivePairs.reset();
    m_DrawList.clear();
    m_ReleaseQueue.clear();
    m_pSharedPair = nullptr;
    m_pLastSharedPair = nullptr;
    for (EFFECTPACKAGE& package : g_EffectPackagePool) {
        package.Link = {};
        package.strName.reserve(kPackageNameCapacity);
        m_FreePackages.push_back(&package);
    }
    for (EFFECTPACKAGEPAIR& pair : g_EffectPackagePairPool) {
        pair.bUse = 0;
        pair.Link = {};
        pair.PackageList.reset();
        m_FreePairs.push_back(&pair);
    }
    for (EFFECTINSTANCE& instance : g_EffectInstancePool) {
        instance.Link = {};
        instance.Elements.reset();
        instance.Lights.reset();
        m_FreeInstances.push_back(&instance);
    }
    for (EFFECTELEMENTINSTANCE& element : g_EffectElementPool) {
        element.Link = {};
        element.Particles.reset();
        element.Buffers.reset();
        m_FreeElements.push_back(&element);
    }
    for (EFFECTPARTICLE& particle : g_EffectParticlePool) {
        particle.Link = {};
        m_FreeParticles.push_back(&particle);
    }
    for (CEffectLight& light : g_EffectLightPool) {
        light.Link = {};
        m_FreeLights.push_back(&light);
    }
    ReleasePoolBuffers();
    for (EFFECTBUFFER& buffer : g_EffectBufferPool) {
        // Creation results are not checked: a buffer the device refused stays null and is
        // never drawn.
        if (m_pDevice != nullptr) {
            m_pDevice->CreateVertexBuffer(EFFECTBUFFER::kVertexBytes, 0, kEffectBufferFvf, D3DPOOL_MANAGED,
                                          &buffer.pVertexBuffer, nullptr);
            m_pDevice->CreateIndexBuffer(EFFECTBUFFER::kIndexBytes, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                         &buffer.pIndexBuffer, nullptr);
        }
        buffer.Link = {};
        m_FreeBuffers.push_back(&buffer);
    }
}

// The pointers are nulled after release, so calling this twice, or calling InitializePools after
// it, still releases each buffer only once.
void CEffect::ReleasePoolBuffers()
{
    for (EFFECTBUFFER& buffer : g_EffectBufferPool) {
        if (buffer.pVertexBuffer != nullptr) {
            buffer.pVertexBuffer->Release();
            buffer.pVertexBuffer = nullptr;
        }
        if (buffer.pIndexBuffer != nullptr) {
            buffer.pIndexBuffer->Release();
            buffer.pIndexBuffer = nullptr;
        }
    }
}

EFFECT* CEffect::RoleSlot(int base, int count, int i) const
{
    // mended: an index outside the role's range spawns nothing
    return i >= 0 && i < count ? m_pRegisteredEffects[base + i] : nullptr;
}

void CEffect::SetHitEffect(int i, EFFECT* effect)
{
    // An index outside the role's range stores nothing.
    if (i >= 0 && i < kHitCount) {
        m_pRegisteredEffects[kHitBase + i] = effect;
    }
}

void CEffect::SetLevelUpEffect(int i, EFFECT* effect)
{
    if (i >= 0 && i < kLevelUpCount) {
        m_pRegisteredEffects[kLevelUpBase + i] = effect;
    }
}

void CEffect::SetAppearEffect(int i, EFFECT* effect)
{
    if (i >= 0 && i < kAppearCount) {
        m_pRegisteredEffects[kAppearBase + i] = effect;
    }
}

void CEffect::SetExpAcquireEffect(EFFECT* effect)
{
    m_pRegisteredEffects[kExpAcquireSlot] = effect;
    // Unlike the other setters, this one also stamps the effect itself with byPackageKind 2.
    if (effect != nullptr) {
        effect->byPackageKind = 2;
    }
}

void CEffect::SetOutGongPersistEffect(int i, EFFECT* effect, int x, int y, int z)
{
    // mended: the slot comes from server data; one outside 0-72 stores nothing
    if (i < 0 || i >= kPersistentSlots) {
        return;
    }
    m_pRegisteredEffects[kPersistentBase + i] = effect;
    // The offsets are stored in 16 bits, so a value outside -32768 to 32767 wraps; for example,
    // 40000 is kept as -25536.
    m_nPersistentX[i] = static_cast<std::int16_t>(x);
    m_nPersistentY[i] = static_cast<std::int16_t>(y);
    m_nPersistentZ[i] = static_cast<std::int16_t>(z);
}

EFFECT* CEffect::GetHitEffect(int i) const
{
    return RoleSlot(kHitBase, kHitCount, i);
}

EFFECT* CEffect::GetLevelUpEffect(int i) const
{
    return RoleSlot(kLevelUpBase, kLevelUpCount, i);
}

EFFECT* CEffect::GetAppearEffect(int i) const
{
    return RoleSlot(kAppearBase, kAppearCount, i);
}

EFFECT* CEffect::GetExpAcquireEffect() const
{
    return m_pRegisteredEffects[kExpAcquireSlot];
}

EFFECT* CEffect::GetOutGongPersistEffect(int i) const
{
    return RoleSlot(kPersistentBase, kPersistentSlots, i);
}

bool CEffect::GetOutGongPersistOffset(int i, int* x, int* y, int* z) const
{
    // An out-of-range index returns false and leaves the outputs untouched. Otherwise all three
    // pointers must be valid.
    if (i < 0 || i >= kPersistentSlots)
        return false;
    *x = m_nPersistentX[i];
    *y = m_nPersistentY[i];
    *z = m_nPersistentZ[i];
    return true;
}

sEffectPairHandle CEffect::MakePairHandle(EFFECTPACKAGEPAIR* pair)
{
    // A pair that is not in use yields the empty handle. Otherwise the handle remembers the pair's
    // current generation.
    if (pair == nullptr || pair->bUse == 0) {
        return {};
    }
    return {pair, pair->dwGeneration};
}

// Resets a free pair for a new owner. Raising dwGeneration means handles taken before the pair's
// earlier return no longer match it.
EFFECTPACKAGEPAIR* CEffect::TakePair()
{
    EFFECTPACKAGEPAIR* pair = TakeFront(m_FreePairs);
    if (pair == nullptr) {
        return nullptr;
    }
    pair->pOwner = 0;
    pair->dwOwnerTime = 0;
    pair->PackageList.clear();
    pair->matWorld = Matrix4x4();
    pair->pParentTM = nullptr;
    pair->bUse = 1;
    pair->bShow = 1;
    ++pair->dwGeneration;
    return pair;
}

// The arguments are unused. The pair becomes the target of every later shared spawn until
// m_pSharedPair is cleared by a failed spawn, by its last package returning, or by the release
// queue.
bool CEffect::MakeSharedPackagePair(int, int, int)
{
    EFFECTPACKAGEPAIR* pair = TakePair();
    if (pair == nullptr) {
        return false;
    }
    m_ActivePairs.push_back(pair);
    m_pSharedPair = pair;
    m_pLastSharedPair = pair;
    return true;
}

EFFECTPACKAGE* CEffect::EnqEffectImmediately(EFFECT* effect, int delay, int x, int y, int z, int bone)
{
    return Spawn(effect, true, delay, x, y, z, bone);
}

EFFECTPACKAGE* CEffect::EnqOutGongPersistEffectImmediately(int i, int delay, int, int, int, int bone)
{
    // The position arguments are ignored; the offsets stored by SetOutGongPersistEffect are used
    // instead.
    EFFECT* effect = RoleSlot(kPersistentBase, kPersistentSlots, i);
    if (effect == nullptr) {
        return nullptr;
    }
    return Spawn(effect, true, delay, m_nPersistentX[i], m_nPersistentY[i], m_nPersistentZ[i], bone);
}

EFFECTPACKAGE* CEffect::EnqHitEffectImmediately(int i, int delay, int x, int y, int z, int bone)
{
    return Spawn(RoleSlot(kHitBase, kHitCount, i), false, delay, x, y, z, bone);
}

EFFECTPACKAGE* CEffect::EnqLevelUpEffectImmediately(int i, int delay, int x, int y, int z, int bone)
{
    return Spawn(RoleSlot(kLevelUpBase, kLevelUpCount, i), false, delay, x, y, z, bone);
}

EFFECTPACKAGE* CEffect::EnqAppearEffectImmediately(int i, int delay, int x, int y, int z, int bone)
{
    return Spawn(RoleSlot(kAppearBase, kAppearCount, i), false, delay, x, y, z, bone);
}

EFFECTPACKAGE* CEffect::EnqExpAcquireEffectImmediately(const Vector3& target, int delay, int x, int y, int z, int bone)
{
    EFFECTPACKAGE* package = Spawn(m_pRegisteredEffects[kExpAcquireSlot], false, delay, x, y, z, bone);
    // The target passed in replaces the vTarget that Spawn has already set.
    if (package != nullptr) {
        package->pInstance->vTarget = target;
    }
    return package;
}

EFFECTPACKAGE* CEffect::Spawn(EFFECT* effect, bool shared, int delay, int x, int y, int z, int bone)
{
    // Takes a pair (the shared one when asked for and present, otherwise a fresh one), then a
    // package, then an instance, in that order. Any later failure goes through
    // ReleasePairAfterFailure, which frees the whole pair. In shared mode that also frees the
    // packages spawned into it earlier and ends shared mode.
    if (effect == nullptr || m_bReleased) {
        return nullptr;
    }
    const bool intoShared = shared && m_pSharedPair != nullptr;
    EFFECTPACKAGEPAIR* pair = intoShared ? m_pSharedPair : TakePair();
    if (pair == nullptr) {
        return nullptr;
    }
    // With a bone the offset is zero, and the position is taken from the bone.
    if (bone != -1) {
        x = y = z = 0;
    }
    EFFECTPACKAGE* package = TakeFront(m_FreePackages);
    if (package == nullptr) {
        ReleasePairAfterFailure(pair);
        return nullptr;
    }
    package->dwSerial = effect->dwSerial;
    package->pEffect = effect;
    package->pInstance = nullptr;
    package->dwReserved[0] = package->dwReserved[1] = 0;
    package->dwRecordId = effect->dwRecordId;
    package->nX = x;
    package->nY = y;
    package->nZ = z;
    package->nBone = bone;
    package->nDelay = delay;
    package->strName = effect->strName;
    package->dwLifeTime = 0;
    package->matBone = Matrix4x4();
    // The package is listed on the pair before the instance is made, so the failure path returns
    // it along with the pair.
    pair->PackageList.push_back(package);
    // A shared pair is already in m_ActivePairs from MakeSharedPackagePair.
    if (!intoShared) {
        m_ActivePairs.push_back(pair);
    }
    RealizeEffectResouce(effect);
    EFFECTINSTANCE* instance = CreateInstance(effect);
    if (instance == nullptr) {
        ReleasePairAfterFailure(pair);
        return nullptr;
    }
    instance->nBone = bone;
    instance->vOffset = Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    instance->nDelay = delay;
    instance->vMoveAccumulator = Vector3();
    instance->bMoving = 0;
    instance->nPathIndex = 0;
    instance->nPathPoint = 0;
    // Effects with a nonzero dwTarget start aimed at m_vTargetPosition; others start at the
    // origin.
    instance->vTarget = effect->dwTarget != 0 ? m_vTargetPosition : Vector3();
    instance->pPair = pair;
    instance->pPackage = package;
    package->pInstance = instance;
    StartInstance(*instance);
    return package;
}

bool CEffect::AddElementState(EFFECTINSTANCE& instance, EFFECTELEMENT& element)
{
    // Takes one element state and gives it a buffer for each layer that is not type 1. Mesh layers
    // draw from their own buffers. Once the buffers run out, the remaining layers get none and
    // draw nothing, yet the state is still kept. Returns false only when no element state is free.
    EFFECTELEMENTINSTANCE* state = TakeFront(m_FreeElements);
    if (state == nullptr) {
        return false;
    }
    state->pElement = &element;
    state->Particles.clear();
    state->Buffers.clear();
    for (EFFECTLAYER& layer : element.Layers) {
        if (layer.dwType == 1) {
            continue;
        }
        EFFECTBUFFER* buffer = TakeFront(m_FreeBuffers);
        if (buffer == nullptr) {
            break;
        }
        buffer->pLayer = &layer;
        buffer->dwVertexCount = 0;
        buffer->dwPrimitiveCount = 0;
        state->Buffers.push_back(buffer);
    }
    instance.Elements.push_back(state);
    return true;
}

void CEffect::CopySpawnedLight(CEffectLight& copy, const CEffectLight& light)
{
    // Every value but the range curve, which stays with the definition: a spawn allocates
    // nothing.
    copy.dwLife = light.dwLife;
    copy.vPosition = light.vPosition;
    std::copy(std::begin(light.nDiffuse), std::end(light.nDiffuse), copy.nDiffuse);
    std::copy(std::begin(light.nSpecular), std::end(light.nSpecular), copy.nSpecular);
    std::copy(std::begin(light.nAmbient), std::end(light.nAmbient), copy.nAmbient);
    copy.Range.clear();
    copy.Light = light.Light;
    copy.dwAge = light.dwAge;
    copy.nLightIndex = light.nLightIndex;
    copy.bEnabled = light.bEnabled;
    copy.bSwitchedOn = light.bSwitchedOn;
    copy.pPlacement = light.pPlacement;
    copy.pDevice = light.pDevice;
    // pDefinition points the copy at the effect's own light, whose Range curve RenderOthers reads,
    // so the effect must outlive its spawned lights.
    copy.pDefinition = &light;
}

EFFECTINSTANCE* CEffect::CreateInstance(EFFECT* effect)
{
    // When a pool is exhausted, the instance is still returned with fewer element states or lights
    // than the effect has. It joins m_LiveInstances before any element is added.
    EFFECTINSTANCE* instance = TakeFront(m_FreeInstances);
    if (instance == nullptr) {
        return nullptr;
    }
    instance->Elements.clear();
    instance->Lights.clear();
    instance->pEffect = effect;
    m_LiveInstances.push_back(instance);
    for (EFFECTELEMENT& element : effect->Elements) {
        if (!AddElementState(*instance, element)) {
            break;
        }
    }
    for (const CEffectLight& light : effect->Lights) {
        CEffectLight* copy = TakeFront(m_FreeLights);
        if (copy == nullptr) {
            break;
        }
        CopySpawnedLight(*copy, light);
        instance->Lights.push_back(copy);
    }
    return instance;
}

void CEffect::StartInstance(EFFECTINSTANCE& instance)
{
    instance.dwElapsed = 0;
    instance.bActive = 1;
    // A delay of zero or less starts the instance at once.
    instance.bStarted = instance.nDelay <= 0 ? 1 : 0;
    instance.vBasePosition = instance.vOffset;
    instance.vPosition = Vector3();
    instance.vRotation = Vector3();
    for (EFFECTELEMENTINSTANCE* state : instance.Elements) {
        ResetElementState(*state, instance);
    }
}

void CEffect::ReleaseInstance(EFFECTINSTANCE* instance)
{
    // Returns every particle, buffer, element state and light of the instance to its free list,
    // then the instance itself. Texture and mesh references are lowered only when a resource
    // manager exists and the particle has a layer, but both pointers are cleared either way.
    // Removing the instance from m_DrawList and from m_pCurInstance leaves no pointer to the
    // returned record.
    if (instance == nullptr) {
        return;
    }
    for (EFFECTELEMENTINSTANCE* state : instance->Elements) {
        for (EFFECTPARTICLE* particle : state->Particles) {
            if (m_pResourceManager != nullptr && particle->pLayer != nullptr) {
                if (particle->pTexture != nullptr) {
                    --particle->pTexture->nRef;
                }
                if (particle->pMesh != nullptr) {
                    --particle->pMesh->nRef;
                }
            }
            particle->pTexture = nullptr;
            particle->pMesh = nullptr;
            m_FreeParticles.push_back(particle);
        }
        state->Particles.clear();
        for (EFFECTBUFFER* buffer : state->Buffers) {
            m_FreeBuffers.push_back(buffer);
        }
        state->Buffers.clear();
        m_FreeElements.push_back(state);
    }
    instance->Elements.clear();
    for (CEffectLight* light : instance->Lights) {
        m_FreeLights.push_back(light);
    }
    instance->Lights.clear();
    m_FreeInstances.push_back(instance);
    m_LiveInstances.remove(instance);
    std::erase(m_DrawList, instance);
    if (m_pCurInstance == instance) {
        m_pCurInstance = nullptr;
    }
}

void CEffect::ReleasePairAfterFailure(EFFECTPACKAGEPAIR* pair)
{
    // Frees the pair and every package and instance on it. m_pSharedPair is cleared whichever pair
    // this is.
    pair->bUse = 0;
    pair->bShow = 0;
    m_FreePairs.push_back(pair);
    m_ActivePairs.remove(pair);
    m_pSharedPair = nullptr;
    for (EFFECTPACKAGE* package : pair->PackageList) {
        EFFECTINSTANCE* instance = package->pInstance;
        package->pInstance = nullptr;
        m_FreePackages.push_back(package);
        ReleaseInstance(instance);
    }
    pair->PackageList.clear();
}

void CEffect::ReturnPackage(EFFECTPACKAGE* package)
{
    // Returns the package and its instance. When it was the pair's last package, the pair goes
    // back to the free list as well.
    EFFECTINSTANCE* instance = package->pInstance;
    EFFECTPACKAGEPAIR* pair = instance != nullptr ? instance->pPair : nullptr;
    m_FreePackages.push_back(package);
    package->pInstance = nullptr;
    if (pair != nullptr) {
        pair->PackageList.remove(package);
        if (pair->PackageList.empty()) {
            pair->bUse = 0;
            m_FreePairs.push_back(pair);
            m_ActivePairs.remove(pair);
            if (m_pSharedPair == pair) {
                // mended: a shared pair that has ended also ends the shared mode
                m_pSharedPair = nullptr;
            }
        }
    }
    ReleaseInstance(instance);
}

void CEffect::DeqEffectPackagePair(sEffectPairHandle pair)
{
    // Queues the pair for ProcessReleaseQueue instead of releasing it now. A handle already queued
    // with the same pair and generation is ignored.
    if (pair.Get() == nullptr) {
        return;
    }
    for (const sEffectPairHandle& queued : m_ReleaseQueue) {
        if (queued.pPair == pair.pPair && queued.dwGeneration == pair.dwGeneration) {
            return; // released once either way
        }
    }
    if (m_ReleaseQueue.size() == m_ReleaseQueue.capacity()) {
        // Only handles of pairs still in use stay: no more than the pairs.
        std::erase_if(m_ReleaseQueue, [](const sEffectPairHandle& queued) { return queued.Get() == nullptr; });
    }
    m_ReleaseQueue.push_back(pair);
}

void CEffect::ProcessReleaseQueue()
{
    // Returns every pair whose handle still resolves, with all its packages, then empties the
    // queue. Handles whose Get is null are skipped.
    for (const sEffectPairHandle& handle : m_ReleaseQueue) {
        EFFECTPACKAGEPAIR* pair = handle.Get();
        if (pair == nullptr) {
            continue;
        }
        if (pair->PackageList.empty()) {
            // mended: a pair into which nothing was spawned returns as well
            pair->bUse = 0;
            m_FreePairs.push_back(pair);
            m_ActivePairs.remove(pair);
            if (m_pSharedPair == pair) {
                m_pSharedPair = nullptr;
            }
            continue;
        }
        // Returning the last package returns the pair and leaves the list empty.
        for (EFFECTPACKAGE* package = pair->PackageList.front(); package != nullptr;) {
            // next is read before ReturnPackage unlinks the package from the pair's list.
            EFFECTPACKAGE* next = package->Link.pNext;
            ReturnPackage(package);
            package = next;
        }
    }
    m_ReleaseQueue.clear();
}

} // namespace QuorGameEngine
