/*
 * Holds the engine's one shared copy of its creation settings.
 */
#include "EngineCreateInfo.h"

namespace QuorGameEngine {

sQuorGameEngine_CreateInfo g_EngineInfo{};

} // namespace QuorGameEngine
