// The learned martial arts and their windows.
#pragma once

#include "win32/Types.h"

class CSkillList {
public:
    CSkillList() = default;
    ~CSkillList() = default;
    CSkillList(const CSkillList&) = delete;
    CSkillList& operator=(const CSkillList&) = delete;

    // Left press on a martial-art window: the art under the mouse goes on the mouse.
    void PickUpSkill() {}
    // The tooltip of one control of a martial-art window, learned or not.
    void SetSkillToolTip(DWORD id, int wnd, int ctrl) { Ignore(id, wnd, ctrl); }
    void SetRebirthSkillToolTip(DWORD id, int wnd, int ctrl) { Ignore(id, wnd, ctrl); }
    void SetFiveElementSkillToolTip(DWORD id, int wnd, int ctrl) { Ignore(id, wnd, ctrl); }

private:
    static void Ignore(DWORD id, int wnd, int ctrl)
    {
        static_cast<void>(id);
        static_cast<void>(wnd);
        static_cast<void>(ctrl);
    }
};
