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
    read(message.partyId)(message.count)(message.partyKind);
    // mended: the count is not trusted; records are read only while the body holds them.
    for (int i = 0; i < message.count && read.Whole() && BodyLeft(packet); ++i) {
        sPartyMemberInfo member;
        ReadMember(read, member)(member.dwMapId);
        if (!read.Whole())
            break;
        message.members.push_back(std::move(member));
    }
    return read.Whole();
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
    for (int i = 0; i < message.count && read.Whole() && BodyLeft(packet); ++i) {
        RelationRecord relation;
        read(relation.kind)(relation.id)(relation.name).Skip<BYTE>().Skip<DWORD>()(relation.online);
        if (!read.Whole())
            break;
        message.relations.push_back(std::move(relation));
    }
    return read.Whole();
}

bool Read(CPacket& packet, FriendAddMessage& message)
{
    FieldReader read(packet);
    read(message.result)(message.id)(message.kind)(message.name).Skip<BYTE>().Skip<DWORD>()(message.x)(message.z);
    return read.Whole();
}
