// The core room's global state: the start-up record, the frame timer and the light manager.
// Every other room defines its own global objects (the font table in ui/, the package tables
// in resource/, the effect, map, sky and character objects in theirs); none is used by
// another room's objects while they are built or destroyed, so only the order inside a room
// matters, and each room keeps that in one translation unit.
#include "QuorGameEngine/QuorGameEngine.h"

#include "QuorGameEngine/Light.h"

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

// The light manager holding the global light 0.
namespace Light {
CLightManager g_LightManager;
} // namespace Light

} // namespace QuorGameEngine
