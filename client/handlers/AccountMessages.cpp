/*
 * Parses the list-carrying account messages into plain structs, each Read first resetting its
 * struct. The character list goes through FieldReader's chained reads and reports completeness
 * with Whole(). It reads bodies for at most kCharSlotCount slots, leaving any further characters'
 * bytes unread. The server list and channel status read the CPacket directly, start no new entry
 * once BodyLeft is false, and return whether no read was short.
 */
#include "handlers/AccountMessages.h"

#include "handlers/HandlerSupport.h"

bool Read(CPacket& packet, CharacterListMessage& message)
{
    message = CharacterListMessage{};
    FieldReader read(packet);
    read(message.count);
    // For example, a count of 5 gives 3 entries read, while the count keeps 5.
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

bool Read(CPacket& packet, ServerListMessage& m)
{
    m = ServerListMessage{};
    packet.ReadByte(m.worldId);
    ReadText(ReadText(packet, m.worldName), m.worldText).ReadByte(m.count);
    // The BodyLeft check keeps a count larger than the body from adding empty channels.
    for (int i = 0; i < m.count && BodyLeft(packet); ++i) {
        ServerListChannel& c = m.channels.emplace_back();
        // Each channel's wire order is id, name, text, unused byte, capacity word, host, then port
        // dword.
        ReadText(ReadText(packet.ReadByte(c.channelId), c.name), c.text).ReadByte(c.unused).ReadWord(c.capacity);
        ReadText(packet, c.host).ReadDword(c.port);
    }
    return !packet.IsShort();
}

bool Read(CPacket& packet, ChannelStatusMessage& m)
{
    m = ChannelStatusMessage{};
    packet.ReadWord(m.count);
    for (int i = 0; i < m.count && BodyLeft(packet); ++i) {
        ChannelStatusEntry& e = m.entries.emplace_back();
        packet.ReadByte(e.worldId).ReadByte(e.channelId).ReadByte(e.online).ReadWord(e.users);
    }
    return !packet.IsShort();
}
