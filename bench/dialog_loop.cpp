// The dialog stand-in's loop: an idle dialog blocking until something happens against the
// 5 ms polling loop it replaced (CPU time and wake-ups over 2 s), and 100,000 progress
// positions from another thread coalesced against the same positions applied one by one
// with a repaint each.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "mfc/Afx.h"
#include "win32/SdlBridge.h"

namespace {

constexpr UINT kTemplate = 950;
constexpr int kProgress = 1001;
constexpr UINT kRun = WM_APP + 1;
constexpr UINT kEnd = WM_APP + 2;

// The dialog's layout: a 200 by 100 popup with one progress control at 10, 40, 180 pixels wide and
// 10 high, stored under kTemplate.
void RegisterTemplate()
{
    DialogTemplate layout;
    layout.width = 200;
    layout.height = 100;
    layout.style = WS_POPUP;
    layout.fontFace = "DejaVu Sans";
    layout.pointSize = 9;
    layout.controls = {{kProgress, "msctls_progress32", "", WS_CHILD | WS_VISIBLE, 10, 40, 180, 10}};
    AfxRegisterDialogTemplate(kTemplate, layout);
}

class BenchDialog : public CDialog {
public:
    // Registering in the constructor means the template exists before DoModal looks it up; each
    // new dialog registers it again.
    BenchDialog() : CDialog(kTemplate) { RegisterTemplate(); }
    std::function<void(BenchDialog&)> body;
    std::function<void(BenchDialog&)> end;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Posting rather than calling makes body run from inside the modal loop once
        // initialization is over, not during OnInitDialog.
        PostMessage(kRun);
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kRun && body) {
            body(*this);
            return 0;
        }
        // kEnd, posted from another thread or from body, gives end its last reading before the
        // dialog closes.
        if (message == kEnd) {
            if (end)
                end(*this);
            EndDialog(IDOK);
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
};

// User plus system CPU time of the calling thread only; 1 s 250,000 us user and 0 s 500,000 us
// system give 1.75 s.
double ThreadCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void IdleDialogBlocking(benchmark::State& state)
{
    for (auto _ : state) {
        std::thread timer;
        BenchDialog dialog;
        int passes = 0;
        double cpuBefore = 0;
        double cpu = 0;
        dialog.body = [&](BenchDialog& self) {
            // From here the dialog has nothing to do for 2 s.
            cpuBefore = ThreadCpuSeconds();
            // Negated here and added back in end, so passes holds the loop's passes over the idle
            // 2 s alone.
            passes = -self.PassCount();
            // The timer is the only source of the closing message, so the dialog's thread has
            // nothing to wake for until it fires; it is joined after DoModal returns.
            timer = std::thread([window = self.m_hWnd] {
                std::this_thread::sleep_for(std::chrono::seconds(2));
                ::PostMessageA(window, kEnd, 0, 0);
            });
        };
        dialog.end = [&](BenchDialog& self) {
            passes += self.PassCount();
            // Both CPU readings are taken on the dialog's thread, so the timer thread's sleep is
            // not counted.
            cpu = ThreadCpuSeconds() - cpuBefore;
        };
        dialog.DoModal();
        timer.join();
        state.counters["cpu_ms"] = cpu * 1000.0;
        state.counters["wakeups"] = passes;
    }
}
BENCHMARK(IdleDialogBlocking)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The loop as it was: look at the queue, then wait at most 5 ms for SDL, over and over.
void IdleWindowPolling5ms(benchmark::State& state)
{
    for (auto _ : state) {
        BenchDialog dialog;
        int wakeups = 0;
        double cpu = 0;
        // The loop runs inside body and keeps control for the whole 2 s, so DoModal's own loop
        // does not run meanwhile; each pass drains the queue and then waits up to 5 ms, so at most
        // about 400 passes fit in 2 s.
        dialog.body = [&](BenchDialog& self) {
            const double cpuBefore = ThreadCpuSeconds();
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            MSG msg;
            while (std::chrono::steady_clock::now() < end) {
                while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                    ::TranslateMessage(&msg);
                    ::DispatchMessageA(&msg);
                }
                SDL_WaitEventTimeout(nullptr, 5);
                ++wakeups;
            }
            cpu = ThreadCpuSeconds() - cpuBefore;
            self.EndDialog(IDOK);
        };
        dialog.DoModal();
        state.counters["cpu_ms"] = cpu * 1000.0;
        state.counters["wakeups"] = wakeups;
    }
}
BENCHMARK(IdleWindowPolling5ms)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kPositions = 100000;

void ProgressFromAnotherThreadCoalesced(benchmark::State& state)
{
    for (auto _ : state) {
        std::thread worker;
        BenchDialog dialog;
        int repaints = 0;
        // Taken before DoModal, so the time includes creating and showing the dialog, unlike the
        // one-by-one case, whose clock starts in body.
        const auto start = std::chrono::steady_clock::now();
        double seconds = 0;
        dialog.body = [&](BenchDialog& self) {
            auto* progress = static_cast<CProgressCtrl*>(self.GetDlgItem(kProgress));
            progress->SetRange32(0, kPositions);
            repaints = -self.RepaintCount();
            // The worker calls SetPos directly from its own thread and posts kEnd after the last
            // position; the repaint difference shows how many of the 100,000 positions turned into
            // paints.
            worker = std::thread([progress, window = self.m_hWnd] {
                for (int i = 1; i <= kPositions; ++i)
                    progress->SetPos(i);
                ::PostMessageA(window, kEnd, 0, 0);
            });
        };
        dialog.end = [&](BenchDialog& self) {
            repaints += self.RepaintCount();
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        dialog.DoModal();
        worker.join();
        state.counters["ms"] = seconds * 1000.0;
        state.counters["repaints"] = repaints;
    }
}
BENCHMARK(ProgressFromAnotherThreadCoalesced)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void ProgressOneByOneWithARepaintEach(benchmark::State& state)
{
    for (auto _ : state) {
        BenchDialog dialog;
        int repaints = 0;
        double seconds = 0;
        dialog.body = [&](BenchDialog& self) {
            auto* progress = static_cast<CProgressCtrl*>(self.GetDlgItem(kProgress));
            progress->SetRange32(0, kPositions);
            const int before = self.RepaintCount();
            const auto start = std::chrono::steady_clock::now();
            for (int i = 1; i <= kPositions; ++i) {
                progress->SetPos(i);
                // Forces a repaint after each position, so about one repaint per SetPos is
                // expected.
                self.UpdateWindow();
            }
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            repaints = self.RepaintCount() - before;
            self.EndDialog(IDOK);
        };
        dialog.DoModal();
        state.counters["ms"] = seconds * 1000.0;
        state.counters["repaints"] = repaints;
    }
}
BENCHMARK(ProgressOneByOneWithARepaintEach)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
