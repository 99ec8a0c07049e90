// The quest window: the quest list and the selected quest's detail.
#pragma once

class CQuestWindow {
public:
    CQuestWindow() = default;
    ~CQuestWindow() = default;
    CQuestWindow(const CQuestWindow&) = delete;
    CQuestWindow& operator=(const CQuestWindow&) = delete;

    // Left press: selects the row under the mouse.
    void ProcessMouse() {}
    // Sorts by state and selects the first visible row.
    void Refresh() {}
    // The selected quest's detail texts again, after the character's data changed.
    // TODO(quest window): the detail texts.
    void RefreshDetail() {}
    // The list and detail texts, while the window is shown.
    void Render() {}
};
