/*
 * Reads the chat and disconnect notice bodies field by field into fresh structs. Kinds 4 and 8
 * carry no text or sender name, the kind then picks its extra fields, and Whole tells whether
 * every field read fitted in the body.
 */
#include "handlers/ChatMessages.h"

#include "handlers/HandlerSupport.h"

bool Read(CPacket& packet, ChatMessage& m)
{
    m = ChatMessage{};
    FieldReader read(packet);
    read(m.senderId)(m.kind);
    if (m.kind != CHAT_KIND_NO_TEXT && m.kind != CHAT_KIND_WORLD_EVENT)
        read(m.text)(m.senderName);
    switch (m.kind) {
    case CHAT_KIND_WHISPER: read(m.partnerId)(m.partnerName); break;
    case CHAT_KIND_WORLD_EVENT: read(m.eventCode); break;
    case 10:
    case 11:
    case 12:
    case CHAT_KIND_CHANNEL_SHOUT: read(m.zone)(m.x)(m.z); break;
    case CHAT_KIND_ZONE_BOOST: read(m.zone)(m.boostItem)(m.boostScope)(m.boostClass)(m.guildName); break;
    default: break;
    }
    return read.Whole();
}

bool Read(CPacket& packet, DisconnectNoticeMessage& m)
{
    m = DisconnectNoticeMessage{};
    FieldReader read(packet);
    read(m.reason);
    return read.Whole();
}
