// A step of EndScene that belongs to the camera: the current camera's update flag.
#pragma once

namespace QuorGameEngine {

// Clears the update flag of the current camera, when there is one.
void ClearCurrentCameraUpdateFlag();

} // namespace QuorGameEngine
