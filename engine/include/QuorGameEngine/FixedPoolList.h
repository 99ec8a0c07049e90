// A fixed pool of records with a free list and a live list, both kept as indices into the
// pool, so that taking and returning a record never allocates. The live list keeps the order
// in which records were taken; a returned record goes to the end of the free list, and the
// next one taken is the first free one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace QuorGameEngine {

template<class T, std::size_t N> class FixedPoolList {
    static_assert(N > 0 && N <= 65535);

public:
    // Both lists empty: nothing can be taken until Fill.
    FixedPoolList() = default;

    // Every record free, in pool order; none live.
    void Fill()
    {
        for (std::size_t i = 0; i < N; ++i) {
            m_free[i] = static_cast<std::uint16_t>(i);
        }
        m_freeHead = 0;
        m_freeCount = N;
        m_liveCount = 0;
    }
    // Both lists empty.
    void Clear()
    {
        m_freeHead = 0;
        m_freeCount = 0;
        m_liveCount = 0;
    }

    // The first free record, now last in the live list; null when none is free.
    T* Take()
    {
        if (m_freeCount == 0) {
            return nullptr;
        }
        const std::uint16_t index = m_free[m_freeHead];
        m_freeHead = (m_freeHead + 1) % N;
        --m_freeCount;
        m_live[m_liveCount++] = index;
        return &m_records[index];
    }

    // Calls done(record) for every live record in order; those it answers true for go to the
    // end of the free list, the others keep their order.
    template<class Done> void ReturnIf(Done done)
    {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m_liveCount; ++i) {
            const std::uint16_t index = m_live[i];
            if (done(m_records[index])) {
                m_free[(m_freeHead + m_freeCount) % N] = index;
                ++m_freeCount;
            } else {
                m_live[kept++] = index;
            }
        }
        m_liveCount = kept;
    }
    void ReturnAll()
    {
        ReturnIf([](const T&) { return true; });
    }

    std::size_t LiveCount() const { return m_liveCount; }
    std::size_t FreeCount() const { return m_freeCount; }
    static constexpr std::size_t Capacity() { return N; }
    // The live record i, in the order taken.
    T& Live(std::size_t i) { return m_records[m_live[i]]; }
    const T& Live(std::size_t i) const { return m_records[m_live[i]]; }

private:
    std::array<T, N> m_records{};
    // A ring: m_freeCount entries from m_freeHead.
    std::array<std::uint16_t, N> m_free{};
    std::size_t m_freeHead = 0;
    std::size_t m_freeCount = 0;
    std::array<std::uint16_t, N> m_live{};
    std::size_t m_liveCount = 0;
};

} // namespace QuorGameEngine
