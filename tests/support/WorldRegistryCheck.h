// The rules the world object registry keeps between messages. Returns a description of the
// first broken rule, empty when all hold; the tests and the handler fuzz target share it.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "world/PetManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

// The fuzz targets run the check after every input: its loop over every handle guides no
// search, so the fuzzer's instrumentation leaves it out.
#if defined(__clang__)
#define WORLD_REGISTRY_UNTRACED __attribute__((no_sanitize("coverage")))
#else
#define WORLD_REGISTRY_UNTRACED
#endif

namespace WorldRegistry {

inline std::string Describe(const CWorldObjectEntry* entry)
{
    std::ostringstream text;
    text << "handle " << entry->dwSlot << " (id " << entry->dwId << ", key " << entry->qwKey << ")";
    return text.str();
}

WORLD_REGISTRY_UNTRACED inline std::string Check(const CWorldObjectTable& table = g_WorldObjectTable,
                                                 const CPetManager& pets = g_PetManager)
{
    // What each handle was seen as, by its slot (1..MAX_WORLD_OBJECTS): the table hands out
    // only those, so a flat array does without hashing every free handle.
    enum Seen : std::uint8_t { kUnseen, kMapped, kFree };
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(MAX_WORLD_OBJECTS) + 1, kUnseen);
    const auto hasSlot = [](const CWorldObjectEntry* entry) {
        return entry->dwSlot >= 1 && entry->dwSlot <= static_cast<DWORD>(MAX_WORLD_OBJECTS);
    };
    std::size_t mapped = 0;
    std::size_t free = 0;
    // The object each live (not stale) handle holds, so that none is reached twice.
    std::unordered_map<const CCharacter*, const CWorldObjectEntry*> holders;
    for (const auto& [key, entry] : table.GetEntries()) {
        if (entry == nullptr)
            return "a key maps no handle";
        if (!hasSlot(entry))
            return Describe(entry) + " is not a handle of the table";
        std::uint8_t& mark = seen[entry->dwSlot];
        if (mark != kUnseen)
            return Describe(entry) + " is mapped under two keys";
        mark = kMapped;
        ++mapped;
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
    for (const CWorldObjectEntry* entry : table.GetFreeList()) {
        if (!hasSlot(entry))
            return Describe(entry) + " is not a handle of the table";
        std::uint8_t& mark = seen[entry->dwSlot];
        if (mark == kFree)
            return Describe(entry) + " is twice on the free list";
        if (mark == kMapped)
            return Describe(entry) + " is both mapped and free";
        mark = kFree;
        ++free;
    }
    if (mapped + free != static_cast<std::size_t>(MAX_WORLD_OBJECTS)) {
        std::ostringstream text;
        text << mapped << " mapped and " << free << " free handles, not " << MAX_WORLD_OBJECTS;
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
        if (entry != nullptr && (!hasSlot(entry) || seen[entry->dwSlot] != kMapped))
            return std::string(name) + " handle is not mapped";
    }
    return {};
}

} // namespace WorldRegistry
