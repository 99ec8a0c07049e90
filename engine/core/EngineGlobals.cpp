// The library's global state and its global objects. The objects are defined here, in one
// translation unit, because only there does C++ construct them in the order written (and
// destroy them in reverse); each family's code lives in its own folder.
#include "QuorGameEngine/QuorGameEngine.h"

#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/Grass.h"
#include "QuorGameEngine/HitEffect.h"
#include "QuorGameEngine/Light.h"
#include "QuorGameEngine/MapRender.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/RainSnow.h"
#include "QuorGameEngine/Sky.h"
#include "QuorGameEngine/Sound.h"
#include "QuorGameEngine/TileRes.h"
#include "resource/SoundPak.h"

namespace QuorGameEngine {

// The engine's copy of the start-up record.
sQuorGameEngine_CreateInfo g_EngineInfo{};

// Frame timer.
DWORD g_dwCurTime = 0;
DWORD g_dwLastFrameTime = 0;
DWORD g_dwLastFrameDeltaTime = 0;
float g_fFrameScale = 0.0f;
DWORD g_dwTargetFPS = 0;
DWORD g_dwTargetFrameTime = 0;
float g_fFrameCount = 0.0f;
DWORD g_dwCurFPS = 0;
DWORD g_dwCurFPSTime = 0;

namespace DebugEngineInfo {
int g_bShowDebugEngineInfo = 0;
}

// Global objects, in load order.

// 1. The font table: 10 empty entries.
std::array<sFont, kFontTableSize> g_FontTable;

// 2. TODO(device calls): the debug box vertices g_BoundVertex, 8 zeroed vertices.
// 3. The light manager holding the global light 0.
namespace Light {
CLightManager g_LightManager;
} // namespace Light
// 4. TODO(resource packages): the 10,000 empty package records, the lookup tables and the
//    package file list.

// 5. The sound package index and file list.
namespace QuorSoundPak {
std::vector<PakFile> g_SoundPakFiles;
std::unordered_map<std::uint32_t, std::unique_ptr<Res_SoundEntry>> g_SoundPakIndex;
} // namespace QuorSoundPak

// 6. QuorFX::m_fx: 32 positional sound slots.
namespace QuorFX {
_sFX m_fx[kFXSlots];
unsigned int m_fx_number = 0;
} // namespace QuorFX

// 7. The character package table and file list.
std::unordered_map<DWORD, std::unique_ptr<CRes_Character>> g_CharacterMap;
std::vector<PakFile> g_CharPakFiles;

// 8. The unused blade set g_Grass. The map loader's read buffer (zeroed) is Map::g_MapReadBuffer,
//    defined with its reader in map/MapRes.cpp.
CGrass g_Grass;
// 9. The tile resources, the detail textures, the sector and the terrain renderer.
namespace Map {
CMap3DRes_Tile g_TileRes;
CDetailTextureList g_DetailTextureList;
CMapRes g_MapRes;
CMapRender g_MapRender;
} // namespace Map
// 10. The sky: its constructor seeds the generator and places the clouds.
CSKY g_Sky;
// 11. The effect manager.
CEffect g_EffectManager;
// 12. The effect manager's fixed pools, each record constructed empty.
EFFECTINSTANCE g_EffectInstancePool[kEffectInstancePoolSize];
EFFECTELEMENTINSTANCE g_EffectElementPool[kEffectElementPoolSize];
EFFECTPARTICLE g_EffectParticlePool[kEffectParticlePoolSize];
EFFECTBUFFER g_EffectBufferPool[kEffectBufferPoolSize];
EFFECTPACKAGE g_EffectPackagePool[kEffectPackagePoolSize];
EFFECTPACKAGEPAIR g_EffectPackagePairPool[kEffectPackagePairPoolSize];
CEffectLight g_EffectLightPool[kEffectLightPoolSize];
// 13. The hit marks.
CHitEffect g_HitEffect;
// 14. Rain and snow.
CRainSnow g_RainSnow;

} // namespace QuorGameEngine
