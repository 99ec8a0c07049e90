// The learned martial arts, kept in step with the four martial-art windows.
#pragma once

#include <map>
#include <memory>

#include "win32/Types.h"

struct sIndexRecord;

// One learned martial art. Kind 0 a Soft Force art, 5 a Five Elements skill, any other a Hard
// Force art.
struct sSkill {
    DWORD dwId = 0;
    BYTE byLevel = 0;
    BYTE byKind = 0;
};

class CSkillList {
public:
    static constexpr BYTE KIND_SOFT = 0;
    static constexpr BYTE KIND_FIVE_ELEMENTS = 5;
    // Martial-art ids: normal arts up to NORMAL_LAST; rebirth arts in their range whatever
    // their kind.
    static constexpr DWORD NORMAL_LAST = 131;
    static constexpr DWORD REBIRTH_FIRST = 161;
    static constexpr DWORD REBIRTH_LAST = 179;

    static constexpr bool IsRebirthArt(DWORD id) { return id >= REBIRTH_FIRST && id <= REBIRTH_LAST; }

    CSkillList() = default;
    ~CSkillList() = default;
    CSkillList(const CSkillList&) = delete;
    CSkillList& operator=(const CSkillList&) = delete;

    // A new entry {id, level, kind}, or only the new level for an id already learned (its first
    // kind stays); then the art is shown on its window by the kind given here.
    void SetSkill(DWORD id, BYTE kind, int level);
    // Icon and tooltip of one art on its window slot; the level of the two force windows is
    // left to RefreshWindows.
    void UpdateSkillSlot(DWORD id, BYTE kind, BYTE level);
    // Level and tooltip of every learned art again.
    void RefreshWindows();
    // The learned art at a slot of the character class's outer (non-zero) or inner table; 0
    // outside classes 1 to 4, for a slot without a row, or for an art not learned.
    DWORD GetClassSkillId(BYTE bOuter, BYTE slot) const;
    // The first learned art (by id) whose first rebirth row names that window slot; 0 when none.
    DWORD GetRebirthSkillAtSlot(BYTE slot) const;
    // A left press on the Hard Force or Rebirth window puts the learned art under the mouse on
    // it.
    void PickUpSkill();

    // The tooltip of one control, for a learned art or not.
    void SetSkillToolTip(DWORD id, int wnd, int ctrl) const;
    void SetFiveElementSkillToolTip(DWORD id, int wnd, int ctrl) const;
    void SetRebirthSkillToolTip(DWORD id, int wnd, int ctrl) const;
    // The pieces of a string column between "|" as the tooltip's first lines, in yellow.
    static void AddDescriptionLines(const sIndexRecord& record, int column, int wnd, int ctrl);

    // The learned art, or null.
    const sSkill* FindSkill(DWORD id) const
    {
        const auto found = skills.find(id);
        return found != skills.end() ? found->second.get() : nullptr;
    }
    const std::map<DWORD, std::unique_ptr<sSkill>>& GetSkills() const { return skills; }

private:
    // The learned level, 0 when not learned.
    BYTE LevelOf(DWORD id) const;

    // By id, in ascending order.
    std::map<DWORD, std::unique_ptr<sSkill>> skills;
};
