// The effect manager: the effect definitions read from the effect packages by id, the
// registered effect roles, the fixed pools spawned effects are made from, and the resources
// their layers name. The engine owns one, g_EffectManager.
#pragma once

#include <cstdint>
#include <cstdio>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "QuorGameEngine/EffectRecord.h"
#include "QuorGameEngine/EffectResource.h"
#include "QuorGameEngine/QuorMath.h"

class IDirect3DDevice9;

namespace QuorShared {
class ByteReader;
}

namespace QuorGameEngine {

struct _EFFECTINSTANCE;
struct _EFFECTPACKAGEPAIR;
struct _EFFECTELEMENTINSTANCE;
struct _EFFECTPARTICLE;
struct _EFFECTBUFFER;

// One spawned effect: what was spawned, where and with which parameters.
struct _EFFECTPACKAGE {
    DWORD dwSerial = 0;
    _EFFECT* pEffect = nullptr;
    _EFFECTINSTANCE* pInstance = nullptr;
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
    _EFFECT* GetEffect(unsigned long id);
    // The effect read last; null when that record was refused or its id was taken.
    _EFFECT* GetCurEffect() { return m_pCurEffect; }

    // Loaders of the older loose-file layout in the working folder; nothing calls them.
    void LoadEffectFromPackage();
    void LoadEffectMeshFromPackage();

    // Registers the effect's textures and meshes the first time it is spawned.
    void RealizeEffectResouce(_EFFECT* effect);
    void ReleaseAllMeshTexture();
    void LoadEffectTextureFromPackage() {}

    CEffectResourceManager* GetResourceManager() { return m_pResourceManager.get(); }
    const std::list<_EFFECTPACKAGE>& GetLoosePackages() const { return m_LoosePackages; }

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;
    struct LooseMesh {
        std::string strName;
        DWORD dwOffset = 0;
        DWORD dwSize = 0;
    };

    int LoadPackageFromPath(const char* path, PackageFile slot, const char* failureText);
    // Reads one record, and its texture and mesh tables when asked, and registers it under
    // the load id; false when the record is refused.
    bool LoadEffectRecord(QuorShared::ByteReader& reader, bool readTables, bool loadResources, const char* source);
    void DestroyDefinition(_EFFECT& effect);

    // Load scratch: the effect read last and the directory id it registers under.
    _EFFECT* m_pCurEffect = nullptr;
    DWORD m_dwLoadEffectId = 0;
    _EFFECTPACKAGEPAIR* m_pLastSharedPair = nullptr;
    _EFFECTINSTANCE* m_pCurInstance = nullptr;
    // 0-59 hit, 60-63 level-up, 64-82 appearance, 83 experience gain, 84-156 persistent.
    _EFFECT* m_pRegisteredEffects[kRegisteredSlots] = {};
    std::int16_t m_nPersistentX[kPersistentSlots] = {};
    std::int16_t m_nPersistentY[kPersistentSlots] = {};
    std::int16_t m_nPersistentZ[kPersistentSlots] = {};
    _EFFECTPACKAGEPAIR* m_pSharedPair = nullptr;
    std::map<DWORD, std::unique_ptr<_EFFECT>> m_EffectMap;
    std::list<_EFFECTINSTANCE*> m_LiveInstances;
    std::list<_EFFECTPACKAGEPAIR*> m_ActivePairs;
    std::list<_EFFECTINSTANCE*> m_DrawList;
    std::list<_EFFECTPACKAGEPAIR*> m_ReleaseQueue;
    std::list<_EFFECTPACKAGE*> m_FreePackages;
    std::list<_EFFECTPACKAGEPAIR*> m_FreePairs;
    std::list<_EFFECTINSTANCE*> m_FreeInstances;
    std::list<_EFFECTELEMENTINSTANCE*> m_FreeElements;
    std::list<_EFFECTPARTICLE*> m_FreeParticles;
    std::list<_EFFECTBUFFER*> m_FreeBuffers;
    std::list<CEffectLight*> m_FreeLights;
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
    Vector3 m_vRenewRight;
    Vector3 m_vRenewUp;
    Vector3 m_vRenewForward;
    // The loose-file loaders' lists.
    std::list<_EFFECTPACKAGE> m_LoosePackages;
    std::map<std::string, DWORD> m_LooseTextureIds;
    std::list<LooseMesh> m_LooseMeshes;
};

extern CEffect g_EffectManager;

} // namespace QuorGameEngine
