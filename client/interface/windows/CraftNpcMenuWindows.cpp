/*
 * Handles the choices of the refiner, imbuer and combiner NPC menus. Each handler reads the choice
 * from the low 16 bits of the event value and checks whether item_rules finds a record for the NPC
 * dealt with. The refiner and imbuer handlers first close the selling tag window if its container
 * is open; the combiner handler does not. A crafting choice closes every window and then opens its
 * container, the inventory and the equipment, in that order.
 */
#include "interface/windows/CraftNpcMenuWindows.h"

#include "QuorGameEngine/UIManager.h"
#include "interface/InterfaceGlobals.h"
#include "interface/ItemContainer.h"
#include "interface/ItemRuleSupport.h"
#include "interface/LocalPlayer.h"
#include "interface/Notices.h"
#include "interface/WindowToggles.h"
#include "interface/windows/ChestCombatWindow.h"
#include "interface/windows/HelpWindow.h"
#include "requests/Requests.h"
#include "world/MapManager.h"

namespace {

// The local player's container entry for the selling tag; it is closed only when this entry holds
// a container.
constexpr int kSellingTagEntry = 16;

// Choice numbers are per menu: 0 means the dialogue in the imbuer menu but the goods in the
// combiner menu, and 2 is the combining grid in both the refiner and combiner menus.
constexpr int kRefine = 1;
constexpr int kCombineAtRefiner = 2;
constexpr int kDialogue = 0;
constexpr int kGoods = 0;
constexpr int kChestCombat = 1;
constexpr int kCombine = 2;

bool NpcPresent()
{
    return item_rules::NpcRecord(item_rules::DealtWithNpc()) != nullptr;
}

void CloseSellingTag()
{
    if (g_LocalPlayer.Container(kSellingTagEntry) != nullptr)
        g_LocalPlayer.CloseItemWindow(ITEMBOX_SELLING_TAG, 0);
}

// Every other window closed, the item window opened beside the bag and the equipment.
void OpenBesideBag(BYTE containerType)
{
    CloseAllWindows();
    g_LocalPlayer.OpenItemWindow(containerType);
    g_LocalPlayer.OpenItemWindow(ITEMBOX_INVENTORY);
    g_LocalPlayer.OpenItemWindow(ITEMBOX_EQUIP);
}

// Without a UI manager there are no menus to remove, so the handlers still return normally.
void DeleteMenus()
{
    if (g_pUIManager == nullptr)
        return;
    g_pUIManager->DeletePopMenu();
    g_pUIManager->DeletePopSubMenu();
}

} // namespace

void OnRefineNpcMenuEvent(int value)
{
    CloseSellingTag();
    // Only the low 16 bits name the choice: a value of 0x00030002 gives 2 and opens the combining
    // grid.
    const int item = value & 0xFFFF;
    if (NpcPresent() && (item == kRefine || item == kCombineAtRefiner))
        OpenBesideBag(item == kRefine ? ITEMBOX_REFINE : ITEMBOX_COMBINE);
    DeleteMenus();
}

void OnImbueNpcMenuEvent(int value)
{
    CloseSellingTag();
    if (NpcPresent() && (value & 0xFFFF) == kDialogue) {
        CloseAllWindows();
        ShrinkChatLog();
        // The NPC's talk is the help window's question tree, from its first question.
        g_HelpWindow.Open();
    }
    DeleteMenus();
}

void OnCombineNpcMenuEvent(int value)
{
    const int item = value & 0xFFFF;
    CLocalPlayer& player = g_LocalPlayer;
    if (NpcPresent()) {
        if (item == kGoods) {
            // The shop tab is reset to 0 before the goods request is sent with the current map id
            // and the menu's target id.
            player.byShopTab = 0;
            SendNpcShop(g_MapManager.nMapId, player.dwMenuTargetId, 0);
            Notify(Notice::Trade);
        } else if (item == kChestCombat) {
            // The chest combat window is reset before its container opens, so nothing from an
            // earlier combat is shown.
            ResetChestCombatWindow();
            OpenBesideBag(ITEMBOX_CHEST_COMBAT);
        } else if (item == kCombine) {
            OpenBesideBag(ITEMBOX_COMBINE);
        }
    }
    DeleteMenus();
}
