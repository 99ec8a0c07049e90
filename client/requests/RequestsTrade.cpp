// Requests of NPC shops, player trade, the stash, the Item Mall storage, the lucky tag lottery
// and the personal stores.
#include "interface/LocalPlayer.h"
#include "net/Opcodes.h"
#include "requests/RequestWriter.h"
#include "requests/Requests.h"

using requests::Send;

namespace {

// The trade window's own grid as the server numbers it.
constexpr BYTE kTradeGrid = 3;

// This is the shared slot, uid, target slot and target uid layout of the Item Mall, stash and
// store-add requests. Only the opcode differs between them.
void SendStorageMove(WORD opcode, BYTE slot, DWORD itemUid, BYTE targetSlot, DWORD targetUid)
{
    Send(opcode, slot, itemUid, targetSlot, targetUid);
}

} // namespace

void SendNpcBuy(DWORD npcId, DWORD itemType, DWORD amount, BYTE shopPage, BYTE shopSlot, BYTE bagContainer,
                BYTE bagSlot)
{
    // The fields are the NPC, item type and amount, then the shop page and slot, then the bag
    // container and slot that receive the item.
    Send(CS_NPC_BUY, npcId, itemType, amount, shopPage, shopSlot, bagContainer, bagSlot);
    // kept: set whether or not the gate sent it; the reply or the next keep-alive clears it.
    g_LocalPlayer.bItemTransactionPending = 1;
}

void SendNpcSell(DWORD npcId, DWORD itemUid, BYTE container, BYTE slot)
{
    // The container and slot give where the sold item lies.
    Send(CS_NPC_SELL, npcId, itemUid, container, slot);
}

void SendItemMallOpen(DWORD npcId)
{
    Send(CS_ITEM_MALL_OPEN, npcId);
}

void SendItemMallTake(DWORD ownId, DWORD itemUid, BYTE storageSlot, BYTE bagContainer, BYTE bagSlot, DWORD value)
{
    // Own id comes first, then the item, its storage slot and the bag container and slot it goes
    // to.
    Send(CS_ITEM_MALL_TAKE, ownId, itemUid, storageSlot, bagContainer, bagSlot, value);
}

void SendItemMallMove(BYTE slot, DWORD itemUid, BYTE targetSlot, DWORD targetUid)
{
    SendStorageMove(CS_ITEM_MALL_MOVE, slot, itemUid, targetSlot, targetUid);
}

void SendTradeRequest(BYTE step, DWORD askingId, DWORD askedId)
{
    // The step byte leads, followed by the asking and asked ids.
    Send(CS_TRADE_REQUEST, step, askingId, askedId);
}

// The third argument and the partner id are ignored. The grid written is always kTradeGrid, and
// the partner is read from the player record.
void SendTradeAddItem(BYTE srcContainer, BYTE srcSlot, BYTE /*always3*/, BYTE targetSlot, DWORD itemUid, DWORD count,
                      DWORD /*partnerId*/)
{
    // The player dealt with is the one last clicked, as the player record holds it.
    const DWORD dealtWithId = g_LocalPlayer.dwMenuTargetId;
    // With no player clicked (id 0) the item is not offered and nothing is sent.
    if (dealtWithId == 0)
        return;
    Send(CS_TRADE_ADD_ITEM, srcContainer, srcSlot, kTradeGrid, targetSlot, itemUid, count, dealtWithId);
}

void SendTradeRemoveItem(BYTE srcContainer, BYTE srcSlot, BYTE dstContainer, BYTE dstSlot, DWORD itemUid,
                         DWORD /*count*/)
{
    // The count argument is not sent. The last field is the player record's dwRequesterId rather
    // than any argument.
    Send(CS_TRADE_REMOVE_ITEM, srcContainer, srcSlot, dstContainer, dstSlot, itemUid, g_LocalPlayer.dwRequesterId);
}

void SendTradeAction(BYTE action, DWORD partnerId)
{
    // The action byte comes ahead of the partner id.
    Send(CS_TRADE_ACTION, action, partnerId);
}

void SendStashOpen(DWORD npcId)
{
    Send(CS_STASH_OPEN, npcId);
}

void SendStashPut(DWORD ownId, DWORD itemUid, BYTE bagContainer, BYTE bagSlot, BYTE stashSlot, DWORD count)
{
    // The stash slot is written between the bag position and the count, unlike the take request,
    // which starts its position fields with the stash slot.
    Send(CS_STASH_PUT, ownId, itemUid, bagContainer, bagSlot, stashSlot, count);
}

void SendStashTake(DWORD ownId, DWORD itemUid, BYTE stashSlot, BYTE bagContainer, BYTE bagSlot, DWORD value)
{
    Send(CS_STASH_TAKE, ownId, itemUid, stashSlot, bagContainer, bagSlot, value);
}

void SendStashMove(BYTE slot, DWORD itemUid, BYTE targetSlot, DWORD targetUid)
{
    // This has the same layout as the Item Mall move, sent under the stash opcode.
    SendStorageMove(CS_STASH_MOVE, slot, itemUid, targetSlot, targetUid);
}

void SendTradeMoneyAdd(DWORD partnerId, DWORD amount)
{
    // The money add and money remove requests share the partner-then-amount layout.
    Send(CS_TRADE_MONEY_ADD, partnerId, amount);
}

void SendTradeMoneyRemove(DWORD partnerId, DWORD amount)
{
    Send(CS_TRADE_MONEY_REMOVE, partnerId, amount);
}

void SendLuckyTagBuy(BYTE number1, BYTE number2, BYTE number3, BYTE number4)
{
    // The four chosen numbers are written in the order given.
    Send(CS_LUCKY_TAG_BUY, number1, number2, number3, number4);
}

void SendLuckyTagPrize()
{
    Send(CS_LUCKY_TAG_PRIZE);
}

void SendLuckyTagResults(BYTE draw)
{
    Send(CS_LUCKY_TAG_RESULTS, draw);
}

void SendLuckyTagCheck(DWORD tagUid, BYTE container, BYTE slot)
{
    // The tag is located by uid, container and slot. The claim request adds one DWORD after these.
    Send(CS_LUCKY_TAG_CHECK, tagUid, container, slot);
}

void SendLuckyTagClaim(DWORD tagUid, BYTE container, BYTE slot, DWORD value)
{
    Send(CS_LUCKY_TAG_CLAIM, tagUid, container, slot, value);
}

void SendItemChoice()
{
    Send(CS_ITEM_CHOICE);
}

void SendMinigame()
{
    Send(CS_MINIGAME);
}

void SendStoreSetPhrase(std::string title, std::string phrase)
{
    // The title is written before the phrase.
    Send(CS_STORE_SET_PHRASE, title, phrase);
}

void SendStoreAddItem(BYTE bagSlot, DWORD itemUid, BYTE storeSlot, DWORD storeItemUid)
{
    // The store add reuses the storage move layout, with the bag slot and uid as the source and
    // the store slot and uid as the target.
    SendStorageMove(CS_STORE_ADD_ITEM, bagSlot, itemUid, storeSlot, storeItemUid);
}

void SendStoreSetPrice(BYTE bagContainer, BYTE slot, DWORD itemUid, BYTE storeSlot, DWORD price)
{
    // Unlike the add request, this one names the bag container before the slot and ends with the
    // price.
    Send(CS_STORE_SET_PRICE, bagContainer, slot, itemUid, storeSlot, price);
}

void SendStoreRemoveItem(BYTE storeSlot, DWORD itemUid, BYTE bagContainer, BYTE bagSlot)
{
    Send(CS_STORE_REMOVE_ITEM, storeSlot, itemUid, bagContainer, bagSlot);
}

void SendStoreOpen(BYTE mode)
{
    Send(CS_STORE_OPEN, mode);
}

void SendStoreWithdraw(DWORD value)
{
    Send(CS_STORE_WITHDRAW, value);
}

void SendStoreView(DWORD ownerId)
{
    Send(CS_STORE_VIEW, ownerId);
}

void SendStoreBuy(DWORD ownerId, BYTE storeSlot, DWORD itemUid, BYTE bagContainer, BYTE bagSlot, DWORD price)
{
    // The owner leads, then the store slot and item, the bag position to receive it, and the
    // price.
    Send(CS_STORE_BUY, ownerId, storeSlot, itemUid, bagContainer, bagSlot, price);
}
