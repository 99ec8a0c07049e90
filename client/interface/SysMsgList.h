// The on-screen message lists: kind 0 the upper list, 1 the system messages, 2 the notices.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "QuorGameEngine/ScreenTypes.h"
#include "QuorGameEngine/Text2D.h"
#include "win32/Types.h"

// One line of a list.
struct sTextLine {
    // The chat kind the line came with, or 0.
    int nKind = 0;
    std::string strText;
    // 0 to 7.
    int nColour = 0;
};

class CSysMsgList {
public:
    static constexpr int MAX_LINES = 10;
    static constexpr DWORD AGE_MS = 60000;

    explicit CSysMsgList(int kind);
    ~CSysMsgList();
    CSysMsgList(const CSysMsgList&) = delete;
    CSysMsgList& operator=(const CSysMsgList&) = delete;

    // A line in the list kind's own layout; the oldest goes when the list is at its capacity
    // (10, 7 or 3 by kind).
    void Add(int lineKind, const char* text, int colour);
    // A line in the second layout (the upper list while buff icons show), up to 10 lines.
    void AddAlt(int lineKind, const char* text, int colour);
    void Clear();
    // Every frame: the oldest line leaves after a minute.
    void UpdateTimer();
    // Places and fills the text lines; second puts them at the left edge from y 550.
    void Layout(BYTE second);
    void Draw();

    // The lines, oldest first.
    std::vector<std::unique_ptr<sTextLine>> vecLines;
    int nKind = 0;
    QuorGameEngine::sRect rcLine[MAX_LINES];
    QuorGameEngine::CText2D text[MAX_LINES];
    DWORD dwLastRemoval = 0;
    // 1 while the list held lines at the last timer step.
    BYTE bHasLines = 0;

private:
    void Append(int lineKind, const char* text, int colour);
    void RemoveOldest();
};
