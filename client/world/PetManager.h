// The player's own pets. TODO(pets): the pet map, the resurrection list and the pets' AI; for
// now the icon resources the overhead layer draws the active pet's wildness with.
#pragma once

#include "win32/Types.h"

class CItemGrid;
class CItemSlotList;
class IDirect3DTexture9;
class IDirect3DVertexBuffer9;

// The record of an own pet.
class CPetInfo {
public:
    static constexpr int kSackPages = 3;

    // The pet's equipment and its three sack pages.
    CItemSlotList* pEquip = nullptr;
    CItemGrid* pSack[kSackPages] = {};
    // 0 to 2: the sack page shown.
    BYTE bySackPage = 0;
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
    // The pet the interface shows; null when none.
    CPetInfo* GetActivePetInfo() const { return nullptr; }

    IDirect3DVertexBuffer9* pIconBuffer = nullptr;
    IDirect3DTexture9* pIcons[kIconCount] = {};
};

// Wildness 0..50, 51..80 and 81..999, in that order.
inline constexpr int kPetIconTextureIds[CPetManager::kIconCount] = {50000527, 50000528, 50000526};

extern CPetManager g_PetManager;
