// The quest window: the quest list and the selected quest's detail.
#pragma once

#include "interface/windows/Controls.h"

// WND_QUEST: the list and the selected quest's detail, each with its scroll bar, and the
// detail's three tabs.
enum class QuestControl : int {
    Title = 0,
    Start = 6,
    Stop = 7,
    Delete = 8,
    Hidden = 13,
    MessageTab = 20,
    ObjectivesTab = 21,
    RewardTab = 22,
    DetailScroll = 23,
    ListScroll = 24,
};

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
    // The selected quest's detail texts again, after the character's data changed.
    // TODO(quest window): the detail texts.
    void RefreshDetail() {}
    // The list and detail texts, while the window is shown.
    void Render() {}
};
