#include "interface/ItemContainer.h"

#include "interface/Item.h"

CItemContainer::~CItemContainer()
{
    for (sItem* item : vecItems)
        delete item;
}

int CItemContainer::SetItem(BYTE slot, sItem* item)
{
    if (slot >= vecItems.size())
        return 0;
    if (item != nullptr) {
        LoadItemTypeInfo(item);
        item->byContainerType = byType;
        item->bySlot = slot;
    }
    vecItems[slot] = item;
    return 1;
}
