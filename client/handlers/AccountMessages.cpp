#include "handlers/AccountMessages.h"

#include <cstring>
#include <type_traits>

#include "net/Packet.h"

namespace {

// Reads fields in order and notes whether one of them was not all there.
class FieldReader {
public:
    explicit FieldReader(CPacket& packet) : m_packet(packet) {}

    template<typename T> FieldReader& operator()(T& value)
    {
        int const before = m_packet.GetReadPos();
        if constexpr (std::is_same_v<T, BYTE>) {
            m_packet.ReadByte(value);
        } else if constexpr (std::is_same_v<T, WORD>) {
            m_packet.ReadWord(value);
        } else if constexpr (std::is_same_v<T, DWORD>) {
            m_packet.ReadDword(value);
        } else {
            static_assert(std::is_same_v<T, std::string>);
            m_packet.ReadString(value);
            // The sender's terminating zero is not part of the text.
            value.resize(std::strlen(value.c_str()));
        }
        if (m_packet.GetReadPos() == before)
            m_whole = false;
        return *this;
    }

    bool Whole() const { return m_whole; }

private:
    CPacket& m_packet;
    bool m_whole = true;
};

} // namespace

bool Read(CPacket& packet, CharacterListMessage& message)
{
    message = CharacterListMessage{};
    FieldReader read(packet);
    read(message.count);
    message.entries = message.count < kCharSlotCount ? message.count : kCharSlotCount;
    for (int slot = 0; slot < message.entries; ++slot) {
        CharacterListEntry& e = message.entry[slot];
        read(e.mapId)(e.charId)(e.name)(e.charClass)(e.level);
        read(e.life)(e.maxLife)(e.mana)(e.maxMana);
        for (WORD& stat : e.stats)
            read(stat);
        read(e.listValue)(e.guildName)(e.text1);
        for (int j = 0; j < CLocalPlayer::EQUIP_SLOTS; ++j)
            read(e.equipType[j])(e.equipGrade[j])(e.equipLook[j]);
        read(e.text2)(e.listFlag)(e.rebirthCount);
    }
    return read.Whole();
}
