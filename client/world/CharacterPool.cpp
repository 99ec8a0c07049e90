/*
 * Keeps three global pools of characters built up front by Create and owned as unique pointers.
 * Acquire moves a ring cursor over the usable objects looking for one not in use, and ReleaseAll
 * frees all but those flagged to keep.
 */
#include "world/CharacterPool.h"

#include <new>

#include "world/WorldObject.h"

CCharacterPool g_PlayerPool;
CCharacterPool g_MonsterPool;
CCharacterPool g_PetPool;

CCharacterPool::CCharacterPool() = default;
CCharacterPool::~CCharacterPool() = default;

bool CCharacterPool::Create(int newCount)
{
    // Any earlier objects are deleted first, so a negative or failed Create leaves an empty pool
    // with count 0.
    Destroy();
    if (newCount < 0)
        return false;
    try {
        objects.reserve(static_cast<std::size_t>(newCount));
        for (int i = 0; i < newCount; ++i) {
            auto object = std::make_unique<CCharacter>();
            object->bInUse = 0;
            object->bPooled = 1;
            objects.push_back(std::move(object));
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    count = newCount;
    return true;
}

void CCharacterPool::Destroy()
{
    objects.clear();
    count = 0;
    ringIndex = 0;
}

CCharacter* CCharacterPool::Acquire()
{
    for (int look = 0; look < count; ++look) {
        // With count 20 the cursor wraps at 15, so objects 15 to 19 are never returned; the loop
        // still makes count tries.
        if (ringIndex >= count - kReserved)
            ringIndex = 0;
        CCharacter* object = objects[static_cast<std::size_t>(ringIndex)].get();
        ++ringIndex;
        if (object->bInUse != 0)
            continue;
        // mended: an object a pool reset marked free was never released; its parts, effect
        // pairs and record would be forgotten by Reset while the engine still holds them
        object->Release();
        object->Reset();
        object->bInUse = 1;
        return object;
    }
    return nullptr;
}

void CCharacterPool::ReleaseAll()
{
    for (const std::unique_ptr<CCharacter>& object : objects) {
        if (object->bKeep == 0)
            object->bInUse = 0;
    }
}

CCharacter* CCharacterPool::GetObject(int index) const
{
    // The bounds come from the vector, so reserved objects can be reached here even though Acquire
    // never hands them out.
    if (index < 0 || index >= static_cast<int>(objects.size()))
        return nullptr;
    return objects[static_cast<std::size_t>(index)].get();
}
