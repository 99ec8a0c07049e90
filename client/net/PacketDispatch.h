// The opcode dispatch map: one handler per server message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "net/Packet.h"
#include "win32/Types.h"

using PacketHandler = int (*)(CPacket* packet);

// A hash map from opcode to handler, looked up once for every message received. The slots are
// a power of two, so finding an opcode's slot is a multiply and a shift where a prime-sized
// table divides; the entries lie together in the order they were added.
class CPacketHandlerMap {
public:
    using value_type = std::pair<WORD, PacketHandler>;
    using iterator = value_type*;
    using const_iterator = const value_type*;

    iterator begin() { return m_entries.data(); }
    iterator end() { return m_entries.data() + m_entries.size(); }
    const_iterator begin() const { return m_entries.data(); }
    const_iterator end() const { return m_entries.data() + m_entries.size(); }
    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }

    iterator find(WORD opcode)
    {
        const std::uint32_t entry = EntryOf(opcode);
        return entry == kNone ? end() : m_entries.data() + entry;
    }
    const_iterator find(WORD opcode) const
    {
        const std::uint32_t entry = EntryOf(opcode);
        return entry == kNone ? end() : m_entries.data() + entry;
    }
    std::size_t count(WORD opcode) const { return EntryOf(opcode) == kNone ? 0 : 1; }
    // Adds the pair unless the opcode is there; the entry and whether it was added.
    std::pair<iterator, bool> emplace(WORD opcode, PacketHandler handler);
    // The opcode's handler, added as null when the opcode is not there.
    PacketHandler& operator[](WORD opcode) { return emplace(opcode, nullptr).first->second; }
    void clear()
    {
        m_entries.clear();
        m_slots.clear();
    }

    // The same opcodes with the same handlers, whatever the order they were added in.
    friend bool operator==(const CPacketHandlerMap& a, const CPacketHandlerMap& b);

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    std::size_t SlotOf(WORD opcode) const
    {
        // Fibonacci hashing: the top bits of the product spread neighbouring opcodes apart.
        return (static_cast<std::uint32_t>(opcode) * 0x9E3779B1u) >> m_shift;
    }
    std::uint32_t EntryOf(WORD opcode) const
    {
        if (m_slots.empty())
            return kNone;
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = SlotOf(opcode);; slot = (slot + 1) & mask) {
            const std::uint32_t entry = m_slots[slot];
            if (entry == kNone || m_entries[entry].first == opcode)
                return entry;
        }
    }
    void Grow();

    std::vector<value_type> m_entries;
    // Entry numbers by slot, kNone where free; at most half full, so every probe ends.
    std::vector<std::uint32_t> m_slots;
    int m_shift = 32;
};

extern CPacketHandlerMap g_PacketHandlerMap;

// An opcode already present keeps its first handler; 1.
int RegisterPacketHandler(WORD opcode, PacketHandler handler);
// 1 handled, 0 dropped (no handler for the opcode).
int DispatchPacket(CPacket* packet);
