/*
 * Parses the stash, item mall and item-choice messages into the structs declared with them. Lists
 * go through ReadSlotted and ReadList. ReadSlotted reads a slot byte, then a record, and yields
 * null when the record is cut short. ReadList stops at the first such record, so a message keeps
 * only the entries that arrived whole.
 */
#include "handlers/ShopMessages.h"

#include "handlers/HandlerSupport.h"
#include "net/Packet.h"

namespace {

// One record with its slot, or null when the body does not hold it whole.
std::unique_ptr<sItem> ReadSlotted(CPacket& packet)
{
    BYTE slot = 0;
    packet.ReadByte(slot);
    auto item = std::make_unique<sItem>();
    ReadItem(item.get(), packet);
    // The slot is stored only after the record is known to have been read whole.
    if (packet.IsShort())
        return nullptr;
    item->bySlot = slot;
    return item;
}

void ReadList(CPacket& packet, std::vector<std::unique_ptr<sItem>>& items, DWORD count)
{
    // mended: the count is not trusted; entries are read only while the body holds them.
    for (DWORD i = 0; i < count && BodyLeft(packet); ++i) {
        std::unique_ptr<sItem> item = ReadSlotted(packet);
        if (item == nullptr)
            return;
        items.push_back(std::move(item));
    }
}

} // namespace

bool Read(CPacket& packet, StashOpenMessage& message)
{
    FieldReader reader(packet);
    reader(message.byKind)(message.dwCount);
    if (packet.IsShort())
        return false;
    // The list may hold fewer than dwCount items, so items.size() rather than dwCount gives how
    // many arrived.
    ReadList(packet, message.items, message.dwCount);
    return true;
}

bool Read(CPacket& packet, ItemMallOpenMessage& message)
{
    FieldReader reader(packet);
    reader(message.dwCount);
    if (packet.IsShort())
        return false;
    ReadList(packet, message.items, message.dwCount);
    return true;
}

bool Read(CPacket& packet, ItemMallAddMessage& message, bool withKind)
{
    // The kind byte comes first only when withKind is set, and a short kind fails before the
    // record is read.
    if (withKind && !FieldReader(packet)(message.byKind).Whole())
        return false;
    message.item = ReadSlotted(packet);
    return message.item != nullptr;
}

bool Read(CPacket& packet, ItemChoiceMessage& message)
{
    FieldReader reader(packet);
    reader(message.byA)(message.byCount);
    if (packet.IsShort())
        return false;
    // A BYTE count caps the list at 255 entries. A pair cut short ends the list, so ids and names
    // always stay the same length, and the message still reads as true.
    for (int i = 0; i < message.byCount && BodyLeft(packet); ++i) {
        DWORD id = 0;
        std::string name;
        if (!FieldReader(packet)(id)(name).Whole())
            break;
        message.ids.push_back(id);
        message.names.push_back(std::move(name));
    }
    return true;
}
