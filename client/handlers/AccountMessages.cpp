#include "handlers/AccountMessages.h"

#include "handlers/HandlerSupport.h"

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
