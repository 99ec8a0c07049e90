#include "world/PetManager.h"

#include "QuorGameEngine/QuorPak.h"
#include "world/GuildMarks.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

CPetManager g_PetManager;

namespace {

// The pet record a handle's object carries; null without one. Only pet objects carry records
// freed with FreePetInfo.
CPetInfo* RecordOf(const CWorldObjectEntry* entry)
{
    if (entry == nullptr || entry->pObject == nullptr || entry->pObject->pfnFreeUserData != FreePetInfo)
        return nullptr;
    return static_cast<CPetInfo*>(entry->pObject->pUserData);
}

} // namespace

int FreePetInfo(void* record)
{
    delete static_cast<CPetInfo*>(record);
    return 1;
}

CPetManager::~CPetManager()
{
    ReleaseIcons();
}

void CPetManager::CreateIcons()
{
    ReleaseIcons();
    CreateOverheadQuadBuffer(&pIconBuffer);
    for (int i = 0; i < kIconCount; ++i)
        pIcons[i] = QuorGameEngine::QuorPak::GetTexture(kPetIconTextureIds[i], 1);
}

void CPetManager::ReleaseIcons()
{
    ReleaseVertexBuffer(pIconBuffer);
    for (int i = 0; i < kIconCount; ++i) {
        if (pIcons[i] != nullptr)
            QuorGameEngine::QuorPak::ReleaseRes(kPetIconTextureIds[i]);
        pIcons[i] = nullptr;
    }
}

int CPetManager::AddPet(CWorldObjectEntry* entry)
{
    if (entry == nullptr || RecordOf(entry) == nullptr)
        return 0;
    return pets.emplace(entry->dwId, entry).second ? 1 : 0;
}

int CPetManager::RemovePet(DWORD petId)
{
    return pets.erase(petId) != 0 ? 1 : 0;
}

void CPetManager::Clear()
{
    pets.clear();
}

CWorldObjectEntry* CPetManager::FindPet(DWORD petId) const
{
    auto const found = pets.find(petId);
    return found != pets.end() ? found->second : nullptr;
}

CPetInfo* CPetManager::GetPetInfo(DWORD petId) const
{
    return RecordOf(FindPet(petId));
}

CPetInfo* CPetManager::GetActivePetInfo() const
{
    for (const auto& [id, entry] : pets) {
        if (CPetInfo* record = RecordOf(entry))
            return record;
    }
    return nullptr;
}

CPetInfo* CPetManager::GetPetInfoInState2() const
{
    constexpr int kState = 2;
    for (const auto& [id, entry] : pets) {
        CPetInfo* record = RecordOf(entry);
        if (record != nullptr && record->nState == kState)
            return record;
    }
    return nullptr;
}

int CPetManager::SelectPet(DWORD petId)
{
    CPetInfo* record = GetPetInfo(petId);
    if (record == nullptr)
        return 0;
    if (record->nState == 0)
        record->bSelected = 1;
    return 1;
}

void CPetManager::SetAIModeAll(int mode, DWORD targetId, int extra1, int targetKind, int extra2)
{
    for (const auto& [id, entry] : pets) {
        CPetInfo* record = RecordOf(entry);
        if (record == nullptr || record->bAIEnabled != 1)
            continue;
        record->nAIMode = mode;
        record->dwTargetId = targetId;
        record->nModeExtra1 = extra1;
        record->nTargetKind = targetKind;
        record->nModeExtra2 = extra2;
    }
}
