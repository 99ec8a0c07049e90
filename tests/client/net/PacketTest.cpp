/*
 * Tests CPacket's writers, readers and scramble against tables of expected bytes. Writers fill a
 * body of at most 4092 bytes behind a 4-byte header that holds the opcode and body length, each
 * low byte first. A field that does not fit is dropped whole and marked in WasWriteSkipped until
 * SetOpcode or Reset starts a new message. Readers take only bytes inside the current body length
 * and leave the target and read position alone when a field falls short, marking IsShort. Scramble
 * is checked against hand-worked answers and against nettest::ReferenceScramble over random keys
 * and lengths.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "NetRecorder.h"
#include "net/Packet.h"

namespace {

using Bytes = std::vector<BYTE>;

Bytes WireBytes(const CPacket& packet)
{
    const BYTE* start = packet.GetBuffer();
    // GetSize spans header and body, so this is the full wire image.
    return Bytes(start, start + packet.GetSize());
}

Bytes BodyBytes(const CPacket& packet)
{
    // The body starts after the 4-byte header and runs for the length the header records.
    const BYTE* start = packet.GetBuffer() + CPacket::HEADER_SIZE;
    return Bytes(start, start + packet.GetBodyLength());
}

// A request packet with the opcode and `filler` body bytes 0x5A already written.
std::unique_ptr<CPacket> FilledPacket(int filler)
{
    auto packet = std::make_unique<CPacket>();
    packet->SetOpcode(0x4401);
    // The 0x5A filler lets each row check afterwards that no write touched the bytes before it.
    const Bytes fill(static_cast<std::size_t>(filler), 0x5A);
    packet->WriteBytes(fill.data(), filler);
    return packet;
}

// ---- writers ----------------------------------------------------------------

struct WriteRow {
    const char* name;
    int filler;
    std::function<void(CPacket&)> write;
    int lengthAfter; // body length after the write
    Bytes appended; // bytes expected after the filler
    bool skipped = false; // the packet remembers a field it could not hold
};

TEST(PacketWriters, BoundsTable)
{
    // A text field takes 2 length bytes, the text and a zero: 4089 chars need 4092 bytes and fit
    // exactly, 4090 need 4093. With 65535 chars the length 65536 cannot be held in the 2-byte
    // field.
    const std::string fits4089(4089, 'x');
    const std::string over4090(4090, 'x');
    const std::string wraps(65535, 'x');
    // Every row follows one rule: a field is written only if it ends at or before 4092. A dword at
    // 4088 ends at 4092 and fits, at 4089 it would end at 4093 and is dropped. A dropped field
    // does not stop a smaller one after it. Null text and null raw bytes write nothing without
    // marking a skip; a negative count marks one.
    const std::vector<WriteRow> rows = {
        {"byte at 0", 0, [](CPacket& p) { p.WriteByte(0x81); }, 1, {0x81}},
        {"word low byte first", 0, [](CPacket& p) { p.WriteWord(0x1234); }, 2, {0x34, 0x12}},
        {"dword low byte first", 0, [](CPacket& p) { p.WriteDword(0xA1B2C3D4u); }, 4, {0xD4, 0xC3, 0xB2, 0xA1}},
        {"empty text", 0, [](CPacket& p) { p.WriteString(""); }, 3, {0x01, 0x00, 0x00}},
        {"text abc", 0, [](CPacket& p) { p.WriteString("abc"); }, 6, {0x04, 0x00, 0x61, 0x62, 0x63, 0x00}},
        {"std::string text",
         0,
         [](CPacket& p) { p.WriteString(std::string("ab")); },
         5,
         {0x03, 0x00, 0x61, 0x62, 0x00}},
        {"null text writes nothing", 0, [](CPacket& p) { p.WriteString(static_cast<const char*>(nullptr)); }, 0, {}},
        {"dword at 4088 fits", 4088, [](CPacket& p) { p.WriteDword(0x01020304u); }, 4092, {0x04, 0x03, 0x02, 0x01}},
        {"dword at 4089 skipped", 4089, [](CPacket& p) { p.WriteDword(0x01020304u); }, 4089, {}, true},
        {"byte after a skipped dword", 4089, [](CPacket& p) { p.WriteDword(1).WriteByte(0x77); }, 4090, {0x77}, true},
        {"word at 4090 fits", 4090, [](CPacket& p) { p.WriteWord(0xBEEF); }, 4092, {0xEF, 0xBE}},
        {"word at 4091 skipped", 4091, [](CPacket& p) { p.WriteWord(0xBEEF); }, 4091, {}, true},
        {"byte at 4091 fits", 4091, [](CPacket& p) { p.WriteByte(0x42); }, 4092, {0x42}},
        {"byte at 4092 skipped", 4092, [](CPacket& p) { p.WriteByte(0x42); }, 4092, {}, true},
        {"text ending at 4092",
         4086,
         [](CPacket& p) { p.WriteString("abc"); },
         4092,
         {0x04, 0x00, 0x61, 0x62, 0x63, 0x00}},
        {"text one past: not even its length", 4087, [](CPacket& p) { p.WriteString("abc"); }, 4087, {}, true},
        {"empty text at 4089", 4089, [](CPacket& p) { p.WriteString(""); }, 4092, {0x01, 0x00, 0x00}},
        {"empty text at 4090 skipped", 4090, [](CPacket& p) { p.WriteString(""); }, 4090, {}, true},
        {"4089-byte text fills the body", 0, [&](CPacket& p) { p.WriteString(fits4089); }, 4092, {}},
        {"4090-byte text skipped", 0, [&](CPacket& p) { p.WriteString(over4090); }, 0, {}, true},
        {"65535-byte text does not wrap", 0, [&](CPacket& p) { p.WriteString(wraps); }, 0, {}, true},
        {"raw bytes up to the edge", 4090, [](CPacket& p) { p.WriteBytes("\x11\x22", 2); }, 4092, {0x11, 0x22}},
        {"raw bytes past the edge", 4090, [](CPacket& p) { p.WriteBytes("\x11\x22\x33", 3); }, 4090, {}, true},
        {"negative count", 10, [](CPacket& p) { p.WriteBytes("\x11", -1); }, 10, {}, true},
        {"null raw bytes", 10, [](CPacket& p) { p.WriteBytes(nullptr, 4); }, 10, {}},
    };
    for (const WriteRow& row : rows) {
        SCOPED_TRACE(row.name);
        auto packet = FilledPacket(row.filler);
        row.write(*packet);
        EXPECT_EQ(packet->GetBodyLength(), row.lengthAfter);
        // The 4 extra bytes are the opcode and length header.
        EXPECT_EQ(packet->GetSize(), row.lengthAfter + 4);
        EXPECT_EQ(packet->WasWriteSkipped(), row.skipped);
        const Bytes body = BodyBytes(*packet);
        ASSERT_EQ(body.size(), static_cast<std::size_t>(row.lengthAfter));
        // Rows whose appended list is empty check only the length and the filler.
        if (!row.appended.empty()) {
            const Bytes tail(body.begin() + row.filler, body.end());
            EXPECT_EQ(tail, row.appended);
        }
        // The filler is never touched by a later write.
        for (int i = 0; i < row.filler; ++i)
            ASSERT_EQ(body[static_cast<std::size_t>(i)], 0x5A) << i;
    }
}

TEST(PacketWriters, LongTextFieldLayout)
{
    const std::string text(4089, 'q');
    CPacket packet;
    packet.SetOpcode(0x4401).WriteString(text);
    const Bytes body = BodyBytes(packet);
    ASSERT_EQ(body.size(), 4092u);
    // 4090 = 0x0FFA, counting the zero byte.
    EXPECT_EQ(body[0], 0xFA);
    EXPECT_EQ(body[1], 0x0F);
    EXPECT_EQ(body[2], 'q');
    // Indexes 2 to 4090 hold the 4089 text bytes, so this is the last character.
    EXPECT_EQ(body[4090], 'q');
    EXPECT_EQ(body[4091], 0x00);
}

TEST(PacketWriters, HeaderAndRestart)
{
    CPacket packet;
    EXPECT_EQ(packet.GetSize(), 4);
    EXPECT_EQ(packet.GetOpcode(), 0);
    packet.SetOpcode(0x442B).WriteDword(0x11223344u).WriteByte(9);
    // Opcode 0x442B low byte first, then body length 5 (dword plus byte) low byte first, then the
    // body.
    EXPECT_EQ(WireBytes(packet), (Bytes{0x2B, 0x44, 0x05, 0x00, 0x44, 0x33, 0x22, 0x11, 0x09}));

    // A new SetOpcode starts the message over: the body length drops to 0 without a Reset.
    packet.SetOpcode(0x4303);
    EXPECT_EQ(packet.GetSize(), 4);
    EXPECT_EQ(packet.GetOpcode(), 0x4303);
    packet.WriteByte(1).WriteByte(0);
    EXPECT_EQ(WireBytes(packet), (Bytes{0x03, 0x43, 0x02, 0x00, 0x01, 0x00}));

    // Reset also clears the opcode back to 0.
    packet.Reset();
    EXPECT_EQ(packet.GetSize(), 4);
    EXPECT_EQ(packet.GetOpcode(), 0);

    // A new message forgets the field the last one skipped.
    packet.SetOpcode(0x4303).WriteString(std::string(5000, 'x'));
    EXPECT_TRUE(packet.WasWriteSkipped());
    packet.SetOpcode(0x4303).WriteByte(1);
    EXPECT_FALSE(packet.WasWriteSkipped());
    // A negative count marks the packet as skipped even after a write that succeeded.
    packet.WriteBytes("\x11", -1);
    EXPECT_TRUE(packet.WasWriteSkipped());
    packet.Reset();
    EXPECT_FALSE(packet.WasWriteSkipped());
}

// ---- readers ----------------------------------------------------------------

// What one read leaves: the value (or the untouched sentinel) and the read position.
struct ReadRow {
    const char* name;
    Bytes body; // written into a fresh packet
    Bytes stale; // bytes left in the buffer behind the body, from an earlier message
    // Skipping with single-byte reads puts the row's read at exactly this offset.
    int skip; // bytes read (as u8) before the row's read
    std::function<std::string(CPacket&)> read;
    std::string expected;
    int positionAfter;
};

std::string Hex(const void* data, std::size_t size)
{
    // Lowercase digits and no separators, so a byte read as 0x7F is compared as "7f".
    static const char digits[] = "0123456789abcdef";
    std::string text;
    const BYTE* bytes = static_cast<const BYTE*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

std::string ReadU8(CPacket& p)
{
    // 0xEE is the sentinel: "ee" in a row's expected value means the read did not happen.
    BYTE v = 0xEE;
    p.ReadByte(v);
    return Hex(&v, 1);
}

std::string ReadU16(CPacket& p)
{
    WORD v = 0xEEEE;
    p.ReadWord(v);
    return std::to_string(v);
}

std::string ReadU32(CPacket& p)
{
    DWORD v = 0xEEEEEEEEu;
    p.ReadDword(v);
    return std::to_string(v);
}

std::string ReadU64(CPacket& p)
{
    DWORD low = 0xEEEEEEEEu;
    DWORD high = 0xEEEEEEEEu;
    // The eight bytes split into the low dword first and the high dword second: {1,0,0,0,2,0,0,0}
    // gives "1/2".
    p.ReadQword(low, high);
    return std::to_string(low) + "/" + std::to_string(high);
}

std::string ReadText(CPacket& p)
{
    std::string v = "old";
    p.ReadString(v);
    // The hex and the size show the zero byte kept at the end of a read text; an untouched value
    // shows as "6f6c64#3".
    return Hex(v.data(), v.size()) + "#" + std::to_string(v.size());
}

TEST(PacketReaders, BoundsTable)
{
    // A body of the full 4092 bytes probes reads at the very end of the buffer.
    const Bytes full(4092, 0x33);
    // A read succeeds only if position plus its size stays within the body length; otherwise the
    // position stays put. For text the 2-byte length is consumed once it fits even if the text
    // does not (position 2), a length of 0 yields an empty string, and a read text includes its
    // zero.
    const std::vector<ReadRow> rows = {
        {"u8", {0x7F}, {}, 0, ReadU8, "7f", 1},
        {"u16 low byte first", {0x34, 0x12}, {}, 0, ReadU16, "4660", 2},
        {"u32 low byte first", {0x04, 0x03, 0x02, 0x01}, {}, 0, ReadU32, "16909060", 4},
        {"u64 as two u32", {1, 0, 0, 0, 2, 0, 0, 0}, {}, 0, ReadU64, "1/2", 8},
        {"u8 at 4091 of 4092", full, {}, 4091, ReadU8, "33", 4092},
        {"u8 at 4092 unchanged", full, {}, 4092, ReadU8, "ee", 4092},
        {"u16 at 4090 of 4092", full, {}, 4090, ReadU16, std::to_string(0x3333), 4092},
        {"u16 at 4091 unchanged", full, {}, 4091, ReadU16, std::to_string(0xEEEE), 4091},
        {"u32 at 4088 of 4092", full, {}, 4088, ReadU32, std::to_string(0x33333333u), 4092},
        {"u32 at 4089 unchanged", full, {}, 4089, ReadU32, std::to_string(0xEEEEEEEEu), 4089},
        {"u64 at 4084 of 4092",
         full,
         {},
         4084,
         ReadU64,
         std::to_string(0x33333333u) + "/" + std::to_string(0x33333333u),
         4092},
        {"u64 at 4085 unchanged",
         full,
         {},
         4085,
         ReadU64,
         std::to_string(0xEEEEEEEEu) + "/" + std::to_string(0xEEEEEEEEu),
         4085},
        // A short message: the bytes behind its body belong to no field of it.
        {"u32 past a 1-byte body", {0x10}, {0x20, 0x30, 0x40, 0x50}, 0, ReadU32, std::to_string(0xEEEEEEEEu), 0},
        {"u16 half inside", {0x10}, {0x20, 0x30}, 0, ReadU16, std::to_string(0xEEEE), 0},
        {"u8 after the end", {0x10}, {0x20}, 1, ReadU8, "ee", 1},
        {"u64 with 7 bytes",
         {1, 2, 3, 4, 5, 6, 7},
         {8},
         0,
         ReadU64,
         std::to_string(0xEEEEEEEEu) + "/" + std::to_string(0xEEEEEEEEu),
         0},
        {"u8 of an empty body", {}, {0x99}, 0, ReadU8, "ee", 0},
        {"text abc keeps its zero", {0x04, 0x00, 'a', 'b', 'c', 0x00}, {}, 0, ReadText, "61626300#4", 6},
        {"text length 0", {0x00, 0x00, 0x41}, {}, 0, ReadText, "#0", 2},
        {"empty text", {0x01, 0x00, 0x00}, {}, 0, ReadText, "00#1", 3},
        {"text length 5000 unchanged", {0x88, 0x13, 'a', 'b'}, {}, 0, ReadText, "6f6c64#3", 2},
        {"text cut short unchanged", {0x04, 0x00, 'a', 'b'}, {'c', 0x00}, 0, ReadText, "6f6c64#3", 2},
        {"text without its length", {0x04}, {0x00, 'a'}, 0, ReadText, "6f6c64#3", 0},
    };
    for (const ReadRow& row : rows) {
        SCOPED_TRACE(row.name);
        CPacket packet;
        // Writing a longer message first and then restarting with the shorter body leaves old
        // bytes in the buffer past the new body length, which reads must ignore.
        if (!row.stale.empty()) {
            // An earlier, longer message leaves its bytes behind the new body.
            Bytes earlier = row.body;
            earlier.insert(earlier.end(), row.stale.begin(), row.stale.end());
            packet.SetOpcode(0x1111).WriteBytes(earlier.data(), static_cast<int>(earlier.size()));
        }
        packet.SetOpcode(0x4402).WriteBytes(row.body.data(), static_cast<int>(row.body.size()));
        // Confirms that SetOpcode reset the length, so the stale bytes are not part of the body.
        ASSERT_EQ(packet.GetBodyLength(), static_cast<int>(row.body.size()));
        for (int i = 0; i < row.skip; ++i) {
            BYTE ignored;
            packet.ReadByte(ignored);
        }
        EXPECT_EQ(row.read(packet), row.expected);
        EXPECT_EQ(packet.GetReadPos(), row.positionAfter);
    }
}

TEST(PacketReaders, ChainInWireOrder)
{
    CPacket packet;
    packet.SetOpcode(0x4404).WriteByte(3).WriteString("World").WriteWord(500).WriteDword(8080);
    BYTE world = 0;
    std::string name;
    WORD capacity = 0;
    DWORD port = 0;
    // Fields are read back in the order they were written. The text comes back with its zero,
    // hence a size of 6.
    packet.ReadByte(world).ReadString(name).ReadWord(capacity).ReadDword(port);
    EXPECT_EQ(world, 3);
    EXPECT_STREQ(name.c_str(), "World");
    EXPECT_EQ(name.size(), 6u);
    EXPECT_EQ(capacity, 500);
    EXPECT_EQ(port, 8080u);
    // Nothing more to read: the next field keeps its value.
    BYTE extra = 0x5C;
    packet.ReadByte(extra);
    EXPECT_EQ(extra, 0x5C);
}

TEST(PacketReaders, AShortReadIsRememberedUntilTheMessageBeginsAgain)
{
    CPacket packet;
    packet.SetOpcode(0x4404).WriteByte(7).WriteWord(0x0201);
    EXPECT_FALSE(packet.IsShort());
    // The body holds 3 bytes: the u8 7 and the u16 0x0201.
    DWORD value = 0xAABBCCDD;
    // Three bytes left: the u32 falls short and keeps its value; a u8 still reads.
    packet.ReadDword(value);
    EXPECT_EQ(value, 0xAABBCCDDu);
    EXPECT_TRUE(packet.IsShort());
    BYTE first = 0;
    packet.ReadByte(first);
    EXPECT_EQ(first, 7);
    // Once set, the mark stays through later reads that succeed.
    EXPECT_TRUE(packet.IsShort());
    WORD rest = 0;
    packet.ReadWord(rest);
    EXPECT_EQ(rest, 0x0201);
    EXPECT_TRUE(packet.IsShort());
    // A string whose bytes are not there marks it too.
    CPacket text;
    // The length says 5 but only one byte follows it.
    text.SetOpcode(1).WriteWord(5).WriteByte('a');
    std::string read = "kept";
    text.ReadString(read);
    EXPECT_EQ(read, "kept");
    EXPECT_TRUE(text.IsShort());
    // A new message begins unmarked.
    packet.SetOpcode(0x4404);
    EXPECT_FALSE(packet.IsShort());
    packet.Init();
    EXPECT_FALSE(packet.IsShort());
}

// ---- scramble ---------------------------------------------------------------

struct KnownAnswer {
    Bytes plain;
    Bytes scrambled;
};

// Key 0x10, worked by hand: c0 = s0 + L + k, ci = si + L + k + c(i-1), L = low byte of the size.
const KnownAnswer kKnownAnswers[] = {
    {{0x09, 0x44, 0x00, 0x00}, {0x1d, 0x75, 0x00, 0x00}},
    {{0x17, 0x44, 0x01, 0x00, 0x01}, {0x2c, 0x85, 0x01, 0x00, 0x9b}},
    {{0x07, 0x44, 0x0c, 0x00, 0x03, 0x00, 0x61, 0x62, 0x00, 0x04, 0x03, 0x02, 0x01, 0x02, 0x65, 0x01},
     {0x27, 0x8b, 0x0c, 0x00, 0xae, 0xce, 0x4f, 0xd1, 0xf1, 0x15, 0x38, 0x5a, 0x7b, 0x9d, 0x22, 0x43}},
};

void BuildFromWire(CPacket& packet, const Bytes& wire)
{
    // The opcode comes from wire bytes 0 and 1, low byte first, and the body from offset 4. The
    // packet writes bytes 2 and 3 itself, which the ASSERT below compares against the table.
    packet.SetOpcode(static_cast<WORD>(wire[0] | (wire[1] << 8)));
    packet.WriteBytes(wire.data() + 4, static_cast<int>(wire.size() - 4));
}

TEST(PacketScramble, KnownAnswers)
{
    for (const KnownAnswer& answer : kKnownAnswers) {
        CPacket packet;
        BuildFromWire(packet, answer.plain);
        ASSERT_EQ(WireBytes(packet), answer.plain);
        // First answer traced: size 4 and key 0x10 give an addend of 0x14, so c0 = 0x09 + 0x14 =
        // 0x1d and c1 = 0x44 + 0x14 + 0x1d = 0x75. Bytes 2 and 3 are passed over.
        packet.Scramble(0x10);
        EXPECT_EQ(WireBytes(packet), answer.scrambled);
        packet.Unscramble(0x10);
        EXPECT_EQ(WireBytes(packet), answer.plain);
    }
}

TEST(PacketScramble, RandomRoundTrip)
{
    // A fixed seed makes every run, and any failing round, repeat the same way.
    std::mt19937 random(20240611u);
    for (int round = 0; round < 300; ++round) {
        const BYTE key = static_cast<BYTE>(random());
        // Round 0 takes the largest body of 4092. Rounds up to 149 use bodies of 0 to 15 bytes and
        // later rounds 0 to 4092.
        const int length = round == 0 ? 4092 : static_cast<int>(random() % (round < 150 ? 16 : 4093));
        Bytes plain(static_cast<std::size_t>(length) + 4);
        for (BYTE& b : plain)
            b = static_cast<BYTE>(random());
        // The random header length is overwritten with the real body length, since the packet
        // writes its own and the round-trip comparison needs the two to match.
        plain[2] = static_cast<BYTE>(length & 0xFF);
        plain[3] = static_cast<BYTE>(length >> 8);

        CPacket packet;
        BuildFromWire(packet, plain);
        packet.Scramble(key);
        const Bytes scrambled = WireBytes(packet);
        ASSERT_EQ(scrambled, nettest::ReferenceScramble(plain, key)) << "round " << round;
        // Scrambling leaves the length bytes readable on the wire.
        ASSERT_EQ(scrambled[2], plain[2]);
        ASSERT_EQ(scrambled[3], plain[3]);
        packet.Unscramble(key);
        // Unscramble with the same key must give back the plain bytes exactly.
        ASSERT_EQ(WireBytes(packet), plain) << "round " << round;
    }
}

} // namespace
