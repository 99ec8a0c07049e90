// The zone music: which track the own character's place plays, and the cross-fade to it.
#include "interface/Music.h"

#include <cmath>

#include "win32/Clock.h"
#include "win32/Random.h"
#include "world/MapManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

using QuorGameEngine::Vector3;

int g_nZoneMusicTrack = 0;

namespace {

// Zone music changes at most once in this time.
constexpr DWORD kZoneChangeGapMs = 5000;
constexpr float kZoneCellSize = 256.0f;
// Cells along each side of a map's table: rows by z, columns by x.
constexpr int kZoneCellsPerSide = 8;
static_assert(ZONE_MUSIC_ROWS == kZoneCellsPerSide && ZONE_MUSIC_COLUMNS == kZoneCellsPerSide);

// The cell's index along one axis, 0 to 7, for a coordinate in world units; false when the
// coordinate has no cell.
bool ZoneCellIndex(float coordinate, int& index)
{
    const float cells = coordinate / kZoneCellSize;
    // mended: a value that is not finite or outside the int range has no cell (its conversion
    // would be undefined)
    if (!std::isfinite(cells) || static_cast<double>(cells) <= -2147483649.0 ||
        static_cast<double>(cells) >= 2147483648.0)
        return false;
    // mended: a negative remainder wraps into the table (-1 becomes 7)
    index = static_cast<int>(cells) % kZoneCellsPerSide;
    if (index < 0)
        index += kZoneCellsPerSide;
    return true;
}

// The zone table. Map 1 has the hand-made layout below; every other map plays its tracks in
// bands of columns from west to east: with n tracks, column c plays the track at c x n / 8 of
// its list, in every row. Variant 1, which nothing plays, repeats variant 0.
struct sZoneTracks {
    int count;
    int tracks[6];
};

// The tracks of maps 2 to 12, variant 0 then variant 2, in band order.
constexpr sZoneTracks kZoneTracks[ZONE_MUSIC_MAPS][2] = {
    {{2, {10, 11}}, {3, {8, 7, 6}}}, // map 1: laid out by hand
    {{3, {11, 16, 17}}, {4, {12, 13, 14, 15}}},
    {{3, {17, 21, 22}}, {5, {12, 13, 18, 19, 20}}},
    {{3, {4, 5, 17}}, {4, {1, 2, 3, 12}}},
    {{3, {22, 25, 28}}, {3, {19, 23, 24}}},
    {{1, {31}}, {3, {6, 29, 30}}},
    {{3, {27, 36, 37}}, {5, {8, 32, 33, 34, 35}}},
    {{1, {6}}, {1, {6}}},
    {{3, {4, 5, 17}}, {4, {1, 2, 3, 12}}}, // map 9 plays as map 4
    {{1, {26}}, {1, {27}}},
    {{1, {44}}, {6, {38, 39, 40, 41, 42, 43}}},
    {{1, {44}}, {1, {44}}},
};

struct sZoneMusicCells {
    int cells[ZONE_MUSIC_MAPS][ZONE_MUSIC_ROWS][ZONE_MUSIC_VARIANTS][ZONE_MUSIC_COLUMNS];
};

constexpr int BandTrack(const sZoneTracks& tracks, int column)
{
    return tracks.tracks[column * tracks.count / ZONE_MUSIC_COLUMNS];
}

// Map 1: variant 0 plays 10 in the west (columns 0-3 of rows 0-4, columns 0-1 of rows 5-7)
// and 11 elsewhere; variant 2 plays 8 in the west of rows 0-4 (columns 0-3 of rows 0-3,
// columns 0-1 of row 4), 6 in columns 0-1 of rows 5-7, and 7 elsewhere.
constexpr int FirstMapTrack(int row, int variant, int column)
{
    if (variant != 2)
        return (row <= 4 ? column <= 3 : column <= 1) ? 10 : 11;
    if (row <= 3)
        return column <= 3 ? 8 : 7;
    if (row == 4)
        return column <= 1 ? 8 : 7;
    return column <= 1 ? 6 : 7;
}

constexpr sZoneMusicCells BuildZoneMusicCells()
{
    sZoneMusicCells table{};
    for (int map = 0; map < ZONE_MUSIC_MAPS; ++map) {
        for (int row = 0; row < ZONE_MUSIC_ROWS; ++row) {
            for (int variant = 0; variant < ZONE_MUSIC_VARIANTS; ++variant) {
                for (int column = 0; column < ZONE_MUSIC_COLUMNS; ++column) {
                    table.cells[map][row][variant][column] =
                        map == 0 ? FirstMapTrack(row, variant, column)
                                 : BandTrack(kZoneTracks[map][variant == 2 ? 1 : 0], column);
                }
            }
        }
    }
    return table;
}

constexpr sZoneMusicCells kZoneMusicCells = BuildZoneMusicCells();

} // namespace

const int (&g_ZoneMusicTable)[ZONE_MUSIC_MAPS][ZONE_MUSIC_ROWS][ZONE_MUSIC_VARIANTS][ZONE_MUSIC_COLUMNS] =
    kZoneMusicCells.cells;

int GetZoneMusicTrack(Vector3 position, int variant, int mapId)
{
    // mended: map ids without rows in the table have no zone track
    if (mapId < 1 || mapId > ZONE_MUSIC_MAPS)
        return 0;
    int row = 0;
    int column = 0;
    if (!ZoneCellIndex(-position.z, row) || !ZoneCellIndex(position.x, column))
        return 0;
    // mended: a negative variant wraps like the cells
    int wrapped = variant % ZONE_MUSIC_VARIANTS;
    if (wrapped < 0)
        wrapped += ZONE_MUSIC_VARIANTS;
    return g_ZoneMusicTable[mapId - 1][row][wrapped][column] % MUSIC_FILE_COUNT;
}

const char* GetZoneMusicFile(Vector3 position, int variant, int mapId)
{
    const int track = GetZoneMusicTrack(position, variant, mapId);
    return track != 0 ? g_szMusicFile[track] : nullptr;
}

void ResetZoneMusic()
{
    g_bMusicEnded.store(0);
    g_dwMusicChangeTime = 0;
}

void UpdateZoneMusic(int bEnterWorld)
{
    if (g_pMyCharEntry == nullptr || g_pMyCharEntry->pObject == nullptr)
        return;
    const Vector3 position = g_pMyCharEntry->pObject->vPos;
    // The map that is loaded.
    const int mapId = static_cast<int>(g_MapManager.nMapId);
    // mended: without a zone track (a map without rows, a position without a cell) nothing changes
    if (GetZoneMusicTrack(position, 0, mapId) == 0)
        return;

    if (g_bMusicEnded.load() != 0) {
        const int variant = (bEnterWorld != 0 || QuorRand() % 3 == 0) ? 0 : 2;
        // kept: the variant-2 track is recorded whichever variant plays
        g_nZoneMusicTrack = GetZoneMusicTrack(position, 2, mapId);
        const char* file = GetZoneMusicFile(position, variant, mapId);
        const DWORD now = timeGetTime();
        if (now - g_dwMusicChangeTime > kZoneChangeGapMs) {
            CrossFadeMusic(file);
            g_dwMusicChangeTime = now;
            g_bMusicEnded.store(0);
        }
        return;
    }

    const int track = GetZoneMusicTrack(position, bEnterWorld != 0 ? 0 : 2, mapId);
    if (track == g_nZoneMusicTrack)
        return;
    const DWORD now = timeGetTime();
    if (now - g_dwMusicChangeTime > kZoneChangeGapMs) {
        CrossFadeMusic(g_szMusicFile[track]);
        g_dwMusicChangeTime = now;
        g_nZoneMusicTrack = track;
    }
}
