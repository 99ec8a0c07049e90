// The quest window: the quest list and the selected quest's detail.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "QuorGameEngine/ScreenTypes.h"
#include "QuorGameEngine/Text2D.h"
#include "interface/ScreenQuad.h"
#include "interface/windows/Controls.h"
#include "win32/Types.h"

// WND_QUEST: the list and the selected quest's detail, each with its scroll bar, and the
// detail's three tabs.
enum class QuestControl : int {
    Title = 0,
    Close = 2,
    Start = 6,
    Stop = 7,
    Delete = 8,
    FameLabel = 9,
    FameValue = 10,
    ListRegion = 11,
    Hidden = 13,
    ListUp = 14,
    ListDown = 15,
    DetailUp = 16,
    DetailDown = 17,
    DetailRegion = 18,
    MessageTab = 20,
    ObjectivesTab = 21,
    RewardTab = 22,
    DetailScroll = 23,
    ListScroll = 24,
};

inline constexpr int QUEST_STARTED = 0;
inline constexpr int QUEST_STOPPED = 1;
inline constexpr int QUEST_NEW = 2;
inline constexpr int QUEST_COMPLETED = 3;
inline constexpr int QUEST_STATE_X = 6;

// One quest as the server describes it.
struct sQuest {
    static constexpr int MAX_OBJECTIVES = 20;
    static constexpr int MAX_REWARDS = 15;
    // The longest message the detail copies.
    static constexpr std::size_t MAX_MESSAGE = 2047;

    int nId = 0;
    int nState = 0;
    std::string strTitle;
    std::string strMessage; // "|" breaks a line
    BYTE byObjectiveCount = 0;
    BYTE byRewardCount = 0;
    BYTE byLevel = 0;
    // What the NPC menu matches against a quest script row.
    BYTE byScriptValue = 0;
    std::array<std::string, MAX_OBJECTIVES> strObjective;
    std::array<int, MAX_OBJECTIVES> nRequired{};
    std::array<int, MAX_OBJECTIVES> nCurrent{};
    std::array<std::string, MAX_REWARDS> strReward;
    std::array<int, MAX_REWARDS> nRewardAmount{};
};

// How the list shows a state; states 4 and 5 have no text.
struct sQuestStateLook {
    const char* text;
    DWORD colour;
};
sQuestStateLook QuestStateLook(int state);

class CQuestWindow {
public:
    static constexpr int LIST_ROWS = 10;
    static constexpr int DETAIL_ROWS = 15;
    static constexpr int ROW_PITCH = 20;
    // The selected index is a byte: the list holds no more than it can reach.
    static constexpr std::size_t MAX_QUESTS = 255;
    static constexpr int TAB_MESSAGE = 0;
    static constexpr int TAB_OBJECTIVES = 1;
    static constexpr int TAB_REWARD = 2;

    CQuestWindow();
    virtual ~CQuestWindow();
    CQuestWindow(const CQuestWindow&) = delete;
    CQuestWindow& operator=(const CQuestWindow&) = delete;

    // False when refused: states 4 and 5, or a full list.
    bool AddQuest(int id, int state, const std::string& title, const std::string& message, BYTE level,
                  BYTE objectiveCount, BYTE rewardCount, BYTE scriptValue);
    void LoadQuestMessage(int id);
    void SetObjective(int id, int line, const std::string& text, int current, int required);
    void SetReward(int id, int line, const std::string& text, int amount);
    void RemoveQuest(int id);
    sQuest* FindQuest(int id);
    int GetSelectedQuestId() const;
    // Sorts by state and selects the first visible row.
    virtual void Refresh();
    void SortByState();
    void SelectRow(int row, const QuorGameEngine::sRect& rect);
    void SetDetailTab(int tab);
    void RefreshList();
    // The fame line, then the selected quest's detail texts.
    void RefreshDetail();
    // Left press: selects the row under the mouse.
    void ProcessMouse();
    // The list and detail texts and the selection, while the window is shown.
    void Render();
    void RenderSelection();
    void SetSelectionQuad(int left, int top, int right, int bottom);

    std::vector<std::unique_ptr<sQuest>> vecQuests;
    QuorGameEngine::sRect rcTitle[LIST_ROWS] = {};
    QuorGameEngine::sRect rcLevel[LIST_ROWS] = {};
    QuorGameEngine::sRect rcState[LIST_ROWS] = {};
    QuorGameEngine::CText2D txtTitle[LIST_ROWS];
    QuorGameEngine::CText2D txtLevel[LIST_ROWS];
    QuorGameEngine::CText2D txtState[LIST_ROWS];
    QuorGameEngine::sRect rcDetailText[DETAIL_ROWS] = {};
    QuorGameEngine::sRect rcDetailAmount[DETAIL_ROWS] = {};
    QuorGameEngine::CText2D txtDetailText[DETAIL_ROWS];
    QuorGameEngine::CText2D txtDetailAmount[DETAIL_ROWS];
    ScreenQuad quad;
    BYTE bySelected = 0;
    int nDetailTab = TAB_MESSAGE;

    // The quest whose deletion the open notice asks about (0: none).
    int nPendingDeleteId = 0;

private:
    void RefreshMessage(const sQuest& quest, int first, int page);
    void ShowDetailLine(int line, const std::string& text, int first, int page);
};

void SetupQuestWindow();

// WND_QUEST's clicks and scroll bar moves.
void OnQuestEvent(int value);

// The list and the shown quest as they stand.
void OnOpenQuest();
