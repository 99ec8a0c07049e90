// The player's own pets by pet id, their records and the icons the overhead layer draws the
// active pet's wildness with. TODO(pets): the resurrection list, the pets' AI and hooks, the
// pet window closed on removal, the record's containers and triggers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "win32/Types.h"

class CItemContainer;
class CWorldObjectEntry;
class IDirect3DTexture9;
class IDirect3DVertexBuffer9;

// The pet's AI modes, as the pet commands name them.
inline constexpr int PETAI_ATTACK_TOGETHER = 1;
inline constexpr int PETAI_ATTACK = 2;
inline constexpr int PETAI_COLLECT_ITEMS = 3;
inline constexpr int PETAI_MARTIAL_ARTS = 4;
inline constexpr int PETAI_CALL = 5;

// The fields of a pet's next attack hit, as its attack begins.
struct sPetAttackHit {
    BYTE byAttackerKind = 0;
    DWORD dwAttackerId = 0;
    BYTE byTargetKind = 0;
    DWORD dwTargetId = 0;
    WORD wX = 0;
    WORD wZ = 0;
    BYTE byHeight = 0;
    BYTE byAttack = 0;
};

// The record of a pet, owned by its object as user data and freed with FreePetInfo.
class CPetInfo {
public:
    static constexpr int kSackPages = 3;

    DWORD dwPetId = 0;
    DWORD dwOwnerId = 0;
    DWORD dwMapId = 0;
    // The pet's model type: the key of its row in the NPC type table.
    BYTE byDataFlag = 0;
    std::string strName;
    WORD wLevel = 0;
    // Where another player's pet entered the view, and the values its entry keeps.
    WORD wCellX = 0;
    WORD wCellZ = 0;
    WORD wDirection = 0;
    BYTE byKept1 = 0;
    WORD wKept2 = 0;
    WORD wKept3 = 0;
    BYTE byKept4 = 0;
    WORD wMaxLife = 0;
    WORD wLife = 0;
    WORD wDamage = 0;
    WORD wDefense = 0;
    WORD wAttackRating = 0;
    WORD wKept5 = 0;
    // Sent as the speed of the pet's moves.
    BYTE bySpeedValue = 0;
    WORD wKept6 = 0;
    WORD wKept7 = 0;
    BYTE byKept8 = 0;
    DWORD dwKept9 = 0;
    BYTE byKept10 = 0;
    // Experience now, at the start of the level and at the next level.
    std::uint64_t qwExp = 0;
    std::uint64_t qwExpBase = 0;
    std::uint64_t qwExpNext = 0;
    BYTE byPetType = 0;
    BYTE byWildness = 0;
    int bAIEnabled = 0;
    int nAIMode = 0;
    int bSelected = 0;
    DWORD dwTargetId = 0;
    int nTargetKind = 0;
    int nModeExtra1 = 0;
    int nModeExtra2 = 0;
    // The pet's equipment and its sack pages; the record will own them.
    CItemContainer* pEquip = nullptr;
    CItemContainer* pSack[kSackPages] = {};
    BYTE bySackPage = 0;
    // When the pet's last attack began, and the hit it will send.
    DWORD dwLastAttackTime = 0;
    sPetAttackHit attackHit;
    // 0 summoned and free; 1 and 2 set by the pet messages.
    int nState = 0;
};

// The user-data free function of a pet object: deletes the record; 1 (null allowed).
int FreePetInfo(void* record);

class CPetManager {
public:
    static constexpr int kIconCount = 3;

    CPetManager() = default;
    virtual ~CPetManager();
    CPetManager(const CPetManager&) = delete;
    CPetManager& operator=(const CPetManager&) = delete;

    // The icon quad buffer and the three wildness icons (full size).
    // mended: what an earlier entry to character select made is released first.
    void CreateIcons();
    // Releases the quad buffer and gives the three icon textures back to the package.
    void ReleaseIcons();
    // The wildness icon over the active pet's head.
    // TODO(pets): the 15 x 15 quad in the icon of the wildness.
    void DrawPetIcon(int x, int y, int wildness)
    {
        static_cast<void>(x);
        static_cast<void>(y);
        static_cast<void>(wildness);
    }

    // Maps the handle's pet under its id: 0 when the id is already mapped or the handle has
    // no object or no pet record.
    int AddPet(CWorldObjectEntry* entry);
    // Forgets the pet (its object stays); 0 when the id is not mapped.
    int RemovePet(DWORD petId);
    // Forgets every pet.
    void Clear();
    CWorldObjectEntry* FindPet(DWORD petId) const;
    // The pet's record; null without a pet, an object or a record.
    CPetInfo* GetPetInfo(DWORD petId) const;
    // The record of the pet the interface shows: the lowest id with an object and a record.
    CPetInfo* GetActivePetInfo() const;
    // The first record, in id order, whose state is 2; null when none.
    CPetInfo* GetPetInfoInState2() const;
    // Selects the pet when it is free (state 0): 1 when the pet and its record exist.
    // TODO(pets): the pet windows closed first.
    int SelectPet(DWORD petId);
    // Every pet whose AI is enabled takes the mode and its four arguments.
    // TODO(pets): the "AI has changed" message for each pet when the arguments are all 0.
    void SetAIModeAll(int mode, DWORD targetId, int extra1, int targetKind, int extra2);
    // Each frame, from the player control: every pet's AI in id order.
    // TODO(pets): the pets' AI.
    void UpdatePets() {}
    // After the own character jumped: the pets placed around it.
    // TODO(pets): the placing and its requests.
    void PlacePetsAroundMe() {}
    std::size_t GetPetCount() const { return pets.size(); }
    // The pets by id, lowest first.
    const std::map<DWORD, CWorldObjectEntry*>& GetPets() const { return pets; }

    IDirect3DVertexBuffer9* pIconBuffer = nullptr;
    IDirect3DTexture9* pIcons[kIconCount] = {};

private:
    std::map<DWORD, CWorldObjectEntry*> pets;
};

// Wildness 0..50, 51..80 and 81..999, in that order.
inline constexpr int kPetIconTextureIds[CPetManager::kIconCount] = {50000527, 50000528, 50000526};

extern CPetManager g_PetManager;
