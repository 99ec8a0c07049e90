// The world object registry: every object the client knows, by key (server id << 8 | kind),
// held through one of a fixed number of preallocated handles.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "win32/Types.h"

class CCharacter;

inline constexpr int MAX_WORLD_OBJECTS = 5000;

// The registry key of a server object: in 64 bits, since player ids from 400,000,000 up do not
// fit 32 bits once shifted.
constexpr std::uint64_t MakeObjectKey(DWORD id, BYTE kind)
{
    return (static_cast<std::uint64_t>(id) << 8) | kind;
}

class CWorldObjectEntry {
public:
    CWorldObjectEntry() = default;
    // Releases its object as ReleaseEntry does.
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
    using Map = std::unordered_map<std::uint64_t, CWorldObjectEntry*>;

    CWorldObjectTable();
    ~CWorldObjectTable();
    CWorldObjectTable(const CWorldObjectTable&) = delete;
    CWorldObjectTable& operator=(const CWorldObjectTable&) = delete;

    // Maps the object under its key through the first free handle. Null when every handle is
    // taken or the key is already mapped (the old mapping stays, the handle goes back and the
    // object is left to the caller).
    CWorldObjectEntry* Add(DWORD id, BYTE kind, CCharacter* object);
    // The handle mapped under the key; null for none, for a handle without an object, and for
    // a stale handle, which is dropped on the way.
    CWorldObjectEntry* Find(std::uint64_t key);
    // Erases the handle's key, then releases it.
    void Remove(CWorldObjectEntry* entry);
    // Remove of the handle mapped under the key: 1, or 0 when none is.
    int RemoveByKey(std::uint64_t key);
    // Gives the handle back and releases its object: a pooled object returns to its pool,
    // any other is deleted. Leaves the map alone.
    int ReleaseEntry(CWorldObjectEntry* entry);
    // Releases every mapped handle and empties the map.
    void RemoveAll();
    // Removes every handle but the own character's and the own pets' (a map change).
    void RemoveAllButOwn();
    // Moves the handle of (oldId, oldKind) to (newId, newKind), the object's kind and key
    // with it; 0 when the old key is not mapped or the new one already is.
    int ChangeKey(std::uint64_t oldId, BYTE oldKind, std::uint64_t newId, BYTE newKind);

    // A mapped handle whose pooled object went back to its pool while the handle stayed
    // mapped: the object is free, or was handed out again and now answers to another key.
    static bool IsStale(const CWorldObjectEntry* entry);
    // Unmaps a stale handle and gives it back; an object still in use belongs to another
    // handle now and is left alone, a free one is released.
    void DropStale(CWorldObjectEntry* entry);

    // The mapped handles in the map's order, and the free list, to look at.
    const Map& GetEntries() const { return map; }
    const std::deque<CWorldObjectEntry*>& GetFreeList() const { return freeList; }
    std::size_t GetCount() const { return map.size(); }
    std::size_t GetFreeCount() const { return freeList.size(); }

private:
    Map map;
    std::deque<CWorldObjectEntry*> freeList;
    // Reused by RemoveAllButOwn.
    std::vector<CWorldObjectEntry*> collected;
};

extern CWorldObjectTable g_WorldObjectTable;
// The own character's handle; null until the own character is made on entering a map.
extern CWorldObjectEntry* g_pMyCharEntry;
// The handle under the mouse.
extern CWorldObjectEntry* g_pHoverEntry;
// The handle a martial art that needs a second target was used on.
extern CWorldObjectEntry* g_pSkillTargetEntry;

// Asks the server about an object the registry does not hold, unless the own character is
// farther than 150 from its cell: 1 when asked (or a kind that is never asked about), 0 when
// too far.
int RequestObjectInfoIfNear(BYTE kind, DWORD id, WORD x, WORD z);

// The own character's object; null before it exists.
CCharacter* OwnCharacterObject();
// The object registered under (id, kind); null when there is none.
CCharacter* FindObject(BYTE kind, DWORD id);
// The object a server message names at cell (x, z). One not registered is asked about
// (RequestObjectInfoIfNear) and gives null; a registered handle without an object gives null
// without asking.
CCharacter* FindOrAskAbout(BYTE kind, DWORD id, WORD x, WORD z);
