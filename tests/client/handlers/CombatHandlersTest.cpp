// Attacks, deaths, learning and the quick slot result on writer-built characters, the recording
// device and the real registry, with the send gate captured and the registry's rules checked
// after every message; and the hit effect, prepare and status slot tables against tables typed
// here.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../requests/RequestCapture.h"
#include "CharacterFixture.h"
#include "HandlerCalls.h"
#include "MessageBuilder.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/HitEffect.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorInput.h"
#include "VirtualPad.h"
#include "WorldRegistryCheck.h"
#include "d3d9/RecordingDevice.h"
#include "data/ClientApp.h"
#include "dinput/DInput.h"
#include "handlers/CombatHandlers.h"
#include "handlers/PacketHandlers.h"
#include "handlers/ServerMessages.h"
#include "interface/Fade.h"
#include "interface/LocalPlayer.h"
#include "interface/windows/MainBarWindow.h"
#include "interface/windows/SkillWindow.h"
#include "net/Opcodes.h"
#include "net/Packet.h"
#include "win32/Random.h"
#include "world/EquipmentLook.h"
#include "world/NpcInfo.h"
#include "world/PetManager.h"
#include "world/PlayerControlState.h"
#include "world/WorldGlobals.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/IndexFileWriter.h"

namespace {

using namespace CharFixture;
using quortest::MessageBuilder;
using requests_test::kOwnId;

// The monster that CombatTest::SetUp registers. Tests use kMonster + 1 as an id that no object in
// the registry has.
constexpr DWORD kMonster = 7001;
// Another player's id. Only ArtsTest::SetUp registers it, so in plain CombatTest tests it stands
// for an unknown attacker or player.
constexpr DWORD kPlayer = 400000100;
// The cell that MakeCharacter gives every character, on both axes. SetUp then moves the monster
// two cells along x, to (kCell + 2, kCell).
constexpr WORD kCell = 100;

// ---- the tables, typed here -------------------------------------------------------

struct Params {
    // The four target-side outputs of GetHitEffectParams, in the order the call fills them.
    int a, b, c, v;
};

// Both ends are included, so Range(195, 202) yields eight values. When first is greater than last,
// the loop never runs and the vector is empty.
std::vector<int> Range(int first, int last)
{
    std::vector<int> out;
    for (int i = first; i <= last; ++i)
        out.push_back(i);
    return out;
}

// Expected target-side parameters for each monster type. Assignment into the map means a later add
// for the same type would replace an earlier row. Any type not listed here is expected to give all
// four values as zero.
std::map<int, Params> MonsterTargets()
{
    std::map<int, Params> rows;
    // Each type in the list gets the same row, so a group of types that share parameters is
    // written once.
    auto add = [&](std::vector<int> types, Params p) {
        for (int t : types)
            rows[t] = p;
    };
    add({0}, {0, 3, -2, 50});
    add({1}, {0, 2, -3, 0});
    add({2}, {0, 4, -5, 0});
    add({3, 10, 11}, {0, 3, -6, 0});
    add({4, 5, 6}, {1, 7, -6, 100});
    add({7, 8, 9, 161}, {0, 5, -7, 0});
    add({21, 103}, {0, 8, 0, 0});
    add({23, 185}, {0, 6, -4, 0});
    add({24, 123, 190}, {0, 4, -2, 0});
    add({25, 29, 82, 86, 87, 94, 95, 96, 104, 109, 110, 114, 122}, {0, 6, -1, 0});
    add({26, 100, 101, 112, 113, 115, 118, 186}, {0, 7, -1, 0});
    add({27, 107}, {0, 4, -1, 0});
    add({28, 30, 108, 119}, {0, 7, -2, 0});
    add({80, 124}, {0, 5, -1, 0});
    add({81, 97, 106, 117}, {0, 8, -1, 0});
    add({83}, {-1, 7, -1, 100});
    add({84}, {-1, 8, -1, 0});
    add({85}, {0, 6, 0, 0});
    add(Range(195, 202), {0, 6, 0, 0});
    add({88, 89, 90, 241}, {0, 7, -3, 0});
    add({91, 92, 93}, {0, 5, -3, 0});
    add({102, 105}, {0, 6, -2, 0});
    add({116, 121}, {0, 5, -2, 0});
    add({160}, {0, 9, -2, 0});
    add({162, 163, 164}, {1, 6, -9, 0});
    add({168, 169, 170}, {0, 3, -5, 50});
    add({174, 175, 176}, {1, 3, -11, 0});
    add({184, 187, 188}, {0, 10, -2, 0});
    add({193}, {0, 5, -6, 0});
    add({194}, {0, 4, -3, 0});
    return rows;
}

// Expected attacker-side effect for each monster type. The lambda takes the effect first and the
// types second, the reverse of MonsterTargets. Types missing from the map are expected to give
// effect 0.
std::map<int, int> MonsterAttackers()
{
    std::map<int, int> rows;
    auto add = [&](int effect, std::vector<int> types) {
        for (int t : types)
            rows[t] = effect;
    };
    add(2, {1});
    add(3, {2});
    add(4, {7, 8, 9});
    add(5, {81});
    add(6, {82});
    add(7, {161});
    add(8, {80});
    add(9, {160});
    add(10, {4, 5, 6});
    add(11, {91, 92, 93});
    add(12, {0});
    add(13, {168, 169, 170});
    add(14, {83});
    add(15, {84});
    add(16, {3});
    add(18, {102});
    add(19, {97});
    add(20, {162, 163, 164});
    add(22, {94, 95, 96, 114});
    add(23, {21, 103});
    add(24, {174, 175, 176, 189});
    add(25, {104});
    add(26, {106, 117});
    add(27, {101});
    add(28, {105});
    add(29, {10, 11});
    add(30, {100, 112, 113});
    add(31, {88, 89, 90, 241});
    add(32, {85, 86, 87});
    // The whole range 195..202 shares effect 32 with 85, 86 and 87. In MonsterTargets the same
    // range shares 85's row.
    add(32, Range(195, 202));
    add(35, {184, 187, 188});
    add(36, {27, 107});
    add(37, {25, 109});
    add(38, {30, 108});
    add(39, {29, 110});
    add(40, {23, 185});
    add(44, {115});
    add(45, {116});
    add(46, {118});
    add(47, {24, 190});
    add(48, {28, 119});
    add(49, {26, 186});
    add(53, {122});
    add(54, {193});
    add(55, {121});
    add(56, {194});
    add(57, {123});
    return rows;
}

// Passes every BYTE value as both the target type and the attacker type, so one call checks both
// tables for that type. The call is also expected to return true for monsters of every type.
TEST(HitEffectParams, MonsterTargetsAndAttackersFollowTheTablesForEveryType)
{
    const std::map<int, Params> targets = MonsterTargets();
    const std::map<int, int> attackers = MonsterAttackers();
    for (int type = 0; type <= 255; ++type) {
        SCOPED_TRACE(type);
        // Outputs start at 9 rather than 0. An output the call never writes then shows up as a
        // mismatch and cannot pass because 0 happened to be the expected value.
        int a = 9, b = 9, c = 9, v = 9, effect = 9;
        EXPECT_TRUE(GetHitEffectParams(OBJ_MONSTER, static_cast<BYTE>(type), a, b, c, v, OBJ_MONSTER,
                                       static_cast<BYTE>(type), effect));
        const auto t = targets.find(type);
        const Params want = t != targets.end() ? t->second : Params{0, 0, 0, 0};
        EXPECT_EQ(a, want.a);
        EXPECT_EQ(b, want.b);
        EXPECT_EQ(c, want.c);
        EXPECT_EQ(v, want.v);
        const auto e = attackers.find(type);
        EXPECT_EQ(effect, e != attackers.end() ? e->second : 0);
    }
}

TEST(HitEffectParams, PlayersByClassAndTheFlaggedAccountDrawsFiftyToFiftyTwo)
{
    // Rows indexed by class 0..5. Classes 0 and 5 expect all zeros on both sides.
    const Params targetByClass[] = {{0, 0, 0, 0},  {0, 7, -1, 0}, {0, 6, -1, 0},
                                    {0, 7, -1, 0}, {0, 5, -1, 0}, {0, 0, 0, 0}};
    // With the account flag clear, class 4 gives 41. Further down, the same attacker class with
    // the flag set draws from 50..52 instead.
    const int effectByClass[] = {0, 0, 1, 21, 41, 0};
    // g_ClientApp is global state and outlives the test, so the flag is set explicitly here and
    // cleared again at the end.
    g_ClientApp.byAccountFlag = 0;
    for (int cls = 0; cls <= 5; ++cls) {
        SCOPED_TRACE(cls);
        int a = 9, b = 9, c = 9, v = 9, effect = 9;
        GetHitEffectParams(OBJ_PLAYER, static_cast<BYTE>(cls), a, b, c, v, OBJ_PLAYER, static_cast<BYTE>(cls), effect);
        EXPECT_EQ(a, targetByClass[cls].a);
        EXPECT_EQ(b, targetByClass[cls].b);
        EXPECT_EQ(c, targetByClass[cls].c);
        EXPECT_EQ(v, targetByClass[cls].v);
        EXPECT_EQ(effect, effectByClass[cls]);
    }
    // Other kinds give nothing on either side.
    int a = 9, b = 9, c = 9, v = 9, effect = 9;
    // An NPC on both sides is expected to overwrite all five outputs with 0, the attacker's effect
    // included.
    GetHitEffectParams(OBJ_NPC, 0, a, b, c, v, OBJ_NPC, 0, effect);
    EXPECT_EQ(std::vector<int>({a, b, c, v, effect}), std::vector<int>(5, 0));

    g_ClientApp.byAccountFlag = 1;
    // The drawn value decides the effect through draw % 3. For example, 3 gives 50, and 32767
    // gives 32767 % 3 = 1, so 51.
    for (int draw : {0, 1, 2, 3, 32767}) {
        SetRandomSource([draw] { return draw; });
        // A monster of type 0 as target and a class 4 player as attacker. Only the attacker effect
        // is checked here.
        GetHitEffectParams(OBJ_MONSTER, 0, a, b, c, v, OBJ_PLAYER, 4, effect);
        EXPECT_EQ(effect, 50 + draw % 3) << draw;
    }
    // An empty function restores the default random source, so the fixed draw does not reach later
    // tests.
    SetRandomSource({});
    g_ClientApp.byAccountFlag = 0;
}

// Builds the expected value for every index below kHitPrepareArgCount: 1, 2 or 3 for the listed
// keys and 0 for all others. It then checks that the raw array and GetHitPrepareArg agree on each
// index.
TEST(HitPrepareArg, ValuesByListAndZeroPastTheTable)
{
    std::map<int, int> want;
    for (int k : {0, 1, 2, 3, 7, 8, 9, 10, 11, 25, 30, 108, 109, 122, 124, 168, 169, 170, 184, 187, 188, 193})
        want[k] = 1;
    for (std::vector<int> r :
         {Range(4, 6), Range(22, 24), Range(88, 96), Range(110, 114), Range(162, 167), Range(195, 202)})
        for (int k : r)
            want[k] = 2;
    for (int k : {27, 29, 80, 81, 102, 104, 105, 107, 116, 118, 121, 185, 190, 241})
        want[k] = 2;
    for (int k : {21,  26,  28,  82,  85,  86,  87,  97,  100, 101, 103, 106, 115,
                  117, 119, 123, 160, 161, 174, 175, 176, 180, 186, 189, 194})
        want[k] = 3;
    // kHitPrepareArgCount bounds the array. Indexing past it is left to the accessor calls checked
    // below.
    for (int k = 0; k < kHitPrepareArgCount; ++k) {
        const auto w = want.find(k);
        EXPECT_EQ(g_HitPrepareArg[static_cast<std::size_t>(k)], w != want.end() ? w->second : 0) << k;
        EXPECT_EQ(GetHitPrepareArg(k), g_HitPrepareArg[static_cast<std::size_t>(k)]);
    }
    // 241, the last key the table lists, still reads 2 through the accessor. The keys 249, 250,
    // 255 and the negative -1 are all expected to read 0.
    for (int k : {241, 249, 250, 255, -1})
        EXPECT_EQ(GetHitPrepareArg(k), k == 241 ? 2 : 0) << k;
}

// Several ids share a slot: 34, 64 and 94 all map to 24, and each pair such as 165 and 169 maps to
// one slot. No id in 0..299 maps to slots 6, 7, 15, 22, 23 or 25. Every id not listed is expected
// to give -1.
TEST(StatusEffectSlots, EffectIdsMapToTheirSlots)
{
    const std::map<int, int> want = {{32, 0},   {36, 1},   {39, 2},   {65, 3},   {68, 4},   {69, 5},   {92, 8},
                                     {95, 9},   {96, 10},  {98, 11},  {99, 12},  {100, 13}, {101, 14}, {122, 16},
                                     {126, 17}, {125, 18}, {128, 19}, {129, 20}, {127, 21}, {34, 24},  {64, 24},
                                     {94, 24},  {165, 26}, {169, 26}, {166, 27}, {170, 27}, {167, 28}, {171, 28}};
    for (int id = 0; id < 300; ++id) {
        const auto w = want.find(id);
        EXPECT_EQ(GetStatusEffectSlot(id), w != want.end() ? w->second : -1) << id;
    }
}

// ---- the handlers -----------------------------------------------------------------

std::vector<std::pair<std::string, int>> g_messages;

// Builds on RequestTest, whose messages() holds what the handlers sent. SetUp installs a recording
// Direct3D device, loads the installation, and registers the own character under kOwnId and a
// monster under kMonster. It also resets the globals that the handlers write, so each test starts
// with no pending attack, no system messages and empty skill and quick slot lists.
class CombatTest : public requests_test::RequestTest {
protected:
    void SetUp() override
    {
        requests_test::RequestTest::SetUp();
        // Keeps the previous device pointer so TearDown can put it back.
        saved = QuorGameEngine::g_pDirect3DDevice;
        QuorGameEngine::g_pDirect3DDevice = &device;
        QuorGameEngine::g_Device.SetD3DDevice(&device);
        QuorGameEngine::BuildSinTable();
        // A fixed clock and a frame scale of 1 make time-stamped results predictable, such as a
        // pet's last attack time.
        QuorGameEngine::g_dwCurTime = 10000;
        QuorGameEngine::g_fFrameScale = 1.0f;
        // Must come before MakeCharacter, because every character it builds points at
        // install.actions.
        install.Load();
        // The own character attacks with two hit moments; the monster's attack has none.
        own = MakeCharacter(kThrower, OBJ_PLAYER);
        // Setting g_pMyCharEntry is what makes the handlers treat kOwnId as the own character.
        g_pMyCharEntry = g_WorldObjectTable.Add(kOwnId, OBJ_PLAYER, own);
        ASSERT_NE(g_pMyCharEntry, nullptr);
        monster = MakeCharacter(kStrider, OBJ_MONSTER);
        monster->SetCell(kCell + 2, kCell);
        ASSERT_NE(g_WorldObjectTable.Add(kMonster, OBJ_MONSTER, monster), nullptr);
        g_messages.clear();
        // A lambda without captures is needed to convert to the hook's function pointer, which is
        // why the messages go to the namespace-level g_messages and not to a fixture member.
        g_pfnSystemMessageHook = [](const char* text, int colour) { g_messages.emplace_back(text, colour); };
        g_LocalPlayer.pSkillList = std::make_unique<CSkillList>();
        g_LocalPlayer.pQuickSlotBar = std::make_unique<CQuickSlotBar>();
        // The tests read dwTargetId and dwAttackerId of 0 as "nothing kept", so both the record
        // and the count must start cleared.
        g_PendingAttackHit = {};
        g_nPendingAttacks = 0;
        // Init must return 1. The hit-mark pools that Marks() reads live in g_HitEffect.
        ASSERT_EQ(QuorGameEngine::g_HitEffect.Init(), 1);
    }
    // Undoes SetUp: it releases the effects, hooks and lists, empties the registry and every index
    // table a test may have loaded, and resets the blind and movement-art flags. The device is
    // restored last, before the base class tears down.
    void TearDown() override
    {
        QuorGameEngine::g_HitEffect.Release();
        g_pfnSystemMessageHook = nullptr;
        g_LocalPlayer.pSkillList.reset();
        g_LocalPlayer.pQuickSlotBar.reset();
        g_WorldObjectTable.RemoveAll();
        g_pMyCharEntry = nullptr;
        g_idxMugongTemplate.Clear();
        g_idxRebirthMugong.Clear();
        g_idxMugongList.Clear();
        g_bBlinded = 0;
        g_LocalPlayer.bMoveArt = 0;
        g_LocalPlayer.nMoveArtAnim = 0;
        SetRandomSource({});
        install.Unload();
        QuorGameEngine::g_Device.SetD3DDevice(nullptr);
        QuorGameEngine::g_pDirect3DDevice = saved;
        requests_test::RequestTest::TearDown();
    }

    // The character starts in action 0 at speed 1.0 on cell (kCell, kCell). Tests compare against
    // that 0 when a message should change nothing.
    CCharacter* MakeCharacter(int charId, BYTE kind)
    {
        auto* c = new CCharacter;
        c->byKind = kind;
        c->pAniTypeTable = &install.actions;
        c->SetModel(charId, 1, 0, kIdle);
        c->SetCell(kCell, kCell);
        c->SetAction(0, 0, 1.0f);
        return c;
    }

    // Delivers the body to the handler registered for the opcode, as if it had arrived from the
    // server.
    static void Send(WORD opcode, const MessageBuilder& body) { quortest::CallHandler(opcode, body); }

    // Layout: attacker kind, id, cell x and z, height, target kind and id, attack byte, then one
    // more byte only for players. The height 0x11 and the attack 0x22 are different on purpose, so
    // the checks can tell which field landed in byHeight and which in byAttack.
    static MessageBuilder AttackBegin(BYTE kind, DWORD id, BYTE targetKind, DWORD targetId)
    {
        MessageBuilder m;
        m.u8(kind).u32(id).u16(kCell).u16(kCell).u8(0x11).u8(targetKind).u32(targetId).u8(0x22);
        if (kind == OBJ_PLAYER)
            m.u8(18);
        return m;
    }

    // The hit kind byte, then the PlainHit body, then the critical flag. In the hit cases, kind 1
    // is used as a miss and kind 2 as a hit.
    static MessageBuilder AttackHit(BYTE hitKind, BYTE attackerKind, DWORD attacker, BYTE targetKind, DWORD target,
                                    WORD damage, BYTE critical)
    {
        return MessageBuilder()
            .u8(hitKind)
            .raw(PlainHit(attackerKind, attacker, targetKind, target, damage).Body())
            .u8(critical);
    }
    // After the target come two 16-bit values, 200 and 150. A hit with damage leaves the target's
    // gauge at 150, and the destructible NPC test varies that same value. It is followed by the
    // damage and five zero bytes.
    static MessageBuilder PlainHit(BYTE attackerKind, DWORD attacker, BYTE targetKind, DWORD target, WORD damage)
    {
        return MessageBuilder()
            .u8(attackerKind)
            .u32(attacker)
            .u16(kCell)
            .u16(kCell)
            .u8(0)
            .u8(targetKind)
            .u32(target)
            .u16(200)
            .u16(150)
            .u16(damage)
            .u32(0)
            .u8(0);
    }

    // Takes the place of the engine's Direct3D device for the whole test.
    RecordingDevice device;
    IDirect3DDevice9* saved = nullptr;
    Installation install;
    // Pointers to the characters registered in SetUp, kept so tests can set and read their fields
    // directly.
    CCharacter* own = nullptr;
    CCharacter* monster = nullptr;
};

// Expects action 4 and the attacking flag on the own character, and a copy of all eight message
// fields in g_PendingAttackHit. The count of 2 matches the two hit moments of the thrower's
// attack.
TEST_F(CombatTest, OwnAttackBeginKeepsTheEightFieldsAndTheHitMoments)
{
    Send(SC_ATTACK_BEGIN, AttackBegin(OBJ_PLAYER, kOwnId, OBJ_MONSTER, kMonster));
    EXPECT_EQ(own->nAction, 4);
    EXPECT_EQ(own->bAttacking, 1);
    EXPECT_EQ(own->bActionEnded, 0);
    EXPECT_EQ(own->byActKind, 0);
    EXPECT_EQ(g_nPendingAttacks, 2);
    EXPECT_EQ(g_PendingAttackHit.byAttackerKind, OBJ_PLAYER);
    EXPECT_EQ(g_PendingAttackHit.dwAttackerId, kOwnId);
    EXPECT_EQ(g_PendingAttackHit.wX, kCell);
    EXPECT_EQ(g_PendingAttackHit.wZ, kCell);
    EXPECT_EQ(g_PendingAttackHit.byHeight, 0x11);
    EXPECT_EQ(g_PendingAttackHit.byTargetKind, OBJ_MONSTER);
    EXPECT_EQ(g_PendingAttackHit.dwTargetId, kMonster);
    EXPECT_EQ(g_PendingAttackHit.byAttack, 0x22);
    // Nothing goes out until the hit moments fire.
    EXPECT_TRUE(messages().empty());
}

// Each case must leave the own character in action 0, not attacking, with no pending target.
TEST_F(CombatTest, AttackBeginAboutUnknownObjectsChangesNothingAndCutMessagesAreDropped)
{
    struct Case {
        const char* name;
        MessageBuilder body;
    };
    // "cut short" keeps 10 bytes: kind 1 + id 4 + x 2 + z 2 + height 1. That drops the target kind
    // and id. "cell 2048" places the attacker at an x the map does not accept.
    const Case cases[] = {
        {"unknown attacker", AttackBegin(OBJ_PLAYER, kPlayer, OBJ_MONSTER, kMonster)},
        {"unknown target", AttackBegin(OBJ_PLAYER, kOwnId, OBJ_MONSTER, kMonster + 1)},
        {"cut short", AttackBegin(OBJ_PLAYER, kOwnId, OBJ_MONSTER, kMonster).Cut(10)},
        {"cell 2048", MessageBuilder()
                          .u8(OBJ_PLAYER)
                          .u32(kOwnId)
                          .u16(2048)
                          .u16(kCell)
                          .u8(0)
                          .u8(OBJ_MONSTER)
                          .u32(kMonster)
                          .u8(0)
                          .u8(9)},
    };
    // The cases run in order on the same fixture, so a case that wrongly set the attack would also
    // fail the checks of every later case.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Send(SC_ATTACK_BEGIN, k.body);
        EXPECT_EQ(own->nAction, 0);
        EXPECT_EQ(own->bAttacking, 0);
        EXPECT_EQ(g_PendingAttackHit.dwTargetId, 0u);
    }
}

// Monster attacks carry no trailing speed byte. The attack still plays as action 4.
TEST_F(CombatTest, MonsterAttackWithoutTheSpeedByteStillPlays)
{
    Send(SC_ATTACK_BEGIN, AttackBegin(OBJ_MONSTER, kMonster, OBJ_PLAYER, kOwnId));
    EXPECT_EQ(monster->nAction, 4);
    EXPECT_EQ(monster->bAttacking, 1);
    // Not the own attack: nothing kept.
    EXPECT_EQ(g_PendingAttackHit.dwAttackerId, 0u);
}

// The own character is moved to (140, 150) before the message. The missile must aim there, not at
// the (10, 20) the message carries.
TEST_F(CombatTest, AttackApproachAimsAtTheTargetsCellAndKeepsTheMissile)
{
    own->SetCell(140, 150);
    MessageBuilder m;
    m.u8(OBJ_MONSTER)
        .u32(kMonster)
        .u16(kCell)
        .u16(kCell)
        .u8(0)
        .u16(10)
        .u16(20)
        .u8(7)
        .u16(900)
        .u8(0)
        .u32(kOwnId)
        .u8(OBJ_PLAYER);
    // Body: attacker kind, id and cell, height, destination x and z, value 7, time 900, a zero
    // byte, then the target id and kind. The target fields come in the opposite order from the
    // attack messages.
    Send(SC_ATTACK_APPROACH, m);
    EXPECT_EQ(monster->nAction, 4);
    EXPECT_EQ(monster->bAttacking, 1);
    EXPECT_EQ(monster->wMissileX, 140);
    EXPECT_EQ(monster->wMissileZ, 150);
    EXPECT_EQ(monster->wMissileValue, 7);
    EXPECT_EQ(monster->wMissileTime, 900);
    EXPECT_EQ(monster->dwMissileTargetId, kOwnId);
    EXPECT_EQ(monster->byMissileTargetKind, OBJ_PLAYER);

    // Without a target object the message's destination stays.
    m = MessageBuilder();
    m.u8(OBJ_MONSTER)
        .u32(kMonster)
        .u16(kCell)
        .u16(kCell)
        .u8(0)
        .u16(10)
        .u16(20)
        .u8(7)
        .u16(900)
        .u8(0)
        .u32(kPlayer)
        .u8(OBJ_PLAYER);
    // kPlayer is not registered in this fixture, so there is no target object and the message's
    // (10, 20) is kept.
    Send(SC_ATTACK_APPROACH, m);
    EXPECT_EQ(monster->wMissileX, 10);
    EXPECT_EQ(monster->wMissileZ, 20);
}

// Death state 5 plays action 5, stores the cell and marks the player dead. State 0 plays action 9
// and takes the character off any object it stood on.
TEST_F(CombatTest, OwnDeathKeepsTheCellOnceAndStandingUpClearsTheObjectStand)
{
    // Body: player id, state, a zero word, then the cell x and z.
    auto death = [](DWORD id, BYTE state, WORD x, WORD z) {
        return MessageBuilder().u32(id).u8(state).u16(0).u16(x).u16(z);
    };
    Send(SC_PLAYER_DEATH, death(kOwnId, 5, 120, 130));
    EXPECT_EQ(own->nAction, 5);
    EXPECT_EQ(g_wDeathCellX, 120);
    EXPECT_EQ(g_wDeathCellZ, 130);
    EXPECT_EQ(g_LocalPlayer.bDead, 1);
    // A second death while dying changes nothing.
    Send(SC_PLAYER_DEATH, death(kOwnId, 5, 300, 310));
    EXPECT_EQ(g_wDeathCellX, 120);
    EXPECT_EQ(g_wDeathCellZ, 130);

    own->bStandOnObject = 1;
    Send(SC_PLAYER_DEATH, death(kOwnId, 0, 120, 130));
    EXPECT_EQ(own->nAction, 9);
    EXPECT_EQ(own->bStandOnObject, 0);
    // Out of the map, an unknown player and other states: nothing.
    Send(SC_PLAYER_DEATH, death(kOwnId, 5, 2048, 130));
    Send(SC_PLAYER_DEATH, death(kPlayer, 5, 120, 130));
    Send(SC_PLAYER_DEATH, death(kOwnId, 3, 120, 130));
    EXPECT_EQ(own->nAction, 9);
    // Set back by hand because the dead flag lives in the global g_LocalPlayer.
    g_LocalPlayer.bDead = 0;
}

// A success stores the art with the message's level and skill points, and plays 50001228. Only the
// first art learned also posts "Martial Art Obtained". Refusals post their text in colour 2 and
// leave the skill points alone.
TEST_F(CombatTest, LearningEntersTheArtAndRefusalsSayWhy)
{
    // One row of four columns keyed by art 24. The art found here gets kind 3, while art 161,
    // found only in the rebirth table, gets kind 0.
    IndexFileWriter templates(4, 0);
    templates.AddRow({{24, 0, 5, 0x1203}});
    std::vector<std::uint8_t> bytes = templates.Bytes();
    ASSERT_EQ(g_idxMugongTemplate.LoadFromMemory(bytes.data(), bytes.size()), 1);
    IndexFileWriter rebirth(4, 0);
    rebirth.AddRow({{161, 0, 0, 4}});
    bytes = rebirth.Bytes();
    ASSERT_EQ(g_idxRebirthMugong.LoadFromMemory(bytes.data(), bytes.size()), 1);
    auto learn = [](BYTE result, DWORD art, BYTE level, WORD points) {
        return MessageBuilder().u8(result).u32(art).u8(level).u16(0).u16(points);
    };
    // Static so the capture-free hook lambda can reach it.
    static std::vector<int> sounds;
    sounds.clear();
    g_pfnPlaySoundHook = [](int sound) { sounds.push_back(sound); };

    Send(SC_SKILL_LEARN, learn(0, 24, 1, 7));
    const sSkill* skill = g_LocalPlayer.pSkillList->FindSkill(24);
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->byKind, 3);
    EXPECT_EQ(skill->byLevel, 1);
    EXPECT_EQ(g_LocalPlayer.wSkillPoints, 7);
    // Learning art 24 again raises the stored level to 2.
    Send(SC_SKILL_LEARN, learn(0, 24, 2, 6));
    EXPECT_EQ(g_LocalPlayer.pSkillList->FindSkill(24)->byLevel, 2);
    Send(SC_SKILL_LEARN, learn(0, 161, 3, 5));
    ASSERT_NE(g_LocalPlayer.pSkillList->FindSkill(161), nullptr);
    EXPECT_EQ(g_LocalPlayer.pSkillList->FindSkill(161)->byKind, 0);
    EXPECT_EQ(g_messages, (std::vector<std::pair<std::string, int>>{{"Martial Art Obtained", 0}}));
    EXPECT_EQ(sounds, (std::vector<int>{50001228, 50001228, 50001228}));

    g_messages.clear();
    sounds.clear();
    // The refusal messages carry 0 skill points, yet the points stay at the 5 set by the last
    // success.
    for (BYTE result : {1, 11, 14, 99})
        Send(SC_SKILL_LEARN, learn(result, 24, 2, 0));
    EXPECT_EQ(g_messages, (std::vector<std::pair<std::string, int>>{
                              {"You need more dexterity to train.", 2},
                              {"Error", 2},
                              {"Only for 2 time(s) Rebirthed charater", 2},
                          }));
    // A refusal with a text: the red line's alert, then the refusal sound (the same one); the
    // unknown refusal only the sound.
    EXPECT_EQ(sounds, std::vector<int>(7, 50000552));
    EXPECT_EQ(g_LocalPlayer.wSkillPoints, 5);
    g_pfnPlaySoundHook = nullptr;
}

TEST_F(CombatTest, StatRaiseAndQuickSlotResults)
{
    // Result 0 is silent. Result 1 posts its refusal in colour 2.
    Send(SC_STAT_RAISE, MessageBuilder().u8(0).u8(0).u8(0).u16(0).u16(0));
    EXPECT_TRUE(g_messages.empty());
    Send(SC_STAT_RAISE, MessageBuilder().u8(1).u8(0).u8(0).u16(0).u16(0));
    EXPECT_EQ(g_messages, (std::vector<std::pair<std::string, int>>{{"Not enough skills.", 2}}));

    // The bar keeps and selects only martial arts it finds in the template table.
    IndexFileWriter templates(2, 0);
    // Two columns, keyed by arts 24 and 30. The second column is left empty in both rows.
    templates.AddRow({{24, 1024}, {}}).AddRow({{30, 1030}, {}});
    const std::vector<std::uint8_t> bytes = templates.Bytes();
    ASSERT_EQ(g_idxMugongTemplate.LoadFromMemory(bytes.data(), bytes.size()), 1);
    CQuickSlotBar& bar = *g_LocalPlayer.pQuickSlotBar;
    // Slot numbers 2 and 3 are values 1 and 2.
    bar.SetSlot(1, 24);
    bar.SetSlot(2, 30);
    // Body: result, a zero byte, the art value, and the slot number as the message counts it.
    auto use = [](BYTE result, DWORD value, BYTE slot) {
        return MessageBuilder().u8(result).u8(0).u32(value).u8(slot);
    };
    Send(SC_QUICKSLOT_USE, use(0, 24, 2));
    EXPECT_EQ(bar.GetSelectedValue(), 24u);
    // A refusal, slot 0 and slot 11 leave the selection.
    Send(SC_QUICKSLOT_USE, use(1, 30, 3));
    Send(SC_QUICKSLOT_USE, use(0, 30, 0));
    Send(SC_QUICKSLOT_USE, use(0, 30, 11));
    EXPECT_EQ(bar.GetSelectedValue(), 24u);
    Send(SC_QUICKSLOT_USE, use(0, 30, 3));
    EXPECT_EQ(bar.GetSelectedValue(), 30u);
    g_idxMugongTemplate.Clear();
}

// Sends every prefix of a well-formed body to its handler, from the empty body up to the full one.
// The loop asserts nothing itself; it requires only that each handler comes back from every short
// body.
TEST_F(CombatTest, EveryHandlerTakesEveryCutOfItsMessage)
{
    const std::pair<WORD, MessageBuilder> bodies[] = {
        {SC_PLAYER_DEATH, MessageBuilder().u32(kOwnId).u8(5).u16(0).u16(kCell).u16(kCell)},
        {SC_ATTACK_BEGIN, AttackBegin(OBJ_PLAYER, kOwnId, OBJ_MONSTER, kMonster)},
        {SC_ATTACK_APPROACH, MessageBuilder()
                                 .u8(OBJ_MONSTER)
                                 .u32(kMonster)
                                 .u16(kCell)
                                 .u16(kCell)
                                 .u8(0)
                                 .u16(1)
                                 .u16(2)
                                 .u8(0)
                                 .u16(0)
                                 .u8(0)
                                 .u32(kOwnId)
                                 .u8(OBJ_PLAYER)},
        {SC_IGNORED_400C, MessageBuilder().u32(1)},
        {SC_IGNORED_400E, MessageBuilder().u32(1)},
        {SC_IGNORED_4010, MessageBuilder().u32(1)},
        {SC_IGNORED_4012, MessageBuilder().u32(1)},
        {SC_STAT_RAISE, MessageBuilder().u8(1).u8(0).u8(0).u16(0).u16(0)},
        {SC_SKILL_LEARN, MessageBuilder().u8(14).u32(24).u8(1).u16(0).u16(0)},
        {SC_QUICKSLOT_USE, MessageBuilder().u8(0).u8(0).u32(24).u8(2)},
        {SC_LEVEL_UP_EFFECT, MessageBuilder().u32(kOwnId).u8(1).u8(1).u8(0)},
        {SC_MONSTER_EFFECT, MessageBuilder().u8(OBJ_MONSTER).u32(kMonster).u32(0)},
        {SC_ACTION, MessageBuilder().u32(kOwnId).u8(11).u8(1).u16(0)},
        {SC_LOOK_CHANGE, MessageBuilder().u32(kOwnId).u32(0).u8(8).u16(600).u8(1).u8(1)},
        {SC_ALIGNMENT, MessageBuilder().u8(8).u32(kOwnId).u32(2).u32(1).u32(0).str("a").str("b").str("c")},
        {SC_BUFF_ADD, MessageBuilder().u8(0).u32(kOwnId).u8(OBJ_PLAYER).u32(96).u8(1)},
        {SC_BUFF_REMOVE, MessageBuilder().u8(0).u32(kOwnId).u8(OBJ_PLAYER).u32(96).u8(1)},
        {SC_BUFF_LIST, MessageBuilder().u8(0).u32(kOwnId).u8(OBJ_PLAYER).u8(2).u32(131).u8(1).u32(24).u8(1)},
        {SC_BUFF_LIST_MULTI, MessageBuilder()
                                 .u8(0)
                                 .u8(2)
                                 .u32(kOwnId)
                                 .u8(OBJ_PLAYER)
                                 .u8(1)
                                 .u32(131)
                                 .u8(1)
                                 .u32(kMonster)
                                 .u8(OBJ_MONSTER)
                                 .u8(1)
                                 .u32(178)
                                 .u8(1)},
        {SC_SKILL_BEGIN, MessageBuilder()
                             .u8(0)
                             .u32(24)
                             .u8(0)
                             .u8(OBJ_MONSTER)
                             .u32(kMonster)
                             .u16(kCell)
                             .u16(kCell)
                             .u8(0)
                             .u8(OBJ_PLAYER)
                             .u32(kOwnId)
                             .u16(kCell)
                             .u16(kCell)
                             .u8(0)
                             .u16(0)
                             .u8(0)},
        {SC_ATTACK_HIT, MessageBuilder()
                            .u8(2)
                            .u8(OBJ_PLAYER)
                            .u32(kOwnId)
                            .u16(kCell)
                            .u16(kCell)
                            .u8(0)
                            .u8(OBJ_MONSTER)
                            .u32(kMonster)
                            .u16(200)
                            .u16(150)
                            .u16(35)
                            .u32(0)
                            .u8(0)
                            .u8(1)},
        {SC_HIT, MessageBuilder()
                     .u8(OBJ_MONSTER)
                     .u32(kMonster)
                     .u16(kCell)
                     .u16(kCell)
                     .u8(0)
                     .u8(OBJ_PLAYER)
                     .u32(kOwnId)
                     .u16(200)
                     .u16(150)
                     .u16(35)
                     .u32(0)
                     .u8(0)},
        {SC_SKILL_HIT, MessageBuilder()
                           .u8(2)
                           .u32(24)
                           .u8(0)
                           .u8(OBJ_PLAYER)
                           .u32(kOwnId)
                           .u16(kCell)
                           .u16(kCell)
                           .u8(0)
                           .u8(OBJ_MONSTER)
                           .u32(kMonster)
                           .u16(200)
                           .u16(150)
                           .u16(35)
                           .u32(0)
                           .u8(1)},
    };
    // body.Cut(n) keeps the first n bytes, so n == body.Size() sends the complete message.
    for (const auto& [opcode, body] : bodies) {
        for (std::size_t n = 0; n <= body.Size(); ++n) {
            SCOPED_TRACE(std::string(ServerMessageName(opcode)) + " cut at " + std::to_string(n));
            Send(opcode, body.Cut(n));
        }
    }
    // The full death body at the start marks the own character dead in the global player state.
    g_LocalPlayer.bDead = 0;
}

// The marks the hit list holds: (kind, value-bearing y) in the order added.
struct Mark {
    int kind;
    float y;
    bool operator==(const Mark&) const = default;
};
// Reads pool 1 and then pool 2, each in live-index order, so the expected lists must follow that
// same order.
std::vector<Mark> Marks()
{
    std::vector<Mark> marks;
    for (const auto* pool : {&QuorGameEngine::g_HitEffect.Pool1(), &QuorGameEngine::g_HitEffect.Pool2()})
        for (std::size_t i = 0; i < pool->LiveCount(); ++i)
            marks.push_back({pool->Live(i).nKind, pool->Live(i).vPos.y});
    return marks;
}

// For each case the monster's action and attacking flag are set first, then one message is sent.
// The checks are the monster's action, its gauge (100 unless a damaging hit set it to 150), and
// the marks drawn.
TEST_F(CombatTest, HitResultsByMessageTargetStateAndOutcome)
{
    auto attackHit = [](BYTE hitKind, BYTE targetKind, DWORD target, WORD damage, BYTE critical) {
        return AttackHit(hitKind, OBJ_PLAYER, kOwnId, targetKind, target, damage, critical);
    };
    auto plainHit = [](BYTE targetKind, DWORD target, WORD damage) {
        return PlainHit(OBJ_PLAYER, kOwnId, targetKind, target, damage);
    };
    // A skill hit: hit kind, art id, a zero byte, then the same attacker, target, gauge and damage
    // fields as PlainHit. The trailing five bytes are zeros.
    auto skillHit = [](BYTE hitKind, DWORD art, WORD damage) {
        return MessageBuilder()
            .u8(hitKind)
            .u32(art)
            .u8(0)
            .u8(OBJ_PLAYER)
            .u32(kOwnId)
            .u16(kCell)
            .u16(kCell)
            .u8(0)
            .u8(OBJ_MONSTER)
            .u32(kMonster)
            .u16(200)
            .u16(150)
            .u16(damage)
            .u32(0)
            .u8(0);
    };
    // The top of the monster's bounding box in world height. Plain marks sit there, and the
    // critical mark (kind 4) sits 3 units lower, at p2.
    const float p1 = monster->vPos.y + monster->bbLocal.max.y;
    const float p2 = p1 - 3.0f;
    struct Case {
        const char* name;
        WORD opcode;
        MessageBuilder body;
        int targetAction; // before the message
        int targetAttacking;
        int wantAction;
        WORD wantGauge;
        std::vector<Mark> wantMarks;
    };
    // Zero damage counts as a miss: action 7 and mark kind 3. A target that is attacking keeps
    // action 4 under SC_ATTACK_HIT, but SC_HIT for 0 still switches it to 7. A dying target takes
    // SC_HIT but not SC_ATTACK_HIT.
    const Case cases[] = {
        {"a miss", SC_ATTACK_HIT, attackHit(1, OBJ_MONSTER, kMonster, 0, 0), 0, 0, 7, 100, {{3, p1}}},
        {"a hit for 0", SC_ATTACK_HIT, attackHit(2, OBJ_MONSTER, kMonster, 0, 0), 0, 0, 7, 100, {{3, p1}}},
        {"a hit for 35", SC_ATTACK_HIT, attackHit(2, OBJ_MONSTER, kMonster, 35, 0), 0, 0, 6, 150, {{1, p1}}},
        {"a critical hit", SC_ATTACK_HIT, attackHit(2, OBJ_MONSTER, kMonster, 35, 1), 0, 0, 6, 150, {{1, p1}, {4, p2}}},
        {"a hit on an attacker", SC_ATTACK_HIT, attackHit(2, OBJ_MONSTER, kMonster, 35, 0), 4, 1, 4, 150, {{1, p1}}},
        {"a miss on an attacker", SC_ATTACK_HIT, attackHit(2, OBJ_MONSTER, kMonster, 0, 0), 4, 1, 4, 100, {{3, p1}}},
        {"SC_HIT for 0 on an attacker", SC_HIT, plainHit(OBJ_MONSTER, kMonster, 0), 4, 1, 7, 100, {{3, p1}}},
        {"SC_HIT for 35", SC_HIT, plainHit(OBJ_MONSTER, kMonster, 35), 0, 0, 6, 150, {{1, p1}}},
        {"SC_HIT on a dying target", SC_HIT, plainHit(OBJ_MONSTER, kMonster, 35), 5, 0, 6, 150, {{1, p1}}},
        {"an attack on a dying target", SC_ATTACK_HIT, attackHit(2, OBJ_MONSTER, kMonster, 35, 0), 5, 0, 5, 100, {}},
        {"an unknown target", SC_ATTACK_HIT, attackHit(2, OBJ_MONSTER, kMonster + 1, 35, 0), 0, 0, 0, 100, {}},
        {"martial art 30", SC_SKILL_HIT, skillHit(2, 30, 35), 0, 0, 0, 100, {}},
        {"martial art 63", SC_SKILL_HIT, skillHit(2, 63, 35), 0, 0, 0, 100, {}},
        {"martial art 24", SC_SKILL_HIT, skillHit(2, 24, 35), 0, 0, 6, 150, {{1, p1}}},
        {"a skill hit kind 3", SC_SKILL_HIT, skillHit(3, 24, 35), 0, 0, 0, 100, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Initialised again for each case, so Marks() sees only the marks this case drew.
        QuorGameEngine::g_HitEffect.Init();
        monster->nAction = k.targetAction;
        monster->bAttacking = k.targetAttacking;
        monster->bMoving = 0;
        monster->wGauge = 100;
        monster->bySubKind = 4;
        // Own hits write the own prepare argument, so it is cleared to keep cases apart.
        own->nPrepareArg = 0;
        Send(k.opcode, k.body);
        EXPECT_EQ(monster->nAction, k.wantAction);
        EXPECT_EQ(monster->wGauge, k.wantGauge);
        EXPECT_EQ(Marks(), k.wantMarks);
    }
}

// What the own character's hits sound and rumble like: the sounds through PlaySound's seam, the
// rumble on a virtual pad behind the engine's gamepad.
class HitFeedbackTest : public CombatTest {
protected:
    // Sounds are recorded for every run. The gamepad is used only when the virtual pad came up,
    // the engine's Init_Gamepad returned 1 and g_cj exists. Otherwise withPad stays false and only
    // the sounds are checked.
    void SetUp() override
    {
        CombatTest::SetUp();
        Sounds().clear();
        g_pfnPlaySoundHook = [](int sound) { Sounds().push_back(sound); };
        if (pad.Ok()) {
            // The probe reports the window as always focused.
            DInput_SetFocusProbe([](HWND) -> BOOL { return TRUE; });
            static int anchor;
            // Any non-null handle serves. The address of a static int gives one that stays valid
            // for the whole test.
            withPad =
                QuorGameEngine::Init_Gamepad(reinterpret_cast<HWND>(&anchor)) == 1 && QuorGameEngine::g_cj != nullptr;
            // The first poll acquires the pad.
            if (withPad)
                QuorGameEngine::g_cj->PollDeviceState();
        }
    }
    // Shuts the gamepad down only if it was set up, then clears the hooks and the class before the
    // base TearDown runs.
    void TearDown() override
    {
        if (QuorGameEngine::g_cj != nullptr)
            QuorGameEngine::UnInit_Gamepad();
        DInput_SetFocusProbe(nullptr);
        g_pfnPlaySoundHook = nullptr;
        g_LocalPlayer.byClass = 0;
        CombatTest::TearDown();
    }

    // A function-local static, so the capture-free sound hook can push into it.
    static std::vector<int>& Sounds()
    {
        static std::vector<int> sounds;
        return sounds;
    }

    // The motors' strengths a rumble of this preset gives, from rest.
    VirtualPad::RumbleLog RumbleOf(int durationMs, int preset)
    {
        QuorGameEngine::g_cj->Rumble_Stop();
        QuorGameEngine::g_cj->Change_Para(durationMs, preset);
        QuorGameEngine::g_cj->Rumble_Start();
        return pad.Rumble();
    }

    VirtualPad pad;
    bool withPad = false;
};

// A critical hit given plays the class's sound and rumbles preset 0, even for class 0, which has
// no sound. A hit taken plays the class's sound and rumbles preset 2. A hit for 0 taken sounds but
// does not rumble. A plain hit given and SC_HIT taken do neither.
TEST_F(HitFeedbackTest, CriticalHitsGivenAndHitsTakenSoundByClassAndRumble)
{
    auto given = [](WORD damage, BYTE critical) {
        return AttackHit(2, OBJ_PLAYER, kOwnId, OBJ_MONSTER, kMonster, damage, critical);
    };
    auto taken = [](WORD damage, BYTE critical) {
        return AttackHit(2, OBJ_MONSTER, kMonster, OBJ_PLAYER, kOwnId, damage, critical);
    };
    const MessageBuilder plainTaken = PlainHit(OBJ_MONSTER, kMonster, OBJ_PLAYER, kOwnId, 35);
    struct Case {
        const char* name;
        BYTE ownClass;
        WORD opcode;
        MessageBuilder body;
        std::vector<int> sounds;
        int preset; // the rumble's, -1 for none
    };
    const Case cases[] = {
        {"a critical hit given by class 2", 2, SC_ATTACK_HIT, given(35, 1), {50001202}, 0},
        {"a critical hit given by class 4", 4, SC_ATTACK_HIT, given(35, 1), {50001887}, 0},
        {"a critical hit given by a class without sounds", 0, SC_ATTACK_HIT, given(35, 1), {}, 0},
        {"a plain hit given", 2, SC_ATTACK_HIT, given(35, 0), {}, -1},
        {"a hit taken by class 2", 2, SC_ATTACK_HIT, taken(35, 0), {50001254}, 2},
        {"a critical hit taken by class 2", 2, SC_ATTACK_HIT, taken(35, 1), {50001257}, 2},
        {"a critical hit taken by class 1", 1, SC_ATTACK_HIT, taken(35, 1), {50001256}, 2},
        {"a hit taken by class 4", 4, SC_ATTACK_HIT, taken(35, 0), {50001889}, 2},
        {"a hit for 0 taken: the sound without the rumble", 3, SC_ATTACK_HIT, taken(0, 0), {50001255}, -1},
        {"SC_HIT taken: neither", 2, SC_HIT, plainTaken, {}, -1},
    };
    // Only presets 0 and 2 are measured, at 1500 ms and 1000 ms, since no case uses 1.
    VirtualPad::RumbleLog presets[3] = {};
    if (withPad) {
        presets[0] = RumbleOf(1500, 0);
        presets[2] = RumbleOf(1000, 2);
        // If both presets drove the motors the same way, matching strengths could not show which
        // preset a hit used.
        ASSERT_TRUE(presets[0].low != presets[2].low || presets[0].high != presets[2].high)
            << "the two presets cannot be told apart on the pad";
    }
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        g_LocalPlayer.byClass = k.ownClass;
        monster->nAction = 0;
        monster->bAttacking = 0;
        own->nAction = 0;
        own->bAttacking = 0;
        Sounds().clear();
        int calls = 0;
        if (withPad) {
            // Stops the rumble and notes the call count, so "no rumble" can be checked as no new
            // calls to the pad.
            QuorGameEngine::g_cj->Rumble_Stop();
            calls = pad.Rumble().calls;
        }
        Send(k.opcode, k.body);
        EXPECT_EQ(Sounds(), k.sounds);
        // Without a pad the case ends here, so the registry check below runs only in the pad path.
        if (!withPad)
            continue;
        if (k.preset < 0) {
            EXPECT_EQ(pad.Rumble().calls, calls);
        } else {
            EXPECT_GT(pad.Rumble().calls, calls);
            EXPECT_EQ(pad.Rumble().low, presets[k.preset].low);
            EXPECT_EQ(pad.Rumble().high, presets[k.preset].high);
        }
        EXPECT_EQ(WorldRegistry::Check(), "");
    }
    // The skip comes after the loop, so the sound expectations have already run and counted.
    if (!withPad)
        GTEST_SKIP() << "sounds checked; no virtual joystick for the rumble: " << SDL_GetError();
}

// Monster type 21 is listed with prepare value 3, and the own hit on it sets the own prepare
// argument to 3. A monster's miss on the own character then clears the pending attack count and
// the last attack time.
TEST_F(CombatTest, OwnHitsSetThePrepareArgumentAndHitsOnTheOwnCharacterEndTheAttack)
{
    monster->bySubKind = 21;
    Send(SC_ATTACK_HIT, MessageBuilder()
                            .u8(2)
                            .u8(OBJ_PLAYER)
                            .u32(kOwnId)
                            .u16(kCell)
                            .u16(kCell)
                            .u8(0)
                            .u8(OBJ_MONSTER)
                            .u32(kMonster)
                            .u16(200)
                            .u16(150)
                            .u16(35)
                            .u32(0)
                            .u8(0)
                            .u8(0));
    EXPECT_EQ(own->nPrepareArg, 3);

    // Values that stand for an attack still in progress, so the clearing can be seen.
    g_nPendingAttacks = 2;
    g_dwLastAttackTime = 500;
    Send(SC_ATTACK_HIT, MessageBuilder()
                            .u8(1)
                            .u8(OBJ_MONSTER)
                            .u32(kMonster)
                            .u16(kCell)
                            .u16(kCell)
                            .u8(0)
                            .u8(OBJ_PLAYER)
                            .u32(kOwnId)
                            .u16(200)
                            .u16(150)
                            .u16(0)
                            .u32(0)
                            .u8(0)
                            .u8(0));
    EXPECT_EQ(g_nPendingAttacks, 0);
    EXPECT_EQ(g_dwLastAttackTime, 0u);
    // A monster's hit leaves the own prepare argument.
    EXPECT_EQ(own->nPrepareArg, 3);
}

// Art rows: key, -, variant (column 2), kind (column 3); rebirth rows carry the variant in
// column 3. Durations: (effect, level) with the time in column 9. Action 11's sub 0 is still,
// sub 1 the attack with two hit moments.
class ArtsTest : public CombatTest {
protected:
    // Loads four tables: art templates (art 24 with variant 1, the rest variant 0, all kind 3),
    // rebirth arts, durations for effect 131, and the action rows. Action 11 has an idle sub 0 and
    // an attack sub 1. All three characters use the built table. kPlayer is registered here, so it
    // is a known player in these tests.
    void SetUp() override
    {
        CombatTest::SetUp();
        IndexFileWriter templates(4, 0);
        for (int art : {24, 34, 63, 101, 130, 131, 96, 69})
            templates.AddRow({{art, 0, art == 24 ? 1 : 0, 3}});
        Load(g_idxMugongTemplate, templates);
        IndexFileWriter rebirth(4, 0);
        // Rebirth art 161 has variant 1 and art 172 variant 0. Arts 175 and 178 get rows that hold
        // only their key.
        rebirth.AddRow({{161, 0, 0, 1}}).AddRow({{172, 0, 0, 0}}).AddRow({{175}}).AddRow({{178}});
        Load(g_idxRebirthMugong, rebirth);
        IndexFileWriter durations(10, 0);
        // Effect 131 lasts 5000 at level 1 and 9000 at level 2. The buff test expects the first of
        // these to stay.
        durations.AddRow({{131, 1, 0, 0, 0, 0, 0, 0, 0, 5000}}).AddRow({{131, 2, 0, 0, 0, 0, 0, 0, 0, 9000}});
        Load(g_idxMugongList, durations);
        IndexFileWriter actionRows(2, 0);
        actionRows.AddRow({{0, kIdle}}).AddRow({{4, kAttack}}).AddRow({{11, kIdle}}).AddRow({{11, kAttack}});
        Load(artActionIndex, actionRows);
        artActions.Build(&artActionIndex);
        own->pAniTypeTable = &artActions;
        monster->pAniTypeTable = &artActions;
        player = MakeCharacter(kStrider, OBJ_PLAYER);
        player->pAniTypeTable = &artActions;
        ASSERT_NE(g_WorldObjectTable.Add(kPlayer, OBJ_PLAYER, player), nullptr);
    }

    // A void helper, because ASSERT_EQ can only be used in functions that return void.
    static void Load(CIndexTable& table, const IndexFileWriter& writer)
    {
        const std::vector<std::uint8_t> bytes = writer.Bytes();
        ASSERT_EQ(table.LoadFromMemory(bytes.data(), bytes.size()), 1);
    }

    // Body: result, art, a zero byte, caster kind and id at (kCell, kCell) with height 1, then the
    // monster as target at (kCell + 2, kCell) with height 2. The distinct target x and height let
    // the pending skill hit fields be checked.
    static MessageBuilder SkillBegin(BYTE result, DWORD art, BYTE kind, DWORD caster)
    {
        return MessageBuilder()
            .u8(result)
            .u32(art)
            .u8(0)
            .u8(kind)
            .u32(caster)
            .u16(kCell)
            .u16(kCell)
            .u8(1)
            .u8(OBJ_MONSTER)
            .u32(kMonster)
            .u16(kCell + 2)
            .u16(kCell)
            .u8(2)
            .u16(0)
            .u8(0);
    }
    // Body: a zero byte, object id, object kind, effect id and level.
    static MessageBuilder Buff(DWORD id, BYTE kind, DWORD effect, BYTE level)
    {
        return MessageBuilder().u8(0).u32(id).u8(kind).u32(effect).u8(level);
    }

    CIndexTable artActionIndex;
    CAniTypeTable artActions;
    CCharacter* player = nullptr;
};

// Art 101 has variant 0, which maps to action 11's still sub 0 with no hit moment, so CS_SKILL_HIT
// goes out at once. Art 24 has variant 1, the attack with two hit moments, so it waits in
// g_PendingSkillHit.
TEST_F(ArtsTest, OwnArtWithoutAHitMomentSendsAtOnceAndWithOneWaits)
{
    Send(SC_SKILL_BEGIN, SkillBegin(0, 101, OBJ_PLAYER, kOwnId));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].opcode, CS_SKILL_HIT);
    EXPECT_EQ(own->bAttacking, 1);

    messages().clear();
    Send(SC_SKILL_BEGIN, SkillBegin(0, 24, OBJ_PLAYER, kOwnId));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(g_PendingSkillHit.dwArtId, 24u);
    EXPECT_EQ(g_PendingSkillHit.dwTargetId, kMonster);
    EXPECT_EQ(g_PendingSkillHit.wTargetX, kCell + 2);
    EXPECT_EQ(g_PendingSkillHit.byTargetHeight, 2);
    EXPECT_EQ(own->byActKind, 1);

    // Refusals say why and change nothing; an art without a row plays nothing.
    own->bAttacking = 0;
    // Result 1 is the mana refusal and result 2 the untrained refusal. Art 55 has no template row
    // and is silent.
    Send(SC_SKILL_BEGIN, SkillBegin(1, 101, OBJ_PLAYER, kOwnId));
    Send(SC_SKILL_BEGIN, SkillBegin(2, 101, OBJ_PLAYER, kOwnId));
    Send(SC_SKILL_BEGIN, SkillBegin(0, 55, OBJ_PLAYER, kOwnId));
    EXPECT_EQ(g_messages, (std::vector<std::pair<std::string, int>>{{"Not enough mana.", 2},
                                                                    {"You have not trained this martial art.", 2}}));
    EXPECT_EQ(own->bAttacking, 0);
    EXPECT_TRUE(messages().empty());
}

// The random draw is fixed at 5 for the rebirth art.
TEST_F(ArtsTest, ArtsByKindOfCaster)
{
    SetRandomSource([] { return 5; });
    Send(SC_SKILL_BEGIN, SkillBegin(0, 172, OBJ_PLAYER, kPlayer));
    EXPECT_EQ(player->nAction, 15);
    EXPECT_EQ(player->nActionSub, 2);

    Send(SC_SKILL_BEGIN, SkillBegin(0, 130, OBJ_PLAYER, kPlayer));
    EXPECT_EQ(player->nAction, 11);
    EXPECT_EQ(player->bHoldPose, 1);

    // Art 131 sets the pulse flag. Its duration rows are used by the buff test.
    Send(SC_SKILL_BEGIN, SkillBegin(0, 131, OBJ_PLAYER, kPlayer));
    EXPECT_EQ(player->bPulse, 1);

    // A movement art: another player's leaves the own walk alone.
    g_LocalPlayer.nMoveArtAnim = 7;
    player->SetAction(0, 0, 1.0f);
    Send(SC_SKILL_BEGIN, SkillBegin(0, 34, OBJ_PLAYER, kPlayer));
    EXPECT_EQ(player->nAction, 11);
    EXPECT_EQ(player->nActionSub, 12);
    EXPECT_EQ(g_LocalPlayer.nMoveArtAnim, 7);
    Send(SC_SKILL_BEGIN, SkillBegin(0, 34, OBJ_PLAYER, kOwnId));
    EXPECT_EQ(own->nActionSub, 12);
    EXPECT_EQ(g_LocalPlayer.nMoveArtAnim, 0);
    // Already running: no action.
    own->SetAction(0, 0, 1.0f);
    // An entry for effect 34 already in the table stops the movement art from playing again.
    own->effectTable[34] = {1, 0};
    Send(SC_SKILL_BEGIN, SkillBegin(0, 34, OBJ_PLAYER, kOwnId));
    EXPECT_EQ(own->nAction, 0);

    // Art 999 is in no table, yet a monster still plays action 11 sub 0 and attacks.
    Send(SC_SKILL_BEGIN, SkillBegin(0, 999, OBJ_MONSTER, kMonster));
    EXPECT_EQ(monster->nAction, 11);
    EXPECT_EQ(monster->nActionSub, 0);
    EXPECT_EQ(monster->bAttacking, 1);
}

// Effect 178 hides other players without adding an entry. Effect 96 sets g_bBlinded only for the
// own character. A second add of 131 keeps the first level and duration, (1, 5000). Removing 131
// clears the pulse, and removing 130 releases the held pose.
TEST_F(ArtsTest, StatusEffectsComeAndGo)
{
    // Hidden: another player disappears, the own character only enters the effect.
    Send(SC_BUFF_ADD, Buff(kPlayer, OBJ_PLAYER, 178, 1));
    EXPECT_EQ(player->bDrawModel, 0);
    EXPECT_EQ(player->effectTable.count(178), 0u);
    Send(SC_BUFF_ADD, Buff(kOwnId, OBJ_PLAYER, 178, 1));
    EXPECT_EQ(own->bDrawModel, 1);
    EXPECT_EQ(own->effectTable.count(178), 1u);
    Send(SC_BUFF_REMOVE, Buff(kPlayer, OBJ_PLAYER, 178, 1));
    EXPECT_EQ(player->bDrawModel, 1);

    // Blindness follows the own character only.
    Send(SC_BUFF_ADD, Buff(kPlayer, OBJ_PLAYER, 96, 1));
    EXPECT_EQ(g_bBlinded, 0);
    Send(SC_BUFF_ADD, Buff(kOwnId, OBJ_PLAYER, 96, 1));
    EXPECT_EQ(g_bBlinded, 1);
    Send(SC_BUFF_REMOVE, Buff(kOwnId, OBJ_PLAYER, 96, 1));
    EXPECT_EQ(g_bBlinded, 0);
    EXPECT_EQ(own->effectTable.count(96), 0u);

    // The first level and duration stay.
    Send(SC_BUFF_ADD, Buff(kPlayer, OBJ_PLAYER, 131, 1));
    Send(SC_BUFF_ADD, Buff(kPlayer, OBJ_PLAYER, 131, 2));
    EXPECT_EQ(player->effectTable.at(131), (std::pair<int, int>(1, 5000)));
    player->bPulse = 1;
    Send(SC_BUFF_REMOVE, Buff(kPlayer, OBJ_PLAYER, 131, 1));
    EXPECT_EQ(player->bPulse, 0);

    // Movement arts.
    Send(SC_BUFF_ADD, Buff(kOwnId, OBJ_PLAYER, 64, 1));
    EXPECT_EQ(g_LocalPlayer.bMoveArt, 1);
    Send(SC_BUFF_REMOVE, Buff(kOwnId, OBJ_PLAYER, 64, 1));
    EXPECT_EQ(g_LocalPlayer.bMoveArt, 0);

    // Stillness plays back and lets go of the pose.
    Send(SC_SKILL_BEGIN, SkillBegin(0, 130, OBJ_PLAYER, kPlayer));
    // Art 130 has already put the player in the held pose, which the add and remove then release.
    Send(SC_BUFF_ADD, Buff(kPlayer, OBJ_PLAYER, 130, 1));
    Send(SC_BUFF_REMOVE, Buff(kPlayer, OBJ_PLAYER, 130, 1));
    EXPECT_EQ(player->bHoldPose, 0);
    EXPECT_EQ(player->nAction, 11);
}

// Effect 175 on a pet is copied to its owner. The owner is found through the pet's CPetInfo
// record, or failing that through its dwOwnerId field. With neither, only the pet gets the effect.
// Removing it from the pet removes it from the owner too.
TEST_F(ArtsTest, TheGiantPetFindsItsOwnerByRecordOrFieldOrNotAtAll)
{
    struct Case {
        const char* name;
        bool record;
        DWORD field;
    };
    const Case cases[] = {
        {"a record", true, 0},
        {"only the field", false, kPlayer},
        {"neither", false, 0},
    };
    // Each case uses a new id, since pets from earlier cases stay in the registry until TearDown.
    DWORD petId = 9000;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        player->effectTable.clear();
        CCharacter* pet = MakeCharacter(kStrider, OBJ_PET);
        pet->dwOwnerId = k.field;
        if (k.record) {
            auto* info = new CPetInfo;
            info->dwPetId = petId;
            info->dwOwnerId = kPlayer;
            pet->pUserData = info;
            // FreePetInfo is paired with the record as its release function.
            pet->pfnFreeUserData = FreePetInfo;
        }
        ASSERT_NE(g_WorldObjectTable.Add(petId, OBJ_PET, pet), nullptr);
        Send(SC_BUFF_ADD, Buff(petId, OBJ_PET, 175, 1));
        EXPECT_EQ(pet->effectTable.count(175), 1u);
        EXPECT_EQ(player->effectTable.count(175), k.record || k.field != 0 ? 1u : 0u);
        Send(SC_BUFF_REMOVE, Buff(petId, OBJ_PET, 175, 1));
        EXPECT_EQ(player->effectTable.count(175), 0u);
        ++petId;
    }
}

// A list for an unregistered object is skipped. On a known player the unknown effect 55 is not
// stored, and a count larger than the body reads only the entries present. The multi list must
// skip an unknown object's entries to reach the next object.
TEST_F(ArtsTest, BuffListsReadWhatTheyMayAndSkipTheUnknown)
{
    // An unknown object's list is not read further.
    Send(SC_BUFF_LIST, MessageBuilder().u8(0).u32(kPlayer + 1).u8(OBJ_PLAYER).u8(2).u32(131).u8(1).u32(24).u8(1));
    Send(SC_BUFF_LIST,
         MessageBuilder().u8(0).u32(kPlayer).u8(OBJ_PLAYER).u8(3).u32(131).u8(1).u32(55).u8(1).u32(24).u8(2));
    EXPECT_EQ(player->bPulse, 1);
    EXPECT_FLOAT_EQ(player->fScale, 1.1f);
    EXPECT_EQ(player->effectTable.count(55), 0u);
    EXPECT_EQ(player->effectTable.count(24), 1u);
    // A count larger than the body reads what is there.
    Send(SC_BUFF_LIST, MessageBuilder().u8(0).u32(kPlayer).u8(OBJ_PLAYER).u8(200).u32(34).u8(1));
    EXPECT_EQ(player->effectTable.count(34), 1u);

    // The multi list goes past an unknown object in the middle.
    Send(SC_BUFF_LIST_MULTI, MessageBuilder()
                                 .u8(0)
                                 .u8(3)
                                 .u32(kOwnId)
                                 .u8(OBJ_PLAYER)
                                 .u8(1)
                                 .u32(101)
                                 .u8(1)
                                 .u32(kPlayer + 1)
                                 .u8(OBJ_PLAYER)
                                 .u8(2)
                                 .u32(24)
                                 .u8(1)
                                 .u32(63)
                                 .u8(1)
                                 .u32(kMonster)
                                 .u8(OBJ_MONSTER)
                                 .u8(1)
                                 .u32(178)
                                 .u8(1));
    EXPECT_EQ(own->effectTable.count(101), 1u);
    EXPECT_EQ(monster->bDrawModel, 0);
}

// Body: kind, object id, three 32-bit values, and two strings followed by an empty third one.
MessageBuilder Alignment(BYTE kind, DWORD id, DWORD a, DWORD b = 0, DWORD c = 0, const char* s1 = "",
                         const char* s2 = "")
{
    return MessageBuilder().u8(kind).u32(id).u32(a).u32(b).u32(c).str(s1).str(s2).str("");
}

// Each text is checked at the edges of its band: 28 and 121 give the same text, while 122 and 127
// give different ones. Every player's fame is stored, but only the own character gets a message.
TEST_F(ArtsTest, FameTextsByBoundOnTheOwnCharacterOnly)
{
    const std::pair<DWORD, const char*> cases[] = {
        {27, "Became a great Bad Man"},
        {28, "Became a Bad Man"},
        {121, "Became a Bad Man"},
        {122, "Became a Beginning Bad Man"},
        {126, "Became a Beginning Bad Man"},
        {127, "Became a Middle"},
        {128, "Became a Beginning Good Man"},
        {132, "Became a Beginning Good Man"},
        {133, "Became a Good Man"},
        {226, "Became a Good Man"},
        {227, "Became a Great Good Man"},
    };
    for (const auto& [fame, text] : cases) {
        g_messages.clear();
        Send(SC_ALIGNMENT, Alignment(1, kOwnId, fame));
        EXPECT_EQ(own->nNotoriety, static_cast<int>(fame));
        EXPECT_EQ(g_messages, (std::vector<std::pair<std::string, int>>{{text, 0}})) << fame;
    }
    g_messages.clear();
    Send(SC_ALIGNMENT, Alignment(1, kPlayer, 127));
    EXPECT_EQ(player->nNotoriety, 127);
    EXPECT_TRUE(g_messages.empty());
}

// Kind 2 opens a store sign with its title and text, and a value of 0 closes it. Kind 3 on the own
// character posts the full-bag text.
TEST_F(ArtsTest, StoreSignFullSackNamesSittingAndMarks)
{
    Send(SC_ALIGNMENT, Alignment(2, kPlayer, 1, 0, 0, "title", "text"));
    EXPECT_EQ(player->bStoreOpen, 1);
    EXPECT_EQ(player->strStoreTitle, "title");
    EXPECT_EQ(player->strStoreText, "text");
    Send(SC_ALIGNMENT, Alignment(2, kPlayer, 0));
    EXPECT_EQ(player->bStoreOpen, 0);

    // Without an open trade nothing is cancelled.
    Send(SC_ALIGNMENT, Alignment(3, kOwnId, 0));
    EXPECT_EQ(g_messages, (std::vector<std::pair<std::string, int>>{{"Your bag is full.", 2}}));
    EXPECT_TRUE(messages().empty());

    // byNameState takes only the low byte of 0x1234, which is 0x34.
    Send(SC_ALIGNMENT, Alignment(4, kPlayer, 0x1234));
    Send(SC_ALIGNMENT, Alignment(9, kPlayer, 0x56));
    EXPECT_EQ(player->byNameState, 0x34);
    EXPECT_EQ(player->byNameMark, 0x56);

    // The first value picks the field: 1 writes the second value to bEffect59, and 0 writes it to
    // bEffect57.
    Send(SC_ALIGNMENT, Alignment(11, kPlayer, 1, 3, 0));
    Send(SC_ALIGNMENT, Alignment(11, kPlayer, 0, 4, 0));
    EXPECT_EQ(player->bEffect59, 3);
    EXPECT_EQ(player->bEffect57, 4);
}

// Kind 8 sets the aura and overwrites the existing level of effect 152 with 2. It also plays
// action 11 with a sub that depends on the class: 12 for classes 1 and 2, 10 for class 3, and 0
// for class 4. An aura of 0 clears the aura kind and removes 152.
TEST_F(ArtsTest, AurasReplaceEachOtherAndActByClass)
{
    const std::pair<BYTE, int> classes[] = {{1, 12}, {2, 12}, {3, 10}, {4, 0}};
    for (const auto& [cls, sub] : classes) {
        SCOPED_TRACE(static_cast<int>(cls));
        player->bySubKind = cls;
        player->effectTable[152] = {1, 0};
        Send(SC_ALIGNMENT, Alignment(8, kPlayer, 3, 2));
        EXPECT_EQ(player->byAuraKind, 3);
        EXPECT_EQ(player->byAuraLevel, 2);
        EXPECT_EQ(player->effectTable.count(152), 1u);
        EXPECT_EQ(player->effectTable.at(152).first, 2);
        EXPECT_EQ(player->nAction, 11);
        EXPECT_EQ(player->nActionSub, sub);
        Send(SC_ALIGNMENT, Alignment(8, kPlayer, 0, 0));
        EXPECT_EQ(player->byAuraKind, 0);
        EXPECT_EQ(player->effectTable.count(152), 0u);
    }
}

TEST_F(ArtsTest, LooksChangeTheRecordsSlotsAndSkipWhatTheyMust)
{
    // The look record is attached with FreePlayerLook as its release function.
    auto* look = new sPlayerLook;
    player->pUserData = look;
    player->pfnFreeUserData = FreePlayerLook;
    auto body = [](DWORD id, BYTE slot, WORD type) {
        return MessageBuilder().u32(id).u32(0).u8(slot).u16(type).u8(2).u8(3);
    };
    // SC_LOOK_EQUIP leaves slot 4 at 0. SC_LOOK_CHANGE then writes 500 there.
    Send(SC_LOOK_EQUIP, body(kPlayer, 4, 500));
    EXPECT_EQ(look->wEquipType[4], 0);
    Send(SC_LOOK_CHANGE, body(kPlayer, 4, 500));
    EXPECT_EQ(look->wEquipType[4], 500);
    Send(SC_LOOK_EQUIP, body(kPlayer, 8, 600));
    EXPECT_EQ(look->wEquipType[8], 600);
    EXPECT_EQ(look->byEquipGrade[8], 2);
    EXPECT_EQ(look->byEquipLook[8], 3);
    // Slot 9 is past the record; a player without a record is left alone.
    Send(SC_LOOK_EQUIP, body(kPlayer, 9, 700));
    Send(SC_LOOK_EQUIP, body(kOwnId, 8, 700));
    Send(SC_LOOK_UNEQUIP, body(kPlayer, 8, 0));
    EXPECT_EQ(look->wEquipType[8], 0);
    EXPECT_EQ(look->byEquipGrade[8], 0);
}

// In mode 1, action 11 holds sub 1 and queues sub 2 of the same action. In mode 0, the next action
// and the current sub both become 0.
TEST_F(ArtsTest, ActionsHoldInModeOneAndPlayTheModeOtherwise)
{
    Send(SC_ACTION, MessageBuilder().u32(kPlayer).u8(11).u8(1).u16(0));
    EXPECT_EQ(player->nAction, 11);
    EXPECT_EQ(player->nNextAction, 11);
    EXPECT_EQ(player->nActionSub, 1);
    EXPECT_EQ(player->nNextActionSub, 2);
    Send(SC_ACTION, MessageBuilder().u32(kPlayer).u8(11).u8(0).u16(0));
    EXPECT_EQ(player->nNextAction, 0);
    EXPECT_EQ(player->nActionSub, 0);
}

TEST_F(CombatTest, TheDestructibleNpcTakesItsDamagedModelOnceAtHalfItsGauge)
{
    // Type 1 turns into body 790 (mesh 1 with texture set 0); type 2 into the bare pet, which
    // has no mesh 1.
    IndexFileWriter types(2, 0);
    // NPC type 1 maps to body 790, and type 2 maps to 1024, which is the body the NPCs already
    // use.
    types.AddRow({{1, 790}}).AddRow({{2, 1024}});
    const std::vector<std::uint8_t> bytes = types.Bytes();
    ASSERT_EQ(g_idxFuncNpcType.LoadFromMemory(bytes.data(), bytes.size()), 1);
    auto addNpc = [&](DWORD id, BYTE type, bool record) {
        CCharacter* npc = MakeCharacter(1024, OBJ_NPC);
        npc->SetModel(1024, 0, 0, kIdle);
        if (record) {
            auto* info = new sNpcInfo;
            info->dwNpcId = id;
            info->byNpcType = type;
            // The NPC record carries flag 100. A hit leaving gauge 101 keeps the model, while one
            // leaving 100 switches it.
            info->byNpcFlag = 100;
            npc->pUserData = info;
            npc->pfnFreeUserData = FreeNpcInfo;
        }
        EXPECT_NE(g_WorldObjectTable.Add(id, OBJ_NPC, npc), nullptr);
        return npc;
    };
    // The gauge the NPC takes comes from the second 16-bit field after the target, and the damage
    // is 10.
    auto hit = [](DWORD id, WORD gauge) {
        return MessageBuilder()
            .u8(2)
            .u8(OBJ_PLAYER)
            .u32(kOwnId)
            .u16(kCell)
            .u16(kCell)
            .u8(0)
            .u8(OBJ_NPC)
            .u32(id)
            .u16(200)
            .u16(gauge)
            .u16(10)
            .u32(0)
            .u8(0)
            .u8(0);
    };
    CCharacter* breaks = addNpc(8001, 1, true);
    Send(SC_ATTACK_HIT, hit(8001, 101));
    EXPECT_EQ(breaks->model.GetMeshType(), 0);
    EXPECT_EQ(breaks->bAlive, 1);
    // At 100 the NPC switches to mesh 1, stops being alive and loses its action table. Its record
    // stays attached.
    Send(SC_ATTACK_HIT, hit(8001, 100));
    EXPECT_EQ(breaks->model.GetMeshType(), 1);
    EXPECT_EQ(breaks->bAlive, 0);
    EXPECT_EQ(breaks->pAniTypeTable, nullptr);
    EXPECT_EQ(breaks->wGauge, 100);
    EXPECT_NE(breaks->pUserData, nullptr);
    // Later hits leave the model.
    Send(SC_ATTACK_HIT, hit(8001, 20));
    EXPECT_EQ(breaks->model.GetMeshType(), 1);

    CCharacter* plain = addNpc(8002, 2, true);
    // Type 2's body has no mesh 1, so even a gauge of 50 leaves the NPC whole.
    Send(SC_ATTACK_HIT, hit(8002, 50));
    EXPECT_EQ(plain->model.GetMeshType(), 0);
    EXPECT_EQ(plain->bAlive, 1);

    // Without its record the message is dropped.
    CCharacter* bare = addNpc(8003, 1, false);
    Send(SC_ATTACK_HIT, hit(8003, 50));
    // The NPC without a record keeps its starting gauge, because the message is dropped.
    EXPECT_EQ(bare->wGauge, 100);
    g_idxFuncNpcType.Clear();
}

// An attack from an own pet is stored in the pet's record, stamped with g_dwCurTime. CS_ATTACK_HIT
// is sent at once only when the pet's attack has no hit moment.
TEST_F(CombatTest, AnOwnPetKeepsItsAttackAndSendsAtOnceWithoutAHitMoment)
{
    struct Case {
        const char* name;
        int model;
        std::size_t sent;
    };
    // The strider's attack has no hit moment; the thrower's has two.
    const Case cases[] = {{"no hit moment", kStrider, 1}, {"two hit moments", kThrower, 0}};
    DWORD petId = 9100;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        messages().clear();
        CCharacter* pet = MakeCharacter(k.model, OBJ_PET);
        auto* info = new CPetInfo;
        info->dwPetId = petId;
        info->dwOwnerId = kOwnId;
        pet->pUserData = info;
        pet->pfnFreeUserData = FreePetInfo;
        CWorldObjectEntry* entry = g_WorldObjectTable.Add(petId, OBJ_PET, pet);
        ASSERT_NE(entry, nullptr);
        // The pet must also be added to the pet manager. TearDown does not clear the manager, so
        // the test clears it at the end.
        ASSERT_EQ(g_PetManager.AddPet(entry), 1);
        QuorGameEngine::g_dwCurTime = 12345;
        Send(SC_ATTACK_BEGIN, AttackBegin(OBJ_PET, petId, OBJ_MONSTER, kMonster));
        EXPECT_EQ(info->dwLastAttackTime, 12345u);
        EXPECT_EQ(info->attackHit.dwAttackerId, petId);
        EXPECT_EQ(info->attackHit.dwTargetId, kMonster);
        EXPECT_EQ(info->attackHit.byHeight, 0x11);
        EXPECT_EQ(info->attackHit.byAttack, 0x22);
        ASSERT_EQ(messages().size(), k.sent);
        if (k.sent != 0) {
            EXPECT_EQ(messages()[0].opcode, CS_ATTACK_HIT);
        }
        // The own attack records stay untouched.
        EXPECT_EQ(g_PendingAttackHit.dwAttackerId, 0u);
        ++petId;
    }
    g_PetManager.Clear();
}

// The fade runs for 2000 ms from 20000. At 21000 nothing has gone out. At 22001, past 22000,
// CS_PORTAL_ENTER is sent once.
TEST_F(CombatTest, TheOwnDeathFadesOutAndAsksToReturnTwoSecondsLater)
{
    // The fade must exist before the death message, and ReleaseFade frees it at the end.
    ASSERT_EQ(CreateFade(), 1);
    QuorGameEngine::g_dwCurTime = 20000;
    Send(SC_PLAYER_DEATH, MessageBuilder().u32(kOwnId).u8(5).u16(0).u16(120).u16(130));
    EXPECT_EQ(g_Fade.bFadeOut, 1);
    EXPECT_EQ(g_Fade.dwDuration, 2000u);
    // Timed only: the screen is not covered.
    EXPECT_EQ(g_Fade.bHidden, 1);
    QuorGameEngine::g_dwCurTime = 21000;
    UpdateFade();
    EXPECT_TRUE(messages().empty());
    QuorGameEngine::g_dwCurTime = 22001;
    UpdateFade();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].opcode, CS_PORTAL_ENTER);
    ReleaseFade();
    g_LocalPlayer.bDead = 0;
}

} // namespace
