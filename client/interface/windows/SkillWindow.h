// The learned martial arts and their windows.
#pragma once

#include <map>

#include "win32/Types.h"

// One learned martial art. Kind 0 a Soft Force art, 5 a Five Elements skill, any other a Hard
// Force art; ids 161 to 179 are rebirth arts whatever their kind.
struct sSkill {
    DWORD dwId = 0;
    BYTE byLevel = 0;
    BYTE byKind = 0;
};

class CSkillList {
public:
    CSkillList() = default;
    ~CSkillList() = default;
    CSkillList(const CSkillList&) = delete;
    CSkillList& operator=(const CSkillList&) = delete;

    // A new entry {id, level, kind}, or only the new level for an id already learned (its first
    // kind stays).
    // TODO(skill windows): the art shown on its window slot by the kind given.
    void SetSkill(DWORD id, BYTE kind, int level)
    {
        const auto [entry, added] = skills.try_emplace(id, sSkill{id, static_cast<BYTE>(level), kind});
        if (!added)
            entry->second.byLevel = static_cast<BYTE>(level);
    }
    // The learned art, or null.
    const sSkill* FindSkill(DWORD id) const
    {
        const auto found = skills.find(id);
        return found != skills.end() ? &found->second : nullptr;
    }
    const std::map<DWORD, sSkill>& GetSkills() const { return skills; }

    // Left press on a martial-art window: the art under the mouse goes on the mouse.
    void PickUpSkill() {}
    // The tooltip of one control of a martial-art window, learned or not.
    void SetSkillToolTip(DWORD id, int wnd, int ctrl) { Ignore(id, wnd, ctrl); }
    void SetRebirthSkillToolTip(DWORD id, int wnd, int ctrl) { Ignore(id, wnd, ctrl); }
    void SetFiveElementSkillToolTip(DWORD id, int wnd, int ctrl) { Ignore(id, wnd, ctrl); }

private:
    // By id, in ascending order.
    std::map<DWORD, sSkill> skills;

    static void Ignore(DWORD id, int wnd, int ctrl)
    {
        static_cast<void>(id);
        static_cast<void>(wnd);
        static_cast<void>(ctrl);
    }
};
