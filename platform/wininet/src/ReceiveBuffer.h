// The bytes of one transfer between curl's write callback and the caller's reads: a fixed ring,
// and for a chunk larger than the whole ring (curl makes no promise on a chunk's size) a spill
// that keeps it whole and hands it over first. A chunk that does not fit is refused; curl then
// holds it back (the transfer pauses) until CanTakeHeld says it fits.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

namespace wininet_detail {

template<std::size_t Capacity> class ReceiveBuffer {
public:
    ReceiveBuffer() : m_Ring(std::make_unique<std::array<char, Capacity>>()) {}

    // Takes the whole chunk, or nothing (false) and remembers its length.
    bool Put(const char* data, std::size_t length)
    {
        if (!Spilling() && m_Count == 0 && length > Capacity) {
            m_Spill.assign(data, data + length);
            m_SpillHead = 0;
            m_Count = length;
            return true;
        }
        if (Spilling() || length > Capacity - m_Count) {
            m_HeldLength = length;
            return false;
        }
        std::size_t tail = (m_Head + m_Count) % Capacity;
        std::size_t left = length;
        while (left > 0) {
            const std::size_t piece = std::min(left, Capacity - tail);
            std::memcpy(m_Ring->data() + tail, data, piece);
            data += piece;
            left -= piece;
            tail = (tail + piece) % Capacity;
        }
        m_Count += length;
        return true;
    }

    // At most `most` bytes, in the order they came.
    std::size_t Take(char* out, std::size_t most)
    {
        if (Spilling()) {
            const std::size_t n = std::min(most, m_Spill.size() - m_SpillHead);
            std::memcpy(out, m_Spill.data() + m_SpillHead, n);
            m_SpillHead += n;
            m_Count -= n;
            if (m_SpillHead == m_Spill.size()) {
                std::vector<char>().swap(m_Spill);
                m_SpillHead = 0;
            }
            return n;
        }
        const std::size_t n = std::min(most, m_Count);
        std::size_t done = 0;
        while (done < n) {
            const std::size_t piece = std::min(n - done, Capacity - m_Head);
            std::memcpy(out + done, m_Ring->data() + m_Head, piece);
            m_Head = (m_Head + piece) % Capacity;
            done += piece;
        }
        m_Count -= n;
        if (m_Count == 0)
            m_Head = 0;
        return n;
    }

    std::size_t Available() const { return m_Count; }
    // Whether the chunk last refused would be taken now.
    bool CanTakeHeld() const { return !Spilling() && (m_Count == 0 || m_HeldLength <= Capacity - m_Count); }

private:
    bool Spilling() const { return m_SpillHead < m_Spill.size(); }

    std::unique_ptr<std::array<char, Capacity>> m_Ring;
    std::size_t m_Head = 0;
    // The spill's bytes while it holds any (the ring is empty then), else the ring's.
    std::size_t m_Count = 0;
    std::vector<char> m_Spill;
    std::size_t m_SpillHead = 0;
    std::size_t m_HeldLength = 0;
};

} // namespace wininet_detail
