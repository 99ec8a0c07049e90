// The in-game scene's frame on the recording device over a writer-built map: the own character,
// 100 characters in view (players with a head, a weapon and a label, monsters with their level
// labels, NPCs that show their gauge) and 100 more within 150 units but beyond half the view
// range, all registered through the registry. Beside it the client's empty frame; then the
// object pass alone beside a plain walk over the same registry that reads each position. A
// steady frame must not allocate.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchScene.h"
#include "FlatSectorMap.h"
#include "IntroFrames.h"
#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "data/ClientApp.h"
#include "data/IndexTable.h"
#include "scenes/GameScene.h"
#include "world/MapManager.h"
#include "world/NpcInfo.h"
#include "world/WorldGlobals.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/QpcWriter.h"

namespace {

using namespace QuorTools;

BENCHMARK(BM_EmptyFrameRecordingDevice);

constexpr float kCentre = 256.0f;
constexpr int kInView = 100;
constexpr int kFar = 100;
constexpr DWORD kOwnId = 400000000;

QpcBone BoneAt(float x, float y, float z)
{
    QpcBone bone;
    bone.parent = 0;
    bone.local[12] = x;
    bone.local[13] = y;
    bone.local[14] = z;
    return bone;
}

// A body with four bones and an idle animation, a head and a weapon.
std::vector<QpcCharacter> Characters()
{
    QpcCharacter body;
    body.id = 790;
    QpcMesh mesh = BoxMesh(1, 61000, 1.0f, 1.5f, 1.0f);
    mesh.bones = {QpcBone{}, BoneAt(0, 3, 0), BoneAt(-1, 1.5f, 0), BoneAt(1, 1.5f, 0)};
    mesh.boneTable = {0, 1, 2, 3};
    body.meshes = {mesh};
    QpcAnimation idle = StillAnimation(103, 4, 1000);
    body.animations = {idle};
    QpcCharacter head;
    head.id = 755;
    head.meshes = {BoxMesh(8, 62000, 0.4f, 0.4f, 0.4f)};
    QpcCharacter weapon;
    weapon.id = 749;
    weapon.meshes = {BoxMesh(0, 62010, 0.1f, 0.1f, 0.8f)};
    return {body, head, weapon};
}

class GameSceneBench {
public:
    GameSceneBench()
    {
        QuorGameEngine::BuildSinTable();
        QuorGameEngine::g_pDirect3DDevice = &m_device;
        QuorGameEngine::g_Device.SetD3DDevice(&m_device);
        QuorGameEngine::g_EngineInfo.wWidth = 1024;
        QuorGameEngine::g_EngineInfo.wHeight = 768;
        if (QuorGameEngine::InitializeFontSystem() != 1)
            std::abort();
        bench::WriteFlatSectorMap(m_folder);
        const std::string package = m_folder.File("chars.qpc");
        const char* names[] = {package.c_str()};
        if (!WriteQpc(package, Characters()) || QuorGameEngine::InitializeCharacter(names, 1) != 1)
            std::abort();
        g_MapRenderInfo = {0xFFC08040, 0xFFECEFFF, 1, 0.002f, 128, 0.5f, 0};
        if (g_MapManager.Load(3, "First Map", 0, 2048, 2048) != 1)
            std::abort();
        QuorGameEngine::g_fFrameScale = 1.0f;
        g_GameOption.bShowCharName = 1;
        g_GameOption.bShowDialogue = 1;
        m_scene = std::make_unique<CGameScene>();
        g_pMyCharEntry = Add(kOwnId, OBJ_PLAYER, kCentre, kCentre, "Me");
        for (int i = 0; i < kInView; ++i) {
            const BYTE kind = i < 50 ? OBJ_PLAYER : i < 85 ? OBJ_MONSTER : OBJ_NPC;
            const float x = kCentre - 25.0f + static_cast<float>(i % 10) * 5.0f;
            const float z = kCentre - 25.0f + static_cast<float>(i / 10) * 5.0f;
            Add(static_cast<DWORD>(kind == OBJ_PLAYER ? kOwnId + 1 + i : 1000 + i), kind, x, z,
                "Character " + std::to_string(i));
        }
        // Within 150 but beyond half the view range: updated, not drawn.
        for (int i = 0; i < kFar; ++i)
            Add(static_cast<DWORD>(5000 + i), OBJ_MONSTER, kCentre + 80.0f + static_cast<float>(i % 10) * 5.0f,
                kCentre + static_cast<float>(i / 10) * 5.0f, "Far " + std::to_string(i));
        m_savedCamera = QuorGameEngine::g_pCurrentCamera;
        m_camera.SetProjection(0.7853982f, 768.0f / 1024.0f, 1.0f, 3000.0f);
        m_camera.SetView({kCentre, 200.0f, -kCentre}, {kCentre, 0.0f, -kCentre}, {0.0f, 0.0f, 1.0f});
        QuorGameEngine::g_pCurrentCamera = &m_camera;
        // The own character and the 100 near ones are drawn (from the second frame, once their
        // boxes are placed); the far ones are not.
        Frame();
        Frame();
        if (m_scene->VisibleList.size() != static_cast<std::size_t>(kInView + 1) ||
            g_WorldObjectTable.GetCount() != static_cast<std::size_t>(kInView + kFar + 1))
            std::abort();
    }
    ~GameSceneBench()
    {
        g_WorldObjectTable.RemoveAll();
        m_scene.reset();
        QuorGameEngine::g_pCurrentCamera = m_savedCamera;
        QuorGameEngine::ReleaseCharacterAll();
        QuorGameEngine::CloseCharacterPakFileAll();
        g_MapManager.Release();
        g_idxMapFileName.Clear();
        QuorGameEngine::UninitializeFontSystem();
        QuorGameEngine::g_Device.SetD3DDevice(nullptr);
        QuorGameEngine::g_pDirect3DDevice = nullptr;
    }
    GameSceneBench(const GameSceneBench&) = delete;
    GameSceneBench& operator=(const GameSceneBench&) = delete;

    // Not inlined, so that a profiler can count its instructions per call.
    [[gnu::noinline]] void Frame()
    {
        QuorGameEngine::g_dwCurTime += 33;
        QuorGameEngine::g_Device.Clear();
        m_scene->Update();
        m_scene->Render();
        m_device.ClearCalls();
    }
    [[gnu::noinline]] void Pass()
    {
        QuorGameEngine::g_dwCurTime += 33;
        m_scene->UpdateObjects();
        // The terrain pass would empty the decals the characters placed.
        g_MapManager.ClearDecals();
        m_device.ClearCalls();
    }

private:
    CWorldObjectEntry* Add(DWORD id, BYTE kind, float x, float z, const std::string& name)
    {
        auto* c = new CCharacter();
        c->byKind = kind;
        c->bySubKind = 1;
        c->SetModel(790, 1, 0, 103);
        if (kind == OBJ_PLAYER) {
            c->SetPart(1, 755, 8, 0, -1);
            c->SetPart(3, 749, 0, 0, -1);
        } else if (kind == OBJ_MONSTER) {
            c->wLevel = 12;
        } else {
            auto* info = new sNpcInfo();
            info->byNpcFlag = NPCFLAG_DESTRUCTIBLE;
            c->pUserData = info;
            c->pfnFreeUserData = FreeNpcInfo;
        }
        c->strName = name;
        c->vPos = {x, 30.0f, -z};
        CWorldObjectEntry* entry = g_WorldObjectTable.Add(id, kind, c);
        if (entry == nullptr)
            std::abort();
        return entry;
    }

    bench::TempFolder m_folder;
    RecordingDevice m_device;
    std::unique_ptr<CGameScene> m_scene;
    QuorGameEngine::CCamera m_camera;
    QuorGameEngine::CCamera* m_savedCamera = nullptr;
};

void BM_GameSceneFrameRecordingDevice(benchmark::State& state)
{
    GameSceneBench scene;
    for (int i = 0; i < 100; ++i)
        scene.Frame();
    bench::MeasureSteadyFrames(state, [&scene] { scene.Frame(); });
}
BENCHMARK(BM_GameSceneFrameRecordingDevice)->Unit(benchmark::kMicrosecond);

void BM_ObjectPass(benchmark::State& state)
{
    GameSceneBench scene;
    for (int i = 0; i < 100; ++i)
        scene.Frame();
    bench::MeasureSteadyFrames(state, [&scene] { scene.Pass(); });
}
BENCHMARK(BM_ObjectPass)->Unit(benchmark::kMicrosecond);

// The least a pass can do: visit every registered object and read its position.
void BM_PlainRegistryWalk(benchmark::State& state)
{
    GameSceneBench scene;
    scene.Frame();
    for (auto _ : state) {
        float sum = 0.0f;
        for (const auto& [key, entry] : g_WorldObjectTable.GetEntries()) {
            if (entry->pObject != nullptr)
                sum += entry->pObject->vPos.x + entry->pObject->vPos.z;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainRegistryWalk)->Unit(benchmark::kMicrosecond);

} // namespace
