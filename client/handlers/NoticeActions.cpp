/*
 * Answers the Ok/Cancel notice. OnNoticeEvent splits the event value into a notice kind and a
 * button and looks the kind up in a table built at compile time. It runs that kind's action before
 * or after hiding the notice and deleting the pop-up menus, as the table's order says. Most
 * actions turn the button into an accept or refuse code and send a request built from fields of
 * g_LocalPlayer. Actions that raise a follow-up notice need the first notice hidden before they
 * run. Actions on held goods make the held item shown again after answering.
 */
#include "handlers/NoticeActions.h"

#include <array>
#include <string>

#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "interface/HeldItem.h"
#include "interface/InterfaceGlobals.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/NoticeKinds.h"
#include "interface/Notices.h"
#include "interface/WindowIds.h"
#include "interface/WindowToggles.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/ItemRecoverWindow.h"
#include "interface/windows/MailWindows.h"
#include "interface/windows/NoticeWindow.h"
#include "interface/windows/PetMenuWindow.h"
#include "interface/windows/QuestWindow.h"
#include "requests/Requests.h"
#include "scenes/CharSelectScene.h"
#include "world/NpcInfo.h"
#include "world/PetManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

// The two button ids are the notice window's Ok and Cancel controls; OnNoticeEvent ignores any
// other value.
constexpr int kOk = ControlId(NoticeControl::Ok);
constexpr int kCancel = ControlId(NoticeControl::Cancel);
// The guild name edit of the window for players without a guild.
constexpr int kGuildNameEdit = 19;
// Names longer than the edit allows are cut on a character boundary.
constexpr std::size_t kGuildNameBuffer = 64;
// A follow-up notice opens up and to the left of the mouse.
constexpr int kFollowUpOffsetX = 270;
constexpr int kFollowUpOffsetY = 90;
// The visited store's grid in the container table.
constexpr int kVisitedStoreEntry = 12;
// Portal and potion classes are bought in their stated amount; any other class is bought one at a
// time.
constexpr BYTE kPortalItemClass = 22;
constexpr BYTE kPotionItemClass = 23;
// A bought item goes to any free cell.
constexpr BYTE kAnySlot = 255;

// Stages of g_LocalPlayer.byRelationStage at answer time; OnRelationRequestNotice picks its
// message by them.
constexpr BYTE kRelationStageRequest = 1;
constexpr BYTE kRelationStageEnd = 2;
constexpr BYTE kRelationStageEndWithoutConsent = 3;
// Answer codes: accept, refuse.
constexpr BYTE kAcceptTrade = 1;
constexpr BYTE kRefuseTrade = 9;
constexpr BYTE kAcceptRelation = 12;
constexpr BYTE kRefuseRelation = 13;
// Sent alone, only on Ok at stage 3; Cancel at that stage sends nothing.
constexpr BYTE kEndWithoutConsent = 15;
constexpr BYTE kAcceptGuildJoin = 2;
constexpr BYTE kRefuseGuildJoin = 3;

// Any button other than Ok maps to the refuse code; for example Answer(kCancel, 12, 13) gives 13.
BYTE Answer(int button, BYTE accept, BYTE refuse)
{
    return button == kOk ? accept : refuse;
}

DWORD OwnId()
{
    return g_LocalPlayer.dwCharId;
}

DWORD RequesterId()
{
    return g_LocalPlayer.dwRequesterId;
}

// Null-checked because the dispatcher calls it on nearly every path, including before any scene UI
// exists.
void HideNoticeWindow()
{
    if (g_pUIManager != nullptr)
        g_pUIManager->HideNotice(WND_NOTICE);
}

// The menu first, then its sub-menu (the Ok notice deletes them the other way round).
void DeleteMenus()
{
    if (g_pUIManager == nullptr)
        return;
    g_pUIManager->DeletePopMenu();
    g_pUIManager->DeletePopSubMenu();
}

// The held goods of a visited store bought into the slot the store window noted.
void SendStoreBuyOfHeld(const CHeldItem& held)
{
    // Expects held.pItem to be non-null; both callers check it first. The inventory page is sent
    // one-based, so byInvenPage 0 goes out as 1, and the destination is the held item's
    // byTargetSlot.
    const sItem& item = *held.pItem;
    SendStoreBuy(g_LocalPlayer.dwMenuTargetId, item.bySlot, item.dwUid,
                 static_cast<BYTE>(g_LocalPlayer.byInvenPage + 1), held.byTargetSlot, item.dwPrice);
}

// Writes the scene's pick flag through its reference accessor; with no scene there is nothing to
// change.
void SetPicking(BYTE enabled)
{
    if (g_pCharSelectScene != nullptr)
        g_pCharSelectScene->PickEnabled() = enabled;
}

using NoticeAction = void (*)(int button);

// When the dispatcher hides the notice and deletes the menus, relative to the action.
enum class NoticeOrder {
    // The action, then the notice hidden and the menus deleted.
    After,
    // The notice hidden and the menus deleted, then the action (it may open another notice).
    BeforeWithMenus,
    // The notice hidden, then the action; the menus stay.
    BeforeOnly,
};

// A default entry has no action and the After order, so a kind not set in MakeEntries only gets
// its notice hidden and the menus deleted.
struct NoticeEntry {
    NoticeAction action = nullptr;
    NoticeOrder order = NoticeOrder::After;
};

// The table is sized to the highest kind, so each kind from 0 up to this one indexes it directly;
// a larger kind bypasses the table.
constexpr int kLastKind = NOTICE_CHARACTER_DELETE_FINAL;

// By kind. A kind without an action only closes its notice (the guild's closing is sent below).
constexpr std::array<NoticeEntry, kLastKind + 1> MakeEntries()
{
    // Value-initialized, so every slot not assigned below, index 0 included, holds a null action
    // with the After order.
    std::array<NoticeEntry, kLastKind + 1> entries{};
    entries[NOTICE_TRADE_REQUEST] = {OnTradeRequestNotice};
    entries[NOTICE_PARTY_CREATE_REQUEST] = {OnPartyCreateRequestNotice};
    entries[NOTICE_PARTY_JOIN_REQUEST] = {OnPartyJoinRequestNotice};
    entries[NOTICE_FRIEND_REQUEST] = {OnFriendRequestNotice};
    entries[NOTICE_PARTY_EXPEL] = {OnPartyExpelNotice};
    entries[NOTICE_GUILD_JOIN_REQUEST] = {OnGuildJoinRequestNotice};
    entries[NOTICE_CHARACTER_DELETE] = {OnCharacterDeleteNotice};
    entries[NOTICE_GUILD_EXPEL] = {OnGuildExpelNotice};
    entries[NOTICE_GUILD_ESTABLISH] = {OnGuildEstablishNotice};
    entries[NOTICE_FIGHT_CHALLENGE] = {OnFightChallengeNotice};
    entries[NOTICE_GUILD_MONUMENT_BET] = {OnGuildMonumentBetNotice};
    entries[NOTICE_GUILD_MONUMENT_GIVE_UP] = {OnGuildMonumentGiveUpNotice};
    entries[NOTICE_QUEST_DELETE] = {OnQuestDeleteNotice};
    entries[NOTICE_MAIL_DELETE] = {OnMailDeleteNotice};
    entries[NOTICE_MAIL_SEND] = {OnMailSendNotice};
    entries[NOTICE_RELATION_REQUEST] = {OnRelationRequestNotice};
    entries[NOTICE_RESURRECT] = {OnResurrectNotice};
    entries[NOTICE_PET_SEAL] = {OnPetSealNotice};
    // The store buy may raise a follow-up notice, so the first notice is hidden and the menus
    // cleared before the action runs.
    entries[NOTICE_STORE_BUY] = {OnStoreBuyNotice, NoticeOrder::BeforeWithMenus};
    entries[NOTICE_RELATION_PARTY_JOIN] = {OnRelationPartyJoinNotice};
    entries[NOTICE_GUILD_RANK_CHANGE] = {OnGuildRankChangeNotice};
    entries[NOTICE_GUILD_QUIT] = {OnGuildQuitNotice};
    entries[NOTICE_GUILD_MARK_DELETE] = {OnGuildMarkDeleteNotice};
    entries[NOTICE_SELL_PROTECTED] = {OnSellProtectedNotice};
    entries[NOTICE_STORE_SELL_PROTECTED] = {OnStoreSellProtectedNotice};
    entries[NOTICE_DROP_SELL_PROTECTED] = {OnDropSellProtectedNotice};
    entries[NOTICE_ITEM_RECOVER] = {OnItemRecoverNotice};
    entries[NOTICE_ITEM_DISCARD] = {OnItemDiscardNotice};
    // The relation-end pair chain one notice into the next while keeping the menus; hiding first
    // lets the follow-up show.
    entries[NOTICE_RELATION_END_CHOOSE] = {OnRelationEndChooseNotice, NoticeOrder::BeforeOnly};
    entries[NOTICE_RELATION_END_CONFIRM] = {OnRelationEndConfirmNotice, NoticeOrder::BeforeOnly};
    entries[NOTICE_GUILD_WAR_APPLY] = {OnGuildWarApplyNotice};
    entries[NOTICE_GUILD_WAR_REWARD] = {OnGuildWarRewardNotice};
    entries[NOTICE_CHARACTER_DELETE_FINAL] = {OnCharacterDeleteFinalNotice};
    return entries;
}

// Built at compile time, so a lookup is a plain array index with no setup call needed.
constexpr std::array<NoticeEntry, kLastKind + 1> kEntries = MakeEntries();

} // namespace

void OnNoticeEvent(int value)
{
    // The high 16 bits carry the kind and the low 16 the button; for example 0x00070001 is kind 7
    // with button 1.
    int const kind = (value >> 16) & 0xFFFF;
    int const button = value & 0xFFFF;
    // Checked before anything is touched, so a stray value leaves the notice and the menus as they
    // are.
    if (button != kOk && button != kCancel)
        return;
    // Kind 0 and kinds beyond the table skip straight to the default hiding and menu deletion
    // below.
    if (kind >= 1 && kind <= kLastKind) {
        NoticeEntry const& entry = kEntries[static_cast<std::size_t>(kind)];
        switch (entry.order) {
        case NoticeOrder::BeforeWithMenus:
            // These two orders return early and skip the shared tail, so the notice is not hidden
            // and the menus are not deleted twice.
            HideNoticeWindow();
            DeleteMenus();
            if (entry.action != nullptr)
                entry.action(button);
            return;
        case NoticeOrder::BeforeOnly:
            HideNoticeWindow();
            if (entry.action != nullptr)
                entry.action(button);
            return;
        case NoticeOrder::After:
            // Guild close is answered here rather than through an action: Ok sends the close
            // request, and Cancel only closes the notice.
            if (kind == NOTICE_GUILD_CLOSE) {
                if (button == kOk)
                    SendGuildClose();
            } else if (entry.action != nullptr) {
                entry.action(button);
            }
            break;
        }
    }
    // The delete confirmation's Ok has just put up the final warning in its place.
    if (kind != NOTICE_CHARACTER_DELETE || button != kOk)
        HideNoticeWindow();
    // Reached by the After order and by kinds outside the table; deleting menus that are already
    // gone is left to the UI manager's own checks.
    DeleteMenus();
}

void OnTradeRequestNotice(int button)
{
    // Sends the accept code 1 or the refuse code 9, then cancels any held item whichever button
    // was pressed.
    SendTradeRequest(Answer(button, kAcceptTrade, kRefuseTrade), RequesterId(), OwnId());
    if (g_LocalPlayer.pHeldItem != nullptr)
        g_LocalPlayer.pHeldItem->Cancel();
}

void OnPartyCreateRequestNotice(int button)
{
    // The last argument 0 is what sets this apart from OnRelationPartyJoinNotice, which makes the
    // same call with 1.
    SendPartyInvite(RequesterId(), OwnId(), Answer(button, kAcceptTrade, kRefuseTrade), 0);
}

void OnPartyJoinRequestNotice(int button)
{
    SendRelationPartyInvite(RequesterId(), OwnId(), Answer(button, kAcceptTrade, kRefuseTrade), 0);
}

void OnFriendRequestNotice(int button)
{
    // A friend request is answered with the relation codes 12/13, not the trade codes.
    SendRelationRequest(g_LocalPlayer.byRelationKind, Answer(button, kAcceptRelation, kRefuseRelation), RequesterId(),
                        OwnId());
}

void OnPartyExpelNotice(int button)
{
    // The selected id is read when the button is pressed; Cancel or a missing community window
    // sends nothing.
    CCommunityWindow const* community = g_LocalPlayer.pCommunity.get();
    if (button == kOk && community != nullptr)
        SendPartyExpel(community->dwPartyId, community->GetSelectedId());
}

void OnGuildJoinRequestNotice(int button)
{
    // A guild join is answered with its own codes, 2 to accept and 3 to refuse.
    SendGuildJoin(Answer(button, kAcceptGuildJoin, kRefuseGuildJoin), RequesterId(), OwnId());
}

namespace {

// The guild list's member with that id, at the time the button is pressed; null when gone.
const sGuildMember* ListedGuildMember(DWORD id)
{
    // Null when the community window is missing or lists no member with that id.
    CCommunityWindow* community = g_LocalPlayer.pCommunity.get();
    return community != nullptr ? community->FindGuildMember(static_cast<int>(id)) : nullptr;
}

const sGuildMember* SelectedGuildMember()
{
    CCommunityWindow* community = g_LocalPlayer.pCommunity.get();
    return community != nullptr ? ListedGuildMember(community->GetSelectedId()) : nullptr;
}

} // namespace

void OnGuildExpelNotice(int button)
{
    if (button != kOk)
        return;
    // Sends the listed member's current id and rank; if the selection no longer matches a member,
    // nothing is sent.
    if (const sGuildMember* member = SelectedGuildMember())
        SendGuildLeave(static_cast<DWORD>(member->nId), static_cast<DWORD>(member->nRank));
}

void OnGuildRankChangeNotice(int button)
{
    if (button != kOk)
        return;
    if (const sGuildMember* member = SelectedGuildMember())
        SendGuildSetPosition(static_cast<DWORD>(member->nId), static_cast<DWORD>(member->nRank), 1);
}

void OnGuildQuitNotice(int button)
{
    if (button != kOk)
        return;
    // The own character is looked up in the guild list by its own id; if it is not listed, no
    // leave is sent.
    if (const sGuildMember* own = ListedGuildMember(OwnId()))
        SendGuildLeave(static_cast<DWORD>(own->nId), static_cast<DWORD>(own->nRank));
}

void OnCharacterDeleteNotice(int button)
{
    // Cancel ends the deletion here and lets the character select scene take picks again.
    if (button != kOk) {
        SetPicking(1);
        return;
    }
    // The final warning takes the notice's frame, which refuses a second notice while shown.
    HideNoticeWindow();
    if (g_pCharSelectScene == nullptr || g_pUIManager == nullptr)
        return;
    // Picking stays off while the final warning is up; OnCharacterDeleteFinalNotice turns it back
    // on for either answer.
    g_pCharSelectScene->PickEnabled() = 0;
    // mended: without the warning no answer would ever turn picking on again.
    if (!g_pUIManager->ShowNotice(NOTICE_TEXT_CHARACTER_DELETE_FINAL, NOTICE_STYLE_OK_CANCEL,
                                  NOTICE_CHARACTER_DELETE_FINAL, kNoticeX, kNoticeY))
        g_pCharSelectScene->PickEnabled() = 1;
}

void OnGuildEstablishNotice(int button)
{
    // The name is read only while the window for players without a guild is shown.
    if (button != kOk || g_pUIManager == nullptr || !g_pUIManager->IsShow(WND_GUILD_NONE, -1))
        return;
    // Zero-filled, so the buffer starts as an empty, terminated name.
    char name[kGuildNameBuffer] = {};
    g_pUIManager->GetString(WND_GUILD_NONE, kGuildNameEdit, name, QuorGameEngine::UIGET_TEXT);
    SendGuildCreate(name);
}

void OnFightChallengeNotice(int button)
{
    // Without the own character nothing is sent, not even a refusal.
    CCharacter const* own = OwnCharacterObject();
    if (own == nullptr)
        return;
    SendPartyFightRequest(Answer(button, kAcceptTrade, kRefuseTrade), g_LocalPlayer.dwChallengerPartyId, RequesterId(),
                          own->dwPartyId, own->dwPartyLeaderId, g_LocalPlayer.dwChallengeBet);
}

void OnGuildMonumentBetNotice(int button)
{
    CCharacter const* own = OwnCharacterObject();
    if (button == kOk && own != nullptr)
        SendGuildMonumentBuy(own->dwGuildId, g_LocalPlayer.dwMenuTargetId);
}

void OnGuildMonumentGiveUpNotice(int button)
{
    if (button != kOk)
        return;
    // The monument is found through the menu target id, keyed as an NPC object.
    CWorldObjectEntry const* entry = g_WorldObjectTable.Find(MakeObjectKey(g_LocalPlayer.dwMenuTargetId, OBJ_NPC));
    if (entry == nullptr || entry->pObject == nullptr)
        return;
    CCharacter const* npc = entry->pObject;
    // Only an NPC's own record is read as one.
    if (npc->pUserData == nullptr || npc->pfnFreeUserData != &FreeNpcInfo)
        return;
    SendGuildMonumentGiveUp(static_cast<sNpcInfo const*>(npc->pUserData)->dwNpcId);
}

void OnRelationRequestNotice(int button)
{
    BYTE const kind = g_LocalPlayer.byRelationKind;
    // Stages 1 and 2 answer a request or an end with 12 or 13. Stage 3 sends 15 on Ok with the own
    // and requester ids swapped. Any other stage sends nothing.
    switch (g_LocalPlayer.byRelationStage) {
    case kRelationStageRequest:
        SendRelationRequest(kind, Answer(button, kAcceptRelation, kRefuseRelation), RequesterId(), OwnId());
        break;
    case kRelationStageEnd:
        SendRelationEnd(kind, Answer(button, kAcceptRelation, kRefuseRelation), RequesterId(), OwnId());
        break;
    case kRelationStageEndWithoutConsent:
        if (button == kOk)
            SendRelationEnd(kind, kEndWithoutConsent, OwnId(), RequesterId());
        break;
    default: break;
    }
}

void OnRelationPartyJoinNotice(int button)
{
    // Same call as party creation, with 1 as its last argument.
    SendPartyInvite(RequesterId(), OwnId(), Answer(button, kAcceptTrade, kRefuseTrade), 1);
}

void OnResurrectNotice(int button)
{
    const CLocalPlayer& p = g_LocalPlayer;
    const auto& list = g_PetManager.mapResurrectList;
    // mended: the dead pet is looked up in the list the menu was built from; it has already
    // left the pet map.
    const auto found = p.nPendingChoice < 256 ? list.find(static_cast<BYTE>(p.nPendingChoice)) : list.end();
    // A pending choice of 256 or more cannot be a BYTE key and counts as not found, so 300 is not
    // wrapped to 44 and Ok sends nothing.
    if (button == kOk && found != list.end())
        SendPetRejuvenate(found->second.dwPetId, p.byPendingItemPage, p.byPendingItemSlot);
}

void OnPetSealNotice(int button)
{
    // The crystal and the active pet are both looked up when the button is pressed; the crystal's
    // page is sent one-based.
    const sItem* crystal = FindSealCrystal();
    const CPetInfo* pet = g_PetManager.GetActivePetInfo();
    if (button == kOk && crystal != nullptr && pet != nullptr)
        SendPetSeal(pet->dwPetId, static_cast<BYTE>(crystal->byPage + 1), crystal->bySlot);
}

void OnGuildMarkDeleteNotice(int button)
{
    CCharacter const* own = OwnCharacterObject();
    if (button == kOk && own != nullptr)
        SendGuildMarkSet(1, own->dwGuildId, "NOT", g_LocalPlayer.dwMenuTargetId);
}

void OnQuestDeleteNotice(int button)
{
    CQuestWindow* window = g_LocalPlayer.pQuestWindow.get();
    if (window == nullptr)
        return;
    int const id = window->nPendingDeleteId;
    // The pending id is cleared before the check, so either button uses it up; Ok sends only while
    // the quest is still listed.
    window->nPendingDeleteId = 0;
    if (button == kOk && id != 0 && window->FindQuest(id) != nullptr)
        SendQuestDelete(static_cast<DWORD>(id));
}

namespace {

// Cancel goes back to the mailbox and the address book.
void ReopenMailbox()
{
    CloseAllWindows();
    g_LocalPlayer.OpenWindow(WND_MAILBOX);
    g_LocalPlayer.OpenWindow(WND_MAIL_RECIPIENTS);
}

} // namespace

void OnMailDeleteNotice(int button)
{
    if (button == kOk) {
        // Ok keeps the address book open while the selected mail is deleted; Cancel puts both
        // mailbox windows back.
        g_LocalPlayer.OpenWindow(WND_MAIL_RECIPIENTS);
        g_MailManager.DeleteSelectedMail();
    } else {
        ReopenMailbox();
    }
}

void OnMailSendNotice(int button)
{
    if (button == kOk)
        SendComposedMail();
    else
        ReopenMailbox();
}

void OnStoreBuyNotice(int button)
{
    CHeldItem* held = g_LocalPlayer.pHeldItem.get();
    if (held == nullptr)
        return;
    if (button != kOk) {
        // Cancel drops the held goods and makes the held item shown again.
        held->Cancel();
        held->bShow = 1;
        return;
    }
    // Container entry 12 must still be a visited store; otherwise the personal-store-closed notice
    // is shown and the held goods are dropped.
    const CItemContainer* store = g_LocalPlayer.Container(kVisitedStoreEntry);
    if (store == nullptr || store->byType != ITEMBOX_STORE_VISIT) {
        Notify(Notice::PersonalStoreClosed);
        held->Cancel();
    } else if (const sItem* item = held->pItem) {
        const DWORD limit = g_LocalPlayer.dwTradePriceLimit;
        // A limit of 0 means no limit. At or above it, for example a price of 500 against a limit
        // of 500, the follow-up notice is raised instead of buying, and the return leaves bShow
        // unchanged until that notice is answered.
        if (limit != 0 && item->dwPrice >= limit) {
            // The follow-up opens up and to the left of the mouse; a mouse at (400, 300) places it
            // at (130, 210).
            const sPoint mouse = QuorGameEngine::QuorInput::g_ptMouse;
            if (g_pUIManager != nullptr)
                g_pUIManager->ShowNotice(NOTICE_TEXT_SELL_PROTECTED, NOTICE_STYLE_OK_CANCEL,
                                         NOTICE_STORE_SELL_PROTECTED, mouse.x - kFollowUpOffsetX,
                                         mouse.y - kFollowUpOffsetY);
            return;
        }
        SendStoreBuyOfHeld(*held);
    }
    // Reached after a buy, after the closed-store notice, or when the held item has no goods.
    held->bShow = 1;
}

void OnSellProtectedNotice(int button)
{
    CHeldItem* held = g_LocalPlayer.pHeldItem.get();
    if (held == nullptr)
        return;
    if (button != kOk) {
        held->Cancel();
    } else if (const sItem* item = held->pItem) {
        const bool stack = item->byClass == kPortalItemClass || item->byClass == kPotionItemClass;
        // Stacked classes send nBuyAmount and others send 1. The bag page is sent one-based, and
        // kAnySlot lets the item land in any free cell.
        SendNpcBuy(g_LocalPlayer.dwMenuTargetId, item->wItemId, stack ? item->nBuyAmount : 1, g_LocalPlayer.byShopTab,
                   item->bySlot, static_cast<BYTE>(g_LocalPlayer.byInvenPage + 1), kAnySlot);
        // Cleared only on a sent buy; Cancel leaves the pending amount as it is.
        g_LocalPlayer.dwPendingAmount = 0;
    }
    held->bShow = 1;
}

void OnStoreSellProtectedNotice(int button)
{
    CHeldItem* held = g_LocalPlayer.pHeldItem.get();
    if (held == nullptr)
        return;
    if (button != kOk)
        held->Cancel();
    else if (held->pItem != nullptr)
        SendStoreBuyOfHeld(*held);
    held->bShow = 1;
}

void OnDropSellProtectedNotice(int button)
{
    CHeldItem* held = g_LocalPlayer.pHeldItem.get();
    if (held == nullptr)
        return;
    if (button != kOk)
        held->Cancel();
    else if (const sItem* item = held->pItem)
        SendNpcSell(g_LocalPlayer.dwMenuTargetId, item->dwUid, static_cast<BYTE>(item->byPage + 1), item->bySlot);
    held->bShow = 1;
}

void OnItemRecoverNotice(int button)
{
    // A uid of 0 sends nothing. Recover and discard differ only in the first argument, 0 or 1.
    if (const DWORD uid = ChosenRecoverUid(); button == kOk && uid != 0)
        SendItemRecover(0, uid);
}

void OnItemDiscardNotice(int button)
{
    if (const DWORD uid = ChosenRecoverUid(); button == kOk && uid != 0)
        SendItemRecover(1, uid);
}

void OnRelationEndChooseNotice(int button)
{
    // Ok stores teacher/student and Cancel stores lovers; the confirm notice shown next reads the
    // stored kind.
    g_LocalPlayer.byRelationKind = button == kOk ? RELATION_TEACHER_OR_STUDENT : RELATION_LOVERS;
    if (g_pUIManager == nullptr)
        return;
    QuorGameEngine::sPoint const mouse = QuorGameEngine::QuorInput::g_ptMouse;
    g_pUIManager->ShowNotice(NOTICE_TEXT_RELATION_END_CONFIRM, NOTICE_STYLE_RELATION_END, NOTICE_RELATION_END_CONFIRM,
                             mouse.x - kFollowUpOffsetX, mouse.y - kFollowUpOffsetY);
}

void OnRelationEndConfirmNotice(int button)
{
    CCommunityWindow const* community = g_LocalPlayer.pCommunity.get();
    if (button != kOk || community == nullptr)
        return;
    CLocalPlayer& player = g_LocalPlayer;
    DWORD partner = 0;
    // Teacher/student becomes master when a master relation is found, otherwise student, and
    // byRelationKind is rewritten to match. Partner stays 0 when nothing is found, and for any
    // other kind.
    if (player.byRelationKind == RELATION_TEACHER_OR_STUDENT) {
        partner = community->FindMasterRelation();
        if (partner != 0) {
            player.byRelationKind = RELATION_MASTER;
        } else {
            partner = community->FindStudentRelation();
            player.byRelationKind = RELATION_STUDENT;
        }
    } else if (player.byRelationKind == RELATION_LOVERS) {
        partner = community->FindLoverRelation();
    }
    // The pending item's page, slot and uid are sent as g_LocalPlayer holds them, along with the
    // resolved kind.
    SendRelationGiveItem(player.byPendingItemPage, player.byPendingItemSlot, player.dwPendingItemUid,
                         player.byRelationKind, partner);
}

void OnGuildWarApplyNotice(int button)
{
    if (button == kOk)
        SendStrongestGuildWarApply(g_LocalPlayer.dwMenuTargetId);
}

void OnGuildWarRewardNotice(int button)
{
    if (button == kOk)
        SendStrongestGuildWarReward(1);
}

void OnCharacterDeleteFinalNotice(int button)
{
    CCharSelectScene* scene = g_pCharSelectScene;
    if (scene == nullptr)
        return;
    // The current slot is read when the button is pressed and must still hold a character for Ok
    // to delete it.
    int const slot = scene->CurSlot();
    if (button == kOk && SlotHoldsCharacter(*scene, slot))
        SendCharacterDelete(scene->Record(slot)->dwCharId);
    // Picking comes back on for both buttons, ending the lock set when the final warning opened.
    scene->PickEnabled() = 1;
}
