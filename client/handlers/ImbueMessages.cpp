#include "handlers/ImbueMessages.h"

#include "handlers/HandlerSupport.h"

bool Read(CPacket& packet, ChestCombatResultMessage& message)
{
    FieldReader reader(packet);
    if (!reader(message.byResult).Whole())
        return false;
    if (message.byResult != 0)
        return true;
    return reader(message.byWins)(message.byLeft)(message.byRight)(message.byLeftMark)(message.byRightMark).Whole();
}

bool Read(CPacket& packet, ImbueMessage& m)
{
    m = ImbueMessage{};
    return FieldReader{packet}(m.result)(m.kind)(m.value)(m.name)(m.amount).Whole();
}
