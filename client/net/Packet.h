// The game protocol's message buffer: a 4-byte header and a body of at most 4092 bytes,
// with writers and readers that never leave the message.
#pragma once

#include <cstdint>
#include <string>

#include "win32/Types.h"

#pragma pack(push, 1)
struct sPacketHeader {
    WORD wOpcode;
    WORD wLength; // body bytes after the header
};
#pragma pack(pop)
static_assert(sizeof(sPacketHeader) == 4);

class CServerConnection;
class CLauncherSocket;

// Writers and readers return the packet so that calls chain in wire order. A field that
// does not fit is skipped without a report; a later, smaller one may still fit. The packet
// remembers the skip, and the send gate refuses such a message.
class CPacket {
public:
    static constexpr int BUFFER_SIZE = 4096;
    static constexpr int HEADER_SIZE = static_cast<int>(sizeof(sPacketHeader));
    static constexpr int MAX_BODY_SIZE = BUFFER_SIZE - HEADER_SIZE;

    CPacket() { Init(); }
    // The header and body pointers point into the packet itself.
    CPacket(const CPacket&) = delete;
    CPacket& operator=(const CPacket&) = delete;

    void Init();
    CPacket& SetOpcode(WORD opcode);
    WORD GetOpcode() const;
    BYTE* GetBuffer() { return reinterpret_cast<BYTE*>(pHeader); }
    const BYTE* GetBuffer() const { return reinterpret_cast<const BYTE*>(pHeader); }
    int GetSize() const;
    // Body bytes of the message: what was written, or what was received.
    int GetBodyLength() const;
    int GetReadPos() const { return wReadPos; }
    void Reset();
    // A writer skipped a field since the message began: later fields sit at its place.
    bool WasWriteSkipped() const { return bWriteSkipped; }
    // A reader met a field that was not all there since the message was viewed, reset or
    // begun; its target kept its value.
    bool IsShort() const { return bShort; }

    CPacket& WriteByte(BYTE value);
    CPacket& WriteWord(WORD value);
    CPacket& WriteDword(DWORD value);
    // u16 length counting the terminating zero, the text, a zero byte; all or nothing.
    // A null text writes nothing.
    CPacket& WriteString(const char* text);
    CPacket& WriteString(const std::string& text) { return WriteString(text.c_str()); }
    CPacket& WriteBytes(const void* data, int count);

    // Readers stop at the end of the message's body: a field that is not all there leaves
    // its target unchanged and the read position where it was.
    CPacket& ReadByte(BYTE& value);
    CPacket& ReadWord(WORD& value);
    CPacket& ReadDword(DWORD& value);
    CPacket& ReadQword(DWORD& low, DWORD& high);
    CPacket& ReadString(std::string& text);

    void Scramble(BYTE key);
    void Unscramble(BYTE key);

private:
    friend class CServerConnection;
    friend class CLauncherSocket; // the launcher's receive buffer is one packet too
    class CLauncherSocket;

    CPacket& Write(const void* data, int count);
    bool Read(void* target, int count);
    int BodyCapacity() const;
    void StoreLength(WORD length);
    // The receiving connection reads each message where it lies in its buffer.
    void ViewAt(int offset);

    BYTE abyBuffer[BUFFER_SIZE];
    sPacketHeader* pHeader;
    BYTE* pBody;
    WORD wReadPos;
    WORD wWriteLen;
    bool bWriteSkipped;
    bool bShort;
};

// The small accessors are inline: the receive loop calls them for every message.
inline WORD CPacket::GetOpcode() const
{
    const BYTE* const bytes = GetBuffer();
    return static_cast<WORD>(bytes[0] | (bytes[1] << 8));
}

inline int CPacket::GetSize() const
{
    const BYTE* const bytes = GetBuffer();
    return (bytes[2] | (bytes[3] << 8)) + HEADER_SIZE;
}

inline int CPacket::BodyCapacity() const
{
    return static_cast<int>((abyBuffer + BUFFER_SIZE) - pBody);
}

inline int CPacket::GetBodyLength() const
{
    const int declared = GetSize() - HEADER_SIZE;
    const int capacity = BodyCapacity();
    return declared < capacity ? declared : capacity;
}

inline void CPacket::Reset()
{
    wReadPos = 0;
    wWriteLen = 0;
    bWriteSkipped = false;
    bShort = false;
    BYTE* const bytes = GetBuffer();
    bytes[0] = bytes[1] = bytes[2] = bytes[3] = 0;
}

inline void CPacket::ViewAt(int offset)
{
    pHeader = reinterpret_cast<sPacketHeader*>(abyBuffer + offset);
    pBody = abyBuffer + offset + HEADER_SIZE;
    wReadPos = 0;
    wWriteLen = 0;
    bShort = false;
}
