// The chat message: chat lines cut, filtered and routed to the chat log, the server's notice line
// unfiltered, whispers with their partner, and the announcement kinds read without a line.
#include <gtest/gtest.h>

#include <string>

#include "ChatPartyFixture.h"
#include "MessageBuilder.h"
#include "data/WordFilter.h"
#include "handlers/ChatHandlers.h"
#include "handlers/ChatMessages.h"
#include "handlers/ServerMessages.h"
#include "interface/SysMsgList.h"
#include "interface/windows/ChatLogWindow.h"
#include "net/Packet.h"
#include "writers/WordFilterWriter.h"

namespace {

using quortest::MessageBuilder;

// The filter is loaded from a single entry, under which the tests expect "bad" to be replaced by
// "ok".
class ChatHandlersTest : public quortest::ChatPartyTest {
protected:
    void SetUp() override
    {
        ChatPartyTest::SetUp();
        LoadWordFilterFromMemory(MakeWordFilterFile({"bad\tok"}));
    }
    void TearDown() override
    {
        ReleaseWordFilter();
        ChatPartyTest::TearDown();
    }
    // Frames the body as SC_CHAT and requires the handler to report 1.
    static void Deliver(const MessageBuilder& body)
    {
        CPacket packet;
        body.Frame(packet, SC_CHAT);
        EXPECT_EQ(OnChat(&packet), 1);
    }
    // Builds a chat body: the sender id, the kind, the text, then the sender name.
    static MessageBuilder Chat(BYTE kind, const std::string& text)
    {
        return MessageBuilder().u32(kBob).u8(kind).str(text).str("Bob");
    }
    static CChatLog& Log() { return *g_LocalPlayer.pChatLog; }
    // Returns "(none)" when the log is empty, so a check fails with a readable value.
    static std::string LastLine() { return Log().dqLines.empty() ? "(none)" : Log().dqLines.back()->strText; }
};

TEST_F(ChatHandlersTest, AChatTextIsCutToNinetyNineBytesAndFilteredButTheNoticeLineIsNot)
{
    // Traced: "bad " plus 146 x's is 150 bytes. Cutting to 99 leaves "bad " plus 95 x's. The
    // filter turns "bad " into "ok", and the sender prefix gives "Bob : ok" plus 95 x's.
    Deliver(Chat(0, "bad " + std::string(146, 'x')));
    EXPECT_EQ(LastLine(), "Bob : ok" + std::string(95, 'x')) << "the word and its separator replaced";

    Deliver(Chat(2, "bad news"));
    EXPECT_EQ(Log().dqLines.size(), 1u) << "the notice line goes to the upper list";
    ASSERT_EQ(g_LocalPlayer.pSysMsgList[0]->vecLines.size(), 1u);
    EXPECT_EQ(g_LocalPlayer.pSysMsgList[0]->vecLines[0]->strText, "bad news");

    // A kind 4 body ends after the kind byte, so the line joins an empty name and an empty text.
    Deliver(MessageBuilder().u32(kBob).u8(4));
    EXPECT_EQ(LastLine(), " : ") << "kind 4 comes without text or name";
}

TEST_F(ChatHandlersTest, AWhisperCarriesItsPartner)
{
    Deliver(Chat(1, "psst").u32(kAnn).str("Ann"));
    EXPECT_EQ(LastLine(), "Bob : psst");
    EXPECT_EQ(Community().FindWhisperTarget("Ann"), kAnn);

    // A partner id of 0 with an empty name adds no chat line and says the not-found text instead.
    Deliver(Chat(1, "lost").u32(0).str(""));
    EXPECT_EQ(LastLine(), "Bob : psst");
    EXPECT_EQ(SaidTexts(), std::vector<std::string>{"Not connected or the Name does not exist."});
}

TEST_F(ChatHandlersTest, AnnouncementKindsMakeNoChatLine)
{
    // Kinds 8, 11 and 13 each carry their own trailing fields. None of them adds a line or says
    // anything.
    Deliver(MessageBuilder().u32(kBob).u8(8).u32(1));
    Deliver(Chat(11, "here").u32(3).u16(400).u16(800));
    Deliver(Chat(13, "boost").u32(3).u8(1).u8(2).u32(0).str("Guild"));
    EXPECT_TRUE(Log().dqLines.empty());
    EXPECT_TRUE(Said().empty());

    // Reading the kind 13 body directly shows that its zone, item, scope and guild fields are
    // parsed even though no line is made.
    CPacket packet;
    Chat(13, "boost").u32(3).u8(1).u8(2).u32(0).str("Guild").Frame(packet, SC_CHAT);
    ChatMessage message;
    ASSERT_TRUE(Read(packet, message));
    EXPECT_EQ(message.zone, 3u);
    EXPECT_EQ(message.boostItem, 1);
    EXPECT_EQ(message.scope, 2);
    EXPECT_EQ(message.guildName, "Guild");
}

} // namespace
