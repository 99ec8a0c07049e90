#include "handlers/Announcements.h"

#include <iterator>

#include "QuorGameEngine/ScreenTypes.h"
#include "data/GameText.h"
#include "handlers/ChatMessages.h"
#include "interface/LocalPlayer.h"

namespace {

// Colour indexes of the notice list.
constexpr int kEventColour = 0;
constexpr int kChannelShoutColour = 5;
constexpr int kBoostColour = 6;
// A horn shout of kind 10, 11 or 12 takes the colour index kind - 7.
constexpr int kShoutColourOffset = 7;
constexpr int kLuckyFindSound = 50001927;
// Places travel in quarter cells.
constexpr int kPlaceDivisor = 4;
// mended: every line goes through FormatString, which cuts it at 255 characters, so a sender
// name or text of thousands of bytes gives one cut line, never a write past a buffer.

// Codes 1 to 4. kept: the wording players know, "Arean" included.
constexpr const char* kWorldEventTexts[] = {
    "open Poison Evil Cave for 12 mins",
    "Closed Poison Evil Castle. It will open 2 hours later",
    "Open Arean for 2 hours",
    "Closed Arena",
};

constexpr const char* kShoutFormat = "%s : %s [ %s %d, %d ]";
constexpr const char* kChannelShoutFormat = "%s : %s [ %d channel %d, %d ]";
constexpr const char* kBoostUsedFormat = "'%s' has used '%s' in '%s'.";
constexpr const char* kLuckyFindFormat = "Congratulations! %s has obtained %s.";

struct BoostItem {
    const char* name;
    // Zone name, value; the store fee line takes the zone name alone.
    const char* effect;
    int value;
};

// kept: the wording, blanks and typos are the ones players know ("defenese", no blank before
// "your").
constexpr BoostItem kBoostItems[BOOST_ITEM_COUNT] = {
    {"Enchant Citation", "From now, only in '%s' your damage will be increased by %d%%.", 20},
    {"Ring of Defense", "From now, only in '%s' your defense will be increased by %d%%.", 20},
    {"Ring of Accuracy", "From now, only in '%s'your attack rating will be increased by %d%%.", 20},
    {"Ring of Life", "From now, only in '%s'your life will be increased by %d%%.", 20},
    {"Ring of Critical Hit", "From now, only in '%s' the chance of critical hit will be increased by %d%%.", 20},
    {"Charm of Experience", "From now, only in '%s' the party experience will be increased by %d%%.", 20},
    {"Gravity Ball", "From now, only in '%s' monster damage will be decreased by %d%%.", 20},
    {"Weakening Loop", "From now, only in '%s' monster defenese will be decreased by %d%%.", 20},
    {"Anti-accuracy Loop", "From now, only in '%s' monster attack rating will be decreased by %d%%.", 20},
    {"Fallen Soul", "From now, only in '%s' monster life will be decreased by %d%%.", 20},
    {"Store's gold plate", "From now, only in '%s' there will be no store fee.", 0},
    {"vu's gold coin", "From now, only in '%s' elite items will be discounted by %d%%.", 50},
};
constexpr int kNoValueItem = 10;

struct NarrowedBoost {
    // Zone name, class name, value.
    const char* forClass;
    // Zone name, guild name, value.
    const char* forGuild;
};

// kept: the double blank after "From now," and the missing blank of the life line.
constexpr NarrowedBoost kNarrowedBoosts[BOOST_NARROWED_ITEMS] = {
    {"From now,  only in '%s' '%s''s damage will be increased by %d%%.",
     "From now, only in '%s' '%s' guild's damage will be increased by %d%%."},
    {"From now,  only in '%s' '%s''s defense will be increased by %d%%.",
     "From now, only in '%s' '%s' guild's defense will be increased by %d%%."},
    {"From now, only in '%s' '%s''s attack rating will be increased by %d%%.",
     "From now, only in '%s' '%s' guild's attack rating will be increased by %d%%."},
    {"From now,  only in '%s''%s''s life will be increased by %d%%.",
     "From now, only in '%s' '%s' guild's life will be increased by %d%%."},
    {"From now, only in '%s' '%s''s chance of critical hit will be increased by %d%%.",
     "From now, only in '%s' '%s' guild's chance of critical hit will be increased by %d%%."},
};

constexpr const char* kClassNames[] = {"Sword Man", "Mage", "Warrior", "Ghost Fighter"};

bool KnownBoostItem(int item)
{
    return item >= 0 && item < BOOST_ITEM_COUNT;
}

bool NarrowedBy(int item, BYTE scope)
{
    return item >= 0 && item < BOOST_NARROWED_ITEMS && (scope == BOOST_SCOPE_CLASS || scope == BOOST_SCOPE_GUILD);
}

void AnnounceWorldEvent(const ChatMessage& m)
{
    g_LocalPlayer.AddNotice(GetWorldEventText(m.eventCode), kEventColour);
}

// kept: the shouter's words are shown unfiltered, as the server sent them.
void AnnounceShout(const ChatMessage& m)
{
    QuorGameEngine::sString line;
    const int x = m.x / kPlaceDivisor;
    const int z = m.z / kPlaceDivisor;
    if (m.kind == CHAT_KIND_CHANNEL_SHOUT) {
        // kept: this kind's sender id field carries the channel, printed signed.
        FormatString(&line, kChannelShoutFormat, m.senderName.c_str(), m.text.c_str(), static_cast<int>(m.senderId), x,
                     z);
        g_LocalPlayer.AddNotice(line.c_str(), kChannelShoutColour);
        return;
    }
    FormatString(&line, kShoutFormat, m.senderName.c_str(), m.text.c_str(), GetZoneName(static_cast<int>(m.zone)), x,
                 z);
    g_LocalPlayer.AddNotice(line.c_str(), m.kind - kShoutColourOffset);
}

void AnnounceZoneBoost(const ChatMessage& m)
{
    const char* zoneName = GetZoneName(static_cast<int>(m.zone));
    const int item = m.boostItem;
    QuorGameEngine::sString line;
    FormatString(&line, kBoostUsedFormat, m.senderName.c_str(), GetBoostItemName(item), zoneName);
    g_LocalPlayer.AddNotice(line.c_str(), kBoostColour);

    const char* format = GetBoostEffectFormat(item, m.boostScope);
    if (NarrowedBy(item, m.boostScope)) {
        const char* narrowedTo =
            m.boostScope == BOOST_SCOPE_CLASS ? GetBoostClassName(m.boostClass) : m.guildName.c_str();
        FormatString(&line, format, zoneName, narrowedTo, GetBoostValue(item));
    } else if (item == kNoValueItem) {
        FormatString(&line, format, zoneName);
    } else if (KnownBoostItem(item)) {
        FormatString(&line, format, zoneName, GetBoostValue(item));
    } else {
        line.clear();
    }
    g_LocalPlayer.AddNotice(line.c_str(), kBoostColour);
}

void AnnounceLuckyFind(const ChatMessage& m)
{
    QuorGameEngine::sString line;
    FormatString(&line, kLuckyFindFormat, m.senderName.c_str(), m.text.c_str());
    g_LocalPlayer.AddNotice(line.c_str(), kBoostColour);
    g_LocalPlayer.PlaySound(kLuckyFindSound);
}

} // namespace

bool Announce(const ChatMessage& message)
{
    switch (message.kind) {
    case CHAT_KIND_WORLD_EVENT: AnnounceWorldEvent(message); return true;
    case CHAT_KIND_SHOUT_FIRST:
    case CHAT_KIND_SHOUT_FIRST + 1:
    case CHAT_KIND_SHOUT_LAST:
    case CHAT_KIND_CHANNEL_SHOUT: AnnounceShout(message); return true;
    case CHAT_KIND_ZONE_BOOST: AnnounceZoneBoost(message); return true;
    case CHAT_KIND_LUCKY_FIND: AnnounceLuckyFind(message); return true;
    default: return false;
    }
}

const char* GetWorldEventText(DWORD code)
{
    if (code < 1 || code > std::size(kWorldEventTexts))
        return "";
    return kWorldEventTexts[code - 1];
}

const char* GetBoostItemName(int item)
{
    return KnownBoostItem(item) ? kBoostItems[item].name : "";
}

const char* GetBoostEffectFormat(int item, BYTE scope)
{
    if (NarrowedBy(item, scope))
        return scope == BOOST_SCOPE_CLASS ? kNarrowedBoosts[item].forClass : kNarrowedBoosts[item].forGuild;
    return KnownBoostItem(item) ? kBoostItems[item].effect : "";
}

const char* GetBoostClassName(DWORD classId)
{
    if (classId < 1 || classId > std::size(kClassNames))
        return "";
    return kClassNames[classId - 1];
}

int GetBoostValue(int item)
{
    return KnownBoostItem(item) ? kBoostItems[item].value : 0;
}
