// The server message dispatch of one busy frame: 100 other players' moves and 100 stops for 100
// registered players (the player pool's 95 and five made with new, each with a writer-built demo
// body), on the recording device; beside it the same bytes dispatched to handlers that only read
// the fields. Both report the allocations per message. Likewise a burst of objects entering view:
// 16 players and 40 monsters made from the pools into an empty registry. And a fight in a crowd:
// 100 hits between 100 registered pairs, each with its number and its hit effect. And the loot
// of a fight: one drop list of 20 ground items into an empty registry, beside the same bytes read
// into their message alone; both report the allocations per record.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/HitEffect.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "ServerMessages.h"
#include "TempFolder.h"
#include "d3d9/RecordingDevice.h"
#include "data/IndexTable.h"
#include "handlers/CombatHandlers.h"
#include "handlers/HandlerSupport.h"
#include "handlers/ItemHandlers.h"
#include "handlers/ItemMessages.h"
#include "handlers/PacketHandlers.h"
#include "handlers/ServerMessages.h"
#include "handlers/SpawnMessages.h"
#include "handlers/WorldStateMessages.h"
#include "interface/LocalPlayer.h"
#include "net/Packet.h"
#include "net/PacketDispatch.h"
#include "world/CharacterPool.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/DemoBagItems.h"
#include "writers/DemoCharacterWriter.h"
#include "writers/EffectPakWriter.h"
#include "writers/IndexFileWriter.h"
#include "writers/QpcWriter.h"
#include "writers/SpawnEntryWriter.h"

namespace {

using bench::Dispatch;
using bench::Message;
using bench::Put;

constexpr int kPlayers = 100;
constexpr int kMessages = 2 * kPlayers;
constexpr DWORD kFirstPlayer = 400000100;
constexpr DWORD kOwnId = 400000001;

// Player i runs from its cell to ten cells on, then stops there.
std::vector<Message> FrameMessages()
{
    std::vector<Message> messages;
    for (int i = 0; i < kPlayers; ++i) {
        const DWORD id = kFirstPlayer + static_cast<DWORD>(i);
        const DWORD x = 100 + static_cast<DWORD>(i % 10) * 4;
        const DWORD z = 100 + static_cast<DWORD>(i / 10) * 4;
        Message move{SC_MOVE, {}};
        const std::pair<DWORD, int> moveFields[] = {{0, 1}, {id, 4}, {x, 2}, {z, 2}, {0, 1},  {x + 10, 2},
                                                    {z, 2}, {0, 1},  {0, 2}, {0, 1}, {27, 1}, {2, 1}};
        for (const auto& [value, width] : moveFields)
            Put(move.body, value, width);
        messages.push_back(move);
        Message stop{SC_STOP, {}};
        const std::pair<DWORD, int> stopFields[] = {{0, 1}, {id, 4}, {x + 10, 2}, {z, 2}, {0, 1}, {0, 1}};
        for (const auto& [value, width] : stopFields)
            Put(stop.body, value, width);
        messages.push_back(stop);
    }
    return messages;
}

int ReadMoveOnly(CPacket* packet)
{
    MoveMessage m;
    benchmark::DoNotOptimize(Read(*packet, m));
    benchmark::DoNotOptimize(m);
    return 1;
}

int ReadStopOnly(CPacket* packet)
{
    StopMessage m;
    benchmark::DoNotOptimize(Read(*packet, m));
    benchmark::DoNotOptimize(m);
    return 1;
}

// The recording device and the demo bodies in a package, loaded for a world's lifetime.
class DemoBodies {
public:
    DemoBodies()
    {
        QuorGameEngine::BuildSinTable();
        QuorGameEngine::g_pDirect3DDevice = &device;
        QuorGameEngine::g_Device.SetD3DDevice(&device);
        QuorGameEngine::g_dwCurTime = 10000;
        QuorGameEngine::g_fFrameScale = 1.0f;
        const std::string path = folder.File("players.qpc");
        if (!QuorTools::WriteQpc(path, QuorTools::DemoPlayerCharacters(QuorTools::QpcCharacter{})))
            std::abort();
        const char* names[] = {path.c_str()};
        if (QuorGameEngine::InitializeCharacter(names, 1) != 1)
            std::abort();
    }
    ~DemoBodies()
    {
        QuorGameEngine::ReleaseCharacterAll();
        QuorGameEngine::CloseCharacterPakFileAll();
        QuorGameEngine::g_Device.SetD3DDevice(nullptr);
        QuorGameEngine::g_pDirect3DDevice = nullptr;
    }
    DemoBodies(const DemoBodies&) = delete;
    DemoBodies& operator=(const DemoBodies&) = delete;

    RecordingDevice device;
    bench::TempFolder folder;
};

// The demo bodies in a package, the players registered, the own character far off.
class PlayerWorld {
public:
    PlayerWorld()
    {
        // Idle, and the run of two variants the move message asks for as sub 1.
        IndexFileWriter table(2, 0);
        table.AddRow({{0, QuorTools::kDemoIdleAnimation}, {}});
        table.AddRow({{3, QuorTools::kDemoChosenAnimation}, {}});
        table.AddRow({{3, QuorTools::kDemoChosenAnimation}, {}});
        const std::vector<std::uint8_t> bytes = table.Bytes();
        if (actionIndex.LoadFromMemory(bytes.data(), bytes.size()) != 1)
            std::abort();
        actions.Build(&actionIndex);

        RegisterPacketHandlers();
        g_LocalPlayer.dwCharId = kOwnId;
        g_PlayerPool.Create(kPlayers);
        for (int i = 0; i < kPlayers; ++i) {
            CCharacter* player = g_PlayerPool.Acquire();
            if (player == nullptr)
                player = new CCharacter;
            player->byKind = OBJ_PLAYER;
            player->pAniTypeTable = &actions;
            player->SetModel(static_cast<int>(QuorTools::kDemoBodyModels[0]), 1, QuorTools::kDemoBodyTextureSet,
                             QuorTools::kDemoIdleAnimation);
            player->SetCell(100, 100);
            g_WorldObjectTable.Add(kFirstPlayer + static_cast<DWORD>(i), OBJ_PLAYER, player);
        }
        messages = FrameMessages();
    }
    ~PlayerWorld() { g_WorldObjectTable.RemoveAll(); }
    PlayerWorld(const PlayerWorld&) = delete;
    PlayerWorld& operator=(const PlayerWorld&) = delete;

    // Every message of the frame through the dispatch map, as the network poll hands them on.
    void Frame()
    {
        for (const Message& message : messages)
            Dispatch(packet, message);
        QuorGameEngine::g_dwCurTime += 33;
    }

    DemoBodies bodies;
    RecordingDevice& device = bodies.device;
    CIndexTable actionIndex;
    CAniTypeTable actions;
    std::vector<Message> messages;
    CPacket packet;
};

void RunFrames(benchmark::State& state, PlayerWorld& world)
{
    world.Frame();
    long allocations = 0;
    for (auto _ : state) {
        const long before = AllocationCount();
        world.Frame();
        allocations += AllocationCount() - before;
        world.device.ClearCalls();
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
    state.counters["allocations_per_message"] =
        static_cast<double>(allocations) / (static_cast<double>(state.iterations()) * kMessages);
}

void BM_MoveAndStopDispatch(benchmark::State& state)
{
    PlayerWorld world;
    RunFrames(state, world);
}
BENCHMARK(BM_MoveAndStopDispatch)->Unit(benchmark::kMicrosecond);

// The same bytes, the same dispatch map, handlers that only read the fields.
void BM_MoveAndStopReadOnly(benchmark::State& state)
{
    PlayerWorld world;
    g_PacketHandlerMap[SC_MOVE] = ReadMoveOnly;
    g_PacketHandlerMap[SC_STOP] = ReadStopOnly;
    RunFrames(state, world);
    g_PacketHandlerMap.clear();
}
BENCHMARK(BM_MoveAndStopReadOnly)->Unit(benchmark::kMicrosecond);

// ---- objects entering view ----

constexpr int kSpawnPlayers = 16;
constexpr int kSpawnMonsters = 40;
constexpr int kSpawnEntries = kSpawnPlayers + kSpawnMonsters;
constexpr BYTE kMonsterType = 10;

// A body armour of the demo items, so the look record changes the body.
std::uint16_t DemoBodyItem()
{
    for (const QuorTools::DemoItemType& type : QuorTools::DemoItemTypes()) {
        if (type.itemClass == 2)
            return static_cast<std::uint16_t>(type.id);
    }
    return 0;
}

std::vector<Message> SpawnMessages()
{
    std::vector<QuorTools::WirePlayer> players;
    for (int i = 0; i < kSpawnPlayers; ++i) {
        QuorTools::WirePlayer player{.id = kFirstPlayer + static_cast<DWORD>(i),
                                     .x = static_cast<std::uint16_t>(100 + i),
                                     .playerClass = static_cast<std::uint8_t>(1 + i % 4),
                                     .guildId = static_cast<std::uint32_t>(i % 2)};
        player.equipType[2] = DemoBodyItem();
        players.push_back(player);
    }
    std::vector<QuorTools::WireMonster> monsters;
    for (int i = 0; i < kSpawnMonsters; ++i)
        monsters.push_back(
            {.id = static_cast<std::uint32_t>(i + 1), .type = kMonsterType, .x = static_cast<std::uint16_t>(100 + i)});
    return {{SC_PLAYER_INFO_LIST, QuorTools::PlayerListBody(players)},
            {SC_MONSTER_INFO_LIST, QuorTools::MonsterListBody(monsters)}};
}

template<typename Entry, typename Reader> int ReadListOnly(CPacket* packet, Reader read)
{
    BYTE result = 0;
    DWORD mapId = 0;
    WORD count = 0;
    FieldReader{*packet}(result)(mapId)(count);
    for (WORD n = 0; n < count && BodyLeft(*packet); ++n) {
        Entry entry;
        if (!read(*packet, entry))
            break;
        benchmark::DoNotOptimize(entry);
    }
    return 1;
}

int ReadPlayersOnly(CPacket* packet)
{
    return ReadListOnly<PlayerEntry>(packet, [](CPacket& p, PlayerEntry& e) { return ReadPlayerEntry(p, false, e); });
}

int ReadMonstersOnly(CPacket* packet)
{
    return ReadListOnly<MonsterEntry>(packet,
                                      [](CPacket& p, MonsterEntry& e) { return ReadMonsterEntry(p, false, e); });
}

// The demo bodies, the class and monster rows and the pools; each round empties the registry.
class SpawnWorld {
public:
    SpawnWorld()
    {
        Load(g_idxMainCharType, QuorTools::DemoMainCharTypeTable());
        Load(g_idxItemType, QuorTools::DemoItemTypeTable());
        IndexFileWriter npcTypes(4, 0);
        npcTypes.AddRow(
            {{kMonsterType, static_cast<int>(QuorTools::kDemoBodyModels[0]), 1, QuorTools::kDemoBodyTextureSet}, {}});
        Load(g_idxNpcType, npcTypes);
        RegisterPacketHandlers();
        g_LocalPlayer.dwCharId = kOwnId;
        g_PlayerPool.Create(kSpawnPlayers + CCharacterPool::kReserved);
        g_MonsterPool.Create(kSpawnMonsters + CCharacterPool::kReserved);
        messages = SpawnMessages();
    }
    ~SpawnWorld()
    {
        g_WorldObjectTable.RemoveAll();
        g_PlayerPool.Destroy();
        g_MonsterPool.Destroy();
    }
    SpawnWorld(const SpawnWorld&) = delete;
    SpawnWorld& operator=(const SpawnWorld&) = delete;

    static void Load(CIndexTable& table, const IndexFileWriter& writer)
    {
        const std::vector<std::uint8_t> bytes = writer.Bytes();
        if (table.LoadFromMemory(bytes.data(), bytes.size()) != 1)
            std::abort();
    }

    void Burst()
    {
        for (const Message& message : messages)
            Dispatch(packet, message);
    }

    DemoBodies bodies;
    RecordingDevice& device = bodies.device;
    std::vector<Message> messages;
    CPacket packet;
};

// Rounds of `measured`, each followed by `between` outside the timing; the allocations per item
// of the measured part as the counter `counter`.
template<typename Measured, typename Between>
void RunRounds(benchmark::State& state, int items, const char* counter, Measured measured, Between between)
{
    long allocations = 0;
    for (auto _ : state) {
        const long before = AllocationCount();
        measured();
        allocations += AllocationCount() - before;
        state.PauseTiming();
        between();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * items);
    state.counters[counter] = static_cast<double>(allocations) / (static_cast<double>(state.iterations()) * items);
}

void RunBursts(benchmark::State& state, SpawnWorld& world)
{
    RunRounds(
        state, kSpawnEntries, "allocations_per_entry", [&] { world.Burst(); },
        [&] {
            g_WorldObjectTable.RemoveAll();
            world.device.ClearCalls();
        });
}

void BM_SpawnBurstDispatch(benchmark::State& state)
{
    SpawnWorld world;
    RunBursts(state, world);
}
BENCHMARK(BM_SpawnBurstDispatch)->Unit(benchmark::kMicrosecond);

// The same bytes, the same dispatch map, handlers that only read the entries.
void BM_SpawnBurstReadOnly(benchmark::State& state)
{
    SpawnWorld world;
    g_PacketHandlerMap[SC_PLAYER_INFO_LIST] = ReadPlayersOnly;
    g_PacketHandlerMap[SC_MONSTER_INFO_LIST] = ReadMonstersOnly;
    RunBursts(state, world);
    g_PacketHandlerMap.clear();
}
BENCHMARK(BM_SpawnBurstReadOnly)->Unit(benchmark::kMicrosecond);

// ---- a fight in a crowd ----

constexpr int kPairs = 100;
constexpr DWORD kFirstMonster = 1;
constexpr int kHitEffectDuration = 200;

// Player i hits monster i for 35, critically every other time.
std::vector<Message> HitMessages()
{
    std::vector<Message> messages;
    for (int i = 0; i < kPairs; ++i) {
        Message hit{SC_ATTACK_HIT, {}};
        const std::pair<DWORD, int> fields[] = {{2, 1},
                                                {OBJ_PLAYER, 1},
                                                {kFirstPlayer + static_cast<DWORD>(i), 4},
                                                {100, 2},
                                                {100, 2},
                                                {0, 1},
                                                {OBJ_MONSTER, 1},
                                                {kFirstMonster + static_cast<DWORD>(i), 4},
                                                {300, 2},
                                                {265, 2},
                                                {35, 2},
                                                {0, 4},
                                                {0, 1},
                                                {static_cast<DWORD>(i % 2), 1}};
        for (const auto& [value, width] : fields)
            Put(hit.body, value, width);
        messages.push_back(hit);
    }
    return messages;
}

int ReadHitOnly(CPacket* packet)
{
    BYTE hitKind = 0, attackerKind = 0, targetKind = 0, critical = 0;
    DWORD attackerId = 0, targetId = 0;
    WORD x = 0, z = 0, gaugeMax = 0, gauge = 0, damage = 0;
    FieldReader read(*packet);
    read(hitKind)(attackerKind)(attackerId)(x)(z)
        .Skip<BYTE>()(targetKind)(targetId)(gaugeMax)(gauge)(damage)
        .Skip<DWORD>()
        .Skip<BYTE>()(critical);
    benchmark::DoNotOptimize(read.Whole());
    benchmark::DoNotOptimize(damage);
    return 1;
}

// A short writer-built effect: one burst of a few particles.
QuorTools::EffectPak HitEffectPak()
{
    QuorTools::EffectPakEntry entry;
    entry.id = 1;
    entry.record.name = "hit";
    entry.record.duration = kHitEffectDuration;
    QuorTools::EffectElementData element;
    element.startBurst = 1;
    element.emissionsPerBurst = 4;
    element.burstInterval = 2000000000;
    QuorTools::EffectLayerData layer;
    layer.alpha = {{0.0f, 1.0f}, {static_cast<float>(kHitEffectDuration), 0.0f}};
    element.layers.push_back(layer);
    entry.record.elements.push_back(element);
    QuorTools::EffectPak pak;
    pak.entries.push_back(entry);
    return pak;
}

// 100 demo players and 100 demo monsters in pairs, the damage numbers and the hit effects of
// every class's attack set up.
class FightWorld {
public:
    FightWorld()
    {
        const std::string effects = bodies.folder.File("hits.qpe");
        QuorTools::WriteEffectPak(effects, HitEffectPak());
        if (QuorGameEngine::g_EffectManager.Initialize(&device, 0, 0) != 1 ||
            QuorGameEngine::g_EffectManager.LoadQuorEffectPackage(effects.c_str(), 1) != 1 ||
            QuorGameEngine::g_HitEffect.Init() != 1)
            std::abort();
        QuorGameEngine::EFFECT* effect = QuorGameEngine::g_EffectManager.GetEffect(1);
        for (BYTE playerClass = 1; playerClass <= 4; ++playerClass) {
            int a = 0, b = 0, c = 0, v = 0, id = 0;
            GetHitEffectParams(OBJ_MONSTER, kMonsterType, a, b, c, v, OBJ_PLAYER, playerClass, id);
            QuorGameEngine::g_EffectManager.SetHitEffect(id, effect);
        }
        RegisterPacketHandlers();
        g_LocalPlayer.dwCharId = kOwnId;
        g_PlayerPool.Create(kPairs + CCharacterPool::kReserved);
        g_MonsterPool.Create(kPairs + CCharacterPool::kReserved);
        for (int i = 0; i < kPairs; ++i) {
            Register(g_PlayerPool.Acquire(), OBJ_PLAYER, static_cast<BYTE>(1 + i % 4), kFirstPlayer + i, i);
            Register(g_MonsterPool.Acquire(), OBJ_MONSTER, kMonsterType, kFirstMonster + i, i);
        }
        messages = HitMessages();
    }
    ~FightWorld()
    {
        g_WorldObjectTable.RemoveAll();
        g_PlayerPool.Destroy();
        g_MonsterPool.Destroy();
        QuorGameEngine::g_HitEffect.Release();
        QuorGameEngine::g_EffectManager.Release();
    }
    FightWorld(const FightWorld&) = delete;
    FightWorld& operator=(const FightWorld&) = delete;

    static void Register(CCharacter* object, BYTE kind, BYTE subKind, DWORD id, int place)
    {
        if (object == nullptr)
            std::abort();
        object->byKind = kind;
        object->bySubKind = subKind;
        object->bAlive = 1;
        object->SetModel(static_cast<int>(QuorTools::kDemoBodyModels[0]), 1, QuorTools::kDemoBodyTextureSet,
                         QuorTools::kDemoIdleAnimation);
        object->SetCell(static_cast<WORD>(100 + place % 10 * 4), static_cast<WORD>(100 + place / 10 * 4));
        object->Update(0);
        if (g_WorldObjectTable.Add(id, kind, object) == nullptr)
            std::abort();
    }

    void Frame()
    {
        for (const Message& message : messages)
            Dispatch(packet, message);
    }

    // A few long frames after the burst, by which its numbers and effects have ended.
    void Settle()
    {
        for (int frame = 0; frame < 3; ++frame) {
            QuorGameEngine::g_dwCurTime += 2000;
            QuorGameEngine::g_EffectManager.UpdateEffect(2000);
            QuorGameEngine::g_HitEffect.Update();
            for (auto& [key, entry] : g_WorldObjectTable.GetEntries())
                if (entry->pObject != nullptr)
                    entry->pObject->Update(2000);
        }
        device.ClearCalls();
    }

    DemoBodies bodies;
    RecordingDevice& device = bodies.device;
    std::vector<Message> messages;
    CPacket packet;
};

void RunHits(benchmark::State& state, FightWorld& world)
{
    world.Frame();
    world.Settle();
    RunRounds(
        state, kPairs, "allocations_per_hit", [&] { world.Frame(); }, [&] { world.Settle(); });
}

void BM_AttackHitDispatch(benchmark::State& state)
{
    FightWorld world;
    RunHits(state, world);
}
BENCHMARK(BM_AttackHitDispatch)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The same bytes, the same dispatch map, a handler that only reads the fields.
void BM_AttackHitReadOnly(benchmark::State& state)
{
    FightWorld world;
    g_PacketHandlerMap[SC_ATTACK_HIT] = ReadHitOnly;
    RunHits(state, world);
    g_PacketHandlerMap.clear();
}
BENCHMARK(BM_AttackHitReadOnly)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// ---- ground items after a fight ----

constexpr int kGroundRecords = 20;
constexpr DWORD kFirstGroundObject = 70001;

// One drop list of 20 records: the demo's bag items in turn, each under an object id of its own.
Message GroundDropMessage()
{
    Message drop{SC_GROUND_ITEM_DROP, {}};
    Put(drop.body, 0, 1);
    Put(drop.body, kGroundRecords, 2);
    for (int i = 0; i < kGroundRecords; ++i) {
        const QuorTools::DemoBagItem& item =
            QuorTools::kDemoBagItems[static_cast<std::size_t>(i) % QuorTools::kDemoBagItems.size()];
        const std::pair<DWORD, int> head[] = {{1, 4},
                                              {static_cast<DWORD>(100 + i % 5), 2},
                                              {static_cast<DWORD>(100 + i / 5), 2},
                                              {0, 1},
                                              {kFirstGroundObject + static_cast<DWORD>(i), 4},
                                              {static_cast<DWORD>(item.itemClass), 1},
                                              {static_cast<DWORD>(item.typeId), 2}};
        for (const auto& [value, width] : head)
            Put(drop.body, value, width);
        const std::string name = item.name;
        Put(drop.body, static_cast<DWORD>(name.size() + 1), 2);
        drop.body.insert(drop.body.end(), name.begin(), name.end());
        drop.body.push_back(0);
        const std::pair<DWORD, int> tail[] = {
            {9000 + static_cast<DWORD>(i), 4}, {static_cast<DWORD>(1 + i % 3), 4}, {0, 4}, {0, 1}, {0, 1}, {0, 1}};
        for (const auto& [value, width] : tail)
            Put(drop.body, value, width);
    }
    return drop;
}

int ReadGroundDropOnly(CPacket* packet)
{
    GroundItemDropMessage message;
    benchmark::DoNotOptimize(Read(*packet, message));
    benchmark::DoNotOptimize(message);
    return 1;
}

// The demo bodies with the bag items' ground box and the item types; each round empties the
// registry.
class GroundWorld {
public:
    GroundWorld()
    {
        SpawnWorld::Load(g_idxItemType, QuorTools::DemoItemTypeTable());
        RegisterPacketHandlers();
        g_LocalPlayer.dwCharId = kOwnId;
        message = GroundDropMessage();
    }
    ~GroundWorld()
    {
        g_WorldObjectTable.RemoveAll();
        g_idxItemType.Clear();
    }
    GroundWorld(const GroundWorld&) = delete;
    GroundWorld& operator=(const GroundWorld&) = delete;

    void Drop() { Dispatch(packet, message); }

    DemoBodies bodies;
    RecordingDevice& device = bodies.device;
    Message message;
    CPacket packet;
};

void RunDrops(benchmark::State& state, GroundWorld& world)
{
    RunRounds(
        state, kGroundRecords, "allocations_per_record", [&] { world.Drop(); },
        [&] {
            // Every record must have become an object: the dispatch measured is the whole one.
            if (g_PacketHandlerMap[SC_GROUND_ITEM_DROP] != ReadGroundDropOnly &&
                g_WorldObjectTable.GetEntries().size() != static_cast<std::size_t>(kGroundRecords))
                std::abort();
            g_WorldObjectTable.RemoveAll();
            world.device.ClearCalls();
        });
}

void BM_GroundItemDropDispatch(benchmark::State& state)
{
    GroundWorld world;
    RunDrops(state, world);
}
BENCHMARK(BM_GroundItemDropDispatch)->Unit(benchmark::kMicrosecond);

// The same bytes, the same dispatch map, a handler that only reads them into the message.
void BM_GroundItemDropReadOnly(benchmark::State& state)
{
    GroundWorld world;
    g_PacketHandlerMap[SC_GROUND_ITEM_DROP] = ReadGroundDropOnly;
    RunDrops(state, world);
    g_PacketHandlerMap.clear();
}
BENCHMARK(BM_GroundItemDropReadOnly)->Unit(benchmark::kMicrosecond);

} // namespace
