// Pools of prebuilt characters for other players, monsters and pets, made once at start-up.
#pragma once

#include <memory>
#include <vector>

class CCharacter;

class CCharacterPool {
public:
    CCharacterPool();
    ~CCharacterPool();
    CCharacterPool(const CCharacterPool&) = delete;
    CCharacterPool& operator=(const CCharacterPool&) = delete;

    // Makes `count` characters, each pooled and not in use; false when one cannot be made.
    bool Create(int count);
    // Deletes every object the pool made (program end, while the engine still runs).
    void Destroy();

    int GetCount() const { return count; }
    CCharacter* GetObject(int index) const;

private:
    int count = 0;
    std::vector<std::unique_ptr<CCharacter>> objects;
};

extern CCharacterPool g_PlayerPool;
extern CCharacterPool g_MonsterPool;
extern CCharacterPool g_PetPool;
