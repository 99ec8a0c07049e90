/*
 * Handles the relationship messages. A request to form or to end a relation raises an OK/Cancel
 * relation notice through AskRelation, which stores the stage, kind and requester on the local
 * player for the notice's answer. When no notice can be raised, the handler sends a refusal at
 * once. Refusals and errors become alert lines looked up by kind or by result code. Additions and
 * removals update the community window's list and the mail recipients, and the gift result shows a
 * line by code.
 */
#include "handlers/RelationHandlers.h"
#include "handlers/RelationMessages.h"

#include "QuorGameEngine/UIManager.h"
#include "data/GameText.h"
#include "handlers/HandlerSupport.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/NoticeKinds.h"
#include "interface/Notices.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/MailWindows.h"
#include "requests/Requests.h"

namespace {

// The stages are what byRelationStage holds for the notice's answer; kAsked, kRefused,
// kNotConnected and kInGuild are result codes of the messages.
constexpr BYTE kStageRequest = 1;
constexpr BYTE kStageEnd = 2;
constexpr BYTE kStageEndWithoutConsent = 3;
constexpr BYTE kAsked = 11;
constexpr BYTE kRefused = 13;
constexpr BYTE kNotConnected = 14;
constexpr BYTE kInGuild = 8;

void Alert(const char* text)
{
    g_LocalPlayer.AddSystemMessage(text, kAlert);
}

// Raises the relation notice; the pending relation is remembered only once its notice is up.
bool AskRelation(const char* format, DWORD nameId, BYTE stage, BYTE kind, DWORD requesterId)
{
    // A null format is a kind with no question; returning false makes the caller send a refusal.
    if (g_pUIManager == nullptr || format == nullptr)
        return false;
    QuorGameEngine::sString text;
    // The %s in the format takes the name GetCharName gives for the id.
    FormatString(&text, format, g_LocalPlayer.GetCharName(nameId).c_str());
    // If the notice is not shown, the stored context is left untouched, so an earlier pending
    // relation keeps its stage and requester.
    if (!g_pUIManager->ShowNotice(text.c_str(), NOTICE_STYLE_OK_CANCEL, NOTICE_RELATION_REQUEST, kNoticeX, kNoticeY))
        return false;
    // mended: an open notice keeps the context it was raised with, so its answer goes to the
    // character, kind and stage it asked about.
    CLocalPlayer& player = g_LocalPlayer;
    player.byRelationStage = stage;
    player.byRelationKind = kind;
    player.dwRequesterId = requesterId;
    return true;
}

// Lovers and teacher take their questions from the notice texts; any other kind, student included,
// gets null.
const char* RequestText(BYTE kind)
{
    switch (kind) {
    case RELATION_LOVERS: return NOTICE_TEXT_RELATION_LOVERS;
    case RELATION_MASTER: return NOTICE_TEXT_RELATION_TEACHER;
    case RELATION_FRIEND: return "%s wants to be added to your friends list.|Accept?";
    default: return nullptr;
    }
}

const char* RefusalText(BYTE kind)
{
    switch (kind) {
    case RELATION_LOVERS: return "He/she has refused to become your lover.";
    case RELATION_MASTER: return "He/she has refused to become your teacher/student.";
    case RELATION_FRIEND: return "Refused to add you to the friends list.";
    default: return nullptr;
    }
}

// Result 8 and any result past 9 have no line and show nothing.
const char* RequestErrorText(BYTE result)
{
    switch (result) {
    case 0: return "Internal error.";
    case 1: return "Cannot become lovers between same sex.";
    case 2: return "Cannot establish a relationship with a different character class.";
    case 3: return "You already have a relationship with another player.";
    case 4: return "He/she already has a relationship with another player.";
    case 5: return "He/she's not connected to the server.";
    case 6: return "This function is not available yet.";
    case 7: return "Target's relationship option is closed.";
    case 9: return "He/she is currently trading with another player.";
    default: return nullptr;
    }
}

// Friends have no end question, so an end request for a friend is refused at once.
const char* EndText(BYTE kind)
{
    switch (kind) {
    case RELATION_LOVERS: return NOTICE_TEXT_RELATION_BREAK_UP;
    case RELATION_MASTER:
    case RELATION_STUDENT: return NOTICE_TEXT_RELATION_END_TEACHER;
    default: return nullptr;
    }
}

const char* AddedText(BYTE kind)
{
    switch (kind) {
    case RELATION_LOVERS: return "%s has become your lover.";
    case RELATION_MASTER:
    case RELATION_STUDENT: return "%s has become your teacher/student.";
    case RELATION_FRIEND: return "%s is added to your friends list.";
    default: return nullptr;
    }
}

// The colour starts as alert and only result 0 turns it plain. Worked: 16 gives the alert "There
// is no relation with you", while 4 gives null and shows nothing.
const char* GiveItemText(BYTE result, int* colour)
{
    *colour = kAlert;
    switch (result) {
    case 0: *colour = kPlain; return "Disconnected";
    case 1: return "Cannot find the item.";
    case 2: return "Can't use items in trade";
    case 3: return "Who did you give to?";
    case 16: return "There is no relation with you";
    case 255: return "Internal Error";
    default: return nullptr;
    }
}

} // namespace

int OnRelationRequest(CPacket* packet)
{
    RelationRequestMessage message;
    if (!Read(*packet, message))
        return 1;
    if (message.result == kAsked) {
        // mended: a kind that has no question to ask is refused at once, as one that cannot be
        // shown is, so the asking player is not left waiting.
        if (!AskRelation(RequestText(message.kind), message.requesterId, kStageRequest, message.kind,
                         message.requesterId))
            SendRelationRequest(message.kind, kRefused, message.requesterId, message.targetId);
        return 1;
    }
    // Worked: result 13 with RELATION_FRIEND shows "Refused to add you to the friends list.";
    // result 5 shows the not-connected line for any kind.
    const char* text = message.result == kRefused ? RefusalText(message.kind) : RequestErrorText(message.result);
    if (text != nullptr)
        Alert(text);
    return 1;
}

int OnRelationEnd(CPacket* packet)
{
    RelationEndMessage message;
    if (!Read(*packet, message))
        return 1;
    switch (message.result) {
    case kInGuild: Alert("You cannot severe ties while in a guild."); break;
    case kAsked:
        if (!AskRelation(EndText(message.kind), message.requesterId, kStageEnd, message.kind, message.requesterId))
            SendRelationEnd(message.kind, kRefused, message.requesterId, message.otherId);
        break;
    case kRefused:
    case kNotConnected: {
        // The other party is whichever id is not the own character: with own id 7 as requester and
        // otherId 9 it is 9, otherwise it is the requester.
        DWORD const other = message.requesterId == g_LocalPlayer.dwCharId ? message.otherId : message.requesterId;
        // Stored with kStageEndWithoutConsent; unlike the asked case, a notice that fails to show
        // sends nothing.
        AskRelation(message.result == kRefused ? NOTICE_TEXT_RELATION_NOT_AGREED : NOTICE_TEXT_RELATION_NOT_CONNECTED,
                    other, kStageEndWithoutConsent, message.kind, other);
        break;
    }
    default: break;
    }
    return 1;
}

int OnRelationAdd(CPacket* packet)
{
    RelationAddMessage message;
    if (!Read(*packet, message))
        return 1;
    const char* format = AddedText(message.kind);
    // An unknown kind only shows the generic notice and adds nothing to the lists.
    if (format == nullptr) {
        Notify(Notice::RelationshipIsEstablished);
        return 1;
    }
    QuorGameEngine::sString text;
    FormatString(&text, format, message.name.c_str());
    g_LocalPlayer.AddSystemMessage(text.c_str(), kPlain);
    if (CCommunityWindow* community = g_LocalPlayer.pCommunity.get()) {
        // The new relation goes into the community list, which is refreshed at once, and then into
        // the mail recipients.
        community->AddRelation(message.kind, message.id, message.name, 0, 0, 1);
        community->RefreshRelationList(1);
    }
    g_MailManager.AddRelationRecipient(static_cast<int>(message.id), message.name, message.kind);
    return 1;
}

int OnRelationRemove(CPacket* packet)
{
    RelationRemoveMessage message;
    if (!Read(*packet, message))
        return 1;
    if (CCommunityWindow* community = g_LocalPlayer.pCommunity.get())
        community->RemoveRelation(message.id);
    Notify(Notice::RelationshipTerminated);
    // The mail recipient is removed even when no community window exists.
    g_MailManager.RemoveRecipient(static_cast<int>(message.id));
    return 1;
}

int OnRelationGiveItem(CPacket* packet)
{
    RelationGiveItemMessage message;
    if (!Read(*packet, message))
        return 1;
    int colour = kAlert;
    if (const char* text = GiveItemText(message.result, &colour))
        g_LocalPlayer.AddSystemMessage(text, colour);
    return 1;
}
