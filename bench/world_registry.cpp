// The world object registry beside the least it could cost: a burst of monsters coming into
// view and leaving as the spawn handlers make it (against the same keys in a plain hash map),
// the game scene's walk over 1,000 handles (against a vector of the same pointers), and 100
// homing missiles a frame (against the same straight steps over plain positions). Find and an
// add-remove cycle report their allocations.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "AllocationCounter.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "world/CharacterPool.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

constexpr int kBurst = 300;
constexpr int kWalked = 1000;
constexpr int kMissiles = 100;
constexpr DWORD kFirstId = 100000;

std::uint64_t MonsterKey(int i)
{
    return MakeObjectKey(kFirstId + static_cast<DWORD>(i), OBJ_MONSTER);
}

// 300 monsters: looked up, taken from the pool (made with new once its 45 are out) and added,
// each key found once more while the others arrive, then all removed.
void BM_SpawnBurstRegistry(benchmark::State& state)
{
    CCharacterPool pool;
    pool.Create(50);
    std::vector<CWorldObjectEntry*> entries(kBurst);
    CWorldObjectTable& table = g_WorldObjectTable;
    for (auto _ : state) {
        for (int i = 0; i < kBurst; ++i) {
            benchmark::DoNotOptimize(table.Find(MonsterKey(i)));
            CCharacter* monster = pool.Acquire();
            if (monster == nullptr)
                monster = new CCharacter();
            monster->byKind = OBJ_MONSTER;
            entries[static_cast<std::size_t>(i)] = table.Add(kFirstId + static_cast<DWORD>(i), OBJ_MONSTER, monster);
            benchmark::DoNotOptimize(table.Find(MonsterKey(i / 2)));
        }
        for (CWorldObjectEntry* entry : entries)
            table.Remove(entry);
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
    table.RemoveAll();
}
BENCHMARK(BM_SpawnBurstRegistry)->Unit(benchmark::kMicrosecond);

// The same keys into and out of a plain map of the same hash, objects ready made.
void BM_SpawnBurstPlainMap(benchmark::State& state)
{
    std::vector<std::unique_ptr<CCharacter>> objects;
    for (int i = 0; i < kBurst; ++i)
        objects.push_back(std::make_unique<CCharacter>());
    std::unordered_map<std::uint64_t, CCharacter*> map;
    map.reserve(MAX_WORLD_OBJECTS);
    for (auto _ : state) {
        for (int i = 0; i < kBurst; ++i) {
            benchmark::DoNotOptimize(map.find(MonsterKey(i)));
            map.emplace(MonsterKey(i), objects[static_cast<std::size_t>(i)].get());
            benchmark::DoNotOptimize(map.find(MonsterKey(i / 2)));
        }
        for (int i = 0; i < kBurst; ++i)
            map.erase(MonsterKey(i));
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_SpawnBurstPlainMap)->Unit(benchmark::kMicrosecond);

// Allocations of one Find (hit and miss) and of one add-remove cycle of a pooled object.
void BM_FindAndAddRemoveAllocations(benchmark::State& state)
{
    // Two usable objects: one stays registered, the other comes and goes.
    CCharacterPool pool;
    pool.Create(CCharacterPool::kReserved + 2);
    CWorldObjectTable& table = g_WorldObjectTable;
    table.Add(kFirstId, OBJ_MONSTER, pool.Acquire());
    long findAllocations = 0;
    long cycleAllocations = 0;
    for (auto _ : state) {
        long before = AllocationCount();
        benchmark::DoNotOptimize(table.Find(MonsterKey(0)));
        benchmark::DoNotOptimize(table.Find(MonsterKey(1)));
        findAllocations += AllocationCount() - before;
        before = AllocationCount();
        CCharacter* monster = pool.Acquire();
        if (monster == nullptr) {
            state.SkipWithError("the pool ran dry");
            break;
        }
        table.Remove(table.Add(kFirstId + 1, OBJ_MONSTER, monster));
        cycleAllocations += AllocationCount() - before;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["allocations_per_find"] = static_cast<double>(findAllocations) / (2.0 * n);
    state.counters["allocations_per_add_remove"] = static_cast<double>(cycleAllocations) / n;
    if (findAllocations != 0)
        state.SkipWithError("Find allocated");
    table.RemoveAll();
}
BENCHMARK(BM_FindAndAddRemoveAllocations);

// The game scene's walk: every mapped handle, its object read.
void BM_WalkRegistry(benchmark::State& state)
{
    CWorldObjectTable& table = g_WorldObjectTable;
    for (int i = 0; i < kWalked; ++i) {
        auto* object = new CCharacter();
        object->vPos.x = static_cast<float>(i);
        table.Add(kFirstId + static_cast<DWORD>(i), OBJ_MONSTER, object);
    }
    for (auto _ : state) {
        float sum = 0.0f;
        for (const auto& [key, entry] : table.GetEntries()) {
            if (entry->pObject != nullptr)
                sum += entry->pObject->vPos.x;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kWalked);
    table.RemoveAll();
}
BENCHMARK(BM_WalkRegistry);

void BM_WalkPlainVector(benchmark::State& state)
{
    std::vector<std::unique_ptr<CCharacter>> owned;
    std::vector<CCharacter*> objects;
    for (int i = 0; i < kWalked; ++i) {
        owned.push_back(std::make_unique<CCharacter>());
        owned.back()->vPos.x = static_cast<float>(i);
        objects.push_back(owned.back().get());
    }
    for (auto _ : state) {
        float sum = 0.0f;
        for (const CCharacter* object : objects) {
            if (object != nullptr)
                sum += object->vPos.x;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kWalked);
}
BENCHMARK(BM_WalkPlainVector);

// 100 missiles in flight, each homing on a registered monster it looks up every frame.
void BM_HomingMissiles(benchmark::State& state)
{
    QuorGameEngine::BuildSinTable();
    QuorGameEngine::g_fFrameScale = 1.0f;
    QuorGameEngine::g_dwCurTime = 1000;
    CWorldObjectTable& table = g_WorldObjectTable;
    std::vector<std::unique_ptr<CCharacter>> missiles;
    for (int i = 0; i < kMissiles; ++i) {
        auto* target = new CCharacter();
        target->vPos = Vector3(static_cast<float>(500 + i), 0.0f, -500.0f);
        target->bbLocal = BBoxAABB3(Vector3(-1.0f, 0.0f, -1.0f), Vector3(1.0f, 2.0f, 1.0f));
        table.Add(kFirstId + static_cast<DWORD>(i), OBJ_MONSTER, target);
        auto missile = std::make_unique<CCharacter>();
        missile->vPos = Vector3(static_cast<float>(i), 1.0f, -static_cast<float>(i));
        missile->MoveToCell(static_cast<WORD>(500 + i), 500, 1, 1000000);
        missile->dwFollowId = kFirstId + static_cast<DWORD>(i);
        missile->dwFollowKind = OBJ_MONSTER;
        missile->fStep = 0.01f;
        missiles.push_back(std::move(missile));
    }
    const long before = AllocationCount();
    for (auto _ : state) {
        for (const std::unique_ptr<CCharacter>& missile : missiles)
            missile->UpdateMove();
    }
    state.counters["allocations"] = static_cast<double>(AllocationCount() - before);
    state.SetItemsProcessed(state.iterations() * kMissiles);
    table.RemoveAll();
}
BENCHMARK(BM_HomingMissiles);

void BM_StraightStepsPlain(benchmark::State& state)
{
    std::vector<Vector3> positions(kMissiles);
    std::vector<Vector3> targets(kMissiles);
    for (int i = 0; i < kMissiles; ++i) {
        positions[static_cast<std::size_t>(i)] = Vector3(static_cast<float>(i), 1.0f, -static_cast<float>(i));
        targets[static_cast<std::size_t>(i)] = Vector3(static_cast<float>(500 + i), 1.0f, -500.0f);
    }
    const float step = 0.01f;
    for (auto _ : state) {
        for (std::size_t i = 0; i < positions.size(); ++i)
            positions[i] += (targets[i] - positions[i]).GetNormal() * (step * QuorGameEngine::g_fFrameScale);
        benchmark::DoNotOptimize(positions.data());
    }
    state.SetItemsProcessed(state.iterations() * kMissiles);
}
BENCHMARK(BM_StraightStepsPlain);

} // namespace
