// The carrier pigeon's windows on the demo layout: the texts they cut and date, the mailbox's
// pages, selection and reading, the address book, the sending with its notice and results, and
// the focus moving through the compose area.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../support/MailFixture.h"
#include "../../support/RecordedStates.h"
#include "QuorGameEngine/QuorInput.h"
#include "d3d9/D3D9.h"
#include "d3d9/RecordingDevice.h"
#include "data/GameText.h"
#include "handlers/NoticeActions.h"
#include "interface/NoticeKinds.h"
#include "interface/windows/NoticeWindow.h"

namespace {

using quortest::MailTest;
using requests_test::Bytes;
using requests_test::HexText;
using Box = MailboxControl;
using List = MailRecipientsControl;
using Result = MailResultControl;

// Notice events carry the notice kind in the high 16 bits and one of these controls in the low
// bits, as in NOTICE_MAIL_SEND << 16 | kOk.
constexpr int kOk = ControlId(NoticeControl::Ok);
constexpr int kCancel = ControlId(NoticeControl::Cancel);
// A read mail's title row is drawn grey and an unread one white.
constexpr DWORD kReadColour = 0xFFB4B4B4;
constexpr DWORD kUnreadColour = 0xFFFFFFFF;

// The four bytes of the id, low byte first, as the read and delete requests carry it: 4 becomes 04
// 00 00 00.
Bytes IdBody(int id)
{
    return {static_cast<BYTE>(id), static_cast<BYTE>(id >> 8), static_cast<BYTE>(id >> 16),
            static_cast<BYTE>(id >> 24)};
}

TEST(MailTextTest, TruncateTextCutsAfterTheCharacterThatPassesTheLimit)
{
    struct Case {
        std::string text;
        std::size_t max;
        std::string expected;
    };
    // Cutting keeps the character that crosses the limit and appends "..". With a limit of 9,
    // "123456789012" keeps ten bytes, "1234567890", then "..". A text no longer than the limit, or
    // an empty one, comes back unchanged.
    const Case cases[] = {
        {"123456789", 9, "123456789"},
        {"123456789012", 9, "1234567890.."},
        {"", 9, ""},
        // A double-byte character straddling the cut goes whole: 9 + 2 bytes.
        {"12345678\xB0\xA1xyz", 9, "12345678\xB0\xA1.."},
        {"1234567\xB0\xA1xyz", 9, "1234567\xB0\xA1x.."},
        // A lone lead byte at the end stays alone; nothing past the text is read.
        {std::string("1234567890\xB0", 11), 10, std::string("1234567890\xB0..", 13)},
        {std::string("12\xB0", 3), 9, std::string("12\xB0", 3)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TruncateText(c.text, c.max), c.expected) << c.text;
}

TEST(MailTextTest, DatesShowYearMonthDayRightAligned)
{
    // The expected texts take the year from multiples of 8640, the month from multiples of 720 and
    // the day from multiples of 24. Each part is two characters, right-aligned. The hour remainder
    // of 23 in the last case does not show.
    const std::pair<int, const char*> cases[] = {
        {5 * 8640 + 3 * 720 + 12 * 24, " 5/ 3/12"},
        {0, " 0/ 0/ 0"},
        {12 * 8640 + 11 * 720 + 29 * 24 + 23, "12/11/29"},
    };
    for (const auto& [date, text] : cases)
        EXPECT_EQ(FormatMailDate(date), text) << date;
}

TEST(MailTextTest, GroupLabelsAndResultTexts)
{
    // Relation labels exist only for sub-kinds 10, 20 and 30. A friend is "Friend" whatever the
    // sub-kind. Guild sub-kinds 1 to 6 have labels and 7 has none. Group 4 is unknown and gives an
    // empty label.
    const std::tuple<BYTE, BYTE, const char*> labels[] = {
        {MAIL_GROUP_RELATION, 10, "Lovers"},
        {MAIL_GROUP_RELATION, 20, "Master"},
        {MAIL_GROUP_RELATION, 30, "Student"},
        {MAIL_GROUP_RELATION, 40, ""},
        {MAIL_GROUP_FRIEND, 40, "Friend"},
        {MAIL_GROUP_FRIEND, 0, "Friend"},
        {MAIL_GROUP_GUILD, 1, "Guild Master"},
        {MAIL_GROUP_GUILD, 2, "Second Guild Master"},
        {MAIL_GROUP_GUILD, 3, "Elder"},
        {MAIL_GROUP_GUILD, 4, "Guild Manager"},
        {MAIL_GROUP_GUILD, 5, "Party Master"},
        {MAIL_GROUP_GUILD, 6, "Guild Member"},
        {MAIL_GROUP_GUILD, 7, ""},
        {MAIL_GROUP_OFFICER, 9, "Millitary Officer"},
        {4, 1, ""},
    };
    for (const auto& [group, subKind, label] : labels)
        EXPECT_STREQ(MailGroupLabel(group, subKind), label) << int{group} << "/" << int{subKind};
    // Codes 0 through 4 have texts; code 5 and anything out of range, such as 255, give an empty
    // string.
    const char* const results[] = {"Send Complete",       "Non-existing Name", "Not enough space",
                                   "Insufficient Number", "Term error",        ""};
    for (BYTE code = 0; code < 6; ++code)
        EXPECT_STREQ(MailResultText(code), results[code]) << int{code};
    EXPECT_STREQ(MailResultText(255), "");
}

TEST_F(MailTest, MailboxPagesByFiveWithReadAndUnreadLooks)
{
    // Seven mails at five rows a page make two pages, and the first page's last row holds Sender5.
    AddMails(7);
    Mail().RefreshMailbox();
    EXPECT_EQ(Text(WND_MAILBOX, Box::PageText), "1/2");
    EXPECT_EQ(Text(WND_MAILBOX, Box::RemainingText), "Remaining number of messages you can send: 5 ");
    EXPECT_EQ(Text(WND_MAILBOX, Box::SenderRow, 4), "Sender5");
    EXPECT_EQ(Text(WND_MAILBOX, Box::DateRow, 0), " 0/ 0/ 0");
    // Odd ids are read.
    EXPECT_EQ(Colour(WND_MAILBOX, ControlId(Box::TitleRow) - 0), kReadColour);
    EXPECT_EQ(Colour(WND_MAILBOX, ControlId(Box::TitleRow) - 1), kUnreadColour);
    // Stepping back from the first page stays on page 0; further down, stepping past the last page
    // stays on page 1.
    Mail().PrevMailboxPage();
    EXPECT_EQ(Mail().nMailPage, 0);

    Mail().NextMailboxPage();
    EXPECT_EQ(Text(WND_MAILBOX, Box::PageText), "2/2");
    EXPECT_EQ(Text(WND_MAILBOX, Box::SenderRow, 0), "Sender6");
    EXPECT_EQ(Text(WND_MAILBOX, Box::TitleRow, 1), "Title7");
    // Page two holds mails 6 and 7 only, so rows 2 up to MAILBOX_ROWS - 1 must be blank in every
    // column.
    for (int r = 2; r < CMailManager::MAILBOX_ROWS; ++r) {
        for (Box column : {Box::SenderRow, Box::DateRow, Box::TitleRow})
            EXPECT_EQ(Text(WND_MAILBOX, column, r), "") << r;
    }
    Mail().NextMailboxPage();
    EXPECT_EQ(Mail().nMailPage, 1);

    // A long title is cut; an empty mailbox reads "1/0".
    Mail().Clear();
    // The 12-letter title comes out as ten letters and "..", the same cut TruncateText makes at a
    // limit of 9.
    Mail().AddMail(9, "S", 0, "ABCDEFGHIJKL", 0);
    Mail().RefreshMailbox();
    EXPECT_EQ(Text(WND_MAILBOX, Box::TitleRow, 0), "ABCDEFGHIJ..");
    Mail().Clear();
    Mail().RefreshMailbox();
    // With no mail the page number is still shown 1-based, over a page count of 0.
    EXPECT_EQ(Text(WND_MAILBOX, Box::PageText), "1/0");
}

TEST_F(MailTest, SelectionFollowsTheMouseOverAnyColumnAndSpansTheRow)
{
    AddMails(7);
    Mail().RefreshMailbox();
    // The pointer is over the date column of row 2, but the mailbox is hidden, so nothing is
    // selected or built.
    PointAt(WND_MAILBOX, ControlId(Box::DateRow) - 2);
    Mail().ProcessMailboxMouse();
    EXPECT_EQ(Mail().bySelectedRow, 0) << "the mailbox is not shown";
    EXPECT_FALSE(Mail().selectionQuad.Created());

    ui->Show(WND_MAILBOX, -1);
    Mail().ProcessMailboxMouse();
    EXPECT_EQ(Mail().bySelectedRow, 2);
    ASSERT_TRUE(Mail().selectionQuad.Created());
    RECT sender{};
    RECT title{};
    ui->GetRegionData(WND_MAILBOX, ControlId(Box::SenderRow) - 2, sender);
    ui->GetRegionData(WND_MAILBOX, ControlId(Box::TitleRow) - 2, title);
    void* data = nullptr;
    // Reads back the quad's four vertices. They form a strip: top-left, top-right, bottom-left,
    // bottom-right.
    ASSERT_EQ(Mail().selectionQuad.Buffer()->Lock(0, 4 * sizeof(sScreenVertex), &data, 0), D3D_OK);
    sScreenVertex v[4];
    std::memcpy(v, data, sizeof v);
    Mail().selectionQuad.Buffer()->Unlock();
    // The quad runs from the sender cell's left and top to the title cell's right and bottom, so
    // it covers the whole row across the columns.
    float const corners[4][2] = {{static_cast<float>(sender.left), static_cast<float>(sender.top)},
                                 {static_cast<float>(title.right), static_cast<float>(sender.top)},
                                 {static_cast<float>(sender.left), static_cast<float>(title.bottom)},
                                 {static_cast<float>(title.right), static_cast<float>(title.bottom)}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, corners[i][0]) << i;
        EXPECT_EQ(v[i].y, corners[i][1]) << i;
        // Alpha 0x55 over grey 0x99, the same blend the frame test measures against white.
        EXPECT_EQ(v[i].color, 0x55999999u) << i;
    }
    EXPECT_LT(sender.left, title.left);

    // Off every row the selection stays; the title column selects too.
    MoveMouse(0, 0);
    Mail().ProcessMailboxMouse();
    EXPECT_EQ(Mail().bySelectedRow, 2);
    PointAt(WND_MAILBOX, ControlId(Box::TitleRow) - 4);
    Mail().ProcessMailboxMouse();
    // Row r on page p holds mail p * 5 + r + 1, so row 4 on page 0 is mail 5.
    EXPECT_EQ(Mail().bySelectedRow, 4);
    ASSERT_NE(Mail().SelectedMail(), nullptr);
    EXPECT_EQ(Mail().SelectedMail()->nId, 5);

    // A page step goes back to the first row.
    Mail().NextMailboxPage();
    EXPECT_EQ(Mail().bySelectedRow, 0);
    ASSERT_NE(Mail().SelectedMail(), nullptr);
    EXPECT_EQ(Mail().SelectedMail()->nId, 6);
}

TEST_F(MailTest, SelectionDrawsBlendedWithoutTextureOrDepthOnlyWhileShown)
{
    AddMails(1);
    ui->Show(WND_MAILBOX, -1);
    PointAt(WND_MAILBOX, ControlId(Box::SenderRow));
    Mail().ProcessMailboxMouse();
    ui->Hide(WND_MAILBOX, -1);
    // The recording device logs each D3D call. With the mailbox hidden, RenderSelection must issue
    // no draw even though a quad exists.
    RecordingDevice& device = harness.Device();
    device.ClearCalls();
    Mail().RenderSelection();
    EXPECT_EQ(device.Count(D3DCall::DrawPrimitive), 0u);

    ui->Show(WND_MAILBOX, -1);
    device.ClearCalls();
    Mail().RenderSelection();
    const RecordedCall* draw = device.Last(D3DCall::DrawPrimitive);
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->args[0], static_cast<DWORD>(D3DPT_TRIANGLESTRIP));
    // Two triangles in a strip draw the four-vertex quad.
    EXPECT_EQ(draw->args[2], 2u);
    using quortest::SetBeforeDraw;
    const std::vector<RecordedCall>& calls = device.Calls();
    // Finds the value the recorded calls gave the named render state before the draw.
    auto state = [&calls](DWORD which) {
        return SetBeforeDraw(calls, D3DCall::DrawPrimitive, D3DCall::SetRenderState, which);
    };
    EXPECT_EQ(state(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(TRUE));
    EXPECT_EQ(state(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHA));
    EXPECT_EQ(state(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
    EXPECT_EQ(state(D3DRS_ZENABLE), static_cast<DWORD>(FALSE));
    // Any texture bound on stage 0 must be null, so the quad is drawn untextured.
    for (const RecordedCall& call : calls) {
        if (call.call == D3DCall::SetTexture && call.args[0] == 0) {
            EXPECT_EQ(call.object, nullptr);
        }
    }
}

TEST_F(MailTest, ReadAsksForTheSelectedMailAndSwitchesToReplying)
{
    AddMails(6);
    Mail().RefreshMailbox();
    // Row 3 on page 0 is mail 4, so the read request carries IdBody(4).
    Mail().bySelectedRow = 3;
    messages().clear();
    OnMailboxEvent(ControlId(Box::Read));
    ExpectOneMessage(CS_MAIL_READ, IdBody(4));
    EXPECT_EQ(Text(WND_MAILBOX, Box::Send), "Reply");
    EXPECT_EQ(Text(WND_MAILBOX, Box::SenderLabel), "Sender");
    EXPECT_TRUE(Shown(WND_MAIL_RECIPIENTS));
    EXPECT_FALSE(Shown(WND_MAIL_RESULT));

    // An empty row asks for nothing; neither does Delete's Ok.
    Mail().NextMailboxPage();
    Mail().bySelectedRow = 1;
    messages().clear();
    OnMailboxEvent(ControlId(Box::Read));
    EXPECT_TRUE(Sent(CS_MAIL_READ).empty());
    // Ok on a delete notice with no selected mail sends nothing.
    OnMailDeleteNotice(kOk);
    EXPECT_TRUE(messages().empty());

    // New mail goes back to sending.
    OnMailboxEvent(ControlId(Box::Write));
    EXPECT_EQ(Text(WND_MAILBOX, Box::Send), "Send");
    EXPECT_EQ(Text(WND_MAILBOX, Box::SenderLabel), "Recipient");
    EXPECT_TRUE(ui->IsFocus(WND_MAILBOX, ControlId(Box::RecipientEdit)));
}

TEST_F(MailTest, ShowingAMailFillsTheLinesAndTheReplyFields)
{
    AddMails(2);
    // The text splits on '|' into line edits 11, 10 and 9 downwards, and edit 8 stays empty. The
    // reply fields take the mail's sender and title, and the mail becomes read, so its row turns
    // grey.
    Mail().SetMailText(2, "one|two|three");
    EXPECT_EQ(Edit(11), "one");
    EXPECT_EQ(Edit(10), "two");
    EXPECT_EQ(Edit(9), "three");
    EXPECT_EQ(Edit(8), "");
    EXPECT_EQ(Edit(ControlId(Box::RecipientEdit)), "Sender2");
    EXPECT_EQ(Edit(ControlId(Box::TitleEdit)), "Title2");
    EXPECT_EQ(Mail().vecMails[1]->byRead, 1);
    EXPECT_EQ(Colour(WND_MAILBOX, ControlId(Box::TitleRow) - 1), kReadColour);

    // Twelve pieces: the first eight, the last line holding one piece only.
    std::string twelve;
    for (int i = 1; i <= 12; ++i)
        twelve += (i == 1 ? "" : "|") + std::string("p") + std::to_string(i);
    Mail().SetMailText(1, twelve);
    EXPECT_EQ(Edit(11), "p1");
    EXPECT_EQ(Edit(5), "p7");
    EXPECT_EQ(Edit(4), "p8");
    EXPECT_EQ(Edit(8), "p4");

    // A long text is kept cut; an unknown id changes nothing.
    Mail().SetMailText(1, std::string(2000, 'x'));
    EXPECT_EQ(Mail().vecMails[0]->strText, std::string(CMailManager::MAX_TEXT, 'x'));
    // A shorter text clears the lines it no longer reaches, which is why edit 9 empties. The
    // unknown id 99 then changes neither the lines nor any stored text.
    Mail().SetMailText(2, "one|two");
    Mail().SetMailText(99, "gone");
    EXPECT_EQ(Edit(11), "one");
    EXPECT_EQ(Edit(10), "two");
    EXPECT_EQ(Edit(9), "");
    EXPECT_EQ(Mail().vecMails[1]->strText, "one|two");
}

TEST_F(MailTest, AddressBookKeepsOneEntryPerGroupAndChecksByPage)
{
    // A repeated (id, group) pair is ignored, while the same id in another group becomes a second
    // entry, so the count is two.
    Mail().AddRecipient(7, "Ann", MAIL_GROUP_FRIEND, 40);
    Mail().AddRecipient(7, "Ann", MAIL_GROUP_FRIEND, 40);
    Mail().AddRecipient(7, "Ann", MAIL_GROUP_GUILD, 3);
    ASSERT_EQ(Mail().vecRecipients.size(), 2u);
    // Eighteen more entries make twenty, and with three left for the second page the first page
    // holds seventeen.
    for (int id = 100; id < 118; ++id)
        Mail().AddRecipient(id, "N" + std::to_string(id), MAIL_GROUP_RELATION, 20);
    Mail().vecRecipients[1]->byChecked = 1;
    Mail().RefreshRecipientList();
    ui->Show(WND_MAIL_RECIPIENTS, -1);
    EXPECT_EQ(Text(WND_MAIL_RECIPIENTS, List::PageText), "1/2");
    EXPECT_EQ(Text(WND_MAIL_RECIPIENTS, List::NameRow, 1), "Ann");
    EXPECT_EQ(Text(WND_MAIL_RECIPIENTS, List::LabelRow, 0), "Friend");
    EXPECT_EQ(Text(WND_MAIL_RECIPIENTS, List::LabelRow, 1), "Elder");
    EXPECT_EQ(Text(WND_MAIL_RECIPIENTS, List::LabelRow, 2), "Master");
    // The box state is the reverse of byChecked: checked entry 1 shows state 0, and unchecked
    // entry 0 shows state 1.
    EXPECT_EQ(CheckState(0), 1);
    EXPECT_EQ(CheckState(1), 0);

    // A click flips the box under the mouse only.
    PointAt(WND_MAIL_RECIPIENTS, ControlId(List::CheckRow) - 0);
    // The pointer rests on row 0's box, so only entry 0 flips, to checked.
    Mail().ProcessRecipientClicks();
    EXPECT_EQ(Mail().vecRecipients[0]->byChecked, 1);
    EXPECT_EQ(CheckState(0), 0);
    EXPECT_EQ(Mail().vecRecipients[1]->byChecked, 1);

    // The second page: three entries, the other boxes hidden; its first row is entry 17.
    Mail().NextRecipientPage();
    EXPECT_EQ(Text(WND_MAIL_RECIPIENTS, List::PageText), "2/2");
    EXPECT_TRUE(ui->IsShow(WND_MAIL_RECIPIENTS, ControlId(List::CheckRow) - 2));
    EXPECT_FALSE(ui->IsShow(WND_MAIL_RECIPIENTS, ControlId(List::CheckRow) - 3));
    EXPECT_EQ(Text(WND_MAIL_RECIPIENTS, List::NameRow, 3), "");
    // The pointer has not moved, but on page two row 0 is entry 17, so entry 17 flips and entry 0
    // keeps its check.
    Mail().ProcessRecipientClicks();
    EXPECT_EQ(Mail().vecRecipients[17]->byChecked, 1);
    EXPECT_EQ(Mail().vecRecipients[0]->byChecked, 1);
    // Row 5 is hidden on this page, so the click reaches no entry.
    PointAt(WND_MAIL_RECIPIENTS, ControlId(List::CheckRow) - 5);
    Mail().ProcessRecipientClicks();
    EXPECT_EQ(Mail().vecRecipients[5]->byChecked, 0) << "a hidden row's box is not on this page";

    // SelectGuild also unchecks every entry outside the guild, including the friend entry checked
    // earlier.
    OnMailRecipientsEvent(ControlId(List::SelectGuild));
    for (const auto& entry : Mail().vecRecipients)
        EXPECT_EQ(entry->byChecked, entry->byGroup == MAIL_GROUP_GUILD ? 1 : 0) << entry->strName;
    OnMailRecipientsEvent(ControlId(List::SelectAll));
    EXPECT_EQ(CheckState(0), 0);
    for (const auto& entry : Mail().vecRecipients)
        EXPECT_EQ(entry->byChecked, 1);
    OnMailRecipientsEvent(ControlId(List::CancelAll));
    EXPECT_EQ(CheckState(0), 1);
    for (const auto& entry : Mail().vecRecipients)
        EXPECT_EQ(entry->byChecked, 0);

    // Only the friend entry with id 7 goes, out of the two entries with that id. That leaves
    // nineteen entries, and the guild entry moves to the front. An unknown id returns false.
    EXPECT_TRUE(Mail().RemoveRecipient(7));
    EXPECT_EQ(Mail().vecRecipients.size(), 19u);
    EXPECT_EQ(Mail().vecRecipients[0]->byGroup, MAIL_GROUP_GUILD);
    EXPECT_FALSE(Mail().RemoveRecipient(555));
}

struct SendCase {
    const char* name;
    // Entries as (id, name, group, sub-kind, checked).
    std::vector<std::tuple<int, std::string, BYTE, BYTE, BYTE>> book;
    std::string typed;
    std::string title;
    std::string notice;
    // The names mailed, in order.
    std::vector<std::string> mailed;
    // The result rows as "name|label|text".
    std::vector<std::string> rows;
};

// Each SendCase below runs through one test that checks the notice text, the CS_MAIL_SEND bodies
// and the result rows.
class MailSendTest : public MailTest, public ::testing::WithParamInterface<SendCase> {};

TEST_P(MailSendTest, NoticeCountsThenOkMailsEachTargetOnce)
{
    const SendCase& c = GetParam();
    for (const auto& [id, name, group, subKind, checked] : c.book) {
        Mail().AddRecipient(id, name, group, subKind);
        Mail().vecRecipients.back()->byChecked = checked;
    }
    Type(ControlId(Box::RecipientEdit), c.typed.c_str());
    Type(ControlId(Box::TitleEdit), c.title.c_str());
    Type(11, "first");
    Type(9, "third");
    ui->Show(WND_MAILBOX, -1);
    ui->Show(WND_MAIL_RECIPIENTS, -1);
    // Send only asks first: it shows the notice with the counts and hides the address book.
    OnMailboxEvent(ControlId(Box::Send));
    ASSERT_TRUE(Shown(WND_NOTICE));
    EXPECT_EQ(NoticeLines(), c.notice);
    EXPECT_FALSE(Shown(WND_MAIL_RECIPIENTS));

    messages().clear();
    Said().clear();
    OnNoticeEvent(NOTICE_MAIL_SEND << 16 | kOk);
    std::vector<Bytes> const sent = Sent(CS_MAIL_SEND);
    // One CS_MAIL_SEND per name, in the case's order, all with the same title and text.
    ASSERT_EQ(sent.size(), c.mailed.size());
    for (std::size_t i = 0; i < sent.size(); ++i)
        EXPECT_EQ(HexText(sent[i]), HexText(SendBody(c.mailed[i], c.title, "first||third|||||"))) << i;
    // With an empty title the notice still counts, but Ok sends nothing. It asks for a title and
    // keeps the lines, and the book comes back.
    if (c.title.empty()) {
        EXPECT_EQ(Said(), (std::vector<std::pair<std::string, int>>{{"Enter a title.", 2}}));
        EXPECT_EQ(Edit(ControlId(Box::TitleEdit)), "");
        EXPECT_EQ(Edit(11), "first") << "the lines stay for another try";
        EXPECT_TRUE(Shown(WND_MAIL_RECIPIENTS));
        return;
    }
    EXPECT_TRUE(Said().empty());
    std::vector<std::string> rows;
    // Only rows with a name are gathered, each as "name|label|text", to match the case's rows.
    for (int k = 0; k < CMailManager::LIST_ROWS; ++k) {
        std::string const name = Text(WND_MAIL_RESULT, Result::NameRow, k);
        if (!name.empty())
            rows.push_back(name + "|" + Text(WND_MAIL_RESULT, Result::LabelRow, k) + "|" +
                           Text(WND_MAIL_RESULT, Result::ResultRow, k));
    }
    EXPECT_EQ(rows, c.rows);
    EXPECT_TRUE(Shown(WND_MAIL_RESULT));
    EXPECT_FALSE(Shown(WND_MAIL_RECIPIENTS));
    // After a send the typed fields and the lines used are emptied for the next mail.
    for (int control : {15, 14, 11, 9, 4})
        EXPECT_EQ(Edit(control), "") << control;
}

// In the first case Ann is checked twice, so the notice counts 2, yet only one mail goes to her;
// her row takes the label of the first entry. Bob is unchecked and not counted. A typed name that
// is also checked counts once. A typed name that is unchecked is added after the checked ones,
// using its book label. A name not in the book gets the officer label. An empty typed name is not
// counted.
const SendCase kSendCases[] = {
    {"FriendAndGuildMemberCheckedTwice",
     {{7, "Ann", MAIL_GROUP_FRIEND, 40, 1}, {7, "Ann", MAIL_GROUP_GUILD, 6, 1}, {8, "Bob", MAIL_GROUP_GUILD, 1, 0}},
     "",
     "Hello",
     "You have sent 2 messages.|You can send 5 more messages.",
     {"Ann"},
     {"Ann|Friend|Send Complete"}},
    {"CheckedNameTyped",
     {{7, "Ann", MAIL_GROUP_FRIEND, 40, 1}},
     "Ann",
     "Hello",
     "You have sent 1 messages.|You can send 5 more messages.",
     {"Ann"},
     {"Ann|Friend|Send Complete"}},
    {"UncheckedNameTyped",
     {{7, "Ann", MAIL_GROUP_FRIEND, 40, 1}, {8, "Bob", MAIL_GROUP_GUILD, 3, 0}},
     "Bob",
     "Hello",
     "You have sent 2 messages.|You can send 5 more messages.",
     {"Ann", "Bob"},
     {"Ann|Friend|Send Complete", "Bob|Elder|Send Complete"}},
    {"UnknownNameTyped",
     {{7, "Ann", MAIL_GROUP_FRIEND, 40, 0}},
     "Stranger",
     "Hello",
     "You have sent 1 messages.|You can send 5 more messages.",
     {"Stranger"},
     {"Stranger|Millitary Officer|Send Complete"}},
    {"EmptyNameNotCounted",
     {{7, "Ann", MAIL_GROUP_RELATION, 10, 1}},
     "",
     "Hello",
     "You have sent 1 messages.|You can send 5 more messages.",
     {"Ann"},
     {"Ann|Lovers|Send Complete"}},
    {"EmptyBook",
     {},
     "Me",
     "Hello",
     "You have sent 1 messages.|You can send 5 more messages.",
     {"Me"},
     {"Me|Millitary Officer|Send Complete"}},
    {"EmptyTitle",
     {{7, "Ann", MAIL_GROUP_FRIEND, 40, 1}},
     "Bob",
     "",
     "You have sent 2 messages.|You can send 5 more messages.",
     {},
     {}},
};

// Each case is named after its `name` field.
INSTANTIATE_TEST_SUITE_P(Mail, MailSendTest, ::testing::ValuesIn(kSendCases),
                         [](const ::testing::TestParamInfo<SendCase>& info) { return std::string(info.param.name); });

TEST_F(MailTest, CancelGoesBackToTheMailboxAndTheBook)
{
    Type(ControlId(Box::TitleEdit), "Hello");
    // Cancel on either notice kind sends nothing and shows the mailbox and the book again. It
    // hides the results window, which is shown first so that its hiding is checked.
    for (int kind : {NOTICE_MAIL_SEND, NOTICE_MAIL_DELETE}) {
        ui->Show(WND_MAIL_RESULT, -1);
        messages().clear();
        OnNoticeEvent(kind << 16 | kCancel);
        EXPECT_TRUE(messages().empty()) << kind;
        EXPECT_TRUE(Shown(WND_MAILBOX)) << kind;
        EXPECT_TRUE(Shown(WND_MAIL_RECIPIENTS)) << kind;
        EXPECT_FALSE(Shown(WND_MAIL_RESULT)) << kind;
    }
}

TEST_F(MailTest, DeleteAsksThenDeletesTheSelectedMail)
{
    AddMails(3);
    // Row 2 on page 0 is mail 3, so the delete request carries IdBody(3).
    Mail().bySelectedRow = 2;
    ui->Show(WND_MAIL_RECIPIENTS, -1);
    OnMailboxEvent(ControlId(Box::Delete));
    ASSERT_TRUE(Shown(WND_NOTICE));
    EXPECT_EQ(NoticeLines(), "Delete selected messages.");
    EXPECT_FALSE(Shown(WND_MAIL_RECIPIENTS));
    messages().clear();
    OnNoticeEvent(NOTICE_MAIL_DELETE << 16 | kOk);
    ExpectOneMessage(CS_MAIL_DELETE, IdBody(3));
    EXPECT_TRUE(Shown(WND_MAIL_RECIPIENTS));
    // The mail goes when the server says so.
    EXPECT_EQ(Mail().GetMailCount(), 3);
    EXPECT_TRUE(Mail().RemoveMail(3));
    EXPECT_FALSE(Mail().RemoveMail(3));
    EXPECT_EQ(Mail().GetMailCount(), 2);
}

TEST_F(MailTest, ResultsMatchTheWholeNameAndPage)
{
    // Eighteen results at seventeen a page. The 14-letter name shows as its first thirteen letters
    // and "..".
    std::string const longName = "ABCDEFGHIJKLMN";
    Mail().AddSendResult("Ann", MAIL_GROUP_FRIEND, 40);
    Mail().AddSendResult(longName, MAIL_GROUP_OFFICER, 0);
    for (int i = 0; i < 16; ++i)
        Mail().AddSendResult("R" + std::to_string(i), MAIL_GROUP_GUILD, 6);
    Mail().RefreshSendResults();
    EXPECT_EQ(Text(WND_MAIL_RESULT, Result::PageText), "1/2");
    EXPECT_EQ(Text(WND_MAIL_RESULT, Result::NameRow, 1), "ABCDEFGHIJKLM..");

    // Matching uses the whole stored name, so the long name is found even though its row shows it
    // cut. "Nobody" and "R16" match no result. Code 7 is out of range, so R15's row text becomes
    // empty.
    Mail().SetSendResult(longName, MAIL_RESULT_NO_NAME);
    Mail().SetSendResult("Nobody", MAIL_RESULT_NO_SPACE);
    Mail().SetSendResult("R16", MAIL_RESULT_NO_SPACE);
    Mail().SetSendResult("R15", 7);
    // Ann was never set, so her row keeps code 0, "Send Complete".
    EXPECT_EQ(Text(WND_MAIL_RESULT, Result::ResultRow, 0), "Send Complete");
    EXPECT_EQ(Text(WND_MAIL_RESULT, Result::ResultRow, 1), "Non-existing Name");

    OnMailResultEvent(ControlId(Result::NextPage));
    EXPECT_EQ(Text(WND_MAIL_RESULT, Result::PageText), "2/2");
    // Ann, the long name and R0 to R14 fill the seventeen rows of page one, so R15 opens page two.
    EXPECT_EQ(Text(WND_MAIL_RESULT, Result::NameRow, 0), "R15");
    EXPECT_EQ(Text(WND_MAIL_RESULT, Result::LabelRow, 0), "Guild Member");
    EXPECT_EQ(Text(WND_MAIL_RESULT, Result::ResultRow, 0), "");
    EXPECT_EQ(Text(WND_MAIL_RESULT, Result::NameRow, 1), "");
    // The page does not move past the last one.
    OnMailResultEvent(ControlId(Result::NextPage));
    EXPECT_EQ(Mail().nResultPage, 1);
    OnMailResultEvent(ControlId(Result::PrevPage));
    EXPECT_EQ(Text(WND_MAIL_RESULT, Result::NameRow, 0), "Ann");

    ui->Show(WND_MAIL_RESULT, -1);
    // Ok leaves the results for the address book.
    OnMailResultEvent(ControlId(Result::Ok));
    EXPECT_FALSE(Shown(WND_MAIL_RESULT));
    EXPECT_TRUE(Shown(WND_MAIL_RECIPIENTS));
}

TEST_F(MailTest, EditEventsMoveTheFocusThroughTheComposeArea)
{
    // (event value, control focused after it; 0: the focus stays on line 7)
    const std::pair<int, int> cases[] = {
        {15, 14}, {14, 11}, {11, 10},  {5, 4},   {4, 0},   {201, 10},    {195, 4},
        {200, 9}, {134, 5}, {140, 11}, {141, 0}, {194, 0}, {130 + 3, 0},
    };
    // Each pair gives an event value and the control focused after it; values that are not steps
    // leave the focus alone.
    ui->Show(WND_MAILBOX, -1);
    for (const auto& [value, focus] : cases) {
        ui->SetFocus(WND_MAILBOX, 7);
        OnMailboxEvent(value);
        int const expected = focus == 0 ? 7 : focus;
        EXPECT_TRUE(ui->IsFocus(WND_MAILBOX, expected)) << value;
        if (expected != 7) {
            EXPECT_FALSE(ui->IsFocus(WND_MAILBOX, 7)) << value;
        }
    }
}

TEST_F(MailTest, PigeonOpensTheMailboxAndCountsItsUses)
{
    // The uses are read from the bag item at byPigeonPage and byPigeonSlot. Either a different
    // slot or page 3 finds no pigeon and gives 0.
    EXPECT_EQ(Mail().GetPigeonUses(), kPigeonUses);
    Mail().byPigeonSlot = kPigeonSlot + 1;
    EXPECT_EQ(Mail().GetPigeonUses(), 0);
    Mail().byPigeonPage = 3;
    Mail().byPigeonSlot = kPigeonSlot;
    EXPECT_EQ(Mail().GetPigeonUses(), 0);

    Mail().AddRecipient(7, "Ann", MAIL_GROUP_FRIEND, 40);
    ui->Show(WND_QUEST, -1);
    // Opening hides the quest window and shows the mailbox and the filled address book. The third
    // argument picks the title: 20674 gives "White-day card" and 20600 gives "Carrier Pigeon".
    Mail().OpenWithPigeon(1, kPigeonSlot, 20674);
    EXPECT_TRUE(Shown(WND_MAILBOX));
    EXPECT_TRUE(Shown(WND_MAIL_RECIPIENTS));
    EXPECT_FALSE(Shown(WND_QUEST));
    EXPECT_EQ(Text(WND_MAILBOX, Box::Title), "White-day card");
    EXPECT_EQ(Text(WND_MAILBOX, Box::RemainingText), "Remaining number of messages you can send: 5 ");
    EXPECT_EQ(Text(WND_MAIL_RECIPIENTS, List::NameRow, 0), "Ann");
    Mail().OpenWithPigeon(1, kPigeonSlot, 20600);
    EXPECT_EQ(Text(WND_MAILBOX, Box::Title), "Carrier Pigeon");
}

TEST_F(MailTest, ARightPressOnThePigeonInTheBagOpensTheMailbox)
{
    g_LocalPlayer.OpenItemWindow(ITEMBOX_INVENTORY);
    CItemContainer* bag = g_LocalPlayer.Container(0);
    ASSERT_TRUE(bag->vecSlotRects[kPigeonSlot].has_value());
    const QuorGameEngine::sRect cell = *bag->vecSlotRects[kPigeonSlot];
    // Beside the pigeon nothing opens; on it the mailbox opens with the item's place.
    MoveMouse(cell.right + 5, cell.bottom + 5);
    // A right press beside the cell returns 0 and opens nothing.
    EXPECT_EQ(bag->HandlePress(PressButton::Right), 0);
    EXPECT_FALSE(Shown(WND_MAILBOX));
    // The page is zeroed first so that the value 1 after the press proves it was set from the
    // item's place.
    Mail().byPigeonPage = 0;
    MoveMouse((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    messages().clear();
    EXPECT_EQ(bag->HandlePress(PressButton::Right), 0);
    EXPECT_TRUE(Shown(WND_MAILBOX));
    EXPECT_TRUE(Shown(WND_MAIL_RECIPIENTS));
    EXPECT_EQ(Mail().byPigeonPage, 1);
    EXPECT_EQ(Mail().byPigeonSlot, kPigeonSlot);
    EXPECT_EQ(Text(WND_MAILBOX, Box::Title), "Carrier Pigeon");
    EXPECT_TRUE(messages().empty()) << "no use request";
}

} // namespace
