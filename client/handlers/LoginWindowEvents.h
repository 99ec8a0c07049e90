// The login window (with its change-password view) and the server window: their handlers send
// requests, so they live above the interface.
#pragma once

namespace QuorGameEngine {
class CUIManager;
}

// WND_LOGIN: value's low 16 bits are the control id or the edit code.
void OnLoginEvent(int value);
// WND_SERVER_LIST: 12 quits, 13 connects to the chosen channel.
void OnServerListEvent(int value);

// Equal texts, ASCII letters compared without regard to case; a code page 949 lead byte
// (0x81 to 0xFE) and its trail byte are compared as they stand.
bool EqualIgnoringCaseCp949(const char* a, const char* b);

// WND_LOGIN back from its change-password view to its login view: the login controls shown, the
// change controls hidden, the six edits emptied.
void ShowLoginView(QuorGameEngine::CUIManager& ui);
