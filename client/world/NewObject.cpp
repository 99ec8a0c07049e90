/*
 * Takes a character object from the pool or makes one, then registers it in the world object
 * table, undoing the take when it is refused.
 */
#include "world/NewObject.h"

#include "world/CharacterPool.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

NewObject TakeObject(CCharacterPool& pool)
{
    NewObject made;
    made.object = pool.Acquire();
    if (made.object == nullptr) {
        made.owned = std::make_unique<CCharacter>();
        made.object = made.owned.get();
    }
    return made;
}

CWorldObjectEntry* Register(DWORD id, BYTE kind, NewObject& made)
{
    CWorldObjectEntry* entry = g_WorldObjectTable.Add(id, kind, made.object);
    if (entry != nullptr) {
        // Accepted: release keeps the unique_ptr from deleting the object the table now points to.
        made.owned.release();
        return entry;
    }
    if (made.owned == nullptr) {
        made.object->Release();
        made.object->bInUse = 0;
    }
    return nullptr;
}
