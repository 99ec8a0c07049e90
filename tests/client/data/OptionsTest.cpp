/*
 * Tests loading and saving client options through a registry emulated by an ini file that the
 * QUOR_REGISTRY variable points at. LoadOptions fills g_GameOption from named DWORD and string
 * values, applying defaults and caps. It returns 0, or -1 when the key or a required value is
 * missing or unusable. SaveOptions writes part of the record back, hands the whole record to the
 * engine, and sets the effect buffer renew time and the music volume from it. The renew-time and
 * view-range rules are also checked on their own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "ScopedTempDir.h"
#include "data/ClientApp.h"
#include "data/ClientOptions.h"
#include "fmod/Observe.h"
#include "fmod/fmod.h"
#include "interface/Music.h"
#include "interface/OptionSave.h"
#include "win32/Registry.h"
#include "writers/WaveWriter.h"

namespace {

// The store's first line names the key the options live under; values follow as name=type:value
// lines.
std::string const kHeader = "[HKLM\\Software\\Tolmera\\Quor Online]\n";

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Anything LoadOptions leaves alone shows up as this pattern.
        std::memset(&g_GameOption, 0x5A, sizeof g_GameOption);
    }

    void WriteStore(std::string const& body) const
    {
        std::filesystem::create_directories(dir.Path());
        // Rewrites the whole store with the header plus body on each call, so values from earlier
        // cases do not accumulate.
        std::ofstream(store) << kHeader << body;
    }

    ScopedTempDir dir;
    std::filesystem::path store = dir.Path() / "registry.ini";
    // Points the registry layer at this store for the fixture's lifetime.
    ScopedEnv env{"QUOR_REGISTRY", store.string()};
};

// Holds the expected field values after LoadOptions, in the order the case tables list them.
struct Expected {
    int result;
    int b16BitColor;
    float fViewDistance;
    float fPolyDetail;
    WORD wTextureQuality;
    DWORD dwPadMode;
    int bShowDialogue;
    int bShowCharName;
    int bShowMonsterName;
    DWORD dwBGMVolume;
    DWORD dwEffectVolume;
};

struct OptionsCase {
    char const* name;
    std::string body;
    Expected expected;
};

// These two values must be present, with these types, for LoadOptions to return 0.
std::string const kRequired = "InstallDir=str:/games/quor\nVersion=dword:1204\n";

TEST_F(OptionsTest, ReadsValuesWithDefaultsClampsAndTheInvertedColourFlag)
{
    // When values are absent the defaults are: 16-bit colour, view 5, detail 9, texture 3, pad 0,
    // the three display flags 1, and both volumes 10. View distance is capped at 9 and volumes at
    // 10, so 12 gives 9, and 11 or 4294967295 give 10.
    OptionsCase const cases[] = {
        {"defaults", kRequired, {0, 1, 5.0f, 9.0f, 3, 0, 1, 1, 1, 10, 10}},
        {"all present",
         kRequired + "DC=dword:1\nVD=dword:4\nPD=dword:2\nTD=dword:1\nGP=dword:2\nHC=dword:0\n"
                     "SN=dword:0\nSM=dword:0\nBV=dword:3\nEV=dword:0\n",
         {0, 0, 4.0f, 2.0f, 1, 2, 0, 0, 0, 3, 0}},
        {"DC 0 is 16-bit colour", kRequired + "DC=dword:0\n", {0, 1, 5.0f, 9.0f, 3, 0, 1, 1, 1, 10, 10}},
        {"DC other than 0 is full colour", kRequired + "DC=dword:2\n", {0, 0, 5.0f, 9.0f, 3, 0, 1, 1, 1, 10, 10}},
        {"clamps",
         kRequired + "VD=dword:12\nBV=dword:11\nEV=dword:4294967295\n",
         {0, 1, 9.0f, 9.0f, 3, 0, 1, 1, 1, 10, 10}},
        {"PD and TD as stored",
         kRequired + "PD=dword:15\nTD=dword:0x10004\n",
         {0, 1, 5.0f, 15.0f, 4, 0, 1, 1, 1, 10, 10}},
        {"wrong types count as missing",
         kRequired + "DC=str:1\nVD=str:3\nBV=str:2\nHC=str:\nTD=str:ab\n",
         {0, 1, 5.0f, 9.0f, 3, 0, 1, 1, 1, 10, 10}},
        {"damaged lines count as missing",
         kRequired + "VD=dword:seven\nBV=dword:\n",
         {0, 1, 5.0f, 9.0f, 3, 0, 1, 1, 1, 10, 10}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        WriteStore(c.body);
        // Refilled with the pattern on every case, so a value left over from an earlier case
        // cannot pass by chance.
        std::memset(&g_GameOption, 0x5A, sizeof g_GameOption);
        Expected const& e = c.expected;
        ASSERT_EQ(LoadOptions(), e.result);
        EXPECT_STREQ(g_GameOption.szInstallDir, "/games/quor");
        EXPECT_EQ(g_GameOption.dwClientVersion, 1204u);
        // Full screen comes out 1 in every case, although no stored value sets it.
        EXPECT_EQ(g_GameOption.bFullScreen, 1);
        EXPECT_EQ(g_GameOption.b16BitColor, e.b16BitColor);
        EXPECT_EQ(g_GameOption.fViewDistance, e.fViewDistance);
        EXPECT_EQ(g_GameOption.fPolyDetail, e.fPolyDetail);
        // TD 0x10004 lands in a WORD as its low 16 bits, giving 4, while PD 15 passes uncapped.
        EXPECT_EQ(g_GameOption.wTextureQuality, e.wTextureQuality);
        EXPECT_EQ(g_GameOption.dwPadMode, e.dwPadMode);
        EXPECT_EQ(g_GameOption.bShowDialogue, e.bShowDialogue);
        EXPECT_EQ(g_GameOption.bShowCharName, e.bShowCharName);
        EXPECT_EQ(g_GameOption.bShowMonsterName, e.bShowMonsterName);
        EXPECT_EQ(g_GameOption.dwBGMVolume, e.dwBGMVolume);
        EXPECT_EQ(g_GameOption.dwEffectVolume, e.dwEffectVolume);
    }
}

TEST_F(OptionsTest, RequiredValuesAndTheKeyItself)
{
    // No store at all: the key cannot be opened.
    EXPECT_EQ(LoadOptions(), -1);

    WriteStore("Version=dword:3\nVD=dword:2\n");
    EXPECT_EQ(LoadOptions(), -1);
    // The other values were still read.
    EXPECT_EQ(g_GameOption.fViewDistance, 2.0f);
    EXPECT_EQ(g_GameOption.dwClientVersion, 3u);

    WriteStore("InstallDir=str:/games/quor\n");
    EXPECT_EQ(LoadOptions(), -1);

    WriteStore("InstallDir=dword:5\nVersion=dword:3\n");
    // A required value of the wrong type fails just as a missing one does.
    EXPECT_EQ(LoadOptions(), -1);

    WriteStore("InstallDir=str:/games/quor\nVersion=str:3\n");
    EXPECT_EQ(LoadOptions(), -1);

    // InstallDir must fit 260 bytes with its terminator.
    WriteStore("InstallDir=str:/" + std::string(259, 'd') + "\nVersion=dword:3\n");
    // A slash plus 259 letters makes 260 characters, one too many once the terminator is added;
    // with 258 letters it fits exactly.
    EXPECT_EQ(LoadOptions(), -1);
    WriteStore("InstallDir=str:/" + std::string(258, 'd') + "\nVersion=dword:3\n");
    EXPECT_EQ(LoadOptions(), 0);
    EXPECT_EQ(std::strlen(g_GameOption.szInstallDir), 259u);
}

// Reads a DWORD from the emulated key through the Win32 registry calls. found is true only when
// the query succeeds with type REG_DWORD; when the key cannot be opened, the value returned is 0.
DWORD QueryDword(char const* name, bool& found)
{
    HKEY key = nullptr;
    found = false;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Tolmera\\Quor Online", 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return 0;
    }
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = 4;
    found = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
            type == REG_DWORD;
    RegCloseKey(key);
    return value;
}

TEST_F(OptionsTest, SaveWritesTheOptionValuesBack)
{
    // TD is put in the store so that its value can be seen surviving a save.
    WriteStore(kRequired + "TD=dword:2\n");
    ASSERT_EQ(LoadOptions(), 0);
    g_GameOption.dwBGMVolume = 7;
    g_GameOption.dwEffectVolume = 0;
    g_GameOption.bShowDialogue = 0;
    g_GameOption.bShowCharName = 1;
    g_GameOption.bShowMonsterName = 0;
    g_GameOption.fViewDistance = 7.9f;
    g_GameOption.fPolyDetail = 3.2f;
    g_GameOption.wTextureQuality = 4; // not written back
    g_GameOption.b16BitColor = 0; // not written back
    QuorGameEngine::g_EngineInfo.wTextureQuality = 1;
    EXPECT_EQ(SaveOptions(0), 1);
    // The engine takes the whole record, the options not written back included.
    EXPECT_EQ(QuorGameEngine::g_EngineInfo.wTextureQuality, 4);
    EXPECT_EQ(QuorGameEngine::g_EngineInfo.fViewDistance, 7.9f);

    struct Written {
        char const* name;
        DWORD value;
    };
    // Saved floats are truncated, 7.9 to 7 and 3.2 to 3, while TD and Version keep what the store
    // already held.
    Written const written[] = {{"BV", 7}, {"EV", 0}, {"HC", 0}, {"SN", 1},        {"SM", 0},
                               {"VD", 7}, {"PD", 3}, {"TD", 2}, {"Version", 1204}};
    for (auto const& w : written) {
        bool found = false;
        EXPECT_EQ(QueryDword(w.name, found), w.value) << w.name;
        EXPECT_TRUE(found) << w.name;
    }
    // DC was never in the store and the save does not add it.
    bool found = true;
    QueryDword("DC", found);
    EXPECT_FALSE(found);

    // Reading back gives the same options.
    ASSERT_EQ(LoadOptions(), 0);
    EXPECT_EQ(g_GameOption.dwBGMVolume, 7u);
    EXPECT_EQ(g_GameOption.fViewDistance, 7.0f);
    EXPECT_EQ(g_GameOption.fPolyDetail, 3.0f);
}

TEST_F(OptionsTest, PolygonDetailSetsTheEffectRenewTimeWhenStoredAndWritten)
{
    QuorGameEngine::CEffect& effects = QuorGameEngine::g_EffectManager;
    effects.SetVertexBufferRenewTime(777);
    WriteStore(kRequired);
    LoadOptions();
    EXPECT_EQ(effects.GetVertexBufferRenewTime(), 777u) << "a missing PD leaves the time alone";
    WriteStore(kRequired + "PD=dword:2\n");
    LoadOptions();
    // The renew time is 540 minus 60 per detail step, never below zero: detail 2 gives 420 and
    // detail 15 gives 0.
    EXPECT_EQ(effects.GetVertexBufferRenewTime(), 420u);
    WriteStore(kRequired + "PD=dword:15\n");
    LoadOptions();
    EXPECT_EQ(effects.GetVertexBufferRenewTime(), 0u);
    g_GameOption.fPolyDetail = 1.6f;
    EXPECT_EQ(SaveOptions(0), 1);
    // Saving uses the detail truncated to 1, which gives 480.
    EXPECT_EQ(effects.GetVertexBufferRenewTime(), 480u);
    // Without a store nothing is written and the time stays.
    std::filesystem::remove(store);
    g_GameOption.fPolyDetail = 9.0f;
    EXPECT_EQ(SaveOptions(0), 1);
    EXPECT_EQ(effects.GetVertexBufferRenewTime(), 480u);
    // Resets the engine-wide renew time so later tests start from zero.
    effects.SetVertexBufferRenewTime(0);
}

TEST_F(OptionsTest, SaveWithoutAStoreWritesNothing)
{
    g_GameOption.fViewDistance = 3.0f;
    EXPECT_EQ(SaveOptions(1), 1);
    // Saving without a store reports 1 and does not create the file.
    EXPECT_FALSE(std::filesystem::exists(store));
}

TEST_F(OptionsTest, SaveAppliesTheMusicVolumeToTheMasterAndThePlayingChannel)
{
    // The sound layer on its loopback device, with a looping track heard.
    setenv("ALSOFT_DRIVERS", "null", 0);
    FmodUseLoopback(true);
    ASSERT_EQ(FSOUND_Init(44100, 32, 0), 1);
    int channel = -1;
    // The hook records which channel the track plays on, so that channel's volume can be read
    // back.
    FmodSetPlayHook([&channel](FmodPlayRecord const& record) { channel = record.channel; });
    std::string const track = (dir.Path() / "track.wav").string();
    std::filesystem::create_directories(dir.Path());
    ASSERT_TRUE(
        QuorTools::WriteBytes(track, QuorTools::MakeWave16(QuorTools::SineTone(4410, 2, 44100, 441.0, 0.5), 2, 44100)));
    ASSERT_EQ(InitMusic(255), 1);
    ASSERT_EQ(PlayMusic(track.c_str(), 1), 1);
    ASSERT_NE(channel, -1);

    // No store is written: the volume applies all the same.
    struct {
        DWORD step;
        int volume;
    } const steps[] = {{4, 100}, {0, 0}, {9, 255}, {7, 175}, {11, 255}};
    for (auto const& s : steps) {
        g_GameOption.dwBGMVolume = s.step;
        EXPECT_EQ(SaveOptions(0), 1);
        EXPECT_EQ(GetMusicVolume(), s.volume) << s.step;
        EXPECT_EQ(FSOUND_GetVolume(channel), s.volume) << s.step;
    }

    // Tears the sound setup down in reverse order.
    ReleaseMusic();
    FmodSetPlayHook({});
    FSOUND_Close();
    FmodUseLoopback(false);
}

TEST(OptionRules, EffectRenewTimeAndViewRange)
{
    struct {
        DWORD polyDetail;
        DWORD renewTime;
    } const renew[] = {{0, 540}, {1, 480}, {5, 240}, {9, 0}, {10, 0}, {4000000000u, 0}};
    for (auto const& r : renew) {
        EXPECT_EQ(EffectBufferRenewTime(r.polyDetail), r.renewTime) << r.polyDetail;
    }
    struct {
        float distance;
        int range;
    } const ranges[] = {{0.0f, 128},
                        {1.0f, 217},
                        {5.0f, 576},
                        {9.0f, 934},
                        {1.0e30f, 65535},
                        {-1.0e30f, 0},
                        {std::numeric_limits<float>::quiet_NaN(), 0}};
    // Distances map to ranges clamped to 0..65535, and NaN gives 0.
    for (auto const& r : ranges) {
        EXPECT_EQ(ViewRangeForDistance(r.distance), r.range) << r.distance;
    }
}

} // namespace
