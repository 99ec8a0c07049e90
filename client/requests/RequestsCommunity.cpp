// Requests of party, friends, the Five Elements, guild and relations, guild war, quests and chat.
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>

#include "data/WordFilter.h"
#include "interface/LocalPlayer.h"
#include "net/Opcodes.h"
#include "requests/RequestWriter.h"
#include "requests/Requests.h"

using requests::Send;

namespace {

// The filter's work buffer for one chat line; the chat input allows 50 characters.
constexpr DWORD kChatBufferSize = 100;

// Chat kinds 10, 11, 12 and 15 end with the pending item's page and slot instead of a name.
// SendChat chooses the packet's tail by this test.
bool ChatKindCarriesItem(BYTE kind)
{
    return kind == 10 || kind == 11 || kind == 12 || kind == 15;
}

} // namespace

// Each sender here hands its opcode and then its arguments to Send, in the order they appear in
// the call.
void SendPetSpawn(DWORD petId)
{
    Send(CS_PET_SPAWN, petId);
}

void SendPartyInvite(DWORD askingId, DWORD askedId, BYTE step, BYTE mode)
{
    // The asking id and the asked id come before step and mode. SendRelationPartyInvite uses the
    // same layout under its own opcode.
    Send(CS_PARTY_INVITE, askingId, askedId, step, mode);
}

void SendRelationPartyInvite(DWORD askingId, DWORD askedId, BYTE step, BYTE mode)
{
    Send(CS_RELATION_PARTY_INVITE, askingId, askedId, step, mode);
}

void SendPartyLeave(DWORD partyId)
{
    Send(CS_PARTY_LEAVE, partyId);
}

void SendPartyExpel(DWORD partyId, DWORD memberId)
{
    Send(CS_PARTY_EXPEL, partyId, memberId);
}

void SendFriendReply(DWORD askingId, DWORD ownId, BYTE answer)
{
    // kept: the answer comes last among the arguments and first on the wire.
    Send(CS_FRIEND_REPLY, answer, askingId, ownId);
}

void SendFiveElementsTrain(BYTE element)
{
    Send(CS_FIVE_ELEMENTS_TRAIN, element);
}

void SendFiveElementsUse(BYTE element)
{
    // While the local player's bDead is set, nothing is sent. Training, release and stop have no
    // such check.
    if (g_LocalPlayer.bDead != 0)
        return;
    Send(CS_FIVE_ELEMENTS_USE, element);
}

void SendPartyDistribution(BYTE first, BYTE second)
{
    Send(CS_PARTY_DISTRIBUTION, first, second);
}

void SendFiveElementsRelease()
{
    Send(CS_FIVE_ELEMENTS_RELEASE);
}

void SendFiveElementsStop()
{
    Send(CS_FIVE_ELEMENTS_STOP);
}

void SendGuildCreate(std::string name)
{
    Send(CS_GUILD_CREATE, name);
}

void SendGuildClose()
{
    Send(CS_GUILD_CLOSE);
}

void SendGuildJoin(BYTE step, DWORD askingId, DWORD askedId)
{
    Send(CS_GUILD_JOIN, step, askingId, askedId);
}

void SendGuildLeave(DWORD first, DWORD second)
{
    Send(CS_GUILD_LEAVE, first, second);
}

void SendGuildSetPosition(DWORD memberId, DWORD rank, DWORD position)
{
    Send(CS_GUILD_SET_POSITION, memberId, rank, position);
}

void SendGuildInfo()
{
    Send(CS_GUILD_INFO);
}

void SendGuildMemberInfo(DWORD memberId)
{
    Send(CS_GUILD_MEMBER_INFO, memberId);
}

void SendGuildChat(BYTE kind, std::string text)
{
    // The kind byte is written ahead of the text.
    Send(CS_GUILD_CHAT, kind, text);
}

void SendGuildDetail(BYTE kind, DWORD guildId)
{
    Send(CS_GUILD_DETAIL, kind, guildId);
}

void SendGuildSetNickname(DWORD first, DWORD memberId, std::string name)
{
    // The first field is written ahead of the member id and the new name.
    Send(CS_GUILD_SET_NICKNAME, first, memberId, name);
}

void SendRelationRequest(BYTE kind, BYTE step, DWORD askingId, DWORD askedId)
{
    // SendRelationEnd below uses the same kind, step and two-id layout under its own opcode.
    Send(CS_RELATION_REQUEST, kind, step, askingId, askedId);
}

void SendRelationEnd(BYTE kind, BYTE step, DWORD ownId, DWORD otherId)
{
    Send(CS_RELATION_END, kind, step, ownId, otherId);
}

void SendGuildFameRaise(DWORD guildId, DWORD amount, DWORD value)
{
    Send(CS_GUILD_FAME_RAISE, guildId, amount, value);
}

void SendGuildMonumentBuy(DWORD guildId, DWORD npcId)
{
    Send(CS_GUILD_MONUMENT_BUY, guildId, npcId);
}

void SendGuildBoardList(DWORD guildId)
{
    Send(CS_GUILD_BOARD_LIST, guildId);
}

void SendGuildBoardRead(DWORD guildId, DWORD messageNumber)
{
    Send(CS_GUILD_BOARD_READ, guildId, messageNumber);
}

void SendGuildBoardWrite(DWORD guildId, std::string title, std::string text)
{
    Send(CS_GUILD_BOARD_WRITE, guildId, title, text);
}

void SendGuildBoardDelete(DWORD guildId, DWORD messageNumber)
{
    Send(CS_GUILD_BOARD_DELETE, guildId, messageNumber);
}

void SendGuildMonumentGiveUp(DWORD value)
{
    Send(CS_GUILD_MONUMENT_GIVE_UP, value);
}

void SendGuildFameQuery(DWORD guildId, DWORD amount)
{
    Send(CS_GUILD_FAME_QUERY, guildId, amount);
}

void SendRelationList()
{
    Send(CS_RELATION_LIST);
}

void SendGuildNotice(std::string text)
{
    Send(CS_GUILD_NOTICE, text);
}

void SendGuildMarkSet(BYTE mode, DWORD guildId, std::string markImage, DWORD npcId)
{
    // kept: the image travels as a text field, so no pixel byte may be 0 before its end.
    std::replace(markImage.begin(), markImage.end(), '\0', '\x01');
    // markImage is a by-value copy, so the caller's image keeps its zero bytes. Only the sent copy
    // has them replaced.
    Send(CS_GUILD_MARK_SET, mode, guildId, markImage, npcId);
}

void SendGuildMarkGet(DWORD guildId)
{
    Send(CS_GUILD_MARK_GET, guildId);
}

void SendGuildFundWithdraw(DWORD guildId, DWORD amount, DWORD npcId)
{
    Send(CS_GUILD_FUND_WITHDRAW, guildId, amount, npcId);
}

void SendRelationGiveItem(BYTE container, BYTE slot, DWORD itemUid, BYTE relationKind, DWORD value)
{
    // The container, slot and uid locate the given item, and the relation kind and value follow
    // them.
    Send(CS_RELATION_GIVE_ITEM, container, slot, itemUid, relationKind, value);
}

void SendGuildWarQuery(DWORD guildId)
{
    Send(CS_GUILD_WAR_QUERY, guildId);
}

void SendGuildWarRequest(DWORD first, DWORD second, BYTE timeChoice)
{
    Send(CS_GUILD_WAR_REQUEST, first, second, timeChoice);
}

void SendStrongestGuildWarApply(DWORD npcId)
{
    Send(CS_STRONGEST_GUILD_WAR_APPLY, npcId);
}

void SendStrongestGuildWarReward(BYTE value)
{
    Send(CS_STRONGEST_GUILD_WAR_REWARD, value);
}

void SendPartyFightRequest(BYTE step, DWORD first, DWORD second, DWORD third, DWORD fourth, DWORD fifth)
{
    // The step byte comes first, followed by five ids in argument order.
    Send(CS_PARTY_FIGHT_REQUEST, step, first, second, third, fourth, fifth);
}

void SendQuestList()
{
    Send(CS_QUEST_LIST);
}

void SendQuestBegin(DWORD questId)
{
    Send(CS_QUEST_BEGIN, questId);
}

void SendQuestEnd(DWORD questId)
{
    Send(CS_QUEST_END, questId);
}

void SendQuestDelete(DWORD questId)
{
    Send(CS_QUEST_DELETE, questId);
}

// The request is a by-value copy, so changing its kind and viewing its text leave the caller's
// request untouched.
void SendChat(sChatRequest request)
{
    // The view points into the copy's strText, which stays alive until the function returns.
    std::string_view text = request.strText;
    // A leading '%' is dropped and forces kind 2. For example, "%hi" with kind 0 is sent as "hi"
    // with kind 2. A lone "%" leaves an empty text.
    if (!text.empty() && text.front() == '%') {
        text.remove_prefix(1);
        request.byKind = 2;
    }
    // The filter replaces words in place and may lengthen the text up to the buffer's end.
    std::array<char, kChatBufferSize> buffer{};
    // At most 99 characters are copied, so the zero-filled last byte stays a terminator. For
    // example, a 120-character text is cut to 99 before filtering.
    const std::size_t length = std::min<std::size_t>(text.size(), buffer.size() - 1);
    std::memcpy(buffer.data(), text.data(), length);
    // The filter gets the whole buffer size, not the copied length, so it has room to lengthen the
    // words it replaces.
    FilterWords(buffer.data(), kChatBufferSize);

    // The packet is built field by field rather than through Send, because its tail depends on the
    // kind.
    CPacket packet;
    packet.SetOpcode(CS_CHAT);
    requests::WriteFields(packet, request.byKind, request.dwValue, static_cast<const char*>(buffer.data()));
    // Item-carrying kinds take the page and slot last stored in the local player. Every other kind
    // takes the request's name.
    if (ChatKindCarriesItem(request.byKind))
        requests::WriteFields(packet, g_LocalPlayer.byPendingItemPage, g_LocalPlayer.byPendingItemSlot);
    else
        requests::WriteField(packet, request.strName);
    SendPacket(&packet);
}

void SendChat(BYTE kind, DWORD value, std::string text, std::string name)
{
    // The strings are moved into the request, so no extra copy is made before SendChat copies it
    // again.
    SendChat(sChatRequest{kind, value, std::move(text), std::move(name)});
}
