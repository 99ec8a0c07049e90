// The receive loop fed from memory: framing, key messages, unscramble and hand-over.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "NetRecorder.h"
#include "net/ServerConnection.h"

namespace {

using nettest::Bytes;
using nettest::Concat;
using nettest::Record;

// A key message: a four-byte header and one body byte, 0x10, which becomes the scramble key; the
// scrambled constants below are worked against this key.
const Bytes kKey10 = {0x00, 0x00, 0x01, 0x00, 0x10};
// Key 0x10, worked by hand.
const Bytes kEmpty4409 = {0x1d, 0x75, 0x00, 0x00};
const Bytes kOne4417 = {0x2c, 0x85, 0x01, 0x00, 0x9b};
// Sixteen bytes: the four-byte header and the twelve body bytes that k4407Body holds once
// unscrambled.
const Bytes k4407 = {0x27, 0x8b, 0x0c, 0x00, 0xae, 0xce, 0x4f, 0xd1, 0xf1, 0x15, 0x38, 0x5a, 0x7b, 0x9d, 0x22, 0x43};
const Bytes k4407Body = {0x03, 0x00, 0x61, 0x62, 0x00, 0x04, 0x03, 0x02, 0x01, 0x02, 0x65, 0x01};

// Each test gets a fresh connection; scope is declared after connection so it is built from it,
// and since members are destroyed in reverse order it is released before the connection.
class FramingTest : public ::testing::Test {
protected:
    FramingTest() : connection(std::make_unique<CServerConnection>()), scope(*connection) {}

    // Counts one poll per call, so a recorded message's poll tells which Feed handled it, and
    // expects every byte to be taken; FeedTakesOnlyWhatFits calls FeedReceived directly where that
    // does not hold.
    void Feed(const Bytes& bytes)
    {
        ++Record().poll;
        EXPECT_EQ(connection->FeedReceived(bytes.data(), static_cast<int>(bytes.size())),
                  static_cast<int>(bytes.size()));
    }

    std::unique_ptr<CServerConnection> connection;
    nettest::RecorderScope scope;
};

TEST_F(FramingTest, KeyThenMessageInOneRead)
{
    // The key message is taken and the message behind it is unscrambled and handled in the same
    // read.
    Feed(Concat({kKey10, k4407}));
    EXPECT_EQ(Record().keys, (Bytes{0x10}));
    ASSERT_EQ(Record().messages.size(), 1u);
    EXPECT_EQ(Record().messages[0].opcode, 0x4407);
    EXPECT_EQ(Record().messages[0].body, k4407Body);
    // Nothing stays held once the complete message is handled.
    EXPECT_EQ(connection->nRecvSize, 0);
}

TEST_F(FramingTest, MessageSplitOverReadsIsHandledWithItsLastByte)
{
    const Bytes stream = Concat({kKey10, k4407});
    for (std::size_t i = 0; i < stream.size(); ++i) {
        Feed(Bytes{stream[i]});
        const bool complete = i + 1 == stream.size();
        ASSERT_EQ(Record().messages.size(), complete ? 1u : 0u) << "after byte " << i;
        if (!complete && i >= kKey10.size()) {
            // The key message is consumed, so only the message bytes received so far stay held:
            // after byte 7 that is 7 + 1 - 5 = 3.
            EXPECT_EQ(connection->nRecvSize, static_cast<int>(i + 1 - kKey10.size()));
        }
    }
    EXPECT_EQ(Record().messages[0].body, k4407Body);
    // One Feed per byte, so the message is handled at poll 21 (5 + 16), the feed of its last byte.
    EXPECT_EQ(Record().messages[0].poll, static_cast<int>(stream.size()));
}

TEST_F(FramingTest, TwoMessagesInOrderAndEmptyBodyReadsNothingOfTheNext)
{
    BYTE readFromEmpty = 0xAA;
    // g_pfnOnPacket takes a captureless lambda, so the lambda reaches the local variable only
    // through a static pointer.
    static BYTE* target;
    target = &readFromEmpty;
    g_pfnOnPacket = [](CPacket* packet) {
        if (packet->GetOpcode() == 0x4409)
            packet->ReadByte(*target);
        return nettest::RecordPacket(packet);
    };
    Feed(Concat({kKey10, kEmpty4409, kOne4417}));
    ASSERT_EQ(Record().messages.size(), 2u);
    EXPECT_EQ(Record().messages[0].opcode, 0x4409);
    EXPECT_TRUE(Record().messages[0].body.empty());
    EXPECT_EQ(Record().messages[1].opcode, 0x4417);
    EXPECT_EQ(Record().messages[1].body, (Bytes{0x01}));
    // Both messages came in one Feed, so both carry the same poll.
    EXPECT_EQ(Record().messages[0].poll, Record().messages[1].poll);
    // ReadByte on the empty body leaves the sentinel 0xAA, so it did not read into the 0x4417
    // behind it.
    EXPECT_EQ(readFromEmpty, 0xAA);
}

TEST_F(FramingTest, KeyMessages)
{
    // A key message without a body keeps the key, still counts as a key message, and is
    // never handed on; a later one with a body sets a new key.
    const Bytes emptyKey = {0x00, 0x00, 0x00, 0x00};
    const Bytes key20 = {0x00, 0x00, 0x01, 0x00, 0x20};
    // Opcode 0x4409, empty body, key 0x20: 09 + 04 + 20 = 2d; 44 + 24 + 2d = 95.
    const Bytes empty4409Key20 = {0x2d, 0x95, 0x00, 0x00};
    Feed(Concat({kKey10, emptyKey, kEmpty4409, key20, empty4409Key20}));
    EXPECT_EQ(Record().keys, (Bytes{0x10, 0x10, 0x20}));
    ASSERT_EQ(Record().messages.size(), 2u);
    EXPECT_EQ(Record().messages[0].opcode, 0x4409);
    EXPECT_EQ(Record().messages[1].opcode, 0x4409);
    // The second 0x4409 unscrambles correctly only under the new key 0x20, which the connection
    // keeps.
    EXPECT_EQ(connection->byScrambleKey, 0x20);
}

TEST_F(FramingTest, IncompleteTailWaitsAtTheFront)
{
    Feed(Concat({kKey10, kEmpty4409, Bytes(kOne4417.begin(), kOne4417.begin() + 3)}));
    EXPECT_EQ(Record().messages.size(), 1u);
    // The three bytes of the incomplete 0x4417 are kept at the buffer's start once the handled
    // message before them is removed.
    EXPECT_EQ(connection->nRecvSize, 3);
    EXPECT_EQ(Bytes(connection->pRecvBuffer, connection->pRecvBuffer + 3),
              Bytes(kOne4417.begin(), kOne4417.begin() + 3));
    Feed(Bytes(kOne4417.begin() + 3, kOne4417.end()));
    ASSERT_EQ(Record().messages.size(), 2u);
    EXPECT_EQ(Record().messages[1].opcode, 0x4417);
    EXPECT_EQ(connection->nRecvSize, 0);
}

TEST_F(FramingTest, LargestMessageFillsTheWholeBuffer)
{
    Feed(kKey10);
    // A 4096-byte message whose header gives a 4092-byte body, the most the receive buffer can
    // hold with its header.
    Bytes plain(4096);
    plain[0] = 0x21;
    plain[1] = 0x3A;
    plain[2] = 0xFC; // 4092 = 0x0FFC
    plain[3] = 0x0F;
    for (std::size_t i = 4; i < plain.size(); ++i)
        plain[i] = static_cast<BYTE>(i * 7);
    // ReferenceScramble turns the plain message into the bytes a sender would produce under key
    // 0x10.
    Feed(nettest::ReferenceScramble(plain, 0x10));
    ASSERT_EQ(Record().messages.size(), 1u);
    EXPECT_EQ(Record().messages[0].opcode, 0x3A21);
    EXPECT_EQ(Record().messages[0].body, Bytes(plain.begin() + 4, plain.end()));
    // Filling the buffer exactly is no error.
    EXPECT_EQ(Record().disconnects, 0);
}

TEST_F(FramingTest, OversizeHeaderIsAProtocolErrorAtOnce)
{
    // 0x0FFD = 4093 body bytes can never fit; the message before it is still handled.
    Feed(Concat({kKey10, kEmpty4409, Bytes{0x01, 0x02, 0xFD, 0x0F, 0x55, 0x66}}));
    ASSERT_EQ(Record().messages.size(), 1u);
    EXPECT_EQ(Record().messages[0].opcode, 0x4409);
    EXPECT_EQ(Record().disconnects, 1);
    // The bad header is dropped with the connection rather than held for more bytes.
    EXPECT_EQ(connection->nRecvSize, 0);
    EXPECT_EQ(connection->IsConnected(), 0);
}

TEST_F(FramingTest, AHandlerOpeningANewConnectionDropsTheOldStream)
{
    static CServerConnection* reconnecting;
    // The same static hand-over as above, since the lambda cannot capture.
    reconnecting = connection.get();
    g_pfnOnPacket = [](CPacket* packet) {
        nettest::RecordPacket(packet);
        // Fails (no port) but still starts a new stream.
        reconnecting->Connect("127.0.0.1", 0);
        return 1;
    };
    Feed(Concat({kKey10, kEmpty4409, kOne4417}));
    ASSERT_EQ(Record().messages.size(), 1u);
    // The kOne4417 behind the handled message is dropped with the old stream.
    EXPECT_EQ(connection->nRecvSize, 0);
    Feed(kKey10);
    // The next feed is read as a new stream's key message, not as message data.
    EXPECT_EQ(Record().keys.size(), 2u);
    EXPECT_EQ(Record().messages.size(), 1u);
}

// A handler that closes the connection ends the read there, unless it keeps the read going;
// the next read (of another connection) is handled from its start either way.
TEST_F(FramingTest, AHandlerClosingTheConnectionEndsTheRead)
{
    struct Case {
        const char* name;
        bool keepRead;
        std::vector<WORD> handled;
    };
    // Closing stops the read after 0x4409; closing while keeping the read lets both 0x4417 behind
    // it through.
    const Case cases[] = {
        {"close", false, {0x4409}},
        {"close keeping the read", true, {0x4409, 0x4417, 0x4417}},
    };
    static CServerConnection* closing;
    static bool keep;
    closing = connection.get();
    g_pfnOnPacket = [](CPacket* packet) {
        nettest::RecordPacket(packet);
        if (packet->GetOpcode() == 0x4409) {
            if (keep)
                closing->CloseKeepingRead();
            else
                closing->Close();
        }
        return 1;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keep = c.keepRead;
        // Cleared per case so each case checks only its own messages.
        Record().messages.clear();
        Feed(Concat({kKey10, kEmpty4409, kOne4417, kOne4417}));
        std::vector<WORD> handled;
        for (const nettest::Received& message : Record().messages)
            handled.push_back(message.opcode);
        EXPECT_EQ(handled, c.handled);
        // Either way nothing of the ended read stays held.
        EXPECT_EQ(connection->nRecvSize, 0);
        Record().messages.clear();
        // Both messages of the next read are handled from its start.
        Feed(Concat({kOne4417, kOne4417}));
        EXPECT_EQ(Record().messages.size(), 2u);
    }
}

TEST_F(FramingTest, FeedTakesOnlyWhatFits)
{
    Feed(kKey10);
    // An incomplete 4096-byte message: 4095 bytes held, one more fits, then nothing.
    Bytes plain(4095, 0x00);
    plain[0] = 0x01;
    plain[1] = 0x02;
    plain[2] = 0xFC;
    plain[3] = 0x0F;
    // Counted by hand because Feed would expect every byte to be taken.
    ++Record().poll;
    EXPECT_EQ(connection->FeedReceived(plain.data(), static_cast<int>(plain.size())), 4095);
    EXPECT_EQ(connection->nRecvSize, 4095);
    const Bytes more = {0x00, 0x00, 0x00};
    // Only the one byte that completes 4096 fits; the message is handled in this call, emptying
    // the buffer.
    EXPECT_EQ(connection->FeedReceived(more.data(), 3), 1);
    EXPECT_EQ(Record().messages.size(), 1u);
    // With the buffer empty, all three bytes are taken.
    EXPECT_EQ(connection->FeedReceived(more.data(), 3), 3);
}

} // namespace

namespace {

// A read that fell short marks the message, not the next one the connection views.
TEST_F(FramingTest, AShortReadMarksOnlyItsOwnMessage)
{
    static std::vector<bool> shortAtStart;
    static std::vector<bool> shortAtEnd;
    shortAtStart.clear();
    shortAtEnd.clear();
    // Records IsShort before and after a four-byte read of each message.
    g_pfnOnPacket = [](CPacket* packet) {
        shortAtStart.push_back(packet->IsShort());
        DWORD value = 0;
        packet->ReadDword(value);
        shortAtEnd.push_back(packet->IsShort());
        return nettest::RecordPacket(packet);
    };
    // One body byte: its u32 falls short; then the empty message starts unmarked.
    Feed(Concat({kKey10, kOne4417, kEmpty4409}));
    ASSERT_EQ(shortAtStart.size(), 2u);
    EXPECT_EQ(shortAtStart, (std::vector<bool>{false, false}));
    // The one-byte and the empty body both fall short on a u32, yet neither starts out short.
    EXPECT_EQ(shortAtEnd, (std::vector<bool>{true, true}));
}

} // namespace
