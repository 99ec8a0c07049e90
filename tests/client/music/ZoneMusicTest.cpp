// Zone music: the track table by map, cell and variant, and the per-frame update that changes
// the music at most every five seconds and picks a new track once a stream ended.
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "MusicTestSupport.h"
#include "world/MapManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

using namespace MusicTest;
using QuorGameEngine::Vector3;

// The middle of a cell; z runs negative into the map.
Vector3 Cell(int row, int column)
{
    // Cells are 256 units square with their centre at +128. Columns run along +x and rows along
    // -z. Cell(7, 3) is (896, 0, -1920), and the eight-by-eight grid spans 2048 units each way.
    return Vector3(static_cast<float>(column * 256 + 128), 0.0f, -static_cast<float>(row * 256 + 128));
}

// Checks all 64 cells of map 1 in variants 0 and 2 against a letter grid. GetZoneMusicTrack takes
// position, variant and map, in that order.
TEST(ZoneMusicTable, MapOneFollowsTheExampleCells)
{
    // One letter per column, one string per row.
    struct Layout {
        int variant;
        const char* rows[8];
    };
    const Layout layouts[] = {
        // A = 10, B = 11
        {0, {"AAAABBBB", "AAAABBBB", "AAAABBBB", "AAAABBBB", "AAAABBBB", "AABBBBBB", "AABBBBBB", "AABBBBBB"}},
        // C = 8, D = 7, E = 6
        {2, {"CCCCDDDD", "CCCCDDDD", "CCCCDDDD", "CCCCDDDD", "CCDDDDDD", "EEDDDDDD", "EEDDDDDD", "EEDDDDDD"}},
    };
    const auto track = [](char letter) {
        switch (letter) {
        case 'A': return 10;
        case 'B': return 11;
        case 'C': return 8;
        case 'D': return 7;
        // Any other letter, here only E, maps to 6.
        default: return 6;
        }
    };
    for (const Layout& layout : layouts) {
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 8; ++column) {
                EXPECT_EQ(GetZoneMusicTrack(Cell(row, column), layout.variant, 1), track(layout.rows[row][column]))
                    << "variant " << layout.variant << " row " << row << " column " << column;
            }
        }
    }
    // The file is the track number in two digits under sound\bgm, with backslashes. Row 7 column 0
    // in variant 2 is E, track 6.
    EXPECT_STREQ(GetZoneMusicFile(Cell(0, 0), 0, 1), "sound\\bgm\\10.mp3");
    EXPECT_STREQ(GetZoneMusicFile(Cell(7, 0), 2, 1), "sound\\bgm\\06.mp3");
}

// For each of the twelve maps, the set of tracks over all 64 cells must equal the listed set, so a
// missing or extra track in any cell fails.
TEST(ZoneMusicTable, EachMapPlaysExactlyItsListedTracks)
{
    using Tracks = std::set<int>;
    struct MapTracks {
        int map;
        Tracks variant0;
        Tracks variant2;
    };
    const MapTracks maps[] = {
        {1, {10, 11}, {6, 7, 8}},
        {2, {11, 16, 17}, {12, 13, 14, 15}},
        {3, {17, 21, 22}, {12, 13, 18, 19, 20}},
        {4, {4, 5, 17}, {1, 2, 3, 12}},
        {5, {22, 25, 28}, {19, 23, 24}},
        {6, {31}, {6, 29, 30}},
        {7, {27, 36, 37}, {8, 32, 33, 34, 35}},
        {8, {6}, {6}},
        {9, {4, 5, 17}, {1, 2, 3, 12}},
        {10, {26}, {27}},
        {11, {44}, {38, 39, 40, 41, 42, 43}},
        {12, {44}, {44}},
    };
    for (const MapTracks& m : maps) {
        // Variant 1 is collected too, but it is only compared cell by cell against variant 0
        // below.
        Tracks found[3];
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 8; ++column) {
                for (int variant = 0; variant < 3; ++variant)
                    found[variant].insert(GetZoneMusicTrack(Cell(row, column), variant, m.map));
                EXPECT_EQ(GetZoneMusicTrack(Cell(row, column), 1, m.map),
                          GetZoneMusicTrack(Cell(row, column), 0, m.map))
                    << "variant 1 repeats variant 0, map " << m.map;
                // The table is indexed by map minus one, then row, variant and column. Variant 1's
                // entries must copy variant 0's.
                EXPECT_EQ(g_ZoneMusicTable[m.map - 1][row][1][column], g_ZoneMusicTable[m.map - 1][row][0][column]);
            }
        }
        EXPECT_EQ(found[0], m.variant0) << "map " << m.map;
        EXPECT_EQ(found[2], m.variant2) << "map " << m.map;
    }
    // Track numbers index g_szMusicFile: entry 0 is the intro, entry 44 is track 44's file and
    // entry 45 a named track.
    EXPECT_STREQ(g_szMusicFile[0], "sound\\bgm\\Intro01.mp3");
    EXPECT_STREQ(g_szMusicFile[44], "sound\\bgm\\44.mp3");
    EXPECT_STREQ(g_szMusicFile[45], "sound\\bgm\\xmas.mp3");
}

TEST(ZoneMusicTable, PositionsWrapIntoTheTableOrHaveNoTrack)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Track 0 marks a position or map with no track. A cell index is the coordinate divided by
    // 256, truncated toward zero. For x, -10 gives column 0 and -256 gives -1, which wraps to
    // column 7. For z, 256 gives row -1, which wraps to row 7. Far east, column 8003 wraps to 3,
    // and far south, row 31 wraps to 7. Variants wrap modulo 3 into 0..2, so -1 becomes 2.
    struct Case {
        const char* name;
        float x;
        float z;
        int variant;
        int map;
        int track;
    };
    // Map 1, variant 0: row 0 column 3 plays 10, row 7 column 3 plays 11; column 7 plays 11.
    const Case cases[] = {
        {"row 0 column 3", 896.0f, -128.0f, 0, 1, 10},
        {"row 7 column 3", 896.0f, -1920.0f, 0, 1, 11},
        {"just west of the map truncates to column 0", -10.0f, -128.0f, 0, 1, 10},
        {"a whole cell west is column 7", -256.0f, -128.0f, 0, 1, 11},
        {"a whole cell north is row 7", 896.0f, 256.0f, 0, 1, 11},
        {"far east wraps", 2048.0f * 1000.0f + 896.0f, -128.0f, 0, 1, 10},
        {"far south wraps", 896.0f, -(2048.0f * 3.0f + 1920.0f), 0, 1, 11},
        {"variant 3 is variant 0", 896.0f, -128.0f, 3, 1, 10},
        {"variant 5 is variant 2", 128.0f, -1920.0f, 5, 1, 6},
        {"variant -1 is variant 2", 128.0f, -1920.0f, -1, 1, 6},
        {"largest cell index below the int range", 2147483520.0f * 256.0f, -128.0f, 0, 1, 10},
        {"lowest int cell index", -2147483648.0f * 256.0f, -128.0f, 0, 1, 10},
        {"cell index past the int range", 2147483648.0f * 256.0f, -128.0f, 0, 1, 0},
        {"cell index below the int range", 896.0f, 1e12f, 0, 1, 0},
        {"not a number", nan, -128.0f, 0, 1, 0},
        {"infinite", 896.0f, -inf, 0, 1, 0},
        {"map 0", 896.0f, -128.0f, 0, 0, 0},
        {"map 13", 896.0f, -128.0f, 0, 13, 0},
        {"map -1", 896.0f, -128.0f, 0, -1, 0},
        {"map 12", 896.0f, -128.0f, 2, 12, 44},
    };
    // 2147483520 is the largest float below 2^31, and as a multiple of 8 it lands in column 0, as
    // does -2^31. A cell index of 2^31 is past int and has no track. z of 1e12 gives a row near
    // -3.9e9, below the int range. NaN, infinity and maps outside 1 to 12 also give track 0.
    for (const Case& c : cases) {
        const Vector3 position(c.x, 5.0f, c.z);
        EXPECT_EQ(GetZoneMusicTrack(position, c.variant, c.map), c.track) << c.name;
        const char* file = GetZoneMusicFile(position, c.variant, c.map);
        // GetZoneMusicFile returns nullptr exactly where the track is 0; otherwise its string
        // matches g_szMusicFile for that track.
        if (c.track == 0)
            EXPECT_EQ(file, nullptr) << c.name;
        else
            EXPECT_STREQ(file, g_szMusicFile[c.track]) << c.name;
    }
}

class ZoneMusicTest : public MusicFixture {
protected:
    // Registers a character as the player's own under id 77, so UpdateZoneMusic has a position to
    // read. It also selects map 1 and clears the zone state and the recorded track. It replaces
    // the random source so every draw is counted and returns randomValue.
    void SetUp() override
    {
        MusicFixture::SetUp();
        self = new CCharacter();
        g_pMyCharEntry = g_WorldObjectTable.Add(77, OBJ_PLAYER, self);
        ASSERT_NE(g_pMyCharEntry, nullptr);
        g_MapManager.nMapId = 1;
        ResetZoneMusic();
        g_nZoneMusicTrack = 0;
        SetRandomSource([this] {
            ++draws;
            return randomValue;
        });
    }
    void TearDown() override
    {
        g_WorldObjectTable.RemoveAll();
        g_pMyCharEntry = nullptr;
        g_MapManager.nMapId = 0;
        MusicFixture::TearDown();
    }

    // One frame of player control at the time and place given.
    void Frame(DWORD now, int row, int column, int enterWorld = 0)
    {
        // Assigning g_now can move the fake clock backwards from the fixture's 100000, so within a
        // case the frames pass increasing times.
        g_now = now;
        self->vPos = Cell(row, column);
        UpdateZoneMusic(enterWorld);
    }

    // The world entry: the music stopped, the flag set, then the update with 1.
    void EnterWorld(DWORD now, int row, int column)
    {
        // StopMusic first, then the flag set to 1, then an update with enterWorld 1.
        StopMusic();
        g_bMusicEnded = 1;
        Frame(now, row, column, 1);
    }

    std::vector<std::string> Opened() const
    {
        std::vector<std::string> names;
        for (const FakeMusic::Stream& stream : FakeMusic::Streams())
            names.push_back(stream.name);
        return names;
    }

    CCharacter* self = nullptr;
    int randomValue = 0;
    int draws = 0;
};

TEST_F(ZoneMusicTest, EnteringTheWorldPlaysTheCellsFirstVariantAndRecordsItsSecond)
{
    // On map 1, cell (0,0) is track 10 in variant 0 and track 8 in variant 2.
    EnterWorld(10000, 0, 0);
    EXPECT_EQ(draws, 0) << "entering picks variant 0 without a draw";
    EXPECT_EQ(Opened(), (std::vector<std::string>{"sound\\bgm\\10.mp3"}));
    EXPECT_EQ(g_nZoneMusicTrack, 8) << "kept: the variant-2 track is recorded";
    EXPECT_EQ(g_bMusicEnded.load(), 0);
    EXPECT_EQ(g_dwMusicChangeTime, 10000u);
}

TEST_F(ZoneMusicTest, TwoBordersWithinFiveSecondsChangeTheMusicOnce)
{
    EnterWorld(10000, 0, 0); // track 10 plays, 8 recorded
    ASSERT_TRUE(RunFades());
    // Checks the fades ended before 12000 on the fake clock, so the next Frame moves time forward.
    ASSERT_LT(g_now.load(), 12000u);

    // 2000 ms after the change: the cell's variant-2 track differs, but five seconds have not
    // passed.
    Frame(12000, 0, 5); // variant 2: 7
    Frame(13000, 6, 0); // variant 2: 6
    Frame(14000, 0, 0); // back in a cell of the recorded track
    // 5001 ms on, but this cell's variant-2 track is 8, the recorded one, so nothing changes.
    Frame(15001, 0, 0);
    EXPECT_EQ(FakeMusic::OpenCount(), 1) << "no change within five seconds, nor in a cell of the same track";

    // 5500 ms on, in a cell whose variant-2 track is 7: the music changes to 7 with no draw, and
    // the change time becomes 15500.
    Frame(15500, 0, 5);
    EXPECT_EQ(Opened().back(), "sound\\bgm\\07.mp3") << "the first frame after five seconds in another track's cell";
    EXPECT_EQ(g_nZoneMusicTrack, 7);
    EXPECT_EQ(g_dwMusicChangeTime, 15500u);

    Frame(16000, 6, 0);
    ASSERT_TRUE(RunFades());
    ASSERT_LT(g_now.load(), 20500u);
    // 20500 is exactly 5000 ms after 15500 and changes nothing, while 20501 does, so the wait must
    // exceed five seconds.
    Frame(20500, 6, 0);
    EXPECT_EQ(FakeMusic::OpenCount(), 2) << "the next border waits for five seconds again";
    Frame(20501, 6, 0);
    EXPECT_EQ(Opened().back(), "sound\\bgm\\06.mp3");
    EXPECT_EQ(FakeMusic::OpenCount(), 3);
    EXPECT_EQ(draws, 0);
}

TEST_F(ZoneMusicTest, AnEndedStreamPicksAVariantNextFrameAndChangesAfterFiveSeconds)
{
    struct Case {
        int random;
        const char* file;
    };
    // Row 6 column 0 plays 10 in variant 0 and 6 in variant 2; a draw that is a multiple of 3
    // picks variant 0.
    const Case cases[] = {
        {0, "sound\\bgm\\10.mp3"}, {1, "sound\\bgm\\06.mp3"}, {5, "sound\\bgm\\06.mp3"}, {32766, "sound\\bgm\\10.mp3"}};
    // Each case rebuilds the player, the fake and the zone state, so OpenCount and draws start at
    // zero.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.random);
        ReleaseMusic();
        FakeMusic::Install();
        ASSERT_EQ(InitMusic(255), 1);
        g_now = 100000;
        ResetZoneMusic();
        g_nZoneMusicTrack = 0;
        draws = 0;
        randomValue = c.random;

        EnterWorld(10000, 0, 5); // 11 plays, 7 recorded
        ASSERT_TRUE(RunFades());
        // Row 6 column 0 is track 6 in variant 2, not the recorded 7. Only 2000 ms have passed, so
        // nothing opens.
        Frame(12000, 6, 0);
        ASSERT_EQ(FakeMusic::OpenCount(), 1);

        // The stream ends on the sound layer's thread.
        std::thread([] { EXPECT_TRUE(FakeMusic::FireEnd("sound\\bgm\\11.mp3")); }).join();
        ASSERT_EQ(g_bMusicEnded.load(), 1);

        // The frame after the end draws once and records 6 whatever the draw. At 3000 ms after the
        // last change it keeps the flag and opens nothing.
        Frame(13000, 6, 0);
        EXPECT_EQ(draws, 1) << "the variant is drawn on the next frame";
        EXPECT_EQ(g_nZoneMusicTrack, 6);
        EXPECT_EQ(g_bMusicEnded.load(), 1) << "within five seconds the flag stays for the next frame";
        EXPECT_EQ(FakeMusic::OpenCount(), 1);

        // At 15001, more than 5000 ms after 10000, a second draw picks the variant. 0 and 32766
        // are multiples of 3 and play track 10, while 1 and 5 play 6. Then the flag clears and the
        // change time moves.
        Frame(15001, 6, 0);
        EXPECT_EQ(draws, 2);
        EXPECT_EQ(Opened().back(), c.file);
        EXPECT_EQ(g_bMusicEnded.load(), 0);
        EXPECT_EQ(g_dwMusicChangeTime, 15001u);
    }
}

TEST_F(ZoneMusicTest, NoTrackOrNoOwnCharacterChangesNothing)
{
    struct Case {
        const char* name;
        DWORD map;
        float x;
    };
    // Maps 0 and 13 are out of range, 0x80000001 exceeds int, and a NaN x has no cell. Each case
    // runs an update with the flag set, then one with entry, then one with the flag clear.
    const Case cases[] = {
        {"map 0", 0, 128.0f},
        {"map 13", 13, 128.0f},
        {"map id past the int range", 0x80000001u, 128.0f},
        {"not a number", 1, std::numeric_limits<float>::quiet_NaN()},
    };
    for (const Case& c : cases) {
        g_MapManager.nMapId = c.map;
        g_bMusicEnded = 1;
        g_now = 50000;
        self->vPos = Vector3(c.x, 0.0f, -128.0f);
        UpdateZoneMusic(0);
        UpdateZoneMusic(1);
        g_bMusicEnded = 0;
        UpdateZoneMusic(0);
        EXPECT_EQ(FakeMusic::OpenCount(), 0) << c.name;
        EXPECT_EQ(g_nZoneMusicTrack, 0) << c.name;
        // Opens, the recorded track, the change time and draws must all still be zero after the
        // three updates.
        EXPECT_EQ(g_dwMusicChangeTime, 0u) << c.name;
        EXPECT_EQ(draws, 0) << c.name;
    }

    g_MapManager.nMapId = 1;
    g_bMusicEnded = 1;
    // With no own character, even an entry update with the flag set opens nothing and leaves the
    // flag at 1.
    g_WorldObjectTable.RemoveAll();
    g_pMyCharEntry = nullptr;
    UpdateZoneMusic(1);
    EXPECT_EQ(FakeMusic::OpenCount(), 0);
    EXPECT_EQ(g_bMusicEnded.load(), 1);
}

} // namespace
