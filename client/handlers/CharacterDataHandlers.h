// The own character's data after world entry: the record, fame, martial arts, items, quick
// slots and the server-side options.
#pragma once

class CPacket;
struct ItemListMessage;
struct OptionsMessage;
struct QuickslotListMessage;
struct SkillListMessage;

int OnCharacterInfo(CPacket* packet);
int OnNotoriety(CPacket* packet);
int OnSkillList(CPacket* packet);
int OnSkillLearnedList(CPacket* packet);
int OnSkillLearnedList2(CPacket* packet);
int OnItemList(CPacket* packet);
int OnQuickslotList(CPacket* packet);
int OnQuickslotSet(CPacket* packet);
int OnOptionsLoad(CPacket* packet);
int OnOptionsSave(CPacket* packet);

// What the handlers do with a read message.
// The martial arts of a list into the skill list, each with the group given.
enum class SkillListKind { List, Learned, Learned2 };
void ApplySkillList(const SkillListMessage& message, SkillListKind kind);
// The items go into the containers of their location; the rest are deleted.
void ApplyItemList(ItemListMessage& message);
void ApplyQuickslotList(const QuickslotListMessage& message);
void ApplyOptions(const OptionsMessage& message);

// Test seam: when set, told of each window step these handlers take ("SetupMainBar",
// "UpdateMainBar", "RefreshDetail", "SetNotoriety", "UpdateSkillPoints" ...), before it is taken.
using CharacterDataStepHook = void (*)(const char* step);
extern CharacterDataStepHook g_pfnCharacterDataStepHook;
