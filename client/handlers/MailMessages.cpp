#include "handlers/MailMessages.h"

#include "handlers/HandlerSupport.h"
#include "net/Packet.h"

bool Read(CPacket& packet, MailListMessage& message)
{
    FieldReader read(packet);
    if (!read(message.byCount).Whole())
        return false;
    // The count is not trusted: a record starts only while the body lasts.
    for (int i = 0; i < message.byCount && read.Whole() && BodyLeft(packet); ++i) {
        MailRecord& mail = message.vecMails.emplace_back();
        read(mail.dwId)(mail.strSender)(mail.dwDate)(mail.strTitle)(mail.byRead);
    }
    return true;
}

bool Read(CPacket& packet, MailReadMessage& message)
{
    return FieldReader{packet}(message.byResult)(message.dwId)(message.strText).Whole();
}
