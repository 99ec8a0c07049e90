#include "world/MapManager.h"

CMapManager g_MapManager;

void CMapManager::Release()
{
    bLoaded = 0;
    // TODO(map): Map::g_MapRender.Release(), Map::g_MapRes.Release(), Map::CMap3DRes_Tile::Clear().
}
