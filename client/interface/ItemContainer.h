// The item slot containers of the game windows.
#pragma once

struct sItem;

class CItemContainer {
public:
    CItemContainer() = default;
    virtual ~CItemContainer() = default;
    CItemContainer(const CItemContainer&) = delete;
    CItemContainer& operator=(const CItemContainer&) = delete;

    // The item in the slot; a grid reports an item for every cell it covers. Null when none.
    virtual sItem* GetItem(int slot) const
    {
        static_cast<void>(slot);
        return nullptr;
    }
};
