// The client's side of the current map: which map is loaded, its attribute grid, the calls
// into the engine's map renderer and map resources, and the smooth change of the map's light.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "shared/ByteReader.h"
#include "win32/Types.h"

namespace QuorGameEngine {
struct Vector3;
namespace Map {
class CMapRender;
}
} // namespace QuorGameEngine

// Map cells run from 0 to 2047 on both axes; a cell beyond, as a server message may name it, is
// in no map.
inline constexpr WORD kMapCellLimit = 2048;
inline bool CellInMap(WORD x, WORD z)
{
    return x < kMapCellLimit && z < kMapCellLimit;
}

// A cell rectangle that leads elsewhere: cells x..x+width and z..z+height, both ends included.
struct sPortalRegion {
    DWORD dwPortalId = 0;
    WORD x = 0;
    WORD z = 0;
    WORD wWidth = 0;
    WORD wHeight = 0;
    BYTE byType = 0;
};

class CMapManager {
public:
    CMapManager();
    ~CMapManager();
    CMapManager(const CMapManager&) = delete;
    CMapManager& operator=(const CMapManager&) = delete;

    // Releases the current map, then loads the map file and the attribute bitmap the map file
    // table names for mapId: 1, or 0 (nothing loaded) when the table does not have it.
    int Load(int mapId, const char* name, BYTE type, WORD width, WORD height);
    // Marks the map not loaded and releases the map renderer and the map resources; 1.
    int Release();
    // The light transition, the global light, then the renderer's update: its result, or 1
    // when no map is loaded.
    int Update();
    // Each passes to the renderer when a map is loaded, else 1.
    int RenderTerrain();
    int RenderObject(int pass);
    int RenderWater();
    int ClearDecals();
    // The first region in list order, of a type other than 99, that holds the cell; null when
    // none does.
    sPortalRegion* FindPortalRegion(WORD x, WORD z);
    // The ground point under the mouse: the top of a low single-box map object the ray meets
    // first, else the terrain. 0, with out untouched, without a camera or terrain under the ray.
    int PickGroundPoint(QuorGameEngine::Vector3* out);

    int IsLoaded() const { return bLoaded; }

private:
    // A map section the pick's ray crosses: (map cell x, map cell z, mesh block x, mesh block
    // z) and the first cell of it the ray met.
    struct sPickSection {
        int key[4];
        WORD x;
        WORD z;
    };
    static constexpr int kPickSteps = 300;

    int bLoaded = 0;
    // Reused by every pick.
    std::array<sPickSection, kPickSteps> pickSections{};

public:
    // kept unsigned 32-bit: it goes into request fields as it is.
    DWORD nMapId = 0;
    std::string strName;
    BYTE byType = 0;
    WORD wWidth = 0;
    WORD wHeight = 0;
    std::vector<sPortalRegion> PortalRegions;
    QuorGameEngine::Map::CMapRender* pMapRender;
};

extern CMapManager g_MapManager;

inline constexpr BYTE MAPATTR_BLOCKED = 1;

// One byte per cell read from an 8-bit bitmap: which cells cannot be entered.
class CMapAttribute {
public:
    static constexpr int kGridSide = 2048;

    // 1 when read; 0, with the grid all 0, when the file is missing, not a bitmap, not an
    // uncompressed 8-bit image, or wider or taller than the grid.
    int Load(const char* path);
    // The same over a file's bytes: None when read (loaded), else why it was refused.
    QuorShared::ReadFailure LoadFromMemory(const BYTE* data, std::size_t size);
    // The cell's byte; 0 when nothing is loaded or x or z is outside the loaded image.
    BYTE GetAttribute(int x, int z) const;

    int nWidth = 0;
    int nHeight = 0;
    int bLoaded = 0;
    // Row after row, nWidth cells a row: cell (x, z) at x + z x nWidth.
    std::array<BYTE, static_cast<std::size_t>(kGridSide) * kGridSide> Grid{};
};

extern CMapAttribute g_MapAttribute;

// Colours stepped by the light transition: the light colour, the fog colour and three more.
inline constexpr int MAP_LIGHT_COLOR_COUNT = 5;
// A step not yet worked out for this transition.
inline constexpr float MAP_LIGHT_STEP_UNSET = -300.0f;

struct sMapLightTransition {
    BYTE bActive = 0;
    int nTargetRed[MAP_LIGHT_COLOR_COUNT] = {};
    int nTargetGreen[MAP_LIGHT_COLOR_COUNT] = {};
    int nTargetBlue[MAP_LIGHT_COLOR_COUNT] = {};
    float fStepRed[MAP_LIGHT_COLOR_COUNT] = {};
    float fStepGreen[MAP_LIGHT_COLOR_COUNT] = {};
    float fStepBlue[MAP_LIGHT_COLOR_COUNT] = {};
    float fCurRed[MAP_LIGHT_COLOR_COUNT] = {};
    float fCurGreen[MAP_LIGHT_COLOR_COUNT] = {};
    float fCurBlue[MAP_LIGHT_COLOR_COUNT] = {};
    float fTargetFogDensity = 0.0f;
    float fFogDensityStep = 0.0f;
};

extern sMapLightTransition g_MapLightTransition;
