// A world object a handler is about to register: taken from a pool or made new, and given back
// when the registry refuses it.
#pragma once

#include <memory>

#include "win32/Types.h"

class CCharacter;
class CCharacterPool;
class CWorldObjectEntry;

// Owned by the caller (owned set) until it is registered; a pooled one has owned empty.
struct NewObject {
    CCharacter* object = nullptr;
    std::unique_ptr<CCharacter> owned;
};

// An object from the pool, or a new one when the pool has none free.
NewObject TakeObject(CCharacterPool& pool);
// Registers the object; when the registry refuses, a pooled object goes back to its pool and a
// made one is deleted with its user data.
CWorldObjectEntry* Register(DWORD id, BYTE kind, NewObject& made);
