// What the mouse carries between a press and a release: an item, a martial art or money.
#pragma once

#include "win32/Types.h"

struct sItem;

class CHeldItem {
public:
    CHeldItem() = default;
    // Deletes a held item.
    virtual ~CHeldItem();
    CHeldItem(const CHeldItem&) = delete;
    CHeldItem& operator=(const CHeldItem&) = delete;

    int HasItem() const { return pItem != nullptr ? 1 : 0; }
    int HasSkill() const { return dwSkillId != 0 ? 1 : 0; }
    int HasMoney() const { return money.dwAmount != 0 ? 1 : 0; }
    int IsHolding() const { return HasItem() != 0 || HasSkill() != 0 || HasMoney() != 0 ? 1 : 0; }

    // The item now belongs to the held item (a shop's item stays its grid's); show 0 hides
    // its icon while the amount window splits a stack.
    void HoldItem(sItem* item, int show);
    // 0 lets go of the held martial art.
    void HoldSkill(DWORD id);
    void HoldMoney(DWORD amount);
    void ClearMoney() { money.dwAmount = 0; }
    // Forgets the item without freeing it: it lies in a container again or went with a request.
    void ReleaseItem() { pItem = nullptr; }
    // Ends a drag: the held martial art is let go.
    void Cancel();
    // Drops the held item (from the pet's sack when non-zero) or the money on the ground.
    virtual void DropItem(BYTE fromPetSack) { static_cast<void>(fromPetSack); }
    virtual void DropMoney() {}
    // The carried icons at the cursor.
    void Draw() {}

    struct sHeldMoney {
        DWORD dwAmount = 0;
        // 255: none.
        BYTE bySource = 255;
    };

    // Target slot of a transfer that waits for a notice or the price window; 255 none.
    BYTE byTargetSlot = 0;
    int bShow = 1;
    sItem* pItem = nullptr;
    DWORD dwSkillId = 0;
    sHeldMoney money;
};
