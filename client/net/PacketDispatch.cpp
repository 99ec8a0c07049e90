/*
 * Keeps the global opcode-to-handler map. emplace starts at the opcode's hashed slot, probes
 * linearly to a free one and appends the pair to the entry list; Grow rebuilds the slot table from
 * that list. Registration and dispatch both go through this map.
 */
#include "net/PacketDispatch.h"

#include <bit>

CPacketHandlerMap g_PacketHandlerMap;

std::pair<CPacketHandlerMap::iterator, bool> CPacketHandlerMap::emplace(WORD opcode, PacketHandler handler)
{
    const std::uint32_t found = EntryOf(opcode);
    if (found != kNone)
        return {m_entries.data() + found, false};
    // Keeps the slots at most half full. With 64 slots, the 33rd entry gives 66 > 64 and doubles
    // them to 128; an empty table grows to 64.
    if ((m_entries.size() + 1) * 2 > m_slots.size())
        Grow();
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = SlotOf(opcode);
    while (m_slots[slot] != kNone)
        slot = (slot + 1) & mask;
    m_slots[slot] = static_cast<std::uint32_t>(m_entries.size());
    m_entries.emplace_back(opcode, handler);
    return {m_entries.data() + m_entries.size() - 1, true};
}

void CPacketHandlerMap::Grow()
{
    const std::size_t slots = m_slots.empty() ? 64 : m_slots.size() * 2;
    // 64 slots give a shift of 26, so SlotOf keeps the product's top 6 bits, 0 to 63.
    m_shift = 32 - std::countr_zero(slots);
    m_slots.assign(slots, kNone);
    const std::size_t mask = slots - 1;
    for (std::size_t entry = 0; entry < m_entries.size(); ++entry) {
        std::size_t slot = SlotOf(m_entries[entry].first);
        while (m_slots[slot] != kNone)
            slot = (slot + 1) & mask;
        m_slots[slot] = static_cast<std::uint32_t>(entry);
    }
}

bool operator==(const CPacketHandlerMap& a, const CPacketHandlerMap& b)
{
    if (a.size() != b.size())
        return false;
    for (const auto& [opcode, handler] : a) {
        const auto found = b.find(opcode);
        if (found == b.end() || found->second != handler)
            return false;
    }
    return true;
}

int RegisterPacketHandler(WORD opcode, PacketHandler handler)
{
    if (handler != nullptr)
        g_PacketHandlerMap.emplace(opcode, handler);
    return 1;
}

int DispatchPacket(CPacket* packet)
{
    if (packet == nullptr)
        return 0;
    const auto found = g_PacketHandlerMap.find(packet->GetOpcode());
    // operator[] can add a null handler, which counts as no handler.
    if (found == g_PacketHandlerMap.end() || found->second == nullptr)
        return 0;
    found->second(packet);
    return 1;
}
