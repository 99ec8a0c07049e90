// Millisecond clock. The real clock is CLOCK_MONOTONIC cut to 32 bits, so it wraps
// like the system's own millisecond counter; tests inject their own.
#include "win32/Clock.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <time.h>

namespace {

// The mutex guards g_source. g_hasSource lets timeGetTime skip the lock entirely while no source
// is set.
std::mutex g_sourceMutex;
std::function<DWORD()> g_source;
std::atomic<bool> g_hasSource{false};

DWORD realMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The milliseconds are kept in 64 bits, then cut to their low 32 bits, so the value wraps
    // about every 49.7 days. Callers must compare times by unsigned subtraction.
    const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<DWORD>(ms);
}

} // namespace

DWORD timeGetTime()
{
    // This acquire pairs with the release in SetClockSource.
    if (g_hasSource.load(std::memory_order_acquire)) {
        std::lock_guard lock(g_sourceMutex);
        // Checked again under the lock, because another thread may clear the source between the
        // flag load and the lock.
        if (g_source) {
            return g_source();
        }
    }
    return realMilliseconds();
}

DWORD GetTickCount()
{
    return timeGetTime();
}

void Sleep(DWORD milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SetClockSource(std::function<DWORD()> source)
{
    std::lock_guard lock(g_sourceMutex);
    g_source = std::move(source);
    // An empty function clears the flag, which restores the real clock.
    g_hasSource.store(static_cast<bool>(g_source), std::memory_order_release);
}

void GetLocalTime(SYSTEMTIME* time)
{
    // A null pointer is ignored and nothing is filled in.
    if (time == nullptr) {
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    time->wYear = static_cast<WORD>(local.tm_year + 1900);
    time->wMonth = static_cast<WORD>(local.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    time->wDay = static_cast<WORD>(local.tm_mday);
    time->wHour = static_cast<WORD>(local.tm_hour);
    time->wMinute = static_cast<WORD>(local.tm_min);
    time->wSecond = static_cast<WORD>(local.tm_sec);
    time->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000);
}
