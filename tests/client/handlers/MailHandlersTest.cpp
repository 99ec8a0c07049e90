// The mail messages on the demo layout: the list, the send results, arrivals, a mail's text and
// deletions, each through its registered handler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HandlerCalls.h"
#include "MailFixture.h"
#include "handlers/MailHandlers.h"
#include "net/Opcodes.h"

namespace {

using quortest::CallHandler;
using quortest::MailTest;
using quortest::MessageBuilder;
using Box = MailboxControl;

// Colours of the said lines: the list totals are plain and an arrival is an alert.
constexpr int kPlain = 0;
constexpr int kAlert = 2;

// Runs the registered mail handlers on the mail fixture and reads the manager's mails and the said
// lines back.
class MailHandlersTest : public MailTest {
protected:
    // Appends one mail record (id, sender, date, title, read byte) and returns the body so calls
    // can chain. The date is id × 24, so ids 1, 2, 3 carry 24, 48, 72, showing that each record's
    // date came through.
    static MessageBuilder& Record(MessageBuilder& body, DWORD id, const std::string& sender, const std::string& title,
                                  BYTE read)
    {
        return body.u32(id).str(sender).u32(id * 24).str(title).u8(read);
    }
    // Turns each mail into "id sender date title read" so a whole box compares in one expectation,
    // in box order.
    static std::vector<std::string> Mails()
    {
        std::vector<std::string> mails;
        for (const auto& mail : Mail().vecMails)
            mails.push_back(std::to_string(mail->nId) + " " + mail->strSender + " " + std::to_string(mail->nDate) +
                            " " + mail->strTitle + " " + std::to_string(mail->byRead));
        return mails;
    }
};

TEST_F(MailHandlersTest, ListsAppendAndReportTheTotal)
{
    // A list counting 0 mails adds nothing and says no total.
    CallHandler(SC_MAIL_LIST, MessageBuilder().u8(0));
    EXPECT_TRUE(Mails().empty());
    EXPECT_TRUE(Said().empty()) << "an empty list says nothing";

    MessageBuilder first;
    first.u8(2);
    Record(first, 1, "Ann", "Hi", 1);
    // Bob's read byte is 2 and is expected to come out as 0, while Ann's 1 stays 1.
    Record(first, 2, "Bob", "Yo", 2);
    CallHandler(SC_MAIL_LIST, first);
    MessageBuilder second;
    second.u8(1);
    // A sender of "%s%n" must come through as literal text in the box.
    Record(second, 3, "%s%n", "T", 0);
    CallHandler(SC_MAIL_LIST, second);
    // The second list adds to the first rather than replacing it, and each list says the box's
    // total after adding: 2, then 3.
    EXPECT_EQ(Mails(), (std::vector<std::string>{"1 Ann 24 Hi 1", "2 Bob 48 Yo 0", "3 %s%n 72 T 0"}));
    EXPECT_EQ(Said(), (std::vector<std::pair<std::string, int>>{{"You have 2 messages.", kPlain},
                                                                {"You have 3 messages.", kPlain}}));
}

// Arrivals and lists that name a listed id update it: the box holds each id once, and new ids
// without end stop at its bound.
TEST_F(MailHandlersTest, AMailIdIsListedOnceAndTheBoxIsBounded)
{
    // The same id arriving three times makes one mail.
    for (int i = 0; i < 3; ++i)
        CallHandler(SC_MAIL_ARRIVED, MessageBuilder().u32(5).str("Ann").u32(48).str("Hello"));
    MessageBuilder list;
    list.u8(2);
    Record(list, 1, "Bob", "Yo", 0);
    Record(list, 5, "Ann", "Again", 1);
    // Sending the list twice keeps two mails: id 5 is updated in place (date 120, title "Again",
    // read 1) and stays first, and id 1 is added once after it.
    for (int i = 0; i < 2; ++i)
        CallHandler(SC_MAIL_LIST, list);
    EXPECT_EQ(Mails(), (std::vector<std::string>{"5 Ann 120 Again 1", "1 Bob 24 Yo 0"}));
    EXPECT_EQ(Said().back().first, "You have 2 messages.");

    // Fills the box up to MAX_MAILS with fresh ids so the next new id meets the bound.
    for (int id = 100; Mail().GetMailCount() < static_cast<int>(CMailManager::MAX_MAILS); ++id)
        Mail().AddMail(id, "Cid", 1, "Spam", 0);
    // A new id arriving at a full box is not added, so the count stays at MAX_MAILS.
    CallHandler(SC_MAIL_ARRIVED, MessageBuilder().u32(99).str("Cid").u32(1).str("Spam"));
    EXPECT_EQ(Mail().GetMailCount(), static_cast<int>(CMailManager::MAX_MAILS));
}

TEST_F(MailHandlersTest, AListCutShortKeepsWhatTheBodyHolds)
{
    MessageBuilder whole;
    // The count claims 200 records while only two follow; reading stops where the body ends.
    whole.u8(200);
    Record(whole, 1, "Ann", "Hi", 1);
    Record(whole, 2, "Bob", "Yo", 1);
    // Cut inside the second record's title: its id, sender and date are there.
    std::size_t const cut = whole.Size() - 4;
    CallHandler(SC_MAIL_LIST, whole.Cut(cut));
    // The cut record keeps its id, sender and date, with an empty title and a read value of 0.
    EXPECT_EQ(Mails(), (std::vector<std::string>{"1 Ann 24 Hi 1", "2 Bob 48  0"}));
    EXPECT_EQ(Said().back().first, "You have 2 messages.");
}

TEST_F(MailHandlersTest, ArrivalAddsAnUnreadMailAndAlerts)
{
    // Runs the arrival once with the mailbox hidden and once with it shown.
    for (bool shown : {false, true}) {
        Mail().Clear();
        // Clears and redraws first, so the hidden case keeps the empty box's page text "1/0" and
        // shows whether the arrival redraws.
        Mail().RefreshMailbox();
        Said().clear();
        if (shown)
            ui->Show(WND_MAILBOX, -1);
        // An arrival has no read byte; the mail is added unread, and the "%s" in the sender passes
        // verbatim into both the box and the alert.
        CallHandler(SC_MAIL_ARRIVED, MessageBuilder().u32(9).str("%s Ann").u32(48).str("Hello"));
        EXPECT_EQ(Mails(), (std::vector<std::string>{"9 %s Ann 48 Hello 0"})) << shown;
        EXPECT_EQ(Said(), (std::vector<std::pair<std::string, int>>{{"%s Ann has sent you a message.", kAlert}}))
            << shown;
        EXPECT_EQ(Text(WND_MAILBOX, Box::SenderRow), shown ? "%s Ann" : "") << "redrawn only while shown";
        EXPECT_EQ(Text(WND_MAILBOX, Box::PageText), shown ? "1/1" : "1/0");
    }
    // A cut arrival adds nothing.
    Said().clear();
    // This arrival stops before its title, so no mail is added and nothing is said; the count
    // stays at the one mail from the loop.
    CallHandler(SC_MAIL_ARRIVED, MessageBuilder().u32(10).str("Bob").u32(1));
    EXPECT_EQ(Mail().GetMailCount(), 1);
    EXPECT_TRUE(Said().empty());
}

// Each case runs in order on the same two-mail box. Reads and deletes act only on result 0 for a
// listed id (1 or 2); id 7 and nonzero results change nothing.
TEST_F(MailHandlersTest, AnswersActOnlyOnSuccessForAKnownMail)
{
    MessageBuilder list;
    list.u8(2);
    Record(list, 1, "Ann", "Hi", 0);
    Record(list, 2, "Bob", "Yo", 0);
    CallHandler(SC_MAIL_LIST, list);
    // Ann's send result row starts as "Send Complete" once refreshed, so a later change to that
    // row comes only from a send answer.
    Mail().AddSendResult("Ann", MAIL_GROUP_FRIEND, 40);
    Mail().RefreshSendResults();

    struct Case {
        WORD opcode;
        MessageBuilder body;
        const char* line11;
        int mails;
        const char* result;
    };
    // The read of mail 1 fills edit 11 with "first", the deletion of id 2 drops the box to one
    // mail, and send result 3 changes the row only when the named recipient, Ann, has a row.
    const Case cases[] = {
        {SC_MAIL_READ, MessageBuilder().u8(1).u32(1).str("no|text"), "", 2, "Send Complete"},
        {SC_MAIL_READ, MessageBuilder().u8(0).u32(7).str("no|text"), "", 2, "Send Complete"},
        {SC_MAIL_READ, MessageBuilder().u8(0).u32(1).str("first|second"), "first", 2, "Send Complete"},
        {SC_MAIL_DELETE, MessageBuilder().u8(1).u32(2), "first", 2, "Send Complete"},
        {SC_MAIL_DELETE, MessageBuilder().u8(0).u32(7), "first", 2, "Send Complete"},
        {SC_MAIL_DELETE, MessageBuilder().u8(0).u32(2), "first", 1, "Send Complete"},
        {SC_MAIL_SEND, MessageBuilder().u8(3).str("Nobody"), "first", 1, "Send Complete"},
        {SC_MAIL_SEND, MessageBuilder().u8(3).str("Ann"), "first", 1, "Insufficient Number"},
    };
    for (const Case& c : cases) {
        CallHandler(c.opcode, c.body);
        EXPECT_EQ(Edit(11), c.line11) << ServerMessageName(c.opcode);
        EXPECT_EQ(Mail().GetMailCount(), c.mails) << ServerMessageName(c.opcode);
        EXPECT_EQ(Text(WND_MAIL_RESULT, MailResultControl::ResultRow), c.result) << ServerMessageName(c.opcode);
    }
    // The successful read also marks mail 1 read and stores its whole text.
    EXPECT_EQ(Mail().vecMails[0]->byRead, 1);
    EXPECT_EQ(Mail().vecMails[0]->strText, "first|second");
    EXPECT_EQ(Text(WND_MAILBOX, Box::PageText), "1/1");
    // Only the list said anything; the reads, deletes and sends said no lines.
    EXPECT_EQ(Said().size(), 1u) << "only the list spoke";
}

TEST_F(MailHandlersTest, AReadCutShortSetsNoText)
{
    MessageBuilder list;
    list.u8(1);
    Record(list, 1, "Ann", "Hi", 0);
    CallHandler(SC_MAIL_LIST, list);
    CallHandler(SC_MAIL_READ, MessageBuilder().u8(0).u32(1).str("first|second"));
    EXPECT_EQ(Mail().vecMails[0]->strText, "first|second");
    MessageBuilder const other = MessageBuilder().u8(0).u32(1).str("other");
    // A 3-byte cut ends inside the id, and Size() − 2 ends inside the text; neither may overwrite
    // the stored text.
    for (std::size_t size : {std::size_t{3}, other.Size() - 2}) {
        CallHandler(SC_MAIL_READ, other.Cut(size));
        EXPECT_EQ(Mail().vecMails[0]->strText, "first|second") << size;
    }
}

} // namespace
