// Monster and pet moves, stops, chases, actions and removal, and the NPC shop's goods, on
// writer-built characters, the recording device, the real registry and a sound package played
// on the loopback device; requests are captured at the send gate and the registry's rules are
// checked after every message.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../requests/RequestCapture.h"
#include "CharacterFixture.h"
#include "HandlerTestSupport.h"
#include "MessageBuilder.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorPak.h"
#include "ScopedTempDir.h"
#include "WorldRegistryCheck.h"
#include "d3d9/RecordingDevice.h"
#include "data/ClientApp.h"
#include "data/IndexTable.h"
#include "fmod/Observe.h"
#include "fmod/fmod.h"
#include "handlers/ObjectMoveHandlers.h"
#include "handlers/ObjectMoveMessages.h"
#include "handlers/PacketHandlers.h"
#include "handlers/ServerMessages.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "net/Opcodes.h"
#include "net/Packet.h"
#include "world/MapManager.h"
#include "world/PetManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/EffectPakWriter.h"
#include "writers/IndexFileWriter.h"
#include "writers/ItemWriter.h"
#include "writers/QpkWriter.h"
#include "writers/WaveWriter.h"

namespace {

using namespace CharFixture;
using quortest::MessageBuilder;
using requests_test::kOwnId;

// Monster id used by most tests; each case registers it afresh and removes it again by key.
constexpr DWORD kMonster = 7001;
constexpr DWORD kPet = 8001;
// NPC type whose row in g_idxNpcType names kLookBody, the body with two meshes that the look tests
// change between.
constexpr BYTE kLookType = 10;
// NPC type with a row in both type tables: the living body 1039 in g_idxNpcType and kDyingBody in
// g_idxNpcType2, which the death tests swap to.
constexpr BYTE kSwapType = 0;
constexpr int kLookBody = 3001;
constexpr int kDyingBody = 3002;
// Sound ids written into the test package; the pet action cases expect the first two on look
// changes and the last on the death of type 184.
constexpr int kSoundMeshEffect = 50001470;
constexpr int kSoundMeshChange = 50001471;
constexpr int kSoundVanish = 50001574;

// A body with meshes 1 and 2, each with six mesh effects, so that the level set can be read back.
QuorTools::QpcCharacter LookBody()
{
    // Every mesh gets six effects with ids 91000 to 91005, so a look whose low nibble is 3 or 5
    // has a real effect at that index.
    QuorTools::QpcCharacter character = Body(kLookBody, 63000);
    character.meshes = {BodyMesh(1, 63000), BodyMesh(2, 63000)};
    for (QuorTools::QpcMesh& mesh : character.meshes) {
        for (std::uint32_t level = 0; level < 6; ++level)
            mesh.effects.push_back({91000 + level, {}, 0});
    }
    return character;
}

short Direction(CCharacter& c)
{
    // Starts at -1, so -1 comes back if GetDirection leaves the value unwritten.
    short degrees = -1;
    c.GetDirection(&degrees);
    return degrees;
}

// Layout: a leading byte, the id and kind, the reported cell, a zero byte, the destination cell, a
// zero byte, a zero word, the move kind and the speed.
MessageBuilder Move(DWORD id, BYTE kind, WORD x, WORD z, WORD dx, WORD dz, BYTE moveKind, BYTE speed)
{
    return MessageBuilder().u8(0).u32(id).u8(kind).u16(x).u16(z).u8(0).u16(dx).u16(dz).u8(0).u16(0).u8(moveKind).u8(
        speed);
}
// Same head as Move, but the destination words are zero and a facing word comes before the move
// kind and speed, with a trailing zero word.
MessageBuilder Chase(DWORD id, BYTE kind, WORD x, WORD z, WORD direction, BYTE moveKind, BYTE speed)
{
    return MessageBuilder()
        .u8(0)
        .u32(id)
        .u8(kind)
        .u16(x)
        .u16(z)
        .u8(0)
        .u16(0)
        .u16(0)
        .u8(0)
        .u16(direction)
        .u8(moveKind)
        .u8(speed)
        .u16(0);
}
// Just the reported cell after the id and kind, followed by two zero bytes.
MessageBuilder Stop(DWORD id, BYTE kind, WORD x, WORD z)
{
    return MessageBuilder().u8(0).u32(id).u8(kind).u16(x).u16(z).u8(0).u8(0);
}
// Unlike the other builders, the kind comes first here, before the id; then the action, a zero
// word and the look byte.
MessageBuilder PetAction(BYTE kind, DWORD id, BYTE action, BYTE look)
{
    return MessageBuilder().u8(kind).u32(id).u8(action).u16(0).u8(look);
}
// The id and kind, framed by a zero byte before them and a zero dword after them.
MessageBuilder Remove(DWORD id, BYTE kind)
{
    return MessageBuilder().u8(0).u32(id).u8(kind).u32(0);
}

// Fixture with a fixed clock, a character package, an action table, two NPC type tables and a
// sound package. It also has a play hook and the own player standing at cell 100,100.
class ObjectMoveTest : public requests_test::RequestTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, and TearDown calls the base last, so request capture
        // surrounds everything the fixture installs.
        RequestTest::SetUp();
        // The global device is swapped for the recording one and put back in TearDown.
        saved = QuorGameEngine::g_pDirect3DDevice;
        QuorGameEngine::g_pDirect3DDevice = &device;
        QuorGameEngine::g_Device.SetD3DDevice(&device);
        QuorGameEngine::BuildSinTable();
        // A fixed clock, so the dwDeathTime checks can compare against g_dwCurTime exactly.
        QuorGameEngine::g_dwCurTime = 50000;

        // The shared characters plus the look body and the dying body go into one package file.
        // InitializeCharacter must report that one package loaded.
        std::vector<QuorTools::QpcCharacter> characters = Characters();
        characters.push_back(LookBody());
        characters.push_back(Body(kDyingBody, 63100));
        const std::string path = dir.Str() + "/chars.qpc";
        ASSERT_TRUE(QuorTools::WriteQpc(path, characters));
        const char* names[] = {path.c_str()};
        ASSERT_EQ(QuorGameEngine::InitializeCharacter(names, 1), 1);
        // Actions 0 idle, 1 hit, 2 walk, 3 run (two variants), 5 dying.
        Load(actionIndex, IndexFileWriter(2, 0)
                              .AddRow({{0, kIdle}})
                              .AddRow({{1, kAttack}})
                              .AddRow({{2, kWalk}})
                              .AddRow({{3, kWalk}})
                              .AddRow({{3, kIdle2}})
                              .AddRow({{5, kDying}}));
        // Built from the index just loaded. Every object made by Add points pAniTypeTable at this
        // table, so action 3 has two variants, which is the nActionSub 1 seen for the runner pet.
        actions.Build(&actionIndex);
        // Rows are type, body, 1, 0. Type 7 maps to body 790 here and to 4444 in the second table,
        // a body missing from the package.
        Load(g_idxNpcType, IndexFileWriter(4, 0)
                               .AddRow({{kLookType, kLookBody, 1, 0}})
                               .AddRow({{kSwapType, 1039, 1, 0}})
                               .AddRow({{7, 790, 1, 0}}));
        Load(g_idxNpcType2, IndexFileWriter(4, 0).AddRow({{kSwapType, kDyingBody, 1, 0}}).AddRow({{7, 4444, 1, 0}}));

        std::vector<QuorTools::QpkEntry> entries;
        // One short mono tone per sound id. The test compares played samples by pointer with
        // GetSound, so the tone content does not matter.
        for (int id : {kSoundMeshEffect, kSoundMeshChange, kSoundVanish}) {
            QuorTools::QpkEntry sound;
            sound.id = static_cast<std::uint32_t>(id);
            sound.type = QuorTools::kQpkSound;
            sound.data = QuorTools::MakeWave16(QuorTools::SineTone(2205, 1, 22050, 440.0, 0.25), 1, 22050);
            entries.push_back(sound);
        }
        const std::string sounds = dir.Str() + "/sounds.QPK";
        ASSERT_TRUE(QuorTools::WriteQpk(sounds, entries));
        // The last argument 0 keeps any driver choice already in the environment. Playback then
        // goes through the loopback device rather than real hardware.
        setenv("ALSOFT_DRIVERS", "null", 0);
        FmodUseLoopback(true);
        ASSERT_EQ(FSOUND_Init(44100, 32, 0), 1);
        const char* packages[] = {sounds.c_str()};
        ASSERT_EQ(QuorGameEngine::QuorPak::InitializeQuorPak(packages, 1), 1);
        // The game options are saved before the effect volume is changed, and TearDown restores
        // them.
        savedOption = g_GameOption;
        g_GameOption.dwEffectVolume = 10;
        // Records every sample the engine plays. The pet action test clears this list before each
        // message.
        FmodSetPlayHook([this](const FmodPlayRecord& record) { played.push_back(record.sample); });

        // The own player at 100,100 gives the monster-info request a reference point, and the
        // removal test checks that this entry survives.
        g_pMyCharEntry = Add(kOwnId, OBJ_PLAYER, 100, 100);
        g_MapManager.nMapId = 1;
        g_ClientApp.byAccountFlag = 0;
        // Set-up may queue messages, so the list is cleared here; tests then see only what the
        // handlers send.
        messages().clear();
    }
    void TearDown() override
    {
        // Pets are cleared before the world table drops its objects, and the play hook is cleared
        // before the sound system closes.
        g_PetManager.Clear();
        g_WorldObjectTable.RemoveAll();
        g_pMyCharEntry = nullptr;
        FmodSetPlayHook({});
        QuorGameEngine::QuorPak::UninitializeQuorPak();
        FSOUND_Close();
        FmodUseLoopback(false);
        g_GameOption = savedOption;
        g_ClientApp.byAccountFlag = 0;
        for (CIndexTable* table : {&g_idxNpcType, &g_idxNpcType2})
            table->Clear();
        QuorGameEngine::ReleaseCharacterAll();
        QuorGameEngine::CloseCharacterPakFileAll();
        QuorGameEngine::g_Device.SetD3DDevice(nullptr);
        QuorGameEngine::g_pDirect3DDevice = saved;
        RequestTest::TearDown();
    }

    // ASSERT_EQ inside a void helper only leaves this helper. SetUp carries on after a failed
    // load, with the failure recorded.
    static void Load(CIndexTable& table, const IndexFileWriter& writer)
    {
        const std::vector<std::uint8_t> bytes = writer.Bytes();
        ASSERT_EQ(table.LoadFromMemory(bytes.data(), bytes.size()), 1);
    }

    // A registered character with a body (790 unless told) at the cell, standing.
    CWorldObjectEntry* Add(DWORD id, BYTE kind, WORD x, WORD z, int body = 790, int mesh = 1)
    {
        auto* object = new CCharacter();
        object->byKind = kind;
        object->pAniTypeTable = &actions;
        object->SetModel(body, mesh, 0, kIdle);
        object->SetCell(x, z);
        object->SetAction(0, 0, 1.0f);
        CWorldObjectEntry* entry = g_WorldObjectTable.Add(id, kind, object);
        EXPECT_NE(entry, nullptr);
        if (entry == nullptr)
            delete object;
        return entry;
    }
    CPetInfo* AddOwnPet(WORD x, WORD z)
    {
        // The pet record belongs to the object through pfnFreeUserData, so removing the object
        // frees it. AddPet must return 1.
        CWorldObjectEntry* entry = Add(kPet, OBJ_PET, x, z);
        auto* record = new CPetInfo();
        record->dwPetId = kPet;
        entry->pObject->pUserData = record;
        entry->pObject->pfnFreeUserData = FreePetInfo;
        EXPECT_EQ(g_PetManager.AddPet(entry), 1);
        return record;
    }
    static CCharacter& Object(DWORD id, BYTE kind)
    {
        // Find's result is dereferenced without a check, so only ids that are still registered may
        // be passed.
        return *g_WorldObjectTable.Find(MakeObjectKey(id, kind))->pObject;
    }

    static void Send(WORD opcode, const MessageBuilder& body) { quortest::DispatchToHandler(opcode, body); }
    // The package's sample for an id, the same pointer the play hook records.
    static const FSOUND_SAMPLE* Sample(int id) { return QuorGameEngine::QuorPak::GetSound(id, 0); }

    RecordingDevice device;
    IDirect3DDevice9* saved = nullptr;
    ScopedTempDir dir;
    CIndexTable actionIndex;
    CAniTypeTable actions;
    sQuorGameEngine_CreateInfo savedOption{};
    std::vector<const FSOUND_SAMPLE*> played;
};

// Move kind 20 gives action 2 and 21 gives action 3, while kind 7 leaves action 0. Facing follows
// the step from the reported cell to the destination: +x is 0, +z is 90, -x is 180, -z is 270, and
// (+1,+1) is 45.
TEST_F(ObjectMoveTest, AMoveFacesItsDestinationWalksOrRunsAndStartsTheMove)
{
    struct Case {
        WORD dx, dz;
        BYTE moveKind;
        short facing;
        int action;
    };
    const Case cases[] = {
        {101, 100, 20, 0, 2},  {100, 101, 21, 90, 3}, {99, 100, 20, 180, 2},
        {100, 99, 20, 270, 2}, {101, 101, 20, 45, 2}, {110, 100, 7, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dz);
        // The monster is added at 90,90, away from the reported cell 100,100, so the move start
        // shows where the object stood. The clock moves 100 each case so that every dwDeathTime is
        // new.
        Add(kMonster, OBJ_MONSTER, 90, 90);
        QuorGameEngine::g_dwCurTime += 100;
        Send(SC_OBJECT_MOVE, Move(kMonster, OBJ_MONSTER, 100, 100, c.dx, c.dz, c.moveKind, 9));
        CCharacter& m = Object(kMonster, OBJ_MONSTER);
        EXPECT_EQ(Direction(m), c.facing);
        EXPECT_EQ(m.nAction, c.action);
        EXPECT_EQ(m.nActionSub, 0);
        // Cell z is stored negated in world vectors, so the cell (100,100) becomes (100, 0, -100).
        EXPECT_EQ(m.vLastReported, (Vector3{100.0f, 0.0f, -100.0f}));
        EXPECT_EQ(m.dwDeathTime, QuorGameEngine::g_dwCurTime);
        EXPECT_EQ(m.bMoving, 1);
        EXPECT_EQ(m.vMoveTarget.x, c.dx);
        EXPECT_EQ(m.vMoveTarget.z, -c.dz);
        // The move starts where the object stands; the reported start only measures a chase.
        EXPECT_EQ(m.vMoveStart.x, 90.0f);
        g_WorldObjectTable.RemoveByKey(MakeObjectKey(kMonster, OBJ_MONSTER));
    }
    EXPECT_TRUE(messages().empty());
    // Unknown and near: asked about; an own pet: left to its own control.
    Send(SC_OBJECT_MOVE, Move(kMonster, OBJ_MONSTER, 101, 100, 105, 100, 20, 9));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].opcode, CS_MONSTER_INFO);
    // A move for the own pet leaves bMoving at 0 and sends no request, so the message count stays
    // at 1.
    AddOwnPet(100, 100);
    Send(SC_OBJECT_MOVE, Move(kPet, OBJ_PET, 100, 100, 105, 100, 20, 9));
    EXPECT_EQ(Object(kPet, OBJ_PET).bMoving, 0);
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(ObjectMoveTest, PetsAnimateByTheirSpeedCappedAndTheSpecialRunnerThreeTimesFaster)
{
    struct Case {
        int body;
        BYTE moveKind;
        BYTE speed;
        float animation;
        int sub;
    };
    // Speed 9 gives animation 1.0, and 27 is capped at 2.0 for walk and run alike. Body 790
    // running on kind 21 triples the capped 2.0 to 6.0 and takes the second run variant, sub 1.
    const Case cases[] = {
        {1024, 21, 27, 2.0f, 0},
        {790, 21, 27, 6.0f, 1},
        {790, 20, 27, 2.0f, 0},
        {1024, 21, 9, 1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.body << " kind " << int(c.moveKind) << " speed " << int(c.speed));
        // Body 1024 is loaded with mesh 0 and the others with mesh 1.
        Add(kPet, OBJ_PET, 100, 100, c.body, c.body == 1024 ? 0 : 1);
        Send(SC_OBJECT_MOVE, Move(kPet, OBJ_PET, 100, 100, 110, 100, c.moveKind, c.speed));
        CCharacter& pet = Object(kPet, OBJ_PET);
        EXPECT_NEAR(quortest::AnimationSpeed(pet), c.animation, 1e-4);
        EXPECT_EQ(pet.nActionSub, c.sub);
        g_WorldObjectTable.RemoveByKey(MakeObjectKey(kPet, OBJ_PET));
    }
    // A monster keeps its own speed whatever the byte says.
    Add(kMonster, OBJ_MONSTER, 100, 100);
    Send(SC_OBJECT_MOVE, Move(kMonster, OBJ_MONSTER, 100, 100, 110, 100, 21, 27));
    EXPECT_NEAR(quortest::AnimationSpeed(Object(kMonster, OBJ_MONSTER)), 1.0f, 1e-4);
}

TEST_F(ObjectMoveTest, AStopPlacesWalksOrStandsByDistance)
{
    struct Case {
        BYTE kind;
        WORD x;
        bool placed;
        bool walks;
    };
    // From x 100, a monster stays put for a stop 5 away, walks to one 15 away and is placed at one
    // 25 away. A pet stays for 5 and is placed at 6.
    const Case cases[] = {
        {OBJ_MONSTER, 105, false, false}, {OBJ_MONSTER, 115, false, true}, {OBJ_MONSTER, 125, true, false},
        {OBJ_PET, 105, false, false},     {OBJ_PET, 106, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " to " << c.x);
        const DWORD id = c.kind == OBJ_PET ? kPet : kMonster;
        Add(id, c.kind, 100, 100);
        Send(SC_OBJECT_STOP, Stop(id, c.kind, c.x, 100));
        CCharacter& o = Object(id, c.kind);
        EXPECT_EQ(o.vPos.x, c.placed ? c.x : 100.0f);
        EXPECT_EQ(o.nAction, c.walks ? 2 : 0);
        EXPECT_EQ(o.bMoving, c.walks ? 1 : 0);
        if (c.walks) {
            EXPECT_EQ(o.vMoveTarget.x, c.x);
        }
        g_WorldObjectTable.RemoveByKey(MakeObjectKey(id, c.kind));
    }
}

TEST_F(ObjectMoveTest, AChaseOnAWalkerChangesOnlyItsSpeedAndPlacesAStandingOne)
{
    // The monster starts walking toward 120, and is then moved by hand to 102 so that its progress
    // differs from the report.
    Add(kMonster, OBJ_MONSTER, 100, 100);
    Send(SC_OBJECT_MOVE, Move(kMonster, OBJ_MONSTER, 100, 100, 120, 100, 20, 9));
    CCharacter& m = Object(kMonster, OBJ_MONSTER);
    m.vPos.x = 102.0f;
    // Reported progress is 103 against the last report of 100, three cells, while the object moved
    // two. That gives 3 / 2 = 1.5.
    Send(SC_OBJECT_CHASE, Chase(kMonster, OBJ_MONSTER, 103, 100, 270, 21, 9));
    // Reported 3 cells on while it went 2: 1.5; position, facing, action and the move stay.
    EXPECT_NEAR(quortest::AnimationSpeed(m), 1.5f, 1e-4);
    EXPECT_EQ(m.vPos.x, 102.0f);
    EXPECT_EQ(Direction(m), 0);
    EXPECT_EQ(m.nAction, 2);
    EXPECT_EQ(m.vMoveTarget.x, 120.0f);
    EXPECT_EQ(m.vLastReported.x, 103.0f);

    // Put back to standing, the next chase places the monster at the reported cell. It turns to
    // the chase's 270 and runs on action 3 without starting a move.
    m.SetAction(0, 0, 1.0f);
    Send(SC_OBJECT_CHASE, Chase(kMonster, OBJ_MONSTER, 110, 104, 270, 21, 9));
    EXPECT_EQ(m.vPos, (Vector3{110.0f, 0.0f, -104.0f}));
    EXPECT_EQ(Direction(m), 270);
    EXPECT_EQ(m.nAction, 3);
    EXPECT_EQ(m.bMoving, 0);
    EXPECT_EQ(m.vLastReported, (Vector3{110.0f, 0.0f, -104.0f}));
}

TEST_F(ObjectMoveTest, PetActionsChangeLooksAndPlayDeathsAndHits)
{
    struct Case {
        const char* name;
        BYTE kind;
        BYTE type;
        BYTE oldLook;
        BYTE action;
        BYTE look;
        bool ownPet;
        int mesh; // -1: not looked at
        int meshEffect; // -1: not looked at
        std::vector<int> sounds;
        int nAction;
        int subKind2;
    };
    // A look byte holds the mesh in its high nibble and the mesh effect in its low one. So 0x23
    // means mesh 2 with effect 3, and 0x15 means mesh 1 with effect 5.
    const Case cases[] = {
        {"look byte 0 changes nothing", OBJ_MONSTER, kLookType, 0x13, 0, 0x00, false, 1, -1, {}, 0, 0x13},
        {"0x13 to 0x23: mesh 2 with its effect",
         OBJ_MONSTER,
         kLookType,
         0x13,
         0,
         0x23,
         false,
         2,
         3,
         {kSoundMeshEffect},
         0,
         0x23},
        {"0x13 to 0x15: the same mesh, no sound", OBJ_MONSTER, kLookType, 0x13, 0, 0x15, false, 1, 5, {}, 0, 0x15},
        {"0x23 to 0x13: another mesh", OBJ_MONSTER, kLookType, 0x23, 0, 0x13, false, 1, 3, {kSoundMeshChange}, 0, 0x13},
        {"a type without a row keeps its look", OBJ_MONSTER, 99, 0x13, 0, 0x23, false, 1, -1, {}, 0, 0x13},
        {"action 24 on a monster", OBJ_MONSTER, kLookType, 255, 24, 255, false, -1, -1, {}, 1, 255},
        {"action 26 on another player's pet", OBJ_PET, kLookType, 0, 26, 255, false, -1, -1, {}, 1, 0},
        {"action 27 on an own pet: nothing", OBJ_PET, kLookType, 0, 27, 255, true, -1, -1, {}, 0, 0},
        {"death of type 184: its effect and sound",
         OBJ_MONSTER,
         184,
         255,
         3,
         255,
         false,
         -1,
         -1,
         {kSoundVanish},
         5,
         255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DWORD id = c.kind == OBJ_PET ? kPet : kMonster;
        // The object starts on the mesh of its old look: 0x13 gives 1 and 0x23 gives 2. The value
        // 255 stands for no look and falls back to mesh 1.
        const int mesh = c.oldLook == 255 ? 1 : c.oldLook >> 4;
        Add(id, c.kind, 101, 100, kLookBody, mesh);
        CCharacter& o = Object(id, c.kind);
        o.bySubKind = c.type;
        o.bySubKind2 = c.oldLook;
        o.bMoving = 1;
        // Only the own-pet case registers a pet record. For it, action 27 is expected to leave
        // nAction at 0.
        if (c.ownPet) {
            auto* record = new CPetInfo();
            record->dwPetId = id;
            o.pUserData = record;
            o.pfnFreeUserData = FreePetInfo;
            g_PetManager.AddPet(g_WorldObjectTable.Find(MakeObjectKey(id, c.kind)));
            o.SetAction(0, 0, 1.0f);
        }
        // Only sounds from this one message are compared. Every case expects either none or
        // exactly one sample.
        played.clear();
        Send(SC_PET_ACTION, PetAction(c.kind, id, c.action, c.look));
        if (c.mesh >= 0) {
            EXPECT_EQ(o.model.GetMeshType(), c.mesh);
        }
        if (c.meshEffect >= 0) {
            EXPECT_EQ(o.model.GetMeshEffectIndex(), c.meshEffect);
        }
        std::vector<const FSOUND_SAMPLE*> want;
        for (int sound : c.sounds)
            want.push_back(Sample(sound));
        EXPECT_EQ(played, want);
        EXPECT_EQ(o.nAction, c.nAction);
        EXPECT_EQ(o.bySubKind2, c.subKind2);
        // The pet map is emptied before the object goes, so no registered pet points at a removed
        // entry.
        g_PetManager.Clear();
        g_WorldObjectTable.RemoveByKey(MakeObjectKey(id, c.kind));
    }
}

TEST_F(ObjectMoveTest, DeathsSwapTheFlaggedAccountsModelAndOwnPetsLeaveThePetMap)
{
    struct Case {
        const char* name;
        BYTE flag;
        DWORD map;
        BYTE type;
        BYTE grade;
        int body;
        float scale;
    };
    // With the account flag set, death swaps to the type's body from g_idxNpcType2. The scale
    // depends on the map and grade: map 11 grade 1 gives 1.7, map 1 grade 2 gives 1.2, and map 11
    // with no grade gives 0.85 from the living body 1039.
    const Case cases[] = {
        {"map 11, grade 1", 1, 11, kSwapType, 1, kDyingBody, 1.7f},
        {"map 11, no grade: by the living body 1039", 1, 11, kSwapType, 0, kDyingBody, 0.85f},
        {"map 1, grade 2", 1, 1, kSwapType, 2, kDyingBody, 1.2f},
        {"no account flag", 0, 1, kSwapType, 2, 790, 1.0f},
        {"a dying body the packages lack", 1, 1, 7, 2, 790, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_ClientApp.byAccountFlag = c.flag;
        g_MapManager.nMapId = c.map;
        Add(kMonster, OBJ_MONSTER, 101, 100);
        CCharacter& m = Object(kMonster, OBJ_MONSTER);
        m.bySubKind = c.type;
        m.byMonsterGrade = c.grade;
        // One entry is put in the effect table so that the death's clearing of it shows.
        m.effectTable[5] = {1, 100};
        Send(SC_PET_ACTION, PetAction(OBJ_MONSTER, kMonster, 3, 255));
        EXPECT_EQ(m.model.GetCharID(), c.body);
        EXPECT_FLOAT_EQ(m.model.GetLocalScale().x, c.scale);
        EXPECT_EQ(m.nAction, 5);
        EXPECT_EQ(m.nNextAction, 5);
        EXPECT_EQ(m.byState, 3);
        EXPECT_TRUE(m.effectTable.empty());
        g_WorldObjectTable.RemoveByKey(MakeObjectKey(kMonster, OBJ_MONSTER));
    }
    // The own pet's death takes it out of the pet map but leaves its object in the world table,
    // stamped with the current time and on the dying action.
    AddOwnPet(101, 100);
    Send(SC_PET_ACTION, PetAction(OBJ_PET, kPet, 3, 255));
    EXPECT_EQ(g_PetManager.FindPet(kPet), nullptr);
    EXPECT_EQ(Object(kPet, OBJ_PET).dwDeathTime, QuorGameEngine::g_dwCurTime);
    EXPECT_EQ(Object(kPet, OBJ_PET).nAction, 5);
}

TEST_F(ObjectMoveTest, ActionSevenPlacesTheAppearEffectOfItsSizeAtTheObject)
{
    // A package holding the single effect 700, which is installed in whichever appear slot the
    // case expects.
    QuorTools::EffectPak pak;
    QuorTools::EffectPakEntry entry;
    entry.id = 700;
    entry.record.recordId = 700;
    entry.record.name = "grow";
    pak.entries.push_back(entry);
    const std::string path = dir.Str() + "/effects.qpe";
    ASSERT_TRUE(QuorTools::WriteEffectPak(path, pak));
    ASSERT_EQ(QuorGameEngine::g_EffectManager.Initialize(&device, 0, 0), 1);
    ASSERT_EQ(QuorGameEngine::g_EffectManager.LoadQuorEffectPackage(path.c_str(), 1), 1);
    QuorGameEngine::EFFECT* grow = QuorGameEngine::g_EffectManager.GetEffect(700);
    ASSERT_NE(grow, nullptr);
    struct Case {
        float half;
        int effect;
    };
    // Bounds sized (2h, 2h, 2h): lengths 3.46, 6.93 and 10.39.
    const Case cases[] = {{1.0f, 0}, {2.0f, 1}, {3.0f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.half);
        // Only the appear effect of the expected size exists: an object that asks for another
        // gets none.
        for (int i = 0; i < 3; ++i)
            QuorGameEngine::g_EffectManager.SetAppearEffect(i, i == c.effect ? grow : nullptr);
        Add(kMonster, OBJ_MONSTER, 101, 100);
        CCharacter& m = Object(kMonster, OBJ_MONSTER);
        // The object is turned first so that its world matrix differs from identity, which makes
        // the m[0][0] comparison meaningful.
        m.SetDirection(90);
        m.bbLocal = {{-c.half, -c.half, -c.half}, {c.half, c.half, c.half}};
        Send(SC_PET_ACTION, PetAction(OBJ_MONSTER, kMonster, 7, 255));
        EXPECT_EQ(m.byState, 7);
        ASSERT_EQ(m.extraEffects.size(), 1u);
        const QuorGameEngine::EFFECTPACKAGEPAIR* pair = m.extraEffects.front().Get();
        ASSERT_NE(pair, nullptr);
        // A copy of the turned transform, not a link to it.
        EXPECT_EQ(pair->pParentTM, nullptr);
        // The effect's translation x equals the object's cell x of 101.
        EXPECT_FLOAT_EQ(pair->matWorld.m[3][0], 101.0f);
        EXPECT_FLOAT_EQ(pair->matWorld.m[0][0], m.matWorld.m[0][0]);
        g_WorldObjectTable.RemoveByKey(MakeObjectKey(kMonster, OBJ_MONSTER));
    }
    // The effect manager is initialised in this test alone, and released here for the same reason.
    QuorGameEngine::g_EffectManager.Release();
}

TEST_F(ObjectMoveTest, RemovalSparesTheOwnCharacterAndTakesOwnPetsOutOfThePetMapFirst)
{
    Add(kMonster, OBJ_MONSTER, 101, 100);
    // The table's free count is taken before removal, so the freed slot shows as one more.
    const std::size_t free = g_WorldObjectTable.GetFreeCount();
    Send(SC_OBJECT_REMOVE, Remove(kMonster, OBJ_MONSTER));
    EXPECT_EQ(g_WorldObjectTable.Find(MakeObjectKey(kMonster, OBJ_MONSTER)), nullptr);
    EXPECT_EQ(g_WorldObjectTable.GetFreeCount(), free + 1);
    // Removing a monster that is already gone must leave the table alone.
    Send(SC_OBJECT_REMOVE, Remove(kMonster, OBJ_MONSTER));

    // The own character's removal is ignored: g_pMyCharEntry and its table entry stay.
    Send(SC_OBJECT_REMOVE, Remove(kOwnId, OBJ_PLAYER));
    ASSERT_NE(g_pMyCharEntry, nullptr);
    EXPECT_EQ(g_WorldObjectTable.Find(MakeObjectKey(kOwnId, OBJ_PLAYER)), g_pMyCharEntry);

    AddOwnPet(101, 100);
    Send(SC_OBJECT_REMOVE, Remove(kPet, OBJ_PET));
    EXPECT_EQ(g_PetManager.FindPet(kPet), nullptr);
    EXPECT_EQ(g_WorldObjectTable.Find(MakeObjectKey(kPet, OBJ_PET)), nullptr);
}

TEST_F(ObjectMoveTest, WarpsAskAboutMonstersAndPetsAndTheGaugeFollowsTheStatus)
{
    // Warps for a monster, a pet and an NPC give only two requests: monster info, then pet info.
    // The NPC warp sends nothing.
    for (BYTE kind : {OBJ_MONSTER, OBJ_PET, OBJ_NPC})
        Send(SC_PET_WARP,
             MessageBuilder().u8(0).u32(0).u32(0x01020304).u8(kind).u16(0).u16(0).u8(0).u16(0).u8(0).u8(0));
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0].opcode, CS_MONSTER_INFO);
    EXPECT_EQ(messages()[1].opcode, CS_PET_INFO);
    // The pet info body starts with the warp's second dword 0x01020304, low byte first. Four bytes
    // print as 11 characters.
    EXPECT_EQ(requests_test::HexText(messages()[1].body).substr(0, 11), "04 03 02 01");

    Add(kMonster, OBJ_MONSTER, 101, 100);
    // Status layout: id, kind, gauge, gauge maximum and a closing byte.
    Send(SC_OBJECT_STATUS, MessageBuilder().u32(kMonster).u8(OBJ_MONSTER).u16(40).u16(90).u8(0));
    EXPECT_EQ(Object(kMonster, OBJ_MONSTER).wGauge, 40);
    EXPECT_EQ(Object(kMonster, OBJ_MONSTER).wGaugeMax, 90);
    // Cut short: nothing.
    Send(SC_OBJECT_STATUS, MessageBuilder().u32(kMonster).u8(OBJ_MONSTER).u16(10));
    EXPECT_EQ(Object(kMonster, OBJ_MONSTER).wGauge, 40);
}

// --- NPC shop goods ----------------------------------------------------------------------

QuorTools::WireItem ShopItem(BYTE itemClass)
{
    QuorTools::WireItem item;
    // The id is 1000 plus the class, so every read-back item shows which class layout it went
    // through.
    item.wItemId = static_cast<std::uint16_t>(1000 + itemClass);
    item.byClass = itemClass;
    item.bySubClass = 2;
    item.wTypeId = 9000;
    item.strName = "goods";
    item.dwPrice = 123456;
    item.wState = 4;
    item.byReqClass = 3;
    item.wCount = 7;
    item.byGrade = 2;
    return item;
}

// Header: byte 1, dword 2, byte 3, then a count word. A count of -1 writes the real number of
// items; any other count lets the header disagree with the body.
MessageBuilder ShopBody(const std::vector<std::pair<QuorTools::WireItem, BYTE>>& items, int count = -1)
{
    MessageBuilder b;
    b.u8(1).u32(2).u8(3).u16(static_cast<WORD>(count < 0 ? static_cast<int>(items.size()) : count));
    for (const auto& [item, slot] : items)
        b.raw(QuorTools::BuildNpcShopItem(item, slot));
    return b;
}

TEST(NpcShopItem, EveryTailClassReadsItsOwnLayoutFieldByField)
{
    QuorTools::WireItem weapon = ShopItem(1);
    std::uint16_t value = 11;
    // The sixteen fields get 11 to 26 in this order. So wReqEnergy, the fifth, is 15, wDurability,
    // the sixth, is 16, and wManaRegen, the last, is 26.
    for (std::uint16_t* field : {&weapon.wReqLevel, &weapon.wReqDexterity, &weapon.wReqStrength, &weapon.wReqStamina,
                                 &weapon.wReqEnergy, &weapon.wDurability, &weapon.wMaxDurability, &weapon.wDamage,
                                 &weapon.wDefense, &weapon.wAttackRating, &weapon.wAttackSpeed, &weapon.wAttackRange,
                                 &weapon.wLife, &weapon.wMana, &weapon.wLifeRegen, &weapon.wManaRegen})
        *field = value++;
    weapon.byExtraB = 40;
    weapon.byCritical = 41;
    weapon.byGrade = 42;
    weapon.byLook = 43;
    weapon.wShopValue = 0x7777;
    weapon.byImbueCount = 44;
    // The seal copies the weapon and adds the four absorb fields. The weapon case expects
    // wLifeAbsorb 0, so class 1 carries no absorbs.
    QuorTools::WireItem seal = weapon;
    seal.wItemId = 1009;
    seal.byClass = 9;
    seal.wLifeAbsorb = 51;
    seal.wDamageAbsorb = 52;
    seal.wDefenseAbsorb = 53;
    seal.wRatingAbsorb = 54;
    QuorTools::WireItem robe = ShopItem(12);
    robe.byUnused = 9;
    robe.wDurability = 30;
    robe.wMaxDurability = 31;
    QuorTools::WireItem charm = ShopItem(15);
    charm.byExtraB = 6;
    charm.wDurability = 32;
    charm.wMaxDurability = 33;
    QuorTools::WireItem food = ShopItem(16);
    food.wExtraA = 61;
    food.byExtraF = 62;
    food.wExtraC = 63;
    food.byWildnessDecrease = 64;
    food.wLife = 65;
    QuorTools::WireItem gem = ShopItem(18);
    gem.byImbueCount = 8;
    QuorTools::WireItem scroll = ShopItem(20);
    scroll.byOptionKind2 = 5;
    scroll.dwOptionValue = 0x01020304;
    QuorTools::WireItem potion = ShopItem(23);
    potion.wLife = 70;
    potion.wMana = 71;
    QuorTools::WireItem ticket = ShopItem(27);
    ticket.byLotteryState = 2;
    ticket.dwLotteryDraw = 81;
    ticket.byLotteryNumbers[0] = 1;
    ticket.byLotteryNumbers[3] = 4;
    ticket.dwLotteryPrize = 82;
    QuorTools::WireItem pass = ShopItem(32);
    pass.wUseKind = 3;
    pass.wDurability = 34;
    pass.wMaxDurability = 35;
    pass.dwOptionValue = 99;
    QuorTools::WireItem plain = ShopItem(10);

    // Each item read alone ends exactly at its last byte, its fields where they belong.
    struct Case {
        const QuorTools::WireItem* wire;
        std::function<void(const sItem&)> check;
    };
    const Case cases[] = {
        {&weapon,
         [](const sItem& i) {
             EXPECT_EQ(i.wReqLevel, 11);
             EXPECT_EQ(i.wReqEnergy, 15);
             EXPECT_EQ(i.byExtraB, 40);
             EXPECT_EQ(i.wDurability, 16);
             EXPECT_EQ(i.wManaRegen, 26);
             EXPECT_EQ(i.byCritical, 41);
             EXPECT_EQ(i.byGrade, 42);
             EXPECT_EQ(i.byLook, 43);
             EXPECT_EQ(i.byImbueCount, 44);
             EXPECT_EQ(i.wLifeAbsorb, 0);
         }},
        {&seal,
         [](const sItem& i) {
             EXPECT_EQ(i.byImbueCount, 44);
             EXPECT_EQ(i.wLifeAbsorb, 51);
             EXPECT_EQ(i.wRatingAbsorb, 54);
         }},
        {&robe,
         [](const sItem& i) {
             EXPECT_EQ(i.wDurability, 30);
             EXPECT_EQ(i.wMaxDurability, 31);
             EXPECT_EQ(i.byExtraB, 0);
         }},
        {&charm,
         [](const sItem& i) {
             EXPECT_EQ(i.byExtraB, 6);
             EXPECT_EQ(i.wMaxDurability, 33);
         }},
        {&food,
         [](const sItem& i) {
             EXPECT_EQ(i.wExtraA, 61);
             EXPECT_EQ(i.byExtraF, 62);
             EXPECT_EQ(i.wExtraC, 63);
             EXPECT_EQ(i.byWildnessDecrease, 64);
             EXPECT_EQ(i.wLife, 65);
         }},
        {&gem, [](const sItem& i) { EXPECT_EQ(i.byImbueCount, 8); }},
        {&scroll,
         [](const sItem& i) {
             EXPECT_EQ(i.byOptionKind2, 5);
             EXPECT_EQ(i.dwOptionValue, 0x01020304u);
         }},
        {&potion,
         [](const sItem& i) {
             EXPECT_EQ(i.wLife, 70);
             EXPECT_EQ(i.wMana, 71);
         }},
        {&ticket,
         [](const sItem& i) {
             EXPECT_EQ(i.byLotteryState, 2);
             EXPECT_EQ(i.dwLotteryDraw, 81u);
             EXPECT_EQ(i.byLotteryNumbers[0], 1);
             EXPECT_EQ(i.byLotteryNumbers[3], 4);
             EXPECT_EQ(i.dwLotteryPrize, 82u);
         }},
        {&pass,
         [](const sItem& i) {
             EXPECT_EQ(i.wUseKind, 3);
             EXPECT_EQ(i.wDurability, 34);
             EXPECT_EQ(i.wMaxDurability, 35);
             EXPECT_EQ(i.dwOptionValue, 99u);
         }},
        {&plain, [](const sItem& i) { EXPECT_EQ(i.wDurability, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.wire->byClass));
        CPacket packet;
        // Each item is framed alone as an SC_NPC_SHOP body in slot 17. Reading must end exactly at
        // the body length without the packet turning short.
        MessageBuilder().raw(QuorTools::BuildNpcShopItem(*c.wire, 17)).Frame(packet, SC_NPC_SHOP);
        sItem item;
        ReadNpcShopItem(item, packet);
        EXPECT_FALSE(packet.IsShort());
        EXPECT_EQ(packet.GetReadPos(), packet.GetBodyLength());
        EXPECT_EQ(item.wItemId, 1000 + c.wire->byClass);
        EXPECT_EQ(item.byClass, c.wire->byClass);
        EXPECT_EQ(item.bySubClass, 2);
        EXPECT_EQ(item.wTypeId, 9000);
        EXPECT_EQ(item.strName, "goods");
        EXPECT_EQ(item.dwPrice, 123456u);
        EXPECT_EQ(item.wState, 4);
        EXPECT_EQ(item.byReqClass, 3);
        EXPECT_EQ(item.nCount, 7);
        EXPECT_EQ(item.bySlot, 17);
        // Most of the lower-class items here are copies of the weapon, whose grade is 42, so the
        // common grade 2 is checked only for classes above 9.
        if (c.wire->byClass > 9) {
            EXPECT_EQ(item.byGrade, 2);
        }
        c.check(item);
    }
}

TEST_F(ObjectMoveTest, TheShopFillsItsGridRefusesSlotsBeyondItAndStopsWhereTheBodyEnds)
{
    // The grid is 6 x 11: slot 66 is beyond it and its item must go without a leak.
    // Two goods for slot 65: the later one stays, the earlier one goes without a leak.
    Send(SC_NPC_SHOP, ShopBody({{ShopItem(1), 0}, {ShopItem(20), 65}, {ShopItem(16), 65}, {ShopItem(10), 66}}));
    // Entry 3 of the local player's containers is the shop grid the message fills.
    CItemContainer* grid = g_LocalPlayer.pContainer[3];
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->bActive, 1);
    ASSERT_NE(grid->GetItem(0), nullptr);
    EXPECT_EQ(grid->GetItem(0)->byClass, 1);
    EXPECT_EQ(grid->GetItem(0)->byContainerType, ITEMBOX_NPC_TRADE);
    ASSERT_NE(grid->GetItem(65), nullptr);
    EXPECT_EQ(grid->GetItem(65)->byClass, 16);
    // The shop's windows, then the bag's.
    std::vector<int> opened;
    for (const auto& [wnd, value] : windows())
        opened.push_back(wnd);
    const auto shop = std::find(opened.begin(), opened.end(), WND_NPC_TRADE);
    EXPECT_NE(shop, opened.end());
    // The inventory window must show up after the NPC trade window in the order the windows were
    // touched.
    EXPECT_NE(std::find(shop, opened.end(), WND_INVENTORY), opened.end());

    // A count beyond the body: the two items there, nothing zeroed after them.
    NpcShopMessage message;
    CPacket packet;
    // The header claims 65535 items while the body holds two. The reader keeps the claimed count
    // but stops where the body ends.
    ShopBody({{ShopItem(20), 1}, {ShopItem(27), 2}}, 65535).Frame(packet, SC_NPC_SHOP);
    ASSERT_TRUE(Read(packet, message));
    EXPECT_EQ(message.wCount, 65535);
    ASSERT_EQ(message.items.size(), 2u);
    EXPECT_EQ(message.items[1]->byClass, 27);
    // A last item cut short is dropped.
    NpcShopMessage cut;
    CPacket shortPacket;
    const MessageBuilder whole = ShopBody({{ShopItem(20), 1}, {ShopItem(27), 2}});
    // Three bytes are cut from the end, which breaks the second item. Only the first item is kept,
    // and Read still succeeds.
    whole.Cut(whole.Size() - 3).Frame(shortPacket, SC_NPC_SHOP);
    ASSERT_TRUE(Read(shortPacket, cut));
    EXPECT_EQ(cut.items.size(), 1u);
    // After the shop messages, the test frees the local player's containers itself. It skips the
    // quick slot, store sales and every entry from the tooltip entry on.
    for (int index = 0; index < CLocalPlayer::CONTAINER_COUNT; ++index) {
        if (index != CLocalPlayer::QUICK_SLOT_ENTRY && index < CLocalPlayer::ITEM_TOOLTIP_ENTRY &&
            index != CLocalPlayer::STORE_SALES_ENTRY)
            delete g_LocalPlayer.pContainer[index];
    }
}

} // namespace
