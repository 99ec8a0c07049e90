// Effect packages: records of every version, code conversion, lights, kinds and serials,
// duplicates, names, curves, damaged packages and the manager's release.
#include <filesystem>

#include "EffectPakFixture.h"
#include "QuorGameEngine/Effect.h"

namespace {

using namespace QuorGameEngine;
using EffectTest::EffectPakFixture;
using QuorTools::EffectPak;
using QuorTools::EffectPakEntry;

using EffectPackage = EffectPakFixture;

// Builds a type-1 layer with mesh "ring", texture "glow", 4 columns, 2 rows, attached set and a
// life of 750. The nine codes fill, in order, the source blend, destination blend, blend op,
// colour op, colour argument 1 and 2, alpha op, and alpha argument 1 and 2.
QuorTools::EffectLayerData CodedLayer(std::array<std::uint8_t, 9> codes)
{
    QuorTools::EffectLayerData layer;
    layer.type = 1;
    layer.meshName = "ring";
    layer.textureName = "glow";
    layer.columns = 4;
    layer.rows = 2;
    layer.codes = codes;
    layer.attached = 1;
    layer.life = 750.0f;
    return layer;
}

// Writes one record at each version from 2 to 5 with the same data. It checks that only versions 4
// and 5 keep the tail fields and layer codes, that versions 2 and 3 fall back to defaults, and
// that only version 5 keeps the attached flags.
TEST_F(EffectPackage, RecordsOfEveryVersionReadTheirTailsOrTheDefaults)
{
    struct Case {
        std::uint8_t version;
        bool tail;
        bool attached;
    };
    const Case cases[] = {{2, false, false}, {3, false, false}, {4, true, false}, {5, true, true}};
    EffectPak pak;
    for (const Case& c : cases) {
        // Both arguments are the version number, so each effect is later looked up by its version.
        EffectPakEntry entry = Entry(c.version, c.version);
        entry.record.duration = 1500;
        entry.record.loop = 1;
        entry.record.path = 1;
        entry.record.pathSpeed = 2.5f;
        entry.record.targetSpeed = 3.5f;
        entry.record.target = 1;
        entry.record.pathPoints = {{1, 2, 3}, {4, 5, 6}};
        entry.record.alpha = {{0.0f, 0.5f}, {10.0f, 0.7f}};
        entry.record.pathRestart = 1;
        entry.record.attached = 1;
        // With keys (0, 1) and (100, 3), evaluating at 50 gives 1 + (3 − 1) × 0.5 = 2.
        entry.record.positionY = {{0.0f, 1.0f}, {100.0f, 3.0f}};
        QuorTools::EffectElementData element;
        element.lifeMode = 2;
        element.emissionLimit = 7;
        element.speed = {{0.0f, 40.0f}};
        element.direction = {0.0f, 0.0f, 1.0f};
        element.layers.push_back(CodedLayer({0, 10, 4, 12, 0, 1, 18, 2, 3}));
        entry.record.elements.push_back(element);
        // These lists are written into the record but never checked after the load.
        entry.record.listA.push_back({{1, 2, 3, 4, 5, 6, 7, 8, 9}, "unused"});
        entry.record.listB.push_back({{}, "also unused"});
        entry.textures = {{"glow", 55}};
        // The mesh table keeps the name and the last number, so "ring" maps to 1234.
        entry.meshes = {{"ring", -1, 1234}};
        pak.entries.push_back(entry);
    }
    ASSERT_EQ(Load(pak), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.version));
        const EFFECT* effect = m_effects.GetEffect(c.version);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->byVersion, c.version);
        // The record id is the version plus 100, as Entry sets it up.
        EXPECT_EQ(effect->dwRecordId, c.version + 100u);
        EXPECT_EQ(effect->strName, "effect " + std::to_string(c.version));
        EXPECT_EQ(effect->dwDuration, 1500u);
        EXPECT_FLOAT_EQ(EvaluateEffectCurve(effect->PositionY, 50.0f), 2.0f);
        ASSERT_EQ(effect->Elements.size(), 1u);
        const EFFECTELEMENT& element = effect->Elements[0];
        EXPECT_EQ(element.dwLifeMode, 2u);
        EXPECT_EQ(element.dwEmissionLimit, 7u);
        EXPECT_FLOAT_EQ(EvaluateEffectCurve(element.Speed, 0.0f), 40.0f);
        EXPECT_FLOAT_EQ(element.vDirection.z, 1.0f);
        ASSERT_EQ(element.Layers.size(), 1u);
        const EFFECTLAYER& layer = element.Layers[0];
        EXPECT_EQ(layer.strMeshName, "ring");
        EXPECT_EQ(layer.strTextureName, "glow");
        EXPECT_EQ(layer.dwColumns, 4u);
        EXPECT_EQ(layer.dwRows, 2u);
        EXPECT_FLOAT_EQ(layer.fLife, 750.0f);
        const std::array<DWORD, 9> codes{layer.dwSrcBlend, layer.dwDestBlend, layer.dwBlendOp,
                                         layer.dwColorOp,  layer.dwColorArg1, layer.dwColorArg2,
                                         layer.dwAlphaOp,  layer.dwAlphaArg1, layer.dwAlphaArg2};
        // Versions 4 and 5 convert the stored codes. Versions 2 and 3 ignore them and use a fixed
        // default set, with no loop or path, and an alpha curve that holds 1 from time 0 to the
        // duration, 1500.
        if (c.tail) {
            EXPECT_EQ(codes,
                      (std::array<DWORD, 9>{D3DBLEND_ZERO, D3DBLEND_SRCALPHASAT, D3DBLENDOP_MAX, 13, D3DTA_CURRENT,
                                            D3DTA_DIFFUSE, D3DTOP_LERP, D3DTA_TEXTURE, D3DTA_DIFFUSE}));
            EXPECT_EQ(effect->dwLoop, 1u);
            EXPECT_EQ(effect->dwPath, 1u);
            EXPECT_FLOAT_EQ(effect->fPathSpeed, 2.5f);
            EXPECT_FLOAT_EQ(effect->fTargetSpeed, 3.5f);
            EXPECT_EQ(effect->dwTarget, 1u);
            ASSERT_EQ(effect->PathPoints.size(), 2u);
            EXPECT_FLOAT_EQ(effect->PathPoints[1].z, 6.0f);
            // With keys (0, 0.5) and (10, 0.7), evaluating at 5 gives 0.6.
            EXPECT_FLOAT_EQ(EvaluateEffectCurve(effect->Alpha, 5.0f), 0.6f);
            EXPECT_EQ(effect->dwPathRestart, 1u);
        } else {
            // Source colour / one, add, texture modulated with current for colour and alpha.
            EXPECT_EQ(codes, (std::array<DWORD, 9>{D3DBLEND_SRCCOLOR, D3DBLEND_ONE, D3DBLENDOP_ADD, D3DTOP_MODULATE,
                                                   D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_MODULATE, D3DTA_TEXTURE,
                                                   D3DTA_CURRENT}));
            EXPECT_EQ(effect->dwLoop, 0u);
            EXPECT_EQ(effect->dwPath, 0u);
            EXPECT_EQ(effect->fPathSpeed, 0.0f);
            EXPECT_EQ(effect->fTargetSpeed, 0.0f);
            EXPECT_EQ(effect->dwTarget, 0u);
            EXPECT_TRUE(effect->PathPoints.empty());
            EXPECT_EQ(effect->dwPathRestart, 0u);
            ASSERT_EQ(effect->Alpha.size(), 2u);
            EXPECT_EQ(effect->Alpha[0].fTime, 0.0f);
            EXPECT_EQ(effect->Alpha[0].fValue, 1.0f);
            EXPECT_EQ(effect->Alpha[1].fTime, 1500.0f);
            EXPECT_EQ(effect->Alpha[1].fValue, 1.0f);
        }
        // The attached flag is kept on both the effect and its layer only at version 5.
        EXPECT_EQ(effect->dwAttached, c.attached ? 1u : 0u);
        EXPECT_EQ(layer.dwAttached, c.attached ? 1u : 0u);
        EXPECT_EQ(effect->TextureTable, (std::map<std::string, DWORD>{{"glow", 55}}));
        EXPECT_EQ(effect->MeshTable, (std::map<std::string, DWORD>{{"ring", 1234}}));
    }
}

// Each case changes one slot of a base code set, loads it as its own effect with id equal to its
// index, and checks the converted value in that slot. In the table, many in-range codes map to
// code + 1 (0→1, 10→11, 12→13). Codes past a slot's range map to 0 (slot 1 code 11, slot 2 code 5,
// slot 8 code 255), and a few jump further (slot 3 code 16 → 24).
TEST_F(EffectPackage, LayerCodesConvertToDeviceValues)
{
    struct Case {
        int slot; // 0 source blend ... 8 alpha argument 2
        std::uint8_t code;
        DWORD expected;
    };
    const Case cases[] = {
        {0, 0, 1},   {0, 10, 11}, {1, 11, 0},  {2, 0, 1},   {2, 4, 5},   {2, 5, 0},   {3, 0, 1},
        {3, 12, 13}, {3, 13, 0},  {3, 14, 15}, {3, 15, 16}, {3, 16, 24}, {6, 17, 25}, {6, 18, 26},
        {6, 19, 0},  {4, 0, 1},   {4, 1, 0},   {5, 2, 2},   {7, 3, 0},   {8, 255, 0},
    };
    EffectPak pak;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The base codes must convert cleanly, so each case changes only the slot under test.
        std::array<std::uint8_t, 9> codes{2, 1, 0, 3, 2, 0, 3, 2, 0};
        codes[static_cast<std::size_t>(cases[i].slot)] = cases[i].code;
        EffectPakEntry entry = Entry(static_cast<std::uint32_t>(i));
        QuorTools::EffectElementData element;
        element.layers.push_back(CodedLayer(codes));
        entry.record.elements.push_back(element);
        pak.entries.push_back(entry);
    }
    ASSERT_EQ(Load(pak), 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const EFFECT* effect = m_effects.GetEffect(static_cast<unsigned long>(i));
        ASSERT_NE(effect, nullptr);
        const EFFECTLAYER& layer = effect->Elements.at(0).Layers.at(0);
        const DWORD values[9] = {layer.dwSrcBlend, layer.dwDestBlend, layer.dwBlendOp,
                                 layer.dwColorOp,  layer.dwColorArg1, layer.dwColorArg2,
                                 layer.dwAlphaOp,  layer.dwAlphaArg1, layer.dwAlphaArg2};
        EXPECT_EQ(values[cases[i].slot], cases[i].expected)
            << "slot " << cases[i].slot << " code " << static_cast<int>(cases[i].code);
    }
}

// Both effects get three lights with ages 400 to 402, so the test shows that light numbering
// restarts at 2 for each effect rather than continuing across effects.
TEST_F(EffectPackage, LightsArePointLightsNumberedFromTwoPerEffect)
{
    EffectPak pak;
    for (std::uint32_t id : {1u, 2u}) {
        EffectPakEntry entry = Entry(id);
        for (int i = 0; i < 3; ++i) {
            QuorTools::EffectLightData light;
            light.life = 400u + static_cast<std::uint32_t>(i);
            light.position = {10, -20, 30};
            // Colour bytes are divided by 255: 255 → 1.0, 51 → 0.2, and 102 → 0.4 for specular
            // blue.
            light.diffuse = {255, 51, 0};
            light.specular = {0, 255, 102};
            light.ambient = {5, 10, 15};
            entry.record.lights.push_back(light);
        }
        pak.entries.push_back(entry);
    }
    ASSERT_EQ(Load(pak), 1);
    for (std::uint32_t id : {1u, 2u}) {
        const EFFECT* effect = m_effects.GetEffect(id);
        ASSERT_NE(effect, nullptr);
        ASSERT_EQ(effect->Lights.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            const CEffectLight& light = effect->Lights[static_cast<std::size_t>(i)];
            EXPECT_EQ(light.nLightIndex, 2 + i);
            EXPECT_EQ(light.dwLife, 400u + static_cast<DWORD>(i));
            EXPECT_EQ(light.bEnabled, 1);
            EXPECT_EQ(light.bSwitchedOn, 0);
            EXPECT_EQ(light.dwAge, 0u);
            EXPECT_EQ(light.pDevice, &m_device);
            const D3DLIGHT9& d3d = light.Light;
            EXPECT_EQ(d3d.Type, D3DLIGHT_POINT);
            EXPECT_FLOAT_EQ(d3d.Diffuse.r, 1.0f);
            EXPECT_FLOAT_EQ(d3d.Diffuse.g, 0.2f);
            EXPECT_FLOAT_EQ(d3d.Specular.b, 0.4f);
            // Ambient is scaled the same way, giving 10 / 255 for green.
            EXPECT_FLOAT_EQ(d3d.Ambient.g, 10.0f / 255.0f);
            EXPECT_EQ(d3d.Diffuse.a, 0.0f);
            EXPECT_EQ(d3d.Position.y, -20.0f);
            EXPECT_EQ(d3d.Direction.x, 1.0f);
            EXPECT_EQ(d3d.Direction.z, 1.0f);
            EXPECT_EQ(d3d.Range, 100.0f);
            EXPECT_EQ(d3d.Falloff, 0.0f);
            EXPECT_EQ(d3d.Attenuation0, 1.0f);
            EXPECT_FLOAT_EQ(d3d.Attenuation1, 0.7f);
            EXPECT_EQ(d3d.Attenuation2, 0.0f);
            EXPECT_EQ(d3d.Theta, 0.0f);
        }
        // The counter starts at 2 and rises once per light, so three lights leave it at 5.
        EXPECT_EQ(effect->nLightCounter, 5);
    }
}

// Serials count up across every package loaded on one manager, rather than per package. The kind
// byte comes from the load call: argument 1 gives 0, argument 2 gives 3, and the tile loader gives
// 1.
TEST_F(EffectPackage, KindBytesAndSerialsFollowThePackagesInLoadOrder)
{
    EffectPak first;
    first.entries = {Entry(1), Entry(2)};
    EffectPak second;
    second.entries = {Entry(3)};
    EffectPak tile;
    tile.entries = {Entry(4)};
    ASSERT_EQ(Load(first, 1, "a.qpe"), 1);
    ASSERT_EQ(Load(second, 2, "b.qpe"), 1);
    ASSERT_EQ(m_effects.LoadQuorTileEffectPackage(Write("c.qpe", QuorTools::BuildEffectPak(tile)).c_str()), 1);
    const std::pair<DWORD, BYTE> expected[] = {{1, 0}, {2, 0}, {3, 3}, {4, 1}};
    for (DWORD id = 1; id <= 4; ++id) {
        const EFFECT* effect = m_effects.GetEffect(id);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->dwSerial, expected[id - 1].first);
        EXPECT_EQ(effect->byPackageKind, expected[id - 1].second);
        EXPECT_EQ(effect->dwEffectId, id);
    }
    EXPECT_EQ(m_effects.GetEffect(5), nullptr);
}

// A second record with id 7 is read, takes serial 2 and is then freed, so the kept first record
// has serial 1 and the next new record gets serial 3. Repeated texture and mesh names also keep
// their first value.
TEST_F(EffectPackage, RepeatedIdsAndNamesKeepTheFirst)
{
    EffectPakEntry first = Entry(7);
    first.record.name = "first";
    first.textures = {{"glow", 1}, {"glow", 2}, {"dust", 3}};
    first.meshes = {{"ring", -1, 100}, {"ring", -1, 200}};
    EffectPakEntry again = Entry(7);
    again.record.name = "second";
    again.textures = {{"glow", 9}};
    EffectPakEntry next = Entry(8);
    EffectPak pak;
    pak.entries = {first, again};
    ASSERT_EQ(Load(pak), 1);
    // The repeated record was read (serial 2) and freed.
    EXPECT_EQ(m_effects.GetCurEffect(), nullptr);
    // The same pak object is reused, now holding only record 8, loaded as a second package.
    pak.entries = {next};
    ASSERT_EQ(Load(pak, 2, "next.qpe"), 1);
    EXPECT_EQ(m_effects.GetCurEffect(), m_effects.GetEffect(8));
    const EFFECT* kept = m_effects.GetEffect(7);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->strName, "first");
    EXPECT_EQ(kept->dwSerial, 1u);
    EXPECT_EQ(m_effects.GetEffect(8)->dwSerial, 3u);
    EXPECT_EQ(kept->TextureTable, (std::map<std::string, DWORD>{{"dust", 3}, {"glow", 1}}));
    EXPECT_EQ(kept->MeshTable, (std::map<std::string, DWORD>{{"ring", 100}}));
}

// Names keep at most 254 bytes and stop at an embedded NUL byte. In every case the duration
// written after the name must still read as 4321, which shows the name field's length does not
// shift the fields that follow it.
TEST_F(EffectPackage, NamesKeepAtMost254BytesAndTheNextFieldStaysInPlace)
{
    struct Case {
        std::string name;
        std::string kept;
    };
    const std::string korean = "\xC5\xB8\xB0\xDD"; // code-page-949 bytes kept as they are
    const Case cases[] = {
        {"", ""},
        {std::string(300, 'x'), std::string(254, 'x')},
        {std::string(254, 'y'), std::string(254, 'y')},
        {std::string("ab\0cd", 5), "ab"},
        {korean, korean},
    };
    EffectPak pak;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EffectPakEntry entry = Entry(static_cast<std::uint32_t>(i));
        entry.record.name = cases[i].name;
        entry.record.duration = 4321;
        pak.entries.push_back(entry);
    }
    ASSERT_EQ(Load(pak), 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const EFFECT* effect = m_effects.GetEffect(static_cast<unsigned long>(i));
        ASSERT_NE(effect, nullptr) << i;
        EXPECT_EQ(effect->strName, cases[i].kept) << i;
        EXPECT_EQ(effect->dwDuration, 4321u) << i;
    }
}

// One key holds its value at every time, and an empty curve gives 0. Before the first key the
// curve holds the first value, and after the last key it holds the last value. Between keys it
// interpolates linearly: at 150 between (100, 10) and (200, 30) it gives 10 + 20 × 0.5 = 20. With
// three keys, 15 falls in the second pair, (10, 2)–(20, 0), and gives 1.
TEST(EffectCurve, EvaluatesHoldsAndInterpolates)
{
    struct Case {
        EffectCurve curve;
        float time;
        float value;
    };
    const EffectCurve two{{100.0f, 10.0f}, {200.0f, 30.0f}};
    const Case cases[] = {
        {{{50.0f, 7.0f}}, -1000.0f, 7.0f}, // one key, every time
        {{{50.0f, 7.0f}}, 1e6f, 7.0f},
        {two, 0.0f, 10.0f}, // before the first key
        {two, 150.0f, 20.0f}, // between
        {two, 175.0f, 25.0f},
        {two, 200.0f, 30.0f}, // on the last key
        {two, 500.0f, 30.0f}, // after it
        {{{0.0f, 1.0f}, {10.0f, 2.0f}, {20.0f, 0.0f}}, 15.0f, 1.0f}, // the second pair
        {{}, 5.0f, 0.0f}, // no keys
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(EvaluateEffectCurve(c.curve, c.time), c.value) << c.time;
    }
}

// In each case record 1 is damaged and record 2 is good. The load must still return 1, log a
// refusal, skip record 1 entirely, and register record 2 with serial 1 and only its own texture
// table.
TEST_F(EffectPackage, DamagedRecordsAreDroppedAndTheNextOneLoads)
{
    struct Case {
        const char* what;
        void (*damage)(EffectPakEntry&);
        bool last = false; // a record cut short runs past the end only as the file's last
    };
    const Case cases[] = {
        {"element count past the end", [](EffectPakEntry& e) { e.record.claimedElementCount = 100000; }},
        {"layer count past the end",
         [](EffectPakEntry& e) {
             QuorTools::EffectElementData element;
             element.claimedLayerCount = 0xFFFFFFFF;
             e.record.elements.push_back(element);
         }},
        {"record cut short", [](EffectPakEntry& e) { e.cutRecordAt = 40; }, true},
        {"offset past the end", [](EffectPakEntry& e) { e.claimedOffset = 0xFFFFFF00u; }},
        {"invalid version", [](EffectPakEntry& e) { e.record.version = 6; }},
        {"version 1", [](EffectPakEntry& e) { e.record.version = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh manager for each case makes serials start again at 1, so the serial check is
        // independent of earlier cases.
        QuorGameEngine::CEffect effects;
        ASSERT_EQ(effects.Initialize(&m_device, 0, 0), 1);
        EffectPakEntry damaged = Entry(1);
        damaged.textures = {{"stolen", 5}};
        damaged.meshes = {{"stolen", -1, 9}};
        c.damage(damaged);
        EffectPakEntry good = Entry(2);
        good.textures = {{"own", 6}};
        EffectPak pak;
        pak.entries = {damaged, good};
        // A cut-short record runs past the end only as the file's last record, so its case puts
        // the good record first.
        if (c.last) {
            pak.entries = {good, damaged};
        }
        const std::string path = Write("damaged.qpe", QuorTools::BuildEffectPak(pak));
        testing::internal::CaptureStderr();
        EXPECT_EQ(effects.LoadQuorEffectPackage(path.c_str(), 1), 1);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("effect package refused"), std::string::npos) << log;
        EXPECT_EQ(effects.GetEffect(1), nullptr);
        const EFFECT* next = effects.GetEffect(2);
        ASSERT_NE(next, nullptr);
        // The dropped record took no serial, and its tables went nowhere.
        EXPECT_EQ(next->dwSerial, 1u);
        EXPECT_EQ(next->TextureTable, (std::map<std::string, DWORD>{{"own", 6}}));
        EXPECT_TRUE(next->MeshTable.empty());
    }
}

// A directory claiming more entries than the file holds fails the whole load, and none of the
// entries register. A missing file also fails, and logs a fixed file name rather than the path
// that was passed.
TEST_F(EffectPackage, ADirectoryPastTheEndOrAMissingFileFailsTheLoad)
{
    EffectPak pak;
    pak.entries = {Entry(1)};
    pak.claimedCount = 1000;
    EXPECT_EQ(Load(pak), 0);
    EXPECT_EQ(m_effects.GetEffect(1), nullptr);
    pak.claimedCount = 0x20000000;
    EXPECT_EQ(Load(pak), 0);

    const std::string missing = (m_dir.Path() / "missing.qpe").string();
    testing::internal::CaptureStderr();
    EXPECT_EQ(m_effects.LoadQuorEffectPackage(missing.c_str(), 2), 0);
    // Each loader names its own fixed file in the message, whatever path it was given.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "CharEffect.qpe file can't open \n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(m_effects.LoadQuorTileEffectPackage(missing.c_str()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "TileEffect.qpe file can't open \n");
}

// Builds a buffer of two filler bytes, one record, one filler byte and a version byte of 9.
// LoadEffect must read exactly the record from the current position and leave the stream right
// after it; reading the bad version byte must then fail and clear the current effect.
TEST_F(EffectPackage, LoadEffectReadsOneRecordAtThePositionAndLeavesItAfter)
{
    QuorTools::EffectRecordData record = Entry(3).record;
    QuorTools::EffectElementData element;
    element.layers.push_back(CodedLayer({2, 1, 0, 3, 2, 0, 3, 2, 0}));
    element.layers[0].textureName = "spark";
    record.elements.push_back(element);
    std::vector<std::uint8_t> bytes{0xAA, 0xBB};
    const auto body = QuorTools::BuildEffectRecord(record);
    bytes.insert(bytes.end(), body.begin(), body.end());
    bytes.push_back(0xCC);
    bytes.push_back(9); // a bad version byte next
    // fmemopen gives a read-only stream over the in-memory bytes.
    std::FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
    ASSERT_NE(file, nullptr);
    std::fseek(file, 2, SEEK_SET);
    // Registered under the id the package loader last carried: 0 on a fresh manager.
    ASSERT_TRUE(m_effects.LoadEffect(file, true));
    // The position ends at 2 + the record's size, so the filler byte 0xCC is the next byte.
    EXPECT_EQ(std::ftell(file), static_cast<long>(2 + body.size()));
    ASSERT_NE(m_effects.GetEffect(0), nullptr);
    EXPECT_EQ(m_effects.GetCurEffect(), m_effects.GetEffect(0));
    // Loading resources registered the layer's names at once.
    ASSERT_NE(m_effects.GetResourceManager(), nullptr);
    EXPECT_NE(m_effects.GetResourceManager()->FindMesh("ring"), nullptr);
    // Skips the filler byte so the next read starts at the version byte 9.
    std::fseek(file, 1, SEEK_CUR);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(m_effects.LoadEffect(file, false));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(m_effects.GetCurEffect(), nullptr);
    std::fclose(file);
}

// Release must be harmless on a manager that was never initialised, and when called twice. After a
// load, Release removes the effects and the resource manager.
TEST(EffectManagerRelease, TwiceOrWithoutInitializeDoesNothingHarmful)
{
    QuorGameEngine::CEffect never;
    never.Release();
    never.Release();
    EXPECT_EQ(never.GetResourceManager(), nullptr);

    RecordingDevice device;
    ScopedTempDir dir;
    QuorGameEngine::CEffect effects;
    ASSERT_EQ(effects.Initialize(&device, 0, 0), 1);
    EffectPak pak;
    pak.entries = {EffectPakFixture::Entry(1)};
    const std::string path = (dir.Path() / "e.qpe").string();
    ASSERT_TRUE(QuorTools::WriteEffectPak(path, pak));
    ASSERT_EQ(effects.LoadQuorEffectPackage(path.c_str(), 1), 1);
    effects.Release();
    EXPECT_EQ(effects.GetEffect(1), nullptr);
    EXPECT_EQ(effects.GetResourceManager(), nullptr);
    effects.Release();
}

// The demo installation's three packages, named in mixed case on disk, load on the engine's
// own manager with the calls and kinds the intro scene uses.
TEST(EffectDemoPackages, LoadIntoTheGlobalManager)
{
    RecordingDevice device;
    ScopedTempDir dir;
    // The demo packages are written into "Character" and "MAP" subfolders, then two files are
    // renamed to mixed case on disk.
    ASSERT_TRUE(QuorTools::WriteDemoEffectPackages(dir.Str(), "Character", "MAP"));
    std::filesystem::rename(dir.Path() / "Character/chareffect.qpe", dir.Path() / "Character/CharEffect.qpe");
    std::filesystem::rename(dir.Path() / "MAP/tileeffect.qpe", dir.Path() / "MAP/TileEffect.QPE");
    ASSERT_EQ(g_EffectManager.Initialize(&device, 0, 0), 1);
    // The loads pass lower-case paths with backslash separators while the files on disk have mixed
    // case, so these expectations hold only if the path is matched without regard to case or
    // separator.
    EXPECT_EQ(g_EffectManager.LoadQuorEffectPackage((dir.Str() + "\\character\\chareffect.qpe").c_str(), 1), 1);
    EXPECT_EQ(g_EffectManager.LoadQuorEffectPackage((dir.Str() + "\\character\\chareffect2.qpe").c_str(), 2), 1);
    EXPECT_EQ(g_EffectManager.LoadQuorTileEffectPackage((dir.Str() + "\\map\\tileeffect.qpe").c_str()), 1);
    for (DWORD id : {1001u, 1002u, 1003u, 2001u, 2002u, 3003u}) {
        EXPECT_NE(g_EffectManager.GetEffect(id), nullptr) << id;
    }
    EFFECT* aura = g_EffectManager.GetEffect(2002);
    ASSERT_NE(aura, nullptr);
    // Realizing effect 2002's resources registers the mesh "demoring.msh" with two frames.
    g_EffectManager.RealizeEffectResouce(aura);
    const EFFECTMESH* ring = g_EffectManager.GetResourceManager()->FindMesh("demoring.msh");
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->nFrameCount, 2);
    // The global manager is released here so the effects and resource manager loaded in this test
    // are cleared before the test ends.
    g_EffectManager.Release();
}

} // namespace
