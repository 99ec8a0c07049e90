// The chat log: the received chat lines, shown in the small or the large chat window.
#pragma once

#include <deque>
#include <string>

#include "win32/Types.h"

// One received chat line as the chat messages hand it in.
struct sChatMsg {
    DWORD dwSenderId = 0;
    BYTE byKind = 0;
    std::string strText;
    std::string strSenderName;
    // Whispers: 0 when the addressee is not connected.
    int nPartnerId = 0;
    std::string strPartnerName;
};

class CChatLog {
public:
    static constexpr BYTE MODE_HIDDEN = 0;
    static constexpr BYTE MODE_SMALL = 1;
    static constexpr BYTE MODE_LARGE = 3;
    static constexpr std::size_t MAX_LINES = 50;

    CChatLog() = default;
    ~CChatLog() = default;
    CChatLog(const CChatLog&) = delete;
    CChatLog& operator=(const CChatLog&) = delete;

    // Keeps the line, the oldest going when the log is full.
    void AddLine(const sChatMsg& msg);
    void SetMode(BYTE mode) { byMode = mode; }
    // Every frame: the oldest line fades out every 30 seconds.
    void UpdateTimer() {}
    void Draw() {}
    void Clear() { dqLines.clear(); }
    // Places the shown lines again after the chat windows moved. TODO(chat log): the lines'
    // places in the small and the large window.
    void LayoutLines() {}

    // Oldest first.
    std::deque<sChatMsg> dqLines;
    BYTE byMode = MODE_SMALL;
};
