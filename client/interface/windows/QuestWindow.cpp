/*
 * Builds the quest window: its setup rows, the quest list with level and state columns, and a
 * detail area showing a quest's message, objectives or rewards. CQuestWindow owns the quest
 * records in vecQuests, and bySelected indexes that vector; both scroll positions live in the UI
 * manager's scroll bars and are read back through ScrollData. Quests enter through AddQuest,
 * SetObjective and SetReward. Refresh sorts them by state and selects the first visible row, which
 * redraws the list and the detail. OnQuestEvent maps the window's controls onto these calls, and
 * Render draws the row texts with the selection quad over them.
 */
#include "interface/windows/QuestWindow.h"

#include <algorithm>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "d3d9/D3D9.h"
#include "data/GameText.h"
#include "data/IndexTable.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/NoticeKinds.h"
#include "interface/WindowIds.h"
#include "interface/windows/SetupRows.h"
#include "requests/Requests.h"

namespace {

using namespace setup_rows;
using C = QuestControl;
using QuorGameEngine::sRect;

// A vertical bar that starts empty, pages by nine rows and reports its own control number.
#define QUOR_QUEST_SCROLL(c) Mode(c, 1), Range(c, 0), Page(c, 9), Pos(c, 0)
// The window sits at 740, 0 with the Message tab shown selected (state 2). Each scroll bar's value
// is its own control number, so a scroll reaches OnQuestEvent as that control.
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

constexpr DWORD kWhite = 0xFFFFFFFF;
constexpr DWORD kBlankListColour = 0xFF00FF00;
constexpr DWORD kQuadColour = 0x55999999;
// The quad reaches this far past the title rectangle, over the level and state columns.
constexpr int kQuadReach = 100;
// These are column offsets from a row's right edge: with a title row ending at 200, the level
// spans 260 to 270 and the state 270 to 280; detail amounts use the same 70 to 80 as the state.
constexpr int kLevelFrom = 60;
constexpr int kLevelTo = 70;
constexpr int kStateFrom = 70;
constexpr int kStateTo = 80;
constexpr int kAmountFrom = 70;
constexpr int kAmountTo = 80;
// The number of characters per wrapped message line, also used to estimate the message's scroll
// range.
constexpr int kLineWidth = 44;
// Fame below this shows as Notoriety; RefreshDetail holds the arithmetic.
constexpr int kFamePivot = 127;
// The title rows tested for clicks, as many as a scroll page holds.
constexpr int kVisibleRows = 9;
// States above this share one sort key, placed after state 5.
constexpr std::size_t kLastState = 5;

// Indexed by quest state 0 to 6; the blank entries belong to states 4 and 5, which AddQuest
// refuses.
constexpr sQuestStateLook kStateLooks[] = {
    {"Start", 0xFFFFFF00},  {"Stop", 0xFFFFFF80},   {"New", 0xFFC0C0C0}, {"Completed", 0xFF0AFF0A},
    {"", kBlankListColour}, {"", kBlankListColour}, {"XX", 0xFF0AFF0A},
};

// Quests in these states are never added to the list.
bool Refused(int state)
{
    return state == 4 || state == 5;
}

CUIManager* Ui()
{
    return g_pUIManager;
}

// Scroll queries read 0 when there is no UI manager.
int ScrollData(C control, int code)
{
    return Ui() != nullptr ? Ui()->GetData(WND_QUEST, ControlId(control), code) : 0;
}

void SetScroll(C control, int code, int value)
{
    if (Ui() != nullptr)
        Ui()->SetData(WND_QUEST, ControlId(control), code, value, 0, 0);
}

// Without a UI manager the rectangle stays all zeros.
sRect ControlRect(C control)
{
    RECT area{};
    if (Ui() != nullptr)
        Ui()->GetRegionData(WND_QUEST, ControlId(control), area);
    return {static_cast<int>(area.left), static_cast<int>(area.top), static_cast<int>(area.right),
            static_cast<int>(area.bottom)};
}

// Moves a rectangle down by rows × ROW_PITCH, keeping its width and height.
sRect Down(const sRect& rect, int rows)
{
    return {rect.left, rect.top + CQuestWindow::ROW_PITCH * rows, rect.right,
            rect.bottom + CQuestWindow::ROW_PITCH * rows};
}

// Text is placed at 0, 0 within the parent rectangle given to the text object.
void SetText(QuorGameEngine::CText2D& text, const char* value, QuorGameEngine::sFont* font, DWORD colour)
{
    text.SetText(0, 0, value, font, colour, 0, 0);
}

bool Shown()
{
    return Ui() != nullptr && Ui()->IsShow(WND_QUEST, -1);
}

} // namespace

void SetupQuestWindow()
{
    ApplySetup(WND_QUEST, kQuest);
}

// Negative states use the first look and states past 6 use the last; for example, state 9 clamps
// to index 6, "XX".
sQuestStateLook QuestStateLook(int state)
{
    if (state < 0)
        return kStateLooks[0];
    std::size_t const index = std::min<std::size_t>(static_cast<std::size_t>(state), std::size(kStateLooks) - 1);
    return kStateLooks[index];
}

// Row rectangles are computed once, from the list and detail regions as the UI reports them at
// construction, and the text objects get the addresses of these member rectangles. The quad starts
// with a zero rectangle until a row is selected.
CQuestWindow::CQuestWindow()
{
    quad.SetRect(0, 0, 0, 0, kQuadColour);
    sRect const list = ControlRect(C::ListRegion);
    for (int r = 0; r < LIST_ROWS; ++r) {
        sRect const row = Down(list, r);
        rcTitle[r] = row;
        rcLevel[r] = {row.right + kLevelFrom, row.top, row.right + kLevelTo, row.bottom};
        rcState[r] = {row.right + kStateFrom, row.top, row.right + kStateTo, row.bottom};
        txtTitle[r].SetParentRect(&rcTitle[r]);
        txtLevel[r].SetParentRect(&rcLevel[r]);
        txtState[r].SetParentRect(&rcState[r]);
    }
    sRect const detail = ControlRect(C::DetailRegion);
    for (int r = 0; r < DETAIL_ROWS; ++r) {
        sRect const row = Down(detail, r);
        rcDetailText[r] = row;
        rcDetailAmount[r] = {row.right + kAmountFrom, row.top, row.right + kAmountTo, row.bottom};
        txtDetailText[r].SetParentRect(&rcDetailText[r]);
        txtDetailAmount[r].SetParentRect(&rcDetailAmount[r]);
    }
}

CQuestWindow::~CQuestWindow() = default;

// Returns false for states 4 and 5 or once MAX_QUESTS records exist. Counts are clamped to the
// arrays' sizes, and the given message is replaced by the quest table's text when the table has a
// row for the id. No duplicate check is made; with a repeated id, LoadQuestMessage updates the
// earlier record. The list is not redrawn until Refresh or RefreshList runs.
bool CQuestWindow::AddQuest(int id, int state, const std::string& title, const std::string& message, BYTE level,
                            BYTE objectiveCount, BYTE rewardCount, BYTE scriptValue)
{
    // mended: past 255 quests a row's byte index would wrap onto another quest.
    if (Refused(state) || vecQuests.size() >= MAX_QUESTS)
        return false;
    auto quest = std::make_unique<sQuest>();
    quest->nId = id;
    quest->nState = state;
    quest->strTitle = title;
    // mended: the record holds no more than the detail copies.
    quest->strMessage = message.substr(0, sQuest::MAX_MESSAGE);
    quest->byObjectiveCount = std::min<BYTE>(objectiveCount, sQuest::MAX_OBJECTIVES);
    quest->byRewardCount = std::min<BYTE>(rewardCount, sQuest::MAX_REWARDS);
    quest->byLevel = level;
    quest->byScriptValue = scriptValue;
    vecQuests.push_back(std::move(quest));
    LoadQuestMessage(id);
    SetScroll(C::ListScroll, QuorGameEngine::UISET_SCROLL_RANGE, static_cast<int>(vecQuests.size()));
    return true;
}

// Only the first quest with this id is updated; a missing table row leaves its message as it was.
void CQuestWindow::LoadQuestMessage(int id)
{
    sQuest* quest = FindQuest(id);
    if (quest == nullptr)
        return;
    if (const sIndexRecord* row = g_idxQuest.Find(id))
        quest->strMessage = row->GetString(0).substr(0, sQuest::MAX_MESSAGE);
}

// The line must lie in 0 to MAX_OBJECTIVES − 1, and an unknown id is ignored. byObjectiveCount is
// not changed, so only lines below it are shown.
void CQuestWindow::SetObjective(int id, int line, const std::string& text, int current, int required)
{
    sQuest* quest = FindQuest(id);
    if (quest == nullptr || line < 0 || line >= sQuest::MAX_OBJECTIVES)
        return;
    std::size_t const i = static_cast<std::size_t>(line);
    quest->strObjective[i] = text;
    quest->nCurrent[i] = current;
    quest->nRequired[i] = required;
}

// The same rules as SetObjective apply, bounded by MAX_REWARDS and shown only below byRewardCount.
void CQuestWindow::SetReward(int id, int line, const std::string& text, int amount)
{
    sQuest* quest = FindQuest(id);
    if (quest == nullptr || line < 0 || line >= sQuest::MAX_REWARDS)
        return;
    std::size_t const i = static_cast<std::size_t>(line);
    quest->strReward[i] = text;
    quest->nRewardAmount[i] = amount;
}

// The scroll range and Refresh run even when no quest had the id. Refresh selects the row at the
// scroll position, so after a removal the selection moves to the top visible row.
void CQuestWindow::RemoveQuest(int id)
{
    auto const found = std::find_if(vecQuests.begin(), vecQuests.end(), [id](const auto& q) { return q->nId == id; });
    if (found != vecQuests.end())
        vecQuests.erase(found);
    SetScroll(C::ListScroll, QuorGameEngine::UISET_SCROLL_RANGE, static_cast<int>(vecQuests.size()));
    Refresh();
    // mended: with no row left to select, the removed quest's row and detail are blanked
    // instead of staying on screen.
    if (GetSelectedQuestId() == 0) {
        RefreshList();
        QuorGameEngine::sFont* const font = QuorGameEngine::GetFont("Tahoma", 12);
        for (int r = 0; r < DETAIL_ROWS; ++r) {
            SetText(txtDetailText[r], " ", font, kWhite);
            SetText(txtDetailAmount[r], " ", font, kWhite);
        }
    }
}

// Returns the first match, or nullptr.
sQuest* CQuestWindow::FindQuest(int id)
{
    std::size_t const searched = std::min(vecQuests.size(), MAX_QUESTS);
    for (std::size_t i = 0; i < searched; ++i) {
        if (vecQuests[i]->nId == id)
            return vecQuests[i].get();
    }
    return nullptr;
}

// 0 stands for no selection, which is also what a bySelected past the end reads as.
int CQuestWindow::GetSelectedQuestId() const
{
    if (bySelected >= vecQuests.size())
        return 0;
    return vecQuests[bySelected]->nId;
}

// Row 0 is the top visible row, so the selection becomes the quest at the list's scroll position.
void CQuestWindow::Refresh()
{
    SortByState();
    SelectRow(0, rcTitle[0]);
}

// The sort is stable, so quests of one state keep their insertion order. Negative states convert
// to huge unsigned values and clamp to 6 as well; states 3, 0, 7, 1 sort as 0, 1, 3, 7.
void CQuestWindow::SortByState()
{
    // mended: states above 5 keep their place after state 5 instead of dropping out of the list.
    std::stable_sort(vecQuests.begin(), vecQuests.end(), [](const auto& a, const auto& b) {
        auto const key = [](int state) {
            return std::min<std::size_t>(static_cast<std::size_t>(state), kLastState + 1);
        };
        return key(a->nState) < key(b->nState);
    });
}

// bySelected takes the scroll position plus row even when that is past the list.
// GetSelectedQuestId then reports 0, and the quad, list and detail are left as they were.
void CQuestWindow::SelectRow(int row, const QuorGameEngine::sRect& rect)
{
    int const index = ScrollData(C::ListScroll, QuorGameEngine::UIGET_SCROLL_POS) + row;
    bySelected = static_cast<BYTE>(index);
    if (index < 0 || static_cast<std::size_t>(index) >= vecQuests.size())
        return;
    SetSelectionQuad(rect.left, rect.top, rect.right, rect.bottom);
    RefreshList();
    // A new selection starts its detail from the top.
    SetScroll(C::DetailScroll, QuorGameEngine::UISET_SCROLL_POS, 0);
    RefreshDetail();
}

void CQuestWindow::SetDetailTab(int tab)
{
    nDetailTab = tab;
    SetScroll(C::DetailScroll, QuorGameEngine::UISET_SCROLL_POS, 0);
    RefreshDetail();
}

// Every row is blanked first, so rows past the last quest stay empty; row r then shows the quest
// at scroll position + r, for at most one page.
void CQuestWindow::RefreshList()
{
    QuorGameEngine::sFont* const font = QuorGameEngine::GetFont("Tahoma", 12);
    for (int r = 0; r < LIST_ROWS; ++r) {
        SetText(txtTitle[r], " ", font, kBlankListColour);
        SetText(txtLevel[r], " ", font, kBlankListColour);
        SetText(txtState[r], " ", font, kBlankListColour);
    }
    SetScroll(C::ListScroll, QuorGameEngine::UISET_SCROLL_RANGE, static_cast<int>(vecQuests.size()));
    int const first = std::max(0, ScrollData(C::ListScroll, QuorGameEngine::UIGET_SCROLL_POS));
    int const page = std::min(LIST_ROWS, ScrollData(C::ListScroll, QuorGameEngine::UIGET_SCROLL_PAGE));
    for (int r = 0; r < page; ++r) {
        std::size_t const index = static_cast<std::size_t>(first + r);
        if (index >= vecQuests.size())
            break;
        const sQuest& quest = *vecQuests[index];
        sQuestStateLook const look = QuestStateLook(quest.nState);
        QuorGameEngine::sString level;
        FormatString(&level, "%d", quest.byLevel);
        SetText(txtTitle[r], quest.strTitle.c_str(), font, look.colour);
        SetText(txtLevel[r], level.c_str(), font, look.colour);
        SetText(txtState[r], look.text, font, look.colour);
    }
}

void CQuestWindow::RefreshDetail()
{
    // Fame is written on every refresh, even with no quest selected.
    if (CUIManager* ui = Ui()) {
        // mended: the distance from the pivot is taken in 64 bits; the lowest fame overflowed it.
        long long const fame = static_cast<int>(g_LocalPlayer.dwFame);
        bool const notoriety = fame < kFamePivot;
        QuorGameEngine::sString level;
        FormatString(&level, "Level %lld", notoriety ? kFamePivot - fame : fame - kFamePivot);
        int const style = notoriety ? 1 : 0;
        ui->SetString(WND_QUEST, ControlId(C::FameLabel), notoriety ? "Notoriety" : "Fame Level", style);
        ui->SetString(WND_QUEST, ControlId(C::FameValue), level.c_str(), style);
    }
    if (bySelected >= vecQuests.size())
        return;
    QuorGameEngine::sFont* const small = QuorGameEngine::GetFont("Tahoma", 12);
    // Detail rows are blanked before the tab fills them, so a tab with fewer lines leaves no old
    // text.
    for (int r = 0; r < DETAIL_ROWS; ++r) {
        SetText(txtDetailText[r], " ", small, kWhite);
        SetText(txtDetailAmount[r], " ", small, kWhite);
    }
    const sQuest& quest = *vecQuests[bySelected];
    if (nDetailTab == TAB_MESSAGE) {
        // This is an estimate: 100 characters with 2 pipes give 100 / 44 + 2 = 4 scroll steps.
        int const range = static_cast<int>(quest.strMessage.size()) / kLineWidth +
                          static_cast<int>(std::count(quest.strMessage.begin(), quest.strMessage.end(), '|'));
        SetScroll(C::DetailScroll, QuorGameEngine::UISET_SCROLL_RANGE, range);
        RefreshMessage(quest, ScrollData(C::DetailScroll, QuorGameEngine::UIGET_SCROLL_POS),
                       ScrollData(C::DetailScroll, QuorGameEngine::UIGET_SCROLL_PAGE));
        return;
    }
    bool const objectives = nDetailTab == TAB_OBJECTIVES;
    // Any other tab value leaves the detail blank.
    if (!objectives && nDetailTab != TAB_REWARD)
        return;
    int const count = objectives ? quest.byObjectiveCount : quest.byRewardCount;
    SetScroll(C::DetailScroll, QuorGameEngine::UISET_SCROLL_RANGE, count);
    int const first = std::max(0, ScrollData(C::DetailScroll, QuorGameEngine::UIGET_SCROLL_POS));
    int const page = std::min(DETAIL_ROWS, ScrollData(C::DetailScroll, QuorGameEngine::UIGET_SCROLL_PAGE));
    QuorGameEngine::sFont* const font = QuorGameEngine::GetFont("Tahoma", 13);
    // Rows stop at the page, at DETAIL_ROWS or at the clamped count, whichever comes first.
    for (int r = 0; r < page && first + r < count; ++r) {
        std::size_t const i = static_cast<std::size_t>(first + r);
        QuorGameEngine::sString amount;
        if (objectives) {
            FormatString(&amount, "%d / %d", quest.nCurrent[i], quest.nRequired[i]);
            SetText(txtDetailText[r], quest.strObjective[i].c_str(), font, kWhite);
        } else {
            FormatString(&amount, "%d", quest.nRewardAmount[i]);
            SetText(txtDetailText[r], quest.strReward[i].c_str(), font, kWhite);
        }
        SetText(txtDetailAmount[r], amount.c_str(), font, kWhite);
    }
}

void CQuestWindow::ShowDetailLine(int line, const std::string& text, int first, int page)
{
    int const row = line - first;
    if (row < 0 || row >= page || row >= DETAIL_ROWS)
        return;
    SetText(txtDetailText[row], text.c_str(), QuorGameEngine::GetFont("Tahoma", 13), kWhite);
}

// Wraps the message into lines and hands each to ShowDetailLine with its number. The first line
// takes 45 characters before a break and later lines take 44, since counter restarts at 1. A pipe
// ends a line and is dropped. At a break a space is dropped, while any other character is kept for
// the next line and a hyphen ends the current one.
void CQuestWindow::RefreshMessage(const sQuest& quest, int first, int page)
{
    const std::string& text = quest.strMessage;
    std::string line;
    int number = 0;
    int counter = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        char const byte = text[i];
        bool const pipe = byte == '|';
        if (!pipe && counter <= kLineWidth) {
            line += byte;
            ++counter;
            ++i;
            continue;
        }
        if (line.empty()) {
            // A "|" with nothing before it on its line makes no line.
            ++i;
            continue;
        }
        bool const carried = !pipe && byte != ' ';
        if (carried)
            line += '-';
        ShowDetailLine(number++, line, first, page);
        line.clear();
        counter = 1;
        if (!carried)
            ++i;
    }
    // The final unbroken line is shown too.
    if (!line.empty())
        ShowDetailLine(number, line, first, page);
}

// Acts only while the button is down and the window is shown. Edges count as inside, and the first
// matching row is selected.
void CQuestWindow::ProcessMouse()
{
    if (!QuorGameEngine::QuorInput::g_bLButtonDown || !Shown())
        return;
    QuorGameEngine::sPoint const mouse = QuorGameEngine::QuorInput::g_ptMouse;
    for (int r = 0; r < kVisibleRows; ++r) {
        const sRect& rect = rcTitle[r];
        if (mouse.x >= rect.left && mouse.x <= rect.right && mouse.y >= rect.top && mouse.y <= rect.bottom) {
            SelectRow(r, rect);
            return;
        }
    }
}

// Text is drawn first and the quad after it, so the selection tint lies over the row.
void CQuestWindow::Render()
{
    if (!Shown())
        return;
    for (int r = 0; r < LIST_ROWS; ++r) {
        txtTitle[r].Render(0.0f, 0.0f);
        txtLevel[r].Render(0.0f, 0.0f);
        txtState[r].Render(0.0f, 0.0f);
    }
    for (int r = 0; r < DETAIL_ROWS; ++r) {
        txtDetailText[r].Render(0.0f, 0.0f);
        txtDetailAmount[r].Render(0.0f, 0.0f);
    }
    RenderSelection();
}

void CQuestWindow::RenderSelection()
{
    IDirect3DDevice9* device = QuorGameEngine::g_pDirect3DDevice;
    if (!Shown() || device == nullptr || !quad.Created())
        return;
    // The quad blends by its colour's alpha, with depth testing off.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    quad.Draw(nullptr);
}

// The quad stretches kQuadReach past the title's right edge: a title at 10, 20, 110, 35 gives a
// quad at 10, 20, 210, 35.
void CQuestWindow::SetSelectionQuad(int left, int top, int right, int bottom)
{
    quad.SetRect(static_cast<float>(left), static_cast<float>(top), static_cast<float>(right + kQuadReach),
                 static_cast<float>(bottom), kQuadColour);
}

void OnQuestEvent(int value)
{
    CQuestWindow* window = g_LocalPlayer.pQuestWindow.get();
    CUIManager* ui = Ui();
    if (window == nullptr || ui == nullptr)
        return;
    // Read before any action, so Start, Stop and Delete act on the quest that was selected when
    // the control was used.
    int const selected = window->GetSelectedQuestId();
    // The value is compared whole with the control numbers.
    switch (static_cast<C>(value)) {
    case C::Close: g_LocalPlayer.CloseWindow(WND_QUEST); break;
    case C::Start:
        if (selected != 0)
            SendQuestBegin(static_cast<DWORD>(selected));
        break;
    case C::Stop:
        if (selected != 0)
            SendQuestEnd(static_cast<DWORD>(selected));
        break;
    // No quest is removed here; the id is only kept in nPendingDeleteId when ShowNotice returns
    // true.
    case C::Delete:
        // mended: the notice deletes the quest it was raised for, not whatever a later
        // refresh selected.
        if (selected != 0 &&
            ui->ShowNotice(NOTICE_TEXT_QUEST_DELETE, NOTICE_STYLE_OK_CANCEL, NOTICE_QUEST_DELETE, kNoticeX, kNoticeY))
            window->nPendingDeleteId = selected;
        break;
    case C::ListUp:
    case C::ListDown:
        // Arrow buttons move the bar by one step, and only the pane they belong to is redrawn.
        SetScroll(C::ListScroll, QuorGameEngine::UISET_SCROLL_BY, value == ControlId(C::ListUp) ? -1 : 1);
        window->RefreshList();
        break;
    case C::DetailUp:
    case C::DetailDown:
        SetScroll(C::DetailScroll, QuorGameEngine::UISET_SCROLL_BY, value == ControlId(C::DetailUp) ? -1 : 1);
        window->RefreshDetail();
        break;
    case C::MessageTab:
    case C::ObjectivesTab:
    case C::RewardTab: {
        // The clicked tab gets state 2 and the others -1; the tab number passed on is the clicked
        // control's distance from MessageTab.
        for (C tab : {C::MessageTab, C::ObjectivesTab, C::RewardTab})
            ui->SetData(WND_QUEST, ControlId(tab), QuorGameEngine::UISET_STATE, ControlId(tab) == value ? 2 : -1, 0, 0);
        window->SetDetailTab(value - ControlId(C::MessageTab));
        break;
    }
    case C::DetailScroll: window->RefreshDetail(); break;
    // A list scroll re-sorts and selects the new top visible row.
    case C::ListScroll: window->Refresh(); break;
    default: break;
    }
}

void CLocalPlayer::RefreshQuestWindow()
{
    // Refreshes only a window that exists and is shown.
    if (g_pUIManager != nullptr && g_pUIManager->IsShow(WND_QUEST, -1) && pQuestWindow)
        pQuestWindow->Refresh();
}

void OnOpenQuest()
{
    // Refreshes whether or not the window is shown yet.
    if (g_LocalPlayer.pQuestWindow)
        g_LocalPlayer.pQuestWindow->Refresh();
}
