#include "net/Packet.h"

#include <cstring>

#include "shared/ByteReader.h"

namespace {

using QuorShared::ByteReader;

WORD LoadWord(const BYTE* p)
{
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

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

} // namespace

void CPacket::Init()
{
    pHeader = reinterpret_cast<sPacketHeader*>(abyBuffer);
    pBody = abyBuffer + HEADER_SIZE;
    wReadPos = 0;
    wWriteLen = 0;
    bWriteSkipped = false;
    std::memset(abyBuffer, 0, HEADER_SIZE);
}

CPacket& CPacket::SetOpcode(WORD opcode)
{
    Reset();
    StoreWord(GetBuffer(), opcode);
    return *this;
}

WORD CPacket::GetOpcode() const
{
    return LoadWord(GetBuffer());
}

int CPacket::GetSize() const
{
    return LoadWord(GetBuffer() + 2) + HEADER_SIZE;
}

int CPacket::GetBodyLength() const
{
    const int declared = LoadWord(GetBuffer() + 2);
    const int capacity = BodyCapacity();
    return declared < capacity ? declared : capacity;
}

void CPacket::Reset()
{
    wReadPos = 0;
    wWriteLen = 0;
    bWriteSkipped = false;
    std::memset(GetBuffer(), 0, HEADER_SIZE);
}

int CPacket::BodyCapacity() const
{
    return static_cast<int>((abyBuffer + BUFFER_SIZE) - pBody);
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
    return count >= 0 && ReadBody(pBody, GetBodyLength(), wReadPos, [&](ByteReader& body) {
               return body.CopyBytes(target, static_cast<std::size_t>(count));
           });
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
    return *this;
}

CPacket& CPacket::ReadDword(DWORD& value)
{
    DWORD read = 0;
    if (ReadBody(pBody, GetBodyLength(), wReadPos, [&](ByteReader& body) { return body.ReadU32(read); }))
        value = read;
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
    }
    return *this;
}

CPacket& CPacket::ReadString(std::string& text)
{
    WORD count = 0;
    if (!ReadBody(pBody, GetBodyLength(), wReadPos, [&](ByteReader& body) { return body.ReadU16(count); }))
        return *this;
    // A text whose bytes are not all there leaves the target as it was; the length stays read.
    std::span<const std::uint8_t> bytes;
    if (!ReadBody(pBody, GetBodyLength(), wReadPos, [&](ByteReader& body) { return body.ReadBytes(count, bytes); }))
        return *this;
    // kept: the sender's terminating zero stays the string's last character.
    text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return *this;
}

void CPacket::Scramble(BYTE key)
{
    BYTE* bytes = GetBuffer();
    const BYTE add = static_cast<BYTE>(GetSize() + key);
    BYTE previous = 0;
    auto step = [&](BYTE& b) {
        b = static_cast<BYTE>(b + add + previous);
        previous = b;
    };
    step(bytes[0]);
    step(bytes[1]);
    const int body = GetBodyLength();
    for (int i = 0; i < body; ++i)
        step(pBody[i]);
}

void CPacket::Unscramble(BYTE key)
{
    BYTE* bytes = GetBuffer();
    const BYTE add = static_cast<BYTE>(GetSize() + key);
    BYTE previous = 0;
    auto step = [&](BYTE& b) {
        const BYTE received = b;
        b = static_cast<BYTE>(received - add - previous);
        previous = received;
    };
    step(bytes[0]);
    step(bytes[1]);
    const int body = GetBodyLength();
    for (int i = 0; i < body; ++i)
        step(pBody[i]);
}

void CPacket::ViewAt(int offset)
{
    pHeader = reinterpret_cast<sPacketHeader*>(abyBuffer + offset);
    pBody = abyBuffer + offset + HEADER_SIZE;
    wReadPos = 0;
    wWriteLen = 0;
}
