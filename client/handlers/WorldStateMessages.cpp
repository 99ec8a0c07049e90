/*
 * Implements the Read functions with a FieldReader chained over the packet body. Skipped fields
 * are read past without being kept. Each function returns read.Whole() after every field, kept or
 * skipped, has been asked for.
 */
#include "handlers/WorldStateMessages.h"

#include "handlers/HandlerSupport.h"

bool Read(CPacket& packet, MoveMessage& m)
{
    m = MoveMessage{};
    FieldReader read(packet);
    // The leading byte of each move body is not kept.
    read.Skip<BYTE>();
    read(m.id)(m.x)(m.z).Skip<BYTE>();
    read(m.destX)(m.destZ).Skip<BYTE>();
    read(m.direction).Skip<BYTE>();
    read(m.speed)(m.moveKind);
    return read.Whole();
}

bool Read(CPacket& packet, MoveUpdateMessage& m)
{
    m = MoveUpdateMessage{};
    FieldReader read(packet);
    read.Skip<BYTE>();
    read(m.id)(m.x)(m.z).Skip<BYTE>();
    read(m.destX)(m.destZ).Skip<BYTE>().Skip<WORD>().Skip<BYTE>();
    read(m.speed).Skip<WORD>();
    return read.Whole();
}

bool Read(CPacket& packet, StopMessage& m)
{
    m = StopMessage{};
    FieldReader read(packet);
    // The byte before the id is not kept. The stop kind is read last, after one more skipped byte.
    read.Skip<BYTE>();
    read(m.id)(m.x)(m.z).Skip<BYTE>();
    read(m.stopKind);
    return read.Whole();
}

bool Read(CPacket& packet, AppearEffectMessage& m)
{
    m = AppearEffectMessage{};
    FieldReader read(packet);
    read.Skip<BYTE>();
    read(m.id).Skip<BYTE>().Skip<DWORD>();
    read(m.leaveKind);
    return read.Whole();
}

bool ReadBuffRest(CPacket& packet, BuffDescription& b)
{
    FieldReader read(packet);
    read(b.userId)(b.value)(b.userName)(b.targetKind)(b.targetClass)(b.guildName);
    return read.Whole();
}

bool Read(CPacket& packet, TimedBuffAddMessage& m)
{
    m = TimedBuffAddMessage{};
    FieldReader read(packet);
    BYTE count = 0;
    read(count);
    // Each entry reads its kind byte and then the rest of the description through ReadBuffRest.
    ReadEntries(packet, count, m.buffs, [&](BuffDescription& buff) {
        read(buff.kind);
        ReadBuffRest(packet, buff);
    });
    return read.Whole();
}

bool Read(CPacket& packet, TimedBuffRemoveMessage& m)
{
    m = TimedBuffRemoveMessage{};
    FieldReader read(packet);
    read(m.flag)(m.buff.kind);
    // The rest of the description is read only after a whole flag of 0. A non-zero flag ends the
    // body after the kind.
    if (read.Whole() && m.flag == 0)
        ReadBuffRest(packet, m.buff);
    return read.Whole();
}

bool Read(CPacket& packet, TimedBuffTimeMessage& m)
{
    m = TimedBuffTimeMessage{};
    FieldReader read(packet);
    BYTE count = 0;
    read(count);
    ReadEntries(packet, count, m.times, [&](TimedBuffTime& time) { read(time.group)(time.used)(time.limit); });
    return read.Whole();
}

bool Read(CPacket& packet, GameTimeMessage& m)
{
    m = GameTimeMessage{};
    FieldReader read(packet);
    read(m.year)(m.month)(m.day)(m.hour);
    return read.Whole();
}
