// The chat log: the received chat lines, shown in the small or the large chat window, and the
// emote commands of the chat input.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "QuorGameEngine/ScreenTypes.h"
#include "QuorGameEngine/Text2D.h"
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

// One stored line: "sender : text".
struct sChatLine {
    DWORD dwSenderId = 0;
    std::string strText;
    BYTE byKind = 0;
};

// WND_CHAT_LOG_SMALL and WND_CHAT_LOG_LARGE: the lines start at the top of their text area.
enum class ChatLogControl : int { Hidden = 1, SmallLines = 2, LargeLines = 3 };

class CChatLog {
public:
    static constexpr BYTE MODE_HIDDEN = 0;
    static constexpr BYTE MODE_SMALL = 1;
    static constexpr BYTE MODE_LARGE = 3;
    static constexpr std::size_t MAX_LINES = 50;
    static constexpr int SMALL_ROWS = 6;
    static constexpr int LARGE_ROWS = 41;
    static constexpr int ROW_PITCH = 15;
    static constexpr DWORD AGE_MS = 30000;

    CChatLog() = default;
    ~CChatLog() = default;
    CChatLog(const CChatLog&) = delete;
    CChatLog& operator=(const CChatLog&) = delete;

    // Keeps a received line (the oldest going when the log is full), sets the reply target of
    // a whisper and the speaker's balloon of plain chat.
    void AddLine(const sChatMsg& msg);
    // 0 hides the chat windows, 1 the small log, 3 the large one.
    void SetMode(BYTE mode);
    // Fills the text lines from the newest entries for the current mode.
    void LayoutLines();
    void Draw();
    // Every frame: the oldest line goes every 30 seconds, counted from the last time the log
    // was empty or lost a line.
    void UpdateTimer();
    void RemoveOldest();
    void Clear();
    // The text lines laid out for the current mode.
    int ShownCount() const { return nShown; }
    // The text and the rectangle of a shown row, 0 the oldest shown.
    const QuorGameEngine::CText2D& RowText(int row) const { return text[Slot(row)]; }
    const QuorGameEngine::sRect& RowRect(int row) const { return rcLine[Slot(row)]; }

    // Oldest first.
    std::deque<std::unique_ptr<sChatLine>> dqLines;
    BYTE byMode = MODE_SMALL;
    // By slot: the text lines turn with the queue, so a new line lays out one text and the
    // others only move down a row.
    QuorGameEngine::sRect rcLine[LARGE_ROWS] = {};
    QuorGameEngine::CText2D text[LARGE_ROWS];
    DWORD dwLastAge = 0;

private:
    int Slot(int row) const { return (nFirstSlot + row) % LARGE_ROWS; }

    int nShown = 0;
    // The slot of the oldest shown row.
    int nFirstSlot = 0;
    // Lines are numbered as they come; the stored ones are consecutive, the newest is
    // dwNextSerial - 1.
    DWORD dwNextSerial = 0;
    // What each slot's text was last laid out with.
    DWORD dwSlotSerial[LARGE_ROWS] = {};
    DWORD dwSlotColour[LARGE_ROWS] = {};
    bool bSlotSet[LARGE_ROWS] = {};
};

// "/Sit", "/Dance" and the other emotes as the first word of a chat input line send their
// action. Always 1: a line that begins with "/" is never chat.
int ParseEmoteCommand(const char* text);
