// The item reader against the item writer: every class's layout, the force marks, the event
// items' repair discount, and an item that ends where the next begins.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "MessageBuilder.h"
#include "interface/Item.h"
#include "net/Packet.h"
#include "world/EquipmentLook.h"
#include "world/NpcInfo.h"
#include "writers/ItemWriter.h"

namespace {

using QuorTools::WireItem;

// The tail length of each class, counted from the protocol's table: classes not listed have none.
const std::map<int, int> kTailBytes = {
    {1, 44}, {2, 44}, {3, 44}, {4, 44}, {5, 41},  {6, 41}, {7, 41}, {8, 48},  {9, 52},
    {11, 5}, {12, 5}, {13, 5}, {14, 5}, {15, 7},  {16, 8}, {17, 5}, {18, 10}, {20, 5},
    {21, 9}, {22, 9}, {23, 4}, {25, 5}, {27, 13}, {29, 4}, {31, 5}, {32, 10}, {34, 5},
};

// Every wire field of the record by the writer's name for it.
const std::map<std::string, std::function<std::uint32_t(const sItem&)>> kRecordFields = {
#define F(member)                                                                                                      \
    {                                                                                                                  \
#member, [](const sItem& i) { return static_cast<std::uint32_t>(i.member); }                                   \
    }
    F(dwUid),
    F(wItemId),
    F(byClass),
    F(bySubClass),
    F(wTypeId),
    F(dwPrice),
    F(wState),
    F(byReqClass),
    F(nCount),
    F(wReqLevel),
    F(wReqDexterity),
    F(wReqStrength),
    F(wReqStamina),
    F(wReqEnergy),
    F(byExtraB),
    F(wDurability),
    F(wMaxDurability),
    F(wDamage),
    F(wDefense),
    F(wAttackRating),
    F(wAttackSpeed),
    F(wAttackRange),
    F(wLife),
    F(wMana),
    F(wLifeRegen),
    F(wManaRegen),
    F(byCritical),
    F(byGrade),
    F(byLook),
    F(byLevel),
    F(byImbueCount),
    F(byRepairsLeft),
    F(byRepairDiscount),
    F(dwSealedPetId),
    F(wLifeAbsorb),
    F(wDamageAbsorb),
    F(wDefenseAbsorb),
    F(wRatingAbsorb),
    F(byEventData[0]),
    F(byEventData[1]),
    F(byEventData[2]),
    F(byEventData[3]),
    F(byEventData[4]),
    F(byEventData[5]),
    F(byEventData[6]),
    F(byEventData[7]),
    F(byCombineKind),
    F(byExtraG),
    F(byExtraH),
    F(wExtraA),
    F(byExtraF),
    F(wExtraC),
    F(byWildnessDecrease),
    F(byOptionKind2),
    F(dwOptionValue),
    F(dwExtraA),
    F(byExtraC),
    F(byExtraD),
    F(byExtraA),
    F(dwRecallMapId),
    F(byExtraE),
    F(wRecallX),
    F(wRecallZ),
    F(byOptionKind),
    F(wAddAttackRating),
    F(wGemTier),
    F(byLotteryState),
    F(dwLotteryDraw),
    F(byLotteryNumbers[0]),
    F(byLotteryNumbers[1]),
    F(byLotteryNumbers[2]),
    F(byLotteryNumbers[3]),
    F(dwLotteryPrize),
    F(wExtraD),
    F(wExtraE),
    F(byRebirthTarget),
    F(wExtraF),
    F(wLimitLevel),
    F(wUseKind),
    F(dwExtraB),
#undef F
};

// An item of the class whose every field holds a value of its own; the marks stay at 0 (their
// own test below).
WireItem Distinct(int itemClass)
{
    WireItem item;
    std::uint32_t next = 1;
    auto v8 = [&next] { return static_cast<std::uint8_t>(0x10 + next++); };
    // Each generator takes the shared counter and then bumps it, so no two fields ever hold the
    // same value. For example, dwUid takes 0x11010101 (counter 1), wItemId takes 0x1302 (counter
    // 2) and bySubClass takes 0x13 (counter 3).
    auto v16 = [&next] { return static_cast<std::uint16_t>(0x1100 + 0x101 * next++); };
    auto v32 = [&next] { return 0x10000000u + 0x01010101u * next++; };
    item.dwUid = v32();
    item.wItemId = v16();
    // The class is set directly and does not advance the counter, so the values the other fields
    // get are the same for every class.
    item.byClass = static_cast<std::uint8_t>(itemClass);
    item.bySubClass = v8();
    item.wTypeId = v16();
    // The name is fixed so that the head length worked out in the first test depends only on its
    // five characters.
    item.strName = "Blade";
    item.dwPrice = v32();
    item.wState = v16();
    item.byReqClass = v8();
    // The wire count goes into the record's nCount; the cut-item test compares the two directly.
    item.wCount = v16();
    for (std::uint16_t* w :
         {&item.wReqLevel,    &item.wReqDexterity,  &item.wReqStrength,  &item.wReqStamina,    &item.wReqEnergy,
          &item.wDurability,  &item.wMaxDurability, &item.wDamage,       &item.wDefense,       &item.wAttackRating,
          &item.wAttackSpeed, &item.wAttackRange,   &item.wLife,         &item.wMana,          &item.wLifeRegen,
          &item.wManaRegen,   &item.wLifeAbsorb,    &item.wDamageAbsorb, &item.wDefenseAbsorb, &item.wRatingAbsorb,
          &item.wExtraA,      &item.wExtraC,        &item.wRecallX,      &item.wRecallZ,       &item.wAddAttackRating,
          &item.wGemTier,     &item.wExtraD,        &item.wExtraE,       &item.wExtraF,        &item.wLimitLevel,
          &item.wUseKind})
        *w = v16();
    for (std::uint8_t* b : {&item.byExtraB,       &item.byCritical,         &item.byGrade,       &item.byLook,
                            &item.byLevel,        &item.byImbueCount,       &item.byRepairsLeft, &item.byRepairDiscount,
                            &item.byCombineKind,  &item.byUnused,           &item.byExtraG,      &item.byExtraH,
                            &item.byExtraF,       &item.byWildnessDecrease, &item.byOptionKind2, &item.byExtraC,
                            &item.byExtraD,       &item.byExtraA,           &item.byExtraE,      &item.byOptionKind,
                            &item.byLotteryState, &item.byRebirthTarget})
        *b = v8();
    // The event bytes and the lottery numbers are filled in array order, so each element of those
    // arrays gets its own value as well.
    for (std::uint8_t& b : item.byEventData)
        b = v8();
    for (std::uint8_t& b : item.byLotteryNumbers)
        b = v8();
    for (std::uint32_t* d : {&item.dwSealedPetId, &item.dwOptionValue, &item.dwExtraA, &item.dwRecallMapId,
                             &item.dwLotteryDraw, &item.dwLotteryPrize, &item.dwExtraB})
        *d = v32();
    return item;
}

// The items in one message, read one after the other into fresh records.
std::vector<sItem> ReadAll(const std::vector<WireItem>& items, CPacket& packet)
{
    // All the items are written back to back into one body framed under 0x4418. Each ReadItem must
    // then stop exactly where the next item's bytes begin.
    quortest::MessageBuilder body;
    for (const WireItem& item : items)
        body.raw(QuorTools::BuildItem(item));
    body.Frame(packet, 0x4418);
    // The records start default-constructed, so any field a class does not send can be checked
    // against a fresh sItem.
    std::vector<sItem> read(items.size());
    for (sItem& item : read)
        ReadItem(&item, packet);
    return read;
}

TEST(ReadItem, EveryClassReadsItsLayoutAndEndsWhereTheNextItemBegins)
{
    // The loop also covers class 0 and the classes up to one past kItemClassCount. Any class
    // without an entry in kTailBytes is expected to carry the head alone.
    for (int itemClass = 0; itemClass <= kItemClassCount + 1; ++itemClass) {
        SCOPED_TRACE(itemClass);
        const WireItem wire = Distinct(itemClass);
        // Class 10 has no tail entry, which keeps the follower item short; its uid shows whether
        // the first read stopped in the right place.
        const WireItem next = Distinct(10);
        // The head is uid, item id, class, sub-class, type, the name as a 2-byte length plus its
        // characters plus a terminator, then price, state, required class and count. For "Blade"
        // that is 4+2+1+1+2+8+4+2+1+2 = 27 bytes, so a class 1 item is 27+44 = 71 bytes.
        const std::size_t head = 4 + 2 + 1 + 1 + 2 + (2 + wire.strName.size() + 1) + 4 + 2 + 1 + 2;
        const auto tail = kTailBytes.find(itemClass);
        EXPECT_EQ(QuorTools::BuildItem(wire).size(), head + (tail != kTailBytes.end() ? tail->second : 0));

        CPacket packet;
        const std::vector<sItem> read = ReadAll({wire, next}, packet);
        // Reaching the body length without a short read shows that both items were consumed
        // exactly, with no bytes left over or missing.
        EXPECT_EQ(packet.GetReadPos(), packet.GetBodyLength());
        EXPECT_FALSE(packet.IsShort());
        EXPECT_EQ(read[1].dwUid, next.dwUid);
        EXPECT_EQ(read[0].strName, "Blade");

        // Each field the class sends lands in its field; every other wire field stays as made.
        const sItem fresh;
        std::map<std::string, std::uint32_t> sent;
        // ItemFields lists, by the writer's field name, only the fields this class actually puts
        // on the wire.
        for (const QuorTools::ItemField& field : QuorTools::ItemFields(wire))
            sent[field.name] = field.value;
        for (const auto& [name, get] : kRecordFields) {
            const auto found = sent.find(name);
            // Class 8 sends byRepairDiscount, but the reader leaves it at its default; the
            // event-item test below covers that case on its own.
            if (found != sent.end() && !(itemClass == 8 && name == "byRepairDiscount"))
                EXPECT_EQ(get(read[0]), found->second) << name;
            else
                EXPECT_EQ(get(read[0]), get(fresh)) << name;
        }
        // wUseKind is read as 0xFFFF for every class except 32, which carries its own value.
        EXPECT_EQ(read[0].wUseKind, itemClass == 32 ? wire.wUseKind : 0xFFFF);
        EXPECT_EQ(read[0].bDurabilityWarn, 1);
    }
}

TEST(ReadItem, ForceMarksOfTheFirstFourClasses)
{
    // Each case gives the marks written on the wire, the marks the record is expected to store,
    // and the force count expected after the read.
    struct Case {
        int itemClass;
        std::uint8_t marks[3];
        std::uint8_t stored[3];
        int count;
    };
    // In class 1, a mark of 1 is counted but stored as 0, so {1,12,0} becomes {0,12,0} with a
    // count of 2. Class 4 stores {1,1,1} as zeros yet counts 3. Classes 2 and 5 with no marks
    // count 0.
    const Case cases[] = {
        {1, {1, 12, 0}, {0, 12, 0}, 2}, {2, {0, 0, 0}, {0, 0, 0}, 0}, {3, {55, 41, 23}, {55, 41, 23}, 3},
        {4, {1, 1, 1}, {0, 0, 0}, 3},   {5, {0, 0, 0}, {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemClass);
        WireItem wire = Distinct(c.itemClass);
        std::copy(std::begin(c.marks), std::end(c.marks), wire.byForceMarks);
        CPacket packet;
        const std::vector<sItem> read = ReadAll({wire}, packet);
        EXPECT_EQ(read[0].byForceCount, c.count);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(read[0].byForce[i], c.stored[i]) << i;
        // Setting marks must not change how many bytes the item takes on the wire.
        EXPECT_EQ(packet.GetReadPos(), packet.GetBodyLength());
    }
}

TEST(ReadItem, AnEventItemReadIntoAWeaponsRecordKeepsNoRepairDiscount)
{
    // The same record is read twice in a row. A weapon's discount of 30 is read first, then an
    // event item goes into that record. The event item's 40 must not land, and the 30 must not
    // survive either.
    WireItem weapon = Distinct(1);
    weapon.byRepairDiscount = 30;
    WireItem event = Distinct(8);
    event.byRepairDiscount = 40;
    quortest::MessageBuilder body;
    body.raw(QuorTools::BuildItem(weapon)).raw(QuorTools::BuildItem(event));
    CPacket packet;
    body.Frame(packet, 0x4418);
    sItem item;
    ReadItem(&item, packet);
    EXPECT_EQ(item.byRepairDiscount, 30);
    ReadItem(&item, packet);
    EXPECT_EQ(item.byClass, 8);
    EXPECT_EQ(item.byRepairDiscount, 0);
    // The last event byte still arrives, so the rest of the event tail is read even though its
    // discount is dropped.
    EXPECT_EQ(item.byEventData[7], event.byEventData[7]);
}

TEST(ReadItem, ACutItemKeepsWhatItHadAndANullItemReadsNothing)
{
    // The last 3 bytes of the class 22 item hold the recorded cell, so cutting there leaves the
    // map id readable and the cell unreadable.
    const WireItem wire = Distinct(22);
    const auto bytes = QuorTools::BuildItem(wire);
    // Cut inside the recorded cell: the map and the class byte are read, the cell is not.
    quortest::MessageBuilder cut;
    cut.raw(bytes);
    CPacket packet;
    cut.Cut(bytes.size() - 3).Frame(packet, 0x4418);
    sItem item;
    // Presetting wRecallZ to 77 shows that a short read leaves that field untouched.
    item.wRecallZ = 77;
    ReadItem(&item, packet);
    EXPECT_TRUE(packet.IsShort());
    EXPECT_EQ(item.dwRecallMapId, wire.dwRecallMapId);
    EXPECT_EQ(item.wRecallZ, 77);
    // The head fields in front of the cut still arrive, even though the read as a whole is short.
    EXPECT_EQ(item.nCount, wire.wCount);

    CPacket whole;
    cut.Frame(whole, 0x4418);
    // With a null record nothing is consumed, so the read position of the second packet stays at
    // 0.
    ReadItem(nullptr, whole);
    EXPECT_EQ(whole.GetReadPos(), 0);
}

// Class 23's tail is wLife then wMana, both as u16. The name is printed as hex of its bytes, and
// every head field appears even when it is zero.
TEST(ReadItem, TheWriterPrintsTheScriptedServersFields)
{
    WireItem item;
    item.dwUid = 7;
    item.byClass = 23;
    item.strName = "Po";
    item.wLife = 300;
    item.wMana = 2;
    EXPECT_EQ(QuorTools::ItemFieldsJson(item),
              "[\"u32\", 7], [\"u16\", 0], [\"u8\", 23], [\"u8\", 0], [\"u16\", 0], [\"strhex\", \"506f\"], "
              "[\"u32\", 0], [\"u16\", 0], [\"u8\", 0], [\"u16\", 0], [\"u16\", 300], [\"u16\", 2]");
}

TEST(FreeFunctions, AcceptNullAndFree)
{
    // Each free function returns 1 both for null and for a real record.
    EXPECT_EQ(FreeItemData(nullptr), 1);
    EXPECT_EQ(FreeRawData(nullptr), 1);
    EXPECT_EQ(FreeNpcInfo(nullptr), 1);
    // Under the sanitizer a delete that does not match the allocation, or a leak, fails the run.
    auto* item = new sItem;
    item->strName = "a name long enough to live on the heap";
    EXPECT_EQ(FreeItemData(item), 1);
    EXPECT_EQ(FreeRawData(new sPlayerLook), 1);
    auto* npc = new sNpcInfo;
    npc->strName = "an NPC name long enough to live on the heap";
    EXPECT_EQ(FreeNpcInfo(npc), 1);
}

} // namespace
