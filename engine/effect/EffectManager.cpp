// The effect manager's life: set-up, resources of definitions, and release.
#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/QuorPak.h"

namespace QuorGameEngine {

CEffect::CEffect()
{
    // Capacity is reserved once from the pool sizes, so adding up to those counts does not
    // reallocate these three vectors.
    m_DrawList.reserve(kEffectInstancePoolSize);
    m_Finished.reserve(kEffectPackagePoolSize);
    m_ReleaseQueue.reserve(kEffectPackagePairPoolSize);
}

CEffect::~CEffect()
{
    // Release returns at once when m_bReleased is set, so an explicit Release followed by
    // destruction frees things only once.
    Release();
}

// Always returns 1. The device and the two counts go to a fresh resource manager, which replaces
// any earlier one.
int CEffect::Initialize(IDirect3DDevice9* device, int a, int b)
{
    m_pDevice = device;
    // mended: a manager set up again after Release can be released again
    m_bReleased = 0;
    InitializePools();
    m_pResourceManager = std::make_unique<CEffectResourceManager>(device, a, b);
    m_pResourceManager->GetTexture("");
    return 1;
}

// Gives back every texture and mesh name that each layer holds. Once the resource manager is gone,
// it does nothing.
void CEffect::DestroyDefinition(EFFECT& effect)
{
    if (m_pResourceManager == nullptr) {
        return;
    }
    for (const EFFECTELEMENT& element : effect.Elements) {
        for (const EFFECTLAYER& layer : element.Layers) {
            m_pResourceManager->ReleaseTexture(layer.strTextureName);
            m_pResourceManager->ReleaseMesh(layer.strMeshName);
        }
    }
}

void CEffect::Release()
{
    if (m_bReleased) {
        return;
    }
    // Definitions are destroyed here, before ReleaseAllMeshTexture drops the resource manager,
    // because DestroyDefinition returns early without it.
    for (auto& [id, effect] : m_EffectMap) {
        DestroyDefinition(*effect);
    }
    m_EffectMap.clear();
    m_pCurEffect = nullptr;
    for (EFFECT*& slot : m_pRegisteredEffects) {
        slot = nullptr;
    }
    m_LoosePackages.clear();
    m_LooseTextureIds.clear();
    m_LooseMeshes.clear();
    if (m_pDevice != nullptr) {
        ReleasePoolBuffers();
    }
    ReleaseAllMeshTexture();
    m_bReleased = 1;
    for (OwnedFile& file : m_PackageFiles) {
        file.reset();
    }
}

void CEffect::ReleaseAllMeshTexture()
{
    m_pResourceManager.reset();
}

// Runs once per effect: bRealized is set at the end and checked first. Textures come from QuorPak
// by table id. Meshes are read at their table offsets from the package file picked by
// byPackageKind: 1 is the tile file, 3 the second character file, and any other value the first.
// These are the kinds LoadEffectPackage gives.
void CEffect::RealizeEffectResouce(EFFECT* effect)
{
    if (effect == nullptr || effect->bRealized || m_pResourceManager == nullptr) {
        return;
    }
    for (const auto& [name, id] : effect->TextureTable) {
        m_pResourceManager->AddTexture(name, QuorPak::GetTexture(static_cast<int>(id), 0));
    }
    std::FILE* file = nullptr;
    switch (effect->byPackageKind) {
    case 1: file = m_PackageFiles[kTileFile].get(); break;
    case 3: file = m_PackageFiles[kCharacterFile2].get(); break;
    default: file = m_PackageFiles[kCharacterFile].get(); break;
    }
    for (const auto& [name, offset] : effect->MeshTable) {
        if (m_pResourceManager->FindMesh(name) == nullptr && file != nullptr &&
            std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0) {
            m_pResourceManager->LoadMesh(name, file);
        } else {
            // mended: without the package file (or where it cannot seek) the name is an empty
            // mesh, not a read from a file that is not there
            m_pResourceManager->GetMesh(name);
        }
    }
    effect->bRealized = 1;
}

} // namespace QuorGameEngine
