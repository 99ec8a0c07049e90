#include "core/SceneHooks.h"

namespace QuorGameEngine {

void ClearCurrentCameraUpdateFlag() {}

} // namespace QuorGameEngine
