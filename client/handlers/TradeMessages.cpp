/*
 * Parses the two trade messages that need more than a flat field read. The add-item message has a
 * fixed header followed by a full item record, while the remove-item message ends at its slot.
 */
#include "handlers/TradeMessages.h"

#include "handlers/HandlerSupport.h"
#include "net/Packet.h"

bool Read(CPacket& packet, TradeAddItemMessage& message)
{
    FieldReader reader(packet);
    reader(message.byResult)(message.dwCharId)
        .Skip<BYTE>()
        .Skip<BYTE>()(message.byContainerType)(message.bySlot)(message.dwUid)(message.dwCount);
    if (!reader.Whole())
        return false;
    auto item = std::make_unique<sItem>();
    ReadItem(item.get(), packet);
    // ReadItem returns nothing, so the packet's short flag is checked after it. The header's
    // values then overwrite the same fields in the record.
    if (packet.IsShort())
        return false;
    item->dwUid = message.dwUid;
    item->nCount = static_cast<int>(message.dwCount);
    item->byContainerType = message.byContainerType;
    item->bySlot = message.bySlot;
    message.item = std::move(item);
    return true;
}

bool Read(CPacket& packet, TradeRemoveItemMessage& m)
{
    // Reset first, so a failed read leaves zeros rather than an earlier message's values.
    m = TradeRemoveItemMessage{};
    FieldReader read(packet);
    // The fields after the slot are not used: a body that ends before them is still whole.
    return read(m.result)(m.charId).Skip<BYTE>()(m.slot).Whole();
}
