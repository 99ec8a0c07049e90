// The character list: reading on bodies built byte by byte, acting on messages built as structs,
// with the select scene in the scene table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CharSelectFixture.h"
#include "handlers/AccountHandlers.h"
#include "handlers/AccountMessages.h"
#include "handlers/PacketHandlers.h"
#include "handlers/ServerMessages.h"
#include "net/Packet.h"
#include "net/PacketDispatch.h"

namespace {

using Bytes = std::vector<BYTE>;
using EntryValues = CharacterListEntry;

// Writes the low byte first, so 0x1234 becomes 34 12.
void PutWord(Bytes& out, WORD v)
{
    out.push_back(static_cast<BYTE>(v & 0xFF));
    out.push_back(static_cast<BYTE>(v >> 8));
}
// Writes the low word first, so 0x01020304 becomes 04 03 02 01.
void PutDword(Bytes& out, DWORD v)
{
    PutWord(out, static_cast<WORD>(v & 0xFFFF));
    PutWord(out, static_cast<WORD>(v >> 16));
}
// The length prefix counts the terminating zero: "name0" is written as 06 00, five letters and a
// 0, which is 8 bytes. The cut in the truncation test depends on this.
void PutString(Bytes& out, const std::string& text)
{
    PutWord(out, static_cast<WORD>(text.size() + 1));
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// Lays out one list entry in wire order. Each of the nine equipment slots takes 4 bytes: a word
// type, a grade byte and a look byte.
Bytes Entry(const EntryValues& e)
{
    Bytes out;
    PutDword(out, e.mapId);
    PutDword(out, e.charId);
    PutString(out, e.name);
    out.push_back(e.charClass);
    PutWord(out, e.level);
    PutWord(out, e.life);
    PutWord(out, e.maxLife);
    PutWord(out, e.mana);
    PutWord(out, e.maxMana);
    for (WORD stat : e.stats)
        PutWord(out, stat);
    PutDword(out, e.listValue);
    PutString(out, e.guildName);
    PutString(out, e.text1);
    for (int j = 0; j < 9; ++j) {
        PutWord(out, e.equipType[j]);
        out.push_back(e.equipGrade[j]);
        out.push_back(e.equipLook[j]);
    }
    PutString(out, e.text2);
    out.push_back(e.listFlag);
    out.push_back(e.rebirthCount);
    return out;
}

// Every field a value of its own, so a field read from the wrong place shows.
EntryValues Values(int n)
{
    // k = n * 1000 keeps the word fields of different entries apart: entry 0 has level 1, entry 1
    // has level 1001. The byte fields use n as an offset instead.
    auto const k = static_cast<WORD>(n * 1000);
    EntryValues e{};
    e.mapId = 0x01020304u + static_cast<DWORD>(n);
    e.charId = 0x0A0B0C0Du + static_cast<DWORD>(n);
    e.name = "name" + std::to_string(n);
    e.charClass = static_cast<BYTE>(n + 1);
    e.level = static_cast<WORD>(k + 1);
    e.life = static_cast<WORD>(k + 2);
    e.maxLife = static_cast<WORD>(k + 3);
    e.mana = static_cast<WORD>(k + 4);
    e.maxMana = static_cast<WORD>(k + 5);
    for (int i = 0; i < 4; ++i)
        e.stats[i] = static_cast<WORD>(k + 10 + i);
    e.listValue = 0x55667788u + static_cast<DWORD>(n);
    e.guildName = "guild" + std::to_string(n);
    e.text1 = "one" + std::to_string(n);
    for (int j = 0; j < 9; ++j) {
        e.equipType[j] = static_cast<WORD>(k + 100 + j);
        e.equipGrade[j] = static_cast<BYTE>(20 + j + n);
        e.equipLook[j] = static_cast<BYTE>(40 + j + n);
    }
    e.text2 = "two" + std::to_string(n);
    e.listFlag = static_cast<BYTE>(7 + n);
    e.rebirthCount = static_cast<BYTE>(2 + n);
    return e;
}

// Compares the scene's stored record with the values, field by field. SCOPED_TRACE tags every
// failure with the slot.
void ExpectRecord(const CLocalPlayer& r, const EntryValues& e, int slot)
{
    SCOPED_TRACE(slot);
    EXPECT_EQ(r.dwMapId, e.mapId);
    EXPECT_EQ(r.dwCharId, e.charId);
    EXPECT_EQ(r.strName, e.name);
    EXPECT_EQ(r.byClass, e.charClass);
    EXPECT_EQ(r.wLevel, e.level);
    EXPECT_EQ(r.wLife, e.life);
    EXPECT_EQ(r.wMaxLife, e.maxLife);
    EXPECT_EQ(r.wMana, e.mana);
    EXPECT_EQ(r.wMaxMana, e.maxMana);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(r.wStat[i], e.stats[i]) << i;
    EXPECT_EQ(r.dwListValue, e.listValue);
    EXPECT_EQ(r.strGuildName, e.guildName);
    EXPECT_EQ(r.strListText1, e.text1);
    for (int j = 0; j < 9; ++j) {
        EXPECT_EQ(r.wEquipType[j], e.equipType[j]) << j;
        EXPECT_EQ(r.byEquipGrade[j], e.equipGrade[j]) << j;
        EXPECT_EQ(r.byEquipLook[j], e.equipLook[j]) << j;
    }
    EXPECT_EQ(r.strListText2, e.text2);
    EXPECT_EQ(r.byListFlag, e.listFlag);
    EXPECT_EQ(r.byRebirthCount, e.rebirthCount);
}

// Does the same comparison on a read message entry instead of a scene record.
void ExpectEntry(const CharacterListEntry& r, const EntryValues& e, int slot)
{
    SCOPED_TRACE(slot);
    EXPECT_EQ(r.mapId, e.mapId);
    EXPECT_EQ(r.charId, e.charId);
    EXPECT_EQ(r.name, e.name);
    EXPECT_EQ(r.charClass, e.charClass);
    EXPECT_EQ(r.level, e.level);
    EXPECT_EQ(r.life, e.life);
    EXPECT_EQ(r.maxLife, e.maxLife);
    EXPECT_EQ(r.mana, e.mana);
    EXPECT_EQ(r.maxMana, e.maxMana);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(r.stats[i], e.stats[i]) << i;
    EXPECT_EQ(r.listValue, e.listValue);
    EXPECT_EQ(r.guildName, e.guildName);
    EXPECT_EQ(r.text1, e.text1);
    for (int j = 0; j < 9; ++j) {
        EXPECT_EQ(r.equipType[j], e.equipType[j]) << j;
        EXPECT_EQ(r.equipGrade[j], e.equipGrade[j]) << j;
        EXPECT_EQ(r.equipLook[j], e.equipLook[j]) << j;
    }
    EXPECT_EQ(r.text2, e.text2);
    EXPECT_EQ(r.listFlag, e.listFlag);
    EXPECT_EQ(r.rebirthCount, e.rebirthCount);
}

// The leading count byte need not match the number of entries written, so a test can claim more
// characters than there are slots. Entries are always Values(0) to Values(entries - 1).
Bytes List(int count, int entries)
{
    Bytes body = {static_cast<BYTE>(count)};
    for (int i = 0; i < entries; ++i) {
        Bytes const entry = Entry(Values(i));
        body.insert(body.end(), entry.begin(), entry.end());
    }
    return body;
}

// An empty body writes nothing, so the packet carries only its opcode. The reader's own result is
// returned.
bool ReadBody(const Bytes& body, CharacterListMessage& message)
{
    CPacket packet;
    packet.SetOpcode(SC_CHARACTER_LIST);
    if (!body.empty())
        packet.WriteBytes(body.data(), static_cast<int>(body.size()));
    return Read(packet, message);
}

// A message as the reader would leave it: the count and the entries of the first slots.
CharacterListMessage Message(int count)
{
    CharacterListMessage message;
    message.count = static_cast<BYTE>(count);
    // Entries are clamped to the slot count: Message(5) keeps count 5 but holds only as many
    // entries as there are slots.
    message.entries = count < kCharSlotCount ? count : kCharSlotCount;
    for (int i = 0; i < message.entries; ++i)
        message.entry[i] = Values(i);
    return message;
}

// Reading: bytes in, the message out, no scene needed.

TEST(CharacterListRead, ReadsTheEntriesOfTheSlotsInWireOrder)
{
    struct Case {
        int count;
        int entriesSent;
        int entriesRead;
    };
    // Counts 2 and 3 read every entry sent. Count 5 reads only the first three. Count 0 reads
    // none, yet still succeeds.
    for (const Case& c : {Case{2, 2, 2}, Case{3, 3, 3}, Case{5, 5, 3}, Case{0, 0, 0}}) {
        SCOPED_TRACE(c.count);
        CharacterListMessage message;
        // Entries beyond the three slots are not read, so the body is not read to its end.
        EXPECT_TRUE(ReadBody(List(c.count, c.entriesSent), message));
        EXPECT_EQ(message.count, c.count);
        EXPECT_EQ(message.entries, c.entriesRead);
        for (int slot = 0; slot < c.entriesRead; ++slot)
            ExpectEntry(message.entry[slot], Values(slot), slot);
    }
}

TEST(CharacterListRead, AnEmptyBodyReadsNoCharacters)
{
    CharacterListMessage message;
    // The count is preset to 9 so the check shows that reading an empty body resets it to 0 and
    // fails.
    message.count = 9;
    EXPECT_FALSE(ReadBody({}, message));
    EXPECT_EQ(message.count, 0);
    EXPECT_EQ(message.entries, 0);
}

TEST(CharacterListRead, ATruncatedEntryKeepsEmptyValuesPastTheEnd)
{
    Bytes body = List(1, 1);
    // Cut after five of the nine equipment slots.
    std::size_t const cut = 1 + 4 + 4 + (2 + 6) + 1 + 2 + 8 + 8 + 4 + (2 + 7) + (2 + 5) + 5 * 4;
    body.resize(cut);
    CharacterListMessage message;
    EXPECT_FALSE(ReadBody(body, message));
    const CharacterListEntry& r = message.entry[0];
    EntryValues const e = Values(0);
    EXPECT_EQ(r.charId, e.charId);
    EXPECT_EQ(r.name, e.name);
    EXPECT_EQ(r.guildName, e.guildName);
    EXPECT_EQ(r.text1, e.text1);
    EXPECT_EQ(r.equipType[4], e.equipType[4]);
    EXPECT_EQ(r.equipLook[4], e.equipLook[4]);
    // Everything after the fifth equipment slot keeps its empty value: the later slots, text2 and
    // the rebirth count.
    EXPECT_EQ(r.equipType[5], 0);
    EXPECT_EQ(r.equipGrade[8], 0);
    EXPECT_TRUE(r.text2.empty());
    EXPECT_EQ(r.rebirthCount, 0);
    EXPECT_EQ(message.count, 1);
}

TEST(CharacterListRead, ANameLongerThanTheBodyIsNotRead)
{
    // The name claims 200 bytes; three follow.
    CharacterListMessage message;
    // The bytes are count 1, mapId 1, charId 2, then a name length of 200 with only "abc" behind
    // it. The name stays empty, but the fields read before it keep their values.
    EXPECT_FALSE(ReadBody({1, 1, 0, 0, 0, 2, 0, 0, 0, 200, 0, 'a', 'b', 'c'}, message));
    EXPECT_EQ(message.entry[0].charId, 2u);
    EXPECT_TRUE(message.entry[0].name.empty());
    EXPECT_EQ(message.count, 1);
}

// Acting: the message built as a struct, the select scene in the scene table.

using CharacterListTest = quortest::CharSelectFixture;

TEST_F(CharacterListTest, FillsTheSlotsAndStoresTheEntry)
{
    // Set beforehand so the check shows that applying the list clears it.
    scene->bSlotPicked = 1;
    EXPECT_EQ(ApplyCharacterList(Message(2)), 1);
    EXPECT_EQ(g_nCurScene, SCENE_CHARSELECT);
    EXPECT_EQ(scene->byCharCount, 2);
    EXPECT_EQ(scene->bSlotPicked, 0);
    ExpectRecord(*scene->Record(0), Values(0), 0);
    ExpectRecord(*scene->Record(1), Values(1), 1);
    // A slot with no entry still has a record, with charId 0.
    ASSERT_NE(scene->Record(2), nullptr);
    EXPECT_EQ(scene->Record(2)->dwCharId, 0u);
    EXPECT_TRUE(Messages().empty());
    // The scene waits for its first frame: the entry is stored with the select mode.
    EXPECT_EQ(scene->bEntryPending, 1);
    EXPECT_EQ(scene->byPendingMode, kCharSelectSelectMode);
}

TEST_F(CharacterListTest, CountsBeyondTheSlotsAndNone)
{
    struct Case {
        int count;
        bool warned;
    };
    // Counts 4 and 5 exceed the slots and give exactly one warning with colour 0. Counts 3 and 0
    // give none. In every case the slots at or past the count keep an empty name.
    for (const Case& c : {Case{5, true}, Case{4, true}, Case{3, false}, Case{0, false}}) {
        SCOPED_TRACE(c.count);
        Messages().clear();
        ApplyCharacterList(Message(c.count));
        EXPECT_EQ(scene->byCharCount, c.count);
        for (int slot = 0; slot < kCharSlotCount; ++slot) {
            ASSERT_NE(scene->Record(slot), nullptr);
            if (slot < c.count)
                ExpectRecord(*scene->Record(slot), Values(slot), slot);
            else
                EXPECT_TRUE(scene->Record(slot)->strName.empty()) << slot;
        }
        if (c.warned) {
            ASSERT_EQ(Messages().size(), 1u);
            EXPECT_EQ(Messages()[0].first, "You have exceeded the maximum number of characters.");
            EXPECT_EQ(Messages()[0].second, 0);
        } else {
            EXPECT_TRUE(Messages().empty());
        }
    }
}

TEST_F(CharacterListTest, ANewListRemakesTheRecords)
{
    ApplyCharacterList(Message(2));
    // A shorter second list must empty slot 1 rather than keep the record from the first list.
    ApplyCharacterList(Message(1));
    EXPECT_EQ(scene->byCharCount, 1);
    ASSERT_NE(scene->Record(1), nullptr);
    EXPECT_EQ(scene->Record(1)->dwCharId, 0u);
    EXPECT_TRUE(scene->Record(1)->strName.empty());
}

TEST_F(CharacterListTest, TheMessageTableReadsAndActs)
{
    // Goes through the registered handler, so reading and acting are checked together.
    // DispatchPacket returning 1 means the opcode was found and handled.
    RegisterPacketHandlers();
    CPacket packet;
    packet.SetOpcode(SC_CHARACTER_LIST);
    Bytes const body = List(1, 1);
    packet.WriteBytes(body.data(), static_cast<int>(body.size()));
    EXPECT_EQ(DispatchPacket(&packet), 1);
    EXPECT_EQ(g_nCurScene, SCENE_CHARSELECT);
    EXPECT_EQ(scene->byCharCount, 1);
    ExpectRecord(*scene->Record(0), Values(0), 0);
}

} // namespace
