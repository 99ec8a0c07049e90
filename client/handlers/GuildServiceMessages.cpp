/*
 * Decodes the guild service packets: the board list, a board message, the guild page and a guild
 * mark. The board and page readers use FieldReader and return Whole(). The mark readers read
 * straight from the packet and check IsShort after each stage. The mark drops the terminating zero
 * the sender counts.
 */
#include "handlers/GuildServiceMessages.h"

#include "handlers/HandlerSupport.h"
#include "net/Packet.h"

namespace {

// The guild and its mark, after the first byte.
bool ReadMarkFields(CPacket& packet, GuildMarkMessage& message)
{
    packet.ReadDword(message.guildId).ReadString(message.mark);
    // One check after both reads covers a short id or a short mark.
    if (packet.IsShort())
        return false;
    // The sender counts its terminating zero; the mark is the bytes before it.
    if (!message.mark.empty())
        message.mark.pop_back();
    return true;
}

} // namespace

bool Read(CPacket& packet, GuildBoardListMessage& message)
{
    FieldReader read(packet);
    // A failure body ends after the result.
    read(message.result);
    if (message.result != 0)
        return read.Whole();
    // The count is a single byte, so at most 255 entries are read.
    BYTE count = 0;
    read(count);
    // Reading stops at the first short field. An entry cut short is dropped, and the entries read
    // before it are kept.
    for (BYTE i = 0; i < count && read.Whole(); ++i) {
        GuildBoardEntry entry;
        read(entry.id)(entry.time)(entry.title);
        if (!read.Whole())
            break;
        message.entries.push_back(std::move(entry));
    }
    return read.Whole();
}

bool Read(CPacket& packet, GuildBoardReadMessage& message)
{
    FieldReader read(packet);
    read(message.result);
    if (message.result == 0)
        read(message.id)(message.title)(message.body);
    return read.Whole();
}

bool Read(CPacket& packet, GuildDetailMessage& message)
{
    FieldReader read(packet);
    sGuildPage& page = message.page;
    // Several fields between those kept are passed over, so the page fields stay aligned with the
    // wire order.
    read(message.open)(message.guildId)(page.strGuildName).Skip<DWORD>()(page.strMasterName);
    read.Skip<DWORD>().Skip<BYTE>().Skip<DWORD>()(page.dwFame).Skip<BYTE>()(page.dwRanking)(page.dwWarTime);
    read(page.strOpponentName).Skip<std::string>()(page.dwWarSchedule)(message.warState);
    read(page.dwFights)(page.dwWins)(page.dwDraws)(page.dwLosses)(page.dwMembers);
    read.Skip<std::string>().Skip<DWORD>()(page.dwFund);
    return read.Whole();
}

bool Read(CPacket& packet, GuildMarkMessage& message)
{
    // A short result byte makes Read return false without reading the guild id or the mark.
    packet.ReadByte(message.result);
    return !packet.IsShort() && ReadMarkFields(packet, message);
}
