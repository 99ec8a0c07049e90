// The chat message: a chat line, or an announcement the client words itself.
#pragma once

#include <string>

#include "win32/Types.h"

class CPacket;

struct ChatMessage {
    DWORD senderId = 0;
    BYTE kind = 0;
    // Not sent with kinds 4 and 8.
    std::string text;
    std::string senderName;
    // Whispers (kind 1): 0 when the addressee is not connected.
    DWORD partnerId = 0;
    std::string partnerName;
    // World events (kind 8).
    DWORD eventCode = 0;
    // Location announcements (10, 11, 12, 15) and zone boosts (13).
    DWORD zone = 0;
    WORD x = 0;
    WORD z = 0;
    BYTE boostItem = 0;
    BYTE scope = 0;
    DWORD classId = 0;
    std::string guildName;
};

// The fields the kind carries; false when the body falls short (the rest stay empty or 0).
bool Read(CPacket& packet, ChatMessage& message);
