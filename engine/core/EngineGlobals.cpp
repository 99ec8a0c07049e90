// The library's global state and its global objects, in the order in which they are made when
// the library loads; they are destroyed in the reverse order when it unloads. Objects of one
// translation unit are constructed in definition order; the families that keep their object
// next to their code are listed here in their place, and none of them reads another while it
// is constructed or destroyed, so their order across files changes nothing.
#include "QuorGameEngine.h"

#include "Sound.h"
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

// Global objects in load order:
//  1. font table g_FontTable, 10 empty entries                       (fonts)
//  2. debug box vertices g_BoundVertex, 8 zeroed vertices             (device calls)
//  3. Light::g_LightManager holding the global light 0                (lights)
//  4. resource package records (10,000), lookup tables, file list     (resource packages)
//  5. sound package index and file list                               (below)
//  6. QuorFX::m_fx, 32 positional sound slots                         (below)
//  7. TODO(character packages): character package table and file list
//  8. TODO(grass, map files): g_Grass and the map loader's scratch state
//  9. TODO(map): Map::g_TileRes, Map::g_DetailTextureList, Map::g_MapRes, Map::g_MapRender
// 10. TODO(sky): g_Sky
// 11. TODO(effects): g_EffectManager
// 12. TODO(effects): the fixed pools g_EffectInstancePool (350), g_EffectElementPool (800),
//     g_EffectBufferPool (550), g_EffectPackagePool (350), g_EffectPackagePairPool (300),
//     g_EffectLightPool (350)
// 13. TODO(hit effects): g_HitEffect
// 14. TODO(weather): g_RainSnow
// Objects 7 to 14 are to be defined below, in this order, as their families are built.

namespace QuorSoundPak {
std::vector<PakFile> g_SoundPakFiles;
std::unordered_map<std::uint32_t, std::unique_ptr<Res_SoundEntry>> g_SoundPakIndex;
} // namespace QuorSoundPak

namespace QuorFX {
_sFX m_fx[kFXSlots];
unsigned int m_fx_number = 0;
} // namespace QuorFX

} // namespace QuorGameEngine
