/*
 * Debug overlay hook that draws nothing; DrawDebugEngineInfo always returns 1.
 */
#include "Direct3DDevice.h"

namespace QuorGameEngine::DebugEngineInfo {

int DrawDebugEngineInfo() { return 1; }

} // namespace QuorGameEngine::DebugEngineInfo
