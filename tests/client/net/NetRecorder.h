// Records what the connection hands on: messages, key messages and disconnects.
#pragma once

#include <string>
#include <vector>

#include "net/Packet.h"
#include "net/ServerConnection.h"

namespace nettest {

using Bytes = std::vector<BYTE>;

struct Received {
    WORD opcode;
    Bytes body;
    int poll; // the poll (or feed) in which it was handled
};

struct Recorder {
    std::vector<Received> messages;
    std::vector<BYTE> keys; // the key after each key message
    int disconnects = 0;
    int poll = 0;
    const CServerConnection* connection = nullptr;
};

inline Recorder& Record()
{
    static Recorder recorder;
    return recorder;
}

inline Bytes BodyOf(const CPacket& packet)
{
    const BYTE* start = packet.GetBuffer() + CPacket::HEADER_SIZE;
    return Bytes(start, start + packet.GetBodyLength());
}

inline int RecordPacket(CPacket* packet)
{
    Record().messages.push_back({packet->GetOpcode(), BodyOf(*packet), Record().poll});
    return 1;
}

inline void RecordKey()
{
    Record().keys.push_back(Record().connection != nullptr ? Record().connection->byScrambleKey : 0);
}

inline void RecordDisconnect()
{
    ++Record().disconnects;
}

// Installs the recorders for one test and puts the previous callbacks back afterwards.
class RecorderScope {
public:
    explicit RecorderScope(const CServerConnection& connection)
        : packet_(g_pfnOnPacket),
          disconnect_(g_pfnOnDisconnect),
          key_(g_pfnOnServerKey)
    {
        Record() = Recorder{};
        Record().connection = &connection;
        g_pfnOnPacket = RecordPacket;
        g_pfnOnDisconnect = RecordDisconnect;
        g_pfnOnServerKey = RecordKey;
    }
    ~RecorderScope()
    {
        g_pfnOnPacket = packet_;
        g_pfnOnDisconnect = disconnect_;
        g_pfnOnServerKey = key_;
        Record() = Recorder{};
    }
    RecorderScope(const RecorderScope&) = delete;
    RecorderScope& operator=(const RecorderScope&) = delete;

private:
    PacketCallback packet_;
    NotifyCallback disconnect_;
    NotifyCallback key_;
};

// The scramble formula written out apart from the packet class: opcode and body bytes,
// c0 = s0 + L + k, ci = si + L + k + c(i-1), L the low byte of the total size.
inline Bytes ReferenceScramble(const Bytes& plain, BYTE key)
{
    Bytes out = plain;
    const BYTE add = static_cast<BYTE>(plain.size() + key);
    BYTE previous = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (i == 2 || i == 3)
            continue;
        out[i] = static_cast<BYTE>(plain[i] + add + previous);
        previous = out[i];
    }
    return out;
}

inline Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace nettest
