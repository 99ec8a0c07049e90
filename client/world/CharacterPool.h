// Pools of prebuilt characters for other players, monsters and pets, made once at start-up.
#pragma once

#include <memory>
#include <vector>

class CCharacter;

class CCharacterPool {
public:
    // The last objects of a pool are never handed out.
    static constexpr int kReserved = 5;

    CCharacterPool();
    ~CCharacterPool();
    CCharacterPool(const CCharacterPool&) = delete;
    CCharacterPool& operator=(const CCharacterPool&) = delete;

    // Makes `count` characters, each pooled and not in use; false when one cannot be made.
    bool Create(int count);
    // Deletes every object the pool made (program end, while the engine still runs).
    void Destroy();
    // The next free object, reset and marked in use; null when the usable part of the pool
    // (all but the last kReserved) has none free.
    CCharacter* Acquire();
    // Marks every object free but those kept (the own pets); their handles stay mapped.
    void ReleaseAll();

    int GetCount() const { return count; }
    CCharacter* GetObject(int index) const;

private:
    int count = 0;
    // Where the next search starts.
    int ringIndex = 0;
    std::vector<std::unique_ptr<CCharacter>> objects;
};

extern CCharacterPool g_PlayerPool;
extern CCharacterPool g_MonsterPool;
extern CCharacterPool g_PetPool;
