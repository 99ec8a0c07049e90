// Other players' moves and stops, players leaving the view, the view list, the event buffs and
// the game's time and weather, on writer-built characters, the recording device and the real
// registry, with the send gate captured and the registry's rules checked after every message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../requests/RequestCapture.h"
#include "CharacterFixture.h"
#include "HandlerCalls.h"
#include "MessageBuilder.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/RainSnow.h"
#include "ScopedTempDir.h"
#include "WorldRegistryCheck.h"
#include "d3d9/RecordingDevice.h"
#include "fmod/Observe.h"
#include "fmod/fmod.h"
#include "handlers/PacketHandlers.h"
#include "handlers/ServerMessages.h"
#include "handlers/WorldStateHandlers.h"
#include "interface/BuffList.h"
#include "interface/LocalPlayer.h"
#include "net/Opcodes.h"
#include "net/Packet.h"
#include "world/MapLighting.h"
#include "world/MapManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/EffectPakWriter.h"
#include "writers/IndexFileWriter.h"
#include "writers/QpkWriter.h"
#include "writers/WaveWriter.h"

namespace {

using namespace CharFixture;
using QuorGameEngine::g_RainSnow;
using quortest::MessageBuilder;
using requests_test::kMapId;
using requests_test::kOwnId;

// Id of the other player most cases register; the move case using 399999999 expects that id to be
// dropped, so the handlers judge a player id by its value.
constexpr DWORD kPlayer = 400000100;
// Both cells of the own character. The distance cases count from it: x 250 is 150 cells away and
// is asked about, while x 251 is 151 away and is not.
constexpr WORD kOwnCell = 100;
// Sound ids written into sounds.QPK by WorldStateSoundTest::SetUp. kBuffGroupSound plus a group
// number from 0 to 3 gives the four group sounds.
constexpr int kLeaveSound = 50001221;
constexpr int kBuffStartSound = 50001580;
constexpr int kBuffGroupSound = 50001576;

// Action 0 idle; 3 with the strider's walk and its backward stride as sub 0 and 1; 11 with its
// deep stride as sub 4.
std::vector<std::uint8_t> MoveActions()
{
    // Sub numbers follow row order within one action. The two rows for action 3 give subs 0 and 1,
    // and the fifth anim in the loop lands on sub 4 of action 11.
    IndexFileWriter writer(2, 0);
    writer.AddRow({{0, kIdle}}).AddRow({{3, kWalk}}).AddRow({{3, kStrideBack}});
    for (int anim : {kIdle, kIdle2, kWalk, kStrideBack, kStrideDeep})
        writer.AddRow({{11, anim}});
    // The bytes are loaded through CIndexTable::LoadFromMemory in SetUp, which must return 1
    // before the action table is built from them.
    return writer.Bytes();
}

// Adds world state to the request fixture, which captures sent messages for messages() and
// ExpectOneMessage. SetUp swaps in the recording device, loads the installation and the action
// table, and registers the own character under kOwnId. It also resets buffs, game hour, weather
// and light. TearDown undoes this in reverse order, so the request fixture's own SetUp and
// TearDown wrap everything.
class WorldStateTest : public requests_test::RequestTest {
protected:
    void SetUp() override
    {
        requests_test::RequestTest::SetUp();
        // The global device pointer is saved before the recording device replaces it, and is put
        // back at the end of TearDown.
        saved = QuorGameEngine::g_pDirect3DDevice;
        QuorGameEngine::g_pDirect3DDevice = &device;
        QuorGameEngine::g_Device.SetD3DDevice(&device);
        // The math tables and a fixed clock and frame scale are set before any character is made,
        // so every run sees the same time values.
        QuorGameEngine::BuildSinTable();
        QuorGameEngine::g_dwCurTime = 10000;
        QuorGameEngine::g_fFrameScale = 1.0f;
        install.Load();
        const std::vector<std::uint8_t> bytes = MoveActions();
        // A wrong row count aborts SetUp before any character points at the action table.
        ASSERT_EQ(actionIndex.LoadFromMemory(bytes.data(), bytes.size()), 1);
        actions.Build(&actionIndex);
        // The own character stands on cell (100, 100). g_pMyCharEntry is how the handlers find it,
        // and several tests null it or its object to check that handlers then do nothing.
        own = MakeCharacter(kOwnCell, kOwnCell);
        g_pMyCharEntry = g_WorldObjectTable.Add(kOwnId, OBJ_PLAYER, own);
        ASSERT_NE(g_pMyCharEntry, nullptr);
        // Each test gets an empty buff list. Buffs() dereferences this pointer, so it is only
        // valid between SetUp and TearDown.
        g_LocalPlayer.pBuffList = std::make_unique<CBuffList>();
        g_LocalPlayer.bEventBuffShown = 0;
        // -1 stands for no game time received yet. The weather case at the end of the rain test
        // relies on it, and TearDown sets it back.
        g_nGameHour = -1;
        // Weather and the light transition are cleared so no rain or running transition carries
        // over from an earlier test.
        g_RainSnow.AllStop();
        g_MapLightTransition = {};
    }
    void TearDown() override
    {
        // The table is emptied before the own entry pointer is cleared, so no handler or helper
        // can reach a removed entry through it.
        g_WorldObjectTable.RemoveAll();
        g_pMyCharEntry = nullptr;
        g_LocalPlayer.pBuffList.reset();
        g_LocalPlayer.bEventBuffShown = 0;
        g_nGameHour = -1;
        g_RainSnow.AllStop();
        g_MapLightTransition = {};
        install.Unload();
        QuorGameEngine::g_Device.SetD3DDevice(nullptr);
        QuorGameEngine::g_pDirect3DDevice = saved;
        requests_test::RequestTest::TearDown();
    }

    // Builds a strider at the given cell, idle on action 0 sub 0 at speed 1.0. Speed() measures
    // against that baseline, and the caller hands the object to the world table.
    CCharacter* MakeCharacter(WORD x, WORD z)
    {
        auto* c = new CCharacter;
        c->byKind = OBJ_PLAYER;
        c->pAniTypeTable = &actions;
        c->SetModel(kStrider, 1, 0, kIdle);
        c->SetCell(x, z);
        c->SetAction(0, 0, 1.0f);
        return c;
    }

    // bStoreOpen starts at 1 so a case can tell whether a handler cleared it: moves and move
    // updates do, and dropped messages leave it at 1.
    CCharacter* AddPlayer(DWORD id, WORD x, WORD z)
    {
        CCharacter* c = MakeCharacter(x, z);
        c->bStoreOpen = 1;
        EXPECT_NE(g_WorldObjectTable.Add(id, OBJ_PLAYER, c), nullptr);
        return c;
    }

    // Returns null both when no entry has this id as a player and when the entry holds no object.
    static CCharacter* Player(DWORD id)
    {
        CWorldObjectEntry* entry = g_WorldObjectTable.Find(MakeObjectKey(id, OBJ_PLAYER));
        return entry != nullptr ? entry->pObject : nullptr;
    }

    // Dispatches the body under the opcode's handler; the registry keeps its rules after it.
    static void Send(WORD opcode, const MessageBuilder& body) { quortest::CallHandler(opcode, body); }

    // The playback speed of the current animation.
    static float Speed(CCharacter& c)
    {
        // Gets the ratio by reading the animation length at the current speed, then at speed 1.0,
        // and dividing the two. The ratio is then set back as the speed, so calling this never
        // changes what a later check reads.
        const float length = c.model.GetAnimationLength();
        c.model.SetAnimationSpeed(1.0f);
        const float base = c.model.GetAnimationLength();
        c.model.SetAnimationSpeed(length / base);
        return length / base;
    }

    // Layout: a zero byte, the id, the start cell x and z, a zero byte, the target cell, a zero
    // byte, the direction, a zero byte, the speed and the move kind. The default direction 90 is
    // what GetDirection must report after a move.
    static MessageBuilder Move(DWORD id, WORD x, WORD z, WORD dx, WORD dz, BYTE speed, BYTE kind, WORD dir = 90)
    {
        return MessageBuilder().u8(0).u32(id).u16(x).u16(z).u8(0).u16(dx).u16(dz).u8(0).u16(dir).u8(0).u8(speed).u8(
            kind);
    }
    // Same layout as Move, but with direction 0 and two zero bytes where Move puts the kind.
    static MessageBuilder MoveUpdate(DWORD id, WORD x, WORD z, WORD dx, WORD dz, BYTE speed)
    {
        return MessageBuilder().u8(0).u32(id).u16(x).u16(z).u8(0).u16(dx).u16(dz).u8(0).u16(0).u8(0).u8(speed).u16(0);
    }
    // A zero byte, the id, the cell to stand on, a zero byte and the stop kind. Kind 2 is the one
    // that makes the own character stand.
    static MessageBuilder Stop(DWORD id, WORD x, WORD z, BYTE kind)
    {
        return MessageBuilder().u8(0).u32(id).u16(x).u16(z).u8(0).u8(kind);
    }

    RecordingDevice device;
    IDirect3DDevice9* saved = nullptr;
    Installation install;
    CIndexTable actionIndex;
    CAniTypeTable actions;
    CCharacter* own = nullptr;
};

// ---- other players' moves ---------------------------------------------------------

TEST_F(WorldStateTest, MovesStartByKindWithTheSpeedCappedAndDropWhatIsOutOfBounds)
{
    // Each case gives the expected action, animation speed and whether the player moved. Speed 9
    // plays at 1.0, and speed 27, 3.0 uncapped, is held at 2.0.
    struct Case {
        const char* name;
        DWORD id;
        WORD x;
        BYTE speed;
        BYTE kind;
        bool moved;
        int action;
        float animSpeed;
    };
    const Case cases[] = {
        {"a run at speed 27, capped", kPlayer, 200, 27, 2, true, 3, 2.0f},
        {"a run at speed 9", kPlayer, 200, 9, 2, true, 3, 1.0f},
        {"move kind 6", kPlayer, 200, 27, 6, true, 11, 0.7f},
        {"an id below the players", 399999999, 200, 27, 2, false, 0, 1.0f},
        {"x 2048", kPlayer, 2048, 27, 2, false, 0, 1.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The previous case's entry is removed so each case starts from a fresh player at (190,
        // 190).
        g_WorldObjectTable.RemoveByKey(MakeObjectKey(k.id, OBJ_PLAYER));
        CCharacter* p = AddPlayer(k.id, 190, 190);
        // The message starts the player at cell (x, 200) and heads for cell (220, 200).
        Send(SC_MOVE, Move(k.id, k.x, 200, 220, 200, k.speed, k.kind));
        EXPECT_EQ(p->nAction, k.action);
        EXPECT_NEAR(Speed(*p), k.animSpeed, 1e-5f);
        EXPECT_EQ(p->bMoving, k.moved ? 1 : 0);
        // A move that runs clears bStoreOpen. A dropped message leaves the flag, the position and
        // the idle action at speed 1.0 as AddPlayer set them.
        EXPECT_EQ(p->bStoreOpen, k.moved ? 0 : 1);
        if (k.moved) {
            EXPECT_FLOAT_EQ(p->vPos.x, 200.0f) << "placed on the message's cell";
            EXPECT_FLOAT_EQ(p->vMoveTarget.x, 220.0f);
            // Cell z turns into a negative world z: cell 200 gives -200.0, as the
            // position-correction case shows with -(kOwnCell + 1).
            EXPECT_FLOAT_EQ(p->vMoveTarget.z, -200.0f);
            short degrees = 0;
            p->GetDirection(&degrees);
            EXPECT_EQ(degrees, 90);
        } else {
            EXPECT_FLOAT_EQ(p->vPos.x, 190.0f);
        }
        // A known player needs no info request, so no message may go out.
        EXPECT_TRUE(messages().empty());
    }
    // The own id is not moved by the server.
    own->SetAction(0, 0, 1.0f);
    // Even at speed 27 toward another cell, the own character keeps its SetUp cell and does not
    // start moving.
    Send(SC_MOVE, Move(kOwnId, 120, 100, 130, 100, 27, 2));
    EXPECT_FLOAT_EQ(own->vPos.x, kOwnCell);
    EXPECT_EQ(own->bMoving, 0);
}

TEST_F(WorldStateTest, UnknownPlayersAreAskedAboutOnlyWithin150)
{
    // Measured from own x 100: 250 is exactly 150 cells away and is asked about, 251 is past the
    // limit and is not.
    const std::pair<WORD, bool> cases[] = {{250, true}, {251, false}};
    for (WORD opcode : {SC_MOVE, SC_MOVE_UPDATE, SC_STOP}) {
        for (const auto& [x, asked] : cases) {
            SCOPED_TRACE(testing::Message() << ServerMessageName(opcode) << " at x " << x);
            messages().clear();
            const MessageBuilder body = opcode == SC_MOVE          ? Move(kPlayer, x, kOwnCell, x, kOwnCell, 9, 2)
                                        : opcode == SC_MOVE_UPDATE ? MoveUpdate(kPlayer, x, kOwnCell, x, kOwnCell, 9)
                                                                   : Stop(kPlayer, x, kOwnCell, 0);
            Send(opcode, body);
            if (asked) {
                // The request names the player and kMapId. The handler sends it but does not
                // register the player, as the next check shows.
                ExpectOneMessage(CS_PLAYER_INFO, MessageBuilder().u32(kPlayer).u32(kMapId).Body());
            } else {
                EXPECT_TRUE(messages().empty());
            }
            EXPECT_EQ(Player(kPlayer), nullptr);
        }
    }
    // A handle without its object is neither moved nor asked about.
    messages().clear();
    // An entry whose object is null counts as known, so no request goes out, and there is nothing
    // to move.
    ASSERT_NE(g_WorldObjectTable.Add(kPlayer, OBJ_PLAYER, nullptr), nullptr);
    Send(SC_MOVE, Move(kPlayer, 120, kOwnCell, 130, kOwnCell, 9, 2));
    EXPECT_TRUE(messages().empty());
}

TEST_F(WorldStateTest, MoveUpdatesMoveOnlyBeyondFiveCellsAndCapOnlyThen)
{
    struct Case {
        const char* name;
        float startX;
        bool moved;
        float animSpeed;
    };
    // The message names cell 205; speed 27 is 3.0 uncapped.
    const Case cases[] = {{"5.0 cells away", 200.0f, false, 3.0f}, {"5.1 cells away", 199.9f, true, 2.0f}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        g_WorldObjectTable.RemoveByKey(MakeObjectKey(kPlayer, OBJ_PLAYER));
        CCharacter* p = AddPlayer(kPlayer, 200, 200);
        p->vPos.x = k.startX;
        Send(SC_MOVE_UPDATE, MoveUpdate(kPlayer, 205, 200, 230, 200, 27));
        EXPECT_EQ(p->bMoving, k.moved ? 1 : 0);
        if (k.moved) {
            EXPECT_FLOAT_EQ(p->vMoveTarget.x, 230.0f);
        }
        EXPECT_NEAR(Speed(*p), k.animSpeed, 1e-5f);
        // The store flag is cleared whether the update moves the player or not.
        EXPECT_EQ(p->bStoreOpen, 0);
        EXPECT_FLOAT_EQ(p->vPos.x, k.startX) << "never placed";
    }
    // The own id is left to the own control.
    Send(SC_MOVE_UPDATE, MoveUpdate(kOwnId, 150, kOwnCell, 160, kOwnCell, 27));
    EXPECT_EQ(own->bMoving, 0);
}

TEST_F(WorldStateTest, StopsPlaceOtherPlayersBeyondFiveCellsAndTheOwnCharacterStandsOnlyForKind2)
{
    CCharacter* p = AddPlayer(kPlayer, 200, 200);
    p->SetAction(3, 0, 1.0f);
    // Cell 205 is 5 cells from 200, so the player only switches to action 0. At 206, 6 cells away,
    // the stop also places the player on the message's cell.
    Send(SC_STOP, Stop(kPlayer, 205, 200, 0));
    EXPECT_FLOAT_EQ(p->vPos.x, 200.0f);
    EXPECT_EQ(p->nAction, 0);
    p->SetAction(3, 0, 1.0f);
    Send(SC_STOP, Stop(kPlayer, 206, 200, 0));
    EXPECT_FLOAT_EQ(p->vPos.x, 206.0f);
    EXPECT_EQ(p->nAction, 0);

    // Kind 1 leaves the own character on action 3 and kind 2 puts it on action 0. In both cases
    // its position stays at the SetUp cell.
    for (BYTE kind : {BYTE{1}, BYTE{2}}) {
        SCOPED_TRACE(static_cast<int>(kind));
        own->SetAction(3, 0, 1.0f);
        Send(SC_STOP, Stop(kOwnId, 150, kOwnCell, kind));
        EXPECT_EQ(own->nAction, kind == 2 ? 0 : 3);
        EXPECT_FLOAT_EQ(own->vPos.x, kOwnCell) << "the own character is never placed by a stop";
    }
    // Without the own object nothing runs, and nothing is asked.
    g_pMyCharEntry->pObject = nullptr;
    Send(SC_STOP, Stop(kOwnId, 150, kOwnCell, 2));
    EXPECT_TRUE(messages().empty());
    g_pMyCharEntry->pObject = own;
}

TEST_F(WorldStateTest, PositionFixesCorrectOnlyTheOwnCharacter)
{
    CCharacter* p = AddPlayer(kPlayer, 200, 200);
    p->SetAction(3, 0, 1.0f);
    // Another player's id in this message changes neither its place nor its action.
    Send(SC_POSITION_FIX, MessageBuilder().u8(0).u32(kPlayer).u16(300).u16(300).u8(0).u8(0));
    EXPECT_FLOAT_EQ(p->vPos.x, 200.0f);
    EXPECT_EQ(p->nAction, 3);

    // Within 5 cells: only the standing action.
    own->SetAction(3, 0, 1.0f);
    // Cell 105 is 5 cells from 100, which only resets the action. At (106, 101), 6 cells away, the
    // own character is also placed, with z negated.
    Send(SC_POSITION_FIX, MessageBuilder().u8(0).u32(kOwnId).u16(kOwnCell + 5).u16(kOwnCell).u8(0).u8(0));
    EXPECT_FLOAT_EQ(own->vPos.x, kOwnCell);
    EXPECT_EQ(own->nAction, 0);
    own->SetAction(3, 0, 1.0f);
    Send(SC_POSITION_FIX, MessageBuilder().u8(0).u32(kOwnId).u16(kOwnCell + 6).u16(kOwnCell + 1).u8(0).u8(0));
    EXPECT_FLOAT_EQ(own->vPos.x, kOwnCell + 6);
    EXPECT_FLOAT_EQ(own->vPos.z, -(kOwnCell + 1.0f));
    EXPECT_EQ(own->nAction, 0);

    // A cut message and a cell outside the map change nothing.
    own->SetAction(3, 0, 1.0f);
    // Cut to 8 bytes, the message ends inside the z cell. z 2048 lies outside the map. Both leave
    // the position at 106 and the action at 3 from the line before.
    Send(SC_POSITION_FIX, MessageBuilder().u8(0).u32(kOwnId).u16(20).u16(20).u8(0).u8(0).Cut(8));
    Send(SC_POSITION_FIX, MessageBuilder().u8(0).u32(kOwnId).u16(20).u16(2048).u8(0).u8(0));
    EXPECT_FLOAT_EQ(own->vPos.x, kOwnCell + 6);
    EXPECT_EQ(own->nAction, 3);
}

// ---- sounds and effects ----------------------------------------------------

// Sounds of the handlers in a package, played on the loopback device; the leave effect bound
// as appear effect 7.
class WorldStateSoundTest : public WorldStateTest {
protected:
    // Works in a temporary directory so the relative package name "sounds.QPK" resolves there. It
    // writes the same tone under each of the six sound ids, starts sound on a loopback device and
    // opens the package. It also sets effect volume 10 and records every play through the hook.
    // The leave effect is loaded from effects.qpe and bound as appear effect 7.
    void SetUp() override
    {
        WorldStateTest::SetUp();
        savedPath = std::filesystem::current_path();
        std::filesystem::current_path(dir.Path());
        std::vector<QuorTools::QpkEntry> entries;
        for (int id : {kLeaveSound, kBuffStartSound, kBuffGroupSound, kBuffGroupSound + 1, kBuffGroupSound + 2,
                       kBuffGroupSound + 3}) {
            QuorTools::QpkEntry sound;
            sound.id = static_cast<std::uint32_t>(id);
            sound.type = QuorTools::kQpkSound;
            sound.data = QuorTools::MakeWave16(QuorTools::SineTone(2205, 1, 22050, 440.0, 0.25), 1, 22050);
            entries.push_back(sound);
        }
        ASSERT_TRUE(QuorTools::WriteQpk((dir.Path() / "sounds.QPK").string(), entries));
        // The last argument 0 keeps any value already set in the environment.
        setenv("ALSOFT_DRIVERS", "null", 0);
        FmodUseLoopback(true);
        ASSERT_EQ(FSOUND_Init(44100, 32, 0), 1);
        const char* packages[] = {"sounds.QPK"};
        ASSERT_EQ(QuorGameEngine::QuorPak::InitializeQuorPak(packages, 1), 1);
        savedOption = g_GameOption;
        g_GameOption.dwEffectVolume = 10;
        // Each play appends to played, which the tests compare against Reference records.
        FmodSetPlayHook([this](const FmodPlayRecord& record) { played.push_back(record); });

        QuorTools::EffectPak pak;
        QuorTools::EffectPakEntry entry;
        entry.id = 700;
        entry.record.recordId = 700;
        entry.record.name = "leave";
        pak.entries.push_back(entry);
        const std::string path = dir.Str() + "/effects.qpe";
        ASSERT_TRUE(QuorTools::WriteEffectPak(path, pak));
        // The effect manager must be initialised on the recording device before the package can be
        // loaded into it.
        ASSERT_EQ(QuorGameEngine::g_EffectManager.Initialize(&device, 0, 0), 1);
        ASSERT_EQ(QuorGameEngine::g_EffectManager.LoadQuorEffectPackage(path.c_str(), 1), 1);
        // The lookup of id 700 is checked right after, since a null appear effect 7 would make
        // every leave case meaningless.
        QuorGameEngine::g_EffectManager.SetAppearEffect(7, QuorGameEngine::g_EffectManager.GetEffect(700));
        ASSERT_NE(QuorGameEngine::g_EffectManager.GetAppearEffect(7), nullptr);
    }
    void TearDown() override
    {
        // Release runs in reverse order of SetUp: effects, hook, package, sound, options, working
        // directory, then the base fixture.
        QuorGameEngine::g_EffectManager.Release();
        FmodSetPlayHook({});
        QuorGameEngine::QuorPak::UninitializeQuorPak();
        FSOUND_Close();
        FmodUseLoopback(false);
        g_GameOption = savedOption;
        std::filesystem::current_path(savedPath);
        WorldStateTest::TearDown();
    }

    // The sample and volume a sound played at a point has.
    FmodPlayRecord Reference(int id, Vector3 at)
    {
        // played is emptied before and after the reference play, so its record never mixes with
        // what a handler plays next.
        played.clear();
        g_LocalPlayer.PlaySoundAt(id, at);
        EXPECT_EQ(played.size(), 1u);
        // An empty default record is returned when nothing played. The failure is already recorded
        // by the EXPECT above.
        const FmodPlayRecord record = played.empty() ? FmodPlayRecord{} : played[0];
        played.clear();
        return record;
    }

    // Lists the pool pairs with bUse set. The leave tests compare counts before and after to see
    // one new effect started.
    static std::vector<const QuorGameEngine::EFFECTPACKAGEPAIR*> PairsInUse()
    {
        std::vector<const QuorGameEngine::EFFECTPACKAGEPAIR*> pairs;
        for (const QuorGameEngine::EFFECTPACKAGEPAIR& pair : QuorGameEngine::g_EffectPackagePairPool) {
            if (pair.bUse != 0)
                pairs.push_back(&pair);
        }
        return pairs;
    }

    ScopedTempDir dir;
    std::filesystem::path savedPath;
    sQuorGameEngine_CreateInfo savedOption{};
    std::vector<FmodPlayRecord> played;
};

TEST_F(WorldStateSoundTest, PlayersLeavingTheViewAreRemovedWithTheEffectAndSoundOfKinds1And2)
{
    // A zero byte, the id, a zero byte, a zero word and the leave kind. Kinds 1 and 2 bring the
    // effect and sound, kind 0 only removes.
    auto leave = [](DWORD id, BYTE kind) { return MessageBuilder().u8(0).u32(id).u8(0).u32(0).u8(kind); };
    for (BYTE kind : {BYTE{0}, BYTE{1}, BYTE{2}}) {
        SCOPED_TRACE(static_cast<int>(kind));
        CCharacter* p = AddPlayer(kPlayer, kOwnCell + 40, kOwnCell);
        p->UpdateTransform();
        // The transform and reference sound are taken before the message, because the handler
        // removes the player they come from.
        const Matrix4x4 world = p->matWorld;
        const FmodPlayRecord expected = Reference(kLeaveSound, p->vPos);
        const std::size_t pairsBefore = PairsInUse().size();
        Send(SC_APPEAR_EFFECT, leave(kPlayer, kind));
        EXPECT_EQ(Player(kPlayer), nullptr);
        if (kind == 0) {
            EXPECT_TRUE(played.empty());
            EXPECT_EQ(PairsInUse().size(), pairsBefore);
            continue;
        }
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].sample, expected.sample);
        EXPECT_EQ(played[0].volume, expected.volume) << "played at the player's place";
        // The same sound at the own position has another volume, so a matching volume shows where
        // the sound played.
        EXPECT_NE(expected.volume, Reference(kLeaveSound, own->vPos).volume);
        played.clear();
        const auto pairs = PairsInUse();
        ASSERT_EQ(pairs.size(), pairsBefore + 1);
        bool placed = false;
        for (const auto* pair : pairs)
            placed = placed || std::memcmp(pair->matWorld.m, world.m, sizeof world.m) == 0;
        EXPECT_TRUE(placed) << "the effect stands where the player stood";
    }

    // The own id, and any id before the own character exists, stay.
    AddPlayer(kPlayer, kOwnCell + 40, kOwnCell);
    Send(SC_APPEAR_EFFECT, leave(kOwnId, 1));
    EXPECT_NE(g_WorldObjectTable.Find(MakeObjectKey(kOwnId, OBJ_PLAYER)), nullptr);
    // With no own entry, the message for another player is ignored, so the player stays and no
    // sound plays.
    CWorldObjectEntry* self = g_pMyCharEntry;
    g_pMyCharEntry = nullptr;
    Send(SC_APPEAR_EFFECT, leave(kPlayer, 1));
    g_pMyCharEntry = self;
    EXPECT_NE(Player(kPlayer), nullptr);
    EXPECT_TRUE(played.empty());
}

// ---- the view list ---------------------------------------------------------

struct ViewEntry {
    // The default cell (100, 100) lies inside the map, so only cases that set x or z to 2048 test
    // the map bound.
    DWORD id;
    BYTE kind;
    WORD x = 100;
    WORD z = 100;
};

MessageBuilder ViewList(const std::vector<ViewEntry>& entries)
{
    MessageBuilder body;
    // Three header bytes, then 10 bytes per entry: id 4, kind 1, x 2, z 2 and a zero byte.
    body.u8(0).u16(static_cast<std::uint32_t>(entries.size()));
    for (const ViewEntry& e : entries)
        body.u32(e.id).u8(e.kind).u16(e.x).u16(e.z).u8(0);
    return body;
}

// The request body: the map id, a 16-bit count and the ids in the order asked.
MessageBuilder InfoList(const std::vector<DWORD>& ids)
{
    MessageBuilder body;
    body.u32(kMapId).u16(static_cast<std::uint32_t>(ids.size()));
    for (DWORD id : ids)
        body.u32(id);
    return body;
}

TEST_F(WorldStateTest, AViewListAsksForTheLast16UnknownIdsOfEachKindLastFirst)
{
    std::vector<ViewEntry> monsters;
    // Twenty unknown monsters with ids 1 to 20: only the last 16 are asked for, newest first, 20
    // down to 5.
    for (DWORD id = 1; id <= 20; ++id)
        monsters.push_back({id, OBJ_MONSTER});
    Send(SC_VIEW_LIST, ViewList(monsters));
    std::vector<DWORD> expected;
    for (DWORD id = 20; id >= 5; --id)
        expected.push_back(id);
    ExpectOneMessage(CS_MONSTER_INFO_LIST, InfoList(expected).Body());

    // Mixed kinds come out players, monsters, ground items, NPCs, pets.
    messages().clear();
    Send(SC_VIEW_LIST,
         ViewList({{51, OBJ_PET}, {52, OBJ_NPC}, {53, OBJ_ITEM}, {54, OBJ_MONSTER}, {kPlayer, 1}, {55, OBJ_PET}}));
    const std::pair<WORD, std::vector<DWORD>> sent[] = {{CS_PLAYER_INFO_LIST, {kPlayer}},
                                                        {CS_MONSTER_INFO_LIST, {54}},
                                                        {CS_GROUND_ITEM_INFO_LIST, {53}},
                                                        {CS_NPC_INFO_LIST, {52}},
                                                        {CS_PET_INFO_LIST, {55, 51}}};
    ASSERT_EQ(messages().size(), std::size(sent));
    for (std::size_t i = 0; i < std::size(sent); ++i) {
        EXPECT_EQ(messages()[i].opcode, sent[i].first) << i;
        EXPECT_EQ(requests_test::HexText(messages()[i].body), requests_test::HexText(InfoList(sent[i].second).Body()))
            << i;
    }

    // Registered keys, kinds outside 1 to 5 and cells outside the map are not asked for; the
    // same id under another kind is.
    messages().clear();
    // kPlayer is registered as a player here, so only its pet entry is unknown and asked for.
    AddPlayer(kPlayer, 120, 100);
    Send(SC_VIEW_LIST, ViewList({{kPlayer, OBJ_PLAYER},
                                 {kOwnId, OBJ_PLAYER},
                                 {60, 6},
                                 {61, 0},
                                 {62, OBJ_NPC, 2048, 100},
                                 {63, OBJ_NPC, 100, 2048},
                                 {kPlayer, OBJ_PET}}));
    ExpectOneMessage(CS_PET_INFO_LIST, InfoList({kPlayer}).Body());

    // A count past the body: the whole entries are asked for, the cut one is not.
    messages().clear();
    // 3 header bytes, one whole 10-byte entry and 7 bytes of the second, which ends inside that
    // entry's cell.
    Send(SC_VIEW_LIST, ViewList({{70, OBJ_NPC}, {71, OBJ_NPC}, {72, OBJ_NPC}}).Cut(3 + 10 + 7));
    ExpectOneMessage(CS_NPC_INFO_LIST, InfoList({70}).Body());
}

// ---- event buffs -----------------------------------------------------------

struct Buff {
    // Defaults give a user id and value of 0, the user name "Ann", target kind 0 and an empty
    // guild.
    BYTE kind;
    DWORD user = 0;
    DWORD value = 0;
    std::string name = "Ann";
    BYTE targetKind = 0;
    DWORD targetClass = 0;
    std::string guild;
};

MessageBuilder& PutRest(MessageBuilder& body, const Buff& b)
{
    // Everything after the kind, in the order both the add and the start messages carry it.
    return body.u32(b.user).u32(b.value).str(b.name).u8(b.targetKind).u32(b.targetClass).str(b.guild);
}

MessageBuilder BuffAdd(const std::vector<Buff>& buffs)
{
    MessageBuilder body;
    // A count byte, then per buff its kind byte and the rest.
    body.u8(static_cast<std::uint32_t>(buffs.size()));
    for (const Buff& b : buffs)
        PutRest(body.u8(b.kind), b);
    return body;
}

MessageBuilder BuffStart(const Buff& b)
{
    MessageBuilder body;
    // A zero flag byte before the kind. Sent under SC_TIMED_BUFF_REMOVE, a zero flag starts the
    // buff while a non-zero one ends it.
    body.u8(0).u8(b.kind);
    return PutRest(body, b);
}

std::vector<std::string> Lines(const sBuffEntry& entry)
{
    std::vector<std::string> lines;
    // The texts in the order the entry's lines are stored, without their keys.
    for (const auto& [number, text] : entry.lines)
        lines.push_back(text);
    return lines;
}

CBuffList& Buffs()
{
    return *g_LocalPlayer.pBuffList;
}

TEST_F(WorldStateTest, EventBuffEntriesCarryTheEffectTargetAndUserLines)
{
    struct Case {
        Buff buff;
        int icon;
        std::vector<std::string> lines;
    };
    // The target line comes from target kind and class together. Target kind 1 with class 4 drops
    // the line, and kinds 12 and 200 read "Error" with icon 0 but still carry target and user
    // lines.
    const Case cases[] = {
        {{0, 0, 15, "Ann", 0}, 1116, {"Damage 15% Increase", "Target: All Characters", "User: Ann"}},
        {{0, 0, 15, "Ann", 1, 1}, 1116, {"Damage 15% Increase", "Target: Sword Man", "User: Ann"}},
        {{5, 0, 20, "Bo", 1, 2}, 1117, {"Gain Party Experience 20%", "Target: Mage", "User: Bo"}},
        {{5, 0, 20, "Bo", 1, 3}, 1117, {"Gain Party Experience 20%", "Target: Warrior", "User: Bo"}},
        {{5, 0, 20, "Bo", 1, 4}, 1117, {"Gain Party Experience 20%", "User: Bo"}},
        {{7, 0, 30, "Cy", 2, 0, "Wolves"},
         1118,
         {"Monster Defense decreased by 30%", "Target: Wolves Guild", "User: Cy"}},
        {{7, 0, 30, "Cy", 3},
         1118,
         {"Monster Defense decreased by 30%", "Target: All characters in the party", "User: Cy"}},
        {{7, 0, 30, "Cy", 4}, 1118, {"Monster Defense decreased by 30%", "Target: All monsters", "User: Cy"}},
        {{10, 0, 0, "Di", 4},
         1119,
         {"No trade fee for personal store.", "Target: All characters opening a store", "User: Di"}},
        {{12, 0, 5, "Ed", 9}, 0, {"Error", "Target: All characters opening a store", "User: Ed"}},
        {{200, 0, 5, "Ed", 0}, 0, {"Error", "Target: All Characters", "User: Ed"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int{k.buff.kind} << " target " << int{k.buff.targetKind} << "/"
                                        << k.buff.targetClass);
        Send(SC_TIMED_BUFF_ADD, BuffAdd({k.buff}));
        const sBuffEntry* entry = Buffs().Find(k.buff.kind);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(Lines(*entry), k.lines);
        EXPECT_EQ(entry->nIcon, k.icon);
        EXPECT_EQ(entry->nValue, static_cast<int>(k.buff.value));
        EXPECT_EQ(entry->bShown, 1);
        // Every add sets the shown flag of its entry and of the player.
        EXPECT_EQ(g_LocalPlayer.bEventBuffShown, 1);
    }

    // The user name ends at the sender's zero.
    MessageBuilder named;
    // A count of 1, kind 3, user 0, value 9, then an 8-byte name field with a zero after "Ann",
    // then target kind 0, class 0 and an empty guild.
    named.u8(1).u8(3).u32(0).u32(9).u16(8).raw({'A', 'n', 'n', 0, 'x', 'y', 'z', 0}).u8(0).u32(0).str("");
    Send(SC_TIMED_BUFF_ADD, named);
    EXPECT_EQ(Lines(*Buffs().Find(3)).back(), "User: Ann");
}

TEST_F(WorldStateTest, EventBuffsHideStartEndAndKeepTwentyEntries)
{
    // Each add hides what was shown before.
    Send(SC_TIMED_BUFF_ADD, BuffAdd({{0}, {6}}));
    Send(SC_TIMED_BUFF_ADD, BuffAdd({{5}}));
    EXPECT_EQ(Buffs().Find(0)->bShown, 0);
    EXPECT_EQ(Buffs().Find(6)->bShown, 0);
    EXPECT_EQ(Buffs().Find(5)->bShown, 1);
    EXPECT_EQ(g_LocalPlayer.bEventBuffShown, 1) << "hiding all leaves the flag";

    // A non-zero flag ends the kind: the flag clears when the last running buff ends, and an
    // end too many leaves the count at 0.
    Buffs().Clear();
    // A new list gives the end cases a clean count of running buffs.
    g_LocalPlayer.pBuffList = std::make_unique<CBuffList>();
    Send(SC_TIMED_BUFF_ADD, BuffAdd({{0, 0, 10}, {6, 0, 10}}));
    // Ending kind 6 hides it and zeroes its value. Kind 0 still runs, so the player's flag stays
    // at 1 until kind 0 also ends.
    Send(SC_TIMED_BUFF_REMOVE, MessageBuilder().u8(1).u8(6));
    EXPECT_EQ(Buffs().Find(6)->bShown, 0);
    EXPECT_EQ(Buffs().Find(6)->nValue, 0);
    EXPECT_EQ(g_LocalPlayer.bEventBuffShown, 1);
    Send(SC_TIMED_BUFF_REMOVE, MessageBuilder().u8(1).u8(0));
    EXPECT_EQ(g_LocalPlayer.bEventBuffShown, 0);
    // Ending kind 0 a second time does not push the count below 0.
    Send(SC_TIMED_BUFF_REMOVE, MessageBuilder().u8(1).u8(0));
    EXPECT_EQ(Buffs().GetActiveCount(), 0);
    Send(SC_TIMED_BUFF_ADD, BuffAdd({{7}}));
    EXPECT_EQ(g_LocalPlayer.bEventBuffShown, 1);
    Send(SC_TIMED_BUFF_REMOVE, MessageBuilder().u8(1).u8(7));
    EXPECT_EQ(g_LocalPlayer.bEventBuffShown, 0);
    // An unknown kind changes nothing.
    Send(SC_TIMED_BUFF_REMOVE, MessageBuilder().u8(1).u8(99));
    EXPECT_EQ(Buffs().Find(99), nullptr);

    // 21 kinds: the lowest goes.
    std::vector<Buff> many;
    // Kinds 0 to 20 make 21. Entries are ordered by kind, so the one dropped is kind 0, leaving
    // kinds 1 to 20.
    for (int kind = 0; kind <= 20; ++kind)
        many.push_back({static_cast<BYTE>(kind)});
    Send(SC_TIMED_BUFF_ADD, BuffAdd(many));
    ASSERT_EQ(Buffs().Entries().size(), 20u);
    EXPECT_EQ(Buffs().Entries().begin()->first, 1);
    EXPECT_EQ(Buffs().Entries().rbegin()->first, 20);

    // A description cut short is not shown.
    Buffs().Clear();
    // One count byte, the 23 bytes of the first buff and 10 of the second. Only the whole first
    // buff is added.
    Send(SC_TIMED_BUFF_ADD, BuffAdd({{2}, {3}}).Cut(1 + 23 + 10));
    EXPECT_NE(Buffs().Find(2), nullptr);
    EXPECT_EQ(Buffs().Find(3), nullptr);
    // 10 bytes of a start message end inside it, so kind 4 gets no entry.
    Send(SC_TIMED_BUFF_REMOVE, BuffStart({4}).Cut(10));
    EXPECT_EQ(Buffs().Find(4), nullptr);
}

TEST_F(WorldStateTest, TheTimeTitleGoesToEveryKindOfItsGroup)
{
    MessageBuilder times;
    // A count of 2, then per item a group byte and two words. Group 2 carries 30 of 60, and group
    // 9 carries 1 of 2.
    times.u8(2).u8(2).u32(30).u32(60).u8(9).u32(1).u32(2);
    Send(SC_TIMED_BUFF_TIME, times);
    for (int kind = 6; kind <= 9; ++kind) {
        const sBuffEntry* entry = Buffs().Find(kind);
        ASSERT_NE(entry, nullptr) << kind;
        // The used and total words make the title of each kind in group 2, kinds 6 to 9, and the
        // entries stay hidden.
        EXPECT_EQ(entry->strTitle, "30/60|(Time Used/Total Limitation Time)");
        EXPECT_EQ(entry->byTime, 2);
        EXPECT_EQ(entry->bShown, 0);
    }
    EXPECT_EQ(Buffs().Entries().size(), 4u) << "group 9 names no kinds";

    // Groups 0, 1 and 3 name kinds 0 to 4, 5, and 10 and 11. Each run starts from a cleared list
    // so only that group's kinds appear.
    const std::pair<BYTE, std::vector<int>> groups[] = {{0, {0, 1, 2, 3, 4}}, {1, {5}}, {3, {10, 11}}};
    for (const auto& [group, kinds] : groups) {
        Buffs().Clear();
        Send(SC_TIMED_BUFF_TIME, MessageBuilder().u8(1).u8(group).u32(1).u32(2));
        std::vector<int> got;
        for (const auto& [kind, entry] : Buffs().Entries())
            got.push_back(kind);
        EXPECT_EQ(got, kinds) << int{group};
    }
}

TEST_F(WorldStateSoundTest, AStartingBuffSoundsAtARegisteredUser)
{
    CCharacter* user = AddPlayer(kPlayer, kOwnCell + 40, kOwnCell);
    const struct {
        BYTE kind;
        int group;
    } cases[] = {{0, 0}, {5, 1}, {8, 2}, {11, 3}};
    for (const auto& k : cases) {
        SCOPED_TRACE(int{k.kind});
        const FmodPlayRecord start = Reference(kBuffStartSound, user->vPos);
        const FmodPlayRecord group = Reference(kBuffGroupSound + k.group, user->vPos);
        // A start for a registered user plays the start sound and then its group sound, both with
        // the volume of a play at the user's place.
        Send(SC_TIMED_BUFF_REMOVE, BuffStart({k.kind, kPlayer, 10, "Fay"}));
        ASSERT_EQ(played.size(), 2u);
        EXPECT_EQ(played[0].sample, start.sample);
        EXPECT_EQ(played[1].sample, group.sample);
        EXPECT_EQ(played[0].volume, start.volume);
        EXPECT_EQ(played[1].volume, group.volume);
        EXPECT_EQ(Lines(*Buffs().Find(k.kind)).back(), "User: Fay");
        EXPECT_EQ(Buffs().Find(k.kind)->bShown, 1);
        played.clear();
    }
    // An unknown user: the entry, no sound.
    Send(SC_TIMED_BUFF_REMOVE, BuffStart({9, kPlayer + 1, 10, "Gus"}));
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(Buffs().Find(9)->bShown, 1);
}

// ---- game time, weather and the map light -------------------------------------

// The time-of-day rows as the table gives them: type, hours, light, fog, colours 3 to 5,
// density.
struct LightRow {
    // One row per map type and inclusive hour range. Each type's ranges cover hours 0 to 23
    // without a gap, so RowOf finds one row for every hour.
    int type;
    int first;
    int last;
    DWORD colour[5];
    float density;
};
const LightRow kLightRows[] = {
    {1, 0, 2, {0xFFC1E0FF, 0xFF041F11, 0xFF405866, 0xFF405866, 0xFF102558}, 0.007f},
    {1, 3, 5, {0xFFFFF0FF, 0xFF042923, 0xFF3E3E3E, 0xFF0091FB, 0xFFFFFFFF}, 0.005f},
    {1, 6, 10, {0xFFF8FAFF, 0xFF373C14, 0xFFAAAAAA, 0xFFAAAAAA, 0xFFFFFFFF}, 0.005f},
    {1, 11, 16, {0xFFFFFFFF, 0xFF51552A, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, 0.003f},
    {1, 17, 20, {0xFFFADCC1, 0xFF4F350D, 0xFFFC9D50, 0xFFFC9D50, 0xFF9BDAFF}, 0.004f},
    {1, 21, 23, {0xFFFFD0EB, 0xFF082112, 0xFF395E6C, 0xFF395E6C, 0xFF3E4E5B}, 0.006f},
    {2, 0, 2, {0xFFDCEBFF, 0xFF641E1E, 0xFF68455A, 0xFF68455A, 0xFF463328}, 0.006f},
    {2, 3, 7, {0xFFEEF8FF, 0xFF450B06, 0xFF570027, 0xFF570027, 0xFFFFE3B0}, 0.006f},
    {2, 8, 19, {0xFFFFFFFF, 0xFFBE613E, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFDBC7B9}, 0.005f},
    {2, 20, 23, {0xFFDCDEFF, 0xFF591C12, 0xFF68455A, 0xFF68455A, 0xFF463328}, 0.006f},
    {3, 0, 2, {0xFFD6E0F1, 0xFF273F65, 0xFF2C4565, 0xFF2C4565, 0xFFFFFFFF}, 0.006f},
    {3, 3, 7, {0xFFECF1F9, 0xFF5F7DBC, 0xFF6088B9, 0xFF6088B9, 0xFFFFFFFF}, 0.006f},
    {3, 8, 20, {0xFFFFFFFF, 0xFFECEFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, 0.005f},
    {3, 21, 23, {0xFFD6E0F1, 0xFF273F65, 0xFF2C4565, 0xFF2C4565, 0xFFFFFFFF}, 0.006f},
    {4, 0, 2, {0xFFFCBE87, 0xFF2D2925, 0xFF405866, 0xFF405866, 0xFF2B333E}, 0.005f},
    {4, 3, 5, {0xFF9DC9FF, 0xFF2D525A, 0xFF144794, 0xFF144794, 0xFF1A8CFF}, 0.005f},
    {4, 6, 10, {0xFFC8DCF0, 0xFF3E6464, 0xFF5AC5FE, 0xFF5AC5FE, 0xFFFFFFFF}, 0.004f},
    {4, 11, 16, {0xFFFFFFFF, 0xFFAF7864, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, 0.003f},
    {4, 17, 19, {0xFFFFFFFF, 0xFF563741, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, 0.004f},
    {4, 20, 20, {0xFFFFFFFF, 0xFF563741, 0xFF808080, 0xFF808080, 0xFFFFCCAA}, 0.004f},
    {4, 21, 22, {0xFFFEEAD8, 0xFF32141E, 0xFF808080, 0xFF808080, 0xFFFFCCAA}, 0.005f},
    {4, 23, 23, {0xFFFEEAD8, 0xFF32141E, 0xFF405866, 0xFF405866, 0xFF2B333E}, 0.005f},
    {5, 0, 3, {0xFFFFFFFF, 0xFF7F875C, 0xFF4B7728, 0xFF4B7728, 0xFFFFFFFF}, 0.003f},
    {5, 4, 23, {0xFFFFFFFF, 0xFF7F875C, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, 0.003f},
};

const LightRow& RowOf(int type, int hour)
{
    for (const LightRow& row : kLightRows) {
        if (row.type == type && hour >= row.first && hour <= row.last)
            return row;
    }
    // The failure is recorded and the first row returned so the calling loop can go on.
    ADD_FAILURE() << "no row for type " << type << " hour " << hour;
    return kLightRows[0];
}

// (r, g, b) of transition colour i.
std::array<int, 3> Target(int i)
{
    // Reads the target colour as three separate channel arrays.
    const sMapLightTransition& t = g_MapLightTransition;
    return {t.nTargetRed[i], t.nTargetGreen[i], t.nTargetBlue[i]};
}

std::array<int, 3> Rgb(DWORD colour)
{
    // Bits 16 to 23 give red, 8 to 15 green and 0 to 7 blue, with the top byte ignored: 0xFF102030
    // gives (16, 32, 48).
    return {static_cast<int>((colour >> 16) & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
            static_cast<int>(colour & 0xFF)};
}

void ExpectStarted()
{
    // A transition the handler started is active, with every step still unset, colour and fog
    // alike.
    const sMapLightTransition& t = g_MapLightTransition;
    EXPECT_EQ(t.bActive, 1);
    for (int i = 0; i < MAP_LIGHT_COLOR_COUNT; ++i) {
        EXPECT_EQ(t.fStepRed[i], MAP_LIGHT_STEP_UNSET);
        EXPECT_EQ(t.fStepGreen[i], MAP_LIGHT_STEP_UNSET);
        EXPECT_EQ(t.fStepBlue[i], MAP_LIGHT_STEP_UNSET);
    }
    EXPECT_EQ(t.fFogDensityStep, MAP_LIGHT_STEP_UNSET);
}

void ExpectRow(const LightRow& row)
{
    // Transition colours 0 and 1 take the row's light and fog colours.
    EXPECT_EQ(Target(0), Rgb(row.colour[0])) << "light";
    EXPECT_EQ(Target(1), Rgb(row.colour[1])) << "fog";
    // Colours 3, 4 and 5 from the last further colour to the first.
    EXPECT_EQ(Target(4), Rgb(row.colour[2]));
    EXPECT_EQ(Target(3), Rgb(row.colour[3]));
    EXPECT_EQ(Target(2), Rgb(row.colour[4]));
    EXPECT_FLOAT_EQ(g_MapLightTransition.fTargetFogDensity, row.density);
    ExpectStarted();
}

MessageBuilder GameTime(int hour)
{
    // Only the last byte, the hour, is checked. The first three fields are just filler.
    return MessageBuilder().u16(1234).u8(5).u8(6).u8(static_cast<std::uint32_t>(hour));
}

MessageBuilder Weather(int weather)
{
    return MessageBuilder().u8(static_cast<std::uint32_t>(weather));
}

// Targets no table entry has, and no transition running.
void MarkTransition()
{
    // Zeroing leaves bActive at 0. Red 7 and density 0.5 appear in no table row, so ExpectMarked
    // can tell that nothing was written.
    g_MapLightTransition = {};
    for (int i = 0; i < MAP_LIGHT_COLOR_COUNT; ++i)
        g_MapLightTransition.nTargetRed[i] = 7;
    g_MapLightTransition.fTargetFogDensity = 0.5f;
}

void ExpectMarked()
{
    const sMapLightTransition& t = g_MapLightTransition;
    EXPECT_EQ(t.bActive, 0);
    for (int i = 0; i < MAP_LIGHT_COLOR_COUNT; ++i)
        EXPECT_EQ(Target(i), (std::array<int, 3>{7, 0, 0})) << i;
    EXPECT_EQ(t.fTargetFogDensity, 0.5f);
    // A handler that skipped the light leaves the fog step at the zero MarkTransition left there.
    EXPECT_EQ(t.fFogDensityStep, 0.0f);
}

TEST_F(WorldStateTest, TheGameTimeLightsEveryMapTypeAndHourFromTheTable)
{
    for (int type = 1; type <= 5; ++type) {
        for (int hour = 0; hour < 24; ++hour) {
            SCOPED_TRACE(testing::Message() << "type " << type << " hour " << hour);
            // Map ids 1 to 5 light with the rows of the same type number.
            g_MapManager.nMapId = static_cast<DWORD>(type);
            MarkTransition();
            Send(SC_GAME_TIME, GameTime(hour));
            EXPECT_EQ(g_nGameHour, hour);
            ExpectRow(RowOf(type, hour));
        }
    }
    // Other maps borrow a type: 6, 7 and 10 use type 1, 12 uses type 2, and 9 uses type 3.
    const std::pair<DWORD, int> maps[] = {{6, 1}, {7, 1}, {10, 1}, {12, 2}, {9, 3}};
    for (const auto& [map, type] : maps) {
        SCOPED_TRACE(map);
        g_MapManager.nMapId = map;
        MarkTransition();
        Send(SC_GAME_TIME, GameTime(4));
        ExpectRow(RowOf(type, 4));
    }
}

TEST_F(WorldStateTest, RainThickensTheFogAndMap11IsFixed)
{
    g_MapManager.nMapId = 7;
    // Map 7 lights as type 1. At noon its row gives fog 0xFF51552A and density 0.003. Rain adds 40
    // to each fog channel, giving (121, 125, 82), and raises the density to 0.008.
    g_RainSnow.Start(QuorGameEngine::CRainSnow::kRain);
    Send(SC_GAME_TIME, GameTime(12));
    EXPECT_EQ(Target(0), Rgb(0xFFFFFFFF));
    EXPECT_EQ(Target(1), (std::array<int, 3>{0x51 + 40, 0x55 + 40, 0x2A + 40}));
    EXPECT_NEAR(g_MapLightTransition.fTargetFogDensity, 0.008f, 1e-6f);
    ExpectStarted();
    // Each channel stops at 255.
    g_MapManager.nMapId = 9;
    // Map 9's noon fog, 0xFFECEFFF, plus 40 would give 276, 279 and 295, so each channel stops at
    // 255.
    Send(SC_GAME_TIME, GameTime(12));
    EXPECT_EQ(Target(1), (std::array<int, 3>{255, 255, 255}));

    for (bool raining : {false, true}) {
        SCOPED_TRACE(raining);
        if (raining)
            g_RainSnow.Start(QuorGameEngine::CRainSnow::kRain);
        else
            g_RainSnow.AllStop();
        // Map 11 gets the same colours and density with or without rain, and colours 2 onward stay
        // zero.
        g_MapManager.nMapId = 11;
        MarkTransition();
        Send(SC_GAME_TIME, GameTime(12));
        EXPECT_EQ(Target(0), (std::array<int, 3>{115, 113, 164}));
        EXPECT_EQ(Target(1), (std::array<int, 3>{89, 114, 117}));
        for (int i = 2; i < MAP_LIGHT_COLOR_COUNT; ++i)
            EXPECT_EQ(Target(i), (std::array<int, 3>{0, 0, 0}));
        EXPECT_FLOAT_EQ(g_MapLightTransition.fTargetFogDensity, 0.004f);
        ExpectStarted();

        // A map without a row and hours outside the day leave the light as it is.
        const std::pair<DWORD, int> unlit[] = {{8, 12}, {0, 12}, {13, 12}, {1, 24}, {1, 255}};
        for (const auto& [map, hour] : unlit) {
            SCOPED_TRACE(testing::Message() << "map " << map << " hour " << hour);
            g_MapManager.nMapId = map;
            MarkTransition();
            Send(SC_GAME_TIME, GameTime(hour));
            ExpectMarked();
        }
        // Before the first game time the weather lights nothing.
        g_nGameHour = -1;
        g_MapManager.nMapId = 1;
        MarkTransition();
        Send(SC_WEATHER, Weather(1));
        ExpectMarked();
        EXPECT_EQ(g_RainSnow.GetType(), QuorGameEngine::CRainSnow::kRain);
    }
}

TEST_F(WorldStateTest, WeatherStartsRestartsAndEndsRainAndSnow)
{
    g_MapManager.nMapId = 1;
    // A game hour must be known first, or the weather messages below would not relight the map.
    Send(SC_GAME_TIME, GameTime(12));
    const LightRow& noon = RowOf(1, 12);

    Send(SC_WEATHER, Weather(1));
    EXPECT_EQ(g_RainSnow.GetType(), QuorGameEngine::CRainSnow::kRain);
    EXPECT_EQ(g_RainSnow.m_bEmitting, 1);
    EXPECT_EQ(Target(1), (std::array<int, 3>{0x51 + 40, 0x55 + 40, 0x2A + 40}));
    EXPECT_NEAR(g_MapLightTransition.fTargetFogDensity, 0.008f, 1e-6f);
    // Rain again, after it ended: it falls again from where it was, and the fog is raised
    // from the table once, not on top of the last raise.
    g_RainSnow.m_dwClock = 500;
    g_RainSnow.End();
    Send(SC_WEATHER, Weather(1));
    EXPECT_EQ(g_RainSnow.m_dwClock, 500u);
    EXPECT_EQ(g_RainSnow.m_bEmitting, 1);
    EXPECT_EQ(g_RainSnow.m_bEnding, 0);
    // The density stays 0.008 rather than 0.013, so it is raised from the table value each time.
    EXPECT_NEAR(g_MapLightTransition.fTargetFogDensity, 0.008f, 1e-6f);

    // A switch to snow starts at clock 0 and lights the plain noon row, with no raised fog.
    Send(SC_WEATHER, Weather(2));
    EXPECT_EQ(g_RainSnow.GetType(), QuorGameEngine::CRainSnow::kSnow);
    EXPECT_EQ(g_RainSnow.m_dwClock, 0u) << "started afresh";
    ExpectRow(noon);
    g_RainSnow.m_dwClock = 700;
    Send(SC_WEATHER, Weather(2));
    EXPECT_EQ(g_RainSnow.m_dwClock, 700u) << "restarted";

    // Weather 0 ends the snow: emitting stops and the ending flag rises, and the noon row is lit
    // again.
    Send(SC_WEATHER, Weather(0));
    EXPECT_EQ(g_RainSnow.m_bEnding, 1);
    EXPECT_EQ(g_RainSnow.m_bEmitting, 0);
    ExpectRow(noon);

    // Another value only lights.
    MarkTransition();
    // MarkTransition shows that weather 3 still relit the row even though it starts and ends
    // nothing.
    Send(SC_WEATHER, Weather(3));
    ExpectRow(noon);

    // Map 11 ignores the weather altogether.
    g_RainSnow.AllStop();
    g_MapManager.nMapId = 11;
    MarkTransition();
    // On map 11 neither rain starts nor the light changes.
    Send(SC_WEATHER, Weather(1));
    EXPECT_EQ(g_RainSnow.GetType(), QuorGameEngine::CRainSnow::kNone);
    ExpectMarked();
}

} // namespace
