// The map room's global objects, built in the order written (one translation unit) and
// destroyed in reverse: the renderer goes before the resources it draws. Objects of other
// rooms play no part in building or destroying them.
#include "QuorGameEngine/Grass.h"
#include "QuorGameEngine/MapRender.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/TileRes.h"

namespace QuorGameEngine {

// The unused blade set. The map loader's read buffer (zeroed) is Map::g_MapReadBuffer, defined
// with its reader in MapRes.cpp.
CGrass g_Grass;

// The tile resources, the detail textures, the sector and the terrain renderer.
namespace Map {
CMap3DRes_Tile g_TileRes;
CDetailTextureList g_DetailTextureList;
CMapRes g_MapRes;
CMapRender g_MapRender;
} // namespace Map

} // namespace QuorGameEngine
