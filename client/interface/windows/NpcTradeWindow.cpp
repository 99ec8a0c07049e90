/*
 * Sets up the NPC trade window and the shop tab panels, shows which goods tab is pressed, and
 * handles the trade window's close and the tab presses. A tab press becomes a goods request for
 * the NPC the local player's menu targets, which is looked up in the world object table.
 */
#include "interface/windows/NpcTradeWindow.h"

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "interface/InterfaceGlobals.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/ItemWindows.h"
#include "interface/windows/SetupRows.h"
#include "requests/Requests.h"
#include "world/MapManager.h"
#include "world/NpcInfo.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

using namespace setup_rows;

constexpr SetupRow kNpcTrade[] = {
    At(460, 0),
    Caption(NpcTradeControl::Title, "NPC Trade"),
    Caption(NpcTradeControl::Cancel, "Cancel"),
};
constexpr SetupRow kTabPanel[] = {At(420, 30), State(TabPanelControl::FirstTab, 2)};

// The trade window's close and cancel control ids; both close the same set of item windows.
constexpr int kClose = 2;
constexpr int kCancel = 6;
constexpr int kLastTab = 3;
// The container index of the NPC goods; a tab press counts only while that container is active.
constexpr int kNpcTradeEntry = 3;
// A storage keeper has no goods to page through.
constexpr BYTE kStorageKeeper = 7;

const sNpcInfo* DealtWithNpc()
{
    // The key joins the menu target id with the NPC object kind; a missing entry or object gives
    // null.
    const CWorldObjectEntry* entry = g_WorldObjectTable.Find(MakeObjectKey(g_LocalPlayer.dwMenuTargetId, OBJ_NPC));
    if (entry == nullptr || entry->pObject == nullptr)
        return nullptr;
    return entry->pObject->UserData<const sNpcInfo>(FreeNpcInfo);
}

} // namespace

void SetupNpcTradeWindow()
{
    ApplySetup(WND_NPC_TRADE, kNpcTrade);
}

void SetupTabPanels()
{
    ApplySetup(WND_PANEL_47, kTabPanel);
    ApplySetup(WND_PANEL_68, kTabPanel);
    ApplySetup(WND_STORE_TABS, kTabPanel);
}

void SetNpcTradeTitle(const char* title)
{
    if (g_pUIManager != nullptr)
        g_pUIManager->SetString(WND_NPC_TRADE, ControlId(NpcTradeControl::Title), title,
                                QuorGameEngine::GetFont("Arial", 15));
}

void ShowShopTab(BYTE tab)
{
    if (g_pUIManager == nullptr || tab > kLastTab)
        return;
    // For tab 1, tab 1 gets state 2 and tabs 0, 2 and 3 get -1.
    for (int other = 0; other <= kLastTab; ++other)
        g_pUIManager->SetData(WND_STORE_TABS, other, QuorGameEngine::UISET_STATE, other == tab ? 2 : -1, 0, 0);
}

void OnNpcTradeEvent(int value)
{
    const int control = value & 0xFFFF;
    if (control != kClose && control != kCancel)
        return;
    CLocalPlayer& player = g_LocalPlayer;
    for (BYTE type : {ITEMBOX_NPC_TRADE, ITEMBOX_STORAGE, ITEMBOX_ITEM_MALL, ITEMBOX_STORE_VISIT})
        player.CloseItemWindow(type, 0);
    player.CloseItemWindow(ITEMBOX_SELLING_TAG, 0);
}

void OnStoreTabsEvent(int value)
{
    const int tab = value & 0xFFFF;
    CLocalPlayer& player = g_LocalPlayer;
    const CItemContainer* goods = player.Container(kNpcTradeEntry);
    // A tab outside 0 to 3 is ignored, so byShopTab is given only values in that range here.
    if (tab < 0 || tab > kLastTab || goods == nullptr || goods->bActive == 0)
        return;
    const sNpcInfo* npc = DealtWithNpc();
    // kStorageKeeper has the same value as NPC_STASH.
    if (npc == nullptr || npc->byNpcType == kStorageKeeper)
        return;
    player.byShopTab = static_cast<BYTE>(tab);
    SendNpcShop(g_MapManager.nMapId, player.dwMenuTargetId, static_cast<BYTE>(tab));
}
