// The server message dispatch of one busy frame: 100 other players' moves and 100 stops for 100
// registered players (the player pool's 95 and five made with new, each with a writer-built demo
// body), on the recording device; beside it the same bytes dispatched to handlers that only read
// the fields. Both report the allocations per message.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "TempFolder.h"
#include "d3d9/RecordingDevice.h"
#include "data/IndexTable.h"
#include "handlers/PacketHandlers.h"
#include "handlers/ServerMessages.h"
#include "handlers/WorldStateMessages.h"
#include "interface/LocalPlayer.h"
#include "net/Packet.h"
#include "net/PacketDispatch.h"
#include "world/CharacterPool.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/DemoCharacterWriter.h"
#include "writers/IndexFileWriter.h"
#include "writers/QpcWriter.h"

namespace {

constexpr int kPlayers = 100;
constexpr int kMessages = 2 * kPlayers;
constexpr DWORD kFirstPlayer = 400000100;
constexpr DWORD kOwnId = 400000001;

// The plain bytes of one message: opcode and body.
struct Message {
    WORD opcode = 0;
    std::vector<BYTE> body;
};

void Put(std::vector<BYTE>& body, DWORD value, int width)
{
    for (int i = 0; i < width; ++i)
        body.push_back(static_cast<BYTE>(value >> (8 * i)));
}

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

// The demo bodies in a package, the players registered, the own character far off.
class PlayerWorld {
public:
    PlayerWorld()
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
    ~PlayerWorld()
    {
        g_WorldObjectTable.RemoveAll();
        QuorGameEngine::ReleaseCharacterAll();
        QuorGameEngine::CloseCharacterPakFileAll();
        QuorGameEngine::g_Device.SetD3DDevice(nullptr);
        QuorGameEngine::g_pDirect3DDevice = nullptr;
    }
    PlayerWorld(const PlayerWorld&) = delete;
    PlayerWorld& operator=(const PlayerWorld&) = delete;

    // Every message of the frame through the dispatch map, as the network poll hands them on.
    void Frame()
    {
        for (const Message& message : messages) {
            packet.Init();
            packet.SetOpcode(message.opcode);
            packet.WriteBytes(message.body.data(), static_cast<int>(message.body.size()));
            DispatchPacket(&packet);
        }
        QuorGameEngine::g_dwCurTime += 33;
    }

    RecordingDevice device;
    bench::TempFolder folder;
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

} // namespace
