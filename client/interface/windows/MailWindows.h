// The carrier pigeon's windows: the mailbox, the recipients and the sending's result.
#pragma once

#include "interface/windows/Controls.h"

// WND_MAILBOX: the recipient and title edits and the eight lines of the message.
enum class MailboxControl : int {
    FirstLine = 4,
    SecondLine = 5,
    ThirdLine = 6,
    FourthLine = 7,
    FifthLine = 8,
    SixthLine = 9,
    SeventhLine = 10,
    EighthLine = 11,
    TitleEdit = 14,
    RecipientEdit = 15,
    TitleLabel = 17,
    SenderLabel = 18,
    Title = 38,
    Delete = 39,
    Write = 40,
    Read = 41,
    Send = 42,
    TitleHeader = 43,
    DateHeader = 44,
    SenderHeader = 45,
};
// WND_MAIL_RECIPIENTS.
enum class MailRecipientsControl : int {
    Title = 58,
    RelationHeader = 59,
    NameHeader = 60,
    StatusHeader = 61,
    CancelAll = 64,
    SelectAll = 65,
    SelectGuild = 66,
};
// WND_MAIL_RESULT.
enum class MailResultControl : int { Title = 58, RelationHeader = 59, NameHeader = 60, StatusHeader = 61, Ok = 64 };
