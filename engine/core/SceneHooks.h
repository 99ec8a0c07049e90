// A step of EndScene whose owner comes later: the current camera's update flag. It does
// nothing until the camera exists.
#pragma once

namespace QuorGameEngine {

// Clears the update flag of the current camera, when there is one.
void ClearCurrentCameraUpdateFlag();

} // namespace QuorGameEngine
