// The guild war messages on writer-made war structures (meshes 0, 1 and 2 with their effects, and
// a model without its ruined mesh), the real registry with its rules checked after every
// message, the demo layout's windows, the announcements read back and the sends captured.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CharacterFixture.h"
#include "ChatPartyFixture.h"
#include "HandlerCalls.h"
#include "MessageBuilder.h"
#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/UIManager.h"
#include "ScopedTempDir.h"
#include "WorldRegistryCheck.h"
#include "d3d9/RecordingDevice.h"
#include "data/ClientApp.h"
#include "data/IndexTable.h"
#include "handlers/GuildWarHandlers.h"
#include "handlers/ServerMessages.h"
#include "interface/NoticeKinds.h"
#include "interface/SysMsgList.h"
#include "interface/WindowIds.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/GuildWarWindow.h"
#include "net/Opcodes.h"
#include "world/NpcInfo.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/IndexFileWriter.h"
#include "writers/QpcWriter.h"

namespace {

using quortest::MessageBuilder;
using requests_test::Bytes;
using requests_test::HexText;

// Models: every mesh of the war model has texture 0 and three mesh effects; the other lacks
// its ruined mesh.
constexpr int kWarModel = 3101;
// The second model has only meshes 0 and 1, with no mesh 2 for a ruined structure.
constexpr int kNoRuinModel = 3102;
// Types 12 and 20 map to the war model and type 21 to the model without mesh 2. Type 30 has no row
// in the type index, so the handler finds no model for it.
constexpr BYTE kMonument = 12;
constexpr BYTE kGate = 20;
constexpr BYTE kNoRuinType = 21;
constexpr BYTE kNoRowType = 30;
// Every list entry carries this cell and facing. AddNpc places structures 5 cells away, so an
// overwrite shows.
constexpr WORD kCellX = 40;
constexpr WORD kCellZ = 60;
constexpr WORD kFacing = 90;

// Builds a model with one box mesh per listed index, each holding three mesh effects, so effect
// indices 0 to 2 exist on every mesh.
QuorTools::QpcCharacter WarModel(std::uint32_t id, std::vector<std::uint16_t> meshes)
{
    QuorTools::QpcCharacter character;
    character.id = id;
    for (std::uint16_t mesh : meshes) {
        QuorTools::QpcMesh box = QuorTools::BoxMesh(mesh, 64000 + mesh, 1.0f, 1.0f, 1.0f);
        for (std::uint32_t effect = 0; effect < 3; ++effect)
            box.effects.push_back({93000 + effect, {}, 0});
        character.meshes.push_back(box);
    }
    return character;
}

// UTF-8 to code page 949, as the Korean texts are held.
std::string Cp949(const std::string& utf8)
{
    iconv_t cd = iconv_open("CP949", "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string in = utf8;
    // Code page 949 needs one byte for ASCII and two for a Korean character, where UTF-8 needs one
    // and three. So twice the input plus 8 is more room than the conversion uses.
    std::string out(in.size() * 2 + 8, '\0');
    char* src = in.data();
    char* dst = out.data();
    std::size_t left = in.size();
    std::size_t room = out.size();
    EXPECT_NE(iconv(cd, &src, &left, &dst, &room), static_cast<std::size_t>(-1));
    iconv_close(cd);
    // Trims the room left unused after the conversion.
    out.resize(out.size() - room);
    return out;
}

// The fields of one list entry that the tests vary; Put fixes the rest.
struct NpcEntry {
    DWORD id;
    BYTE type;
    BYTE warState;
    WORD gauge;
    WORD gaugeMax;
};

// Writes one entry in wire order: the id, the name "war" plus the id, the bytes 1, type and 100,
// the cell, a byte 0xEE, the facing, the gauge maximum, the gauge, the owner guild, the war state
// and the attacker guild. The owner and attacker are 0x600 and 0x700 plus the id, so each record
// can be matched to its entry.
void Put(MessageBuilder& m, const NpcEntry& e)
{
    m.u32(e.id).str("war" + std::to_string(e.id)).u8(1).u8(e.type).u8(100).u16(kCellX).u16(kCellZ).u8(0xEE);
    m.u16(kFacing).u16(e.gaugeMax).u16(e.gauge).u32(0x600 + e.id).u8(e.warState).u32(0x700 + e.id);
}

// Writes a header of one byte, a four-byte value and the count, then the entries. The count may
// differ from the number of entries sent.
MessageBuilder NpcList(const std::vector<NpcEntry>& entries, WORD count)
{
    MessageBuilder m;
    m.u8(0xAA).u32(0xBBBBBBBB).u16(count);
    for (const NpcEntry& e : entries)
        Put(m, e);
    return m;
}

// Uses the true count of entries.
MessageBuilder NpcList(const std::vector<NpcEntry>& entries)
{
    return NpcList(entries, static_cast<WORD>(entries.size()));
}

// Fixture with a recording Direct3D device, a war model file loaded as character data and a
// three-row structure-type index. Announcements are read from system message list 2.
class GuildWarTest : public quortest::ChatPartyTest {
protected:
    void SetUp() override
    {
        ChatPartyTest::SetUp();
        if (HasFatalFailure())
            return;
        // Saves the global device so TearDown can put it back.
        saved = QuorGameEngine::g_pDirect3DDevice;
        QuorGameEngine::g_pDirect3DDevice = &device;
        QuorGameEngine::g_Device.SetD3DDevice(&device);
        QuorGameEngine::BuildSinTable();
        const std::string path = dir.Str() + "/war.qpc";
        // Writes both models into one file in the scoped temporary directory. Loading that file
        // must report 1.
        ASSERT_TRUE(QuorTools::WriteQpc(path, {WarModel(kWarModel, {0, 1, 2}), WarModel(kNoRuinModel, {0, 1})}));
        const char* names[] = {path.c_str()};
        ASSERT_EQ(QuorGameEngine::InitializeCharacter(names, 1), 1);
        IndexFileWriter types(2, 0);
        // The rows map types 12 and 20 to the war model and type 21 to the model without a ruined
        // mesh. Type 30 gets no row.
        types.AddRow({{kMonument, kWarModel}}).AddRow({{kGate, kWarModel}}).AddRow({{kNoRuinType, kNoRuinModel}});
        const std::vector<std::uint8_t> bytes = types.Bytes();
        ASSERT_EQ(g_idxFuncNpcType.LoadFromMemory(bytes.data(), bytes.size()), 1);
        // The war ids, the entrant flag and the announcements are global player state. They are
        // cleared so each test starts with none.
        g_LocalPlayer.lstGuildWarNpcIds.clear();
        g_LocalPlayer.bGuildWarEntrant = 0;
        g_LocalPlayer.pSysMsgList[2]->Clear();
    }
    void TearDown() override
    {
        // Tear-down runs in reverse order: the id list before the base tear-down, then the type
        // index, the characters and their pak files, and the device last.
        g_LocalPlayer.lstGuildWarNpcIds.clear();
        ChatPartyTest::TearDown();
        g_idxFuncNpcType.Clear();
        QuorGameEngine::ReleaseCharacterAll();
        QuorGameEngine::CloseCharacterPakFileAll();
        QuorGameEngine::g_Device.SetD3DDevice(nullptr);
        QuorGameEngine::g_pDirect3DDevice = saved;
    }

    // Goes through the opcode dispatch, unlike a direct call of one handler.
    static void Send(WORD opcode, const MessageBuilder& body) { quortest::CallHandler(opcode, body); }

    // A structure already on the map: the war model's mesh, its record with kept fields.
    static CCharacter* AddNpc(DWORD id, BYTE type, int mesh, bool record)
    {
        auto* npc = new CCharacter;
        npc->byKind = OBJ_NPC;
        npc->SetModel(type == kNoRuinType ? kNoRuinModel : kWarModel, mesh, 0, -1);
        npc->SetCell(kCellX + 5, kCellZ + 5);
        if (record) {
            auto* info = new sNpcInfo;
            info->dwNpcId = id;
            info->byNpcType = type;
            info->byKept1 = 77;
            npc->pUserData = info;
            // Setting FreeNpcInfo as the free function marks pUserData as an sNpcInfo, and Record
            // checks for it before casting.
            npc->pfnFreeUserData = FreeNpcInfo;
        }
        EXPECT_NE(g_WorldObjectTable.Add(id, OBJ_NPC, npc), nullptr);
        return npc;
    }
    static CCharacter* Npc(DWORD id)
    {
        CWorldObjectEntry* entry = g_WorldObjectTable.Find(MakeObjectKey(id, OBJ_NPC));
        return entry != nullptr ? entry->pObject : nullptr;
    }
    static const sNpcInfo* Record(const CCharacter& npc)
    {
        // Any other user data, or none, gives null.
        return npc.pfnFreeUserData == FreeNpcInfo ? static_cast<const sNpcInfo*>(npc.pUserData) : nullptr;
    }
    static std::pair<short, short> Cell(CCharacter& npc)
    {
        short x = 0, z = 0;
        npc.GetCell(&x, &z);
        return {x, z};
    }
    static short Direction(CCharacter& npc)
    {
        // Starts at -1 so an unwritten direction can be told from 0.
        short degrees = -1;
        npc.GetDirection(&degrees);
        return degrees;
    }
    // The announcements since the last call, as (text, colour).
    static std::vector<std::pair<std::string, int>> Announced()
    {
        std::vector<std::pair<std::string, int>> lines;
        for (const auto& line : g_LocalPlayer.pSysMsgList[2]->vecLines)
            lines.emplace_back(line->strText, line->nColour);
        g_LocalPlayer.pSysMsgList[2]->Clear();
        return lines;
    }

    ScopedTempDir dir;
    RecordingDevice device;
    IDirect3DDevice9* saved = nullptr;
};

TEST(GuildWarModel, TheVariantHalvesTheMaximumAndTheEffectFollowsTheTable)
{
    struct Variant {
        WORD gauge, max;
        int mesh;
    };
    // A zero gauge gives mesh 2, even when the maximum is 0. A gauge of at most half the maximum
    // gives 1 (50 of 100). Above half gives 0 (51 of 100, 51 of 101, 1 of 1, 100 of 100), and 1 of
    // 0 also gives 0.
    for (const Variant& v : {Variant{0, 100, 2}, Variant{50, 100, 1}, Variant{51, 100, 0}, Variant{51, 101, 0},
                             Variant{1, 1, 0}, Variant{0, 0, 2}, Variant{1, 0, 0}, Variant{100, 100, 0}})
        EXPECT_EQ(GuildWarModelVariant(v.gauge, v.max), v.mesh) << v.gauge << " of " << v.max;

    struct Effect {
        BYTE type, state;
        int mesh, effect;
    };
    // Examples: type 12 in state 0 on mesh 0 gives effect 0, while types 11 and 15 there give
    // none. In state 2, mesh 0 gives 2 for type 12 and 1 for type 20, and mesh 1 gives 0 for both.
    // States 3 and 5 give none.
    const Effect effects[] = {
        {12, 0, 0, 0}, {14, 0, 1, 0}, {15, 0, 0, -1}, {11, 0, 0, -1}, {13, 1, 0, 1},  {20, 1, 1, 0},
        {12, 2, 0, 2}, {20, 2, 0, 1}, {12, 2, 1, 0},  {20, 2, 1, 0},  {12, 3, 0, -1}, {20, 5, 1, -1},
    };
    for (const Effect& e : effects)
        EXPECT_EQ(GuildWarMeshEffect(e.type, e.state, e.mesh), e.effect)
            << int(e.type) << " state " << int(e.state) << " mesh " << e.mesh;
}

TEST_F(GuildWarTest, TheNpcListMakesOrRemodelsEachStructureAndListsEveryId)
{
    struct Case {
        NpcEntry entry;
        int knownMesh; // -1: not on the map before
        bool present;
        int mesh;
        int effect; // -1: none shown
    };
    const Case cases[] = {
        // A known structure in war state 0 keeps its intact model whatever its gauge.
        {{801, kMonument, 0, 0, 100}, 1, true, 0, 0},
        {{802, kGate, 0, 0, 100}, 1, true, 0, -1},
        {{803, kGate, 2, 50, 100}, 0, true, 1, 0},
        {{804, kMonument, 1, 51, 100}, 2, true, 0, 1},
        // An unknown one takes its variant whatever the war state; a ruined one shows no effect.
        {{811, kMonument, 0, 0, 100}, -1, true, 2, -1},
        {{812, kMonument, 1, 50, 100}, -1, true, 1, 1},
        {{813, kGate, 1, 51, 100}, -1, true, 0, 0},
        {{814, kMonument, 2, 51, 101}, -1, true, 0, 2},
        {{815, kGate, 2, 100, 100}, -1, true, 0, 1},
        {{816, kMonument, 2, 50, 100}, -1, true, 1, 0},
        {{817, kGate, 5, 30, 100}, -1, true, 1, -1},
        // No row for the type, or no ruined mesh: skipped.
        {{821, kNoRowType, 1, 100, 100}, -1, false, 0, -1},
        {{822, kNoRuinType, 1, 0, 100}, -1, false, 0, -1},
        {{823, kNoRuinType, 1, 100, 100}, -1, true, 0, 0},
        {{824, kNoRuinType, 1, 0, 100}, 1, true, 1, -1},
    };
    // Known rows are placed on the map at their knownMesh before the list arrives.
    std::vector<NpcEntry> entries;
    for (const Case& c : cases) {
        entries.push_back(c.entry);
        if (c.knownMesh >= 0)
            AddNpc(c.entry.id, c.entry.type, c.knownMesh, true);
    }
    // The id list is pre-filled with other ids to show that the list replaces them rather than
    // appending.
    g_LocalPlayer.lstGuildWarNpcIds = {1, 2, 3};
    Send(SC_GUILD_WAR_NPC_LIST, NpcList(entries));

    std::list<DWORD> ids;
    for (const Case& c : cases)
        ids.push_back(c.entry.id);
    // Every entry's id is listed in the order sent, including 821 and 822, which made no
    // structure.
    EXPECT_EQ(g_LocalPlayer.lstGuildWarNpcIds, ids);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.id);
        CCharacter* npc = Npc(c.entry.id);
        ASSERT_EQ(npc != nullptr, c.present);
        if (npc == nullptr)
            continue;
        EXPECT_EQ(npc->model.GetMeshType(), c.mesh);
        EXPECT_EQ(npc->model.GetMeshEffectIndex(), c.effect);
        // 824 is known at mesh 1, but its gauge 0 needs the missing ruined mesh, so the entry is
        // not applied. Its name stays empty and its record's war state stays 0, while the mesh
        // stays 1.
        const bool unchanged = c.entry.id == 824;
        if (unchanged) {
            EXPECT_EQ(npc->strName, "");
            EXPECT_EQ(Record(*npc)->byWarState, 0);
            continue;
        }
        EXPECT_EQ(npc->strName, "war" + std::to_string(c.entry.id));
        EXPECT_EQ(npc->byKind, OBJ_NPC);
        EXPECT_EQ(npc->bySubKind, c.entry.type);
        EXPECT_EQ(npc->wGauge, c.entry.gauge);
        EXPECT_EQ(npc->wGaugeMax, c.entry.gaugeMax);
        EXPECT_EQ(npc->pAniTypeTable, nullptr);
        EXPECT_EQ(Cell(*npc), (std::pair<short, short>{kCellX, kCellZ}));
        EXPECT_EQ(Direction(*npc), kFacing);
        // Newly made structures start with bAlive 0.
        if (c.knownMesh < 0) {
            EXPECT_EQ(npc->bAlive, 0);
        }
        const sNpcInfo* record = Record(*npc);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->dwNpcId, c.entry.id);
        EXPECT_EQ(record->byNpcType, c.entry.type);
        EXPECT_EQ(record->byNpcFlag, 100);
        EXPECT_EQ(record->strName, npc->strName);
        EXPECT_EQ(record->dwOwnerGuildId, 0x600 + c.entry.id);
        EXPECT_EQ(record->byMonumentFlag, 1);
        EXPECT_EQ(record->byWarState, c.entry.warState);
        EXPECT_EQ(record->dwAttackerGuildId, 0x700 + c.entry.id);
        // A known structure's other record fields stay.
        EXPECT_EQ(record->byKept1, c.knownMesh >= 0 ? 77 : 0);
    }
}

TEST_F(GuildWarTest, AKnownStructureWithoutRecordIsRemodelledAndAnEmptyListClearsTheIds)
{
    CCharacter* bare = AddNpc(830, kGate, 0, false);
    // A structure without a record takes mesh 1 for a gauge of 10 of 100 and takes the new gauge,
    // but still gets no record.
    Send(SC_GUILD_WAR_NPC_LIST, NpcList({{830, kGate, 2, 10, 100}}));
    EXPECT_EQ(bare->model.GetMeshType(), 1);
    EXPECT_EQ(bare->wGauge, 10);
    EXPECT_EQ(Record(*bare), nullptr);
    // An empty list leaves no ids.
    Send(SC_GUILD_WAR_NPC_LIST, NpcList({}));
    EXPECT_TRUE(g_LocalPlayer.lstGuildWarNpcIds.empty());
}

TEST_F(GuildWarTest, TheListReadsOnlyWhatTheBodyHolds)
{
    // 500 claimed, two sent.
    Send(SC_GUILD_WAR_NPC_LIST, NpcList({{841, kGate, 1, 100, 100}, {842, kGate, 1, 100, 100}}, 500));
    EXPECT_EQ(g_LocalPlayer.lstGuildWarNpcIds, (std::list<DWORD>{841, 842}));
    EXPECT_NE(Npc(842), nullptr);
    // The second entry cut in its middle is not read.
    const MessageBuilder two = NpcList({{851, kGate, 1, 100, 100}, {852, kGate, 1, 100, 100}});
    // Cutting 12 bytes removes the second entry's attacker, war state, owner and gauge, plus one
    // byte of its gauge maximum, so only 851 is read.
    Send(SC_GUILD_WAR_NPC_LIST, two.Cut(two.Size() - 12));
    EXPECT_EQ(g_LocalPlayer.lstGuildWarNpcIds, (std::list<DWORD>{851}));
    EXPECT_EQ(Npc(852), nullptr);
    // A header alone.
    Send(SC_GUILD_WAR_NPC_LIST, MessageBuilder().u8(0).u32(0).u16(0xFFFF));
    EXPECT_TRUE(g_LocalPlayer.lstGuildWarNpcIds.empty());
}

TEST_F(GuildWarTest, AStructureTheFullRegistryRefusesIsNotKept)
{
    // Adds monster entries to the registry until Add refuses one.
    for (DWORD id = 100000;; ++id) {
        auto filler = std::make_unique<CCharacter>();
        if (g_WorldObjectTable.Add(id, OBJ_MONSTER, filler.get()) == nullptr)
            break;
        // The pointer is released only after the registry accepts it. The refused filler is freed
        // by its unique_ptr when the loop breaks.
        filler.release();
    }
    Send(SC_GUILD_WAR_NPC_LIST, NpcList({{861, kGate, 1, 100, 100}}));
    EXPECT_EQ(Npc(861), nullptr);
    // The id is still listed even though no structure was kept.
    EXPECT_EQ(g_LocalPlayer.lstGuildWarNpcIds, (std::list<DWORD>{861}));
}

TEST_F(GuildWarTest, TheGaugeRuinsAStructureAtZeroInPlace)
{
    // The body is the id, a zero byte, the gauge maximum 200 and the gauge.
    auto effect = [](DWORD id, WORD gauge) { return MessageBuilder().u32(id).u8(0).u16(200).u16(gauge); };
    CCharacter* gate = AddNpc(870, kGate, 0, true);
    gate->SetDirection(45);
    const auto cell = Cell(*gate);
    // A gauge of 30 of 200 is under half, yet mesh 0 stays: this message remodels only at zero.
    Send(SC_GUILD_WAR_EFFECT, effect(870, 30));
    EXPECT_EQ(gate->wGauge, 30);
    EXPECT_EQ(gate->wGaugeMax, 200);
    EXPECT_EQ(gate->model.GetMeshType(), 0);
    EXPECT_EQ(gate->bAlive, 1);

    // At zero the mesh turns to 2 with effect 0 and the structure is marked not alive. Its cell
    // and facing stay as they were.
    Send(SC_GUILD_WAR_EFFECT, effect(870, 0));
    EXPECT_EQ(gate->model.GetMeshType(), 2);
    EXPECT_EQ(gate->model.GetMeshEffectIndex(), 0);
    EXPECT_EQ(gate->bAlive, 0);
    EXPECT_EQ(gate->pAniTypeTable, nullptr);
    EXPECT_EQ(Cell(*gate), cell);
    EXPECT_EQ(Direction(*gate), 45);

    // Without a record, or without a ruined mesh, only the gauge changes.
    CCharacter* bare = AddNpc(871, kGate, 1, false);
    CCharacter* noRuin = AddNpc(872, kNoRuinType, 1, true);
    for (DWORD id : {871u, 872u})
        Send(SC_GUILD_WAR_EFFECT, effect(id, 0));
    for (CCharacter* npc : {bare, noRuin}) {
        EXPECT_EQ(npc->wGauge, 0);
        EXPECT_EQ(npc->model.GetMeshType(), 1);
        EXPECT_EQ(npc->bAlive, 1);
    }
    // An unknown structure, and a cut message, change nothing.
    Send(SC_GUILD_WAR_EFFECT, effect(879, 0));
    EXPECT_EQ(Npc(879), nullptr);
    CCharacter* whole = AddNpc(873, kGate, 0, true);
    // The body is 9 bytes. Cutting it to 8 drops the gauge's last byte, so nothing changes.
    Send(SC_GUILD_WAR_EFFECT, effect(873, 0).Cut(8));
    EXPECT_EQ(whole->model.GetMeshType(), 0);
    EXPECT_EQ(whole->wGauge, 100);
}

TEST_F(GuildWarTest, TheWarNoticesAnnounceByKind)
{
    auto notice = [](BYTE kind, BYTE winner, DWORD time) {
        // The body is the kind, the winner, the time, two guild names, a byte 3 printed as the
        // channel, then two four-byte values.
        return MessageBuilder().u8(kind).u8(winner).u32(time).str("Alpha").str("Beta").u8(3).u32(2).u32(12);
    };
    using Lines = std::vector<std::pair<std::string, int>>;
    const std::string ended = "The guild war between 'Alpha'guild and 'Beta'guild has ended.";
    struct Case {
        MessageBuilder body;
        Lines lines;
    };
    // Kind 0 with time 8640 + 720 * 2 + 24 * 3 + 5 reads "3month 4day 5 hours". Whole 720s of the
    // part under 8640 are 2, shown as 3. Whole 24s of what remains are 3, shown as 4. The
    // remaining 5 is the hour, and the 8640 part is not printed. Winner 0 is a draw, 1 the first
    // name and 2 the second, while 3 adds no second line. Kind 3 prints its time 7 as hours, and
    // kind 4 says nothing.
    const Case cases[] = {
        {notice(0, 0, 8640 + 720 * 2 + 24 * 3 + 5),
         {{"at 3month 4day 5 hours,  The guild war between 'Alpha'guild and 'Beta'guild will start.", 0}}},
        {notice(1, 0, 0),
         {{" In 3 channel The guild war between 'Alpha'guild(Volcano) and 'Beta'guild(Blood Evil Castle) has begun.",
           0}}},
        {notice(2, 0, 0), {{ended, 0}, {"It has ended in a draw.", 0}}},
        {notice(2, 1, 0), {{ended, 0}, {"'Alpha'guild has won.", 0}}},
        {notice(2, 2, 0), {{ended, 0}, {"'Beta'guild has won.", 0}}},
        {notice(2, 3, 0), {{ended, 0}}},
        {notice(3, 0, 7),
         {{"After 7 hours in Quor time on 3 channel The guild war between 'Alpha' guild (Volcano) and 'Beta' guild "
           "(Blood Evil Castle) will begin.",
           0}}},
        {notice(4, 0, 0), {}},
    };
    for (const Case& c : cases) {
        Send(SC_GUILD_WAR_NOTICE, c.body);
        EXPECT_EQ(Announced(), c.lines);
    }
}

TEST_F(GuildWarTest, TheStrongestGuildWarNoticesAnnounceAndMarkTheEntrantOnItsChannel)
{
    using Lines = std::vector<std::pair<std::string, int>>;
    struct Case {
        BYTE kind;
        const char* name; // null: none sent
        Lines lines;
        int entrantOnChannel2; // -1: unchanged
    };
    // Kinds 3 and 7 set the entrant flag to 1 only on channel 2, and kind 5 sets it to 0 on either
    // channel; every other kind leaves it. Kind 6 without a name prints empty brackets. Kind 5
    // with an empty name tells of no winner. Kind 4 is the one line in colour 2, and kind 9 says
    // nothing.
    const Case cases[] = {
        {0, nullptr, {{"Join the Strongest Guild War", 0}}, -1},
        {1,
         nullptr,
         {{"End the application for the Strongest Guild War", 0},
          {"The authority of the winner Guild will be disappeared before the Strongest Guild War starts in 5 mins", 0},
          {"All users in Blood Evil Castle-channel 2 will be moved to Prairie area", 0}},
         -1},
        {2, nullptr, {{"In a minute, The Guild War will be started in Blood Evil Castle at Channel 2", 0}}, -1},
        {3, nullptr, {{"Start the Strongest Guild War", 0}}, 1},
        {4, nullptr, {{"Will be finished the Strongest Guild War soon.", 2}}, -1},
        {5, "", {{"the Strongest Guild War is done without a winner", 0}}, 0},
        {5, "Lantern", {{"Lantern Guild is a winner of the Strongest Guild War ", 0}}, 0},
        {6, "Lantern", {{"[Lantern] Guild applied for the Strongest Guild War", 0}}, -1},
        {6, nullptr, {{"[] Guild applied for the Strongest Guild War", 0}}, -1},
        {7, nullptr, {{"The Strongest Guild War is processing at channel 2", 0}}, 1},
        {8, nullptr, {{Cp949("극진 마혈석이 출몰하였습니다."), 0}}, -1},
        {9, nullptr, {}, -1},
    };
    // Runs every case on channels 1 and 2, each from both flag values, so a flag change and its
    // channel condition show apart.
    for (BYTE channel : {BYTE{1}, BYTE{2}}) {
        g_ClientApp.byChannelId = channel;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.kind) + " on channel " + std::to_string(channel));
            for (BYTE before : {BYTE{0}, BYTE{1}}) {
                g_LocalPlayer.bGuildWarEntrant = before;
                MessageBuilder body;
                body.u8(c.kind);
                if (c.name != nullptr)
                    body.str(c.name);
                Send(SC_STRONGEST_GUILD_WAR_NOTICE, body);
                EXPECT_EQ(Announced(), c.lines);
                int expected = before;
                if (c.entrantOnChannel2 == 0 || (c.entrantOnChannel2 == 1 && channel == 2))
                    expected = c.entrantOnChannel2;
                EXPECT_EQ(g_LocalPlayer.bGuildWarEntrant, expected);
            }
        }
    }
}

TEST_F(GuildWarTest, TheScoreBoardPicksItsFormByTheThirdNameFirst)
{
    g_LocalPlayer.strGuildName = "Mine";
    auto score = [](const char* second, const char* third) {
        // The body is the own score 15, three score and name pairs, then the 12 shown in the own
        // line.
        return MessageBuilder().u32(15).u32(90).str("First").u32(60).str(second).u32(30).str(third).u16(12);
    };
    const std::string own = Cp949("[경기 종료 12분전] 자신문파 Mine[15점]");
    struct Case {
        MessageBuilder body;
        std::string ranking;
    };
    // With a third name all three places print, even when the second name is empty. With no third
    // name, a second name gives two places, and with neither only first place prints.
    const Case cases[] = {
        {score("Second", "Third"), Cp949("현재 1위 First[90점], 2위 Second[60점], 3위 Third[30점]")},
        {score("", "Third"), Cp949("현재 1위 First[90점], 2위 [60점], 3위 Third[30점]")},
        {score("Second", ""), Cp949("현재 1위 First[90점], 2위 Second[60점]")},
        {score("", ""), Cp949("현재 1위 First[90점]")},
    };
    for (const Case& c : cases) {
        Send(SC_STRONGEST_GUILD_WAR_SCORE, c.body);
        EXPECT_EQ(Announced(), (std::vector<std::pair<std::string, int>>{{own, 0}, {c.ranking, 0}}));
    }
    // Clears the guild name so later tests do not see it.
    g_LocalPlayer.strGuildName.clear();
}

TEST_F(GuildWarTest, TheResultAnswersSayTheirTextsInTheirColours)
{
    struct Case {
        WORD opcode;
        BYTE result;
        const char* said; // null: nothing
        int colour;
    };
    const std::string threeWins = Cp949("3회 연속 우승으로 이번 대회 참여 불가");
    // Reward results 1, 4 and 10 are left to the next test, which opens notices for them.
    const Case cases[] = {
        {SC_GUILD_WAR_QUERY, 1, "A guild war is already being requested.", 2},
        {SC_GUILD_WAR_QUERY, 2, "The guild's repuation level is low.", 2},
        {SC_GUILD_WAR_QUERY, 3, "Internal Error", 0},
        {SC_GUILD_WAR_QUERY, 4, "The guild war is still in effect.", 0},
        {SC_GUILD_WAR_QUERY, 5, "Only the guild master can request.", 2},
        {SC_GUILD_WAR_QUERY, 6, "You don't have enough money in your sack.", 2},
        {SC_GUILD_WAR_QUERY, 7, "You can request in the same channel only.", 2},
        {SC_GUILD_WAR_QUERY, 8, "Only other guilds can request.", 2},
        {SC_GUILD_WAR_QUERY, 9, nullptr, 0},
        {SC_GUILD_WAR_REQUEST, 0, "Request for guild war complete.", 0},
        {SC_GUILD_WAR_REQUEST, 1, "Internal Error", 0},
        {SC_GUILD_WAR_REQUEST, 2, nullptr, 0},
        {SC_STRONGEST_GUILD_WAR_APPLY, 0, "Completed the application for Strongest Guild War", 0},
        {SC_STRONGEST_GUILD_WAR_APPLY, 1, "Not a time to apply guild War", 2},
        {SC_STRONGEST_GUILD_WAR_APPLY, 2, "Only the guild master can request.", 2},
        {SC_STRONGEST_GUILD_WAR_APPLY, 3, "You need more application Fee", 2},
        {SC_STRONGEST_GUILD_WAR_APPLY, 4, "Youn need more guild members", 2},
        {SC_STRONGEST_GUILD_WAR_APPLY, 5, "You already applied", 2},
        {SC_STRONGEST_GUILD_WAR_APPLY, 6,
         "Can't apply due to exceed the number of guild(Maximum 50 guilds can be applied", 2},
        {SC_STRONGEST_GUILD_WAR_APPLY, 7, threeWins.c_str(), 2},
        {SC_STRONGEST_GUILD_WAR_APPLY, 8, nullptr, 0},
        {SC_STRONGEST_GUILD_WAR_REWARD, 0, "Received the reward", 0},
        {SC_STRONGEST_GUILD_WAR_REWARD, 2, "Only the guild master |of the winner guild can receive", 2},
        {SC_STRONGEST_GUILD_WAR_REWARD, 3, "Over the limit of having money", 2},
        {SC_STRONGEST_GUILD_WAR_REWARD, 11, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ServerMessageName(c.opcode)) + " " + std::to_string(c.result));
        Said().clear();
        MessageBuilder body;
        body.u8(c.result);
        // Reward answers carry a four-byte amount after the result.
        if (c.opcode == SC_STRONGEST_GUILD_WAR_REWARD)
            body.u32(5000);
        Send(c.opcode, body);
        if (c.said == nullptr)
            EXPECT_TRUE(Said().empty());
        else
            EXPECT_EQ(Said(), (std::vector<std::pair<std::string, int>>{{c.said, c.colour}}));
        // No answer code here opens the war set-up window or either notice frame.
        EXPECT_FALSE(Shown(WND_GUILD_WAR_SETUP));
        EXPECT_FALSE(Shown(WND_NOTICE) || Shown(WND_NOTICE_OK));
    }
}

TEST_F(GuildWarTest, TheRewardNoticesShowTheirTextsAndKinds)
{
    const std::string how = "[Receiving the reward of the Strongest Guild War]|?You can receive the reward|before the "
                            "guild war starts in 5 mins.|After that, the reward will be disappeared.|The reward will "
                            "be received when the guild war is finished.";
    const std::string received = "[[Receiving the reward of the Strongest Guild War]|?You can receive the reward "
                                 "before|the guild war starts in 5 mins.|After that, the reward will be "
                                 "disappeared.|You received the reward";
    struct Case {
        BYTE result;
        int frame;
        int textControl;
        const std::string* text;
        int post;
    };
    // Results 1 and 4 fill text control 2 of WND_NOTICE_OK and post nothing. Result 10 fills
    // control 3 of WND_NOTICE and posts NOTICE_GUILD_WAR_REWARD.
    const Case cases[] = {
        {1, WND_NOTICE_OK, 2, &how, NOTICE_NONE},
        {4, WND_NOTICE_OK, 2, &received, NOTICE_NONE},
        {10, WND_NOTICE, 3, &received, NOTICE_GUILD_WAR_REWARD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        Send(SC_STRONGEST_GUILD_WAR_REWARD, MessageBuilder().u8(c.result).u32(0));
        ASSERT_TRUE(Shown(c.frame));
        std::string joined;
        QuorGameEngine::CUIControl* text = Control(c.frame, c.textControl);
        // Joins the shown lines with bars to match the expected texts.
        for (DWORD i = 0; i < static_cast<DWORD>(text->GetText().GetLineNum()); ++i)
            joined += (i == 0 ? "" : "|") + std::string(text->GetText().GetLineText(static_cast<int>(i)));
        EXPECT_EQ(joined, *c.text);
        EXPECT_EQ(QuorGameEngine::g_nPostMsg, c.post);
        // Hides the notice so the next case's frame check sees only its own notice.
        ui->HideNotice(static_cast<BYTE>(c.frame));
    }
}

TEST_F(GuildWarTest, TheQueryAnswerStoresTheTimesAndOpensTheSetUpWindow)
{
    auto query = [](DWORD guild, DWORD bet, WORD n) {
        // The body is result 0, the target guild, the bet and the count, then a time code and a
        // next-day hour per entry.
        MessageBuilder m;
        m.u8(0).u32(guild).u32(bet).u16(n);
        for (WORD i = 0; i < n; ++i)
            m.u32(1000u + i).u32(i);
        return m;
    };
    CCommunityWindow& community = Community();
    // A pre-filled key 40 shows that the entries are replaced on each answer.
    community.guildWarEntries[40] = {1, 1};
    Send(SC_GUILD_WAR_QUERY, query(88, 0, 0));
    EXPECT_TRUE(Shown(WND_GUILD_WAR_SETUP));
    EXPECT_TRUE(community.guildWarEntries.empty());
    EXPECT_EQ(community.dwWarTargetGuildId, 88u);
    EXPECT_EQ(Text(WND_GUILD_WAR_SETUP, ControlId(GuildWarSetupControl::Bet)), "0 jeon");

    Send(SC_GUILD_WAR_QUERY, query(89, 5000000, 9));
    EXPECT_EQ(community.dwWarTargetGuildId, 89u);
    EXPECT_EQ(Text(WND_GUILD_WAR_SETUP, ControlId(GuildWarSetupControl::Bet)), "5,000,000 jeon");
    ASSERT_EQ(community.guildWarEntries.size(), 9u);
    EXPECT_EQ(community.guildWarEntries.at(0).dwTimeCode, 1000u);
    EXPECT_EQ(community.guildWarEntries.at(8).dwTimeCode, 1008u);
    // Entry i has time code 1000 + i and hour i.
    EXPECT_EQ(community.guildWarEntries.at(8).dwNextDayHour, 8u);

    // A count past the body keeps the pairs that came whole.
    MessageBuilder claimed;
    // A count of 0xFFFF with three values left gives one whole pair, and the lone 9 is dropped.
    claimed.u8(0).u32(91).u32(1).u16(0xFFFF).u32(7).u32(8).u32(9);
    Send(SC_GUILD_WAR_QUERY, claimed);
    ASSERT_EQ(community.guildWarEntries.size(), 1u);
    EXPECT_EQ(community.guildWarEntries.at(0).dwTimeCode, 7u);
}

TEST_F(GuildWarTest, AChallengeShowsItsNoticeOrIsRefusedAtOnce)
{
    CCharacter* own = Player(kOwn);
    // The own party is 0x21 and the player leads it, so a refusal can name both.
    own->dwPartyId = 0x21;
    own->dwPartyLeaderId = kOwn;
    auto challenge = [](DWORD party, DWORD challenger, DWORD bet) {
        // The body is result 0, the challenger's party, the challenger, two zeros and the bet.
        return MessageBuilder().u8(0).u32(party).u32(challenger).u32(0).u32(0).u32(bet);
    };
    Send(SC_PARTY_FIGHT_REQUEST, challenge(5, kBob, 2100000000));
    ASSERT_TRUE(Shown(WND_NOTICE));
    // The bet is printed with separators, followed by the currency word in code page 949.
    EXPECT_EQ(NoticeLines(), "Do you accept|the request for a fight|with the betting amount below?|Betting Amount: "
                             "2,100,000,000 " +
                                 Cp949("전"));
    EXPECT_EQ(QuorGameEngine::g_nPostMsg, NOTICE_FIGHT_CHALLENGE);
    EXPECT_EQ(g_LocalPlayer.dwRequesterId, kBob);
    EXPECT_EQ(g_LocalPlayer.dwChallengerPartyId, 5u);
    EXPECT_EQ(g_LocalPlayer.dwChallengeBet, 2100000000u);
    // No message is sent while the notice waits.
    EXPECT_TRUE(messages().empty());

    // A second challenge while that notice is open is refused with its own values.
    Send(SC_PARTY_FIGHT_REQUEST, challenge(6, kAnn, 700));
    // The refusal carries result 9 (the code the next test shows as "Refuse Challenge"), then the
    // new challenger's party and id, the own party and id, and the new bet. The held challenge
    // stays.
    ExpectOneMessage(CS_PARTY_FIGHT_REQUEST,
                     MessageBuilder().u8(9).u32(6).u32(kAnn).u32(0x21).u32(kOwn).u32(700).Body());
    EXPECT_EQ(g_LocalPlayer.dwRequesterId, kBob);
    EXPECT_EQ(g_LocalPlayer.dwChallengerPartyId, 5u);
    EXPECT_EQ(g_LocalPlayer.dwChallengeBet, 2100000000u);
    EXPECT_EQ(QuorGameEngine::g_nPostMsg, NOTICE_FIGHT_CHALLENGE);
    EXPECT_NE(NoticeLines().find("2,100,000,000"), std::string::npos);

    // A cut challenge is dropped.
    messages().clear();
    // The 21-byte body cut to 20 loses the bet's last byte, so nothing is sent or stored.
    Send(SC_PARTY_FIGHT_REQUEST, challenge(7, kAnn, 700).Cut(20));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(g_LocalPlayer.dwChallengerPartyId, 5u);
}

TEST_F(GuildWarTest, TheFightsResultsStartAndEnd)
{
    struct Case {
        BYTE result;
        const char* said;
    };
    const Case cases[] = {
        {1, "Accept Challenge"},
        {9, "Refuse Challenge"},
        {10, "You do not have enough money to bet"},
        {11, "He/she does not have enough money to bet"},
        {12, "Exceeded the maximum bet amount"},
        {13, "Choose another player"},
        {14, "Your opponent has refused to accept your challenge."},
        {2, nullptr},
        {15, nullptr},
    };
    for (const Case& c : cases) {
        Said().clear();
        // Each known code says its text in colour 2. Codes 2 and 15 say nothing, and no notice
        // opens.
        Send(SC_PARTY_FIGHT_REQUEST, MessageBuilder().u8(c.result).u32(1).u32(2).u32(3).u32(4).u32(5));
        if (c.said == nullptr)
            EXPECT_TRUE(Said().empty()) << int(c.result);
        else
            EXPECT_EQ(Said(), (std::vector<std::pair<std::string, int>>{{c.said, 2}})) << int(c.result);
    }
    EXPECT_FALSE(Shown(WND_NOTICE));

    Send(SC_PARTY_FIGHT_START, MessageBuilder().str("Bob").str("Me"));
    EXPECT_EQ(Announced(),
              (std::vector<std::pair<std::string, int>>{
                  {"The fight between Bob's (challenger) party and Me's (champion) party has begun.", 0}}));
    // Set to 0 first so the test can see the fight result set it to 1.
    g_LocalPlayer.bPortalAllowed = 0;
    Send(SC_PARTY_FIGHT_RESULT, MessageBuilder().str("Bob").u32(1234567));
    EXPECT_EQ(Announced(), (std::vector<std::pair<std::string, int>>{{"Bob's party has won.", 0},
                                                                     {"Bob has won 1,234,567 Jeon.", 0}}));
    EXPECT_EQ(g_LocalPlayer.bPortalAllowed, 1);

    Send(SC_GUILD_WAR_ENEMY, MessageBuilder().u32(0x4455));
    EXPECT_EQ(g_LocalPlayer.dwEnemyGuildId, 0x4455u);
    // Resets the global enemy id for later tests.
    g_LocalPlayer.dwEnemyGuildId = 0;
}

} // namespace
