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
}

CCharacter* CCharacterPool::GetObject(int index) const
{
    if (index < 0 || index >= static_cast<int>(objects.size()))
        return nullptr;
    return objects[static_cast<std::size_t>(index)].get();
}
