#include "world/WorldObjectTable.h"

#include <array>

#include "world/PetManager.h"
#include "world/PlayerControlState.h"
#include "world/WorldObject.h"

// The handles exist before the table that hands them out.
std::array<CWorldObjectEntry, MAX_WORLD_OBJECTS> g_WorldObjectEntries;
CWorldObjectTable g_WorldObjectTable;
CWorldObjectEntry* g_pMyCharEntry = nullptr;
CWorldObjectEntry* g_pHoverEntry = nullptr;
CWorldObjectEntry* g_pSkillTargetEntry = nullptr;

namespace {

void ReleaseObject(CCharacter*& object)
{
    if (object == nullptr)
        return;
    if (object->bPooled != 0) {
        object->Release();
        object->bInUse = 0;
    } else {
        delete object;
    }
    object = nullptr;
}

void ForgetEntry(const CWorldObjectEntry* entry)
{
    if (g_pHoverEntry == entry)
        g_pHoverEntry = nullptr;
    if (g_pSkillTargetEntry == entry)
        g_pSkillTargetEntry = nullptr;
    // mended: a handle given to another object must not stay locked on.
    if (g_pPadLockEntry == entry)
        g_pPadLockEntry = nullptr;
    if (g_pMyCharEntry == entry)
        g_pMyCharEntry = nullptr;
}

} // namespace

CWorldObjectEntry::~CWorldObjectEntry()
{
    ForgetEntry(this);
    ReleaseObject(pObject);
}

CWorldObjectTable::CWorldObjectTable()
{
    DWORD slot = 0;
    for (CWorldObjectEntry& entry : g_WorldObjectEntries) {
        entry.dwSlot = ++slot;
        freeList.push_back(&entry);
    }
    map.reserve(MAX_WORLD_OBJECTS);
    collected.reserve(MAX_WORLD_OBJECTS);
}

CWorldObjectTable::~CWorldObjectTable() = default;

CWorldObjectEntry* CWorldObjectTable::Add(DWORD id, BYTE kind, CCharacter* object)
{
    if (freeList.empty())
        return nullptr;
    CWorldObjectEntry* entry = freeList.front();
    std::uint64_t const key = MakeObjectKey(id != 0 ? id : entry->dwSlot, kind);
    // mended: a key already mapped keeps its mapping and the handle stays free, where it was
    // taken and lost before
    if (!map.emplace(key, entry).second)
        return nullptr;
    freeList.pop_front();
    entry->dwId = id;
    entry->pObject = object;
    entry->qwKey = key;
    if (object != nullptr)
        object->dwKey = static_cast<DWORD>(key);
    return entry;
}

bool CWorldObjectTable::IsStale(const CWorldObjectEntry* entry)
{
    const CCharacter* object = entry->pObject;
    if (object == nullptr || object->bPooled == 0)
        return false;
    return object->bInUse == 0 || object->dwKey != static_cast<DWORD>(entry->qwKey);
}

void CWorldObjectTable::DropStale(CWorldObjectEntry* entry)
{
    auto const found = map.find(entry->qwKey);
    if (found != map.end() && found->second == entry)
        map.erase(found);
    // Handed out again: the object is another handle's now.
    if (entry->pObject != nullptr && entry->pObject->bInUse != 0)
        entry->pObject = nullptr;
    ReleaseEntry(entry);
}

CWorldObjectEntry* CWorldObjectTable::Find(std::uint64_t key)
{
    auto const found = map.find(key);
    if (found == map.end())
        return nullptr;
    CWorldObjectEntry* entry = found->second;
    if (entry->pObject == nullptr)
        return nullptr;
    // mended: besides a pooled object back in its pool, one handed out again under another key
    // is refused too, or it would be reached under two keys
    if (IsStale(entry)) {
        DropStale(entry);
        return nullptr;
    }
    return entry;
}

void CWorldObjectTable::Remove(CWorldObjectEntry* entry)
{
    if (entry == nullptr)
        return;
    auto const found = map.find(entry->qwKey);
    if (found != map.end() && found->second == entry)
        map.erase(found);
    ReleaseEntry(entry);
}

int CWorldObjectTable::RemoveByKey(std::uint64_t key)
{
    auto const found = map.find(key);
    if (found == map.end())
        return 0;
    CWorldObjectEntry* entry = found->second;
    map.erase(found);
    ReleaseEntry(entry);
    return 1;
}

int CWorldObjectTable::ReleaseEntry(CWorldObjectEntry* entry)
{
    ForgetEntry(entry);
    ReleaseObject(entry->pObject);
    freeList.push_back(entry);
    return 1;
}

void CWorldObjectTable::RemoveAll()
{
    for (auto& [key, entry] : map)
        ReleaseEntry(entry);
    map.clear();
}

void CWorldObjectTable::RemoveAllButOwn()
{
    // Collected first: Remove changes the map being walked.
    collected.clear();
    for (auto& [key, entry] : map) {
        // mended: the own pet's handle itself, not any object of another kind under its id
        if (entry != g_pMyCharEntry && g_PetManager.FindPet(entry->dwId) != entry)
            collected.push_back(entry);
    }
    for (CWorldObjectEntry* entry : collected)
        Remove(entry);
    collected.clear();
}

int CWorldObjectTable::ChangeKey(std::uint64_t oldId, BYTE oldKind, std::uint64_t newId, BYTE newKind)
{
    auto const found = map.find((oldId << 8) | oldKind);
    if (found == map.end())
        return 0;
    std::uint64_t const newKey = (newId << 8) | newKind;
    // mended: a new key already mapped would refuse the insert and lose the handle; nothing
    // changes instead
    if (newKey != found->first && map.contains(newKey))
        return 0;
    CWorldObjectEntry* entry = found->second;
    map.erase(found);
    entry->dwId = static_cast<DWORD>(newId);
    entry->qwKey = newKey;
    if (entry->pObject != nullptr) {
        entry->pObject->byKind = newKind;
        // mended: the object's key follows the handle's
        entry->pObject->dwKey = static_cast<DWORD>(newKey);
    }
    map.emplace(newKey, entry);
    return 1;
}

CCharacter* OwnCharacterObject()
{
    return g_pMyCharEntry != nullptr ? g_pMyCharEntry->pObject : nullptr;
}

CCharacter* FindObject(BYTE kind, DWORD id)
{
    CWorldObjectEntry* entry = g_WorldObjectTable.Find(MakeObjectKey(id, kind));
    return entry != nullptr ? entry->pObject : nullptr;
}
