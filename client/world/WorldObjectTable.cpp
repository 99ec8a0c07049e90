#include "world/WorldObjectTable.h"

#include <array>

#include "world/WorldObject.h"

// The handles exist before the table that hands them out.
std::array<CWorldObjectEntry, MAX_WORLD_OBJECTS> g_WorldObjectEntries;
CWorldObjectTable g_WorldObjectTable;
CWorldObjectEntry* g_pMyCharEntry = nullptr;
CWorldObjectEntry* g_pHoverEntry = nullptr;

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

} // namespace

CWorldObjectEntry::~CWorldObjectEntry()
{
    if (g_pHoverEntry == this)
        g_pHoverEntry = nullptr;
    if (g_pMyCharEntry == this)
        g_pMyCharEntry = nullptr;
    ReleaseObject(pObject);
}

CWorldObjectTable::CWorldObjectTable()
{
    DWORD slot = 0;
    for (CWorldObjectEntry& entry : g_WorldObjectEntries) {
        entry.dwSlot = ++slot;
        freeList.push_back(&entry);
    }
}

CWorldObjectTable::~CWorldObjectTable() = default;

CWorldObjectEntry* CWorldObjectTable::Add(DWORD id, BYTE kind, CCharacter* object)
{
    if (freeList.empty())
        return nullptr;
    CWorldObjectEntry* entry = freeList.front();
    freeList.pop_front();
    entry->dwId = id;
    entry->pObject = object;
    std::uint64_t const owner = id != 0 ? id : entry->dwSlot;
    entry->qwKey = (owner << 8) | kind;
    if (object != nullptr)
        object->dwKey = static_cast<DWORD>(entry->qwKey);
    map.emplace(entry->qwKey, entry);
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

int CWorldObjectTable::ReleaseEntry(CWorldObjectEntry* entry)
{
    if (g_pHoverEntry == entry)
        g_pHoverEntry = nullptr;
    if (g_pMyCharEntry == entry)
        g_pMyCharEntry = nullptr;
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
