#include "handlers/ChatMessages.h"

#include "handlers/HandlerSupport.h"

bool Read(CPacket& packet, ChatMessage& message)
{
    FieldReader read(packet);
    read(message.senderId)(message.kind);
    if (message.kind != 4 && message.kind != 8)
        read(message.text)(message.senderName);
    switch (message.kind) {
    case 1: read(message.partnerId)(message.partnerName); break;
    case 8: read(message.eventCode); break;
    case 10:
    case 11:
    case 12:
    case 15: read(message.zone)(message.x)(message.z); break;
    case 13: read(message.zone)(message.boostItem)(message.scope)(message.classId)(message.guildName); break;
    default: break;
    }
    return read.Whole();
}
