// The buff icons at the left screen edge, each with its title and tooltip.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "win32/Types.h"

class IDirect3DTexture9;

// One effect of the list.
struct sBuffEntry {
    // The text right of the icon.
    std::string strTitle;
    // Stored from the time message.
    BYTE byTime = 0;
    int nValue = 0;
    // 0: no icon.
    int nIcon = 0;
    // Key of the next tooltip line.
    int nLineCounter = 0;
    BYTE bShown = 0;
    // Tooltip lines in line-number order.
    std::map<int, std::string> lines;
};

class CBuffList {
public:
    static constexpr int kCapacity = 20;

    CBuffList() = default;
    ~CBuffList() = default;
    CBuffList(const CBuffList&) = delete;
    CBuffList& operator=(const CBuffList&) = delete;

    // Loads an icon texture of the packages under its id.
    void LoadIcon(int id);
    // Sets (or makes) the entry's title and time value.
    void AddTimed(int effectId, const std::string& title, BYTE time);
    // Sets (or makes) the entry's icon and value.
    void Add(int effectId, int iconId, int value);
    // Empties the entry's tooltip lines; the entry stays.
    void ClearLines(int effectId);
    // Appends a tooltip line, making the entry when needed.
    void AddLine(int effectId, const std::string& text);
    // Shows the entry and counts one more running buff.
    void ShowEntry(int effectId);
    // Hides the entry, clears its value and counts one running buff less.
    void HideEntry(int effectId);
    // Hides every entry; the running count stays, since it follows the buffs, not the screen.
    void HideAll();
    // Deletes every entry; the running count stays.
    void Clear();
    // The shown entries' icons and titles, and the hovered icon's tooltip.
    void Draw() {}

    // The entry of an effect id; null when there is none.
    const sBuffEntry* Find(int effectId) const;
    // Every entry, the lowest effect id first.
    const std::map<int, std::unique_ptr<sBuffEntry>>& Entries() const { return mapEntries; }
    int GetActiveCount() const { return nActiveCount; }

    std::map<int, IDirect3DTexture9*> mapIcons;

private:
    // The entry of the id, made when missing; a full list first loses its lowest id.
    sBuffEntry& Take(int effectId);
    sBuffEntry* Lookup(int effectId);

    // ShowEntry calls not yet matched by HideEntry.
    int nActiveCount = 0;
    std::map<int, std::unique_ptr<sBuffEntry>> mapEntries;
};
