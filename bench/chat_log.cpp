// The chat log on the recording device: one frame of its timer and drawing with 41 lines in the
// large log, beside the client's empty frame (a steady frame allocates nothing and makes no
// texture), and one received line into a full large log, which lays the shown lines out again.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "BenchScene.h"
#include "IntroFrames.h"
#include "QuorGameEngine/Font.h"
#include "interface/LocalPlayer.h"
#include "interface/windows/ChatLogWindow.h"
#include "win32/Clock.h"

namespace {

BENCHMARK(BM_EmptyFrameRecordingDevice);

// Lines of one length, so that every new line changes the texts it moves.
std::string LineText(int i)
{
    return "a chat line of the crowd, number " + std::to_string(1000 + i % 1000);
}

// The font system, a fixed clock (no line ages while measured), the engine on a recording device
// and a full chat log in the large mode, for the object's life.
class ChatBench {
public:
    ChatBench()
    {
        if (QuorGameEngine::InitializeFontSystem() != 1)
            std::abort();
        SetClockSource([] { return DWORD{100000}; });
        log.SetMode(CChatLog::MODE_LARGE);
        for (int i = 0; i < static_cast<int>(CChatLog::MAX_LINES); ++i)
            Add(i);
    }
    ~ChatBench()
    {
        SetClockSource({});
        QuorGameEngine::UninitializeFontSystem();
    }
    ChatBench(const ChatBench&) = delete;
    ChatBench& operator=(const ChatBench&) = delete;

    void Add(int i)
    {
        sChatMsg msg;
        msg.dwSenderId = 7;
        msg.strSenderName = "Speaker";
        msg.strText = LineText(i);
        log.AddLine(msg);
    }

    RecordingDevice& Device() { return m_device.Device(); }
    CChatLog log;

private:
    bench::RecordingEngineDevice m_device;
};

void BM_ChatLogFrameRecordingDevice(benchmark::State& state)
{
    ChatBench bench;
    long textures = 0;
    long frames = 0;
    const auto frame = [&] {
        bench.log.UpdateTimer();
        bench.log.Draw();
        textures += static_cast<long>(bench.Device().Count(D3DCall::CreateTexture));
        bench.Device().ClearCalls();
        ++frames;
    };
    for (int i = 0; i < 10; ++i)
        frame();
    textures = 0;
    frames = 0;
    bench::MeasureSteadyFrames(state, frame);
    state.counters["textures_per_frame"] = static_cast<double>(textures) / static_cast<double>(frames);
}
BENCHMARK(BM_ChatLogFrameRecordingDevice)->Unit(benchmark::kMicrosecond);

// One line into the full large log: the oldest goes and the 41 shown lines are laid out again.
void BM_ChatLogAddLineIntoFullLargeLog(benchmark::State& state)
{
    ChatBench bench;
    int next = static_cast<int>(CChatLog::MAX_LINES);
    long textures = 0;
    long lines = 0;
    for (auto _ : state) {
        bench.Add(next++);
        textures += static_cast<long>(bench.Device().Count(D3DCall::CreateTexture));
        bench.Device().ClearCalls();
        ++lines;
    }
    state.counters["textures_per_line"] = static_cast<double>(textures) / static_cast<double>(lines);
}
BENCHMARK(BM_ChatLogAddLineIntoFullLargeLog)->Unit(benchmark::kMicrosecond);

} // namespace
