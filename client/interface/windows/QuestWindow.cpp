#include "interface/windows/QuestWindow.h"

#include "QuorGameEngine/UIManager.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/SetupRows.h"

namespace {

using namespace setup_rows;
using C = QuestControl;

// A vertical bar that starts empty, pages by nine rows and reports its own control number.
#define QUOR_QUEST_SCROLL(c) Mode(c, 1), Range(c, 0), Page(c, 9), Pos(c, 0)
constexpr SetupRow kQuest[] = {
    At(740, 0),
    Caption(C::Title, "Quest"),
    Caption(C::Start, "Start"),
    Caption(C::Stop, "Stop"),
    Caption(C::Delete, "Delete"),
    Caption(C::MessageTab, "Message"),
    Caption(C::ObjectivesTab, "Objectives"),
    Caption(C::RewardTab, "Reward"),
    State(C::MessageTab, 2),
    Hide(C::Hidden),
    QUOR_QUEST_SCROLL(C::ListScroll),
    QUOR_QUEST_SCROLL(C::DetailScroll),
    Value(C::ListScroll, ControlId(C::ListScroll)),
    Value(C::DetailScroll, ControlId(C::DetailScroll)),
};
#undef QUOR_QUEST_SCROLL

} // namespace

void SetupQuestWindow()
{
    ApplySetup(WND_QUEST, kQuest);
}

void CLocalPlayer::RefreshQuestWindow()
{
    if (g_pUIManager != nullptr && g_pUIManager->IsShow(WND_QUEST, -1) && pQuestWindow)
        pQuestWindow->Refresh();
}
