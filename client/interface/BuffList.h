// The buff icons at the left screen edge, each with its title and tooltip.
#pragma once

#include <map>

class IDirect3DTexture9;

class CBuffList {
public:
    CBuffList() = default;
    ~CBuffList() = default;
    CBuffList(const CBuffList&) = delete;
    CBuffList& operator=(const CBuffList&) = delete;

    // Loads an icon texture of the packages under its id.
    void LoadIcon(int id);
    // Deletes every entry.
    void Clear() {}
    // Hides every entry it holds (none yet).
    void HideAll() {}
    // The shown entries' icons and titles, and the hovered icon's tooltip.
    void Draw() {}

    std::map<int, IDirect3DTexture9*> mapIcons;
};
