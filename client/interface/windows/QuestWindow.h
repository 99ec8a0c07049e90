// The quest window: the quest list and the selected quest's detail.
#pragma once

class CQuestWindow {
public:
    CQuestWindow() = default;
    virtual ~CQuestWindow() = default;
    CQuestWindow(const CQuestWindow&) = delete;
    CQuestWindow& operator=(const CQuestWindow&) = delete;

    // Left press: selects the row under the mouse.
    void ProcessMouse() {}
    // Sorts by state and selects the first visible row.
    virtual void Refresh() {}
    // The list and detail texts, while the window is shown.
    void Render() {}
};
