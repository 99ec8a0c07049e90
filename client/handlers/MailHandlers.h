// The carrier pigeon's messages: the mailbox list, each send's result, a new mail, a mail's text
// and a deletion.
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

MailListMessage ReadMailList(CPacket& packet);
MailReadMessage ReadMailRead(CPacket& packet);

int OnMailList(CPacket* packet);
int OnMailSend(CPacket* packet);
int OnMailArrived(CPacket* packet);
int OnMailRead(CPacket* packet);
int OnMailDelete(CPacket* packet);
