#include "core/SceneHooks.h"

namespace QuorGameEngine {

void ClearCurrentCameraUpdateFlag() {}

void ReleaseFontSystem() {}

} // namespace QuorGameEngine
