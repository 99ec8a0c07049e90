// An NPC registered in the world object table, with or without its NPC record.
#pragma once

#include <gtest/gtest.h>

#include "world/NpcInfo.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace quortest {

inline void AddNpcObject(DWORD id, BYTE type, bool withRecord = true)
{
    auto* object = new CCharacter();
    object->byKind = OBJ_NPC;
    if (withRecord) {
        auto* record = new sNpcInfo;
        record->dwNpcId = id;
        record->byNpcType = type;
        object->pUserData = record;
        object->pfnFreeUserData = FreeNpcInfo;
    }
    if (g_WorldObjectTable.Add(id, OBJ_NPC, object) == nullptr) {
        delete object;
        ADD_FAILURE() << "NPC " << id << " not registered";
    }
}

} // namespace quortest
