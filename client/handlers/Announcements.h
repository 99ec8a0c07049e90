// The announcements the chat message carries besides chat lines: world events, shouts with the
// shouter's place, zone boosts bought with an item and lucky finds. Each goes to the notice list
// as lines the client formats itself; the server's names and texts are only ever arguments.
#pragma once

#include "win32/Types.h"

struct ChatMessage;

// Boost items 0 to 11 have a name and an effect; 0 to 4 narrow it to a class or a guild.
inline constexpr int BOOST_ITEM_COUNT = 12;
inline constexpr int BOOST_NARROWED_ITEMS = 5;
inline constexpr BYTE BOOST_SCOPE_CLASS = 1;
inline constexpr BYTE BOOST_SCOPE_GUILD = 2;

// Makes the lines of an announcement kind (8 and 10 to 15); false for any other kind, which
// is a chat line.
bool Announce(const ChatMessage& message);

// The line of a world event code; empty for an unknown code.
const char* GetWorldEventText(DWORD code);
// The boost item's own name; empty for an unknown item.
const char* GetBoostItemName(int item);
// The effect line's format for a boost item and scope: the zone name, then for a narrowed
// effect the class or guild name, then the value. Empty for an unknown item.
const char* GetBoostEffectFormat(int item, BYTE scope);
// The class a boost names; empty outside 1 to 4.
const char* GetBoostClassName(DWORD classId);
// The percentage a boost item gives; 0 for the item whose line has none.
int GetBoostValue(int item);
