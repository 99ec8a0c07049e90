// Objects entering view: other players, monsters, NPCs and other players' pets, on writer-built
// characters, the recording device, the real registry and pools, with the registry's rules
// checked after every message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../requests/RequestCapture.h"
#include "CharacterFixture.h"
#include "HandlerCalls.h"
#include "MessageBuilder.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "WorldRegistryCheck.h"
#include "d3d9/RecordingDevice.h"
#include "handlers/PacketHandlers.h"
#include "handlers/ServerMessages.h"
#include "handlers/SpawnHandlers.h"
#include "interface/LocalPlayer.h"
#include "interface/windows/CommunityWindow.h"
#include "net/Packet.h"
#include "world/CharacterPool.h"
#include "world/EquipmentLook.h"
#include "world/NpcInfo.h"
#include "world/PetManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/IndexFileWriter.h"
#include "writers/SpawnEntryWriter.h"

namespace {

using namespace CharFixture;
using quortest::MessageBuilder;
using requests_test::kOwnId;

// Every player id used here is at least 400000000; the single-message test shows that 399999999 is
// refused.
constexpr DWORD kPlayerA = 400000101;
constexpr DWORD kPlayerB = 400000102;
constexpr DWORD kPlayerC = 400000103;
// These type bytes have to match the rows loaded into g_idxNpcType and g_idxFuncNpcType in SetUp.
// A type with no row, such as 99 or 251, is the test case for a missing row.
constexpr BYTE kMonsterType = 10;
constexpr BYTE kPetType = 20;
constexpr BYTE kNpcType = 30;
constexpr BYTE kNpcNoMesh = 31;

// Each field defaults to a value the handlers accept, so a case only has to set the fields its
// test is about.
struct PlayerCase {
    DWORD id = kPlayerA;
    WORD x = 100;
    WORD z = 100;
    BYTE posture = 0;
    BYTE playerClass = 1;
    std::string name = "other";
    DWORD fame = 200;
    BYTE store = 0;
    std::vector<BYTE> marks;
    DWORD guildId = 0;
    BYTE warState = 0;
    DWORD partyId = 0;
    WORD weapon = 0;
    BYTE auraKind = 0;
    BYTE auraLevel = 0;
    BYTE hidden = 0;
};

// The PlayerCase is turned into the writer's wire form and its bytes are appended to the message.
// withMap chooses between the single-message layout and the list layout. Fields the case does not
// carry, such as guild names and war text, take the writer's own defaults, and the tests expect
// those defaults.
void PutPlayer(MessageBuilder& b, const PlayerCase& p, bool withMap)
{
    // The party leader is always the player itself. This is why a player with a party reads back
    // its own id as dwPartyLeaderId.
    QuorTools::WirePlayer wire{.id = p.id,
                               .x = p.x,
                               .z = p.z,
                               .posture = p.posture,
                               .playerClass = p.playerClass,
                               .name = p.name,
                               .fame = p.fame,
                               .store = p.store,
                               .auraKind = p.auraKind,
                               .auraLevel = p.auraLevel,
                               .marks = p.marks,
                               .guildId = p.guildId,
                               .warState = p.warState,
                               .partyId = p.partyId,
                               .partyLeaderId = p.id,
                               .hidden = p.hidden};
    // Only the first equipment slot is set from the case; the handler stores it in
    // sPlayerLook::wEquipType[0].
    wire.equipType[0] = p.weapon;
    // Each grade equals its slot index, so a test can check any slot. For example, byEquipGrade[5]
    // must read 5.
    for (int slot = 0; slot < LOOK_SLOT_COUNT; ++slot)
        wire.equipGrade[slot] = static_cast<std::uint8_t>(slot);
    QuorTools::Bytes bytes;
    QuorTools::AppendPlayer(bytes, wire, withMap);
    b.raw(bytes);
}

// The list body is a result byte of 0, a 32-bit map id and a 16-bit entry count, followed by the
// entries without their own map field.
MessageBuilder PlayerList(const std::vector<PlayerCase>& players, DWORD mapId = 1)
{
    MessageBuilder b;
    // The count comes from the vector size, so a truncated message still announces every entry.
    b.u8(0).u32(mapId).u16(static_cast<WORD>(players.size()));
    for (const PlayerCase& p : players)
        PutPlayer(b, p, false);
    return b;
}

// The single message is a result byte followed by one entry that carries its own map field.
MessageBuilder PlayerInfo(const PlayerCase& p)
{
    MessageBuilder b;
    b.u8(0);
    PutPlayer(b, p, true);
    return b;
}

// With the defaults, a case is a living monster of a type that has a row, placed on a nearby cell.
struct MonsterCase {
    DWORD id = 1;
    BYTE type = kMonsterType;
    WORD x = 100;
    BYTE state = 0;
    BYTE grade = 0;
    // 255 is the default look byte. The monster test expects it to give the type's own model with
    // mesh type 1.
    BYTE look = 255;
};

// Unlike players and NPCs, monster entries here are always written without a map field.
void PutMonster(MessageBuilder& b, const MonsterCase& m)
{
    QuorTools::Bytes bytes;
    QuorTools::AppendMonster(
        bytes, {.id = m.id, .type = m.type, .x = m.x, .state = m.state, .grade = m.grade, .look = m.look}, false);
    b.raw(bytes);
}

// The count may differ from the entries written: a message holds at most about 120 entries.
MessageBuilder MonsterList(const std::vector<MonsterCase>& monsters, DWORD mapId = 1, int count = -1)
{
    MessageBuilder b;
    // A negative count means the real number of entries is written. Any other count is written as
    // given, so it can exceed the entries that follow.
    b.u8(0).u32(mapId).u16(static_cast<WORD>(count < 0 ? monsters.size() : static_cast<std::size_t>(count)));
    for (const MonsterCase& m : monsters)
        PutMonster(b, m);
    return b;
}

// The flag is always NPCFLAG_DESTRUCTIBLE. The record's name and the kept fields come from the
// writer's defaults, which the NPC test checks.
void PutNpc(MessageBuilder& b, DWORD id, BYTE type, bool withMap, WORD x = 100)
{
    QuorTools::Bytes bytes;
    QuorTools::AppendNpc(bytes, {.id = id, .type = type, .flag = NPCFLAG_DESTRUCTIBLE, .x = x}, withMap);
    b.raw(bytes);
}

// By default the pet belongs to kPlayerA and uses a model type with a row. The pet tests therefore
// register kPlayerA first, so the owner is present.
struct PetCase {
    DWORD id = 700;
    BYTE modelType = kPetType;
    DWORD owner = kPlayerA;
    BYTE petClass = 1;
    WORD skin = 0;
};

void PutPet(MessageBuilder& b, const PetCase& p)
{
    QuorTools::Bytes bytes;
    QuorTools::WirePet wire{.id = p.id, .modelType = p.modelType, .ownerId = p.owner, .petClass = p.petClass};
    // Equipment slot 5 carries the skin that a class 4 pet of model type 0 wears.
    wire.equip[5] = p.skin;
    QuorTools::AppendPet(bytes, wire);
    b.raw(bytes);
}

// Unlike PlayerList and MonsterList, the map id here is fixed at 1.
MessageBuilder PetList(const std::vector<PetCase>& pets)
{
    MessageBuilder b;
    b.u8(0).u32(1).u16(static_cast<WORD>(pets.size()));
    for (const PetCase& p : pets)
        PutPet(b, p);
    return b;
}

// Each test gets the recording device as the engine's device, index tables built in memory, and
// fresh player, monster and pet pools. The pools hold 20, 50 and 10 objects.
class SpawnTest : public requests_test::RequestTest {
protected:
    // The base SetUp runs first, and TearDown reverses these steps in the opposite order.
    void SetUp() override
    {
        requests_test::RequestTest::SetUp();
        // The global device pointer is saved, so TearDown can restore whatever the surrounding
        // program had installed.
        saved = QuorGameEngine::g_pDirect3DDevice;
        QuorGameEngine::g_pDirect3DDevice = &device;
        QuorGameEngine::g_Device.SetD3DDevice(&device);
        // The sine table is built before any character is made, since placing objects uses the
        // engine's fast math.
        QuorGameEngine::BuildSinTable();
        install.Load();
        // Each row begins with its key. Player classes 1, 2 and 4 have rows, and the tests read
        // 790 and 867 back as character ids for classes 1 and 2. Class 3 deliberately has no row.
        Load(g_idxMainCharType,
             IndexFileWriter(5, 0).AddRow({{1, 0, 790, 1, 0}}).AddRow({{2, 0, 867, 1, 0}}).AddRow({{4, 0, 906, 1, 0}}));
        // Monster and pet model types are both keyed in this table. Types 99 and 251 are left out
        // on purpose.
        Load(g_idxNpcType, IndexFileWriter(4, 0)
                               .AddRow({{kMonsterType, kThrower, 1, 0}})
                               .AddRow({{155, kThrower, 1, 0}})
                               .AddRow({{kPetType, 1024, 0, 0}})
                               .AddRow({{250, 1024, 0, 0}})
                               .AddRow({{0, 1024, 0, 0}}));
        Load(g_idxFuncNpcType,
             IndexFileWriter(4, 0).AddRow({{kNpcType, 1136, 1, 0}}).AddRow({{kNpcNoMesh, 1136, 7, 0}}));
        Load(g_idxMugongList, IndexFileWriter(10, 0).AddRow({{150, 2, 0, 0, 0, 0, 0, 0, 0, 4500}}));
        // The tests depend on these exact capacities. For example, the 50-object monster pool
        // gives the 45 usable objects counted in the monster test.
        ASSERT_TRUE(g_PlayerPool.Create(20));
        ASSERT_TRUE(g_MonsterPool.Create(50));
        ASSERT_TRUE(g_PetPool.Create(10));
        // The name colour code reads the community lists, so the local player needs a community
        // window.
        g_LocalPlayer.pCommunity = std::make_unique<CCommunityWindow>();
    }
    // The registry and the pet manager are emptied before the pools are destroyed, because
    // registered objects may be pool objects that are marked bPooled.
    void TearDown() override
    {
        g_WorldObjectTable.RemoveAll();
        g_PetManager.Clear();
        g_PlayerPool.Destroy();
        g_MonsterPool.Destroy();
        g_PetPool.Destroy();
        g_LocalPlayer.pCommunity.reset();
        for (CIndexTable* table : {&g_idxMainCharType, &g_idxNpcType, &g_idxFuncNpcType, &g_idxMugongList})
            table->Clear();
        install.Unload();
        QuorGameEngine::g_Device.SetD3DDevice(nullptr);
        QuorGameEngine::g_pDirect3DDevice = saved;
        requests_test::RequestTest::TearDown();
    }

    // The table is loaded from the writer's serialised bytes, the same way it would be loaded from
    // a file.
    static void Load(CIndexTable& table, const IndexFileWriter& writer)
    {
        const std::vector<std::uint8_t> bytes = writer.Bytes();
        // Inside a void helper, a failed ASSERT returns only from the helper. The failure is still
        // recorded, but SetUp carries on.
        ASSERT_EQ(table.LoadFromMemory(bytes.data(), bytes.size()), 1);
    }

    // The handler is looked up by opcode, just as an incoming message would be dispatched.
    static void Send(WORD opcode, const MessageBuilder& body) { quortest::CallHandler(opcode, body); }

    // Objects are keyed by their id together with their kind, so the same id can exist as a player
    // and as a monster. The helper returns null when nothing is registered under that key.
    static CCharacter* Object(DWORD id, BYTE kind)
    {
        CWorldObjectEntry* entry = g_WorldObjectTable.Find(MakeObjectKey(id, kind));
        return entry != nullptr ? entry->pObject : nullptr;
    }

    RecordingDevice device;
    IDirect3DDevice9* saved = nullptr;
    Installation install;
};

// Of the seven entries, four are registered. The player of class 3 is skipped because its class
// has no row, id 0 is skipped, and x = 2048 is refused. The entries that follow are still read.
TEST_F(SpawnTest, PlayerListRegistersTheGoodEntriesOfEveryLayoutAndSkipsTheRest)
{
    // A guild war state of 2 makes the handler read the enemy guild fields. The writer fills them
    // with its defaults, which are checked below.
    PlayerCase warGuild{.id = kPlayerA, .guildId = 31, .warState = 2};
    PlayerCase noClassRow{.id = 400000200, .playerClass = 3};
    PlayerCase party{.id = kPlayerB, .posture = 7, .playerClass = 2, .partyId = 66};
    PlayerCase idZero{.id = 0};
    PlayerCase marked{.id = kPlayerC, .playerClass = 4, .marks = {0, 1, 1}, .guildId = 32};
    PlayerCase farX{.id = 400000201, .x = 2048};
    PlayerCase plain{.id = 400000104};
    MessageBuilder list = PlayerList({warGuild, noClassRow, party, idZero, marked, farX, plain});
    Send(SC_PLAYER_INFO_LIST, list);

    // The three entries that were skipped must not push the good ones out of their place in the
    // stream.
    EXPECT_EQ(g_WorldObjectTable.GetCount(), 4u);
    for (DWORD skipped : {400000200u, 0u, 400000201u})
        EXPECT_FALSE(g_WorldObjectTable.GetEntries().contains(MakeObjectKey(skipped, OBJ_PLAYER))) << skipped;

    CCharacter* a = Object(kPlayerA, OBJ_PLAYER);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->strName, "other");
    EXPECT_EQ(a->byKind, OBJ_PLAYER);
    EXPECT_EQ(a->bySubKind, 1);
    EXPECT_EQ(a->model.GetCharID(), 790);
    EXPECT_EQ(a->dwGuildId, 31u);
    EXPECT_EQ(a->strGuildName, "guild");
    EXPECT_EQ(a->strGuildTitle, "gtitle");
    EXPECT_EQ(a->dwGuildMarkId, 77);
    EXPECT_EQ(a->byGuildWarState, 2);
    EXPECT_EQ(a->dwEnemyGuildId, 555u);
    EXPECT_EQ(a->strGuildWarText, "war");
    EXPECT_EQ(a->dwGuildWarValue, 9u);
    EXPECT_EQ(a->byNameState, 3);
    EXPECT_EQ(a->byNameMark, 4);
    EXPECT_EQ(a->byRebirthCount, 2);
    // This player sets no party, so the id stays 0.
    EXPECT_EQ(a->dwPartyId, 0u);
    // The look record is owned by the character and is released through FreePlayerLook. The assert
    // keeps the cast on the next line from reading some other type.
    ASSERT_EQ(a->pfnFreeUserData, FreePlayerLook);
    EXPECT_EQ(static_cast<sPlayerLook*>(a->pUserData)->byEquipGrade[5], 5);

    CCharacter* b = Object(kPlayerB, OBJ_PLAYER);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->model.GetCharID(), 867);
    EXPECT_EQ(b->dwPartyId, 66u);
    EXPECT_EQ(b->dwPartyLeaderId, kPlayerB);
    EXPECT_EQ(b->dwAllianceId, 8u);
    EXPECT_EQ(b->dwGuildId, 0u);

    CCharacter* c = Object(kPlayerC, OBJ_PLAYER);
    ASSERT_NE(c, nullptr);
    // The marks {0, 1, 1} set both effect flags. In the single-message test, the marks {0} set
    // only the first.
    EXPECT_EQ(c->bEffect57, 1);
    EXPECT_EQ(c->bEffect59, 1);
    EXPECT_EQ(c->byGuildWarState, 0);
    EXPECT_EQ(c->bySubKind, 4);
    ASSERT_NE(Object(400000104, OBJ_PLAYER), nullptr);

    // A last entry cut short makes nothing.
    g_WorldObjectTable.RemoveAll();
    PlayerCase cut{.id = 400000300, .guildId = 9, .warState = 1};
    MessageBuilder two = PlayerList({plain, cut});
    // Cutting 60 bytes off the end leaves the second entry incomplete. The complete entry before
    // it still has to be registered.
    Send(SC_PLAYER_INFO_LIST, two.Cut(two.Size() - 60));
    EXPECT_NE(Object(400000104, OBJ_PLAYER), nullptr);
    EXPECT_FALSE(g_WorldObjectTable.GetEntries().contains(MakeObjectKey(400000300, OBJ_PLAYER)));
    EXPECT_EQ(g_WorldObjectTable.GetCount(), 1u);
}

// Bad single messages make nothing. A repeated message for a known player updates that player in
// place, and its name, position, action and model stay as they were.
TEST_F(SpawnTest, SinglePlayerInfoRefusesLowIdsAndFarMapsAndRefreshesOnlyTheLook)
{
    // The first message has an id below the player range, and the second has a cell that is too
    // far away.
    Send(SC_PLAYER_INFO, PlayerInfo({.id = 399999999}));
    Send(SC_PLAYER_INFO, PlayerInfo({.id = kPlayerA, .x = 2048}));
    EXPECT_EQ(g_WorldObjectTable.GetCount(), 0u);
    MessageBuilder farMap;
    // This hand-built body names map 13, the same map that the monster list test shows being
    // refused.
    farMap.u8(0).u32(kPlayerA).u32(13);
    Send(SC_PLAYER_INFO, farMap);
    EXPECT_EQ(g_WorldObjectTable.GetCount(), 0u);
    MessageBuilder refused;
    // A result byte other than 0 means the entry is ignored even though it is well formed.
    refused.u8(1);
    PutPlayer(refused, {.id = kPlayerA}, true);
    Send(SC_PLAYER_INFO, refused);
    EXPECT_EQ(g_WorldObjectTable.GetCount(), 0u);

    Send(SC_PLAYER_INFO_LIST, PlayerList({{.id = kPlayerA, .x = 100, .name = "first", .fame = 10}}));
    CCharacter* a = Object(kPlayerA, OBJ_PLAYER);
    ASSERT_NE(a, nullptr);
    const Vector3 place = a->vPos;
    const int action = a->nAction;
    // One hundred repeats check that each refresh replaces state, so nothing builds up and the
    // object stays the same.
    for (int n = 0; n < 100; ++n) {
        Send(SC_PLAYER_INFO, PlayerInfo({.id = kPlayerA,
                                         .x = 300,
                                         .playerClass = 2,
                                         .name = "second",
                                         .fame = 150,
                                         .store = 1,
                                         .marks = {0},
                                         .guildId = 40,
                                         .partyId = 5,
                                         .weapon = 103,
                                         .auraKind = 1,
                                         .auraLevel = 2,
                                         .hidden = 1}));
    }
    // The same pointer shows the object was updated in place, not removed and made again.
    ASSERT_EQ(Object(kPlayerA, OBJ_PLAYER), a);
    EXPECT_EQ(a->strName, "first");
    EXPECT_EQ(a->vPos.x, place.x);
    EXPECT_EQ(a->vPos.z, place.z);
    EXPECT_EQ(a->nAction, action);
    EXPECT_EQ(a->model.GetCharID(), 790);
    // The look follows the new weapon, but the character id stays 790 although the class changed
    // to 2.
    EXPECT_EQ(static_cast<sPlayerLook*>(a->pUserData)->wEquipType[0], 103);
    EXPECT_EQ(a->dwGuildId, 40u);
    EXPECT_EQ(a->dwPartyId, 5u);
    EXPECT_EQ(a->bStoreOpen, 1);
    EXPECT_EQ(a->strStoreTitle, "title");
    EXPECT_EQ(a->nNotoriety, 150);
    EXPECT_EQ(a->bEffect57, 1);
    EXPECT_EQ(a->bEffect59, 0);
    EXPECT_EQ(a->byAuraKind, 1);
    // The hidden flag sent in the message turns model drawing off.
    EXPECT_EQ(a->bDrawModel, 0);
    // The aura creates effect 150. Its pair {2, 4500} is taken from the g_idxMugongList row loaded
    // in SetUp.
    ASSERT_TRUE(a->effectTable.contains(150));
    EXPECT_EQ(a->effectTable[150], (std::pair<int, int>{2, 4500}));
}

// A community member keeps the community colour at fame 127 but loses it at fame 126. Players who
// are not in any community always take the colour that notoriety gives.
TEST_F(SpawnTest, NameColourFollowsCommunityUnlessTheFameIsLow)
{
    // The expected fallback colour comes from a plain character given the same notoriety, so the
    // test does not have to repeat the colour rules.
    CCharacter reference;
    struct Case {
        const char* community;
        DWORD fame;
        bool communityColour;
        DWORD colour;
    };
    // Each case uses a new id, so the players of earlier cases never affect a later lookup.
    const Case cases[] = {
        {"party", 200, true, 0xFFC8FFFF}, {"relation", 127, true, 0xFFFFC8FF},
        {"guild", 200, true, 0xFFC8FFC8}, {"party", 126, false, 0},
        {"none", 200, false, 0},          {"none", 127, false, 0},
    };
    DWORD id = kPlayerA;
    for (const Case& k : cases) {
        ++id;
        CCommunityWindow& community = *g_LocalPlayer.pCommunity;
        community.partyMembers.clear();
        community.relations.clear();
        community.guildMembers.clear();
        if (std::string(k.community) == "party")
            community.partyMembers.push_back({.dwId = id});
        else if (std::string(k.community) == "relation")
            community.relations.push_back({.dwId = id});
        else if (std::string(k.community) == "guild")
            community.guildMembers.push_back({.nId = static_cast<int>(id)});
        // The community lists are filled before the player arrives, because the colour is chosen
        // when the player is registered.
        Send(SC_PLAYER_INFO_LIST, PlayerList({{.id = id, .fame = k.fame}}));
        CCharacter* c = Object(id, OBJ_PLAYER);
        ASSERT_NE(c, nullptr);
        // This expected value is used only when communityColour is false.
        reference.SetNotoriety(static_cast<int>(k.fame));
        EXPECT_EQ(c->dwNameColor, k.communityColour ? k.colour : reference.dwNameColor)
            << k.community << " fame " << k.fame;
    }
}

// The columns are the map, the character id, the grade, the monster type and the expected scale. A
// scale of 0.0f is the value MonsterScale returns for the cases listed with it.
TEST_F(SpawnTest, MonsterScaleTable)
{
    struct Case {
        int map;
        int charId;
        BYTE grade;
        BYTE type;
        float scale;
    };
    // Type 155 gives 2.0f on every map and grade shown, and so does type 156 on map 11. The other
    // rows depend on the map, the character and the grade together.
    const Case cases[] = {
        {11, 816, 0, 1, 1.5f},   {11, 1039, 0, 1, 0.85f},  {11, 1043, 0, 1, 1.55f}, {11, 1044, 0, 1, 1.15f},
        {11, 1039, 1, 1, 1.7f},  {11, 5, 2, 1, 1.6f},      {11, 5, 0, 1, 0.0f},     {12, 5, 0, 1, 2.0f},
        {12, 5, 1, 1, 2.0f},     {1, 1084, 1, 1, 1.7f},    {1, 1084, 2, 1, 1.6f},   {1, 1084, 0, 1, 1.5f},
        {1, 1097, 1, 1, 0.9f},   {1, 1097, 0, 1, 0.7f},    {1, 1098, 2, 1, 0.9f},   {1, 1098, 0, 1, 0.8f},
        {1, 1101, 1, 1, 0.0f},   {1, 5, 1, 1, 1.4f},       {1, 5, 2, 1, 1.2f},      {1, 5, 0, 1, 0.0f},
        {1, 1097, 0, 155, 2.0f}, {11, 1039, 1, 156, 2.0f}, {12, 5, 0, 155, 2.0f},
    };
    // The message names the whole case, so the failing row can be found in the table.
    for (const Case& k : cases)
        EXPECT_FLOAT_EQ(MonsterScale(k.map, k.charId, k.grade, k.type), k.scale)
            << "map " << k.map << " char " << k.charId << " grade " << int(k.grade) << " type " << int(k.type);
}

// Monsters whose type has no row, whose id is 0, or whose cell is too far away are skipped. A list
// with too many entries, or one for map 13, is refused as a whole.
TEST_F(SpawnTest, MonstersTakeTheirModelByLookByteAndListsAreBounded)
{
    Send(SC_MONSTER_INFO_LIST, MonsterList({{.id = 1, .look = 255},
                                            {.id = 2, .look = 0x12},
                                            {.id = 3, .look = 0x31},
                                            {.id = 4, .type = 99},
                                            {.id = 0},
                                            {.id = 5, .x = 2048},
                                            {.id = 6, .type = 155, .grade = 1}}));
    // Ids 1, 2, 3 and 6 remain.
    EXPECT_EQ(g_WorldObjectTable.GetCount(), 4u);
    CCharacter* own = Object(1, OBJ_MONSTER);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->model.GetCharID(), kThrower);
    EXPECT_EQ(own->model.GetMeshType(), 1);
    EXPECT_EQ(own->bAlive, 1);
    EXPECT_EQ(own->wGauge, 250);
    EXPECT_EQ(own->wGaugeMax, 300);
    EXPECT_EQ(own->wLevel, 12);
    EXPECT_EQ(own->strName, "beast");
    EXPECT_EQ(own->bySubKind, kMonsterType);
    CCharacter* variant = Object(2, OBJ_MONSTER);
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(variant->model.GetMeshType(), 1);
    EXPECT_EQ(variant->bAlive, 0);
    EXPECT_EQ(variant->bySubKind2, 0x12);
    CCharacter* none = Object(3, OBJ_MONSTER);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->model.IsValid(), 0);
    CCharacter* big = Object(6, OBJ_MONSTER);
    ASSERT_NE(big, nullptr);
    EXPECT_FLOAT_EQ(big->model.GetLocalScale().x, 2.0f);
    EXPECT_EQ(big->byMonsterGrade, 1);

    g_WorldObjectTable.RemoveAll();
    std::vector<MonsterCase> many;
    for (DWORD id = 1; id <= 100; ++id)
        many.push_back({.id = id});
    // A count of 301 rejects the message before any entry is read, even though 100 complete
    // entries follow.
    Send(SC_MONSTER_INFO_LIST, MonsterList(many, 1, 301));
    EXPECT_EQ(g_WorldObjectTable.GetCount(), 0u);
    // A list for map 13 makes nothing.
    Send(SC_MONSTER_INFO_LIST, MonsterList({{.id = 1}}, 13));
    EXPECT_EQ(g_WorldObjectTable.GetCount(), 0u);
    // A count of exactly 300 is accepted, and all 100 written entries are read.
    Send(SC_MONSTER_INFO_LIST, MonsterList(many, 1, 300));
    EXPECT_EQ(g_WorldObjectTable.GetCount(), 100u);
    // The pool's 45 usable objects went first; the rest are objects of their own.
    std::size_t pooled = 0;
    for (const auto& [key, entry] : g_WorldObjectTable.GetEntries())
        pooled += entry->pObject->bPooled;
    EXPECT_EQ(pooled, 45u);
    g_WorldObjectTable.RemoveAll();
}

// An NPC is made once. A second message for the same id leaves the first record in place, and only
// the single message needs the type's mesh.
TEST_F(SpawnTest, NpcsAreMadeOnceWithTheirRecord)
{
    MessageBuilder single;
    single.u8(0);
    PutNpc(single, 900, kNpcType, true);
    Send(SC_NPC_INFO, single);
    CCharacter* npc = Object(900, OBJ_NPC);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->model.GetCharID(), 1136);
    ASSERT_EQ(npc->pfnFreeUserData, FreeNpcInfo);
    const auto* info = static_cast<const sNpcInfo*>(npc->pUserData);
    EXPECT_EQ(info->dwNpcId, 900u);
    EXPECT_EQ(info->byNpcType, kNpcType);
    EXPECT_EQ(info->byNpcFlag, NPCFLAG_DESTRUCTIBLE);
    EXPECT_EQ(info->strName, "keeper");
    EXPECT_EQ(info->byKept1, 11);
    EXPECT_EQ(info->dwKept2, 12u);
    EXPECT_EQ(info->byKept3, 13);
    EXPECT_EQ(info->byKept4, 14);
    EXPECT_EQ(info->wKept5, 15);

    // The second message has a different type and a different cell.
    MessageBuilder again;
    again.u8(0);
    PutNpc(again, 900, kNpcNoMesh, true, 200);
    Send(SC_NPC_INFO, again);
    EXPECT_EQ(Object(900, OBJ_NPC), npc);
    // The record was not replaced, so the type read back is still the first one.
    EXPECT_EQ(static_cast<const sNpcInfo*>(npc->pUserData)->byNpcType, kNpcType);

    // The single message wants the mesh; the list only the character.
    MessageBuilder noMesh;
    noMesh.u8(0);
    // The kNpcNoMesh row differs from kNpcType in its third column. From the single message this
    // NPC is not made, yet the list makes it.
    PutNpc(noMesh, 901, kNpcNoMesh, true);
    Send(SC_NPC_INFO, noMesh);
    EXPECT_EQ(Object(901, OBJ_NPC), nullptr);
    MessageBuilder list;
    list.u8(0).u32(1).u16(1);
    PutNpc(list, 901, kNpcNoMesh, false);
    Send(SC_NPC_INFO_LIST, list);
    EXPECT_NE(Object(901, OBJ_NPC), nullptr);
}

// Pets are made for players who are present. The list skips the local player's pet and any pet the
// pet manager already holds. A model type with no row copies its owner's looks.
TEST_F(SpawnTest, PetsOfOthersAreMadeWithTheirRecord)
{
    Send(SC_PLAYER_INFO_LIST, PlayerList({{.id = kPlayerA, .name = "owner", .weapon = 103}}));
    // The own pet and one the pet manager holds are skipped by the list.
    auto held = std::make_unique<CCharacter>();
    auto* heldRecord = new CPetInfo;
    heldRecord->dwPetId = 702;
    held->pUserData = heldRecord;
    held->pfnFreeUserData = FreePetInfo;
    // The registry takes the raw pointer, which is why release is called. TearDown frees it
    // through FreePetInfo.
    CWorldObjectEntry* heldEntry = g_WorldObjectTable.Add(702, OBJ_PET, held.release());
    // The manager's hold is what makes the list leave id 702 alone.
    ASSERT_EQ(g_PetManager.AddPet(heldEntry), 1);

    // In order, the entries are a normal pet, the local player's pet, the held pet, model type
    // 250, a model type with no row, and a model type with no row whose owner is unknown.
    Send(SC_PET_INFO_LIST, PetList({{.id = 700},
                                    {.id = 701, .owner = kOwnId},
                                    {.id = 702},
                                    {.id = 703, .modelType = 250},
                                    {.id = 704, .modelType = 251},
                                    {.id = 705, .modelType = 251, .owner = 400000999}}));
    CCharacter* pet = Object(700, OBJ_PET);
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->model.GetCharID(), 1024);
    ASSERT_EQ(pet->pfnFreeUserData, FreePetInfo);
    const auto* info = static_cast<const CPetInfo*>(pet->pUserData);
    EXPECT_EQ(info->dwOwnerId, kPlayerA);
    EXPECT_EQ(info->wCellX, 101);
    EXPECT_EQ(info->wDirection, 30);
    EXPECT_EQ(info->wMaxLife, 90);
    EXPECT_EQ(info->wLife, 80);
    EXPECT_EQ(info->bySpeedValue, 9);
    EXPECT_EQ(info->nState, 0);
    EXPECT_EQ(pet->wGauge, 80);
    EXPECT_EQ(pet->byState, 2);
    EXPECT_EQ(Object(701, OBJ_PET), nullptr);
    // For model type 250, the record's state is 1, where the normal pet's state was 0.
    EXPECT_EQ(static_cast<const CPetInfo*>(Object(703, OBJ_PET)->pUserData)->nState, 1);
    // Model type 251 has no row, so the pet copies its owner's class model, name and class as a
    // player likeness.
    CCharacter* likeness = Object(704, OBJ_PET);
    ASSERT_NE(likeness, nullptr);
    EXPECT_EQ(likeness->model.GetCharID(), 790);
    EXPECT_EQ(likeness->strName, "owner");
    EXPECT_EQ(likeness->dwOwnerId, kPlayerA);
    EXPECT_EQ(likeness->bySubKind, 1);
    // Without a row the owner is needed, and owner 400000999 was never registered.
    EXPECT_FALSE(g_WorldObjectTable.GetEntries().contains(MakeObjectKey(705, OBJ_PET)));

    // Class 4 of model type 0 wears its skin: mesh 1 and the skin's texture set, when it exists.
    Send(SC_PET_INFO_LIST, PetList({{.id = 720, .modelType = 0, .petClass = 4, .skin = 27702},
                                    {.id = 721, .modelType = 0, .petClass = 4, .skin = 27709}}));
    // The skin changes the character to 1133 with mesh 1 and texture type 2. Skin 27709 on the
    // next entry has no texture set, so no pet is made for it.
    CCharacter* skinned = Object(720, OBJ_PET);
    ASSERT_NE(skinned, nullptr);
    EXPECT_EQ(skinned->model.GetCharID(), 1133);
    EXPECT_EQ(skinned->model.GetMeshType(), 1);
    EXPECT_EQ(skinned->model.GetTextureType(), 2);
    EXPECT_FALSE(g_WorldObjectTable.GetEntries().contains(MakeObjectKey(721, OBJ_PET)));

    // The single message updates a registered pet in place and wants its owner.
    MessageBuilder single;
    single.u8(0);
    PutPet(single, {.id = 700, .modelType = 250});
    // Although this message changes the model type to 250, the object registered under 700 stays
    // the same.
    Send(SC_PET_INFO, single);
    EXPECT_EQ(Object(700, OBJ_PET), pet);
    MessageBuilder orphan;
    orphan.u8(0);
    // This owner is not present, so the single message makes no pet.
    PutPet(orphan, {.id = 710, .owner = 400000999});
    Send(SC_PET_INFO, orphan);
    EXPECT_EQ(Object(710, OBJ_PET), nullptr);
}

// When the registry has no free entry, every handler has to give its pooled object back and
// register nothing.
TEST_F(SpawnTest, AFullRegistryLosesNoObjectAndNoHandle)
{
    std::vector<std::unique_ptr<CCharacter>> fillers;
    // The registry is filled with item entries until its free count reaches 0, whatever its
    // capacity is.
    for (DWORD id = 1; g_WorldObjectTable.GetFreeCount() > 0; ++id) {
        fillers.push_back(std::make_unique<CCharacter>());
        ASSERT_NE(g_WorldObjectTable.Add(id, OBJ_ITEM, fillers.back().get()), nullptr);
        // Ownership is released only after Add has succeeded, so a failed Add does not leak the
        // filler.
        fillers.back().release();
    }
    const std::size_t count = g_WorldObjectTable.GetCount();
    Send(SC_MONSTER_INFO_LIST, MonsterList({{.id = 1}}));
    Send(SC_PLAYER_INFO_LIST, PlayerList({{.id = kPlayerA}}));
    MessageBuilder npc;
    npc.u8(0).u32(1).u16(1);
    PutNpc(npc, 900, kNpcType, false);
    Send(SC_NPC_INFO_LIST, npc);
    Send(SC_PET_INFO_LIST, PetList({{.id = 700}}));
    // The count stays the same, so no spawn message replaced or displaced a filler.
    EXPECT_EQ(g_WorldObjectTable.GetCount(), count);
    // Each pooled object has to be back in its pool after the failed registration.
    for (CCharacterPool* pool : {&g_PlayerPool, &g_MonsterPool, &g_PetPool}) {
        for (int n = 0; n < pool->GetCount(); ++n)
            EXPECT_EQ(pool->GetObject(n)->bInUse, 0);
    }
}

} // namespace

namespace {

// The old trail buffers go before new ones are made; the sanitizer's leak check sees any lost
// pair when the program ends.
TEST_F(SpawnTest, RefreshedAndReusedPlayersHoldOnePairOfTrailBuffers)
{
    // Each pass takes the same pool object again, which bPooled shows, and builds trails for class
    // 4 into it.
    for (int n = 0; n < 100; ++n) {
        Send(SC_PLAYER_INFO_LIST, PlayerList({{.id = kPlayerA, .playerClass = 4}}));
        ASSERT_NE(Object(kPlayerA, OBJ_PLAYER), nullptr);
        ASSERT_EQ(Object(kPlayerA, OBJ_PLAYER)->bPooled, 1);
        g_WorldObjectTable.RemoveAll();
    }
    // The single messages that follow refresh the same registered player 100 times.
    Send(SC_PLAYER_INFO_LIST, PlayerList({{.id = kPlayerA, .playerClass = 4}}));
    for (int n = 0; n < 100; ++n)
        Send(SC_PLAYER_INFO, PlayerInfo({.id = kPlayerA, .playerClass = 4}));
    CCharacter* player = Object(kPlayerA, OBJ_PLAYER);
    ASSERT_NE(player, nullptr);
    // After all the refreshes, both trails still exist and have vertex buffers.
    ASSERT_NE(player->trail, nullptr);
    ASSERT_NE(player->trail2, nullptr);
    EXPECT_NE(player->trail->m_pVertexBuffer, nullptr);
    EXPECT_NE(player->trail2->m_pVertexBuffer, nullptr);
}

// Trails are made for the players that may swing a weapon, the second for class 4 only; the
// pooled monsters, the NPCs and the pets carry none.
TEST_F(SpawnTest, OnlyPlayersCarryWeaponTrails)
{
    // The players are class 1 and class 4, so they show the difference between the first trail and
    // the second.
    Send(SC_PLAYER_INFO_LIST, PlayerList({{.id = kPlayerA, .playerClass = 1}, {.id = kPlayerA + 1, .playerClass = 4}}));
    Send(SC_MONSTER_INFO_LIST, MonsterList({{.id = 1}}));
    MessageBuilder npc;
    npc.u8(0);
    PutNpc(npc, 900, kNpcType, true);
    Send(SC_NPC_INFO, npc);
    Send(SC_PET_INFO_LIST, PetList({{.id = 700}}));
    struct Case {
        DWORD id;
        BYTE kind;
        bool first;
        bool second;
    };
    // Each case gives the object's key and whether the first trail and the second trail should
    // exist.
    const Case cases[] = {
        {kPlayerA, OBJ_PLAYER, true, false}, {kPlayerA + 1, OBJ_PLAYER, true, true}, {1, OBJ_MONSTER, false, false},
        {900, OBJ_NPC, false, false},        {700, OBJ_PET, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const CCharacter* object = Object(c.id, c.kind);
        ASSERT_NE(object, nullptr);
        // The second trail is checked on its own, so a class 1 player having it also fails.
        EXPECT_EQ(object->trail != nullptr, c.first);
        EXPECT_EQ(object->trail2 != nullptr, c.second);
        if (c.first) {
            EXPECT_NE(object->trail->m_pVertexBuffer, nullptr);
        }
    }
}

} // namespace
