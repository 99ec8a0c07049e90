/*
 * Handles party, relation party and friend messages for the community window. Requests become
 * OK/Cancel notices through AskPlayer, results become system alerts, and member and relation
 * records go into the community window and the mail recipients. AskPlayer and ForgetRequester
 * share g_LocalPlayer.dwRequesterId, the character whose request a notice waits on. When no notice
 * can be shown, the handler answers the requester with the refusal code at once. Most handlers do
 * nothing more once the community window is absent.
 */
#include "handlers/PartyHandlers.h"

#include <string>

#include "QuorGameEngine/UIManager.h"
#include "data/GameText.h"
#include "handlers/HandlerSupport.h"
#include "handlers/PartyMessages.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/NoticeKinds.h"
#include "interface/Notices.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/MailWindows.h"
#include "interface/windows/PartyOptionsWindow.h"
#include "requests/Requests.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

// The result sent back when the player cannot be asked; the handlers below read result 9 as a
// refusal as well.
constexpr BYTE kRefused = 9;

CCommunityWindow* Community()
{
    return g_LocalPlayer.pCommunity.get();
}

// Asks the player about another character's request; false when no notice could be shown.
bool AskPlayer(const char* format, DWORD requesterId, int kind)
{
    if (g_pUIManager == nullptr)
        return false;
    QuorGameEngine::sString text;
    // The format's %s becomes the requester's character name.
    FormatString(&text, format, g_LocalPlayer.GetCharName(requesterId).c_str());
    if (!g_pUIManager->ShowNotice(text.c_str(), NOTICE_STYLE_OK_CANCEL, static_cast<BYTE>(kind), kNoticeX, kNoticeY))
        return false;
    // mended: the requester is remembered only once its notice is up, so an open notice keeps
    // the request it was raised for.
    g_LocalPlayer.dwRequesterId = requesterId;
    return true;
}

// mended: a refusal raises no notice, so it forgets the requester only while no notice waits on
// it.
void ForgetRequester()
{
    // With no UI manager there is no notice to protect, so the requester is cleared.
    if (g_pUIManager == nullptr || !g_pUIManager->IsNotice())
        g_LocalPlayer.dwRequesterId = 0;
}

void Alert(const char* text)
{
    g_LocalPlayer.AddSystemMessage(text, kAlert);
}

void ClearOwnPartyFields()
{
    // Without an own character object there are no party fields to clear.
    if (g_pMyCharEntry == nullptr || g_pMyCharEntry->pObject == nullptr)
        return;
    CCharacter& own = *g_pMyCharEntry->pObject;
    own.dwPartyId = 0;
    own.dwPartyLeaderId = 0;
    own.dwAllianceId = 0;
}

// The own character as the party's first member.
sPartyMemberInfo OwnMember()
{
    const CLocalPlayer& player = g_LocalPlayer;
    sPartyMemberInfo own;
    own.dwId = player.dwCharId;
    // The own member gets slot 1; OnPartyMemberAdd makes slot 0 the leader.
    own.bySlot = 1;
    own.strName = player.strName;
    own.wLevel = player.wLevel;
    if (g_pMyCharEntry != nullptr && g_pMyCharEntry->pObject != nullptr) {
        short x = 0;
        short z = 0;
        // Cells are read as signed shorts and stored as words, so a negative cell wraps.
        g_pMyCharEntry->pObject->GetCell(&x, &z);
        own.wX = static_cast<WORD>(x);
        own.wZ = static_cast<WORD>(z);
    }
    own.wLife = player.wLife;
    own.wMaxLife = player.wMaxLife;
    return own;
}

// The leave and expel messages: the character id between two unused fields.
DWORD ReadLeavingMember(CPacket& packet)
{
    DWORD id = 0;
    // Layout: an unread dword, the id, then an unread byte.
    FieldReader{packet}.Skip<DWORD>()(id).Skip<BYTE>();
    return id;
}

} // namespace

int OnPartyInvite(CPacket* packet)
{
    DWORD requesterId = 0;
    BYTE result = 0;
    BYTE partyKind = 0;
    FieldReader reader(*packet);
    // mended: a body cut before its result, or an invitation before the party kind, is no
    // result; read as zeros it asked on behalf of nobody.
    if (!reader(requesterId).Skip<DWORD>()(result).Whole() || (result == 0 && !reader(partyKind).Whole()))
        return 1;
    CLocalPlayer& player = g_LocalPlayer;
    DWORD const ownId = player.dwCharId;
    switch (result) {
    case 0:
        // A request the own character made raises no notice on its own client.
        if (requesterId == ownId)
            break;
        // Kind 0 asks about creating a party and kind 1 about joining a relation party; other
        // kinds are ignored.
        if (partyKind == 0) {
            if (!AskPlayer("%s wants to create a party.|Accept?", requesterId, NOTICE_PARTY_CREATE_REQUEST))
                SendPartyInvite(requesterId, ownId, kRefused, 0);
        } else if (partyKind == 1) {
            if (!AskPlayer("%s wants to join your Relation Party. Accept?", requesterId, NOTICE_RELATION_PARTY_JOIN))
                SendPartyInvite(requesterId, ownId, kRefused, 1);
        }
        break;
    case 4:
        if (requesterId == ownId)
            Alert("Cannot join the party because of Level difference.");
        break;
    case 5: {
        QuorGameEngine::sString text;
        // The name in this alert is the player's own, from strName.
        FormatString(&text, "%s is not a Party master.", player.strName.c_str());
        Alert(text.c_str());
        break;
    }
    case 7: Alert("You have acceeded the maximum number of Party."); break;
    case 8:
        // A refusal result clears the pending requester only when no notice is open.
        ForgetRequester();
        Alert("He/she is already a member of another Party.");
        break;
    case 9:
        ForgetRequester();
        Alert("You are not accepted to the party.");
        break;
    case 11:
        ForgetRequester();
        Alert("Refuse all requests for a relationship");
        break;
    case 12:
        ForgetRequester();
        Alert("Cannot join Relation Party.");
        break;
    default: break;
    }
    return 1;
}

int OnRelationPartyInvite(CPacket* packet)
{
    DWORD requesterId = 0;
    DWORD invitedId = 0;
    BYTE result = 0;
    // Layout: requester, invited character, result; this body is not checked with Whole().
    FieldReader{*packet}(requesterId)(invitedId)(result);
    DWORD const ownId = g_LocalPlayer.dwCharId;
    // The notice goes only to the invited character, and never for its own request.
    if (result == 0 && invitedId == ownId && requesterId != ownId) {
        if (!AskPlayer("%s wants to join your party.|Accept?", requesterId, NOTICE_PARTY_JOIN_REQUEST))
            SendRelationPartyInvite(requesterId, ownId, kRefused, 0);
    } else if (result == 9 && requesterId == ownId) {
        Alert("You are not accepted to the party.");
    } else if (result == 12) {
        ForgetRequester();
        Alert("Cannot join Relation Party.");
    }
    return 1;
}

int OnFriendRequest(CPacket* packet)
{
    BYTE result = 0;
    DWORD requesterId = 0;
    // Layout: the result comes before the requester, then an unread dword.
    FieldReader{*packet}(result)(requesterId).Skip<DWORD>();
    DWORD const ownId = g_LocalPlayer.dwCharId;
    if (result == 0 && requesterId != ownId) {
        if (!AskPlayer("%s wants to be added to your friends list.|Accept?", requesterId, NOTICE_FRIEND_REQUEST))
            SendFriendReply(requesterId, ownId, kRefused);
    } else if (result == 8 || result == 9) {
        ForgetRequester();
        Alert("Refused to add you to the friends list.");
    }
    return 1;
}

int OnPartyCreate(CPacket* packet)
{
    DWORD partyId = 0;
    DWORD leaderId = 0;
    BYTE partyKind = 0;
    // mended: a body cut short is no party; read as zeros it reported one created.
    if (!FieldReader{*packet}(partyId)(leaderId)(partyKind).Whole())
        return 1;
    CCommunityWindow* community = Community();
    if (community == nullptr)
        return 1;
    CLocalPlayer& player = g_LocalPlayer;
    community->nPartyKind = partyKind;
    // Only the leader's client shows the leader buttons, records the party id and adds itself as
    // the first member.
    if (leaderId == player.dwCharId) {
        ShowPartyLeaderButtons();
        community->dwPartyId = partyId;
        community->SetPartyLeader(leaderId);
        community->AddPartyMember(OwnMember());
    }
    // The created notice shows for any leader, including another character.
    Notify(Notice::CreatedAParty);
    return 1;
}

int OnPartyJoin(CPacket* packet)
{
    PartyJoinMessage message;
    // mended: a record cut short is no member; read as zeros it put a nameless member into the
    // party and announced it.
    if (!Read(*packet, message))
        return 1;
    CCommunityWindow* community = Community();
    if (community == nullptr)
        return 1;
    community->AddPartyMember(message.member);
    Notify(Notice::JoinedParty, message.member.strName.c_str());
    return 1;
}

int OnPartyMemberAdd(CPacket* packet)
{
    PartyMemberAddMessage message;
    // mended: a body cut before the party's id, count and kind is no party; read as zeros it
    // forgot the party's id and the pending request. The records come as far as the body holds.
    if (!Read(*packet, message))
        return 1;
    CCommunityWindow* community = Community();
    if (community == nullptr)
        return 1;
    community->nPartyKind = message.partyKind;
    // A member list answers the pending request, so the requester is cleared.
    g_LocalPlayer.dwRequesterId = 0;
    community->dwPartyId = message.partyId;
    for (const sPartyMemberInfo& member : message.members) {
        // Slot 0 marks the leader; it is set before the member is added.
        if (member.bySlot == 0)
            community->SetPartyLeader(member.dwId);
        community->AddPartyMember(member);
    }
    return 1;
}

int OnPartyMemberStatus(CPacket* packet)
{
    DWORD id = 0;
    WORD level = 0;
    WORD life = 0;
    WORD maxLife = 0;
    DWORD mapId = 0;
    WORD x = 0;
    WORD z = 0;
    // Layout: an unread dword, then id, level, life, max life, map id and the cell x and z.
    FieldReader{*packet}.Skip<DWORD>()(id)(level)(life)(maxLife)(mapId)(x)(z);
    if (CCommunityWindow* community = Community())
        community->UpdatePartyMember(id, level, life, maxLife, static_cast<int>(mapId), x, z);
    return 1;
}

int OnPartyLeader(CPacket* packet)
{
    DWORD partyId = 0;
    DWORD leaderId = 0;
    FieldReader{*packet}(partyId)(leaderId);
    CCommunityWindow* community = Community();
    // A leader change for another party id is ignored.
    if (community != nullptr && partyId == community->dwPartyId)
        community->SetPartyLeader(leaderId);
    return 1;
}

int OnPartyLeave(CPacket* packet)
{
    DWORD const id = ReadLeavingMember(*packet);
    CCommunityWindow* community = Community();
    if (community == nullptr)
        return 1;
    community->RemovePartyMember(id);
    // The own character's party fields are cleared only once the window no longer shows a party.
    if (!community->IsInParty())
        ClearOwnPartyFields();
    return 1;
}

int OnPartyExpel(CPacket* packet)
{
    DWORD const id = ReadLeavingMember(*packet);
    CCommunityWindow* community = Community();
    if (community == nullptr)
        return 1;
    community->RemovePartyMember(id);
    // The member is removed either way; the alert shows only when the own character is the one
    // expelled.
    if (id == g_LocalPlayer.dwCharId)
        Alert("Deleted from the party");
    return 1;
}

int OnPartyDisband(CPacket* packet)
{
    // The party id is read and not used; the window's whole party is cleared.
    FieldReader{*packet}.Skip<DWORD>();
    CCommunityWindow* community = Community();
    if (community == nullptr)
        return 1;
    community->ClearParty();
    ClearOwnPartyFields();
    return 1;
}

int OnPartyDistribution(CPacket* packet)
{
    BYTE experience = 0;
    BYTE fiveElements = 0;
    FieldReader{*packet}(experience)(fiveElements);
    CCommunityWindow* community = Community();
    if (community == nullptr)
        return 1;
    // Index 0 holds the experience share and index 1 the five-elements share.
    community->byDistribution[0] = experience;
    community->byDistribution[1] = fiveElements;
    ShowPartyDistribution(experience, fiveElements);
    return 1;
}

int OnRelationList(CPacket* packet)
{
    FriendListMessage message;
    Read(*packet, message);
    CCommunityWindow* community = Community();
    if (community == nullptr)
        return 1;
    for (const RelationRecord& relation : message.relations) {
        // A relation already in the window is left as it is; a new one starts at cell 0,0.
        if (community->FindRelation(relation.id) == nullptr)
            community->AddRelation(relation.kind, relation.id, relation.name, 0, 0, relation.online);
        // Every record is offered to the mail recipients, including ones the window already had.
        g_MailManager.AddRelationRecipient(static_cast<int>(relation.id), relation.name, relation.kind);
    }
    return 1;
}

int OnFriendAdd(CPacket* packet)
{
    FriendAddMessage message;
    Read(*packet, message);
    CCommunityWindow* community = Community();
    // A nonzero result adds nothing and raises no notice.
    if (community == nullptr || message.result != 0)
        return 1;
    if (community->FindRelation(message.id) == nullptr) {
        // mended: the new relation keeps the message's kind, as its address book entry does; kind 0
        // is no relation at all.
        community->AddRelation(message.kind, message.id, message.name, message.x, message.z, 1);
        Notify(Notice::FriendAdded, g_LocalPlayer.GetCharName(message.id).c_str());
        community->RefreshRelationList(1);
    }
    g_MailManager.AddRelationRecipient(static_cast<int>(message.id), message.name, message.kind);
    return 1;
}

int OnFriendRemove(CPacket* packet)
{
    BYTE result = 0;
    DWORD id = 0;
    FieldReader{*packet}(result)(id);
    CCommunityWindow* community = Community();
    if (community == nullptr)
        return 1;
    if (result == 0) {
        Notify(Notice::RelationshipTerminated);
        community->RemoveRelation(id);
        g_MailManager.RemoveRecipient(static_cast<int>(id));
    } else {
        // Any result other than 0 is shown as an error code, and the relation is kept.
        Notify(Notice::ErrorCodePlain, static_cast<int>(result));
    }
    return 1;
}

int OnRelationUpdate(CPacket* packet)
{
    DWORD id = 0;
    BYTE online = 0;
    // Layout: id, an unread byte, an unread dword, then the online flag.
    FieldReader{*packet}(id).Skip<BYTE>().Skip<DWORD>()(online);
    if (CCommunityWindow* community = Community())
        community->SetRelationOnline(id, online);
    return 1;
}

int OnMemberPosition(CPacket* packet)
{
    // kept: read and left unused.
    std::string name;
    FieldReader{*packet}(name).Skip<WORD>().Skip<WORD>();
    return 1;
}
