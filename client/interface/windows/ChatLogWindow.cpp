#include "interface/windows/ChatLogWindow.h"

void CChatLog::AddLine(const sChatMsg& msg)
{
    if (dqLines.size() >= MAX_LINES)
        dqLines.pop_front();
    dqLines.push_back(msg);
}
