// Asking the server about an object a message named that the registry does not hold.
#include "requests/Requests.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

// Objects farther than this from the own character are not asked about (nor kept).
constexpr float kInfoRange = 150.0f;

} // namespace

int RequestObjectInfoIfNear(BYTE kind, DWORD id, WORD x, WORD z)
{
    if (g_pMyCharEntry != nullptr) {
        CCharacter* self = g_pMyCharEntry->pObject;
        // An own handle without its object counts as too far.
        if (self == nullptr || self->GetCellDistance(x, z) > kInfoRange)
            return 0;
    }
    switch (kind) {
    case OBJ_PLAYER: SendPlayerInfo(id); break;
    case OBJ_MONSTER: SendMonsterInfo(id); break;
    case OBJ_PET: SendPetInfo(id); break;
    default: break;
    }
    return 1;
}

CCharacter* FindOrAskAbout(BYTE kind, DWORD id, WORD x, WORD z)
{
    const std::uint64_t key = MakeObjectKey(id, kind);
    if (CWorldObjectEntry* entry = g_WorldObjectTable.Find(key))
        return entry->pObject;
    // Find unmaps a stale handle, which is then asked about like an unknown one.
    if (!g_WorldObjectTable.GetEntries().contains(key))
        RequestObjectInfoIfNear(kind, id, x, z);
    return nullptr;
}
