// The player's own pets by pet id, their records, the resurrection list and the icons the
// overhead layer draws the active pet's wildness with.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "QuorGameEngine/Trigger.h"
#include "win32/Types.h"

class CCharacter;
class CItemGrid;
class CItemSlotList;
class CPetInfo;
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

// A hook of a pet's model: calls a pet function with the pet's record.
class CPetTrigger : public QuorGameEngine::CTrigger {
public:
    using Function = int (*)(CPetInfo*);

    CPetTrigger(CPetInfo* record, Function function) : pRecord(record), pfnFunction(function) {}

    int Invoke() override { return pfnFunction(pRecord); }

    CPetInfo* pRecord;
    Function pfnFunction;
};

// The part of a pet's record the server sends, in wire order: the pet messages read it straight
// into the record.
struct sPetData {
    DWORD dwPetId = 0;
    // The owner's character id (sent back in the sack list requests).
    DWORD dwOwnerId = 0;
    DWORD dwMapId = 0;
    // The pet's model type: the key of its row in the NPC type table; 251 may take the owner's
    // likeness.
    BYTE byDataFlag = 0;
    std::string strName;
    WORD wLevel = 0;
    // Where the pet stood when its record was sent, the values the record keeps, its facing.
    WORD wCellX = 0;
    WORD wCellZ = 0;
    BYTE byKept1 = 0;
    WORD wKept2 = 0;
    WORD wKept3 = 0;
    BYTE byKept4 = 0;
    WORD wDirection = 0;
    WORD wMaxLife = 0;
    WORD wLife = 0;
    WORD wDamage = 0;
    WORD wDefense = 0;
    WORD wAttackRating = 0;
    WORD wKept5 = 0;
    // Sent as the speed of the pet's moves in states 1 and 2.
    BYTE bySpeedValue = 0;
    WORD wKept6 = 0;
    WORD wKept7 = 0;
    BYTE byKept8 = 0;
    DWORD dwKept9 = 0;
    // 2 with model type 251: the likeness form of an added pet.
    BYTE byKept10 = 0;
    // Experience now, at the start of the level and at the next level.
    std::uint64_t qwExp = 0;
    std::uint64_t qwExpBase = 0;
    std::uint64_t qwExpNext = 0;
    // The pet's class (its evolution stage). Class 4 with model type 0 is dressed by its look and
    // runs half as fast again.
    BYTE byPetType = 0;
    BYTE byWildness = 0;
};

// The record of a pet, owned by its object as user data and freed with FreePetInfo. Until the
// pet data arrives a tamed pet's record holds only its id; its AI stays off until then.
class CPetInfo : public sPetData {
public:
    static constexpr int kSackPages = 3;
    static constexpr int kEquipSlots = 6;
    static constexpr int kSackColumns = 6;
    static constexpr int kSackRows = 6;

    CPetInfo();
    ~CPetInfo();
    CPetInfo(const CPetInfo&) = delete;
    CPetInfo& operator=(const CPetInfo&) = delete;

    // The AI's working fields; times in ms of the frame clock.
    DWORD dwLastMoveTime = 0;
    DWORD dwLastThinkTime = 0;
    DWORD dwThinkInterval = 0;
    // Length of the bounds' size vector, at most 20: the AI measures distances in it.
    float fSize = 0.0f;
    DWORD dwIdleBegin = 0;
    DWORD dwIdleStepStart = 0;
    int bIdle = 0;
    int nIdleStep = 0;
    DWORD dwIdleStepDuration = 0;
    float fReach = 0.0f;
    // States 1 and 2 measure the owner distance against the reach rather than the size.
    int bUseReach = 0;
    int bAIEnabled = 0;
    int nAIMode = 0;
    int bSelected = 0;
    // Busy with a target or an item.
    int bEngaged = 0;
    DWORD dwTargetId = 0;
    int nTargetKind = 0;
    int nModeExtra1 = 0;
    int nModeExtra2 = 0;
    // Catching up with the owner.
    int bFar = 0;
    // The last attack begun (or item picked up) and the least time between two.
    DWORD dwLastAttackTime = 0;
    DWORD dwHitDelay = 0;
    // The pet's equipment and its three sack pages.
    std::unique_ptr<CItemSlotList> pEquip;
    std::array<std::unique_ptr<CItemGrid>, kSackPages> pSack;
    BYTE bySackPage = 0;
    sPetAttackHit attackHit;
    // 0 summoned and free; 1 and 2 set by the pet messages.
    int nState = 0;
    // The step and hit hooks of the pet's model.
    std::unique_ptr<CPetTrigger> pMoveTrigger;
    std::unique_ptr<CPetTrigger> pAttackTrigger;
};

// The pet record an object carries; null without one. Only pet objects carry records freed
// with FreePetInfo.
CPetInfo* PetInfoOf(const CCharacter* object);

// The user-data free function of a pet object: deletes the record with its containers and
// hooks; 1 (null allowed).
int FreePetInfo(void* record);
// The pet's step hook: a stop where the pet stands, while the pet is mapped. 0.
int PetMoveTrigger(CPetInfo* record);
// The pet's hit hook: the attack hit its attack began with. 0.
int PetAttackTrigger(CPetInfo* record);

// A pet that can be brought back to life, as the pet list names it.
struct sPetResurrectEntry {
    DWORD dwPetId = 0;
    std::string strName;
};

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
    // The wildness icon, 15 x 15, top-left at the screen point.
    // kept: a wildness above 999 sets no texture and draws with the one set last.
    void DrawPetIcon(int x, int y, int wildness);

    // Maps the handle's pet under its id with its AI fields set and its hooks bound: 0 when
    // the id is already mapped or the handle has no object or no pet record.
    int AddPet(CWorldObjectEntry* entry);
    // Forgets the pet (its object stays) and closes the pet window; 0 when the id is not
    // mapped.
    int RemovePet(DWORD petId);
    // Forgets every pet.
    void Clear();
    CWorldObjectEntry* FindPet(DWORD petId) const;
    // The pet's record; null without a pet, an object or a record.
    CPetInfo* GetPetInfo(DWORD petId) const;
    // The record of the index-th pet in id order; null past the end or without a record.
    CPetInfo* GetPetInfoAt(int index) const;
    // The record of the pet the interface shows: the lowest id with an object and a record.
    CPetInfo* GetActivePetInfo() const;
    // The first record, in id order, whose state is 2; null when none.
    CPetInfo* GetPetInfoInState2() const;
    // Closes the pet windows, then selects the pet when it is free (state 0): 1 when the pet
    // and its record exist.
    int SelectPet(DWORD petId);
    // Closes the pet's two item windows and unselects every pet, its shown containers
    // deactivated.
    void ClosePetWindows();
    // Every pet whose AI is enabled takes the mode and its four arguments; a plain command
    // (all arguments 0) is told in the system messages, once a pet.
    // kept: the target kind comes after the first extra value.
    void SetAIModeAll(int mode, DWORD targetId, int extra1, int targetKind, int extra2);
    // The one pet takes the mode whether its AI is enabled or not, without a message.
    void SetAIMode(DWORD petId, int mode, DWORD targetId, int extra1, int targetKind, int extra2);
    // Each frame, from the player control: every pet's AI in id order.
    void UpdatePets();
    // After the own character jumped: the pets stand around it and the server is told.
    void PlacePetsAroundMe();
    std::size_t GetPetCount() const { return pets.size(); }
    // The pets by id, lowest first.
    const std::map<DWORD, CWorldObjectEntry*>& GetPets() const { return pets; }

    // The pets that can be brought back to life, by list index (0..4).
    std::map<BYTE, sPetResurrectEntry> mapResurrectList;
    IDirect3DVertexBuffer9* pIconBuffer = nullptr;
    IDirect3DTexture9* pIcons[kIconCount] = {};

private:
    std::map<DWORD, CWorldObjectEntry*> pets;
};

// Wildness 0..50, 51..80 and 81..999, in that order.
inline constexpr int kPetIconTextureIds[CPetManager::kIconCount] = {50000527, 50000528, 50000526};

extern CPetManager g_PetManager;
