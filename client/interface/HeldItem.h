// What the mouse carries between a press and a release: an item, a martial art or money.
#pragma once

#include <memory>

#include "interface/ScreenQuad.h"
#include "win32/Types.h"

struct sItem;

class CHeldItem {
public:
    // Icons in cells of this many pixels.
    static constexpr int kCellSize = 38;
    enum QuadKind : BYTE { QUAD_SKILL = 0, QUAD_ITEM = 1, QUAD_MONEY = 2 };

    CHeldItem();
    // Deletes a held item the mouse owns.
    virtual ~CHeldItem();
    CHeldItem(const CHeldItem&) = delete;
    CHeldItem& operator=(const CHeldItem&) = delete;

    int HasItem() const { return pItem != nullptr ? 1 : 0; }
    int HasSkill() const { return dwSkillId != 0 ? 1 : 0; }
    int HasMoney() const { return pMoney->dwAmount != 0 ? 1 : 0; }
    int IsHolding() const { return HasItem() != 0 || HasSkill() != 0 || HasMoney() != 0 ? 1 : 0; }

    // The item now belongs to the held item (a shop's item stays its grid's); show 0 hides
    // the icons while the amount window splits a stack.
    void HoldItem(sItem* item, int show);
    // 0 lets go of the held martial art.
    void HoldSkill(DWORD id);
    void HoldMoney(DWORD amount);
    void SetMoneySource(DWORD source) { pMoney->bySource = static_cast<BYTE>(source); }
    void ClearMoney() { pMoney->dwAmount = 0; }
    // Forgets the item without freeing it: it lies in a container again or went with a request.
    void ReleaseItem() { pItem = nullptr; }
    // Deletes the held item the mouse owns; a shop's item, or one its container still holds in
    // its slot, is only forgotten.
    void DeleteItem();
    // The held record still lies in its container's slot (goods held from a store's grid).
    bool LiesInContainer() const;
    // The held record belongs to a container, not to the mouse: a shop's goods, or goods still
    // lying in their grid. It may go back or be forgotten, never be placed into another.
    bool BelongsToContainer() const;
    // Ends a drag: the held item goes back to its own slot, the held martial art is let go.
    void Cancel();
    // Asks to drop the held item (from the pet's sack when non-zero) or the money on the
    // ground; the item stays held until the server answers.
    virtual void DropItem(BYTE fromPetSack);
    virtual void DropMoney();
    // The carried icons at the cursor.
    void Draw();
    // Places the quad at the cursor for the kind; false when it cannot be written.
    bool BuildQuad(BYTE kind);

    struct sHeldMoney {
        DWORD dwAmount = 0;
        // 255: none.
        BYTE bySource = 255;
    };

    // Target slot of a transfer that waits for a notice or the price window; 255 none.
    BYTE byTargetSlot = 0;
    ScreenQuad quad;
    int bShow = 1;
    sItem* pItem = nullptr;
    DWORD dwSkillId = 0;
    std::unique_ptr<sHeldMoney> pMoney;
    DWORD dwUnused = 0;
};
