// The rules the world object registry keeps between messages. Returns a description of the
// first broken rule, empty when all hold; the tests and the handler fuzz target share it.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "world/PetManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace WorldRegistry {

inline std::string Describe(const CWorldObjectEntry* entry)
{
    std::ostringstream text;
    text << "handle " << entry->dwSlot << " (id " << entry->dwId << ", key " << entry->qwKey << ")";
    return text.str();
}

inline std::string Check(const CWorldObjectTable& table = g_WorldObjectTable, const CPetManager& pets = g_PetManager)
{
    std::unordered_set<const CWorldObjectEntry*> mapped;
    // The object each live (not stale) handle holds, so that none is reached twice.
    std::unordered_map<const CCharacter*, const CWorldObjectEntry*> holders;
    for (const auto& [key, entry] : table.GetEntries()) {
        if (entry == nullptr)
            return "a key maps no handle";
        if (!mapped.insert(entry).second)
            return Describe(entry) + " is mapped under two keys";
        if (entry->qwKey != key)
            return Describe(entry) + " is mapped under another key than its own";
        const CCharacter* object = entry->pObject;
        if (object == nullptr)
            continue;
        // A pool reset leaves handles mapped until they are met; only pooled objects go stale.
        if (CWorldObjectTable::IsStale(entry))
            continue;
        if (object->dwKey != static_cast<DWORD>(entry->qwKey))
            return Describe(entry) + " holds an object whose key differs";
        if (!holders.emplace(object, entry).second)
            return Describe(entry) + " holds an object another handle holds";
    }
    std::unordered_set<const CWorldObjectEntry*> free;
    for (const CWorldObjectEntry* entry : table.GetFreeList()) {
        if (!free.insert(entry).second)
            return Describe(entry) + " is twice on the free list";
        if (mapped.contains(entry))
            return Describe(entry) + " is both mapped and free";
    }
    if (mapped.size() + free.size() != static_cast<std::size_t>(MAX_WORLD_OBJECTS)) {
        std::ostringstream text;
        text << mapped.size() << " mapped and " << free.size() << " free handles, not " << MAX_WORLD_OBJECTS;
        return text.str();
    }
    for (const auto& [id, entry] : pets.GetPets()) {
        auto const found = table.GetEntries().find(MakeObjectKey(id, OBJ_PET));
        if (found == table.GetEntries().end() || found->second != entry)
            return "pet " + std::to_string(id) + " is not mapped under its id as a pet";
    }
    const std::pair<const char*, const CWorldObjectEntry*> globals[] = {{"the own character's", g_pMyCharEntry},
                                                                        {"the hovered", g_pHoverEntry},
                                                                        {"the skill target's", g_pSkillTargetEntry}};
    for (const auto& [name, entry] : globals) {
        if (entry != nullptr && !mapped.contains(entry))
            return std::string(name) + " handle is not mapped";
    }
    return {};
}

} // namespace WorldRegistry
