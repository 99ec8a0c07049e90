// The in-game help: a tree of questions and answers from the help table. WND_HELP_QUESTION shows
// one node's text with Continue and Stop; WND_HELP_ANSWERS lists the node's children, and a click
// on a line walks down the tree.
#pragma once

#include "interface/windows/Controls.h"
#include "win32/Types.h"

// WND_HELP_QUESTION.
enum class HelpQuestionControl : int { Stop = 1, Continue = 2, Text = 3 };
// WND_HELP_ANSWERS: lines 1 to 11; the children are listed from line 3 on.
enum class HelpAnswersControl : int { FirstLine = 1, FirstChild = 3, LastLine = 11 };

class CHelpWindow {
public:
    // Opens the question window on the node's text with both buttons; false when it has no row.
    bool ShowQuestion(int id);
    // Lists the node's children and opens the answer window; false when it has no row or no
    // children.
    bool ShowAnswers(int id);
    // Continue: the children of the root, or of the node the current one returns to.
    void Continue();
    // Stop: back to the root, both windows closed.
    void Close();
    // Every frame: a press on a shown child line walks to it, once per press.
    void ProcessMouse();
    // Opened from the guide's menu: every window closed and the root's text shown.
    void Open();

    int CurrentNode() const { return nCurrentNode; }

private:
    int nCurrentNode = 0;
    BYTE byClickLatch = 0;
};

extern CHelpWindow g_HelpWindow;

void SetupHelpQuestionWindow();
void SetupHelpAnswersWindow();
// WND_HELP_QUESTION: 1 Stop, 2 Continue.
void OnHelpQuestionEvent(int value);
