// One item instance as the client holds it.
#pragma once

#include <string>

#include "win32/Types.h"

struct sItem {
    // Item mark: 1 quest item, 3 sold to internet cafes only, 4 recoverable; for class 9, 2 and
    // 3 mark a seal that holds monsters.
    WORD wState = 0;
    // Unique item id; requests name items by it.
    DWORD dwUid = 0;
    // Key of the item type table.
    WORD wTypeId = 0;
    // Item class 1..34 and its sub-class; the item type table's replace the message's.
    BYTE byClass = 0;
    BYTE bySubClass = 0;
    std::string strName;
    // Item type values of the item type table (int columns 6 and 13).
    BYTE byTypeFlag1 = 0;
    BYTE byTypeFlag2 = 0;
    // Type of the container the item lies in (ITEMBOX_).
    BYTE byContainerType = 0;
    // Container index and slot the item came from, for its return when a transient window closes.
    BYTE bySrcContainer = 0;
    BYTE bySrcSlot = 0;
    // Class 9: the sealed monster; non-zero when monsters are sealed.
    DWORD dwSealedPetId = 0;
    // Icon texture id of the resource packages.
    int nIconId = 0;
    // Size in grid cells, 1 or 2 each.
    BYTE byWidth = 0;
    BYTE byHeight = 0;
    // The model shown while the item lies on the ground.
    int nGroundCharId = 0;
    int nGroundMeshType = 0;
    int nGroundTextureType = 0;
    // Further type values; for equipment the worn model (character id, mesh type, texture type).
    int nTypeValue[3] = {};
};

// Completes the record from the item type table by wTypeId: 1, or 0 (unchanged) when the
// table does not have it. A name from the message is kept.
int LoadItemTypeInfo(sItem* item);
