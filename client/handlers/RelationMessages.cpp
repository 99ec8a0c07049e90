/*
 * Reads each relation message's fields in wire order with one temporary FieldReader; each Read is
 * true only when every field came whole.
 */
#include "handlers/RelationMessages.h"

#include "handlers/HandlerSupport.h"

bool Read(CPacket& packet, RelationRequestMessage& message)
{
    return FieldReader(packet)(message.kind)(message.result)(message.requesterId)(message.targetId).Whole();
}

bool Read(CPacket& packet, RelationEndMessage& message)
{
    return FieldReader(packet)(message.kind)(message.result)(message.requesterId)(message.otherId).Whole();
}

bool Read(CPacket& packet, RelationAddMessage& message)
{
    // A trailing byte after the name is read past.
    return FieldReader(packet)(message.kind)(message.id)(message.name).Skip<BYTE>().Whole();
}

bool Read(CPacket& packet, RelationRemoveMessage& message)
{
    // A leading byte is read past before the id.
    return FieldReader(packet).Skip<BYTE>()(message.id).Whole();
}

bool Read(CPacket& packet, RelationGiveItemMessage& message)
{
    return FieldReader(packet)(message.result).Whole();
}
