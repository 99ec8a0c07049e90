#include "handlers/ChatHandlers.h"

#include <array>
#include <cstddef>
#include <string>
#include <utility>

#include "QuorGameEngine/UIManager.h"
#include "data/WordFilter.h"
#include "handlers/Announcements.h"
#include "handlers/ChatMessages.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/NoticeKinds.h"
#include "interface/windows/ChatLogWindow.h"
#include "net/Packet.h"

namespace {

constexpr BYTE kReasonServerMaintenance = 4;
constexpr BYTE kReasonServerFull = 9;
constexpr BYTE kLastIllegalDataReason = 3;

// A received chat text is filtered in a buffer of this size.
constexpr std::size_t kFilterBuffer = 100;

bool IsLeadByte(unsigned char byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}

// How many bytes of a received chat text go to the filter: at most 99.
std::size_t KeptLength(const std::string& text)
{
    const std::size_t limit = kFilterBuffer - 1;
    if (text.size() <= limit)
        return text.size();
    // mended: the cut never ends inside a double-byte character, which the filter and the text
    // drawing would read as a broken one.
    std::size_t i = 0;
    while (i < limit)
        i += IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    return i > limit ? limit - 1 : limit;
}

// A chat line of a kind that is not an announcement: its text through the word filter, the
// server's own notice lines aside, then to the routing by kind.
void RouteChatLine(ChatMessage& m)
{
    if (m.kind != CHAT_KIND_SERVER_NOTICE) {
        std::array<char, kFilterBuffer> buffer{};
        const std::size_t kept = KeptLength(m.text);
        m.text.copy(buffer.data(), kept);
        FilterWords(buffer.data(), static_cast<DWORD>(buffer.size()));
        m.text = buffer.data();
    }
    g_LocalPlayer.OnChatMessage(sChatMsg{m.senderId, m.kind, std::move(m.text), std::move(m.senderName),
                                         static_cast<int>(m.partnerId), std::move(m.partnerName)});
}

} // namespace

int OnChat(CPacket* packet)
{
    ChatMessage message;
    // A body cut short still makes its line from the fields it held.
    Read(*packet, message);
    if (!Announce(message))
        RouteChatLine(message);
    return 1;
}

int OnDisconnectNotice(CPacket* packet)
{
    DisconnectNoticeMessage message;
    if (!Read(*packet, message) || g_pUIManager == nullptr)
        return 1;
    // kept: a notice that cannot be shown (another one is open) is dropped; ending the
    // connection is the connection's business.
    if (message.reason >= 1 && message.reason <= kLastIllegalDataReason)
        g_pUIManager->ShowNotice(NOTICE_TEXT_ILLEGAL_DATA, NOTICE_STYLE_OK, NOTICE_OK_QUIT, kNoticeX, kNoticeY);
    else if (message.reason == kReasonServerMaintenance)
        g_pUIManager->ShowNotice(NOTICE_TEXT_SERVER_MAINTENANCE, NOTICE_STYLE_OK_CANCEL, NOTICE_NONE, kNoticeX,
                                 kNoticeY);
    else if (message.reason == kReasonServerFull)
        g_pUIManager->ShowNotice(NOTICE_TEXT_SERVER_FULL, NOTICE_STYLE_OK_CANCEL, NOTICE_NONE, kNoticeX, kNoticeY);
    return 1;
}
