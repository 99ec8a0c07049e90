// The on-screen message lists: kind 0 the upper list, 1 the system messages, 2 the notices.
#pragma once

#include "win32/Types.h"

class CSysMsgList {
public:
    explicit CSysMsgList(int kind) : nKind(kind) {}
    ~CSysMsgList() = default;
    CSysMsgList(const CSysMsgList&) = delete;
    CSysMsgList& operator=(const CSysMsgList&) = delete;

    // A line of the given line kind and colour index (0 to 7).
    void Add(int lineKind, const char* text, int colour)
    {
        static_cast<void>(lineKind);
        static_cast<void>(text);
        static_cast<void>(colour);
    }
    // A line in the second layout (the upper list while buff icons show).
    void AddAlt(int lineKind, const char* text, int colour)
    {
        static_cast<void>(lineKind);
        static_cast<void>(text);
        static_cast<void>(colour);
    }
    void Clear() {}
    // Every frame: the oldest line leaves after a minute.
    void UpdateTimer() {}
    void Draw() {}

    int nKind = 0;
    // 1 while the list held lines at the last timer step.
    BYTE bHasLines = 0;
};
