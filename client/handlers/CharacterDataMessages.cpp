/*
 * Parses the own character's data messages with FieldReader. FieldReader reads chained fields in
 * wire order, and Whole reports whether the body held them all. The list readers reset the
 * message, read a u8 count and read each entry. They stop early once BodyLeft finds nothing left,
 * so a short body gives fewer entries rather than made-up ones.
 */
#include "handlers/CharacterDataMessages.h"

#include <string>

#include "handlers/HandlerSupport.h"
#include "interface/LocalPlayer.h"

bool ReadCharacterInfo(CPacket& packet, CLocalPlayer& r)
{
    FieldReader read(packet);
    // On the wire, stats 1, 2 and 3 come before stat 0.
    read(r.wLevel)(r.wStat[1])(r.wStat[2])(r.wStat[3])(r.wStat[0]);
    for (BYTE& value : r.byEntryBytes)
        read(value);
    read(r.wMaxMana)(r.wMana)(r.wMaxLife)(r.wLife);
    for (std::uint64_t& value : r.qwExp)
        read(value);
    read(r.dwStatusValue1)(r.wStatPoints)(r.dwStatusValue2)(r.wSkillPoints);
    read(r.wDamage)(r.dwDamageTotal)(r.wDefense)(r.dwDefenseTotal)(r.wAttackRating)(r.dwAttackRatingTotal);
    read(r.wAttackRange)(r.byMoveSpeed)(r.byStatusByte1)(r.byMoveSpeedBonus)(r.byStatusByte2);
    read(r.dwStatusValue3)(r.dwMoney)(r.wCriticalHit)(r.byStatusByte3)(r.byEntryState)(r.dwFame);
    read(r.wFiveElementSkill)(r.dwFiveElementValue)(r.dwFiveElementMax)(r.dwFiveElementCharge);
    for (WORD& value : r.wFiveElement)
        read(value);
    read(r.byRebirthCount);
    return read.Whole();
}

namespace {

enum class SkillLayout { List, Learned, Learned2 };

bool ReadSkills(CPacket& packet, SkillListMessage& message, SkillLayout layout)
{
    // The reset means a reused message keeps no entries from an earlier read.
    message = SkillListMessage{};
    FieldReader read(packet);
    BYTE count = 0;
    read(count);
    // The count is at most 255; reading also stops as soon as the body is used up.
    for (int i = 0; i < count && BodyLeft(packet); ++i) {
        SkillEntry entry;
        read(entry.id);
        if (layout == SkillLayout::List)
            read.Skip<std::string>().Skip<BYTE>();
        else if (layout == SkillLayout::Learned)
            read(entry.kind);
        else
            read.Skip<BYTE>();
        read(entry.level).Skip<BYTE>();
        message.entries.push_back(entry);
    }
    return read.Whole();
}

} // namespace

bool ReadSkillList(CPacket& packet, SkillListMessage& message)
{
    return ReadSkills(packet, message, SkillLayout::List);
}

bool ReadSkillLearnedList(CPacket& packet, SkillListMessage& message)
{
    return ReadSkills(packet, message, SkillLayout::Learned);
}

bool ReadSkillLearnedList2(CPacket& packet, SkillListMessage& message)
{
    return ReadSkills(packet, message, SkillLayout::Learned2);
}

bool Read(CPacket& packet, ItemListMessage& message)
{
    message = ItemListMessage{};
    FieldReader read(packet);
    BYTE count = 0;
    read(message.location)(count);
    for (int i = 0; i < count && BodyLeft(packet); ++i) {
        ItemListEntry entry;
        read(entry.slot);
        // Each entry gets a new item, whose container type is set to the location before ReadItem
        // fills the rest.
        entry.item = std::make_unique<sItem>();
        entry.item->byContainerType = message.location;
        ReadItem(entry.item.get(), packet);
        message.entries.push_back(std::move(entry));
    }
    return read.Whole();
}

bool Read(CPacket& packet, QuickslotListMessage& message)
{
    message = QuickslotListMessage{};
    FieldReader read(packet);
    // Ten DWORDs in slot order.
    for (DWORD& value : message.values)
        read(value);
    return read.Whole();
}

bool Read(CPacket& packet, OptionsMessage& message, bool withResult)
{
    message = OptionsMessage{};
    FieldReader read(packet);
    // Only the save answer carries the result byte ahead of the options.
    if (withResult)
        read(message.result);
    read(message.bWhisperOn)(message.bAcceptRelation)(message.bAcceptTrade)(message.byNoAttackMode);
    read(message.dwTradeMoneyLimit)(message.byPurchaseLimit)(message.bySellLimit);
    return read.Whole();
}
