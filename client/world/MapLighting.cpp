/*
 * Supplies the light and fog targets of the map lighting transition. A table built from grouped
 * rows holds five listed colours and a fog density per light type and hour. A map id is turned
 * into a light type, the entry for an hour is looked up, and its colours are written as targets
 * into g_MapLightTransition, which then starts a fresh transition. A fixed lighting and a rain
 * adjustment write the same targets directly.
 */
#include "world/MapLighting.h"

#include <algorithm>

#include "world/MapManager.h"

namespace {

// The table's rows, hours with equal values grouped.
struct sTimeOfDayRow {
    int type;
    int firstHour;
    int lastHour;
    sTimeOfDayEntry entry;
};

// For each of the types 1 to 5, the rows cover hours 0 to 23 without gaps or overlaps.
constexpr sTimeOfDayRow kRows[] = {
    {1, 0, 2, {{0xFFC1E0FF, 0xFF041F11, 0xFF405866, 0xFF405866, 0xFF102558}, 0.007f}},
    {1, 3, 5, {{0xFFFFF0FF, 0xFF042923, 0xFF3E3E3E, 0xFF0091FB, 0xFFFFFFFF}, 0.005f}},
    {1, 6, 10, {{0xFFF8FAFF, 0xFF373C14, 0xFFAAAAAA, 0xFFAAAAAA, 0xFFFFFFFF}, 0.005f}},
    {1, 11, 16, {{0xFFFFFFFF, 0xFF51552A, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, 0.003f}},
    {1, 17, 20, {{0xFFFADCC1, 0xFF4F350D, 0xFFFC9D50, 0xFFFC9D50, 0xFF9BDAFF}, 0.004f}},
    {1, 21, 23, {{0xFFFFD0EB, 0xFF082112, 0xFF395E6C, 0xFF395E6C, 0xFF3E4E5B}, 0.006f}},
    {2, 0, 2, {{0xFFDCEBFF, 0xFF641E1E, 0xFF68455A, 0xFF68455A, 0xFF463328}, 0.006f}},
    {2, 3, 7, {{0xFFEEF8FF, 0xFF450B06, 0xFF570027, 0xFF570027, 0xFFFFE3B0}, 0.006f}},
    {2, 8, 19, {{0xFFFFFFFF, 0xFFBE613E, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFDBC7B9}, 0.005f}},
    {2, 20, 23, {{0xFFDCDEFF, 0xFF591C12, 0xFF68455A, 0xFF68455A, 0xFF463328}, 0.006f}},
    {3, 0, 2, {{0xFFD6E0F1, 0xFF273F65, 0xFF2C4565, 0xFF2C4565, 0xFFFFFFFF}, 0.006f}},
    {3, 3, 7, {{0xFFECF1F9, 0xFF5F7DBC, 0xFF6088B9, 0xFF6088B9, 0xFFFFFFFF}, 0.006f}},
    {3, 8, 20, {{0xFFFFFFFF, 0xFFECEFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, 0.005f}},
    {3, 21, 23, {{0xFFD6E0F1, 0xFF273F65, 0xFF2C4565, 0xFF2C4565, 0xFFFFFFFF}, 0.006f}},
    {4, 0, 2, {{0xFFFCBE87, 0xFF2D2925, 0xFF405866, 0xFF405866, 0xFF2B333E}, 0.005f}},
    {4, 3, 5, {{0xFF9DC9FF, 0xFF2D525A, 0xFF144794, 0xFF144794, 0xFF1A8CFF}, 0.005f}},
    {4, 6, 10, {{0xFFC8DCF0, 0xFF3E6464, 0xFF5AC5FE, 0xFF5AC5FE, 0xFFFFFFFF}, 0.004f}},
    {4, 11, 16, {{0xFFFFFFFF, 0xFFAF7864, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, 0.003f}},
    {4, 17, 19, {{0xFFFFFFFF, 0xFF563741, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, 0.004f}},
    {4, 20, 20, {{0xFFFFFFFF, 0xFF563741, 0xFF808080, 0xFF808080, 0xFFFFCCAA}, 0.004f}},
    {4, 21, 22, {{0xFFFEEAD8, 0xFF32141E, 0xFF808080, 0xFF808080, 0xFFFFCCAA}, 0.005f}},
    {4, 23, 23, {{0xFFFEEAD8, 0xFF32141E, 0xFF405866, 0xFF405866, 0xFF2B333E}, 0.005f}},
    {5, 0, 3, {{0xFFFFFFFF, 0xFF7F875C, 0xFF4B7728, 0xFF4B7728, 0xFFFFFFFF}, 0.003f}},
    {5, 4, 23, {{0xFFFFFFFF, 0xFF7F875C, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, 0.003f}},
};

// Each row is copied into every hour of its range at [type-1][hour]. For example, the row for type
// 4, hours 21 to 22 fills those two hours of type 4.
constexpr TimeOfDayTable Expand()
{
    TimeOfDayTable table{};
    for (const sTimeOfDayRow& row : kRows) {
        for (int hour = row.firstHour; hour <= row.lastHour; ++hour)
            table[static_cast<std::size_t>(row.type - 1)][static_cast<std::size_t>(hour)] = row.entry;
    }
    return table;
}

constexpr int kLightColour = 0;
constexpr int kFogColour = 1;
constexpr int kRainFogRaise = 40;
constexpr float kRainDensityRaise = 0.005f;

void SetTarget(int index, int red, int green, int blue)
{
    sMapLightTransition& t = g_MapLightTransition;
    t.nTargetRed[index] = red;
    t.nTargetGreen[index] = green;
    t.nTargetBlue[index] = blue;
}

// Bits 16 to 23 are red, 8 to 15 green and 0 to 7 blue, and the top byte is dropped. For example,
// 0xFF405866 gives 64, 88, 102.
void SetTarget(int index, DWORD colour)
{
    SetTarget(index, static_cast<int>((colour >> 16) & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
              static_cast<int>(colour & 0xFF));
}

// Targets set: every step is worked out afresh from the colours as they stand.
void StartTransition(float density)
{
    // Every step is reset to unset together with bActive, so each new set of targets begins a new
    // transition from the current colours.
    sMapLightTransition& t = g_MapLightTransition;
    t.fTargetFogDensity = density;
    for (int i = 0; i < MAP_LIGHT_COLOR_COUNT; ++i) {
        t.fStepRed[i] = MAP_LIGHT_STEP_UNSET;
        t.fStepGreen[i] = MAP_LIGHT_STEP_UNSET;
        t.fStepBlue[i] = MAP_LIGHT_STEP_UNSET;
    }
    t.fFogDensityStep = MAP_LIGHT_STEP_UNSET;
    t.bActive = 1;
}

} // namespace

const TimeOfDayTable g_TimeOfDayTable = Expand();

int GetMapLightType(DWORD mapId)
{
    // Maps 6, 7 and 10 share type 1, map 12 shares type 2, and map 9 shares type 3. Any unlisted
    // id, such as 8 or 11, gives 0, which FindTimeOfDay rejects.
    switch (mapId) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5: return static_cast<int>(mapId);
    case 6:
    case 7:
    case 10: return 1;
    case 12: return 2;
    case 9: return 3;
    case MAP_FIXED_LIGHT_ID: return MAP_LIGHT_FIXED;
    default: return 0;
    }
}

const sTimeOfDayEntry* FindTimeOfDay(int mapType, int hour)
{
    // Example: type 4 at hour 20 gives the row for hours 20 to 20, with fog density 0.004. Hour 24
    // or type 0 returns null.
    if (mapType < 1 || mapType > TIME_OF_DAY_TYPES || hour < 0 || hour >= TIME_OF_DAY_HOURS)
        return nullptr;
    return &g_TimeOfDayTable[static_cast<std::size_t>(mapType - 1)][static_cast<std::size_t>(hour)];
}

void SetMapLightTargets(const sTimeOfDayEntry& entry)
{
    SetTarget(kLightColour, entry.dwColor[0]);
    SetTarget(kFogColour, entry.dwColor[1]);
    // Table colours 3, 4 and 5 go to the further colours from the last to the first.
    for (int i = 2; i < MAP_LIGHT_COLOR_COUNT; ++i)
        SetTarget(MAP_LIGHT_COLOR_COUNT + 1 - i, entry.dwColor[i]);
    StartTransition(entry.fFogDensity);
}

void SetFixedMapLight()
{
    SetTarget(kLightColour, 115, 113, 164);
    SetTarget(kFogColour, 89, 114, 117);
    // Every target after the light and fog colours is set to black.
    for (int i = 2; i < MAP_LIGHT_COLOR_COUNT; ++i)
        SetTarget(i, 0, 0, 0);
    StartTransition(0.004f);
}

void RaiseFogForRain()
{
    sMapLightTransition& t = g_MapLightTransition;
    // Each fog channel rises by 40 and stops at 255, so 230 becomes 255. Only the targets and the
    // target density change; steps and bActive are left alone, and each call raises the values
    // again.
    t.nTargetRed[kFogColour] = std::min(t.nTargetRed[kFogColour] + kRainFogRaise, 255);
    t.nTargetGreen[kFogColour] = std::min(t.nTargetGreen[kFogColour] + kRainFogRaise, 255);
    t.nTargetBlue[kFogColour] = std::min(t.nTargetBlue[kFogColour] + kRainFogRaise, 255);
    t.fTargetFogDensity += kRainDensityRaise;
}
