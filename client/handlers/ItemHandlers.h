// The item replies: items entering, moving, changing and leaving the containers, the results of
// the item requests, and the items lying on the ground.
#pragma once

#include <string>

#include "win32/Types.h"

class CPacket;
class CItemContainer;
struct sItem;

// The container a location code names (0 equipment, 1 and 2 the bag pages, 20 the gathering
// pocket); null for any other code or a container not made.
CItemContainer* ContainerOfLocation(BYTE location);

// The label of a ground item: money as "<n>Jeon", a stack as "<name> <count>"; the drop list
// shows class 19 stacks by name alone.
std::string GroundItemLabel(const sItem& item, bool dropped);
// The sound of an item landing, by its class, sub-class and type.
int GroundItemDropSound(BYTE itemClass, BYTE subClass, WORD typeId);

int OnGroundItemDrop(CPacket* packet);
int OnGroundItemInfo(CPacket* packet);
int OnGroundItemInfoList(CPacket* packet);
int OnItemPickup(CPacket* packet);
int OnGroundItemRemove(CPacket* packet);
int OnGroundItemRemoveList(CPacket* packet);
int OnItemBroken(CPacket* packet);
int OnItemAdd(CPacket* packet);
int OnItemMove(CPacket* packet);
int OnItemCount(CPacket* packet);
int OnItemUseOn(CPacket* packet);
int OnSkillBook(CPacket* packet);
int OnItemDurability(CPacket* packet);
int OnItemRepair(CPacket* packet);
int OnItemRefresh(CPacket* packet);
int OnItemRepairByItem(CPacket* packet);
int OnRecallPointSet(CPacket* packet);
int OnMoneyBag(CPacket* packet);
int OnDurabilityWarning(CPacket* packet);
int OnGatherResult(CPacket* packet);
int OnItemRecover(CPacket* packet);
int OnSpecialItemRefused(CPacket* packet);
int OnPetItem(CPacket* packet);
int OnGatherPocket(CPacket* packet);
int OnItemExtract(CPacket* packet);
int OnRebirth(CPacket* packet);
