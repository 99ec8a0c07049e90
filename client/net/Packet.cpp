#include "net/Packet.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "shared/ByteReader.h"

namespace {

using QuorShared::ByteReader;

void StoreWord(BYTE* p, WORD value)
{
    p[0] = static_cast<BYTE>(value & 0xFF);
    p[1] = static_cast<BYTE>(value >> 8);
}

// Runs `read` on the body from the read position on; the position moves only when all it
// reads is there.
template<class Read> bool ReadBody(const BYTE* body, int bodyLength, WORD& readPos, Read read)
{
    ByteReader reader(body, static_cast<std::size_t>(bodyLength));
    if (!reader.Seek(readPos) || !read(reader))
        return false;
    readPos = static_cast<WORD>(reader.Position());
    return true;
}

// Unscrambles the bytes of one little-endian word at `at` in place, each byte less `add` and
// less the received byte before it (`previous` for the first): every byte lane on its own, no
// borrow or carry crossing into the next. Returns the last received byte.
template<class Word> BYTE UnscrambleWord(BYTE* at, BYTE add, BYTE previous)
{
    constexpr Word kOnes = static_cast<Word>(0x0101010101010101ull);
    constexpr Word kHigh = static_cast<Word>(kOnes * 0x80);
    Word received;
    std::memcpy(&received, at, sizeof received);
    const Word before = static_cast<Word>((received << 8) | previous);
    const Word adds = static_cast<Word>(kOnes * add);
    const Word subtrahend = static_cast<Word>(((before & ~kHigh) + (adds & ~kHigh)) ^ ((before ^ adds) & kHigh));
    const Word plain =
        static_cast<Word>(((received | kHigh) - (subtrahend & ~kHigh)) ^ ((received ^ ~subtrahend) & kHigh));
    std::memcpy(at, &plain, sizeof plain);
    return static_cast<BYTE>(received >> (8 * sizeof(Word) - 8));
}

} // namespace

void CPacket::Init()
{
    pHeader = reinterpret_cast<sPacketHeader*>(abyBuffer);
    pBody = abyBuffer + HEADER_SIZE;
    wReadPos = 0;
    wWriteLen = 0;
    bWriteSkipped = false;
    bShort = false;
    std::memset(abyBuffer, 0, HEADER_SIZE);
}

CPacket& CPacket::SetOpcode(WORD opcode)
{
    Reset();
    StoreWord(GetBuffer(), opcode);
    return *this;
}

void CPacket::StoreLength(WORD length)
{
    StoreWord(GetBuffer() + 2, length);
}

CPacket& CPacket::Write(const void* data, int count)
{
    if (count == 0)
        return *this;
    if (count < 0 || count > BodyCapacity() - wWriteLen) {
        bWriteSkipped = true;
        return *this;
    }
    std::memcpy(pBody + wWriteLen, data, static_cast<std::size_t>(count));
    wWriteLen = static_cast<WORD>(wWriteLen + count);
    StoreLength(wWriteLen);
    return *this;
}

CPacket& CPacket::WriteByte(BYTE value)
{
    return Write(&value, 1);
}

CPacket& CPacket::WriteWord(WORD value)
{
    BYTE bytes[2];
    StoreWord(bytes, value);
    return Write(bytes, 2);
}

CPacket& CPacket::WriteDword(DWORD value)
{
    const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                           static_cast<BYTE>(value >> 24)};
    return Write(bytes, 4);
}

CPacket& CPacket::WriteString(const char* text)
{
    if (text == nullptr)
        return *this;
    const std::size_t length = std::strlen(text);
    const std::size_t room = static_cast<std::size_t>(BodyCapacity() - wWriteLen);
    // mended: refuse a text that cannot fit before its length is narrowed to 16 bits, so a
    // 65,535-byte text cannot wrap to a short field.
    if (length + 3 > room) {
        bWriteSkipped = true;
        return *this;
    }
    const WORD count = static_cast<WORD>(length + 1);
    BYTE* out = pBody + wWriteLen;
    StoreWord(out, count);
    std::memcpy(out + 2, text, length);
    out[2 + length] = 0;
    wWriteLen = static_cast<WORD>(wWriteLen + length + 3);
    StoreLength(wWriteLen);
    return *this;
}

CPacket& CPacket::WriteBytes(const void* data, int count)
{
    if (data == nullptr)
        return *this;
    return Write(data, count);
}

bool CPacket::Read(void* target, int count)
{
    // mended: bounded by the message's own body, so a short message never yields the
    // bytes of the message behind it.
    const bool read = count >= 0 && ReadBody(pBody, GetBodyLength(), wReadPos, [&](ByteReader& body) {
                          return body.CopyBytes(target, static_cast<std::size_t>(count));
                      });
    bShort = bShort || !read;
    return read;
}

CPacket& CPacket::ReadByte(BYTE& value)
{
    Read(&value, 1);
    return *this;
}

CPacket& CPacket::ReadWord(WORD& value)
{
    WORD read = 0;
    if (ReadBody(pBody, GetBodyLength(), wReadPos, [&](ByteReader& body) { return body.ReadU16(read); }))
        value = read;
    else
        bShort = true;
    return *this;
}

CPacket& CPacket::ReadDword(DWORD& value)
{
    DWORD read = 0;
    if (ReadBody(pBody, GetBodyLength(), wReadPos, [&](ByteReader& body) { return body.ReadU32(read); }))
        value = read;
    else
        bShort = true;
    return *this;
}

CPacket& CPacket::ReadQword(DWORD& low, DWORD& high)
{
    DWORD readLow = 0;
    DWORD readHigh = 0;
    if (ReadBody(pBody, GetBodyLength(), wReadPos,
                 [&](ByteReader& body) { return body.ReadU32(readLow) && body.ReadU32(readHigh); })) {
        low = readLow;
        high = readHigh;
    } else {
        bShort = true;
    }
    return *this;
}

CPacket& CPacket::ReadString(std::string& text)
{
    WORD count = 0;
    if (!ReadBody(pBody, GetBodyLength(), wReadPos, [&](ByteReader& body) { return body.ReadU16(count); })) {
        bShort = true;
        return *this;
    }
    // A text whose bytes are not all there leaves the target as it was; the length stays read.
    std::span<const std::uint8_t> bytes;
    if (!ReadBody(pBody, GetBodyLength(), wReadPos, [&](ByteReader& body) { return body.ReadBytes(count, bytes); })) {
        bShort = true;
        return *this;
    }
    // kept: the sender's terminating zero stays the string's last character.
    text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return *this;
}

// The two opcode bytes, then the body, each byte chained to the scrambled byte before it.
// The body's length comes from the length bytes, which are not scrambled, so it is read once
// before the loop; the loops run over local pointers, as a byte stored through a member
// pointer would make the compiler read the member again.
void CPacket::Scramble(BYTE key)
{
    BYTE* const bytes = GetBuffer();
    BYTE* const body = pBody;
    const int length = GetBodyLength();
    const BYTE add = static_cast<BYTE>(GetSize() + key);
    BYTE previous = 0;
    for (int i = 0; i < 2; ++i) {
        bytes[i] = static_cast<BYTE>(bytes[i] + add + previous);
        previous = bytes[i];
    }
    for (int i = 0; i < length; ++i) {
        body[i] = static_cast<BYTE>(body[i] + add + previous);
        previous = body[i];
    }
}

void CPacket::Unscramble(BYTE key)
{
    BYTE* const bytes = GetBuffer();
    BYTE* at = pBody;
    BYTE* const end = at + GetBodyLength();
    const BYTE add = static_cast<BYTE>(GetSize() + key);
    const BYTE opcodeLow = bytes[0];
    const BYTE opcodeHigh = bytes[1];
    // Both opcode bytes in one store: the dispatch reads them back at once as a word, which a
    // pair of byte stores would hold up.
    const WORD opcode =
        static_cast<WORD>(static_cast<BYTE>(opcodeLow - add) | (static_cast<BYTE>(opcodeHigh - add - opcodeLow) << 8));
    if constexpr (std::endian::native == std::endian::little)
        std::memcpy(bytes, &opcode, sizeof opcode);
    else
        StoreWord(bytes, opcode);
    BYTE previous = opcodeHigh;
    // Each byte depends only on received bytes, so the body goes a word at a time.
    if constexpr (std::endian::native == std::endian::little) {
        for (; end - at >= 8; at += 8)
            previous = UnscrambleWord<std::uint64_t>(at, add, previous);
        if (end - at >= 4) {
            previous = UnscrambleWord<std::uint32_t>(at, add, previous);
            at += 4;
        }
    }
    for (; at != end; ++at) {
        const BYTE received = *at;
        *at = static_cast<BYTE>(received - add - previous);
        previous = received;
    }
}
