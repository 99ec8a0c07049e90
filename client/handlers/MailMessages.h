// The mailbox list and a mail's text, read into structs the handlers act on.
#pragma once

#include <string>
#include <vector>

#include "win32/Types.h"

class CPacket;

// One mail as the list and an arrival carry it.
struct MailRecord {
    DWORD dwId = 0;
    std::string strSender;
    DWORD dwDate = 0;
    std::string strTitle;
    BYTE byRead = 0;
};

struct MailListMessage {
    BYTE byCount = 0;
    // The records the body holds, at most byCount; a record cut by the body's end keeps the
    // fields that were not there empty.
    std::vector<MailRecord> vecMails;
};

struct MailReadMessage {
    BYTE byResult = 0;
    DWORD dwId = 0;
    std::string strText;
};

// False when the count is missing; the records follow the list's own rule above.
bool Read(CPacket& packet, MailListMessage& message);
// False when a field is cut short.
bool Read(CPacket& packet, MailReadMessage& message);
