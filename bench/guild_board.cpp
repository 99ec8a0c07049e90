// The guild bulletin board's list: a board of 255 messages arrives in one SC_GUILD_BOARD_LIST
// and is listed into a fresh list, beside inserting the same 255 (key, text) pairs into a map of
// strings, the least the list must do; and one frame of the list's update and drawing with a row
// chosen, beside the client's empty frame (a steady frame allocates nothing).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchScene.h"
#include "IntroFrames.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorInput.h"
#include "WireBody.h"
#include "data/GameText.h"
#include "handlers/GuildServiceHandlers.h"
#include "interface/LocalPlayer.h"
#include "interface/TextList.h"
#include "net/Packet.h"

namespace {

using bench::Put;

BENCHMARK(BM_EmptyFrameRecordingDevice);

constexpr int kMessages = 255;

// Titles short enough for 255 entries to fit one message of 4,096 bytes.
std::string Title(int i)
{
    return "M" + std::to_string(100 + i);
}

// Message i has key 1000 + i and a time i days on.
DWORD Key(int i)
{
    return 1000u + static_cast<DWORD>(i);
}
DWORD Hours(int i)
{
    return 8640u * 3u + 24u * static_cast<DWORD>(i);
}

std::vector<BYTE> BoardBody()
{
    std::vector<BYTE> body{0, static_cast<BYTE>(kMessages)};
    for (int i = 0; i < kMessages; ++i) {
        Put(body, Key(i));
        Put(body, Hours(i));
        Put(body, Title(i));
    }
    return body;
}

// The rows as the list shows them.
std::vector<std::pair<int, std::string>> Rows()
{
    std::vector<std::pair<int, std::string>> rows;
    for (int i = 0; i < kMessages; ++i) {
        sGameHours const when = SplitGameHours(Hours(i));
        QuorGameEngine::sString row;
        FormatString(&row, "[%d. %2d. %2d] %s", static_cast<int>(when.year), static_cast<int>(when.month),
                     static_cast<int>(when.day), Title(i).c_str());
        rows.emplace_back(static_cast<int>(Key(i)), row);
    }
    return rows;
}

class BoardScene {
public:
    BoardScene()
    {
        if (QuorGameEngine::InitializeFontSystem() != 1)
            std::abort();
    }
    ~BoardScene()
    {
        ReleaseTextList(g_LocalPlayer.pGuildBoardList);
        QuorGameEngine::UninitializeFontSystem();
    }
    BoardScene(const BoardScene&) = delete;
    BoardScene& operator=(const BoardScene&) = delete;

    // A fresh, empty list where the board windows make it.
    void FreshList()
    {
        ReleaseTextList(g_LocalPlayer.pGuildBoardList);
        g_LocalPlayer.pGuildBoardList = std::make_unique<CTextListHolder>();
        g_LocalPlayer.pGuildBoardList->Create(0);
        g_LocalPlayer.pGuildBoardList->SetLayout(760, 80, 240, 20, -1);
    }

    bench::RecordingEngineDevice engine;
};

void BM_GuildBoardListArrives(benchmark::State& state)
{
    BoardScene scene;
    const std::vector<BYTE> body = BoardBody();
    CPacket packet;
    for (auto _ : state) {
        state.PauseTiming();
        scene.FreshList();
        packet.Init();
        packet.SetOpcode(0x3A49);
        packet.WriteBytes(body.data(), static_cast<int>(body.size()));
        state.ResumeTiming();
        OnGuildBoardList(&packet);
    }
    if (g_LocalPlayer.pGuildBoardList->List()->rows.size() != kMessages) {
        std::fprintf(stderr, "listed %zu of %d\n", g_LocalPlayer.pGuildBoardList->List()->rows.size(), kMessages);
        std::abort();
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_GuildBoardListArrives)->Unit(benchmark::kMicrosecond);

void BM_GuildBoardPairsIntoMap(benchmark::State& state)
{
    const std::vector<std::pair<int, std::string>> rows = Rows();
    for (auto _ : state) {
        std::map<int, std::string> map;
        for (const auto& [key, text] : rows)
            map.emplace(key, text);
        if (map.size() != kMessages)
            std::abort();
        benchmark::DoNotOptimize(map);
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_GuildBoardPairsIntoMap)->Unit(benchmark::kMicrosecond);

// One frame of the listed board: its update (the mouse over a row, no button) and its drawing,
// the chosen row's bar included.
void BM_GuildBoardListFrameRecordingDevice(benchmark::State& state)
{
    BoardScene scene;
    scene.FreshList();
    CTextListHolder& holder = *g_LocalPlayer.pGuildBoardList;
    for (const auto& [key, text] : Rows())
        holder.AddItem(key, text);
    QuorGameEngine::QuorInput::g_ptMouse = {800, 110};
    QuorGameEngine::QuorInput::g_bLButtonDown = 1;
    holder.Update();
    QuorGameEngine::QuorInput::g_bLButtonDown = 0;
    if (holder.List()->bySelected == 0)
        std::abort();
    const auto frame = [&] {
        holder.Update();
        holder.Render();
        scene.engine.Device().ClearCalls();
    };
    for (int i = 0; i < 10; ++i)
        frame();
    bench::MeasureSteadyFrames(state, frame);
}
BENCHMARK(BM_GuildBoardListFrameRecordingDevice)->Unit(benchmark::kMicrosecond);

} // namespace
