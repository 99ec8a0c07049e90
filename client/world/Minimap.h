// The minimap and the big map.
// TODO(minimap): the buffers, the big map's rebuild and its drawing.
#pragma once

// The minimap's buffers, made and released with the in-game scene.
void CreateMinimapBuffers();
void ReleaseMinimapBuffers();
// Rebuilds the big map (every 50 ms while it is open).
void UpdateMinimap();
// Draws the big map (while it is open).
void RenderMinimap();
