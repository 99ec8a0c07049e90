/*
 * Decodes the bodies of the guild war and party fight messages in wire order with one FieldReader
 * per message; each Read returns whether every field it tried to read was there. Counted lists go
 * through ReadEntries, so at most the count's entries are kept, only whole ones, and only while
 * body bytes remain. Some wire fields are read and dropped with Skip, and a few fields are read
 * only for certain kinds or results.
 */
#include "handlers/GuildWarMessages.h"

#include <utility>

#include "handlers/HandlerSupport.h"

namespace {

// Only notice kinds 5 and 6 carry a guild name after the kind byte; the other kinds carry the kind
// alone.
constexpr BYTE kWinnerNotice = 5;
constexpr BYTE kApplicantNotice = 6;

} // namespace

bool Read(CPacket& packet, GuildWarNpcListMessage& message)
{
    FieldReader read(packet);
    WORD count = 0;
    // A byte and a dword before the count are read and dropped.
    read.Skip<BYTE>().Skip<DWORD>()(count);
    // mended: the count is not trusted; entries are read only while the body holds them.
    ReadEntries(packet, count, message.entries, [&](GuildWarNpcEntry& e) {
        // The byte between cellZ and facing is read and dropped.
        read(e.id)(e.name)(e.monumentFlag)(e.type)(e.flag)(e.cellX)(e.cellZ).Skip<BYTE>()(e.facing);
        read(e.gaugeMax)(e.gauge)(e.ownerGuildId)(e.warState)(e.attackerGuildId);
    });
    return read.Whole();
}

bool Read(CPacket& packet, GuildWarEffectMessage& message)
{
    FieldReader read(packet);
    read(message.npcId).Skip<BYTE>()(message.gaugeMax)(message.gauge);
    return read.Whole();
}

bool Read(CPacket& packet, GuildWarQueryMessage& message)
{
    FieldReader read(packet);
    read(message.result);
    // A non-zero result carries nothing more, so the target, bet and times stay empty.
    if (message.result != 0)
        return read.Whole();
    WORD count = 0;
    read(message.targetGuildId)(message.bet)(count);
    // mended: as for the war NPC list, the pairs are read only while the body holds them.
    ReadEntries(packet, count, message.times, [&](sGuildWarTime& time) { read(time.dwTimeCode)(time.dwNextDayHour); });
    return read.Whole();
}

bool Read(CPacket& packet, GuildWarNoticeMessage& message)
{
    FieldReader read(packet);
    read(message.kind)(message.winner)(message.time)(message.guildA)(message.guildB)(message.channel);
    read(message.zoneA)(message.zoneB);
    return read.Whole();
}

bool Read(CPacket& packet, StrongestGuildWarNoticeMessage& message)
{
    FieldReader read(packet);
    read(message.kind);
    if (message.kind == kWinnerNotice || message.kind == kApplicantNotice)
        read(message.guildName);
    return read.Whole();
}

bool Read(CPacket& packet, StrongestGuildWarScoreMessage& message)
{
    FieldReader read(packet);
    read(message.ownScore);
    // Three score and name pairs follow the own score, score first, in place order; the minutes
    // left come last.
    for (int i = 0; i < 3; ++i)
        read(message.scores[i])(message.names[i]);
    read(message.minutesLeft);
    return read.Whole();
}

bool Read(CPacket& packet, PartyFightRequestMessage& message)
{
    FieldReader read(packet);
    // The two dwords between the challenger and the bet are read and dropped.
    read(message.result)(message.partyId)(message.challengerId).Skip<DWORD>().Skip<DWORD>()(message.bet);
    return read.Whole();
}

bool Read(CPacket& packet, PartyFightStartMessage& message)
{
    FieldReader read(packet);
    read(message.challenger)(message.champion);
    return read.Whole();
}

bool Read(CPacket& packet, PartyFightResultMessage& message)
{
    FieldReader read(packet);
    read(message.winner)(message.prize);
    return read.Whole();
}
