// The effect manager: the effect definitions read from the effect packages by id, the
// registered effect roles, the fixed pools spawned effects are made from, and the resources
// their layers name. The engine owns one, g_EffectManager.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QuorGameEngine/EffectList.h"
#include "QuorGameEngine/EffectRecord.h"
#include "QuorGameEngine/EffectResource.h"
#include "QuorGameEngine/QuorMath.h"
#include "d3d9/D3D9Types.h"
#include "shared/FileCloser.h"

class IDirect3DDevice9;
class IDirect3DVertexBuffer9;
class IDirect3DIndexBuffer9;

namespace QuorShared {
class ByteReader;
}

namespace QuorGameEngine {

struct EFFECTINSTANCE;
struct EFFECTPARTICLE;
struct EFFECTBUFFER;

// One running element of a spawned effect.
// _EFFECTELEMENTINSTANCE with its leading underscore dropped: such names are reserved.
struct EFFECTELEMENTINSTANCE {
    BYTE bActive = 0;
    Vector3 vEmitterPosition;
    Vector3 vEmitterRotation;
    DWORD dwEmissionCount = 0;
    DWORD dwParticleCount = 0;
    DWORD dwTime = 0; // ms of element time
    DWORD dwLastBurstTime = 0;
    DWORD dwStarted = 0; // the start delay has passed
    DWORD dwStartBurstDone = 0;
    EFFECTELEMENT* pElement = nullptr;
    EffectList<EFFECTPARTICLE> Particles;
    EffectList<EFFECTBUFFER> Buffers; // one per non-mesh layer
    // A state of an earlier loop that can never end by itself: it emits no more and returns
    // once its particles are gone.
    BYTE bRetired = 0;
    EffectLink<EFFECTELEMENTINSTANCE> Link; // in its instance's element states
};

// The 36-byte vertex of the effect buffers (FVF 0x152).
struct sEffectVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float nx = 0.0f, ny = 0.0f, nz = 0.0f;
    DWORD color = 0;
    float u = 0.0f, v = 0.0f;
};
static_assert(sizeof(sEffectVertex) == 36);

// _EFFECTPARTICLE with its leading underscore dropped: such names are reserved.
struct EFFECTPARTICLE {
    BYTE bActive = 0;
    DWORD dwAge = 0;
    Vector3 vPosition;
    Vector3 vStartPosition;
    Vector3 vAcceleration;
    Vector3 vVelocity;
    Vector3 vSize;
    int nFrame = 0;
    int nMeshFrame = 0;
    D3DMATERIAL9 Material{};
    Matrix4x4 matWorld;
    sEffectVertex Quad[4];
    EFFECTLAYER* pLayer = nullptr;
    EFFECTTEXTURE* pTexture = nullptr;
    EFFECTMESH* pMesh = nullptr;
    EffectLink<EFFECTPARTICLE> Link; // in its element state's particles
};

// A reusable pair of device buffers for the quads of one layer of one element state.
// _EFFECTBUFFER with its leading underscore dropped: such names are reserved.
struct EFFECTBUFFER {
    static constexpr UINT kVertexBytes = 36000; // 1000 vertices
    static constexpr UINT kIndexBytes = 6000;
    EFFECTLAYER* pLayer = nullptr;
    DWORD dwVertexCount = 0;
    DWORD dwPrimitiveCount = 0;
    IDirect3DVertexBuffer9* pVertexBuffer = nullptr;
    IDirect3DIndexBuffer9* pIndexBuffer = nullptr;
    EffectLink<EFFECTBUFFER> Link; // in its element state's buffers
};

struct EFFECTPACKAGE;

// A group of spawned effects that follows an owner. Owners write pOwner, dwOwnerTime,
// matWorld, pParentTM and bShow directly, so the fields keep their order; dwGeneration comes
// after them.
// _EFFECTPACKAGEPAIR with its leading underscore dropped: such names are reserved.
struct EFFECTPACKAGEPAIR {
    // Owner data; also read as an unsigned end time for the fade. Pointer-sized: the client
    // may keep a pointer here.
    std::uintptr_t pOwner = 0;
    DWORD dwOwnerTime = 0;
    Matrix4x4 matWorld;
    Matrix4x4* pParentTM = nullptr;
    BYTE bUse = 0;
    BYTE bShow = 0;
    EffectList<EFFECTPACKAGE> PackageList;
    // One more every time the pair is taken from the pool.
    DWORD dwGeneration = 0;
    EffectLink<EFFECTPACKAGEPAIR> Link; // in the manager's active pairs
};

// An owner's hold on a pair: empty once the pair has ended or been taken by someone else.
struct sEffectPairHandle {
    EFFECTPACKAGEPAIR* pPair = nullptr;
    DWORD dwGeneration = 0;

    EFFECTPACKAGEPAIR* Get() const
    {
        return pPair != nullptr && pPair->bUse != 0 && pPair->dwGeneration == dwGeneration ? pPair : nullptr;
    }
};

// One spawned effect: what was spawned, where and with which parameters.
// _EFFECTPACKAGE with its leading underscore dropped: such names are reserved.
struct EFFECTPACKAGE {
    DWORD dwSerial = 0;
    EFFECT* pEffect = nullptr;
    EFFECTINSTANCE* pInstance = nullptr;
    DWORD dwReserved[2] = {};
    DWORD dwRecordId = 0;
    int nX = 0;
    int nY = 0;
    int nZ = 0;
    int nBone = -1;
    int nDelay = 0;
    std::string strName;
    DWORD dwLifeTime = 0; // 0: the effect's own speed; else the time its whole duration takes
    Matrix4x4 matBone;
    EffectLink<EFFECTPACKAGE> Link; // in its pair's package list
};

// The running state of one spawned effect.
// _EFFECTINSTANCE with its leading underscore dropped: such names are reserved.
struct EFFECTINSTANCE {
    BYTE bActive = 0;
    BYTE bStarted = 0; // the delay has passed
    DWORD dwElapsed = 0;
    Vector3 vBasePosition;
    Vector3 vPosition;
    Vector3 vRotation;
    int nDelay = 0;
    int nBone = -1;
    Vector3 vOffset;
    Vector3 vTarget;
    Vector3 vMoveAccumulator;
    BYTE bMoving = 0;
    int nPathIndex = 0;
    std::size_t nPathPoint = 0; // the path iterator, as an index into the effect's points
    EFFECTPACKAGEPAIR* pPair = nullptr;
    EFFECTPACKAGE* pPackage = nullptr;
    EFFECT* pEffect = nullptr;
    EffectList<EFFECTELEMENTINSTANCE> Elements;
    EffectList<CEffectLight> Lights;
    EffectLink<EFFECTINSTANCE> Link; // in the manager's live instances
};

// The fixed pools spawned effects are made from, handed to the manager by Initialize.
inline constexpr int kEffectInstancePoolSize = 350;
inline constexpr int kEffectElementPoolSize = 800;
inline constexpr int kEffectParticlePoolSize = 7000;
inline constexpr int kEffectBufferPoolSize = 550;
inline constexpr int kEffectPackagePoolSize = 350;
inline constexpr int kEffectPackagePairPoolSize = 300;
inline constexpr int kEffectLightPoolSize = 350;
extern EFFECTINSTANCE g_EffectInstancePool[kEffectInstancePoolSize];
extern EFFECTELEMENTINSTANCE g_EffectElementPool[kEffectElementPoolSize];
extern EFFECTPARTICLE g_EffectParticlePool[kEffectParticlePoolSize];
extern EFFECTBUFFER g_EffectBufferPool[kEffectBufferPoolSize];
extern EFFECTPACKAGE g_EffectPackagePool[kEffectPackagePoolSize];
extern EFFECTPACKAGEPAIR g_EffectPackagePairPool[kEffectPackagePairPoolSize];
extern CEffectLight g_EffectLightPool[kEffectLightPoolSize];

// A free list over a fixed pool: takes from the front, returns to the back, and never
// allocates (every record is either here or in use, so it never holds more than the pool).
template<class T, std::size_t N> class EffectFreeRing {
public:
    bool empty() const { return m_count == 0; }
    std::size_t size() const { return m_count; }
    T* front() const { return m_slots[m_head]; }
    void pop_front()
    {
        m_head = (m_head + 1) % N;
        --m_count;
    }
    void push_back(T* record)
    {
        if (m_count == N) {
            return; // a record returned twice; the pool holds no more than N
        }
        m_slots[(m_head + m_count) % N] = record;
        ++m_count;
    }
    void clear() { m_head = m_count = 0; }

private:
    std::array<T*, N> m_slots{};
    std::size_t m_head = 0;
    std::size_t m_count = 0;
};

class CEffect {
public:
    static constexpr int kRegisteredSlots = 157;
    static constexpr int kPersistentSlots = 73;

    // Which open package an effect's meshes are read from.
    enum PackageFile { kCharacterFile = 0, kCharacterFile2 = 1, kTileFile = 2, kPackageFiles = 3 };

    CEffect();
    virtual ~CEffect();
    CEffect(const CEffect&) = delete;
    CEffect& operator=(const CEffect&) = delete;

    int Initialize(IDirect3DDevice9* device, int a, int b);
    // Destroys every definition and the resources, closes the packages. Once only; harmless
    // on a manager that was never initialised.
    void Release();

    // kind 1: "character\chareffect.qpe", kind 2: "character\chareffect2.qpe". 1 when read,
    // 0 when the file cannot be opened or its directory does not fit in it.
    int LoadQuorEffectPackage(const char* path, int kind);
    int LoadQuorTileEffectPackage(const char* path);
    // Reads a package from an open file, which the manager keeps open until Release.
    int LoadEffectPackage(std::FILE* file, PackageFile slot);
    // Reads one effect record at the file's position and registers it under the id the
    // package loader carries, leaving the position after the record; false when the record
    // is refused (nothing allocated).
    bool LoadEffect(std::FILE* file, bool loadResources);
    // Null when the id is not registered.
    EFFECT* GetEffect(DWORD id);
    // The effect read last; null when that record was refused or its id was taken.
    EFFECT* GetCurEffect() { return m_pCurEffect; }

    // Loaders of the older loose-file layout in the working folder; nothing calls them.
    void LoadEffectFromPackage();
    void LoadEffectMeshFromPackage();

    // Roles. An index outside its range (0-59, 0-3, 0-18, 0-72) stores nothing.
    void SetHitEffect(int i, EFFECT* effect);
    void SetLevelUpEffect(int i, EFFECT* effect);
    void SetAppearEffect(int i, EFFECT* effect);
    // Also marks the effect's particles as homing (package kind byte 2).
    void SetExpAcquireEffect(EFFECT* effect);
    void SetOutGongPersistEffect(int i, EFFECT* effect, int x, int y, int z);
    // The roles as registered; null when unbound or outside the role's range.
    EFFECT* GetHitEffect(int i) const;
    EFFECT* GetLevelUpEffect(int i) const;
    EFFECT* GetAppearEffect(int i) const;
    EFFECT* GetExpAcquireEffect() const;
    EFFECT* GetOutGongPersistEffect(int i) const;
    // A persistent effect's registered offsets; false outside 0-72.
    bool GetOutGongPersistOffset(int i, int* x, int* y, int* z) const;
    void SetTargetMovePosition(const Vector3& position) { m_vTargetPosition = position; }

    // Spawning: every call returns the new package or null, and allocates no record.
    bool MakeSharedPackagePair(int, int, int);
    void OffSharedPackagePair() { m_pSharedPair = nullptr; }
    // The pair of the last MakeSharedPackagePair; empty once that pair has ended.
    sEffectPairHandle GetCurEffectPackagePair() const { return MakePairHandle(m_pLastSharedPair); }
    // The handle of a pair in use (reached through a package's instance); empty otherwise.
    static sEffectPairHandle MakePairHandle(EFFECTPACKAGEPAIR* pair);
    EFFECTPACKAGE* EnqEffectImmediately(EFFECT* effect, int delay, int x, int y, int z, int bone);
    EFFECTPACKAGE* EnqOutGongPersistEffectImmediately(int i, int delay, int x, int y, int z, int bone);
    EFFECTPACKAGE* EnqHitEffectImmediately(int i, int delay, int x, int y, int z, int bone);
    EFFECTPACKAGE* EnqLevelUpEffectImmediately(int i, int delay, int x, int y, int z, int bone);
    EFFECTPACKAGE* EnqAppearEffectImmediately(int i, int delay, int x, int y, int z, int bone);
    EFFECTPACKAGE* EnqExpAcquireEffectImmediately(const Vector3& target, int delay, int x, int y, int z, int bone);
    // Queues the pair for release by the next update; a stale or empty handle is ignored.
    void DeqEffectPackagePair(sEffectPairHandle pair);

    // Processes the release queue, advances every shown effect by dt ms and ends finished
    // one-shot effects; rebuilds the quads every renew time.
    void UpdateEffect(DWORD dt);
    // Draws the quads and mesh particles of the effects updated last; nothing when the renew
    // time is above 520.
    void RenderEffect(DWORD dt);
    // Places the effects' lights and restores the fog and ambient RenderEffect saved.
    void RenderOthers(DWORD dt);
    void SetVertexBufferRenewTime(DWORD ms);
    DWORD GetVertexBufferRenewTime() const { return m_dwRenewTime; }
    int GetTotalRenderedVertex() const { return static_cast<int>(m_dwRenderedVertices); }
    int GetTotalRenderedFace() const { return static_cast<int>(m_dwRenderedFaces); }
    const std::vector<EFFECTINSTANCE*>& GetDrawList() const { return m_DrawList; }

    const EffectList<EFFECTPACKAGEPAIR>& GetActivePairs() const { return m_ActivePairs; }
    const EffectList<EFFECTINSTANCE>& GetLiveInstances() const { return m_LiveInstances; }

    // Registers the effect's textures and meshes the first time it is spawned.
    void RealizeEffectResouce(EFFECT* effect);
    void ReleaseAllMeshTexture();
    void LoadEffectTextureFromPackage() {}

    CEffectResourceManager* GetResourceManager() { return m_pResourceManager.get(); }
    const std::list<EFFECTPACKAGE>& GetLoosePackages() const { return m_LoosePackages; }

private:
    using OwnedFile = QuorShared::UniqueFile;
    struct LooseMesh {
        std::string strName;
        DWORD dwOffset = 0;
        DWORD dwSize = 0;
    };

    int LoadPackageFromPath(const char* path, PackageFile slot, const char* failureText);
    // Reads one record, and its texture and mesh tables when asked, and registers it under
    // the load id; false when the record is refused.
    bool LoadEffectRecord(QuorShared::ByteReader& reader, bool readTables, bool loadResources, const char* source);
    void DestroyDefinition(EFFECT& effect);
    EFFECT* RoleSlot(int base, int count, int i) const;
    EFFECTPACKAGEPAIR* TakePair();
    EFFECTPACKAGE* Spawn(EFFECT* effect, bool shared, int delay, int x, int y, int z, int bone);
    EFFECTINSTANCE* CreateInstance(EFFECT* effect);
    static void CopySpawnedLight(CEffectLight& copy, const CEffectLight& light);
    void StartInstance(EFFECTINSTANCE& instance);
    bool AddElementState(EFFECTINSTANCE& instance, EFFECTELEMENT& element);
    void ReleaseInstance(EFFECTINSTANCE* instance);
    void ReleasePairAfterFailure(EFFECTPACKAGEPAIR* pair);
    // Returns the package to its pool and leaves its pair; an emptied pair returns too.
    void ReturnPackage(EFFECTPACKAGE* package);
    void ProcessReleaseQueue();
    static const Matrix4x4& PlacementMatrix(const EFFECTPACKAGEPAIR& pair);
    static const Matrix4x4& OwnerMatrix(const EFFECTINSTANCE& instance);
    // A quad particle emitted into world space by an attached effect.
    static bool IsWorldSpaceAtEmission(const EFFECTINSTANCE& instance, const EFFECTELEMENT& element,
                                       const EFFECTLAYER& layer);
    void RestartInstance(EFFECTINSTANCE& instance);
    static void ResetElementState(EFFECTELEMENTINSTANCE& state, const EFFECTINSTANCE& instance);
    void UpdateInstance(EFFECTPACKAGEPAIR& pair, EFFECTPACKAGE& package, EFFECTINSTANCE& instance, DWORD step,
                        float seconds);
    void MoveInstance(EFFECTPACKAGEPAIR& pair, EFFECTINSTANCE& instance, float seconds);
    // False when the state ended and went back to its pool.
    bool RunElementState(EFFECTINSTANCE& instance, EFFECTELEMENTINSTANCE& state, DWORD step, float seconds,
                         float alpha);
    void UpdateParticle(EFFECTINSTANCE& instance, EFFECTPARTICLE& particle, DWORD step, float seconds, float alpha);
    // False when the emission took no particle; later emissions of the same burst take none either.
    bool EmitOnce(EFFECTINSTANCE& instance, EFFECTELEMENTINSTANCE& state);
    void EmitBurst(EFFECTINSTANCE& instance, EFFECTELEMENTINSTANCE& state);
    EFFECTPARTICLE* TakeFreeParticle();
    void ReleaseParticle(EFFECTPARTICLE* particle);
    void RenewVertexBuffers();
    // False when the particle builds no quad.
    bool BuildQuad(const EFFECTINSTANCE& instance, const EFFECTELEMENT& element, EFFECTPARTICLE& particle,
                   float alpha0);
    void RenderMeshParticle(const EFFECTPARTICLE& particle);
    void InitializePools();
    void ReleasePoolBuffers();

    // Load scratch: the effect read last and the directory id it registers under.
    EFFECT* m_pCurEffect = nullptr;
    DWORD m_dwLoadEffectId = 0;
    EFFECTPACKAGEPAIR* m_pLastSharedPair = nullptr;
    EFFECTINSTANCE* m_pCurInstance = nullptr;
    // 0-59 hit, 60-63 level-up, 64-82 appearance, 83 experience gain, 84-156 persistent.
    EFFECT* m_pRegisteredEffects[kRegisteredSlots] = {};
    std::int16_t m_nPersistentX[kPersistentSlots] = {};
    std::int16_t m_nPersistentY[kPersistentSlots] = {};
    std::int16_t m_nPersistentZ[kPersistentSlots] = {};
    EFFECTPACKAGEPAIR* m_pSharedPair = nullptr;
    std::map<DWORD, std::unique_ptr<EFFECT>> m_EffectMap;
    EffectList<EFFECTINSTANCE> m_LiveInstances;
    EffectList<EFFECTPACKAGEPAIR> m_ActivePairs;
    // Reserved for the whole instance pool, so a frame allocates nothing.
    std::vector<EFFECTINSTANCE*> m_DrawList;
    // Reserved for every pair; a handle already queued is not queued again.
    std::vector<sEffectPairHandle> m_ReleaseQueue;
    EffectFreeRing<EFFECTPACKAGE, kEffectPackagePoolSize> m_FreePackages;
    EffectFreeRing<EFFECTPACKAGEPAIR, kEffectPackagePairPoolSize> m_FreePairs;
    EffectFreeRing<EFFECTINSTANCE, kEffectInstancePoolSize> m_FreeInstances;
    EffectFreeRing<EFFECTELEMENTINSTANCE, kEffectElementPoolSize> m_FreeElements;
    EffectFreeRing<EFFECTPARTICLE, kEffectParticlePoolSize> m_FreeParticles;
    EffectFreeRing<EFFECTBUFFER, kEffectBufferPoolSize> m_FreeBuffers;
    EffectFreeRing<CEffectLight, kEffectLightPoolSize> m_FreeLights;
    IDirect3DDevice9* m_pDevice = nullptr;
    int m_bReleased = 0;
    DWORD m_dwSerialCounter = 0;
    Vector3 m_vTargetPosition;
    BYTE m_byLoadVersion = 0;
    OwnedFile m_PackageFiles[kPackageFiles];
    BYTE m_byCurPackageKind = 0;
    std::unique_ptr<CEffectResourceManager> m_pResourceManager;
    DWORD m_dwRenewTime = 0;
    DWORD m_dwRenewAccumulator = 0;
    DWORD m_dwRenderedVertices = 0;
    DWORD m_dwRenderedFaces = 0;
    DWORD m_dwSavedFogEnable = 0;
    DWORD m_dwSavedAmbient = 0;
    int m_bDrewThisFrame = 0;
    std::vector<EFFECTPACKAGE*> m_Finished;
    Vector3 m_vRenewRight;
    Vector3 m_vRenewUp;
    Vector3 m_vRenewForward;
    // The loose-file loaders' lists.
    std::list<EFFECTPACKAGE> m_LoosePackages;
    std::map<std::string, DWORD> m_LooseTextureIds;
    std::list<LooseMesh> m_LooseMeshes;
};

extern CEffect g_EffectManager;

} // namespace QuorGameEngine
