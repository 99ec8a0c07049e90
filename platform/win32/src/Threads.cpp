// Worker threads over std::thread, waited for through the kernel object table.
#include "win32/Threads.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <memory>

#include "KernelObjects.h"
#include "WindowSystem.h"
#include "win32/Process.h"

namespace {

using win32_detail::GetState;
using win32_detail::State;

// Shared between the handle and the running thread, which may outlive the handle.
struct ThreadRun {
    bool done = false; // guarded by the window layer's mutex, whose condition wakes waiters
    // Stays STILL_ACTIVE until the start routine returns, so GetExitCodeThread on a running thread
    // reports that value.
    DWORD exitCode = STILL_ACTIVE;
};

// Kernel-object entry for a thread. It holds only a shared reference to the run state, so that
// state lives as long as either this object or the thread.
class WorkerThread : public win32_detail::KernelObject {
public:
    explicit WorkerThread(std::shared_ptr<ThreadRun> run) : run_(std::move(run)) {}
    const std::shared_ptr<ThreadRun>& run() const { return run_; }

private:
    std::shared_ptr<ThreadRun> run_;
};

} // namespace

HANDLE CreateThread(void*, std::size_t, LPTHREAD_START_ROUTINE start, void* parameter, DWORD creationFlags,
                    DWORD* threadId)
{
    // Only an immediate start is supported; any creation flag is refused.
    if (!start || creationFlags != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto run = std::make_shared<ThreadRun>();
    HANDLE handle = win32_detail::RegisterObject(std::make_unique<WorkerThread>(run));
    // Detached, so nothing joins the thread; its end is seen only through run->done and exitCode.
    std::thread([run, start, parameter] {
        const DWORD code = start(parameter);
        State& state = GetState();
        {
            // The result is stored under the mutex that the waiters' predicate reads, and
            // notify_all follows the unlock, so a waiter checking the predicate cannot miss it.
            std::lock_guard lock(state.mutex);
            run->exitCode = code;
            run->done = true;
        }
        state.queueChanged.notify_all();
    }).detach();
    if (threadId) {
        *threadId = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(handle));
    }
    return handle;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs)
{
    auto* thread = dynamic_cast<WorkerThread*>(win32_detail::FindObject(handle));
    if (!thread) {
        // A process handle: its own wait.
        const int code = Win32_WaitProcess(handle, timeoutMs);
        // A non-negative code means the process finished. Otherwise, a handle that still resolves
        // is taken as a timeout and an unknown one as a failure.
        if (code >= 0) {
            return WAIT_OBJECT_0;
        }
        return win32_detail::FindObject(handle) ? WAIT_TIMEOUT : WAIT_FAILED;
    }
    const std::shared_ptr<ThreadRun> run = thread->run();
    State& state = GetState();
    // The deadline is fixed once, so waking up to run sends does not lengthen the timeout.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Sends from other threads (the worker's own among them) run here meanwhile.
        win32_detail::RunPendingSends();
        std::unique_lock lock(state.mutex);
        // The wait also ends when a send is pending, so the loop can run it and then wait again. A
        // worker blocked sending to this thread could otherwise never finish.
        auto ready = [&] { return run->done || win32_detail::HasPendingSendsLocked(state); };
        if (timeoutMs == INFINITE) {
            state.queueChanged.wait(lock, ready);
        } else if (!state.queueChanged.wait_until(lock, deadline, ready)) {
            return WAIT_TIMEOUT;
        }
        if (run->done) {
            return WAIT_OBJECT_0;
        }
    }
}

BOOL GetExitCodeThread(HANDLE handle, DWORD* exitCode)
{
    auto* thread = dynamic_cast<WorkerThread*>(win32_detail::FindObject(handle));
    if (!thread || !exitCode) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    State& state = GetState();
    // exitCode is written under this mutex by the finishing thread.
    std::lock_guard lock(state.mutex);
    *exitCode = thread->run()->exitCode;
    return TRUE;
}

DWORD GetCurrentThreadId()
{
    // The kernel's id for the calling thread, from gettid.
    return static_cast<DWORD>(syscall(SYS_gettid));
}
