// The crowded world frame: the client's whole frame in the game scene after world entry on the
// demo installation (loaded by the intro's loading steps) and map 1, entered through the map
// messages as the server sends them. In view: 60 players (body, head, weapon, their shadows,
// name labels), 30 monsters with their gauges and 10 NPCs, all from the spawn lists; a third of
// them walking back and forth and a tenth attacking a monster (the weapon's trail), each from
// the messages the server sends; the map's objects near the start (five in view), grass and
// the shadows' decals; snow; hit effects kept at 20. Before the entry, the character select
// screen for a hundred frames. Three figures:
// - the frame on the recording device against replaying one steady frame's recorded calls into
//   a fresh recording device: the scene's overhead over its own draw stream; with the
//   allocations per steady frame (after the frames that first lock the effects' buffers), and
//   the draws and state changes of a frame;
// - the same frame on the GL device against the empty frame on the GL device (the software
//   rasteriser's cost), main-thread CPU, with the client's resident memory at character select
//   and in the crowded world.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "AllocationCounter.h"
#include "BenchScene.h"
#include "DemoLoading.h"
#include "GLWindowDevice.h"
#include "IntroFrames.h"
#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/MapRender.h"
#include "QuorGameEngine/RainSnow.h"
#include "ServerMessages.h"
#include "handlers/PacketHandlers.h"
#include "handlers/ServerMessages.h"
#include "interface/LocalPlayer.h"
#include "interface/windows/MailWindows.h"
#include "net/Packet.h"
#include "net/PacketDispatch.h"
#include "scenes/CharSelectScene.h"
#include "scenes/GameScene.h"
#include "scenes/Scene.h"
#include "shell/FrameLoop.h"
#include "world/CharacterPool.h"
#include "world/GameCamera.h"
#include "world/GuildMarks.h"
#include "world/MapManager.h"
#include "world/PetManager.h"
#include "world/WorldGlobals.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/DemoCharacterWriter.h"
#include "writers/SpawnEntryWriter.h"

namespace {

using bench::Dispatch;
using bench::Message;
using bench::Put;

using namespace QuorTools;

constexpr DWORD kOwnId = 400000001;
constexpr DWORD kFirstPlayer = 400000100;
constexpr DWORD kFirstMonster = 1;
constexpr DWORD kFirstNpc = 900;
constexpr int kPlayers = 60;
constexpr int kMonsters = 30;
constexpr int kNpcs = 10;
constexpr int kWalkers = 33;
constexpr int kAttackers = 10;
constexpr int kEffects = 20;
// The own character's cell and the crowd's corner, west of the blocked strip.
constexpr WORD kOwnX = 990, kOwnZ = 1010;
constexpr WORD kCrowdX = 975, kCrowdZ = 985;
// Frames between a walker's moves and between an attacker's attacks.
constexpr int kWalkPeriod = 120;
constexpr int kAttackPeriod = 45;
// Frames without an allocation that make the frames steady, and the most frames waited for them.
constexpr int kQuietFrames = 300;
constexpr int kMostSettleFrames = 5000;

Message Make(WORD opcode, std::initializer_list<std::pair<DWORD, int>> fields)
{
    Message m{opcode, {}};
    for (const auto& [value, width] : fields)
        Put(m.body, value, width);
    return m;
}

// A player's run from one cell to another along x.
Message Move(DWORD id, DWORD fromX, DWORD z, DWORD toX)
{
    return Make(
        SC_MOVE,
        {{0, 1}, {id, 4}, {fromX, 2}, {z, 2}, {0, 1}, {toX, 2}, {z, 2}, {0, 1}, {0, 2}, {0, 1}, {27, 1}, {2, 1}});
}

// Crowd member i's cell: ten to a row, three cells apart.
WORD CrowdX(int i)
{
    return static_cast<WORD>(kCrowdX + (i % 10) * 3);
}
WORD CrowdZ(int i)
{
    return static_cast<WORD>(kCrowdZ + (i / 10) * 3);
}

// Every call of a recorded frame made again on another device, with the recorded arguments;
// resources, targets and read-backs are left out (they belong to the recording's device).
void Replay(const std::vector<RecordedCall>& calls, IDirect3DDevice9& d)
{
    static const D3DMATERIAL9 material{};
    static const D3DLIGHT9 light{};
    for (const RecordedCall& c : calls) {
        const auto& a = c.args;
        auto* object = const_cast<void*>(c.object);
        switch (c.call) {
        case D3DCall::TestCooperativeLevel: d.TestCooperativeLevel(); break;
        case D3DCall::Present: d.Present(nullptr, nullptr, nullptr, nullptr); break;
        case D3DCall::BeginScene: d.BeginScene(); break;
        case D3DCall::EndScene: d.EndScene(); break;
        case D3DCall::Clear: d.Clear(0, nullptr, a[1], a[2], c.z, a[3]); break;
        case D3DCall::SetTransform: d.SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(a[0]), &c.matrix); break;
        case D3DCall::SetViewport: {
            const D3DVIEWPORT9 v{a[0], a[1], a[2], a[3], 0.0f, 1.0f};
            d.SetViewport(&v);
            break;
        }
        case D3DCall::SetMaterial: d.SetMaterial(&material); break;
        case D3DCall::SetLight: d.SetLight(a[0], &light); break;
        case D3DCall::LightEnable: d.LightEnable(a[0], static_cast<BOOL>(a[1])); break;
        case D3DCall::SetRenderState: d.SetRenderState(static_cast<D3DRENDERSTATETYPE>(a[0]), a[1]); break;
        case D3DCall::SetTexture: d.SetTexture(a[0], static_cast<IDirect3DBaseTexture9*>(object)); break;
        case D3DCall::SetTextureStageState:
            d.SetTextureStageState(a[0], static_cast<D3DTEXTURESTAGESTATETYPE>(a[1]), a[2]);
            break;
        case D3DCall::SetSamplerState: d.SetSamplerState(a[0], static_cast<D3DSAMPLERSTATETYPE>(a[1]), a[2]); break;
        case D3DCall::SetSoftwareVertexProcessing: d.SetSoftwareVertexProcessing(static_cast<BOOL>(a[0])); break;
        case D3DCall::SetFVF: d.SetFVF(a[0]); break;
        case D3DCall::SetStreamSource:
            d.SetStreamSource(a[0], static_cast<IDirect3DVertexBuffer9*>(object), a[1], a[2]);
            break;
        case D3DCall::SetIndices: d.SetIndices(static_cast<IDirect3DIndexBuffer9*>(object)); break;
        case D3DCall::DrawPrimitive: d.DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(a[0]), a[1], a[2]); break;
        case D3DCall::DrawIndexedPrimitive:
            d.DrawIndexedPrimitive(static_cast<D3DPRIMITIVETYPE>(a[0]), static_cast<INT>(a[1]), a[2], a[3], a[4], a[5]);
            break;
        case D3DCall::DrawPrimitiveUP:
            d.DrawPrimitiveUP(static_cast<D3DPRIMITIVETYPE>(a[0]), a[1], c.vertexData.data(), a[2]);
            break;
        case D3DCall::DrawIndexedPrimitiveUP:
            d.DrawIndexedPrimitiveUP(static_cast<D3DPRIMITIVETYPE>(a[0]), a[1], a[2], a[3], c.indexData.data(),
                                     static_cast<D3DFORMAT>(a[4]), c.vertexData.data(), a[5]);
            break;
        default: break;
        }
    }
}

bool IsDraw(D3DCall call)
{
    return call == D3DCall::DrawPrimitive || call == D3DCall::DrawIndexedPrimitive ||
           call == D3DCall::DrawPrimitiveUP || call == D3DCall::DrawIndexedPrimitiveUP;
}

bool IsStateChange(D3DCall call)
{
    switch (call) {
    case D3DCall::SetTransform:
    case D3DCall::SetViewport:
    case D3DCall::SetMaterial:
    case D3DCall::SetLight:
    case D3DCall::LightEnable:
    case D3DCall::SetRenderState:
    case D3DCall::SetTexture:
    case D3DCall::SetTextureStageState:
    case D3DCall::SetSamplerState:
    case D3DCall::SetFVF:
    case D3DCall::SetStreamSource:
    case D3DCall::SetIndices: return true;
    default: return false;
    }
}

// The resident and peak resident memory in megabytes, from /proc/self/status.
std::pair<double, double> ResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    double rss = 0;
    double hwm = 0;
    while (status >> key) {
        if (key == "VmRSS:")
            status >> rss;
        else if (key == "VmHWM:")
            status >> hwm;
    }
    return {rss / 1024.0, hwm / 1024.0};
}

class CrowdedWorld {
public:
    // A recording device given as `recording` forgets its calls after each frame of the set-up.
    explicit CrowdedWorld(IDirect3DDevice9* device, RecordingDevice* recording = nullptr)
        : m_demo(device),
          m_recording(recording)
    {
        double step1 = 0;
        double step2 = 0;
        if (!m_demo.Load(step1, step2) || g_PlayerPool.Create(100) == 0 || g_MonsterPool.Create(50) == 0 ||
            g_PetPool.Create(30) == 0 || CreateScenes() == 0)
            std::abort();
        RegisterPacketHandlers();
        QuorGameEngine::StartFrameTimer(30);
        // As the engine's and the client's start set them.
        QuorGameEngine::BuildSinTable();
        g_fCameraClearance = 4.0f;
        // The option that shows every character's name.
        g_GameOption.bShowCharName = 1;
        SelectScreen();
        Enter();
        Spawn();
        QuorGameEngine::g_RainSnow.Start(2);
        // Past the entry's fade and the appearing; the walkers and attackers under way.
        for (int i = 0; i < 200; ++i) {
            Frame();
            Forget();
        }
        // On the recording device each effect buffer takes its memory at its first lock, and the
        // hit effects go round the whole pool before they use a buffer again: the steady frames
        // begin once a long run of frames allocated nothing.
        if (recording != nullptr) {
            for (int quiet = 0; quiet < kQuietFrames && m_settleFrames < kMostSettleFrames; ++m_settleFrames) {
                const long before = AllocationCount();
                Frame();
                Forget();
                quiet = AllocationCount() == before ? quiet + 1 : 0;
            }
        }
        if (g_pGameScene == nullptr || g_pGameScene->VisibleList.size() < static_cast<std::size_t>(kPlayers))
            std::abort();
    }
    ~CrowdedWorld()
    {
        QuorGameEngine::g_RainSnow.AllStop();
        g_WorldObjectTable.RemoveAll();
        g_pMyCharEntry = nullptr;
        g_PlayerPool.Destroy();
        g_MonsterPool.Destroy();
        g_PetPool.Destroy();
        g_MapManager.Release();
        g_PetManager.ReleaseIcons();
        g_GuildMarkCache.Clear();
        g_OverheadIconSet.Release();
        DeleteScenes();
        g_LocalPlayer.DestroyWindows();
        g_MailManager.ReleaseQuad();
        g_PacketHandlerMap.clear();
    }
    CrowdedWorld(const CrowdedWorld&) = delete;
    CrowdedWorld& operator=(const CrowdedWorld&) = delete;

    // One frame of the client: the server's messages of this frame first, as the poll hands
    // them on, then the frame loop's frame.
    [[gnu::noinline]] void Frame()
    {
        // The client's clock moves a frame at 30 frames a second.
        bench::DemoLoading::Now() += 33;
        ++m_frame;
        for (int i = 0; i < kWalkers; ++i) {
            if ((m_frame + i * 4) % kWalkPeriod == 0)
                Dispatch(m_packet, m_moves[static_cast<std::size_t>(2 * i + (m_frame / kWalkPeriod) % 2)]);
        }
        for (int i = 0; i < kAttackers; ++i) {
            if ((m_frame + i * 5) % kAttackPeriod == 0)
                Dispatch(m_packet, m_attacks[static_cast<std::size_t>(i)]);
        }
        KeepEffects();
        ProcessFrame();
    }

    double SelectResidentMegabytes() const { return m_selectResident; }
    int SettleFrames() const { return m_settleFrames; }
    int LiveEffects() const { return static_cast<int>(QuorGameEngine::g_EffectManager.GetLiveInstances().size()); }

private:
    void Forget()
    {
        if (m_recording != nullptr)
            m_recording->ClearCalls();
    }

    // The character select screen as the channel's list leaves it, for a hundred frames; the
    // resident memory there.
    void SelectScreen()
    {
        g_nCurScene = SCENE_CHARSELECT;
        if (g_pCharSelectScene == nullptr)
            std::abort();
        g_pCharSelectScene->Enter(kCharSelectSelectMode);
        for (int i = 0; i < 100; ++i) {
            bench::DemoLoading::Now() += 33;
            ProcessFrame();
            Forget();
        }
        m_selectResident = ResidentMegabytes().first;
    }

    // The map messages of a world entry from character select: the map's description, then
    // the own character's place on it.
    void Enter()
    {
        g_LocalPlayer.dwCharId = kOwnId;
        g_LocalPlayer.byClass = 1;
        g_LocalPlayer.strName = "Crowd";
        Message info{SC_MAP_INFO, {}};
        Put(info.body, 0, 1);
        Put(info.body, static_cast<DWORD>(kDemoMapId), 4);
        const std::string name = "Demo";
        Put(info.body, static_cast<DWORD>(name.size()), 2);
        info.body.insert(info.body.end(), name.begin(), name.end());
        for (const auto& [value, width] : {std::pair<DWORD, int>{2048, 2}, {2048, 2}, {0, 1}, {0, 1}})
            Put(info.body, value, width);
        Dispatch(m_packet, info);
        Dispatch(m_packet, Make(SC_MAP_ENTER, {{0, 1},
                                               {static_cast<DWORD>(kDemoMapId), 4},
                                               {kOwnId, 4},
                                               {0, 1},
                                               {kOwnX, 2},
                                               {kOwnZ, 2},
                                               {0, 1},
                                               {0, 2},
                                               {0, 1}}));
        if (g_pMyCharEntry == nullptr || g_nCurScene != SCENE_GAME)
            std::abort();
    }

    // The spawn lists of the crowd and the messages that keep it moving.
    void Spawn()
    {
        std::vector<WirePlayer> players;
        for (int i = 0; i < kPlayers; ++i) {
            const auto playerClass = static_cast<std::uint8_t>(1 + i % 4);
            WirePlayer p{.id = kFirstPlayer + static_cast<DWORD>(i),
                         .x = CrowdX(i),
                         .z = CrowdZ(i),
                         .playerClass = playerClass,
                         .name = "Player " + std::to_string(i)};
            for (int slot = 0; slot < 4; ++slot)
                p.equipType[slot] = kDemoPreviewLooks[playerClass - 1][static_cast<std::size_t>(slot)];
            players.push_back(p);
        }
        std::vector<WireMonster> monsters;
        for (int i = 0; i < kMonsters; ++i)
            monsters.push_back({.id = kFirstMonster + static_cast<DWORD>(i),
                                .type = static_cast<std::uint8_t>(kDemoMonsterType),
                                .x = CrowdX(kPlayers + i),
                                .z = CrowdZ(kPlayers + i),
                                .name = "Monster " + std::to_string(i)});
        std::vector<WireNpc> npcs;
        for (int i = 0; i < kNpcs; ++i)
            npcs.push_back({.id = kFirstNpc + static_cast<DWORD>(i),
                            .type = static_cast<std::uint8_t>(kDemoNpcType),
                            .x = CrowdX(kPlayers + kMonsters + i),
                            .z = CrowdZ(kPlayers + kMonsters + i),
                            .name = "Npc " + std::to_string(i)});
        // A message holds ten entries at most, as the server splits its lists.
        for (std::size_t i = 0; i < players.size(); i += 10)
            Dispatch(m_packet, {SC_PLAYER_INFO_LIST, PlayerListBody({players.begin() + i, players.begin() + i + 10})});
        for (std::size_t i = 0; i < monsters.size(); i += 10)
            Dispatch(m_packet,
                     {SC_MONSTER_INFO_LIST, MonsterListBody({monsters.begin() + i, monsters.begin() + i + 10})});
        Dispatch(m_packet, {SC_NPC_INFO_LIST, NpcListBody(npcs)});
        if (g_WorldObjectTable.GetCount() != static_cast<std::size_t>(1 + kPlayers + kMonsters + kNpcs))
            std::abort();
        // Walkers go two cells east and back; the out and back moves alternate.
        for (int i = 0; i < kWalkers; ++i) {
            const DWORD id = kFirstPlayer + static_cast<DWORD>(i);
            const DWORD x = CrowdX(i);
            const DWORD z = CrowdZ(i);
            m_moves.push_back(Move(id, x, z, x + 2));
            m_moves.push_back(Move(id, x + 2, z, x));
        }
        // The last players attack the monster ahead of them.
        for (int i = 0; i < kAttackers; ++i) {
            const int player = kPlayers - kAttackers + i;
            m_attacks.push_back(Make(SC_ATTACK_BEGIN, {{OBJ_PLAYER, 1},
                                                       {kFirstPlayer + static_cast<DWORD>(player), 4},
                                                       {CrowdX(player), 2},
                                                       {CrowdZ(player), 2},
                                                       {0, 1},
                                                       {OBJ_MONSTER, 1},
                                                       {kFirstMonster + static_cast<DWORD>(i), 4},
                                                       {0, 1},
                                                       {9, 1}}));
        }
    }

    // A hit effect started over the crowd whenever fewer than 20 run.
    void KeepEffects()
    {
        if (LiveEffects() >= kEffects)
            return;
        const int i = m_frame % (kPlayers + kMonsters);
        QuorGameEngine::g_EffectManager.EnqHitEffectImmediately(0, 0, CrowdX(i), 12, -CrowdZ(i), -1);
    }

    bench::DemoLoading m_demo;
    RecordingDevice* m_recording;
    CPacket m_packet;
    std::vector<Message> m_moves;
    std::vector<Message> m_attacks;
    int m_frame = 0;
    int m_settleFrames = 0;
    double m_selectResident = 0;
};

// An iteration is one frame of the scene on the recording device, then the replay of a steady
// frame's calls into a fresh recording device; the iteration's time is the frame's.
void BM_WorldFrameVersusReplay(benchmark::State& state)
{
    RecordingDevice device;
    CrowdedWorld world(&device, &device);
    device.ClearCalls();
    world.Frame();
    const std::vector<RecordedCall> frameCalls = device.Calls();
    device.ClearCalls();
    RecordingDevice fresh;
    Replay(frameCalls, fresh);
    fresh.ClearCalls();
    double frameSeconds = 0;
    double replaySeconds = 0;
    long allocations = 0;
    for (auto _ : state) {
        const long before = AllocationCount();
        const double start = bench::ThreadSeconds();
        world.Frame();
        const double end = bench::ThreadSeconds();
        allocations += AllocationCount() - before;
        device.ClearCalls();
        const double replayStart = bench::ThreadSeconds();
        Replay(frameCalls, fresh);
        replaySeconds += bench::ThreadSeconds() - replayStart;
        fresh.ClearCalls();
        frameSeconds += end - start;
        state.SetIterationTime(end - start);
    }
    const auto frames = static_cast<double>(state.iterations());
    if (frames == 0 || replaySeconds <= 0)
        return;
    long draws = 0;
    long changes = 0;
    for (const RecordedCall& c : frameCalls) {
        draws += IsDraw(c.call) ? 1 : 0;
        changes += IsStateChange(c.call) ? 1 : 0;
    }
    state.counters["frame_us"] = frameSeconds / frames * 1e6;
    state.counters["replay_us"] = replaySeconds / frames * 1e6;
    state.counters["frame_over_replay"] = frameSeconds / replaySeconds;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["settle_frames"] = world.SettleFrames();
    state.counters["draws"] = static_cast<double>(draws);
    state.counters["state_changes"] = static_cast<double>(changes);
    state.counters["calls"] = static_cast<double>(frameCalls.size());
    state.counters["visible"] = static_cast<double>(g_pGameScene->VisibleList.size());
    state.counters["labels"] = static_cast<double>(g_pGameScene->LabelList.size());
    state.counters["effects"] = world.LiveEffects();
    state.counters["map_objects"] = QuorGameEngine::Map::g_MapRender.GetVisibleObjectCount();
}
BENCHMARK(BM_WorldFrameVersusReplay)->Unit(benchmark::kMicrosecond)->UseManualTime()->Repetitions(5);

// The same frame on the GL device, main-thread CPU; and the client's resident memory there.
void BM_WorldFrameGLDevice(benchmark::State& state)
{
    bench::GLWindowDevice gl;
    if (!gl.Ok()) {
        state.SkipWithError("no GL device");
        return;
    }
    CrowdedWorld world(gl.Device());
    bench::MeasureMainThread(state, [&world] { world.Frame(); });
    const auto [rss, peak] = ResidentMegabytes();
    state.counters["select_resident_mb"] = world.SelectResidentMegabytes();
    state.counters["resident_mb"] = rss;
    state.counters["peak_resident_mb"] = peak;
}
BENCHMARK(BM_WorldFrameGLDevice)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// The empty frame on the GL device: the intro scene covered in black, as in the empty frame
// program, beside the world frame in the same run.
void BM_EmptyFrameGLDevice(benchmark::State& state)
{
    bench::GLWindowDevice gl;
    if (!gl.Ok()) {
        state.SkipWithError("no GL device");
        return;
    }
    IntroFrames frames(gl.Device());
    // Warmed up as the world frame is: the first frames make the GL programs.
    for (int i = 0; i < 30; ++i)
        ProcessFrame();
    bench::MeasureMainThread(state, [] { ProcessFrame(); });
}
BENCHMARK(BM_EmptyFrameGLDevice)->Unit(benchmark::kMicrosecond)->Repetitions(5);

} // namespace
