// Builds a server message body field by field, as the server writes it: little-endian numbers,
// strings with a u16 length that counts the terminating zero. Header-only, for the tests and the
// fuzz seed writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/Packet.h"

namespace quortest {

class MessageBuilder {
public:
    using Bytes = std::vector<std::uint8_t>;

    MessageBuilder& u8(std::uint32_t value) { return Put(value, 1); }
    MessageBuilder& u16(std::uint32_t value) { return Put(value, 2); }
    MessageBuilder& u32(std::uint32_t value) { return Put(value, 4); }
    // Low 32 bits first.
    MessageBuilder& u64(std::uint64_t value)
    {
        Put(static_cast<std::uint32_t>(value), 4);
        return Put(static_cast<std::uint32_t>(value >> 32), 4);
    }
    MessageBuilder& str(const std::string& text)
    {
        Put(static_cast<std::uint32_t>(text.size() + 1), 2);
        m_body.insert(m_body.end(), text.begin(), text.end());
        m_body.push_back(0);
        return *this;
    }
    MessageBuilder& raw(const Bytes& bytes)
    {
        m_body.insert(m_body.end(), bytes.begin(), bytes.end());
        return *this;
    }

    const Bytes& Body() const { return m_body; }
    std::size_t Size() const { return m_body.size(); }
    // The first count bytes only: a message cut short.
    MessageBuilder Cut(std::size_t count) const
    {
        MessageBuilder cut;
        cut.m_body.assign(m_body.begin(),
                          m_body.begin() + static_cast<std::ptrdiff_t>(count < Size() ? count : Size()));
        return cut;
    }
    // The message in the packet as the dispatcher hands it over: opcode, length, body.
    void Frame(CPacket& packet, WORD opcode) const
    {
        packet.SetOpcode(opcode);
        if (!m_body.empty())
            packet.WriteBytes(m_body.data(), static_cast<int>(m_body.size()));
    }
    // The message as the server puts it on the wire, scrambled with the key.
    Bytes Wire(WORD opcode, BYTE key) const
    {
        CPacket packet;
        Frame(packet, opcode);
        packet.Scramble(key);
        return Bytes(packet.GetBuffer(), packet.GetBuffer() + packet.GetSize());
    }
    // The plain message bytes: u16 opcode, u16 body length, the body.
    Bytes Framed(WORD opcode) const
    {
        Bytes out;
        const auto length = static_cast<std::uint32_t>(m_body.size());
        for (std::uint32_t value : {static_cast<std::uint32_t>(opcode), length}) {
            out.push_back(static_cast<std::uint8_t>(value));
            out.push_back(static_cast<std::uint8_t>(value >> 8));
        }
        out.insert(out.end(), m_body.begin(), m_body.end());
        return out;
    }

private:
    MessageBuilder& Put(std::uint32_t value, int width)
    {
        for (int i = 0; i < width; ++i)
            m_body.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        return *this;
    }

    Bytes m_body;
};

} // namespace quortest
