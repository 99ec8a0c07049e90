/*
 * Drives the help tree held in the help table. Each node row carries a return node, a first child
 * id and a child count, and a node's children have consecutive ids from its first child.
 * ShowQuestion puts one node's text in the question window. ShowAnswers fills the answer lines
 * with a node's children and records that node as nCurrentNode, which Continue, ProcessMouse and
 * Close then use. ProcessMouse walks down the tree on a click, Continue climbs to the return node,
 * and Close and Open reset to the root node 0.
 */
#include "interface/windows/HelpWindow.h"

#include <cstdint>
#include <limits>
#include <string>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "data/IndexTable.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/WindowToggles.h"
#include "interface/windows/SetupRows.h"

CHelpWindow g_HelpWindow;

namespace {

using namespace setup_rows;
using Question = HelpQuestionControl;
using Answers = HelpAnswersControl;

// Row columns of a help node.
constexpr int kReturnNode = 1;
constexpr int kFirstChild = 2;
constexpr int kChildCount = 3;
constexpr int kLineText = 0;
constexpr int kQuestionText = 1;

constexpr int kStyleQuestion = 5;
constexpr int kStyleAnswer = 3;

// mended: only the lines 3 to 11 exist, so a node lists at most its first nine children.
constexpr int kMostChildren = ControlId(Answers::LastLine) - ControlId(Answers::FirstChild) + 1;

constexpr SetupRow kHelpQuestion[] = {
    At(640, 270),
    Caption(Question::Continue, "Continue"),
    Caption(Question::Stop, "Stop"),
};
constexpr SetupRow kHelpAnswers[] = {At(640, 270)};

const sIndexRecord* FindNode(std::int64_t id)
{
    // mended: a first child near the top of the int range gives ids past it, which have no row.
    if (id < std::numeric_limits<int>::min() || id > std::numeric_limits<int>::max())
        return nullptr;
    return g_idxHelpScript.Find(static_cast<int>(id));
}

// The child lines a node shows: its count, at most nine; none below one.
int ListedChildren(const sIndexRecord& node)
{
    int const count = node.GetInt(kChildCount);
    // Clamps the count to 0..9, since kMostChildren is 11 - 3 + 1. A count of 12 lists 9 children,
    // and a count of -2 lists none.
    return count < 0 ? 0 : (count > kMostChildren ? kMostChildren : count);
}

bool Inside(const RECT& rect, QuorGameEngine::sPoint point)
{
    // The edges are inclusive, so a point on a rectangle's right or bottom border counts as
    // inside.
    return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top && point.y <= rect.bottom;
}

} // namespace

bool CHelpWindow::ShowQuestion(int id)
{
    const sIndexRecord* node = FindNode(id);
    if (node == nullptr || g_pUIManager == nullptr)
        return false;
    CUIManager& ui = *g_pUIManager;
    // Leaves nCurrentNode unchanged; a leaf click relies on this to keep its parent current.
    g_LocalPlayer.OpenWindow(WND_HELP_QUESTION);
    ui.SetString(WND_HELP_QUESTION, ControlId(Question::Text), "", kStyleQuestion);
    ui.SetString(WND_HELP_QUESTION, ControlId(Question::Text), node->GetString(kQuestionText).c_str(), kStyleQuestion);
    ui.Show(WND_HELP_QUESTION, ControlId(Question::Continue));
    ui.Show(WND_HELP_QUESTION, ControlId(Question::Stop));
    return true;
}

bool CHelpWindow::ShowAnswers(int id)
{
    const sIndexRecord* node = FindNode(id);
    if (node == nullptr || g_pUIManager == nullptr)
        return false;
    CUIManager& ui = *g_pUIManager;
    // The question window keeps its text, but its Continue and Stop buttons are hidden while a
    // list is shown. ShowQuestion shows them again.
    ui.Hide(WND_HELP_QUESTION, ControlId(Question::Continue));
    ui.Hide(WND_HELP_QUESTION, ControlId(Question::Stop));
    QuorGameEngine::sFont* const arial = QuorGameEngine::GetFont("Arial", 15);
    // Blanks all eleven lines, 1 to 11, so no line from an earlier, longer list stays on screen.
    for (int line = ControlId(Answers::FirstLine); line <= ControlId(Answers::LastLine); ++line)
        ui.SetString(WND_HELP_ANSWERS, line, " ", arial);
    // This is set before the child check. A node without children therefore still becomes current,
    // even though the answer window stays closed and false is returned.
    nCurrentNode = id;
    int const children = ListedChildren(*node);
    if (children == 0)
        return false;
    std::int64_t const firstChild = node->GetInt(kFirstChild);
    for (int k = 0; k < children; ++k) {
        if (const sIndexRecord* child = FindNode(firstChild + k))
            ui.SetString(WND_HELP_ANSWERS, ControlId(Answers::FirstChild) + k, child->GetString(kLineText).c_str(),
                         kStyleAnswer);
    }
    g_LocalPlayer.OpenWindow(WND_HELP_ANSWERS);
    return true;
}

void CHelpWindow::Continue()
{
    if (g_pUIManager == nullptr)
        return;
    // kept: the system's own spelling
    g_pUIManager->SetString(WND_HELP_QUESTION, ControlId(Question::Text), "What is your qestion?", kStyleQuestion);
    // At the root, the root's own children are listed again. Any other node lists the children of
    // the node in its return column, so a return node of 0 lists the root's children. A current
    // node with no row lists nothing.
    if (nCurrentNode == 0) {
        ShowAnswers(0);
        return;
    }
    if (const sIndexRecord* node = FindNode(nCurrentNode))
        ShowAnswers(node->GetInt(kReturnNode));
}

void CHelpWindow::Close()
{
    nCurrentNode = 0;
    g_LocalPlayer.CloseWindow(WND_HELP_ANSWERS);
    g_LocalPlayer.CloseWindow(WND_HELP_QUESTION);
}

void CHelpWindow::Open()
{
    CloseAllWindows();
    ShowQuestion(0);
    // ShowQuestion does not touch nCurrentNode, so the root is made current here; otherwise an
    // earlier node would stay current.
    nCurrentNode = 0;
}

void CHelpWindow::ProcessMouse()
{
    if (g_pUIManager == nullptr)
        return;
    CUIManager& ui = *g_pUIManager;
    // A click counts only while the answer list is shown and the mouse is inside its frame. While
    // the mouse is outside the frame, the latch keeps its value.
    if (!ui.IsShow(WND_HELP_ANSWERS, -1))
        return;
    QuorGameEngine::sPoint const mouse = QuorGameEngine::QuorInput::g_ptMouse;
    RECT frame{};
    ui.GetRegionData(WND_HELP_ANSWERS, QuorGameEngine::UI_FRAME_ITSELF, frame);
    if (!Inside(frame, mouse))
        return;
    const sIndexRecord* node = FindNode(nCurrentNode);
    if (node == nullptr)
        return;
    int const children = ListedChildren(*node);
    std::int64_t const firstChild = node->GetInt(kFirstChild);
    // Only the first listed line under the mouse is handled, and then the method returns.
    for (int k = 0; k < children; ++k) {
        RECT line{};
        ui.GetRegionData(WND_HELP_ANSWERS, ControlId(Answers::FirstChild) + k, line);
        if (!Inside(line, mouse))
            continue;
        // The latch makes a held button act once. It is set on the first pressed frame, even when
        // the child has no row. It is cleared when the button comes up over a line, or when the
        // mouse is in the frame but over no line.
        if (QuorGameEngine::QuorInput::g_bLButtonOn != 0 && byClickLatch == 0) {
            if (const sIndexRecord* child = FindNode(firstChild + k)) {
                // This fits an int, because FindNode found a row for this id.
                int const childId = static_cast<int>(firstChild + k);
                // A child whose first-child column is nonzero opens as a new list and becomes
                // current. A child with 0 there is shown as a question instead.
                if (child->GetInt(kFirstChild) != 0) {
                    ShowAnswers(childId);
                } else {
                    // A leaf keeps the current node: Continue lists its siblings again.
                    g_LocalPlayer.CloseWindow(WND_HELP_ANSWERS);
                    ShowQuestion(childId);
                }
            }
            byClickLatch = 1;
        }
        if (QuorGameEngine::QuorInput::g_bLButtonUp != 0)
            byClickLatch = 0;
        return;
    }
    byClickLatch = 0;
}

void SetupHelpQuestionWindow()
{
    ApplySetup(WND_HELP_QUESTION, kHelpQuestion);
}

void SetupHelpAnswersWindow()
{
    ApplySetup(WND_HELP_ANSWERS, kHelpAnswers);
}

void OnHelpQuestionEvent(int value)
{
    // Text and any other value are ignored.
    switch (static_cast<Question>(value)) {
    case Question::Stop: g_HelpWindow.Close(); return;
    case Question::Continue: g_HelpWindow.Continue(); return;
    default: return;
    }
}
