// The notice styles (the window a notice is shown in) and the notice kinds, which come back
// as the high word of the notice buttons' click messages.
#pragma once

#include "interface/WindowIds.h"
#include "win32/Types.h"

inline constexpr int NOTICE_STYLE_OK_CANCEL = WND_NOTICE;
inline constexpr int NOTICE_STYLE_OK = WND_NOTICE_OK;
// Two-choice styles on WND_NOTICE with their own button captions.
inline constexpr int NOTICE_STYLE_RELATION_KIND = 60;
inline constexpr int NOTICE_STYLE_RELATION_END = 61;
// The screen point every notice is shown at.
inline constexpr int kNoticeX = 400;
inline constexpr int kNoticeY = 300;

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

// CLocalPlayer::byRelationKind while a relation notice waits; 100 while the player picks
// between the teacher and the student relation.
inline constexpr BYTE RELATION_LOVERS = 10;
inline constexpr BYTE RELATION_MASTER = 20;
inline constexpr BYTE RELATION_STUDENT = 30;
inline constexpr BYTE RELATION_FRIEND = 40;
inline constexpr BYTE RELATION_TEACHER_OR_STUDENT = 100;

// The texts shown with the kinds; "|" breaks the line. Kept as the server-side wording has
// them, typos and double blanks included.
inline constexpr const char* NOTICE_TEXT_SERVER_MAINTENANCE = "Server is currently |under maintenance.|Please log out.";
inline constexpr const char* NOTICE_TEXT_SERVER_FULL = "This server is overcrowded.";
inline constexpr const char* NOTICE_TEXT_DISCONNECTED = "Disconnected from the server.";
inline constexpr const char* NOTICE_TEXT_LOGIN_FAILURE = "Login failure";
inline constexpr const char* NOTICE_TEXT_ILLEGAL_DATA =
    "Disconnect from server |due to incorrect data transfer.|Use of an illegal program |is punishable by law.";
inline constexpr const char* NOTICE_TEXT_DUPLICATE_LOGIN =
    "Exiting game because another user|is connecting with the same account ID.";

// %s: the requester's name.
inline constexpr const char* NOTICE_TEXT_TRADE_REQUEST = "%s has asked you to trade.|Accept?";
inline constexpr const char* NOTICE_TEXT_PARTY_CREATE_REQUEST = "%s wants to create a party.|Accept?";
inline constexpr const char* NOTICE_TEXT_PARTY_JOIN_REQUEST = "%s wants to join your party.|Accept?";
inline constexpr const char* NOTICE_TEXT_FRIEND_REQUEST = "%s wants to be added to your friends list.|Accept?";
inline constexpr const char* NOTICE_TEXT_GUILD_JOIN_REQUEST = "%s wants to join your guild.|Accept?";
inline constexpr const char* NOTICE_TEXT_CHARACTER_DELETE =
    "You have chosen to delete this character.|Are you sure you want to delete|this character?";
// %s: the member's name.
inline constexpr const char* NOTICE_TEXT_GUILD_EXPEL = "Expel %s?";
inline constexpr const char* NOTICE_TEXT_PARTY_EXPEL = "Delete?";
inline constexpr const char* NOTICE_TEXT_GUILD_CLOSE = "Close your guild?";
inline constexpr const char* NOTICE_TEXT_GUILD_ESTABLISH = "Establish a guild?";
inline constexpr const char* NOTICE_TEXT_QUEST_DELETE = "Delete?";
// %s: the bet with thousands separators; the last word is the currency, in code page 949.
inline constexpr const char* NOTICE_TEXT_FIGHT_CHALLENGE =
    "Do you accept|the request for a fight|with the betting amount below?|Betting Amount: %s \xC0\xFC"; // 전
// %s: the amount with thousands separators.
inline constexpr const char* NOTICE_TEXT_GUILD_MONUMENT_BET =
    "Pay the betting money|for the guild war|to own a guild monument.|Pay?|Amount: %s Jeon";
inline constexpr const char* NOTICE_TEXT_GUILD_MONUMENT_GIVE_UP =
    "The betting money will|disappear if you give up|the guild monument.|Give up the guild monument?";
// Relation requests by stage; %s: the requester's name.
inline constexpr const char* NOTICE_TEXT_RELATION_LOVERS = "%s wants to be your lover.|Do you accept?";
inline constexpr const char* NOTICE_TEXT_RELATION_TEACHER = "%s wants to be your teacher/student.|Do you accept?";
inline constexpr const char* NOTICE_TEXT_RELATION_BREAK_UP = "%s wants to break up with you.|Do you accept?";
inline constexpr const char* NOTICE_TEXT_RELATION_END_TEACHER =
    "%s wants to end the relationship as a teacher/student.|Do you accept?";
inline constexpr const char* NOTICE_TEXT_RELATION_NOT_AGREED =
    "He/she does not agree.|Terminate the relationship without his/her consent?|Your fame level will drop by 3.";
inline constexpr const char* NOTICE_TEXT_RELATION_NOT_CONNECTED =
    "He/she's not connected to the server.|Terminate the relationship without his/her consent?|Your fame level will "
    "drop by 3.";
// %s: the item's name, then its price.
inline constexpr const char* NOTICE_TEXT_STORE_BUY = "Buy? |Item: %s|Price: %s Jeon";
inline constexpr const char* NOTICE_TEXT_MAIL_DELETE = "Delete selected messages.";
// %d: the messages sent, then those that may still be sent.
inline constexpr const char* NOTICE_TEXT_MAIL_SEND = "You have sent %d messages.|You can send %d more messages.";
// %s: the pet's name.
inline constexpr const char* NOTICE_TEXT_RESURRECT = "Resurrecting %s.|Resurrect?";
inline constexpr const char* NOTICE_TEXT_PET_SEAL = "You cannot release a pet sealed|in a Ice Crystal.|Seal?";
// %s: the requester's name.
inline constexpr const char* NOTICE_TEXT_RELATION_PARTY_JOIN = "%s wants to join your Relation Party. Accept?";
inline constexpr const char* NOTICE_TEXT_GUILD_RANK_CHANGE =
    "It will cost you 10,000,0000 jeon|to change the guild.|Are you sure you want to change?";
inline constexpr const char* NOTICE_TEXT_GUILD_QUIT = "Quit guild?";
inline constexpr const char* NOTICE_TEXT_GUILD_MARK_DELETE =
    "Do you want to delete the guild mark?|It will cost you 10,000,000 jeon|to registere again.";
// Kinds 28, 29 and 30.
inline constexpr const char* NOTICE_TEXT_SELL_PROTECTED = "Not allow to sell it, |do you really want to sell it?";
// %s: the item's name.
inline constexpr const char* NOTICE_TEXT_ITEM_RECOVER = "Would you recover %s ?";
inline constexpr const char* NOTICE_TEXT_ITEM_DISCARD =
    "Would you really let it disappeared? It won't be recovered again";
inline constexpr const char* NOTICE_TEXT_RELATION_END_CHOOSE = "Choose disconnect relation";
inline constexpr const char* NOTICE_TEXT_RELATION_END_CONFIRM = "Would you disconnet chosen relation?";
inline constexpr const char* NOTICE_TEXT_GUILD_WAR_APPLY =
    "[Application of Strongest Guild War]||I apply the Strongest Guild War|(need 1,000,000 jeon)";
// Kind 36 shows the reward text its message carries.
inline constexpr const char* NOTICE_TEXT_CHARACTER_DELETE_FINAL =
    "Once deleted, you will NOT be able to|recover your deleted character(s).|It is your responsibility to make "
    "sure|you do not accidentally delete a character.|Do you still want to delete this character?";
