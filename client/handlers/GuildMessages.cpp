/*
 * Decodes the guild packets that carry a record or a list into their message structs. Each Read
 * builds a FieldReader over the packet and reads the fields in the order they arrive. Some tails
 * are read only for particular result codes. Each Read returns Whole(), which is false when any
 * field fell short. ReadMemberHead holds the member layout shared by a join result and each
 * guild-list record; the list reader adds nickname, online flag and class after it.
 */
#include "handlers/GuildMessages.h"

#include <utility>

#include "handlers/HandlerSupport.h"

namespace {

// The member record of the guild list and of a join: rank, position, id and name.
FieldReader& ReadMemberHead(FieldReader& read, sGuildMember& member)
{
    // Rank and id arrive as DWORDs and are narrowed to the int fields of sGuildMember.
    DWORD rank = 0;
    DWORD id = 0;
    // Wire order is rank, position, id, name. The reader is returned so callers can chain more
    // fields after the head.
    read(rank)(member.strPosition)(id)(member.strName);
    member.nRank = static_cast<int>(rank);
    member.nId = static_cast<int>(id);
    return read;
}

} // namespace

bool Read(CPacket& packet, GuildCreateMessage& message)
{
    FieldReader read(packet);
    read(message.result);
    // Guild id and name follow only on success; on any other result they keep 0 and empty.
    if (message.result == 0)
        read(message.guildId)(message.guildName);
    return read.Whole();
}

bool Read(CPacket& packet, GuildJoinMessage& message)
{
    FieldReader read(packet);
    read(message.result)(message.requesterId)(message.targetId);
    // Only result 6 carries the requester's name.
    if (message.result == 6)
        read(message.requesterName);
    return read.Whole();
}

bool Read(CPacket& packet, GuildJoinResultMessage& message)
{
    FieldReader read(packet);
    read(message.result);
    if (message.result == 0) {
        // One DWORD before the member head is passed over.
        read.Skip<DWORD>();
        ReadMemberHead(read, message.member);
    }
    return read.Whole();
}

bool Read(CPacket& packet, GuildLeaveMessage& message)
{
    FieldReader read(packet);
    read(message.result);
    // Two DWORDs are passed over before the leaving member's id.
    if (message.result == 0)
        read.Skip<DWORD>().Skip<DWORD>()(message.id);
    return read.Whole();
}

bool Read(CPacket& packet, GuildSetPositionMessage& message)
{
    FieldReader read(packet);
    read(message.result)(message.id)(message.rank)(message.position);
    return read.Whole();
}

bool Read(CPacket& packet, GuildInfoMessage& message)
{
    FieldReader read(packet);
    read(message.guildId)(message.guildName)(message.count);
    // mended: the count is not trusted and reserves nothing; records are read only while the
    // body holds them.
    ReadEntries(packet, message.count, message.members, [&](sGuildMember& member) {
        // Each record is the member head followed by nickname, online byte and class byte.
        ReadMemberHead(read, member)(member.strNickname)(member.byOnline)(member.byClass);
    });
    return read.Whole();
}

bool Read(CPacket& packet, GuildMemberInfoMessage& message)
{
    FieldReader read(packet);
    sGuildMember& member = message.member;
    DWORD id = 0;
    DWORD rank = 0;
    // This layout puts id before rank and has a string between them, unlike ReadMemberHead. It
    // carries a level and no name.
    read(id).Skip<std::string>()(rank)(member.strPosition)(member.strNickname)(member.byOnline)(member.wLevel)(
        member.byClass);
    member.nId = static_cast<int>(id);
    member.nRank = static_cast<int>(rank);
    return read.Whole();
}

bool Read(CPacket& packet, GuildSetNicknameMessage& message)
{
    FieldReader read(packet);
    // A DWORD between the result and the member id is passed over.
    read(message.result).Skip<DWORD>()(message.id)(message.nickname);
    return read.Whole();
}

bool Read(CPacket& packet, GuildMemberMessage& message)
{
    FieldReader read(packet);
    // A string after the position is passed over before the war fields.
    read(message.id)(message.guildId)(message.guildName)(message.rank)(message.position)
        .Skip<std::string>()(message.warState)(message.enemyGuildId)(message.warText)(message.warValue)(
            message.markGuildId);
    return read.Whole();
}

bool Read(CPacket& packet, GuildChatMessage& message)
{
    FieldReader read(packet);
    read(message.senderId)(message.kind)(message.text);
    return read.Whole();
}
