/*
 * Handles the choices on the NPC ring menus. Each handler finds the NPC behind the menu through
 * MenuNpc and runs the chosen service for that NPC's type: trade, repair, imbue, dialogue, shop or
 * travel. It then deletes the pop-up menus, except when the lucky-tag seller's sub-menu has just
 * opened. Services answer through notices, balloon lines over the NPC and requests sent with the
 * local player's menu target id. ShowNpcDialogue walks the NPC's quest script rows and is also
 * used on the trade path.
 */
#include "interface/windows/NpcMenuWindows.h"

#include <string>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/UIManager.h"
#include "data/GameText.h"
#include "data/IndexTable.h"
#include "interface/Cursors.h"
#include "interface/InterfaceGlobals.h"
#include "interface/ItemContainer.h"
#include "interface/ItemRuleSupport.h"
#include "interface/LocalPlayer.h"
#include "interface/Notices.h"
#include "interface/WindowIds.h"
#include "interface/WindowToggles.h"
#include "interface/windows/ItemWindows.h"
#include "interface/windows/QuestWindow.h"
#include "interface/windows/WarpTargetWindow.h"
#include "requests/Requests.h"
#include "world/MapManager.h"
#include "world/NpcInfo.h"
#include "world/WorldObject.h"

namespace {

// Balloons over an NPC are of this chat kind.
constexpr BYTE kNpcBalloon = 111;
// The container index checked to tell whether the selling tag window is open.
constexpr int kSellingTag = 16;
// The ring menus' items.
constexpr int kRepairItem = 0;
constexpr int kImbueItem = 1;
constexpr int kTradeItem = 2;
// The repair and travel menus also number their items from 0, so these values overlap with those
// above.
constexpr int kDialogueItem = 0;
constexpr int kMovingItem = 1;
// The quest whose progress lets the repair NPC trade.
constexpr int kTownInDangerQuest = 1008;
// The lucky tag's sub-menu: its entries' image.
constexpr int kSubMenuImage = 964;

// Handlers test only pRecord before they use both members.
struct sNpc {
    CCharacter* pObject = nullptr;
    const sNpcInfo* pRecord = nullptr;
};

// The NPC the open menu belongs to; both null unless its object and record exist.
sNpc MenuNpc()
{
    CCharacter* object = item_rules::DealtWithNpc();
    const sNpcInfo* record = item_rules::NpcRecord(object);
    if (record == nullptr)
        return {};
    return {object, record};
}

void Say(CCharacter& npc, const char* text)
{
    npc.SetChatBalloon(QuorGameEngine::g_dwCurTime, text, kNpcBalloon);
}

void DeleteMenus()
{
    if (g_pUIManager != nullptr) {
        g_pUIManager->DeletePopMenu();
        g_pUIManager->DeletePopSubMenu();
    }
}

void CloseSellingTag()
{
    if (g_LocalPlayer.Container(kSellingTag) != nullptr)
        g_LocalPlayer.CloseItemWindow(ITEMBOX_SELLING_TAG, 0);
}

bool HasDialogue(DWORD npcId)
{
    return g_idxQuestScript.Find(static_cast<int>(npcId)) != nullptr;
}

// With firstTab false the stored tab is left as it is; the request itself always names tab 0.
void AskForGoods(bool firstTab)
{
    CLocalPlayer& player = g_LocalPlayer;
    if (firstTab)
        player.byShopTab = 0;
    SendNpcShop(g_MapManager.nMapId, player.dwMenuTargetId, 0);
}

// A stash NPC opens the stash, and an NPC without script rows goes straight to its goods from the
// first tab. The others first show their dialogue lines; every type but the two quest shops then
// asks for goods whether or not a line was shown.
void Trade(const sNpc& npc)
{
    CLocalPlayer& player = g_LocalPlayer;
    const BYTE type = npc.pRecord->byNpcType;
    if (type == NPC_STASH) {
        SendStashOpen(player.dwMenuTargetId);
        Notify(Notice::Trade);
        return;
    }
    if (!HasDialogue(npc.pRecord->dwNpcId)) {
        AskForGoods(true);
        Notify(Notice::Trade);
        return;
    }
    const bool spoke = ShowNpcDialogue(*npc.pObject, npc.pRecord->dwNpcId);
    if (type == NPC_QUEST_SHOP || type == NPC_QUEST_SHOP_2) {
        // kept: these shops leave the goods tab as it was.
        if (spoke)
            AskForGoods(false);
        else
            Say(*npc.pObject, "I don't want to talk to you right now.");
        return;
    }
    AskForGoods(true);
    Notify(Notice::Trade);
}

// The notice names what this NPC type repairs. CloseAllWindows runs before the item windows are
// opened, so the inventory and equipment stay open beside the repair cursor.
void Repair(const sNpc& npc)
{
    CLocalPlayer& player = g_LocalPlayer;
    const BYTE type = npc.pRecord->byNpcType;
    switch (type) {
    case NPC_WEAPONS: Notify(Notice::WeaponIsRepaired); break;
    case NPC_CLOTHES: Notify(Notice::CanRepairClothes); break;
    case NPC_SHOES_AND_HATS: Notify(Notice::CanRepairShoesAndHats); break;
    case NPC_ACCESSORIES: Notify(Notice::CanRepairRingsAndNecklaces); break;
    case NPC_STASH: SendItemChoice(); break;
    default: Notify(Notice::CanRepairAnything); break;
    }
    CloseAllWindows();
    // The stash keeper lists the items to recover instead of repairing.
    if (type == NPC_STASH)
        return;
    SetCursorKind(CURSOR_REPAIR);
    player.OpenItemWindow(ITEMBOX_INVENTORY);
    player.OpenItemWindow(ITEMBOX_EQUIP);
    player.CloseWindow(WND_QUEST);
    player.CloseItemWindow(ITEMBOX_MY_STORE, 0);
}

void OpenLuckyTagMenu()
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    // The sub-menu opens at the top right corner of the ring's imbue item, whose ring index also
    // serves as its region id.
    RECT item{};
    ui->GetRegionData(WND_MENU_NPC, kImbueItem, item);
    ui->MakePopSubMenu(1, item.right, item.top, WND_SUBMENU_LUCKY_TAG, 2, 1, kSubMenuImage, "Buy", 1, kSubMenuImage,
                       "Check the winning number.");
}

// False when the choice opened a sub-menu, which stays for its own choice.
bool Imbue(const sNpc& npc)
{
    // Equipment NPCs and the default case show a notice, then open the imbue window. The stash
    // keeper instead retitles the trade window and asks for the item mall.
    CLocalPlayer& player = g_LocalPlayer;
    switch (npc.pRecord->byNpcType) {
    case NPC_WEAPONS: Notify(Notice::ImbueTheWeapon); break;
    case NPC_CLOTHES: Notify(Notice::ImbueTheClothe); break;
    case NPC_SHOES_AND_HATS: Notify(Notice::ImbueShoesAndHats); break;
    case NPC_ACCESSORIES: Notify(Notice::ImbueAccessories); break;
    case NPC_LUCKY_TAG:
        Say(*npc.pObject, "The lucky tag is 50,000 jeon.");
        OpenLuckyTagMenu();
        return false;
    case NPC_STASH:
        if (g_pUIManager != nullptr)
            g_pUIManager->SetString(WND_NPC_TRADE, ControlId(NpcTradeControl::Title), "Item Mall",
                                    QuorGameEngine::GetFont("Arial", 15));
        SendItemMallOpen(player.dwMenuTargetId);
        return true;
    default: Notify(Notice::ICanRepairEverything); break;
    }
    OpenImbueWindow();
    return true;
}

} // namespace

bool ShowNpcDialogue(CCharacter& npc, DWORD npcId)
{
    const int key = static_cast<int>(npcId);
    const sIndexRecord* row = g_idxQuestScript.Find(key);
    if (row == nullptr)
        return false;
    CQuestWindow* quests = g_LocalPlayer.pQuestWindow.get();
    const int count = row->GetInt(QUEST_SCRIPT_COUNT);
    bool shown = false;
    // The count comes from the first row, and each later row is the (i+1)-th with the same key;
    // the loop ends early once one is missing. For example, with a count of 3, a row for quest 20
    // at step 2 shows its line only when the quest window holds quest 20 with byScriptValue 2.
    for (int i = 0; i < count && row != nullptr; ++i) {
        const sQuest* quest = quests != nullptr ? quests->FindQuest(row->GetInt(QUEST_SCRIPT_QUEST)) : nullptr;
        if (quest != nullptr && quest->byScriptValue == row->GetInt(QUEST_SCRIPT_STEP)) {
            QuorGameEngine::sString line;
            // The row's two texts are joined by a bar into one balloon line.
            FormatString(&line, "%s|%s", row->GetString(0).c_str(), row->GetString(1).c_str());
            Say(npc, line.c_str());
            shown = true;
        }
        row = g_idxQuestScript.FindNth(i + 1, key);
    }
    return shown;
}

void OnNpcMenuEvent(int value)
{
    const int item = value & 0xFFFF;
    const sNpc npc = MenuNpc();
    bool done = true;
    if (npc.pRecord != nullptr) {
        // The selling tag window closes for any item, even a number none of the branches below
        // takes.
        CloseSellingTag();
        if (item == kRepairItem)
            Repair(npc);
        else if (item == kImbueItem)
            done = Imbue(npc);
        else if (item == kTradeItem)
            Trade(npc);
        ShrinkChatLog();
    }
    // mended: the lucky tag's sub-menu and the ring it stands beside stay for its choice, whose
    // handler deletes both; deleted here, the tag could never be bought.
    if (done)
        DeleteMenus();
}

void OnRepairNpcMenuEvent(int value)
{
    const int item = value & 0xFFFF;
    const sNpc npc = MenuNpc();
    // After its dialogue lines, the NPC asks for the shop only while the town-in-danger quest has
    // a nonzero step; otherwise it refuses in a balloon.
    if (npc.pRecord != nullptr && item == kDialogueItem) {
        ShowNpcDialogue(*npc.pObject, npc.pRecord->dwNpcId);
        CQuestWindow* quests = g_LocalPlayer.pQuestWindow.get();
        const sQuest* quest = quests != nullptr ? quests->FindQuest(kTownInDangerQuest) : nullptr;
        if (quest != nullptr && quest->byScriptValue != 0)
            SendNpcShop(g_MapManager.nMapId, g_LocalPlayer.dwMenuTargetId, 0);
        else
            Say(*npc.pObject, "No time to talk with you because my town is in danger");
    }
    DeleteMenus();
}

void OnWarpNpcMenuEvent(int value)
{
    const int item = value & 0xFFFF;
    const sNpc npc = MenuNpc();
    // Travel closes every window and shrinks the chat log before the warp target list opens for
    // the menu's NPC.
    if (npc.pRecord != nullptr && item == kMovingItem) {
        CloseAllWindows();
        ShrinkChatLog();
        OpenWarpTargetWindow(g_LocalPlayer.dwMenuTargetId);
    }
    DeleteMenus();
}
