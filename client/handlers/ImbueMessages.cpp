/*
 * Reads the chest combat and imbue results field by field, stopping early and still succeeding
 * when the result code says the later fields are not used.
 */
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
    // Reset first, so the fields a short or non-reading result leaves untouched hold defaults
    // rather than a previous message's values.
    m = ImbueMessage{};
    FieldReader reader(packet);
    if (!reader(m.result).Whole())
        return false;
    const bool extracted = m.result == ImbueMessage::kExtracted;
    if (!extracted && m.result != ImbueMessage::kImbued && m.result != ImbueMessage::kRemakeFailed)
        return true;
    if (!reader(m.kind)(m.value).Whole())
        return false;
    return !extracted || reader(m.name)(m.amount).Whole();
}
