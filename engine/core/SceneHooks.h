// Steps of the scene calls whose owners come later: the current camera's update flag and
// the font table. They do nothing until the camera and the fonts exist.
#pragma once

namespace QuorGameEngine {

// Clears the update flag of the current camera, when there is one.
void ClearCurrentCameraUpdateFlag();
// Deletes the fonts of the font table.
void ReleaseFontSystem();

} // namespace QuorGameEngine
