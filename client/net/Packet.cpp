#include "net/Packet.h"

#include <cstring>

namespace {

WORD LoadWord(const BYTE* p)
{
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

void StoreWord(BYTE* p, WORD value)
{
    p[0] = static_cast<BYTE>(value & 0xFF);
    p[1] = static_cast<BYTE>(value >> 8);
}

}  // namespace

void CPacket::Init()
{
    pHeader = reinterpret_cast<sPacketHeader*>(abyBuffer);
    pBody = abyBuffer + HEADER_SIZE;
    wReadPos = 0;
    wWriteLen = 0;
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
    if (count <= 0 || count > BodyCapacity() - wWriteLen)
        return *this;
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
    if (length + 3 > room)
        return *this;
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
    if (count > GetBodyLength() - wReadPos)
        return false;
    std::memcpy(target, pBody + wReadPos, static_cast<std::size_t>(count));
    wReadPos = static_cast<WORD>(wReadPos + count);
    return true;
}

CPacket& CPacket::ReadByte(BYTE& value)
{
    Read(&value, 1);
    return *this;
}

CPacket& CPacket::ReadWord(WORD& value)
{
    BYTE bytes[2];
    if (Read(bytes, 2))
        value = LoadWord(bytes);
    return *this;
}

CPacket& CPacket::ReadDword(DWORD& value)
{
    BYTE bytes[4];
    if (Read(bytes, 4))
        value = static_cast<DWORD>(bytes[0]) | (static_cast<DWORD>(bytes[1]) << 8) |
                (static_cast<DWORD>(bytes[2]) << 16) | (static_cast<DWORD>(bytes[3]) << 24);
    return *this;
}

CPacket& CPacket::ReadQword(DWORD& low, DWORD& high)
{
    BYTE bytes[8];
    if (Read(bytes, 8)) {
        low = static_cast<DWORD>(bytes[0]) | (static_cast<DWORD>(bytes[1]) << 8) |
              (static_cast<DWORD>(bytes[2]) << 16) | (static_cast<DWORD>(bytes[3]) << 24);
        high = static_cast<DWORD>(bytes[4]) | (static_cast<DWORD>(bytes[5]) << 8) |
               (static_cast<DWORD>(bytes[6]) << 16) | (static_cast<DWORD>(bytes[7]) << 24);
    }
    return *this;
}

CPacket& CPacket::ReadString(std::string& text)
{
    BYTE lengthBytes[2];
    if (!Read(lengthBytes, 2))
        return *this;
    const int count = LoadWord(lengthBytes);
    // A text whose bytes are not all there leaves the target as it was; the length stays read.
    if (count > GetBodyLength() - wReadPos)
        return *this;
    // kept: the sender's terminating zero stays the string's last character.
    text.assign(reinterpret_cast<const char*>(pBody + wReadPos), static_cast<std::size_t>(count));
    wReadPos = static_cast<WORD>(wReadPos + count);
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
