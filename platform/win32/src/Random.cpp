// The classic 15-bit linear congruential generator. Its state is a plain integer so that
// draws made while other globals are being constructed see the seeded (or default) state.
#include "win32/Random.h"

#include <atomic>
#include <utility>

namespace {

// Constant-initialised: valid before any constructor runs.
std::atomic<unsigned> g_state{1u};
std::atomic<bool> g_hasSource{false};

std::function<int()>& Source()
{
    static std::function<int()> source;
    return source;
}

} // namespace

int QuorRand()
{
    if (g_hasSource.load(std::memory_order_acquire)) {
        return Source()();
    }
    unsigned const next = g_state.load(std::memory_order_relaxed) * 214013u + 2531011u;
    g_state.store(next, std::memory_order_relaxed);
    return static_cast<int>((next >> 16) & 0x7FFFu);
}

void QuorSrand(unsigned seed)
{
    g_state.store(seed, std::memory_order_relaxed);
}

void SetRandomSource(std::function<int()> source)
{
    bool const has = static_cast<bool>(source);
    g_hasSource.store(false, std::memory_order_release);
    Source() = std::move(source);
    g_hasSource.store(has, std::memory_order_release);
}
