/*
 * Handles clicks on the guild NPC's menu, on its three sub-menus and on the fame NPC's menu. The
 * main guild menu only opens a sub-menu beside the clicked item and stays open itself. The
 * sub-menu handlers act and then delete both the menu and the sub-menu. Before either main menu
 * acts, any open selling tag window is closed. The bulletin board item finds the NPC the menu was
 * opened on through the world object table, using the menu target id kept on the local player.
 */
#include "interface/windows/GuildNpcMenu.h"

#include "QuorGameEngine/UIManager.h"
#include "interface/InterfaceGlobals.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/NoticeKinds.h"
#include "interface/WindowIds.h"
#include "interface/WindowToggles.h"
#include "interface/windows/GuildFameWindow.h"
#include "interface/windows/GuildMarkWindow.h"
#include "requests/Requests.h"
#include "world/NpcInfo.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

enum class GuildNpcItem : int { Mark = 0, Facility = 1, Request = 2 };
enum class GuildMarkItem : int { DeleteMark = 0, RegisterMark = 1, GiveUpMonument = 2, Board = 3 };
enum class FameNpcItem : int { Pay = 1 };

// This is the container slot of the selling tag. When that container exists, its item window is
// closed.
constexpr int kSellingTag = 16;
// Sub-menus open to the right of the item.
constexpr int kRightSide = 1;
// The mark sub-menu's four items rise above the item they open from.
constexpr int kMarkMenuRise = 96;
// The image each sub-menu item is drawn with (its button states follow it), as the list menus use.
constexpr int kItemImage = 964;

void CloseSellingTag()
{
    if (g_LocalPlayer.Container(kSellingTag) != nullptr)
        g_LocalPlayer.CloseItemWindow(ITEMBOX_SELLING_TAG, 0);
}

void DeleteMenus()
{
    g_pUIManager->DeletePopMenu();
    g_pUIManager->DeletePopSubMenu();
}

// The guild NPC the menu was opened on; null when it left or has no record.
const sNpcInfo* MenuNpc()
{
    // The menu target is looked up under an NPC key. The check on the free function below confirms
    // that the user data is an sNpcInfo before the cast.
    const CWorldObjectEntry* entry = g_WorldObjectTable.Find(MakeObjectKey(g_LocalPlayer.dwMenuTargetId, OBJ_NPC));
    if (entry == nullptr || entry->pObject == nullptr || entry->pObject->pUserData == nullptr ||
        entry->pObject->pfnFreeUserData != &FreeNpcInfo)
        return nullptr;
    return static_cast<const sNpcInfo*>(entry->pObject->pUserData);
}

void Notice(const char* text, int kind)
{
    // Every notice here uses the OK/Cancel style at the shared notice position. The kind byte
    // tells one notice from another.
    g_pUIManager->ShowNotice(text, NOTICE_STYLE_OK_CANCEL, static_cast<BYTE>(kind), kNoticeX, kNoticeY);
}

} // namespace

void OnGuildNpcMenuEvent(int value)
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    CloseSellingTag();
    RECT item{};
    // The clicked item's rectangle places the sub-menu: its left edge sits at the item's right
    // edge and its top at the item's top.
    ui->GetRegionData(WND_MENU_GUILD_NPC, value, item);
    if (value == static_cast<int>(GuildNpcItem::Mark)) {
        // After the item count, each item is given as a flag, the image and its text. The facility
        // items, which the header calls disabled, carry 0, and so does the alliance request.
        ui->MakePopSubMenu(kRightSide, item.right, item.top - kMarkMenuRise, WND_SUBMENU_GUILD_MARK, 4, 1, kItemImage,
                           "Delete the guild mark.", 1, kItemImage, "Register a Guild Mark", 1, kItemImage,
                           "Give up the guild monument", 1, kItemImage, "Guild Bulletin Board");
    } else if (value == static_cast<int>(GuildNpcItem::Facility)) {
        ui->MakePopSubMenu(kRightSide, item.right, item.top, WND_SUBMENU_GUILD_FACILITY, 2, 0, kItemImage,
                           "Guild Stash", 0, kItemImage, "Guild Store");
    } else if (value == static_cast<int>(GuildNpcItem::Request)) {
        ui->MakePopSubMenu(kRightSide, item.right, item.top, WND_SUBMENU_GUILD_REQUEST, 3, 1, kItemImage,
                           "Request for a Guild War", 1, kItemImage, "Request to Join", 0, kItemImage,
                           "Request for an alliance");
    }
}

void OnGuildMarkSubMenuEvent(int value)
{
    if (g_pUIManager == nullptr)
        return;
    // Unknown values fall through to default, and the menus below still close.
    switch (static_cast<GuildMarkItem>(value)) {
    case GuildMarkItem::DeleteMark: Notice(NOTICE_TEXT_GUILD_MARK_DELETE, NOTICE_GUILD_MARK_DELETE); break;
    case GuildMarkItem::RegisterMark: OpenGuildMarkRegister(); break;
    case GuildMarkItem::GiveUpMonument:
        Notice(NOTICE_TEXT_GUILD_MONUMENT_GIVE_UP, NOTICE_GUILD_MONUMENT_GIVE_UP);
        break;
    case GuildMarkItem::Board:
        // The page of the guild that owns the NPC's monument.
        if (const sNpcInfo* npc = MenuNpc()) {
            SendGuildDetail(1, npc->dwOwnerGuildId);
            CloseAllWindows();
        }
        break;
    default: break;
    }
    // This runs for every item, so any choice closes both the menu and the sub-menu.
    DeleteMenus();
}

void OnGuildFacilitySubMenuEvent(int /*value*/)
{
    if (g_pUIManager != nullptr)
        DeleteMenus();
}

void OnFameNpcMenuEvent(int value)
{
    if (g_pUIManager == nullptr)
        return;
    CloseSellingTag();
    // Any other item only closes the menus.
    if (value == static_cast<int>(FameNpcItem::Pay))
        OpenGuildFameWindow();
    DeleteMenus();
}
