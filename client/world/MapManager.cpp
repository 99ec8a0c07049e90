#include "world/MapManager.h"

#include "QuorGameEngine/MapRender.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/TileRes.h"

CMapManager g_MapManager;

void CMapManager::Release()
{
    bLoaded = 0;
    QuorGameEngine::Map::g_MapRender.Release();
    QuorGameEngine::Map::g_MapRes.Release();
    QuorGameEngine::Map::g_TileRes.Clear();
}
