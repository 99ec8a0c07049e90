#include "interface/windows/MailWindows.h"

#include "interface/WindowIds.h"
#include "interface/windows/SetupRows.h"

namespace {

using namespace setup_rows;
using Box = MailboxControl;
using List = MailRecipientsControl;
using Result = MailResultControl;

constexpr SetupRow kMailbox[] = {
    At(740, 0),
    Caption(Box::Title, "Carrier Pigeon"),
    Caption(Box::SenderHeader, "Sender"),
    Caption(Box::DateHeader, "Date"),
    Caption(Box::TitleHeader, "Title"),
    Caption(Box::Read, "Read"),
    Caption(Box::Write, "Write"),
    Caption(Box::Delete, "Delete"),
    Caption(Box::Send, "Send"),
    Caption(Box::SenderLabel, "Sender"),
    Caption(Box::TitleLabel, "Title"),
    Limit(Box::RecipientEdit, 20),
    Limit(Box::TitleEdit, 24),
    Limit(Box::EighthLine, 30),
    Limit(Box::SeventhLine, 30),
    Limit(Box::SixthLine, 30),
    Limit(Box::FifthLine, 30),
    Limit(Box::FourthLine, 30),
    Limit(Box::ThirdLine, 30),
    Limit(Box::SecondLine, 30),
    Limit(Box::FirstLine, 30),
    NoFocusOnClick(Box::RecipientEdit),
};
constexpr SetupRow kMailRecipients[] = {
    At(460, 0),
    Caption(List::Title, "Recipient"),
    Caption(List::RelationHeader, "Relation"),
    Caption(List::NameHeader, "Name "),
    Caption(List::StatusHeader, "Transmission Status"),
    Caption(List::SelectGuild, "Select a Guild"),
    Caption(List::SelectAll, "Select All"),
    Caption(List::CancelAll, "Cancel All"),
};
constexpr SetupRow kMailResult[] = {
    At(460, 0),
    Caption(Result::Title, "Transmission Result"),
    Caption(Result::RelationHeader, "Relation"),
    Caption(Result::NameHeader, "Name "),
    Caption(Result::StatusHeader, "Transmission Status"),
    Caption(Result::Ok, "Ok"),
};

} // namespace

void SetupMailboxWindow()
{
    ApplySetup(WND_MAILBOX, kMailbox);
}
void SetupMailRecipientsWindow()
{
    ApplySetup(WND_MAIL_RECIPIENTS, kMailRecipients);
}
void SetupMailResultWindow()
{
    ApplySetup(WND_MAIL_RESULT, kMailResult);
}
