#include "handlers/PartyMessages.h"

#include "handlers/HandlerSupport.h"

namespace {

FieldReader& ReadMember(FieldReader& read, sPartyMemberInfo& member)
{
    return read(member.dwId)(member.bySlot)(member.strName)(member.wLevel)(member.wX)(member.wZ)(member.wLife)(
        member.wMaxLife);
}

} // namespace

bool Read(CPacket& packet, PartyMemberAddMessage& message)
{
    FieldReader read(packet);
    if (!read(message.partyId)(message.count)(message.partyKind).Whole())
        return false;
    // mended: the count is not trusted; records are read only while the body holds them.
    ReadEntries(packet, message.count, message.members,
                [&](sPartyMemberInfo& member) { ReadMember(read, member)(member.dwMapId); });
    return true;
}

bool Read(CPacket& packet, PartyJoinMessage& message)
{
    FieldReader read(packet);
    read.Skip<DWORD>();
    ReadMember(read, message.member);
    return read.Whole();
}

bool Read(CPacket& packet, FriendListMessage& message)
{
    FieldReader read(packet);
    read(message.count);
    // mended: the count is not trusted; records are read only while the body holds them.
    ReadEntries(packet, message.count, message.relations, [&](RelationRecord& relation) {
        read(relation.kind)(relation.id)(relation.name).Skip<BYTE>().Skip<DWORD>()(relation.online);
    });
    return read.Whole();
}

bool Read(CPacket& packet, FriendAddMessage& message)
{
    FieldReader read(packet);
    read(message.result)(message.id)(message.kind)(message.name).Skip<BYTE>().Skip<DWORD>()(message.x)(message.z);
    return read.Whole();
}
