// The notice styles (the window a notice is shown in) and the notice kinds, which come back
// as the high word of the notice buttons' click messages.
#pragma once

#include "interface/WindowIds.h"

inline constexpr int NOTICE_STYLE_OK_CANCEL = WND_NOTICE;
inline constexpr int NOTICE_STYLE_OK = WND_NOTICE_OK;
// Two-choice styles on WND_NOTICE with their own button captions.
inline constexpr int NOTICE_STYLE_RELATION_KIND = 60;
inline constexpr int NOTICE_STYLE_RELATION_END = 61;

inline constexpr int NOTICE_NONE = 0;
// Confirming it closes the program.
inline constexpr int NOTICE_OK_QUIT = 1;

// Kinds on WND_NOTICE; 6, 13, 17, 37 and 38 are never raised.
inline constexpr int NOTICE_TRADE_REQUEST = 1;
inline constexpr int NOTICE_PARTY_CREATE_REQUEST = 2;
inline constexpr int NOTICE_PARTY_JOIN_REQUEST = 3;
inline constexpr int NOTICE_FRIEND_REQUEST = 4;
inline constexpr int NOTICE_GUILD_JOIN_REQUEST = 5;
inline constexpr int NOTICE_CHARACTER_DELETE = 7;
inline constexpr int NOTICE_GUILD_EXPEL = 8;
inline constexpr int NOTICE_PARTY_EXPEL = 9;
inline constexpr int NOTICE_GUILD_CLOSE = 10;
inline constexpr int NOTICE_GUILD_ESTABLISH = 11;
inline constexpr int NOTICE_QUEST_DELETE = 12;
inline constexpr int NOTICE_FIGHT_CHALLENGE = 14;
inline constexpr int NOTICE_GUILD_MONUMENT_BET = 15;
inline constexpr int NOTICE_GUILD_MONUMENT_GIVE_UP = 16;
inline constexpr int NOTICE_RELATION_REQUEST = 18;
inline constexpr int NOTICE_STORE_BUY = 19;
inline constexpr int NOTICE_MAIL_DELETE = 20;
inline constexpr int NOTICE_MAIL_SEND = 21;
inline constexpr int NOTICE_RESURRECT = 22;
inline constexpr int NOTICE_PET_SEAL = 23;
inline constexpr int NOTICE_RELATION_PARTY_JOIN = 24;
inline constexpr int NOTICE_GUILD_RANK_CHANGE = 25;
inline constexpr int NOTICE_GUILD_QUIT = 26;
inline constexpr int NOTICE_GUILD_MARK_DELETE = 27;
inline constexpr int NOTICE_SELL_PROTECTED = 28;
inline constexpr int NOTICE_STORE_SELL_PROTECTED = 29;
inline constexpr int NOTICE_DROP_SELL_PROTECTED = 30;
inline constexpr int NOTICE_ITEM_RECOVER = 31;
inline constexpr int NOTICE_ITEM_DISCARD = 32;
inline constexpr int NOTICE_RELATION_END_CHOOSE = 33;
inline constexpr int NOTICE_RELATION_END_CONFIRM = 34;
inline constexpr int NOTICE_GUILD_WAR_APPLY = 35;
inline constexpr int NOTICE_GUILD_WAR_REWARD = 36;
inline constexpr int NOTICE_CHARACTER_DELETE_FINAL = 39;
