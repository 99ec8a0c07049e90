/*
 * Applies quest messages to the local player's quest window and fame. List and update bodies are
 * first read whole by the QuestMessages readers. The list adds every block; an update changes a
 * known quest in place or adds an unknown one. Both then refresh the quest and character windows
 * and set the own object's notoriety from the fame. Begin and end share one answer handler that
 * sets the quest's state on result 0 and otherwise shows a failure line by result code; delete
 * removes the quest on result 0.
 */
#include "handlers/QuestHandlers.h"
#include "handlers/QuestMessages.h"

#include <array>

#include "data/GameText.h"
#include "handlers/HandlerSupport.h"
#include "interface/LocalPlayer.h"
#include "interface/Notices.h"
#include "interface/WindowToggles.h"
#include "interface/windows/QuestWindow.h"
#include "net/Packet.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

// By wire code; any code past the table starts the quest.
constexpr std::array<int, 6> kWireStates = {QUEST_NEW, QUEST_STOPPED, QUEST_STARTED, 4, QUEST_COMPLETED, 5};

// Failure answers to starting and stopping, by result code.
constexpr std::array<const char*, 10> kFailures = {
    nullptr,
    "Trigger condition is not fulfilled",
    "Minimum requirement is not fulfilled",
    "Unstoppable Quest",
    "Objectives are not achieved",
    "Reward is not given",
    "Cannot pick up the item because your bag is full.",
    nullptr,
    nullptr,
    "Internal Error",
};

// Line i of the block fills row i of the quest's objectives or rewards in the window, so the rows
// follow the message's order.
void SetLines(CQuestWindow& window, const QuestBlock& quest)
{
    int const id = static_cast<int>(quest.dwId);
    for (std::size_t i = 0; i < quest.vecObjectives.size(); ++i) {
        const QuestObjectiveLine& line = quest.vecObjectives[i];
        window.SetObjective(id, static_cast<int>(i), line.strText, static_cast<int>(line.dwCurrent),
                            static_cast<int>(line.dwRequired));
    }
    for (std::size_t i = 0; i < quest.vecRewards.size(); ++i)
        window.SetReward(id, static_cast<int>(i), quest.vecRewards[i].strText,
                         static_cast<int>(quest.vecRewards[i].dwAmount));
}

// The wire state goes through QuestStateFromWire before the window sees it.
bool Add(CQuestWindow& window, const QuestBlock& quest)
{
    return window.AddQuest(static_cast<int>(quest.dwId), QuestStateFromWire(quest.byWireState), quest.strTitle,
                           quest.strMessage, quest.byLevel, quest.byObjectiveCount, quest.byRewardCount,
                           quest.byScriptValue);
}

// Called after each list or update; the notoriety is set only when the own character's entry and
// its object both exist.
void AfterQuestChange(DWORD fame)
{
    g_LocalPlayer.RefreshQuestWindow();
    g_LocalPlayer.UpdateCharacterWindow();
    if (g_pMyCharEntry != nullptr && g_pMyCharEntry->pObject != nullptr)
        g_pMyCharEntry->pObject->SetNotoriety(static_cast<int>(fame));
}

void ShowCode(int code)
{
    Notify(Notice::ErrorCode, code);
}

// Begin and end answer alike; only the state and the words differ.
int OnStartStopAnswer(CPacket* packet, int state, const char* done)
{
    BYTE result = 0;
    DWORD id = 0;
    FieldReader read(*packet);
    read(result)(id);
    if (result == 0) {
        if (CQuestWindow* window = g_LocalPlayer.pQuestWindow.get()) {
            // A quest the window does not hold is left alone, but the done line is still shown.
            if (sQuest* quest = window->FindQuest(static_cast<int>(id))) {
                quest->nState = state;
                g_LocalPlayer.RefreshQuestWindow();
            }
        }
        g_LocalPlayer.AddSystemMessage(done, kPlain);
        return 1;
    }
    // Worked: result 3 shows "Unstoppable Quest" as an alert; results 7 and 8 have null rows and,
    // like 10 and above, fall to the numeric error code.
    if (result < kFailures.size() && kFailures[result] != nullptr)
        g_LocalPlayer.AddSystemMessage(kFailures[result], kAlert);
    else
        ShowCode(result);
    return 1;
}

} // namespace

int QuestStateFromWire(BYTE wire)
{
    // Worked: wire 3 gives 4, wire 5 gives 5, and wire 200 gives QUEST_STARTED.
    return wire < kWireStates.size() ? kWireStates[wire] : QUEST_STARTED;
}

int OnQuestList(CPacket* packet)
{
    QuestListMessage message;
    if (!Read(*packet, message))
        return 1;
    // The fame is stored before the window check, so it is kept even when no quest window exists.
    g_LocalPlayer.dwFame = message.dwFame;
    if (CQuestWindow* window = g_LocalPlayer.pQuestWindow.get()) {
        for (const QuestBlock& quest : message.vecQuests) {
            Add(*window, quest);
            SetLines(*window, quest);
        }
    }
    AfterQuestChange(message.dwFame);
    return 1;
}

int OnQuestUpdate(CPacket* packet)
{
    QuestUpdateMessage message;
    if (!Read(*packet, message))
        return 1;
    g_LocalPlayer.dwFame = message.dwFame;
    const QuestBlock& block = message.quest;
    int const state = QuestStateFromWire(block.byWireState);
    if (CQuestWindow* window = g_LocalPlayer.pQuestWindow.get()) {
        if (sQuest* quest = window->FindQuest(static_cast<int>(block.dwId))) {
            // Completion is announced only on the change into QUEST_COMPLETED, so a repeated
            // update of a completed quest is silent; QUEST_NEW on a known quest shows the
            // obtain-again notice instead.
            if (quest->nState != QUEST_COMPLETED && state == QUEST_COMPLETED)
                Notify(Notice::CompletedTheQuest);
            else if (state == QUEST_NEW)
                Notify(Notice::ObtainQuestItemAgain);
            quest->nState = state;
            quest->byLevel = block.byLevel;
            quest->byScriptValue = block.byScriptValue;
        } else {
            // An unknown id is added, announced, and the quest window is toggled.
            Add(*window, block);
            Notify(Notice::ObtainANewQuestBook);
            ToggleQuestWindow();
        }
        // The lines are written in both branches, so a known quest gets its objectives' new
        // counts.
        SetLines(*window, block);
    }
    AfterQuestChange(message.dwFame);
    return 1;
}

int OnQuestBegin(CPacket* packet)
{
    return OnStartStopAnswer(packet, QUEST_STARTED, "Begin Quest");
}

int OnQuestEnd(CPacket* packet)
{
    return OnStartStopAnswer(packet, QUEST_STOPPED, "End Quest");
}

int OnQuestDelete(CPacket* packet)
{
    BYTE result = 0;
    DWORD id = 0;
    FieldReader read(*packet);
    read(result)(id);
    if (result == 0) {
        Notify(Notice::Deleted);
        if (CQuestWindow* window = g_LocalPlayer.pQuestWindow.get())
            window->RemoveQuest(static_cast<int>(id));
    } else if (result == 7) {
        Notify(Notice::CannotDelete);
    } else {
        ShowCode(result);
    }
    return 1;
}
