#include "world/Minimap.h"

void CreateMinimapBuffers()
{}

void ReleaseMinimapBuffers()
{}

void UpdateMinimap()
{}

void RenderMinimap()
{}
