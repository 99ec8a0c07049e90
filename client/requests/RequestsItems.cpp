// Requests of ground items, item moves and use, repairs, imbuing, the money bag, combining and mail.
#include <unordered_map>

#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "net/Opcodes.h"
#include "requests/RequestWriter.h"
#include "requests/Requests.h"

using requests::IsCellInMap;
using requests::Send;
using requests::WriteField;
using requests::WriteFields;

namespace {

constexpr DWORD kMoneyItemCode = 20042;
// The combining window's grid: its index among the player's containers and its cell count.
constexpr int kCombineContainer = 14;
constexpr int kCombineCells = 24;

// Walks the combining grid and calls `take` once for every item on it. The grid reports an
// item for each cell it covers; a larger item is taken at the cell where its cells are all
// counted (and at any further cell of the same id).
template<typename Take> void ForEachCombineItem(const CItemContainer& grid, Take take)
{
    std::unordered_map<DWORD, int> cellsMet;
    for (int cell = 0; cell < kCombineCells; ++cell) {
        const sItem* item = grid.GetItem(cell);
        if (item == nullptr)
            continue;
        if (item->byWidth == 1 && item->byHeight == 1) {
            take(*item);
            continue;
        }
        const int met = ++cellsMet[item->dwUid];
        if (met >= item->byWidth * item->byHeight)
            take(*item);
    }
}

// The prefix fields, then the count and one entry per item of the combining grid.
template<typename... Prefix> void SendCombineList(WORD opcode, const Prefix&... prefix)
{
    const CItemContainer* grid = g_LocalPlayer.pContainer[kCombineContainer];
    if (grid == nullptr)
        return;
    // Both walks apply the same rule, so the count always matches the entries.
    int count = 0;
    ForEachCombineItem(*grid, [&count](const sItem&) { ++count; });

    CPacket packet;
    packet.SetOpcode(opcode);
    WriteFields(packet, prefix..., static_cast<BYTE>(count));
    ForEachCombineItem(*grid, [&packet](const sItem& item) {
        WriteFields(packet, item.dwUid, static_cast<BYTE>(item.bySrcContainer + 1), item.bySrcSlot);
    });
    SendPacket(&packet);
}

void SendItemTransfer(WORD opcode, BYTE srcContainer, BYTE srcSlot, DWORD itemUid, BYTE dstContainer, BYTE dstSlot,
                      DWORD value)
{
    Send(opcode, srcContainer, srcSlot, itemUid, dstContainer, dstSlot, value);
}

} // namespace

void SendItemPickup(DWORD first, DWORD itemUid, WORD x, WORD z, BYTE /*always255*/, DWORD second, DWORD count)
{
    if (!IsCellInMap(x, z))
        return;
    Send(CS_ITEM_PICKUP, first, itemUid, x, z, BYTE{255}, second, count);
}

void SendItemDrop(BYTE container, BYTE slot, DWORD itemUid, WORD x, WORD z, BYTE height, DWORD value)
{
    // kept: no position check; the drop point is a random offset round the player.
    Send(CS_ITEM_DROP, container, slot, itemUid, x, z, height, value);
}

void SendItemMove(BYTE srcContainer, BYTE srcSlot, DWORD itemUid, BYTE dstContainer, BYTE dstSlot, DWORD value)
{
    SendItemTransfer(CS_ITEM_MOVE, srcContainer, srcSlot, itemUid, dstContainer, dstSlot, value);
}

void SendItemMerge(BYTE srcContainer, BYTE srcSlot, DWORD itemUid, BYTE dstContainer, BYTE dstSlot, DWORD value)
{
    SendItemTransfer(CS_ITEM_MERGE, srcContainer, srcSlot, itemUid, dstContainer, dstSlot, value);
}

void SendItemSplit(BYTE srcContainer, BYTE srcSlot, DWORD itemUid, BYTE dstContainer, BYTE dstSlot, DWORD amount)
{
    SendItemTransfer(CS_ITEM_SPLIT, srcContainer, srcSlot, itemUid, dstContainer, dstSlot, amount);
}

void SendItemUse(BYTE container, BYTE slot, DWORD itemUid)
{
    Send(CS_ITEM_USE, container, slot, itemUid);
}

void SendItemUseOn(BYTE container, BYTE slot, DWORD itemUid, BYTE targetKind, DWORD targetId)
{
    Send(CS_ITEM_USE_ON, container, slot, itemUid, targetKind, targetId);
}

void SendItemRepair(DWORD itemUid, BYTE container, BYTE slot)
{
    // The reply's handler finds the repaired item here.
    g_LocalPlayer.byPendingItemPage = container;
    if (container == 0)
        g_LocalPlayer.byPendingItemSlot = slot;
    Send(CS_ITEM_REPAIR, itemUid, container, slot);
}

void SendMoneyDrop(DWORD /*itemCode*/, WORD x, WORD z, BYTE height, DWORD amount)
{
    if (!IsCellInMap(x, z))
        return;
    Send(CS_MONEY_DROP, kMoneyItemCode, x, z, height, amount);
}

void SendGroundItemInfoList(DWORD mapId, const DWORD* itemIds, int count)
{
    requests::SendInfoList(CS_GROUND_ITEM_INFO_LIST, mapId, itemIds, count);
}

void SendImbuePut(DWORD itemUid, BYTE container, BYTE slot)
{
    Send(CS_IMBUE_PUT, itemUid, container, slot);
    // kept: set whether or not the gate sent it; the reply or the next keep-alive clears it.
    g_LocalPlayer.bItemTransactionPending = 1;
}

void SendImbue(DWORD npcId, DWORD itemUid, BYTE container0, BYTE slot0, DWORD uid1, BYTE container1, BYTE slot1,
               DWORD uid2, BYTE container2, BYTE slot2, DWORD uid3, BYTE container3, BYTE slot3)
{
    Send(CS_IMBUE, npcId, itemUid, container0, slot0, uid1, container1, slot1, uid2, container2, slot2, uid3,
         container3, slot3);
}

void SendItemRepairByItem(DWORD itemUid, BYTE container, BYTE slot, DWORD repairUid, BYTE repairContainer,
                          BYTE repairSlot)
{
    Send(CS_ITEM_REPAIR_BY_ITEM, itemUid, container, slot, repairUid, repairContainer, repairSlot);
}

void SendRecallPointSet(BYTE /*always1*/, DWORD charmUid, BYTE container, BYTE slot)
{
    Send(CS_RECALL_POINT_SET, BYTE{1}, charmUid, container, slot);
}

void SendMoneyBag(BYTE mode, DWORD bagUid, BYTE container, BYTE slot, DWORD amount)
{
    Send(CS_MONEY_BAG, mode, bagUid, container, slot, amount);
}

void SendMailSend(std::string recipient, std::string title, std::string text, BYTE byte1, BYTE byte2)
{
    Send(CS_MAIL_SEND, recipient, title, text, byte1, byte2);
}

void SendMailRead(DWORD mailId)
{
    Send(CS_MAIL_READ, mailId);
}

void SendMailDelete(DWORD mailId)
{
    Send(CS_MAIL_DELETE, mailId);
}

void SendCombine(BYTE /*unused*/)
{
    SendCombineList(CS_COMBINE);
}

void SendCombineKind25(BYTE /*unused*/)
{
    SendCombineList(CS_COMBINE_KIND25);
}

void SendCombineMode(BYTE mode)
{
    SendCombineList(CS_COMBINE_MODE, mode);
}

void SendItemRecover(BYTE choice, DWORD itemUid)
{
    Send(CS_ITEM_RECOVER, choice, itemUid);
}

void SendCombineEvent(DWORD value)
{
    SendCombineList(CS_COMBINE_EVENT, value);
}

void SendCombineKind18(DWORD value)
{
    SendCombineList(CS_COMBINE_KIND18, value);
}

void SendGatherPocket(BYTE container, BYTE slot, DWORD itemUid, BYTE value)
{
    Send(CS_GATHER_POCKET, container, slot, itemUid, value);
}

void SendItemExtract(BYTE slot, DWORD itemUid, BYTE bagContainer, BYTE value)
{
    Send(CS_ITEM_EXTRACT, slot, itemUid, bagContainer, value);
}

void SendCombineSpecial(DWORD itemCode)
{
    SendCombineList(CS_COMBINE_SPECIAL, itemCode);
}

void SendCombineKind29(DWORD value)
{
    SendCombineList(CS_COMBINE_KIND29, value);
}

void SendRebirth(BYTE container, BYTE slot, DWORD itemUid)
{
    Send(CS_REBIRTH, container, slot, itemUid);
}
