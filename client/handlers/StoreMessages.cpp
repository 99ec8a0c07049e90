/*
 * Reads the personal store's messages. A goods record is a slot byte, an item read through
 * ReadItem, then a DWORD price, and goods lists take such records up to their count byte. The
 * set-up and view messages return true as soon as their result rules out a body, and a goods list
 * cut short ends the list without making the message false.
 */
#include "handlers/StoreMessages.h"

#include "handlers/HandlerSupport.h"
#include "net/Packet.h"

namespace {

// Reads goods records while the body holds them, at most count.
void ReadGoodsList(CPacket& packet, std::vector<std::unique_ptr<sItem>>& goods, int count)
{
    // The first record that fails ends the list; records read before it stay.
    for (int i = 0; i < count && BodyLeft(packet); ++i) {
        std::unique_ptr<sItem> item = ReadGoods(packet);
        if (item == nullptr)
            return;
        goods.push_back(std::move(item));
    }
}

} // namespace

std::unique_ptr<sItem> ReadGoods(CPacket& packet)
{
    // Null when the slot or the price is cut short; a half-read item is freed with its unique_ptr.
    BYTE slot = 0;
    if (!FieldReader(packet)(slot).Whole())
        return nullptr;
    auto item = std::make_unique<sItem>();
    ReadItem(item.get(), packet);
    DWORD price = 0;
    if (!FieldReader(packet)(price).Whole())
        return nullptr;
    item->bySlot = slot;
    item->dwPrice = price;
    return item;
}

bool Read(CPacket& packet, StoreSetupMessage& message)
{
    FieldReader reader(packet);
    if (!reader(message.byResult).Whole())
        return false;
    // Results 1 to 3 carry nothing the handler reads.
    if (message.byResult >= 1 && message.byResult <= 3)
        return true;
    // A DWORD and a byte before the name are skipped.
    reader.Skip<DWORD>().Skip<BYTE>()(message.strName)(message.strPhrase)(message.dwSales)(message.wTime)(
        message.byCount);
    if (!reader.Whole())
        return false;
    // The goods list never changes the result once the header was whole.
    ReadGoodsList(packet, message.goods, message.byCount);
    return true;
}

bool Read(CPacket& packet, StoreViewMessage& message)
{
    FieldReader reader(packet);
    if (!reader(message.byResult).Whole())
        return false;
    if (message.byResult != 0)
        return true;
    if (!reader.Skip<DWORD>()(message.byCount).Whole())
        return false;
    ReadGoodsList(packet, message.goods, message.byCount);
    return true;
}

bool Read(CPacket& packet, StoreItemAddMessage& message)
{
    FieldReader reader(packet);
    // Here result, slot and price come before the item, unlike a goods record; they are copied
    // onto the item only after ReadItem leaves the packet not short.
    if (!reader(message.byResult)(message.bySlot)(message.dwPrice).Whole())
        return false;
    auto item = std::make_unique<sItem>();
    ReadItem(item.get(), packet);
    if (packet.IsShort())
        return false;
    item->bySlot = message.bySlot;
    item->dwPrice = message.dwPrice;
    message.item = std::move(item);
    return true;
}

bool Read(CPacket& packet, StoreWithdrawMessage& m)
{
    m = StoreWithdrawMessage{};
    FieldReader reader(packet);
    // A body that gives result 0 without every amount and the guild name makes the message false.
    if (!reader(m.result).Whole())
        return false;
    // Only result 0 reports the amounts.
    return m.result != 0 || reader(m.earned)(m.fee)(m.guildShare)(m.guildName).Whole();
}
