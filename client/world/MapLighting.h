// The light of the map by the game's hour: the time-of-day table, which row a map uses, and the
// targets the map manager's light transition steps toward.
#pragma once

#include <array>

#include "win32/Types.h"

// One hour of a map type: light, fog and three further colours as 0xAARRGGBB, and the fog
// density.
struct sTimeOfDayEntry {
    DWORD dwColor[5] = {};
    float fFogDensity = 0.0f;
};

inline constexpr int TIME_OF_DAY_TYPES = 5;
inline constexpr int TIME_OF_DAY_HOURS = 24;
// The map type of a map whose light never changes.
inline constexpr int MAP_LIGHT_FIXED = -1;
inline constexpr DWORD MAP_FIXED_LIGHT_ID = 11;

// Map types 1 to 5 (index 0 to 4), hours 0 to 23.
using TimeOfDayTable = std::array<std::array<sTimeOfDayEntry, TIME_OF_DAY_HOURS>, TIME_OF_DAY_TYPES>;
extern const TimeOfDayTable g_TimeOfDayTable;

// 1 to 5, MAP_LIGHT_FIXED for map 11, 0 for a map without a row.
int GetMapLightType(DWORD mapId);
// The table entry of a map type and hour; null when the table has none.
const sTimeOfDayEntry* FindTimeOfDay(int mapType, int hour);

// Starts the light transition toward an entry: light and fog targets, the further colours last
// to first, the density, every step not yet worked out, the transition raised.
void SetMapLightTargets(const sTimeOfDayEntry& entry);
// The fixed light of map 11.
void SetFixedMapLight();
// Rain: the fog target's channels 40 brighter (at most 255) and its density 0.005 thicker.
void RaiseFogForRain();
