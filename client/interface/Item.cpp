#include "interface/Item.h"

#include "data/IndexTable.h"

int LoadItemTypeInfo(sItem* item)
{
    if (item == nullptr)
        return 0;
    const sIndexRecord* row = g_idxItemType.Find(item->wTypeId);
    if (row == nullptr)
        return 0;
    item->nIconId = row->GetInt(1);
    item->byWidth = static_cast<BYTE>(row->GetInt(2));
    item->byHeight = static_cast<BYTE>(row->GetInt(3));
    item->byClass = static_cast<BYTE>(row->GetInt(4));
    item->bySubClass = static_cast<BYTE>(row->GetInt(5));
    item->byTypeFlag1 = static_cast<BYTE>(row->GetInt(6));
    item->nGroundCharId = row->GetInt(7);
    item->nGroundMeshType = row->GetInt(8);
    item->nGroundTextureType = row->GetInt(9);
    for (int i = 0; i < 3; ++i)
        item->nTypeValue[i] = row->GetInt(10 + i);
    item->byTypeFlag2 = static_cast<BYTE>(row->GetInt(13));
    if (item->strName.empty())
        item->strName = row->GetString(0);
    return 1;
}
