/*
 * Handles clicks on the ring menu opened on another player and on its relation sub-menu; the
 * player clicked on is g_LocalPlayer's dwMenuTargetId. Each ring menu event first closes the
 * selling tag item window. It then opens the party fight bet, a sub-menu beside the clicked item,
 * or the target's store. Opening a sub-menu returns early so the ring menu stays; every other path
 * ends by deleting the ring menu and any sub-menu. Relation sub-menu items send party, guild or
 * relation requests for the target and show a notice that the request went out.
 */
#include "interface/windows/PlayerMenu.h"

#include <span>

#include "QuorGameEngine/UIManager.h"
#include "interface/InterfaceGlobals.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/NoticeKinds.h"
#include "interface/Notices.h"
#include "interface/WindowIds.h"
#include "interface/WindowToggles.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/Controls.h"
#include "requests/Requests.h"

namespace {

// The sub-menus' item pictures.
constexpr int kSubMenuImage = 964;
constexpr int kRightSide = 1;
// The invite step and party modes go to the party invites, kGuildJoinAsk to the guild join, and
// kRelationAsk to each relation request.
constexpr BYTE kInviteStep = 0;
constexpr BYTE kPlainParty = 0;
constexpr BYTE kRelationParty = 1;
constexpr BYTE kGuildJoinAsk = 1;
constexpr BYTE kRelationAsk = 11;

using QuorGameEngine::sUIPopItem;

// Listed in the order of RelationSubMenuItem's values 0 to 5; kTradeItems holds the trade
// sub-menu's two entries.
constexpr sUIPopItem kRelationItems[] = {
    {1, kSubMenuImage, "Party"},  {1, kSubMenuImage, "Relation"},      {1, kSubMenuImage, "Guild"},
    {1, kSubMenuImage, "Friend"}, {1, kSubMenuImage, "Teach-Student"}, {1, kSubMenuImage, "Lovers"},
};
constexpr sUIPopItem kTradeItems[] = {{1, kSubMenuImage, "General Trade"}, {1, kSubMenuImage, "Pet Trade"}};

// Opens the sub-menu to the right of the ring menu's item.
void OpenSubMenuBeside(PlayerMenuItem item, int menu, std::span<const sUIPopItem> items)
{
    RECT area{};
    // The item region's right and top edges anchor the sub-menu, and the span's size is passed as
    // its item count.
    g_pUIManager->GetRegionData(WND_MENU_PLAYER, ControlId(item), area);
    g_pUIManager->MakePopSubMenuItems(kRightSide, static_cast<int>(area.right), static_cast<int>(area.top), menu,
                                      static_cast<int>(items.size()), items);
}

void ViewStore()
{
    // The chat log is shrunk before the store view of the menu's target is requested.
    ShrinkChatLog();
    SendStoreView(g_LocalPlayer.dwMenuTargetId);
}

void DeleteMenus()
{
    g_pUIManager->DeletePopMenu();
    g_pUIManager->DeletePopSubMenu();
}

} // namespace

void OnPlayerMenuEvent(int value)
{
    if (g_pUIManager == nullptr)
        return;
    CLocalPlayer& player = g_LocalPlayer;
    // Runs for every ring menu item, including ones that only open a sub-menu.
    player.CloseItemWindow(ITEMBOX_SELLING_TAG, 0);
    auto const item = static_cast<PlayerMenuItem>(value & 0xFFFF);
    switch (item) {
    case PlayerMenuItem::Fight:
        // Only a party leader opens the bet window; for anyone else the menus just close.
        if (player.pCommunity && player.pCommunity->IsPartyLeader())
            player.OpenWindow(WND_PARTY_FIGHT_BET);
        break;
    case PlayerMenuItem::Relation:
        // The ring menu stays open beside its sub-menu.
        OpenSubMenuBeside(item, WND_SUBMENU_RELATION, kRelationItems);
        return;
    case PlayerMenuItem::Trade:
        // Whenever bStoreMenu is set, Trade views the target's store. Otherwise a nonzero
        // dwRequesterId shows the Trading notice, and zero opens the trade sub-menu.
        if (player.dwRequesterId != 0) {
            if (player.bStoreMenu != 0)
                ViewStore();
            else
                Notify(Notice::Trading);
        } else if (player.bStoreMenu == 0) {
            OpenSubMenuBeside(item, WND_SUBMENU_TRADE, kTradeItems);
            return;
        } else {
            ViewStore();
        }
        break;
    default: break;
    }
    DeleteMenus();
}

void OnRelationSubMenuEvent(int value)
{
    if (g_pUIManager == nullptr)
        return;
    CLocalPlayer& player = g_LocalPlayer;
    DWORD const target = player.dwMenuTargetId;
    CCommunityWindow* community = player.pCommunity.get();
    using I = RelationSubMenuItem;
    auto const item = static_cast<I>(value & 0xFFFF);
    switch (item) {
    case I::Party:
    case I::RelationParty: {
        BYTE const mode = item == I::RelationParty ? kRelationParty : kPlainParty;
        // Inside a party, only the leader may invite, and the invite goes out as a relation party
        // invite; with no community window or outside a party it is a plain party invite. Both
        // carry mode 1 for RelationParty and 0 for Party.
        if (community != nullptr && community->IsInParty()) {
            if (!community->IsPartyLeader()) {
                Notify(Notice::OnlyPartyLeadersCanInvite);
                // A refused invite shows only the leader notice and skips PartyInviteSent.
                break;
            }
            SendRelationPartyInvite(player.dwCharId, target, kInviteStep, mode);
        } else {
            SendPartyInvite(player.dwCharId, target, kInviteStep, mode);
        }
        Notify(Notice::PartyInviteSent);
        break;
    }
    case I::Guild:
        SendGuildJoin(kGuildJoinAsk, player.dwCharId, target);
        Notify(Notice::GuildJoinRequestSent);
        break;
    case I::Friend:
        SendRelationRequest(RELATION_FRIEND, kRelationAsk, player.dwCharId, target);
        Notify(Notice::FriendInviteSent);
        break;
    case I::TeachStudent:
        SendRelationRequest(RELATION_MASTER, kRelationAsk, player.dwCharId, target);
        Notify(Notice::TeacherStudentRequestSent);
        break;
    case I::Lovers:
        SendRelationRequest(RELATION_LOVERS, kRelationAsk, player.dwCharId, target);
        Notify(Notice::LoversRequestSent);
        break;
    default: break;
    }
    // Menus are deleted after every item, the refused invite and unknown values included.
    DeleteMenus();
}
