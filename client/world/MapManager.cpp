#include "world/MapManager.h"

#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/TileRes.h"

CMapManager g_MapManager;

void CMapManager::Release()
{
    bLoaded = 0;
    // TODO(map renderer): Map::g_MapRender.Release() first.
    QuorGameEngine::Map::g_MapRes.Release();
    QuorGameEngine::Map::g_TileRes.Clear();
}
