// The pet messages read into their structs without windows or world: the record cut at every
// field, with and without its look words, and the lists whose counts run past their bodies.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "MessageBuilder.h"
#include "PetBodies.h"
#include "handlers/PetMessages.h"
#include "net/Packet.h"
#include "writers/ItemWriter.h"
#include "writers/PetRecordWriter.h"

namespace {

using quortest::MessageBuilder;
using quortest::PetRecordOf;

// Frames the built body into a packet and returns whatever the Read overload for that message type
// reports. Each test therefore exercises the reader alone.
template<typename Message> bool ReadBody(const MessageBuilder& body, Message& message)
{
    CPacket packet;
    body.Frame(packet, 0);
    return Read(packet, message);
}

TEST(PetMessagesTest, TheRecordIsReadWholeOrNotAtAll)
{
    // PetRecordOf(5, 6) fixes the id and owner. The name "pet5", byKept10 20 and wildness 60 are
    // checked as the values the writer gives. The experience is set above 32 bits so a 32-bit read
    // would fail. The six look words are all distinct, so look[5] pins down both the order and the
    // count.
    QuorTools::WirePetRecord pet = PetRecordOf(5, 6);
    pet.exp = 0x123456789Aull;
    for (std::uint16_t i = 0; i < 6; ++i)
        pet.look[i] = static_cast<std::uint16_t>(0x100 + i);
    PetDataMessage data;
    ASSERT_TRUE(ReadBody(quortest::PetDataBody(pet), data));
    EXPECT_EQ(data.pet.dwPetId, 5u);
    EXPECT_EQ(data.pet.dwOwnerId, 6u);
    EXPECT_EQ(data.pet.strName, "pet5");
    EXPECT_EQ(data.pet.byKept10, 20);
    EXPECT_EQ(data.pet.qwExp, 0x123456789Aull);
    EXPECT_EQ(data.pet.byWildness, 60);
    EXPECT_EQ(data.pet.look[5], 0x105);

    // The added pet's record has no look words.
    PetAddMessage add;
    // The record without look words still reads in full: look[0] stays 0 while wildness after it
    // comes out right.
    EXPECT_TRUE(ReadBody(quortest::PetAddBody(pet), add));
    EXPECT_EQ(add.pet.look[0], 0);
    EXPECT_EQ(add.pet.byWildness, 60);

    // Cut at every field boundary but the last, each message reads short.
    for (bool withLook : {true, false}) {
        // The record has 36 field ends with look words and 30 without, a difference of the 6 look
        // words.
        const std::vector<std::size_t> ends = QuorTools::PetRecordFieldEnds(pet, withLook);
        ASSERT_EQ(ends.size(), withLook ? 36u : 30u);
        const MessageBuilder whole = withLook ? quortest::PetResultRecordBody(0, pet) : quortest::PetAddBody(pet);
        // The final field end is skipped because cutting there leaves the whole record, which must
        // read.
        for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
            SCOPED_TRACE(std::to_string(i) + (withLook ? " with look" : " without"));
            // The 1 allows for the byte ahead of the record, so each cut ends exactly after field
            // i.
            const MessageBuilder cut = whole.Cut(1 + ends[i]);
            if (withLook) {
                PetRecordResultMessage m;
                EXPECT_FALSE(ReadBody(cut, m));
            } else {
                PetAddMessage m;
                EXPECT_FALSE(ReadBody(cut, m));
            }
        }
    }
}

TEST(PetMessagesTest, AResultOtherThanZeroCarriesNoRecord)
{
    PetRecordResultMessage m;
    // A nonzero result reads successfully with nothing but its byte. The empty body fails because
    // even that byte is missing.
    EXPECT_TRUE(ReadBody(MessageBuilder().u8(8), m));
    EXPECT_EQ(m.result, 8);
    EXPECT_FALSE(ReadBody(MessageBuilder(), m));
}

TEST(PetMessagesTest, ListsStopAtTheirBodysEnd)
{
    QuorTools::WireItem item;
    item.dwUid = 77;
    item.byClass = 7;
    item.strName = "ring";
    const std::vector<std::uint8_t> bytes = QuorTools::BuildItem(item);
    struct Case {
        const char* name;
        MessageBuilder body;
        std::size_t entries;
    };
    const Case sacks[] = {
        {"count 255 over two entries", MessageBuilder().u32(1).u8(9).u8(255).u8(0).raw(bytes).u8(1).raw(bytes), 2},
        {"the second entry cut",
         MessageBuilder().u32(1).u8(1).u8(2).u8(0).raw(bytes).u8(1).raw(bytes).Cut(4 + 2 + 2 * (1 + bytes.size()) - 2),
         1},
        {"no entries", MessageBuilder().u32(1).u8(1).u8(3), 0},
    };
    for (const Case& c : sacks) {
        SCOPED_TRACE(c.name);
        PetSackListMessage m;
        // The return value is ignored; only how many entries were kept is checked.
        ReadBody(c.body, m);
        EXPECT_EQ(m.entries.size(), c.entries);
        for (const PetSackEntry& entry : m.entries)
            EXPECT_EQ(entry.item->dwUid, 77u);
    }

    // Entry layout: u32 id, a byte, a name string, a u16 of 3, then five zero u16s.
    const auto entry = [](MessageBuilder& b, std::uint32_t id) {
        b.u32(id).u8(0).str("p").u16(3);
        for (int i = 0; i < 5; ++i)
            b.u16(0);
    };
    MessageBuilder five;
    five.u8(0).u8(5);
    entry(five, 1);
    entry(five, 2);
    MessageBuilder many;
    many.u8(0).u8(255);
    entry(many, 1);
    // Unlike the sack list, a pet-list count of 255 keeps no entries even though one is present.
    // Count 5 with two entries keeps both. All three cases set counted.
    const Case lists[] = {
        {"count 5 over two entries", five, 2},
        {"count 255", many, 0},
        {"the second entry cut", five.Cut(five.Size() - 1), 1},
    };
    for (const Case& c : lists) {
        SCOPED_TRACE(c.name);
        PetListMessage m;
        ReadBody(c.body, m);
        EXPECT_EQ(m.entries.size(), c.entries);
        EXPECT_TRUE(m.counted);
    }
}

TEST(PetMessagesTest, AnOfferIsReadFieldByField)
{
    PetTradeOfferMessage m;
    // Layout: leading byte, then u32 seller 1, an unchecked u32 2, pet 3 and price 4. After the
    // two strings come an unchecked u16 5, then life 6, damage 7, defense 8 and accuracy 9, and a
    // trailing u16 10. A reader that skipped or swapped a field would shift the checked values.
    ASSERT_TRUE(ReadBody(MessageBuilder()
                             .u8(0)
                             .u32(1)
                             .u32(2)
                             .u32(3)
                             .u32(4)
                             .str("Wolf")
                             .str("Rex")
                             .u16(5)
                             .u16(6)
                             .u16(7)
                             .u16(8)
                             .u16(9)
                             .u16(10),
                         m));
    EXPECT_EQ((std::vector<std::uint32_t>{m.sellerId, m.petId, m.price, m.life, m.damage, m.defense, m.accuracy}),
              (std::vector<std::uint32_t>{1, 3, 4, 6, 7, 8, 9}));
    EXPECT_EQ(m.typeText, "Wolf");
    EXPECT_EQ(m.name, "Rex");
}

} // namespace
