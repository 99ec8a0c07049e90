/*
 * Turns the mail messages into calls on g_MailManager. The list and an arrival add records through
 * one shared conversion, a send's result and a read's text are handed over, and a deletion removes
 * the mail by id. Every handler returns 1. A body missing its leading fields changes nothing.
 */
#include "handlers/MailHandlers.h"
#include "handlers/MailMessages.h"

#include "QuorGameEngine/UIManager.h"
#include "data/GameText.h"
#include "handlers/HandlerSupport.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/Notices.h"
#include "interface/WindowIds.h"
#include "interface/windows/MailWindows.h"
#include "net/Packet.h"

namespace {

void AddMail(const MailRecord& mail)
{
    // Only a read flag of exactly 1 counts as read, so a flag of 2 is passed as 0. The id and the
    // date are narrowed to int.
    g_MailManager.AddMail(static_cast<int>(mail.dwId), mail.strSender, static_cast<int>(mail.dwDate), mail.strTitle,
                          mail.byRead == 1 ? 1 : 0);
}

} // namespace

int OnMailList(CPacket* packet)
{
    MailListMessage message;
    // A count of 0 adds nothing and shows no mail-count notice.
    if (!Read(*packet, message) || message.byCount == 0)
        return 1;
    for (const MailRecord& mail : message.vecMails)
        AddMail(mail);
    Notify(Notice::MailCount, g_MailManager.GetMailCount());
    return 1;
}

int OnMailSend(CPacket* packet)
{
    BYTE result = 0;
    std::string name;
    if (!FieldReader(*packet)(result)(name).Whole())
        return 1;
    g_MailManager.SetSendResult(name, result);
    return 1;
}

int OnMailArrived(CPacket* packet)
{
    MailRecord mail;
    if (!FieldReader(*packet)(mail.dwId)(mail.strSender)(mail.dwDate)(mail.strTitle).Whole())
        return 1;
    AddMail(mail);
    // The open mailbox is redrawn at once; the arrival notice is shown whether or not it is open.
    if (g_pUIManager != nullptr && g_pUIManager->IsShow(WND_MAILBOX, -1))
        g_MailManager.RefreshMailbox();
    Notify(Notice::MailArrived, mail.strSender.c_str());
    return 1;
}

int OnMailRead(CPacket* packet)
{
    MailReadMessage message;
    if (Read(*packet, message) && message.byResult == 0)
        g_MailManager.SetMailText(static_cast<int>(message.dwId), message.strText);
    return 1;
}

int OnMailDelete(CPacket* packet)
{
    BYTE result = 0;
    DWORD id = 0;
    if (FieldReader(*packet)(result)(id).Whole() && result == 0)
        g_MailManager.RemoveMail(static_cast<int>(id));
    return 1;
}
