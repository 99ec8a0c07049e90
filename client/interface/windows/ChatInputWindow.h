// The chat input with its channel tabs, filters and lock, and the two chat log windows' set-up.
#pragma once

#include <string>

#include "interface/windows/Controls.h"

// WND_CHAT_INPUT: a tab per channel, a filter per kind of chat, the lock, the whisper name and
// the line.
enum class ChatInputControl : int {
    WhisperName = 0,
    Lock = 1,
    PartyTab = 2,
    GuildTab = 3,
    WhisperTab = 4,
    GeneralTab = 5,
    Line = 6,
    PartyFilter = 7,
    GuildFilter = 8,
    WhisperFilter = 9,
    GeneralFilter = 10,
};

void SetupChatWindows();

// The two chat logs and the input line at their places, `drop` pixels lower while the main bar is
// hidden.
void PlaceChatWindows(int drop);

// WND_CHAT_INPUT: Enter in the whisper name or the chat line, Tab, Enter in an empty line.
void OnChatInputEvent(int value);
// Empties the whisper name box.
void ClearWhisperName();

// The input method's candidate line: "1:" + first candidate + " " + "2:" ... for at most nine
// two-byte candidates.
std::string BuildCandidateText(const std::string& candidates);
// Shows the chat line's input method candidates in both chat logs, or hides them when there are none.
void ShowImeCandidates();
