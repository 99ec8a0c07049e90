// One frame of the own pets' AI on the recording device over a writer-built map: five pets, two
// of which decide this frame (one following at a run, one near its owner playing an idle step)
// and three walking ones whose moves are re-reported; the requests pass the send gate. Beside
// it a plain walk over the same five registry entries reading each position, and the client's
// empty frame. A steady frame must not allocate.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "BenchScene.h"
#include "FlatSectorMap.h"
#include "IntroFrames.h"
#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "TempFolder.h"
#include "d3d9/RecordingDevice.h"
#include "data/IndexTable.h"
#include "net/ServerConnection.h"
#include "world/PetManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/IndexFileWriter.h"
#include "writers/QpcWriter.h"

namespace {

using namespace QuorTools;

BENCHMARK(BM_EmptyFrameRecordingDevice);

constexpr float kCentre = 256.0f;
constexpr DWORD kOwnId = 400000000;
constexpr DWORD kFirstPet = 100;
constexpr int kPets = 5;

// A pet body (size 3) with stand, idle, walk, run and attack animations.
std::vector<QpcCharacter> Characters()
{
    QpcCharacter pet;
    pet.id = 1024;
    QpcMesh mesh = BoxMesh(0, 61000, 0.5f, 1.0f, 1.0f);
    mesh.size = {1, 2, 2};
    pet.meshes = {mesh};
    for (std::uint16_t id : {103, 121, 122, 108, 120, 123})
        pet.animations.push_back(StillAnimation(id, 1, 1000));
    return {pet};
}

class PetBench {
public:
    PetBench()
    {
        QuorGameEngine::g_pDirect3DDevice = &m_device;
        QuorGameEngine::g_Device.SetD3DDevice(&m_device);
        bench::WriteFlatSectorMap(m_folder);
        if (QuorGameEngine::Map::g_MapRes.LoadMapFile(m_folder.File("sec.qmp").c_str()) != 1)
            std::abort();
        const std::string package = m_folder.File("pets.qpc");
        const char* names[] = {package.c_str()};
        if (!WriteQpc(package, Characters()) || QuorGameEngine::InitializeCharacter(names, 1) != 1)
            std::abort();
        IndexFileWriter rows(2, 0);
        rows.AddRow({{0, 103}}).AddRow({{1, 121}}).AddRow({{1, 122}}).AddRow({{2, 108}}).AddRow({{3, 120}});
        rows.AddRow({{4, 123}});
        const std::vector<std::uint8_t> bytes = rows.Bytes();
        if (m_actionIndex.LoadFromMemory(bytes.data(), bytes.size()) != 1)
            std::abort();
        m_actions.Build(&m_actionIndex);
        // The gate lets the requests through; without a socket they go nowhere.
        g_ServerConnection.bConnected = 1;
        QuorGameEngine::g_dwCurTime = 100000;

        auto* me = new CCharacter;
        me->byKind = OBJ_PLAYER;
        me->vPos = {kCentre, 20.0f, -kCentre};
        g_pMyCharEntry = g_WorldObjectTable.Add(kOwnId, OBJ_PLAYER, me);
        // Pet 0 follows from 7 sizes away, pet 1 idles beside its owner, pets 2 to 4 walk.
        const float away[kPets] = {21.0f, 3.0f, 12.0f, 13.0f, 14.0f};
        for (int i = 0; i < kPets; ++i) {
            auto* pet = new CCharacter;
            pet->SetModel(1024, 0, 0, 103);
            pet->pAniTypeTable = &m_actions;
            pet->byKind = OBJ_PET;
            pet->vPos = {kCentre + away[i], 20.0f, -kCentre - static_cast<float>(i)};
            auto* record = new CPetInfo;
            record->dwPetId = kFirstPet + static_cast<DWORD>(i);
            record->bAIEnabled = 1;
            record->nAIMode = PETAI_ATTACK_TOGETHER;
            pet->pUserData = record;
            pet->pfnFreeUserData = FreePetInfo;
            CWorldObjectEntry* entry = g_WorldObjectTable.Add(record->dwPetId, OBJ_PET, pet);
            if (entry == nullptr || g_PetManager.AddPet(entry) != 1)
                std::abort();
            m_pets[i] = pet;
            m_records[i] = record;
        }
        for (int i = 2; i < kPets; ++i) {
            m_pets[i]->SetAction(2, 0, 1.0f);
            m_records[i]->dwThinkInterval = 0xFFFFFFFFu;
        }
    }
    ~PetBench()
    {
        g_PetManager.Clear();
        g_WorldObjectTable.RemoveAll();
        g_pMyCharEntry = nullptr;
        g_ServerConnection.bConnected = 0;
        QuorGameEngine::ReleaseCharacterAll();
        QuorGameEngine::CloseCharacterPakFileAll();
        QuorGameEngine::Map::g_MapRes.Release();
        QuorGameEngine::g_Device.SetD3DDevice(nullptr);
        QuorGameEngine::g_pDirect3DDevice = nullptr;
    }
    PetBench(const PetBench&) = delete;
    PetBench& operator=(const PetBench&) = delete;

    // The same work each frame: the two deciders are due, pet 0 stands again so that it starts
    // its run, pet 1's idle step is due, the walkers' last reports are old.
    [[gnu::noinline]] void Frame()
    {
        const DWORD now = QuorGameEngine::g_dwCurTime += 33;
        for (int i = 0; i < 2; ++i)
            m_records[i]->dwLastThinkTime = now - 2000;
        m_pets[0]->SetAction(0, 0, 1.0f);
        m_records[1]->bIdle = 1;
        m_records[1]->nIdleStep = 0;
        m_records[1]->dwIdleStepStart = now - 10000;
        for (int i = 2; i < kPets; ++i) {
            m_records[i]->dwLastThinkTime = now;
            m_records[i]->dwLastMoveTime = now - 800;
        }
        g_PetManager.UpdatePets();
        m_device.ClearCalls();
    }

    // The frame did its work: pet 0 runs, pet 1 played its idle step, the walkers were reported.
    bool DidTheWork() const
    {
        const DWORD now = QuorGameEngine::g_dwCurTime;
        bool reported = true;
        for (int i = 2; i < kPets; ++i)
            reported = reported && m_records[i]->dwLastMoveTime == now;
        return m_pets[0]->nAction == 3 && m_records[0]->dwLastMoveTime == now && m_records[1]->nIdleStep == 1 &&
               reported;
    }

private:
    bench::TempFolder m_folder;
    RecordingDevice m_device;
    CIndexTable m_actionIndex;
    CAniTypeTable m_actions;
    CCharacter* m_pets[kPets] = {};
    CPetInfo* m_records[kPets] = {};
};

void BM_PetAIFrame(benchmark::State& state)
{
    PetBench pets;
    for (int i = 0; i < 100; ++i)
        pets.Frame();
    if (!pets.DidTheWork()) {
        state.SkipWithError("the pets did not decide and report");
        return;
    }
    bench::MeasureSteadyFrames(state, [&pets] { pets.Frame(); });
}
BENCHMARK(BM_PetAIFrame)->Unit(benchmark::kMicrosecond);

// The least a pet pass can do: visit the five pets' handles and read each position.
void BM_PlainPetWalk(benchmark::State& state)
{
    PetBench pets;
    pets.Frame();
    for (auto _ : state) {
        float sum = 0.0f;
        for (const auto& [id, entry] : g_PetManager.GetPets()) {
            if (entry->pObject != nullptr)
                sum += entry->pObject->vPos.x + entry->pObject->vPos.z;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainPetWalk)->Unit(benchmark::kMicrosecond);

} // namespace
