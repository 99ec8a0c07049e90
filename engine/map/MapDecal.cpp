#include "QuorGameEngine/MapDecal.h"

namespace QuorGameEngine::Map {

int CMapDecal::Render()
{
    // TODO(map decals): the decal's geometry and its draw.
    return 0;
}

} // namespace QuorGameEngine::Map
