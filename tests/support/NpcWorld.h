// NPCs in the world registry for the tests of the NPC windows and menus: an object under the
// NPC's key with or without its record.
#pragma once

#include <gtest/gtest.h>

#include "world/NpcInfo.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace quortest {

// The NPC's object, registered; with a record of the id and type unless told otherwise. Null
// when the key was taken.
inline CCharacter* AddNpc(DWORD id, BYTE type, bool withRecord = true)
{
    auto* npc = new CCharacter;
    npc->byKind = OBJ_NPC;
    if (withRecord) {
        auto* record = new sNpcInfo;
        record->dwNpcId = id;
        record->byNpcType = type;
        npc->pUserData = record;
        npc->pfnFreeUserData = FreeNpcInfo;
    }
    if (g_WorldObjectTable.Add(id, OBJ_NPC, npc) == nullptr) {
        ADD_FAILURE() << "NPC " << id << " already registered";
        delete npc;
        return nullptr;
    }
    return npc;
}

} // namespace quortest
