// The in-game scene on the recording device over a writer-built sector: one object pass over a
// registry filled through its own Add (distances, the view cut, the frustum, removal and the
// draw lists), picking along the cursor ray, the character pass's name and gauge flags, the
// fixed fog, the overhead layer and the portals. Every pass ends with the registry check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CharacterFixture.h"
#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorInput.h"
#include "RecordedStates.h"
#include "WorldRegistryCheck.h"
#include "d3d9/RecordingDevice.h"
#include "data/ClientApp.h"
#include "interface/LocalPlayer.h"
#include "interface/windows/CommunityWindow.h"
#include "scenes/GameScene.h"
#include "scenes/PlayerControl.h"
#include "win32/Window.h"
#include "world/GuildMarks.h"
#include "world/NpcInfo.h"
#include "world/PetManager.h"
#include "world/PlayerControlState.h"
#include "world/WorldGlobals.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/EffectPakWriter.h"
#include "writers/MapWriter.h"
#include "writers/QpcWriter.h"

namespace {

namespace Map = QuorGameEngine::Map;
using QuorGameEngine::Vector3;

// Height of every flat cell in the written sector and the y of every object Add places, so objects
// stand on the ground; LookEast also puts its eye at this height. MakeFlatCell takes it as a byte,
// so it must stay within 0 to 255.
constexpr float kGround = 20.0f;
// Frame time set in SetUp; the death, chat and big-map cases measure their ages and intervals from
// it.
constexpr DWORD kNow = 100000;
// Id of the own character, and the owner id AddOwnPet writes into each pet record, which is what
// marks those pets as the own ones.
constexpr DWORD kOwnId = 400000001;
// The own character's ground position; every other object in these tests is placed relative to it.
constexpr WORD kOwnX = 300;
constexpr WORD kOwnZ = 300;
// Model ids of the two extra bodies LoadCharacters writes into the character file; tests pass them
// to Add or SetModel.
constexpr int kAlphaBody = 2100;
constexpr int kEffectBody = 2101;

// A character that remembers how it was updated and whether it was drawn.
class Probe : public CCharacter {
public:
    // Records the visibility the pass hands over and counts calls, then defers to the base so
    // bounds and animation still advance; the object-pass test reads lastVisible to tell whether
    // an object was treated as in view.
    int Update(int visible) override
    {
        lastVisible = visible;
        ++updates;
        return CCharacter::Update(visible);
    }
    // Counts draws so tests can expect 0, 1 or 2 renders.
    int Render(int flag) override
    {
        ++renders;
        return CCharacter::Render(flag);
    }
    // Starts at -1, but Add's own Update(0) sets it to 0 and updates to 1 before any pass, so
    // tests compare against the count taken just before their pass.
    int lastVisible = -1;
    int updates = 0;
    int renders = 0;
};

// Each guild mark the hook installed in SetUp draws, as {guildId, x, y}. The hook is a lambda
// without captures, so it records here rather than in the fixture.
std::vector<std::vector<int>> g_marks;

class GameSceneTest : public ::testing::Test {
protected:
    // Saves every global TearDown restores, then points the engine at the recording device with a
    // 1024 by 768 screen, matching the projection's 768/1024 aspect and putting the cursor at the
    // screen's centre.
    void SetUp() override
    {
        saved = QuorGameEngine::g_pDirect3DDevice;
        savedCamera = QuorGameEngine::g_pCurrentCamera;
        savedInfo = QuorGameEngine::g_EngineInfo;
        savedOptions = g_GameOption;
        savedRenderInfo = g_MapRenderInfo;
        QuorGameEngine::g_pDirect3DDevice = &device;
        QuorGameEngine::g_Device.SetD3DDevice(&device);
        QuorGameEngine::g_EngineInfo.wWidth = 1024;
        QuorGameEngine::g_EngineInfo.wHeight = 768;
        QuorGameEngine::BuildSinTable();
        QuorGameEngine::g_dwCurTime = kNow;
        QuorGameEngine::g_fFrameScale = 1.0f;
        // With the cursor at the centre, the picking ray runs along the camera's line of sight,
        // which is what the LookEast picking cases rely on.
        QuorGameEngine::QuorInput::g_ptMouse = {512, 384};
        ASSERT_EQ(QuorGameEngine::InitializeFontSystem(), 1);
        LoadCharacters();
        // The sector is written into the installation's directory and loaded before any object is
        // placed on it.
        const std::string path = install.dir.Str() + "/sec.qmp";
        std::vector<QuorTools::SectorCellDesc> cells;
        // Three columns by two rows of flat cells, all at kGround.
        for (int z = 0; z < 2; ++z)
            for (int x = 0; x < 3; ++x)
                cells.push_back(QuorTools::MakeFlatCell(x, z, static_cast<std::uint8_t>(kGround)));
        ASSERT_TRUE(QuorTools::WriteSector(path, cells));
        ASSERT_EQ(Map::g_MapRes.LoadMapFile(path.c_str()), 1);
        // Half of this range, 64, is the view cut the object pass uses, so a monster 65 units away
        // is kept but hidden.
        g_MapRenderInfo.wViewRange = 128;
        g_MapRenderInfo.bFixedFog = 0;
        // Baseline options: character names on, monster names and dialogue off; the character-pass
        // and overhead cases change them from here.
        g_GameOption.bShowCharName = 1;
        g_GameOption.bShowMonsterName = 0;
        g_GameOption.bShowDialogue = 0;
        // Marks are recorded instead of drawn; TearDown puts back a hook that draws through
        // g_GuildMarkCache.
        g_pfnDrawGuildMark = [](int guildId, int x, int y) { g_marks.push_back({guildId, x, y}); };
        g_marks.clear();
        scene = std::make_unique<CGameScene>();
        // A quarter-pi field of view, the screen's aspect, and near and far planes at 1 and 3000.
        camera.SetProjection(0.7853982f, 768.0f / 1024.0f, 1.0f, 3000.0f);
        // Camera 300 units above the own character, looking straight down.
        LookDown(kOwnX, kOwnZ, 300.0f);
        // The own character is registered like any other object and published as g_pMyCharEntry,
        // the centre the pass measures distances from.
        me = Add(kOwnId, OBJ_PLAYER, kOwnX, kOwnZ);
        g_pMyCharEntry = me;
    }
    // Teardown order matters: the pet manager is emptied before the registry drops the entries it
    // holds, every world object is released before the scene is deleted, and the device is
    // detached last.
    void TearDown() override
    {
        Win32_SetKeyDown(VK_MENU, false);
        g_PetManager.Clear();
        g_WorldObjectTable.RemoveAll();
        scene.reset();
        g_pMyCharEntry = g_pHoverEntry = g_pSkillTargetEntry = nullptr;
        ClearTarget();
        g_pfnDrawGuildMark = [](int guildId, int x, int y) { g_GuildMarkCache.DrawMark(guildId, x, y); };
        Map::g_MapRes.Release();
        install.Unload();
        QuorGameEngine::UninitializeFontSystem();
        g_GameOption = savedOptions;
        g_MapRenderInfo = savedRenderInfo;
        QuorGameEngine::g_EngineInfo = savedInfo;
        QuorGameEngine::g_pCurrentCamera = savedCamera;
        QuorGameEngine::g_Device.SetD3DDevice(nullptr);
        QuorGameEngine::g_pDirect3DDevice = saved;
    }

    // The fixture's characters and a body whose textures are alpha-tested.
    void LoadCharacters()
    {
        // The fixture's characters plus two extra bodies all go into one character file, loaded
        // with one InitializeCharacter call.
        std::vector<QuorTools::QpcCharacter> characters = CharFixture::Characters();
        QuorTools::QpcCharacter alpha = CharFixture::Body(kAlphaBody, 61700);
        // Every texture entry of mesh 0 is alpha-tested, which is what sends this body to the
        // second draw list in the object pass.
        for (QuorTools::QpcTextureSet& set : alpha.meshes[0].textureSets)
            for (QuorTools::QpcTextureEntry& entry : set.entries)
                entry.alphaMode = 1;
        characters.push_back(alpha);
        // A monster whose meshes 0 and 2 carry a mesh effect.
        QuorTools::QpcCharacter effected = CharFixture::Body(kEffectBody, 61800);
        // Only meshes 0 and 2, each naming effect 90000, the id the effect package in the
        // mesh-effect test carries.
        effected.meshes = {CharFixture::BodyMesh(0, 61800), CharFixture::BodyMesh(2, 61800)};
        for (QuorTools::QpcMesh& mesh : effected.meshes)
            mesh.effects.push_back({90000, {}, 0});
        characters.push_back(effected);
        const std::string path = install.dir.Str() + "/chars.qpc";
        ASSERT_TRUE(QuorTools::WriteQpc(path, characters));
        const char* names[] = {path.c_str()};
        ASSERT_EQ(QuorGameEngine::InitializeCharacter(names, 1), 1);
        const std::vector<std::uint8_t> actions = CharFixture::ActionTable();
        // The action table must be loaded and built before any Add, because Add points each
        // object's pAniTypeTable at install.actions.
        ASSERT_EQ(install.actionIndex.LoadFromMemory(actions.data(), actions.size()), 1);
        install.actions.Build(&install.actionIndex);
    }

    // Ground z is stored negated, so the eye and target use -z. The up vector is +z because a +y
    // up would lie along a straight-down view.
    void LookDown(float x, float z, float height)
    {
        camera.SetView({x, height, -z}, {x, 0.0f, -z}, {0.0f, 0.0f, 1.0f});
        QuorGameEngine::g_pCurrentCamera = &camera;
    }
    // Level with the ground, looking along +x from the point.
    void LookEast(float x, float z)
    {
        // Eye at ground height, target 100 units along +x, with +y up.
        camera.SetView({x, kGround, -z}, {x + 100.0f, kGround, -z}, {0.0f, 1.0f, 0.0f});
        QuorGameEngine::g_pCurrentCamera = &camera;
    }

    // Makes a Probe with the default model 790 unless one is given, stands it at (x, kGround, -z)
    // and registers it. If the registry refuses, the object is deleted here and the expectation
    // fails. Otherwise one Update(0) places its bounds, which also counts as an update before any
    // pass.
    CWorldObjectEntry* Add(DWORD id, BYTE kind, float x, float z, int model = 790)
    {
        auto* object = new Probe();
        object->byKind = kind;
        object->bySubKind = 1;
        object->pAniTypeTable = &install.actions;
        object->SetModel(model, 1, 0, CharFixture::kIdle);
        object->vPos = {x, kGround, -z};
        object->strName = "Name";
        CWorldObjectEntry* entry = g_WorldObjectTable.Add(id, kind, object);
        EXPECT_NE(entry, nullptr);
        if (entry == nullptr)
            delete object;
        else
            object->Update(0); // placed bounds, as after a frame
        return entry;
    }
    // Registers a pet whose record names kOwnId as owner and hands the record to the object with
    // FreePetInfo as its release function; the pet manager must accept the entry.
    CWorldObjectEntry* AddOwnPet(DWORD id, float x, float z)
    {
        auto* record = new CPetInfo();
        record->dwPetId = id;
        record->dwOwnerId = kOwnId;
        record->strName = "Pet";
        record->byWildness = 60;
        CWorldObjectEntry* entry = Add(id, OBJ_PET, x, z);
        entry->pObject->pUserData = record;
        entry->pObject->pfnFreeUserData = FreePetInfo;
        EXPECT_EQ(g_PetManager.AddPet(entry), 1);
        return entry;
    }
    // Valid only for objects made by Add, which are all Probes.
    static Probe& P(CWorldObjectEntry* entry) { return *static_cast<Probe*>(entry->pObject); }
    // True only while the key still maps to this same entry, so a key reused by a different entry
    // counts as unmapped.
    static bool Mapped(CWorldObjectEntry* entry, std::uint64_t key)
    {
        auto const found = g_WorldObjectTable.GetEntries().find(key);
        return found != g_WorldObjectTable.GetEntries().end() && found->second == entry;
    }
    static bool In(const std::vector<CWorldObjectEntry*>& list, const CWorldObjectEntry* entry)
    {
        return std::find(list.begin(), list.end(), entry) != list.end();
    }
    // One object pass, then the registry check, where an empty string means the registry's state
    // is consistent.
    void Pass()
    {
        scene->UpdateObjects();
        EXPECT_EQ(WorldRegistry::Check(), "");
    }

    RecordingDevice device;
    IDirect3DDevice9* saved = nullptr;
    QuorGameEngine::CCamera* savedCamera = nullptr;
    sQuorGameEngine_CreateInfo savedInfo{};
    // Holds g_GameOption, which shares this struct type.
    sQuorGameEngine_CreateInfo savedOptions{};
    Map::sMapRenderInfo savedRenderInfo{};
    CharFixture::Installation install;
    QuorGameEngine::CCamera camera;
    std::unique_ptr<CGameScene> scene;
    CWorldObjectEntry* me = nullptr;
};

// --- The object pass -------------------------------------------------------------------------

TEST_F(GameSceneTest, OnePassRemovesUpdatesAndListsEachObjectByItsRules)
{
    // Removed: the key is unmapped. Hidden: kept and updated with 0 but in no list. Solid and
    // Second: updated with 1, in VisibleList and in SolidList or SecondList respectively.
    enum Fate { Removed, Hidden, Solid, Second };
    struct Case {
        const char* what;
        std::function<CWorldObjectEntry*()> make;
        Fate fate;
    };
    // The camera sees about 124 units around the own character; half the view range is 64.
    const Case cases[] = {
        {"a monster 150 units away stays, out of view", [&] { return Add(11, OBJ_MONSTER, kOwnX + 150, kOwnZ); },
         Hidden},
        {"a monster 151 units away leaves", [&] { return Add(12, OBJ_MONSTER, kOwnX + 151, kOwnZ); }, Removed},
        {"an own pet 151 units away stays", [&] { return AddOwnPet(13, kOwnX + 151, kOwnZ); }, Hidden},
        {"a monster within 150 but beyond half the view range", [&] { return Add(14, OBJ_MONSTER, kOwnX + 65, kOwnZ); },
         Hidden},
        {"a monster within half the range but outside the frustum",
         [&] {
             // With the eye at 40 and the ground at 20, the view's footprint is only about 20
             // units deep, so a point 30 units to the side falls outside the frustum. The loop
             // restores the high camera after each case.
             LookDown(kOwnX, kOwnZ, 40.0f);
             return Add(15, OBJ_MONSTER, kOwnX + 30, kOwnZ);
         },
         Hidden},
        {"a monster in view", [&] { return Add(16, OBJ_MONSTER, kOwnX + 20, kOwnZ + 10); }, Solid},
        {"an entry without an object", [&] { return g_WorldObjectTable.Add(17, OBJ_MONSTER, nullptr); }, Removed},
        {"remove flag and no model: an arrived missile",
         [&] {
             // Id 0 with the missile kind; with the remove flag set and no model drawn, the pass
             // removes it.
             CWorldObjectEntry* entry = Add(0, OBJ_MISSILE, kOwnX + 5, kOwnZ);
             P(entry).bRemove = 1;
             P(entry).bDrawModel = 0;
             return entry;
         },
         Removed},
        {"remove flag with its model",
         [&] {
             CWorldObjectEntry* entry = Add(18, OBJ_MONSTER, kOwnX + 5, kOwnZ);
             P(entry).bRemove = 1;
             return entry;
         },
         Removed},
        {"no model, no remove flag: updated out of view",
         [&] {
             CWorldObjectEntry* entry = Add(19, OBJ_MONSTER, kOwnX + 5, kOwnZ);
             P(entry).bDrawModel = 0;
             return entry;
         },
         Hidden},
        {"an alpha-tested model goes to the second list",
         [&] { return Add(20, OBJ_MONSTER, kOwnX - 10, kOwnZ, kAlphaBody); }, Second},
    };
    // Each case starts with only the own character: kept entries are taken out of the pet manager,
    // then out of the registry, before the next case. Removed ones are left to the pass.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CWorldObjectEntry* entry = k.make();
        ASSERT_NE(entry, nullptr);
        const std::uint64_t key = entry->qwKey;
        Probe* probe = static_cast<Probe*>(entry->pObject);
        const int updatesBefore = probe != nullptr ? probe->updates : 0;
        Pass();
        EXPECT_EQ(Mapped(entry, key), k.fate != Removed);
        if (k.fate != Removed) {
            // Exactly one update per pass, whatever the fate.
            EXPECT_EQ(probe->updates, updatesBefore + 1);
            const bool listed = k.fate == Solid || k.fate == Second;
            EXPECT_EQ(probe->lastVisible, listed ? 1 : 0);
            EXPECT_EQ(In(scene->SolidList, entry), k.fate == Solid);
            EXPECT_EQ(In(scene->SecondList, entry), k.fate == Second);
            EXPECT_EQ(In(scene->VisibleList, entry), listed);
            g_PetManager.RemovePet(entry->dwId);
            g_WorldObjectTable.Remove(entry);
        }
        LookDown(kOwnX, kOwnZ, 300.0f);
    }
    // The own character is present in every pass; it is expected in the second list and the label
    // list, not the solid list.
    EXPECT_TRUE(In(scene->SecondList, me)) << "the own character is drawn in the second pass";
    EXPECT_TRUE(In(scene->LabelList, me));
}

// A monster dies in the pass only with mesh type 2, a class byte other than 255 and a live
// mesh-effect pair. It then takes action 5, stops moving and gives the pair back.
TEST_F(GameSceneTest, AMonsterOfMeshType2HoldingItsMeshEffectDiesOnce)
{
    struct Case {
        const char* what;
        int meshType;
        BYTE classByte;
        bool dies;
    };
    const Case cases[] = {
        {"mesh type 2", 2, 0, true},
        {"mesh type 0", 0, 0, false},
        {"class byte 255", 2, 255, false},
    };
    // The effect the meshes name, looping, so that the model keeps its pair.
    QuorTools::EffectPak pak;
    QuorTools::EffectPakEntry effect;
    effect.id = 90000;
    effect.record.recordId = 90000;
    effect.record.name = "mesh effect";
    effect.record.loop = 1;
    pak.entries.push_back(effect);
    const std::string effects = install.dir.Str() + "/effects.qpe";
    ASSERT_TRUE(QuorTools::WriteEffectPak(effects, pak));
    // The effect manager is initialised on the recording device before the package naming effect
    // 90000 is loaded.
    ASSERT_EQ(QuorGameEngine::g_EffectManager.Initialize(&device, 0, 0), 1);
    ASSERT_EQ(QuorGameEngine::g_EffectManager.LoadQuorEffectPackage(effects.c_str(), 1), 1);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Id 170 is reused each case because the entry is removed at the end of it.
        CWorldObjectEntry* entry = Add(170, OBJ_MONSTER, kOwnX + 5, kOwnZ);
        Probe& c = P(entry);
        c.SetModel(kEffectBody, k.meshType, 0, CharFixture::kIdle);
        // The pair must exist before the pass, or the dying step has nothing to check.
        c.model.MakeMeshEffect(0);
        ASSERT_NE(c.model.GetMeshEffectPair().Get(), nullptr);
        c.bySubKind2 = k.classByte;
        c.bMoving = 1;
        Pass();
        EXPECT_EQ(c.nAction == 5, k.dies);
        EXPECT_EQ(c.bMoving == 0, k.dies);
        EXPECT_EQ(c.model.GetMeshEffectPair().Get() == nullptr, k.dies);
        // The effect handed back, the step does not run again.
        c.SetAction(0, 0, 1.0f);
        Pass();
        EXPECT_EQ(c.nAction, 0);
        c.model.ClearMeshEffect();
        g_WorldObjectTable.Remove(entry);
    }
    QuorGameEngine::g_EffectManager.Release();
}

// A pet in state 3 is removed once now minus its death time reaches 3300. With kNow 100000, death
// at 96701 (age 3299) stays, while death at 96700 (age 3300) is removed.
TEST_F(GameSceneTest, ADeadPetLeavesAtItsStateTimePlus3300Ms)
{
    for (const auto& [age, stays] : {std::pair{3299u, true}, {3300u, false}}) {
        SCOPED_TRACE(age);
        CWorldObjectEntry* pet = Add(30, OBJ_PET, kOwnX + 5, kOwnZ);
        P(pet).byState = 3;
        P(pet).dwDeathTime = kNow - age;
        const std::uint64_t key = pet->qwKey;
        Pass();
        EXPECT_EQ(Mapped(pet, key), stays);
        if (stays)
            g_WorldObjectTable.Remove(pet);
    }
}

TEST_F(GameSceneTest, AStaleHandleIsUnmappedWithoutReleasingTheObjectAnotherHandleHolds)
{
    // A pooled, in-use object registered under key 40, then handed to key 41 as well, as the pool
    // would do for a reused object.
    CWorldObjectEntry* stale = Add(40, OBJ_MONSTER, kOwnX + 5, kOwnZ);
    Probe& object = P(stale);
    object.bPooled = 1;
    object.bInUse = 1;
    // The pool handed the object out again under another key.
    CWorldObjectEntry* fresh = g_WorldObjectTable.Add(41, OBJ_MONSTER, &object);
    ASSERT_NE(fresh, nullptr);
    const int before = object.updates;
    Pass();
    // The pass unmaps the stale key 40 but keeps the object alive under 41 and updates it only
    // once.
    EXPECT_FALSE(Mapped(stale, MakeObjectKey(40, OBJ_MONSTER)));
    EXPECT_EQ(fresh->pObject, &object);
    EXPECT_EQ(object.updates, before + 1) << "updated once, through its live handle";
    // The pooled flag is cleared again before the fixture's teardown.
    object.bPooled = 0;
}

// An own pet whose handle the pass gives back leaves the pet manager with it, so that a pet later
// given that handle is not driven as the own one.
TEST_F(GameSceneTest, AnOwnPetThePassRemovesLeavesThePetManager)
{
    // Both ways the pass can give back an own pet's handle: its object reused under another key,
    // or its remove flag set.
    for (bool handedOut : {false, true}) {
        SCOPED_TRACE(handedOut ? "its pooled object handed out again" : "faded out: its remove flag");
        CWorldObjectEntry* pet = AddOwnPet(13, kOwnX + 5, kOwnZ);
        Probe& object = P(pet);
        CWorldObjectEntry* other = nullptr;
        if (handedOut) {
            object.bPooled = 1;
            object.bInUse = 1;
            other = g_WorldObjectTable.Add(41, OBJ_MONSTER, &object);
            ASSERT_NE(other, nullptr);
        } else {
            object.bRemove = 1;
        }
        Pass();
        EXPECT_FALSE(Mapped(pet, MakeObjectKey(13, OBJ_PET)));
        // The pet manager must lose the pet in the same pass, or a pet later given this handle
        // would be taken for the own one.
        EXPECT_EQ(g_PetManager.FindPet(13), nullptr);
        if (other != nullptr) {
            object.bPooled = 0;
            g_WorldObjectTable.Remove(other);
        }
    }
}

// --- Picking ---------------------------------------------------------------------------------

TEST_F(GameSceneTest, TheNearerBoxCentreOnTheCursorRayIsHoveredAndATieKeepsTheFirst)
{
    // Eye 40 units west of the row at kOwnZ + 20, looking east along it.
    LookEast(kOwnX - 40, kOwnZ + 20);
    for (bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst);
        // a lies 30 units ahead and b 50. The ids swap in the second round, so the pick cannot
        // follow the id or the registry's order.
        CWorldObjectEntry* a = Add(nearFirst ? 50 : 51, OBJ_MONSTER, kOwnX - 10, kOwnZ + 20);
        CWorldObjectEntry* b = Add(nearFirst ? 51 : 50, OBJ_MONSTER, kOwnX + 10, kOwnZ + 20);
        CWorldObjectEntry* nearer = a;
        Pass();
        EXPECT_EQ(g_pHoverEntry, nearer);
        EXPECT_EQ(P(nearer).nGlow, 1);
        // Hovering sets glow 1 with this colour.
        EXPECT_EQ(P(nearer).dwGlowColor, 0xFFFFFF80u);
        g_WorldObjectTable.Remove(a);
        g_WorldObjectTable.Remove(b);
    }
    CWorldObjectEntry* first = Add(52, OBJ_MONSTER, kOwnX, kOwnZ + 20);
    CWorldObjectEntry* second = Add(53, OBJ_MONSTER, kOwnX, kOwnZ + 20);
    // The pass meets the object lying first in memory first.
    CWorldObjectEntry* metFirst = std::less<const CCharacter*>()(first->pObject, second->pObject) ? first : second;
    Pass();
    EXPECT_EQ(g_pHoverEntry, metFirst);
}

// The pass walks the objects in the order they lie in memory, not in the registry's hash order,
// and its draw and label lists keep that order.
TEST_F(GameSceneTest, ThePassWalksTheObjectsInTheOrderTheyLieInMemory)
{
    // Twelve monsters 2 units apart, from kOwnX - 12 to kOwnX + 10, all in view.
    for (int i = 0; i < 12; ++i)
        ASSERT_NE(Add(static_cast<DWORD>(60 + i), OBJ_MONSTER, kOwnX - 12 + 2 * i, kOwnZ + 5), nullptr);
    // The registry's order and memory's differ by construction, not by where the heap put them:
    // the objects go to the registry's handles in falling address order.
    std::vector<CWorldObjectEntry*> handles;
    for (const auto& [key, entry] : g_WorldObjectTable.GetEntries())
        if (entry->dwId >= 60 && entry->dwId < 72)
            handles.push_back(entry);
    std::vector<CCharacter*> falling;
    for (const CWorldObjectEntry* entry : handles)
        falling.push_back(entry->pObject);
    std::sort(falling.begin(), falling.end(), std::greater<const CCharacter*>());
    // Objects are reassigned to the handles in falling address order. Each object's dwKey takes
    // the low 32 bits of its new handle's key so object and handle still name each other.
    for (std::size_t i = 0; i < handles.size(); ++i) {
        handles[i]->pObject = falling[i];
        falling[i]->dwKey = static_cast<DWORD>(handles[i]->qwKey);
    }
    constexpr std::less<const CCharacter*> before;
    std::vector<const CCharacter*> registryOrder;
    for (const auto& [key, entry] : g_WorldObjectTable.GetEntries())
        registryOrder.push_back(entry->pObject);
    ASSERT_EQ(handles.size(), 12u);
    // Guards the test's premise: the registry order must not already be the memory order.
    ASSERT_FALSE(std::is_sorted(registryOrder.begin(), registryOrder.end(), before));
    Pass();
    const auto objects = [](const std::vector<CWorldObjectEntry*>& list) {
        std::vector<const CCharacter*> result;
        for (const CWorldObjectEntry* entry : list)
            result.push_back(entry->pObject);
        return result;
    };
    for (const auto* list : {&scene->VisibleList, &scene->SolidList, &scene->LabelList}) {
        const std::vector<const CCharacter*> walked = objects(*list);
        // At least 12, because the own character can share the lists.
        EXPECT_GE(walked.size(), 12u);
        EXPECT_TRUE(std::is_sorted(walked.begin(), walked.end(), before));
    }
}

// All cases put the object on the cursor ray of the eastward camera.
TEST_F(GameSceneTest, PickingPassesOverTheDyingTheHiddenOthersPetsAndLocalObjectsButTakesPortals)
{
    LookEast(kOwnX - 40, kOwnZ + 20);
    struct Case {
        const char* what;
        std::function<CWorldObjectEntry*()> make;
        bool picked;
    };
    const Case cases[] = {
        {"a dying monster",
         [&] {
             CWorldObjectEntry* e = Add(60, OBJ_MONSTER, kOwnX, kOwnZ + 20);
             P(e).nAction = 5;
             return e;
         },
         false},
        {"a monster in state 6",
         [&] {
             CWorldObjectEntry* e = Add(61, OBJ_MONSTER, kOwnX, kOwnZ + 20);
             P(e).byState = 6;
             return e;
         },
         false},
        {"another player's pet", [&] { return Add(62, OBJ_PET, kOwnX, kOwnZ + 20); }, false},
        {"the own active pet", [&] { return AddOwnPet(63, kOwnX, kOwnZ + 20); }, true},
        {"an object without a server id", [&] { return Add(0, OBJ_NPC, kOwnX, kOwnZ + 20); }, false},
        {"a portal, though its id is 0",
         [&] {
             CWorldObjectEntry* e = Add(0, OBJ_NPC, kOwnX, kOwnZ + 20);
             EXPECT_EQ(scene->AddPortal(e), 1);
             return e;
         },
         true},
        {"a monster", [&] { return Add(64, OBJ_MONSTER, kOwnX, kOwnZ + 20); }, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CWorldObjectEntry* entry = k.make();
        Pass();
        EXPECT_EQ(g_pHoverEntry == entry, k.picked);
        // Portals are released and pets cleared before the entry is removed, and only while the
        // key still maps to it, so nothing is given back twice. A final pass clears the hover
        // before the next case.
        scene->ReleasePortals();
        g_PetManager.Clear();
        if (Mapped(entry, entry->qwKey))
            g_WorldObjectTable.Remove(entry);
        Pass();
    }
    // The own character alone on the ray.
    P(me).vPos = {kOwnX, kGround, -(kOwnZ + 20.0f)};
    P(me).Update(1);
    Pass();
    EXPECT_EQ(g_pHoverEntry, nullptr);
}

TEST_F(GameSceneTest, TheHoverGlowFollowsTheCursorAndLeavesNoGlowBehind)
{
    LookDown(kOwnX, kOwnZ, 300.0f);
    CWorldObjectEntry* a = Add(70, OBJ_MONSTER, kOwnX + 20, kOwnZ);
    CWorldObjectEntry* b = Add(71, OBJ_MONSTER, kOwnX - 20, kOwnZ);
    // Puts the cursor on the screen projection of the object's world box centre.
    const auto aim = [&](CWorldObjectEntry* entry) {
        const Vector3 at = camera.WorldToScreen(P(entry).obbWorld.worldCenter);
        QuorGameEngine::QuorInput::g_ptMouse = {static_cast<int>(at.x), static_cast<int>(at.y)};
    };
    aim(a);
    Pass();
    EXPECT_EQ(g_pHoverEntry, a);
    EXPECT_EQ(P(a).nGlow, 1);
    aim(b);
    Pass();
    EXPECT_EQ(g_pHoverEntry, b);
    EXPECT_EQ(P(a).nGlow, 0);
    EXPECT_EQ(P(b).nGlow, 1);
    // A screen corner with nothing under it clears the hover, and the pass leaves no glow on
    // either object.
    QuorGameEngine::QuorInput::g_ptMouse = {5, 5};
    Pass();
    EXPECT_EQ(g_pHoverEntry, nullptr);
    EXPECT_EQ(P(a).nGlow, 0);
    EXPECT_EQ(P(b).nGlow, 0);
}

// --- The character pass ----------------------------------------------------------------------

TEST_F(GameSceneTest, TheCharacterPassSetsNameAndGaugeFlagsColoursAndDrawing)
{
    // A gauge flag the pass leaves alone keeps this.
    constexpr int kUnchanged = 7;
    struct Case {
        const char* what;
        BYTE kind;
        std::function<void(CWorldObjectEntry*)> prepare;
        int label;
        int gauge;
        DWORD colour; // 0: not checked
        bool drawn;
    };
    // Gives the NPC a record with the given flag, released through FreeNpcInfo.
    const auto npc = [](BYTE flag) {
        return [flag](CWorldObjectEntry* e) {
            auto* info = new sNpcInfo();
            info->byNpcFlag = flag;
            e->pObject->pUserData = info;
            e->pObject->pfnFreeUserData = FreeNpcInfo;
        };
    };
    const Case cases[] = {
        {"a hovered monster", OBJ_MONSTER, [](CWorldObjectEntry* e) { g_pHoverEntry = e; }, 1, 1, 0xFFFFC8C8, true},
        {"a hovered monster of class 3", OBJ_MONSTER,
         [](CWorldObjectEntry* e) {
             g_pHoverEntry = e;
             e->pObject->bySubKind2 = 3;
         },
         1, kUnchanged, 0xFFFFC8C8, true},
        {"a monster", OBJ_MONSTER, [](CWorldObjectEntry*) {}, 0, 0, 0xFFFFC8C8, true},
        {"a monster with Alt held", OBJ_MONSTER, [](CWorldObjectEntry*) { Win32_SetKeyDown(VK_MENU, true); }, 1, 0,
         0xFFFFC8C8, true},
        {"a monster with See Monster Name", OBJ_MONSTER, [](CWorldObjectEntry*) { g_GameOption.bShowMonsterName = 1; },
         1, 0, 0xFFFFC8C8, true},
        {"a monster in state 6 with Alt held", OBJ_MONSTER,
         [](CWorldObjectEntry* e) {
             Win32_SetKeyDown(VK_MENU, true);
             e->pObject->byState = 6;
         },
         0, 0, 0xFFFFC8C8, false},
        {"a player, See Character Name off", OBJ_PLAYER, [](CWorldObjectEntry*) { g_GameOption.bShowCharName = 0; }, 0,
         0, 0, true},
        {"a player", OBJ_PLAYER, [](CWorldObjectEntry*) {}, 1, 0, 0, true},
        {"an NPC with flag 100", OBJ_NPC, npc(100), 1, 1, 0, true},
        {"an NPC with another flag", OBJ_NPC, npc(7), 1, 0, 0, true},
        {"an NPC without its record", OBJ_NPC, [](CWorldObjectEntry*) {}, -1, kUnchanged, 0, false},
        {"a ground item", OBJ_ITEM, [](CWorldObjectEntry*) {}, 1, 0, 0, true},
        {"another player's pet", OBJ_PET, [](CWorldObjectEntry*) {}, 1, 0, 0, true},
    };
    // Options are reset each case. The object goes straight into SolidList, so Render's character
    // pass runs without an object pass deciding lists.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        g_GameOption.bShowCharName = 1;
        g_GameOption.bShowMonsterName = 0;
        CWorldObjectEntry* entry = Add(80, k.kind, kOwnX + 5, kOwnZ);
        Probe& c = P(entry);
        c.bShowLabel = -1;
        c.bShowGauge = kUnchanged;
        k.prepare(entry);
        scene->SolidList.push_back(entry);
        scene->Render();
        if (k.label >= 0) {
            EXPECT_EQ(c.bShowLabel != 0, k.label != 0);
            EXPECT_EQ(c.bShowGauge, k.gauge);
        }
        if (k.colour != 0) {
            EXPECT_EQ(c.dwNameColor, k.colour);
        }
        // Drawn cases render exactly once; state 6 and an NPC without its record are not drawn.
        EXPECT_EQ(c.renders, k.drawn ? 1 : 0);
        // Alt, hover and the list are reset so the next case starts clean.
        Win32_SetKeyDown(VK_MENU, false);
        g_pHoverEntry = nullptr;
        scene->SolidList.clear();
        g_WorldObjectTable.Remove(entry);
    }
}

TEST_F(GameSceneTest, TheOwnPetIsNamedInItsColourWithItsGaugeAndListedForItsIcon)
{
    // Own pets are named in their own colour, show the gauge and are collected in OwnPetList.
    CWorldObjectEntry* pet = AddOwnPet(90, kOwnX + 5, kOwnZ);
    scene->SolidList.push_back(pet);
    scene->Render();
    EXPECT_EQ(P(pet).bShowLabel, 1);
    EXPECT_EQ(P(pet).bShowGauge, 1);
    EXPECT_EQ(P(pet).dwNameColor, 0xFFC8C8FFu);
    EXPECT_EQ(scene->OwnPetList, std::vector<CWorldObjectEntry*>{pet});
    // The icon's point: the head raised by its height and one.
    Vector3 head = P(pet).vPos;
    head.y += P(pet).bbLocal.max.y + 1.0f;
    const Vector3 at = camera.WorldToScreen(head);
    EXPECT_EQ(P(pet).rcName.left, static_cast<int>(at.x));
    EXPECT_EQ(P(pet).rcName.top, static_cast<int>(at.y));
}

// Both players have name state 2, the blinking one; frameAt sets the time, renders, and returns
// a's label flag.
TEST_F(GameSceneTest, ABlinkingNameTogglesAtMostOnceEvery300MsForAllPlayers)
{
    CWorldObjectEntry* a = Add(100, OBJ_PLAYER, kOwnX + 5, kOwnZ);
    CWorldObjectEntry* b = Add(101, OBJ_PLAYER, kOwnX - 5, kOwnZ);
    P(a).byNameState = 2;
    P(b).byNameState = 2;
    scene->SolidList = {a};
    const auto frameAt = [&](DWORD t) {
        QuorGameEngine::g_dwCurTime = kNow + t;
        P(a).bShowGauge = 0;
        scene->Render();
        return P(a).bShowLabel;
    };
    // Toggles need 300 ms: a frame 299 ms after the first keeps the flag, one at 300 ms flips it.
    const int first = frameAt(0);
    EXPECT_EQ(frameAt(299), first) << "no toggle within 300 ms";
    EXPECT_NE(frameAt(300), first);
    const int label = P(a).bShowLabel;
    // b now comes first. At 600, 300 ms after the last toggle, b flips, but a does not, because
    // one toggle time is shared by all players.
    scene->SolidList = {b, a};
    const int bBefore = P(b).bShowLabel;
    frameAt(600);
    EXPECT_NE(P(b).bShowLabel, bBefore) << "the first blinking player met toggles";
    EXPECT_EQ(P(a).bShowLabel, label) << "the toggle time is shared";
}

TEST_F(GameSceneTest, TheTargetGlowsAndOnlyAMonsterTargetGetsTheRings)
{
    for (BYTE kind : {OBJ_MONSTER, OBJ_PLAYER}) {
        SCOPED_TRACE(static_cast<int>(kind));
        CWorldObjectEntry* entry = Add(110, kind, kOwnX + 5, kOwnZ);
        Probe& c = P(entry);
        // Target id and kind are globals; ClearTarget resets both.
        g_dwTargetId = 110;
        g_nTargetKind = kind;
        scene->SolidList = {entry};
        scene->Render();
        EXPECT_EQ(c.nGlow, 1);
        // A monster target glows in one colour, any other kind in another; only a monster gets the
        // decal hook that draws the rings.
        EXPECT_EQ(c.dwGlowColor, kind == OBJ_MONSTER ? 0xFFFF8000u : 0xFF8080FFu);
        EXPECT_EQ(c.pfnDecalHook != nullptr, kind == OBJ_MONSTER);
        if (kind == OBJ_MONSTER) {
            EXPECT_EQ(c.bShowLabel, 1);
            EXPECT_EQ(c.bShowGauge, 1);
        }
        ClearTarget();
        scene->Render();
        EXPECT_EQ(c.nGlow, 0) << "no longer the target";
        EXPECT_EQ(c.pfnDecalHook, nullptr);
        g_WorldObjectTable.Remove(entry);
    }
}

TEST_F(GameSceneTest, UnderTheFixedFogOnlyTheOwnCharacterIsDrawn)
{
    // A monster 5 units away lands in the solid list during the pass; it is also pushed into
    // SecondList, so both lists hold it.
    CWorldObjectEntry* monster = Add(120, OBJ_MONSTER, kOwnX + 5, kOwnZ);
    Pass();
    g_MapRenderInfo.bFixedFog = 1;
    scene->SecondList.push_back(monster);
    device.ClearCalls();
    // Under the fixed fog, only the own character is drawn from the lists.
    scene->Render();
    EXPECT_EQ(P(me).renders, 1);
    EXPECT_EQ(P(monster).renders, 0);
    g_MapRenderInfo.bFixedFog = 0;
    scene->Render();
    // Fog off: the monster is drawn once from each list.
    EXPECT_EQ(P(monster).renders, 2) << "both passes hold it now";
}

// --- The overhead layer ----------------------------------------------------------------------

TEST_F(GameSceneTest, GuildMarksRebirthIconsAndChatBalloonsFollowTheOptions)
{
    // The quad buffer must exist; the icon check matches calls that bind it.
    g_OverheadIconSet.Create();
    ASSERT_NE(g_OverheadIconSet.pQuadBuffer, nullptr);
    CWorldObjectEntry* entry = Add(130, OBJ_PLAYER, kOwnX + 5, kOwnZ);
    Probe& c = P(entry);
    c.byRebirthCount = 2;
    c.strChat = "Hi";
    c.dwChatTime = kNow;
    // Reads the first two floats of the quad buffer, the top-left x and y of the icon's quad.
    const auto iconTop = [&]() {
        void* data = nullptr;
        EXPECT_EQ(g_OverheadIconSet.pQuadBuffer->Lock(0, 0, &data, 0), D3D_OK);
        float xy[2] = {};
        std::memcpy(xy, data, sizeof xy);
        g_OverheadIconSet.pQuadBuffer->Unlock();
        return std::pair{xy[0], xy[1]};
    };
    struct Case {
        const char* what;
        int names;
        int dialogue;
        int markId;
        bool icon;
        bool balloon;
    };
    const Case cases[] = {
        {"names off, dialogue on: the balloon only", 0, 1, 5, false, true},
        {"names on: the icon beside the label", 1, 0, 0, true, false},
        {"names on with a guild mark: the mark, the icon 16 lower", 1, 0, 5, true, false},
    };
    // A pass per case refreshes the name rectangle. rcChat is then set to a sentinel so only a
    // balloon drawn by this render changes it, and both the engine and recorded call lists are
    // cleared so only this render's calls are checked.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        g_GameOption.bShowCharName = k.names;
        g_GameOption.bShowDialogue = k.dialogue;
        c.dwGuildMarkId = k.markId;
        g_marks.clear();
        Pass();
        c.rcChat = {-999, -999, 0, 0};
        QuorGameEngine::g_Device.Clear();
        device.ClearCalls();
        scene->Render();
        const int x = c.rcName.left;
        const int y = c.rcName.top;
        bool iconDrawn = false;
        for (const RecordedCall& call : device.Calls()) {
            if (call.call == D3DCall::SetStreamSource && call.object == g_OverheadIconSet.pQuadBuffer)
                iconDrawn = true;
        }
        EXPECT_EQ(iconDrawn, k.icon);
        if (k.icon) {
            const auto [left, top] = iconTop();
            // The icon sits 17 pixels left of the label and a half pixel up-left; for rcName.left
            // 500 its left is 482.5. With a guild mark it moves 16 pixels lower.
            EXPECT_FLOAT_EQ(left, static_cast<float>(x - 17) - 0.5f);
            EXPECT_FLOAT_EQ(top, static_cast<float>(y + (k.markId != 0 ? 16 : 0)) - 0.5f);
        }
        const bool marked = k.names != 0 && k.markId != 0;
        EXPECT_EQ(g_marks.size(), marked ? 1u : 0u);
        if (marked) {
            // The mark is drawn at the icon's column, level with the label.
            EXPECT_EQ(g_marks[0], (std::vector<int>{k.markId, x - 17, y}));
        }
        EXPECT_EQ(c.rcChat.left != -999, k.balloon);
    }
    // The states the layer leaves: alpha from the texture on stage 0, depth writes and fog on.
    const std::vector<RecordedCall>& calls = device.Calls();
    const auto isStage = [](const RecordedCall& call, DWORD state) {
        return call.call == D3DCall::SetTextureStageState && call.args[0] == 0 && call.args[1] == state &&
               call.args[2] == D3DTA_TEXTURE;
    };
    const auto isState = [](const RecordedCall& call, D3DRENDERSTATETYPE state) {
        return call.call == D3DCall::SetRenderState && call.args[0] == static_cast<DWORD>(state) &&
               call.args[1] == TRUE;
    };
    bool restored = false;
    // Looks for four consecutive calls restoring the states; i + 3 < size keeps the window inside
    // the list.
    for (std::size_t i = 0; i + 3 < calls.size(); ++i) {
        restored = restored || (isStage(calls[i], D3DTSS_ALPHAARG1) && isStage(calls[i + 1], D3DTSS_ALPHAARG2) &&
                                isState(calls[i + 2], D3DRS_ZWRITEENABLE) && isState(calls[i + 3], D3DRS_FOGENABLE));
    }
    EXPECT_TRUE(restored);
    g_OverheadIconSet.Release();
}

// A party member's gauge over its head: placed by a sound camera, left out where the projection
// gives no point (a camera whose eye lies on its target), never converted from a non-finite one.
TEST_F(GameSceneTest, APartyGaugeIsLeftOutWhereTheCameraPlacesNoPoint)
{
    CWorldObjectEntry* entry = Add(130, OBJ_PLAYER, kOwnX + 5, kOwnZ);
    auto community = std::make_unique<CCommunityWindow>();
    community->dwPartyId = 9;
    sPartyMemberInfo info;
    info.dwId = 130;
    info.wLife = 77;
    info.wMaxLife = 99;
    community->AddPartyMember(info);
    // The party window is swapped into g_LocalPlayer and restored afterwards.
    std::unique_ptr<CCommunityWindow> savedCommunity = std::move(g_LocalPlayer.pCommunity);
    g_LocalPlayer.pCommunity = std::move(community);
    // Static, because the drawer is a lambda without captures; it records only draws of this
    // member's 77 of 99.
    static std::vector<std::pair<int, int>> gauges;
    const EnergyGaugeDrawer savedDrawer = g_pfnDrawEnergyGauge;
    g_pfnDrawEnergyGauge = [](int x, int y, int, int value, int max, DWORD, DWORD, int) {
        if (value == 77 && max == 99)
            gauges.emplace_back(x, y);
    };
    // A first pass puts the member in VisibleList so Render draws its overhead gauge.
    Pass();
    ASSERT_NE(std::find(scene->VisibleList.begin(), scene->VisibleList.end(), entry), scene->VisibleList.end());
    struct Case {
        const char* what;
        bool degenerate;
        bool drawn;
    };
    const Case cases[] = {{"a sound camera", false, true}, {"the eye on its target", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.degenerate)
            camera.SetView({kOwnX, kGround, -kOwnZ}, {kOwnX, kGround, -kOwnZ}, {0.0f, 1.0f, 0.0f});
        gauges.clear();
        scene->Render();
        // The party's row at the top of the screen is always drawn; the gauge over the head
        // only where the camera places it.
        EXPECT_EQ(gauges.size(), c.drawn ? 2u : 1u);
    }
    g_pfnDrawEnergyGauge = savedDrawer;
    g_LocalPlayer.pCommunity = std::move(savedCommunity);
}

// --- The update ------------------------------------------------------------------------------

TEST_F(GameSceneTest, TheBigMapTimeIsStoredMoreThan50MsAfterTheLast)
{
    // The stored time advances only when more than 50 ms have passed: +50 keeps kNow, +51 stores
    // it.
    scene->dwLastBigMapTime = kNow;
    for (const auto& [t, stored] : {std::pair{50u, false}, {51u, true}}) {
        QuorGameEngine::g_dwCurTime = kNow + t;
        EXPECT_EQ(scene->Update(), 1);
        EXPECT_EQ(scene->dwLastBigMapTime == kNow + t, stored) << t;
    }
    EXPECT_EQ(g_bInWorld, 1);
}

TEST_F(GameSceneTest, NoStepNeedsAnOwnCharacter)
{
    // Without an own character, Update and Render still return 1 and the monster is not cut by
    // distance.
    CWorldObjectEntry* monster = Add(140, OBJ_MONSTER, kOwnX + 5, kOwnZ);
    g_WorldObjectTable.Remove(me);
    me = nullptr;
    ASSERT_EQ(g_pMyCharEntry, nullptr);
    EXPECT_EQ(scene->Update(), 1);
    EXPECT_EQ(scene->Render(), 1);
    EXPECT_TRUE(In(scene->VisibleList, monster)) << "nothing is out of reach without an own character";
    EXPECT_EQ(WorldRegistry::Check(), "");
}

// --- Portals ---------------------------------------------------------------------------------

TEST_F(GameSceneTest, PortalsGivenBackByAMapChangeAreNotReleasedTwice)
{
    for (bool mapChange : {false, true}) {
        SCOPED_TRACE(mapChange);
        const std::size_t freeBefore = g_WorldObjectTable.GetFreeCount();
        // Three id-0 NPCs 3 units apart, each registered as a portal.
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(scene->AddPortal(Add(0, OBJ_NPC, kOwnX + 3.0f * static_cast<float>(i), kOwnZ)), 1);
        // A map change gives the portals' handles back first; ReleasePortals must then not release
        // them again, so the free count returns to its starting value in both rounds.
        if (mapChange)
            g_WorldObjectTable.RemoveAllButOwn();
        EXPECT_EQ(scene->ReleasePortals(), 1);
        EXPECT_EQ(scene->nPortalCount, 0);
        EXPECT_EQ(WorldRegistry::Check(), "");
        EXPECT_EQ(g_WorldObjectTable.GetFreeCount(), freeBefore);
    }
    // The shut-down order: every world object released, then the scene deleted.
    ASSERT_EQ(scene->AddPortal(Add(0, OBJ_NPC, kOwnX, kOwnZ)), 1);
    // Shut-down order: the registry is emptied and the own pointer cleared before the scene is
    // deleted. Deleting the scene clears g_pGameScene, and every handle is free again.
    g_WorldObjectTable.RemoveAll();
    g_pMyCharEntry = nullptr;
    scene.reset();
    EXPECT_EQ(g_pGameScene, nullptr);
    EXPECT_EQ(g_WorldObjectTable.GetFreeCount(), static_cast<std::size_t>(MAX_WORLD_OBJECTS));
    EXPECT_EQ(WorldRegistry::Check(), "");
}

TEST_F(GameSceneTest, TheListsAreEmptiedForAMapChange)
{
    Add(160, OBJ_MONSTER, kOwnX + 5, kOwnZ);
    Pass();
    ASSERT_FALSE(scene->VisibleList.empty());
    // A map change empties all four lists at once.
    ClearGameSceneLists();
    EXPECT_TRUE(scene->SolidList.empty());
    EXPECT_TRUE(scene->SecondList.empty());
    EXPECT_TRUE(scene->LabelList.empty());
    EXPECT_TRUE(scene->VisibleList.empty());
}

} // namespace
