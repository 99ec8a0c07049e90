/*
 * Clears the current camera's update flag, doing nothing when no camera is set.
 */
#include "core/SceneHooks.h"

#include "QuorGameEngine/Camera.h"

namespace QuorGameEngine {

void ClearCurrentCameraUpdateFlag()
{
    if (g_pCurrentCamera != nullptr) {
        g_pCurrentCamera->m_bUpdate = 0;
    }
}

} // namespace QuorGameEngine
