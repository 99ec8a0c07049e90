/*
 * Handles the guild messages: creation and closing, join requests and their results, leaving,
 * positions, nicknames, the member list and member details, other players' guild tags, guild chat
 * and the guild notice. Each handler reads a message struct or a result byte, and a nonzero result
 * is shown through SayResult from a table of texts. On success a handler updates the community
 * window's guild list, the mail recipients, the world objects of guild players and the guild
 * windows. The pending join requester is kept in g_LocalPlayer.dwRequesterId. The window helpers
 * do nothing without g_pUIManager, and every handler returns 1.
 */
#include "handlers/GuildHandlers.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <utility>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "data/GameText.h"
#include "data/WordFilter.h"
#include "handlers/GuildMessages.h"
#include "handlers/HandlerSupport.h"
#include "handlers/ResultTexts.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/NoticeKinds.h"
#include "interface/Notices.h"
#include "interface/WindowIds.h"
#include "interface/windows/ChatLogWindow.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/GuildWindow.h"
#include "interface/windows/MailWindows.h"
#include "requests/Requests.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

// This is the AddNotice kind used for guild announcements and the new master line.
constexpr int kAnnouncement = 7;
// This is the join result sent back when the request notice cannot be shown.
constexpr BYTE kJoinRefused = 3;
// In OnGuildInfo, a present member whose notoriety is below this gets SetNotoriety(-99). One at
// this value or above gets the guild name colour.
constexpr int kNeutralNotoriety = 127;
constexpr DWORD kGuildNameColour = 0xFFC8FFC8;
constexpr BYTE kChatMaster = 8;
constexpr BYTE kChatAnnouncement = 9;
// A guild chat line is filtered in a buffer of this size.
constexpr std::size_t kChatBuffer = 128;

// This may be null, so every caller checks it before use.
CCommunityWindow* Community()
{
    return g_LocalPlayer.pCommunity.get();
}

void ShowWindow(int wnd)
{
    if (g_pUIManager != nullptr)
        g_pUIManager->Show(wnd, -1);
}

void HideWindow(int wnd)
{
    if (g_pUIManager != nullptr)
        g_pUIManager->Hide(wnd, -1);
}

bool IsShown(int wnd)
{
    return g_pUIManager != nullptr && g_pUIManager->IsShow(wnd, -1);
}

// mended: the requester is remembered only once its notice is up; a request that cannot be
// asked is refused at once and leaves the pending one alone.
void AskJoin(DWORD requesterId, const std::string& name)
{
    DWORD const ownId = g_LocalPlayer.dwCharId;
    QuorGameEngine::sString text;
    FormatString(&text, "%s wants to join your guild.|Accept?", name.c_str());
    // Without a UI manager, or when ShowNotice returns false, the request is answered with
    // kJoinRefused under the own character id.
    if (g_pUIManager != nullptr &&
        g_pUIManager->ShowNotice(text.c_str(), NOTICE_STYLE_OK_CANCEL, NOTICE_GUILD_JOIN_REQUEST, kNoticeX, kNoticeY)) {
        g_LocalPlayer.dwRequesterId = requesterId;
        return;
    }
    SendGuildJoin(kJoinRefused, requesterId, ownId);
}

// The guild name of the own character object, else the player record's.
std::string OwnGuildName()
{
    // The world object's name is preferred because it is the one OnGuildMember and OnGuildInfo
    // update.
    if (g_pMyCharEntry != nullptr && g_pMyCharEntry->pObject != nullptr)
        return g_pMyCharEntry->pObject->strGuildName;
    return g_LocalPlayer.strGuildName;
}

} // namespace

int OnGuildCreate(CPacket* packet)
{
    GuildCreateMessage message;
    // mended: a body cut before its result, or a creation before the guild's id and name, is no
    // result; read as zeros it made a guild 0 on screen.
    if (!Read(*packet, message))
        return 1;
    // Only result 0 sets up the guild and swaps the no-guild window for the guild window.
    if (message.result == 0) {
        if (CCommunityWindow* community = Community())
            community->SetGuild(message.guildId, message.guildName);
        HideWindow(WND_GUILD_NONE);
        ShowWindow(WND_GUILD);
        Notify(Notice::GuildCreated);
        return 1;
    }
    static constexpr ResultText kTexts[] = {
        {1, "Failed to create a guild.", kPlain},
        {2, "Failed to create a guild.", kPlain},
        {3, "The guild name already exists.", kPlain},
        {4, "You must be level 30 or higher to create a guild.", kPlain},
        {5, "You do not have enough money to establish a guild.", kPlain},
        {6, "You didn't train enough.", kPlain},
        {7, "Your fame level is too low.", kPlain},
    };
    SayResult(kTexts, message.result);
    return 1;
}

int OnGuildClose(CPacket* packet)
{
    BYTE result = 0;
    // mended: a body without its result is none; read as 0 it closed the guild on screen.
    if (!FieldReader(*packet)(result).Whole())
        return 1;
    if (result == 0) {
        if (CCommunityWindow* community = Community())
            community->ClearGuild();
        Notify(Notice::GuildClosed);
        return 1;
    }
    static constexpr ResultText kTexts[] = {
        {1, "Cannot find the guild.", kAlert},
        {2, "Unauthorized", kAlert},
        {3, "Cannot close because you still have a guild member.", kAlert},
        {4, "error(4)", kAlert},
        {5, "You cannot close down a guild while in a guild war.", kAlert},
        {6, "You cannot close down a guild while having a guild monument.", kAlert},
    };
    SayResult(kTexts, result);
    return 1;
}

int OnGuildJoin(CPacket* packet)
{
    GuildJoinMessage message;
    if (!Read(*packet, message))
        return 1;
    DWORD const ownId = g_LocalPlayer.dwCharId;
    // Results 1 and 6 both ask the targeted player. Result 1 names the requester through
    // GetCharName, while result 6 uses the name the message carries. Result 3 reaches only the
    // requester.
    switch (message.result) {
    case 1:
        if (message.targetId == ownId)
            AskJoin(message.requesterId, g_LocalPlayer.GetCharName(message.requesterId));
        break;
    case 6:
        if (message.targetId == ownId)
            AskJoin(message.requesterId, message.requesterName);
        break;
    case 3:
        if (message.requesterId == ownId)
            Notify(Notice::GuildJoinDenied);
        break;
    case 4: Notify(Notice::AlreadyInGuild); break;
    case 5: Notify(Notice::RequestedNotInGuild); break;
    case 7: Notify(Notice::GuildMastersOffline); break;
    case 8: Notify(Notice::GuildMastersRefused); break;
    default: break;
    }
    return 1;
}

int OnGuildJoinResult(CPacket* packet)
{
    GuildJoinResultMessage message;
    // The failure result is checked even when the body is not whole, since it needs only the first
    // field. The member record is used only when whole.
    bool const whole = Read(*packet, message);
    if (message.result != 0) {
        static constexpr ResultText kTexts[] = {
            {1, "You have not joined a guild", kAlert},
            {2, "Unauthorized", kAlert},
            {3, "The guild member already exists.", kAlert},
            {4, "Unable to find.", kAlert},
            {5, "You cannot join the guild because the guild is full.", kAlert},
            {6, "Error", kAlert},
        };
        SayResult(kTexts, message.result);
        return 1;
    }
    if (!whole)
        return 1;
    sGuildMember& member = message.member;
    // When the own character joins, the handler requests the full guild info. It swaps the
    // windows, labelling the guild window's quit control, only if the no-guild window is showing.
    if (static_cast<DWORD>(member.nId) == g_LocalPlayer.dwCharId) {
        SendGuildInfo();
        Notify(Notice::GuildJoined, member.strName.c_str());
        if (IsShown(WND_GUILD_NONE)) {
            HideWindow(WND_GUILD_NONE);
            g_pUIManager->SetString(WND_GUILD, ControlId(GuildControl::Quit), "Quit",
                                    QuorGameEngine::GetFont("Arial", 15));
            ShowWindow(WND_GUILD);
        }
        return 1;
    }
    // A class not yet known until the member's details arrive.
    member.byOnline = 1;
    member.byClass = 99;
    if (CCommunityWindow* community = Community()) {
        community->AddGuildMember(member);
        community->RefreshGuildList();
    }
    // The member's rank is passed as a BYTE mail group rank.
    g_MailManager.AddRecipient(member.nId, member.strName, MAIL_GROUP_GUILD, static_cast<BYTE>(member.nRank));
    Notify(Notice::GuildJoined, member.strName.c_str());
    return 1;
}

int OnGuildLeave(CPacket* packet)
{
    GuildLeaveMessage message;
    bool const whole = Read(*packet, message);
    if (message.result != 0) {
        static constexpr ResultText kTexts[] = {
            {1, "You have not joined a guild", kAlert},
            {2, "Unauthorized", kAlert},
            {3, "Cannot find the guild member.", kAlert},
            {4, "Error", kAlert},
            {5, "This guild member is already expelled.", kAlert},
            {6, "Unable to secede during Guild War", kAlert},
        };
        SayResult(kTexts, message.result);
        return 1;
    }
    CCommunityWindow* community = Community();
    if (!whole || community == nullptr)
        return 1;
    // The own character leaving clears the whole guild and swaps the windows. Any other id only
    // drops that member and their mail recipient.
    if (message.id == g_LocalPlayer.dwCharId) {
        community->ClearGuild();
        Notify(Notice::ExpelledFromGuild);
        HideWindow(WND_GUILD);
        ShowWindow(WND_GUILD_NONE);
        return 1;
    }
    community->RemoveGuildMember(static_cast<int>(message.id));
    g_MailManager.RemoveRecipient(static_cast<int>(message.id));
    return 1;
}

int OnGuildSetPosition(CPacket* packet)
{
    GuildSetPositionMessage message;
    bool const whole = Read(*packet, message);
    if (message.result != 0) {
        static constexpr ResultText kTexts[] = {
            {1, "Error : No guild", kAlert},
            {2, "You do not have the right to change the position.", kAlert},
            {3, "Error : No guild member", kAlert},
            {4, "Cannot change the position because you have exceeded the maximum number of people to the position.",
             kAlert},
            {5, "error(5)", kAlert},
            {6, "The guild's repuation level is low.", kAlert},
            {7, "His/her level is too low.", kAlert},
            {8, "Your fame level is too low.", kAlert},
            {9, "You don't have enough money in your sack.", kAlert},
        };
        SayResult(kTexts, message.result);
        return 1;
    }
    CCommunityWindow* community = Community();
    // This stays null when the body was cut short, there is no community window, or the member is
    // not in the list.
    sGuildMember* member =
        whole && community != nullptr ? community->FindGuildMember(static_cast<int>(message.id)) : nullptr;
    if (member == nullptr)
        return 1;
    // A member given rank 1 also becomes the window's recorded guild master.
    if (message.rank == 1)
        community->dwGuildMasterId = message.id;
    member->nRank = static_cast<int>(message.rank);
    member->strPosition = message.position;
    Notify(Notice::GuildPositionChanged, member->strName.c_str(), member->strPosition.c_str());
    community->RefreshGuildList();
    return 1;
}

int OnGuildInfo(CPacket* packet)
{
    GuildInfoMessage message;
    // The records read whole are listed even when the body ends early.
    Read(*packet, message);
    CCommunityWindow* community = Community();
    if (community == nullptr)
        return 1;
    // The guild is set even when no member record was read.
    community->SetGuild(message.guildId, message.guildName);
    for (const sGuildMember& member : message.members) {
        auto const id = static_cast<DWORD>(member.nId);
        // A member becomes a mail recipient only when AddGuildMember returns true and the member
        // is not the own character.
        if (community->AddGuildMember(member) && id != g_LocalPlayer.dwCharId)
            g_MailManager.AddRecipient(member.nId, member.strName, MAIL_GROUP_GUILD, static_cast<BYTE>(member.nRank));
        CCharacter* player = FindObject(OBJ_PLAYER, id);
        if (player == nullptr)
            continue;
        // For example, notoriety 100 is below 127 and gets SetNotoriety(-99), while 127 or more
        // gets the guild name colour.
        if (player->nNotoriety < kNeutralNotoriety)
            player->SetNotoriety(-99);
        else
            player->dwNameColor = kGuildNameColour;
        player->dwGuildId = message.guildId;
        player->strGuildName = message.guildName;
        player->nGuildMarkRing = member.nRank;
    }
    community->RefreshGuildList();
    return 1;
}

int OnGuildMemberInfo(CPacket* packet)
{
    GuildMemberInfoMessage message;
    CCommunityWindow* community = Community();
    if (!Read(*packet, message) || community == nullptr)
        return 1;
    sGuildMember* member = community->FindGuildMember(message.member.nId);
    if (member == nullptr)
        return 1;
    // The stored name is kept, and every other field is replaced by the message's details.
    message.member.strName = std::move(member->strName);
    *member = std::move(message.member);
    community->RefreshGuildList();
    return 1;
}

int OnGuildSetNickname(CPacket* packet)
{
    GuildSetNicknameMessage message;
    bool const whole = Read(*packet, message);
    if (message.result != 0) {
        static constexpr ResultText kTexts[] = {
            {1, "Error : No guild", kAlert},
            {2, "You do not have the right to give a name.", kAlert},
            {3, "Error : No guild member", kAlert},
            {4, "There is an improper word.", kAlert},
            {5, "error(5)", kAlert},
        };
        SayResult(kTexts, message.result);
        return 1;
    }
    CCommunityWindow* community = Community();
    sGuildMember* member =
        whole && community != nullptr ? community->FindGuildMember(static_cast<int>(message.id)) : nullptr;
    if (member == nullptr)
        return 1;
    member->strNickname = message.nickname;
    Notify(Notice::GuildNicknameChanged, member->strName.c_str(), member->strNickname.c_str());
    HideWindow(WND_GIVE_NAME);
    community->RefreshGuildList();
    return 1;
}

int OnGuildMember(CPacket* packet)
{
    GuildMemberMessage message;
    if (!Read(*packet, message))
        return 1;
    // Only players present in the object table take the guild fields, and a message for any other
    // player is dropped.
    CCharacter* player = FindObject(OBJ_PLAYER, message.id);
    if (player == nullptr)
        return 1;
    player->dwGuildId = message.guildId;
    player->strGuildName = message.guildName;
    player->nGuildMarkRing = static_cast<int>(message.rank);
    player->strGuildTitle = message.position;
    player->byGuildWarState = message.warState;
    player->dwEnemyGuildId = message.enemyGuildId;
    player->strGuildWarText = message.warText;
    player->dwGuildWarValue = message.warValue;
    player->dwGuildMarkId = static_cast<int>(message.markGuildId);
    return 1;
}

int OnGuildChat(CPacket* packet)
{
    GuildChatMessage message;
    // A text cut short still makes its line.
    Read(*packet, message);
    QuorGameEngine::sString text;
    // Kind 9 is an announcement prefixed with the own guild's name. Kind 8 announces a new master,
    // and every other kind is shown as a chat line.
    if (message.kind == kChatAnnouncement) {
        FormatString(&text, "[%s] %s", OwnGuildName().c_str(), message.text.c_str());
        g_LocalPlayer.AddNotice(text.c_str(), kAnnouncement);
        return 1;
    }
    if (message.kind == kChatMaster) {
        // mended: the new master is named by the sender's guild list entry, else by the text; the
        // server's text is never a format.
        const sGuildMember* member =
            Community() != nullptr ? Community()->FindGuildMember(static_cast<int>(message.senderId)) : nullptr;
        FormatString(&text, "%s is now the new guild master.",
                     member != nullptr ? member->strName.c_str() : message.text.c_str());
        g_LocalPlayer.AddNotice(text.c_str(), kAnnouncement);
        return 1;
    }
    // mended: the cut never ends inside a two-byte character.
    std::array<char, kChatBuffer> buffer{};
    // At most 127 bytes are copied into the zero-filled buffer, so it stays terminated. For
    // example, a 200-byte text is cut to 127 bytes, or to 126 if the 127th byte would start a
    // two-byte character.
    message.text.copy(buffer.data(), WholeCharacterLength(message.text, kChatBuffer - 1));
    // Words are filtered in place within the buffer's 128 bytes.
    FilterWords(buffer.data(), static_cast<DWORD>(buffer.size()));
    g_LocalPlayer.OnChatMessage(
        sChatMsg{message.senderId, message.kind, buffer.data(), std::string(), 0, std::string()});
    return 1;
}

int OnGuildNotice(CPacket* packet)
{
    BYTE result = 0;
    packet->ReadByte(result);
    // Result 0 means the notice was recorded. Results 1 to 4 have texts below.
    if (result == 0) {
        Notify(Notice::MessageRecorded);
        return 1;
    }
    static constexpr ResultText kTexts[] = {
        {1, "The guild's repuation level is low.", kAlert},
        {2, "Only the guild master can use.", kAlert},
        {3, "You have exceeded the maximum number|of words you can input.", kAlert},
        {4, "Internal Error", kAlert},
    };
    SayResult(kTexts, result);
    return 1;
}
