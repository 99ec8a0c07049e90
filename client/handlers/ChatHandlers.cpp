#include "handlers/ChatHandlers.h"

#include <cstring>

#include "data/WordFilter.h"
#include "handlers/ChatMessages.h"
#include "interface/LocalPlayer.h"
#include "interface/windows/ChatLogWindow.h"
#include "net/Packet.h"

namespace {

constexpr BYTE kKindServerNotice = 2;
// A chat text is cut to this many bytes before the word filter.
constexpr std::size_t kChatTextBytes = 99;

bool IsAnnouncement(BYTE kind)
{
    return kind == 8 || (kind >= 10 && kind <= 15);
}

} // namespace

void RouteChatLine(const ChatMessage& message)
{
    sChatMsg line;
    line.dwSenderId = message.senderId;
    line.byKind = message.kind;
    line.strSenderName = message.senderName;
    line.nPartnerId = static_cast<int>(message.partnerId);
    line.strPartnerName = message.partnerName;
    if (message.kind == kKindServerNotice) {
        line.strText = message.text;
    } else {
        char text[kChatTextBytes + 1] = {};
        std::strncpy(text, message.text.c_str(), kChatTextBytes);
        FilterWords(text, sizeof text);
        line.strText = text;
    }
    g_LocalPlayer.OnChatMessage(std::move(line));
}

int OnChat(CPacket* packet)
{
    ChatMessage message;
    Read(*packet, message);
    // TODO(notices): the world event, location, zone boost and lucky find announcements.
    if (!IsAnnouncement(message.kind))
        RouteChatLine(message);
    return 1;
}
