// What every server message handler shares. A handler reads its fields in wire order into zeroed
// locals (or a zeroed message struct) and returns 1, the few refused results that return 0
// aside. The readers stop at the received body: a field that is not all there keeps its
// target's value and marks the packet short (CPacket::IsShort). World objects are looked up under
// MakeObjectKey (world/WorldObjectTable.h) and nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "net/Packet.h"
#include "win32/Types.h"

// An entry of a counted list starts only while body bytes remain: the count is not trusted.
inline bool BodyLeft(const CPacket& packet)
{
    return packet.GetReadPos() < packet.GetBodyLength();
}

// Reads the entries of a counted list, at most count and only while body bytes remain;
// readEntry reads one entry's fields. An entry cut short is not kept and ends the list.
template<typename Entry, typename ReadEntry>
void ReadEntries(CPacket& packet, std::size_t count, std::vector<Entry>& list, ReadEntry readEntry)
{
    for (std::size_t i = 0; i < count && !packet.IsShort() && BodyLeft(packet); ++i) {
        Entry entry{};
        readEntry(entry);
        if (packet.IsShort())
            return;
        list.push_back(std::move(entry));
    }
}

// A string field as the handlers keep it: the sender's terminating zero, and anything behind
// it, is not part of the text. Every string a handler keeps goes through here.
inline CPacket& ReadText(CPacket& packet, std::string& text)
{
    packet.ReadString(text);
    text.resize(std::strlen(text.c_str()));
    return packet;
}

// Reads fields in wire order into a message struct: read(a)(b)(c). Strings go through
// ReadText, a u64 arrives low half first. Once a field falls short the later ones are not read:
// a smaller field would otherwise take the leftover bytes of the one cut short.
class FieldReader {
public:
    explicit FieldReader(CPacket& packet) : m_packet(packet) {}

    template<typename T> FieldReader& operator()(T& value)
    {
        if (m_packet.IsShort())
            return *this;
        if constexpr (std::is_same_v<T, BYTE>) {
            m_packet.ReadByte(value);
        } else if constexpr (std::is_same_v<T, WORD>) {
            m_packet.ReadWord(value);
        } else if constexpr (std::is_same_v<T, DWORD>) {
            m_packet.ReadDword(value);
        } else if constexpr (std::is_same_v<T, std::uint64_t>) {
            DWORD low = static_cast<DWORD>(value);
            DWORD high = static_cast<DWORD>(value >> 32);
            m_packet.ReadQword(low, high);
            value = (static_cast<std::uint64_t>(high) << 32) | low;
        } else {
            static_assert(std::is_same_v<T, std::string>);
            ReadText(m_packet, value);
        }
        return *this;
    }

    // Reads a field and drops it.
    template<typename T> FieldReader& Skip()
    {
        T unused{};
        return (*this)(unused);
    }

    // No field since the message began was cut short.
    bool Whole() const { return !m_packet.IsShort(); }

private:
    CPacket& m_packet;
};

// A message's leading result byte; a body without it reads as missing.
inline BYTE ReadResult(CPacket& packet, BYTE missing = 0)
{
    BYTE result = missing;
    FieldReader{packet}(result);
    return result;
}
