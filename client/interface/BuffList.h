// The buff icons at the left screen edge, each with its title and tooltip.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "QuorGameEngine/ScreenTypes.h"
#include "QuorGameEngine/Text2D.h"
#include "interface/ScreenQuad.h"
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

    // The 20 icon quads at their fixed places.
    CBuffList();
    ~CBuffList();
    CBuffList(const CBuffList&) = delete;
    CBuffList& operator=(const CBuffList&) = delete;

    // Loads an icon texture of the packages under its id.
    void LoadIcon(int id);
    // Sets (or makes) the entry's title and time value, then lays the titles out.
    void AddTimed(int effectId, const std::string& title, BYTE time);
    // Sets (or makes) the entry's icon and value.
    void Add(int effectId, int iconId, int value);
    // Empties the entry's tooltip lines; the entry stays.
    void ClearLines(int effectId);
    // Appends a tooltip line, making the entry when needed.
    void AddLine(int effectId, const std::string& text);
    // Shows the entry and counts its effect as running.
    void ShowEntry(int effectId);
    // Hides the entry, clears its value and counts its effect as ended.
    void HideEntry(int effectId);
    // Hides every entry; the running effects stay, since they follow the buffs, not the screen.
    void HideAll();
    // Deletes every entry; the running effects stay.
    void Clear();
    // The title lines of the shown entries, one row each in effect id order.
    void Layout();
    // The shown entries' icons and titles, and the hovered icon's tooltip.
    void Draw();

    // The entry of an effect id; null when there is none.
    const sBuffEntry* Find(int effectId) const;
    // Every entry, the lowest effect id first.
    const std::map<int, std::unique_ptr<sBuffEntry>>& Entries() const { return mapEntries; }
    // Effects shown and not yet hidden.
    int GetActiveCount() const { return static_cast<int>(activeIds.size()); }
    int GetHovered() const { return nHovered; }
    const QuorGameEngine::CText2D& GetTitle(int row) const { return titles[row]; }
    const QuorGameEngine::sRect& GetTitleRect(int row) const { return rcTitles[row]; }
    const QuorGameEngine::sRect& GetIconRect(int row) const { return rcIcons[row]; }
    IDirect3DVertexBuffer9* GetIconBuffer(int row) const { return quads[row].Buffer(); }

    std::map<int, IDirect3DTexture9*> mapIcons;

private:
    // The entry of the id, made when missing; a full list first loses its lowest id.
    sBuffEntry& Take(int effectId);
    sBuffEntry* Lookup(int effectId);
    void BuildIconQuads();
    // The mouse over the icon of each shown entry: the tooltip built on entering, drawn while
    // it stays.
    void HoverIcon();
    void BuildToolTip(int row, const sBuffEntry& entry);

    QuorGameEngine::CText2D titles[kCapacity];
    QuorGameEngine::sRect rcTitles[kCapacity] = {};
    QuorGameEngine::sRect rcIcons[kCapacity] = {};
    ScreenQuad quads[kCapacity];
    int nIconWidth = 35;
    int nRowPitch = 35;
    int nLeft = 9;
    int nTop = 239;
    int nHovered = -1;
    // mended: the effects shown and not yet hidden, by id. A count of calls would stay above
    // 0 for good after a buff shown twice, a hide without its show or an entry pushed out, and
    // with it the flag that holds system messages back.
    std::set<int> activeIds;
    std::map<int, std::unique_ptr<sBuffEntry>> mapEntries;
};
