/*
 * Handles the guild NPC's service answers. Most handlers read one result byte and hand it to
 * SayResult with a table of code, text and notice kind. The board list, board read, guild page and
 * mark handlers decode through the Read functions in GuildServiceMessages, then update the
 * community state, windows or the mark cache. Board text is cut to byte limits by BoardLines
 * before display. Every handler returns 1, whatever the packet held.
 */
#include "handlers/GuildServiceHandlers.h"
#include "handlers/GuildServiceMessages.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <utility>

#include "QuorGameEngine/UIManager.h"
#include "data/GameText.h"
#include "handlers/HandlerSupport.h"
#include "handlers/ResultTexts.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/Notices.h"
#include "interface/TextList.h"
#include "interface/WindowIds.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/GuildBoardWindow.h"
#include "interface/windows/GuildFameWindow.h"
#include "net/Packet.h"
#include "world/GuildMarks.h"

namespace {

// Byte limits for a board message: the whole body, then each line split from it.
constexpr std::size_t kBoardBody = 319;
constexpr std::size_t kBoardLine = 63;

// Texts shared by several result tables below.
constexpr const char* kMasterOnly = "Only the guild master can request.";
constexpr const char* kNoMoney = "You don't have enough money in your sack.";
constexpr const char* kHistorian = "Government historian can increase the fame level to 500 only.";
constexpr const char* kInternal = "Internal Error";

} // namespace

int OnGuildFameRaise(CPacket* packet)
{
    // No entry for code 0 here, while the monument, fund and board tables give code 0 a success
    // text.
    static constexpr ResultText kTable[] = {
        {1, kMasterOnly, kAlert},
        {2, kNoMoney, kAlert},
        {3, kHistorian, kAlert},
        {4, kInternal, kPlain},
    };
    SayResult(kTable, ReadResult(*packet));
    return 1;
}

int OnGuildFameQuery(CPacket* packet)
{
    BYTE result = 0;
    DWORD amount = 0;
    // The result comes first, then the amount.
    packet->ReadByte(result).ReadDword(amount);
    // kept: the amount is stored whatever the result.
    if (CCommunityWindow* community = g_LocalPlayer.pCommunity.get())
        community->dwFameAmount = amount;
    // Success shows the contribution and returns before the table, which therefore needs no code
    // 0.
    if (result == 0) {
        ShowFameContribution(amount);
        return 1;
    }
    static constexpr ResultText kTable[] = {
        {1, kMasterOnly, kAlert},
        {2, kInternal, kPlain},
        {3, kHistorian, kAlert},
    };
    SayResult(kTable, result);
    return 1;
}

int OnGuildFame(CPacket* packet)
{
    std::string name;
    DWORD fame = 0;
    packet->ReadString(name).ReadDword(fame);
    QuorGameEngine::sString text;
    // The fame is cast to int to match %d.
    FormatString(&text, "'%s' guild's Guild Fame|has increased to %d.", name.c_str(), static_cast<int>(fame));
    g_LocalPlayer.AddNotice(text.c_str(), kPlain);
    return 1;
}

int OnGuildMonumentBuy(CPacket* packet)
{
    static constexpr ResultText kTable[] = {
        {0, "You now have a guild monument.", kPlain},
        {1, kNoMoney, kAlert},
        {2, "It's already owned by another guild.", kAlert},
        {3, kInternal, kPlain},
        {4, kMasterOnly, kAlert},
        {5, "Cannot be owned by more than one guild.", kAlert},
        {6, "The guild's repuation level is low.", kAlert},
    };
    SayResult(kTable, ReadResult(*packet));
    return 1;
}

int OnGuildMonumentGiveUp(CPacket* packet)
{
    static constexpr ResultText kTable[] = {
        {0, "You have given up the guild monument.", kPlain},
        {1, "You cannot give up the monument while a guild war is in process.", kAlert},
        {2, "Only the guild master can choose to give up the monument.", kAlert},
        {3, kInternal, kPlain},
        {4, "Only the relevant guild can give up the monument.", kAlert},
    };
    SayResult(kTable, ReadResult(*packet));
    return 1;
}

int OnGuildFundWithdraw(CPacket* packet)
{
    // The result is read once and used both to reset the fund display and to pick the text.
    BYTE const result = ReadResult(*packet);
    // After a successful withdrawal the fund shown is set to 0 before the success text appears.
    if (result == 0)
        ShowGuildFund(0);
    static constexpr ResultText kTable[] = {
        {0, "You have retrieved the guild fund.", kPlain},
        {1, "Only a guild master with a guild monument can apply.", kAlert},
        {2, "You cannot retrieve the guild fund while in a guild war.", kAlert},
        {3, "Incorrect amount.", kAlert},
        {4, "You cannot withdraw the money because you have exceeded the limit of your sack.", kAlert},
        {5, kInternal, kAlert},
    };
    SayResult(kTable, result);
    return 1;
}

int OnGuildMarkSet(CPacket* packet)
{
    BYTE action = 0;
    BYTE result = 0;
    // The action byte precedes the result: action 0 means a mark was registered; any other value
    // means it was deleted.
    packet->ReadByte(action).ReadByte(result);
    if (result == 0) {
        // Success goes through Notify rather than the table, so the table starts at code 1.
        Notify(action == 0 ? Notice::GuildMarkRegistered : Notice::GuildMarkDeleted);
        return 1;
    }
    static constexpr ResultText kTable[] = {
        {1, "You do not have a guild monument.", kAlert},
        {2, kNoMoney, kAlert},
        {3, "Only a guild master with a guild monument can apply.", kAlert},
        {4, "Cannot delete because there|is no registered guild mark.", kAlert},
        {5, "You already have a registered guild mark.", kAlert},
        {6, "Incorrect file size.", kAlert},
        {7, kInternal, kAlert},
    };
    SayResult(kTable, result);
    return 1;
}

int OnGuildBoardWrite(CPacket* packet)
{
    static constexpr ResultText kTable[] = {
        {0, "Message Recorded", kPlain},
        {1, "Unauthorized", kAlert},
        {2, "You have entered too many words.", kAlert},
        {3, "You have exceeded the number|of messages you can use.", kAlert},
        {4, kInternal, kPlain},
    };
    SayResult(kTable, ReadResult(*packet));
    return 1;
}

int OnGuildBoardDelete(CPacket* packet)
{
    static constexpr ResultText kTable[] = {
        {0, "Deleted", kPlain},
        {1, "Unauthorized", kAlert},
        {2, kInternal, kPlain},
    };
    SayResult(kTable, ReadResult(*packet));
    return 1;
}

int OnGuildBoardList(CPacket* packet)
{
    GuildBoardListMessage message;
    // The entries read whole are listed even when the body ends early.
    Read(*packet, message);
    // A failure body holds only the result, so no entries are listed.
    if (message.result != 0) {
        static constexpr ResultText kTable[] = {
            {1, "The guild's repuation level is low.", kAlert},
            {2, kInternal, kPlain},
        };
        SayResult(kTable, message.result);
        return 1;
    }
    // With no list holder the entries are read but shown nowhere.
    CTextListHolder* list = g_LocalPlayer.pGuildBoardList.get();
    if (list == nullptr)
        return 1;
    for (const GuildBoardEntry& entry : message.entries) {
        // The entry's time is split into year, month and day. For example, year 3, month 12, day 5
        // and title "Hi" give the row "[3. 12.  5] Hi".
        sGameHours const when = SplitGameHours(entry.time);
        QuorGameEngine::sString row;
        FormatString(&row, "[%d. %2d. %2d] %s", static_cast<int>(when.year), static_cast<int>(when.month),
                     static_cast<int>(when.day), entry.title.c_str());
        // Each row is keyed by the entry's id.
        list->AddItem(static_cast<int>(entry.id), row);
    }
    return 1;
}

std::vector<std::string> BoardLines(const std::string& body)
{
    // The body is first cut to at most kBoardBody bytes without splitting a character; later lines
    // are taken only from what is kept.
    std::string const kept = body.substr(0, WholeCharacterLength(body, kBoardBody));
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The <= lets the text after the last bar be handled; an empty body gives no lines. Trace
    // "ab||cd|": "ab", an empty piece skipped, "cd", then start reaches 7 and yields nothing, and
    // start 8 ends the loop.
    while (start <= kept.size()) {
        std::size_t end = kept.find('|', start);
        if (end == std::string::npos)
            end = kept.size();
        // A bar that would start an empty line, and one at the very end, make no line.
        if (end > start) {
            std::string const line = kept.substr(start, end - start);
            lines.push_back(line.substr(0, WholeCharacterLength(line, kBoardLine)));
        }
        // Stepping past the bar starts the next piece.
        start = end + 1;
    }
    return lines;
}

int OnGuildBoardRead(CPacket* packet)
{
    GuildBoardReadMessage message;
    // The result is checked before the whole flag, since a failure body holds only the result.
    bool const whole = Read(*packet, message);
    if (message.result != 0) {
        static constexpr ResultText kTable[] = {
            {1, "The message is already deleted.", kAlert},
            {2, kInternal, kPlain},
        };
        SayResult(kTable, message.result);
        return 1;
    }
    // A short body or no UI manager leaves the board list window as it was.
    if (!whole || g_pUIManager == nullptr)
        return 1;
    // The message is shown before the list is released and its window is closed, so the message
    // window replaces the list.
    ShowBoardMessage(message.title, BoardLines(message.body));
    ReleaseGuildBoardList();
    g_LocalPlayer.CloseWindow(WND_GUILD_BOARD_LIST);
    g_LocalPlayer.OpenWindow(WND_GUILD_BOARD_MESSAGE);
    return 1;
}

namespace {

// Guild fame needed before the board buttons are enabled.
constexpr DWORD kBoardFame = 200;

// Who may read and manage the board of the guild on the page.
void SetBoardButtonsFor(const GuildDetailMessage& message, bool ownGuild)
{
    // Another guild's page disables both buttons.
    if (!ownGuild) {
        SetGuildBoardButtons(false, false);
        return;
    }
    CCommunityWindow* community = g_LocalPlayer.pCommunity.get();
    const sGuildMember* own =
        community != nullptr ? community->FindGuildMember(static_cast<int>(g_LocalPlayer.dwCharId)) : nullptr;
    // When the local character is not in the member list, the buttons are left unchanged.
    if (own == nullptr)
        return;
    bool const famous = message.page.dwFame >= kBoardFame;
    // Ranks 1 and 2 get both buttons when famous; others get only the first. For example, rank 3
    // at fame 250 gives (true, false), and any rank at fame 199 gives (false, false).
    bool const master = own->nRank == 1 || own->nRank == 2;
    if (master)
        SetGuildBoardButtons(famous, famous);
    else
        SetGuildBoardButtons(famous, false);
}

} // namespace

int OnGuildDetail(CPacket* packet)
{
    GuildDetailMessage message;
    // An incomplete body is ignored entirely, with no page and no button change.
    if (!Read(*packet, message))
        return 1;
    const CCommunityWindow* community = g_LocalPlayer.pCommunity.get();
    // The page counts as the own guild only when a community window exists and its guild id
    // matches.
    bool const ownGuild = community != nullptr && community->dwGuildId == message.guildId;
    if (ownGuild) {
        g_LocalPlayer.dwGuildValue = message.page.dwFame;
        const char* const guild = message.page.strGuildName.c_str();
        const char* const opponent = message.page.strOpponentName.c_str();
        QuorGameEngine::sString text;
        // War state 1 is waiting and 2 has begun; other states leave text empty, so the guard
        // below posts nothing.
        if (message.warState == 1)
            FormatString(&text, "'%s'guild and '%s'guild are waiting for their guild war.", guild, opponent);
        else if (message.warState == 2)
            FormatString(&text, "The guild war between '%s'guild '%s'guild has begun.", guild, opponent);
        if (message.warState == 1 || message.warState == 2) {
            g_LocalPlayer.AddSystemMessage(text.c_str(), kPlain);
        }
    }
    // The page is shown and the fund stored only when open is nonzero; the board buttons are set
    // either way.
    if (message.open != 0) {
        ShowGuildPage(message.page);
        g_LocalPlayer.dwGuildFund = message.page.dwFund;
    }
    SetBoardButtonsFor(message, ownGuild);
    return 1;
}

namespace {

void SaveReceivedMark(const GuildMarkMessage& message)
{
    // The mark bytes are passed as pointer and size, and the guild id is narrowed to int.
    g_GuildMarkCache.SaveMark(static_cast<int>(message.guildId), reinterpret_cast<const BYTE*>(message.mark.data()),
                              message.mark.size());
}

} // namespace

int OnGuildMark(CPacket* packet)
{
    GuildMarkMessage message;
    // An unasked mark is saved whenever it was read whole, whatever its leading byte.
    if (Read(*packet, message))
        SaveReceivedMark(message);
    return 1;
}

int OnGuildMarkGet(CPacket* packet)
{
    GuildMarkMessage message;
    // An asked-for mark is saved only when it was read whole and its result is 0.
    if (Read(*packet, message) && message.result == 0)
        SaveReceivedMark(message);
    return 1;
}
