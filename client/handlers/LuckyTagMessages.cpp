/*
 * Fills the lucky tag message structs from a packet through a chained FieldReader, whose Whole()
 * says whether every field read so far was present.
 */
#include "handlers/LuckyTagMessages.h"

#include "handlers/HandlerSupport.h"

bool Read(CPacket& packet, LuckyTagResultsMessage& message)
{
    FieldReader reader(packet);
    if (!reader(message.byResult).Whole())
        return false;
    if (message.byResult != 0)
        return true;
    reader(message.dwDraw);
    for (BYTE& number : message.byNumbers)
        reader(number);
    for (int i = 0; i < 3; ++i)
        reader(message.qwPrize[i])(message.dwWinners[i]);
    return reader.Whole();
}

bool Read(CPacket& packet, LuckyTagDrawMessage& m)
{
    // Reset first, so any field the body lacks reads as zero.
    m = LuckyTagDrawMessage{};
    return FieldReader{packet}(m.kind)(m.a)(m.b)(m.c)(m.d).Whole();
}
