// The three on-screen message lists on the recording device: one frame of each list's timer and
// drawing with 10, 7 and 3 lines, beside the client's empty frame. A steady frame allocates
// nothing and makes no texture: a line's text is laid out once. Then the cost of one system
// message into a full list (seven lines laid out again) against one text line set.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "BenchScene.h"
#include "IntroFrames.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/Text2D.h"
#include "interface/LocalPlayer.h"
#include "interface/SysMsgList.h"
#include "win32/Clock.h"

namespace {

BENCHMARK(BM_EmptyFrameRecordingDevice);

// Two texts of one length: alternating them makes every set a real change.
const char* const kTexts[2] = {"The item was put into the storage.", "The guild notice has been changed."};

// The font system, a fixed clock (no line ages while measured) and the engine on a recording
// device, for the object's life.
class ListBench {
public:
    ListBench()
    {
        if (QuorGameEngine::InitializeFontSystem() != 1)
            std::abort();
        SetClockSource([] { return DWORD{100000}; });
    }
    ~ListBench()
    {
        SetClockSource({});
        QuorGameEngine::UninitializeFontSystem();
    }
    ListBench(const ListBench&) = delete;
    ListBench& operator=(const ListBench&) = delete;

    RecordingDevice& Device() { return m_device.Device(); }

private:
    bench::RecordingEngineDevice m_device;
};

void BM_MessageListsFrameRecordingDevice(benchmark::State& state)
{
    ListBench bench;
    CSysMsgList lists[3] = {CSysMsgList(0), CSysMsgList(1), CSysMsgList(2)};
    const int counts[3] = {10, 7, 3};
    for (int kind = 0; kind < 3; ++kind)
        for (int i = 0; i < counts[kind]; ++i)
            lists[kind].Add(0, kTexts[i % 2], i % 8);
    long textures = 0;
    long frames = 0;
    const auto frame = [&] {
        for (CSysMsgList& list : lists) {
            list.UpdateTimer();
            list.Draw();
        }
        textures += static_cast<long>(bench.Device().Count(D3DCall::CreateTexture));
        bench.Device().ClearCalls();
        ++frames;
    };
    // Warm up: the first draw makes the lines' textures.
    for (int i = 0; i < 10; ++i)
        frame();
    textures = 0;
    frames = 0;
    bench::MeasureSteadyFrames(state, frame);
    state.counters["textures_per_frame"] = static_cast<double>(textures) / static_cast<double>(frames);
}
BENCHMARK(BM_MessageListsFrameRecordingDevice)->Unit(benchmark::kMicrosecond);

// One system message into the full system message list: the oldest line goes and seven are laid
// out again, each with a changed text.
void BM_AddSystemMessageIntoFullList(benchmark::State& state)
{
    ListBench bench;
    CLocalPlayer& player = g_LocalPlayer;
    for (int kind = 0; kind < 3; ++kind)
        player.pSysMsgList[kind] = std::make_unique<CSysMsgList>(kind);
    for (int i = 0; i < 7; ++i)
        player.AddSystemMessage(kTexts[i % 2], 0);
    int next = 1;
    for (auto _ : state) {
        player.AddSystemMessage(kTexts[next], 0);
        next ^= 1;
        bench.Device().ClearCalls();
    }
    for (std::unique_ptr<CSysMsgList>& list : player.pSysMsgList)
        list.reset();
}
BENCHMARK(BM_AddSystemMessageIntoFullList)->Unit(benchmark::kMicrosecond);

// One text line given a changed text of the same length.
void BM_Text2DSetTextOfOneLine(benchmark::State& state)
{
    ListBench bench;
    QuorGameEngine::sFont* const font = QuorGameEngine::GetFont("Tahoma", 12);
    QuorGameEngine::sRect rect{10, 550, 200, 570};
    QuorGameEngine::CText2D text;
    text.SetParentRect(&rect);
    int next = 0;
    for (auto _ : state) {
        text.SetText(0, 0, kTexts[next], font, 0xFFFFFFFF, 0, 0);
        next ^= 1;
        bench.Device().ClearCalls();
    }
}
BENCHMARK(BM_Text2DSetTextOfOneLine)->Unit(benchmark::kMicrosecond);

} // namespace
