// The chat message, read into a struct the chat handler then acts on. Read starts from a fresh
// struct and returns false when a field was cut short by the body's end (the fields from there
// on keep their empty values).
#pragma once

#include <string>

#include "win32/Types.h"

class CPacket;

// SC_CHAT: a chat line or, by its kind, a server announcement. Which fields a kind carries:
// 4 and 8 no text and name; 1 the partner; 8 the event code; 10, 11, 12 and 15 the zone and the
// place; 13 the zone and the boost.
struct ChatMessage {
    DWORD senderId = 0;
    BYTE kind = 0;
    std::string text;
    std::string senderName;
    DWORD partnerId = 0;
    std::string partnerName;
    DWORD eventCode = 0;
    DWORD zone = 0;
    // Map coordinates in quarter cells.
    WORD x = 0;
    WORD z = 0;
    BYTE boostItem = 0;
    BYTE boostScope = 0;
    DWORD boostClass = 0;
    std::string guildName;
};
bool Read(CPacket& packet, ChatMessage& message);

// Chat kinds the reading and the handler tell apart.
inline constexpr BYTE CHAT_KIND_WHISPER = 1;
inline constexpr BYTE CHAT_KIND_SERVER_NOTICE = 2;
inline constexpr BYTE CHAT_KIND_NO_TEXT = 4;
inline constexpr BYTE CHAT_KIND_WORLD_EVENT = 8;
inline constexpr BYTE CHAT_KIND_SHOUT_FIRST = 10;
inline constexpr BYTE CHAT_KIND_SHOUT_LAST = 12;
inline constexpr BYTE CHAT_KIND_ZONE_BOOST = 13;
inline constexpr BYTE CHAT_KIND_LUCKY_FIND = 14;
inline constexpr BYTE CHAT_KIND_CHANNEL_SHOUT = 15;

// SC_DISCONNECT_NOTICE.
struct DisconnectNoticeMessage {
    BYTE reason = 0;
};
bool Read(CPacket& packet, DisconnectNoticeMessage& message);
