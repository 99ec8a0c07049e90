// The world object registry: every object the client knows, by key (server id << 8 | kind),
// held through one of a fixed number of preallocated handles.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>

#include "win32/Types.h"

class CCharacter;

inline constexpr int MAX_WORLD_OBJECTS = 5000;

class CWorldObjectEntry {
public:
    CWorldObjectEntry() = default;
    virtual ~CWorldObjectEntry();
    CWorldObjectEntry(const CWorldObjectEntry&) = delete;
    CWorldObjectEntry& operator=(const CWorldObjectEntry&) = delete;

    DWORD dwReserved = 0;
    // 1..MAX_WORLD_OBJECTS, given once by the table.
    DWORD dwSlot = 0;
    // The server id the handle was added with (0 for local objects).
    DWORD dwId = 0;
    std::uint64_t qwKey = 0;
    CCharacter* pObject = nullptr;
};

// One table exists: it hands out the one array of handles.
class CWorldObjectTable {
public:
    CWorldObjectTable();
    ~CWorldObjectTable();
    CWorldObjectTable(const CWorldObjectTable&) = delete;
    CWorldObjectTable& operator=(const CWorldObjectTable&) = delete;

    // Maps the object under its key through the first free handle; null when every handle is
    // taken. A key already mapped keeps its mapping.
    CWorldObjectEntry* Add(DWORD id, BYTE kind, CCharacter* object);
    // Erases the handle's key, then releases it.
    void Remove(CWorldObjectEntry* entry);
    // Gives the handle back and releases its object: a pooled object returns to its pool,
    // any other is deleted. Leaves the map alone.
    int ReleaseEntry(CWorldObjectEntry* entry);
    // Releases every mapped handle and empties the map.
    void RemoveAll();

    std::size_t GetCount() const { return map.size(); }
    std::size_t GetFreeCount() const { return freeList.size(); }

private:
    std::unordered_map<std::uint64_t, CWorldObjectEntry*> map;
    std::deque<CWorldObjectEntry*> freeList;
};

extern CWorldObjectTable g_WorldObjectTable;
// The own character's handle; null until the own character is made on entering a map.
extern CWorldObjectEntry* g_pMyCharEntry;
// The handle under the mouse.
extern CWorldObjectEntry* g_pHoverEntry;
