/*
 * Runs the own pet's ring menu, its two sub-menus, and the combo menus of pet sealing and
 * resurrection. Ring menu entries either open the pet window or open a sub-menu to the right of
 * the entry, and the ring menu stays open while that sub-menu is up. Sub-menu choices give orders
 * through OrderPets or act on the pet, then remove both menus, while the combo handlers remove
 * only the sub-menu. Sealing works in two steps: one combo asks by notice, and the pet choice then
 * sends the seal using the crystal found on the shown inventory page.
 */
#include "interface/windows/PetMenuWindow.h"

#include "QuorGameEngine/UIManager.h"
#include "data/GameText.h"
#include "interface/InterfaceGlobals.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/NoticeKinds.h"
#include "interface/WindowIds.h"
#include "interface/WindowToggles.h"
#include "requests/Requests.h"
#include "world/PetManager.h"
#include "world/PlayerControlState.h"

namespace {

constexpr int kSubMenuImage = 964;
constexpr int kSubMenuRight = 1;
// The bag sits in this slot of the pet's equipment.
constexpr int kBagSlot = 2;
// The selling tag's container.
constexpr int kSellingTagContainer = 16;
// The inventory pages the item table holds.
constexpr int kInventoryPages = 2;
constexpr int kSelectablePets = 3;
constexpr BYTE kPetKind = 4;
constexpr BYTE kReleaseAction = 3;
constexpr int kTargetForPets = 2;

// The low 16 bits of an event hold the chosen entry's index.
int Item(int value)
{
    return value & 0xFFFF;
}

void DeleteMenus()
{
    if (g_pUIManager == nullptr)
        return;
    g_pUIManager->DeletePopMenu();
    g_pUIManager->DeletePopSubMenu();
}

void DeleteSubMenu()
{
    if (g_pUIManager != nullptr)
        g_pUIManager->DeletePopSubMenu();
}

// Opens the sub-menu to the right of the ring menu's entry.
template<typename... Entries> void OpenSubMenuBeside(PetMenuItem item, int menu, const Entries&... entries)
{
    CUIManager* ui = g_pUIManager;
    RECT rect{};
    // The sub-menu's left edge is the entry's right edge, and its top lines up with the entry's
    // top.
    ui->GetRegionData(WND_MENU_PET, static_cast<int>(item), rect);
    // Entries come in triples of flag, image and caption, so the count is the argument count over
    // three: the orders sub-menu passes 15 values for 5 entries.
    ui->MakePopSubMenu(kSubMenuRight, static_cast<int>(rect.right), static_cast<int>(rect.top), menu,
                       static_cast<BYTE>(sizeof...(entries) / 3), entries...);
}

bool HasBag(const CPetInfo& pet)
{
    // A pet without equipment counts as having no bag.
    return pet.pEquip != nullptr && pet.pEquip->GetItem(kBagSlot) != nullptr;
}

} // namespace

void OrderPets(PetOrder order)
{
    switch (order) {
    case PetOrder::Call: g_PetManager.SetAIModeAll(PETAI_CALL, 0, 0, 0, 0); break;
    case PetOrder::AttackTogether: g_PetManager.SetAIModeAll(PETAI_ATTACK_TOGETHER, 0, 0, 0, 0); break;
    case PetOrder::Attack:
        g_PetManager.SetAIModeAll(PETAI_ATTACK, 0, 0, 0, 0);
        // Besides setting every pet to attack, the pending flag and command make the player's next
        // target the pets' target.
        g_bPetTargetPending = 1;
        g_nPetTargetCommand = kTargetForPets;
        break;
    case PetOrder::CollectItems: g_PetManager.SetAIModeAll(PETAI_COLLECT_ITEMS, 0, 0, 0, 0); break;
    }
}

sItem* FindSealCrystal()
{
    const CLocalPlayer& player = g_LocalPlayer;
    // Only pages 0 and 1 are searched. On any other page no crystal is found, even if one exists.
    if (player.byInvenPage >= kInventoryPages)
        return nullptr;
    const CItemContainer* page = player.Container(player.byInvenPage);
    return page != nullptr ? page->FindItemByUid(player.dwSealItemUid) : nullptr;
}

void OnPetMenuEvent(int value)
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    CLocalPlayer& player = g_LocalPlayer;
    // An open selling-tag item window is closed before any ring menu entry takes effect.
    if (player.Container(kSellingTagContainer) != nullptr)
        player.CloseItemWindow(ITEMBOX_SELLING_TAG, 0);
    switch (static_cast<PetMenuItem>(Item(value))) {
    case PetMenuItem::Status:
        OpenPetWindow();
        // Only Status removes the ring menu; Orders and Items leave it up beside their sub-menu.
        ui->DeletePopMenu();
        break;
    case PetMenuItem::Orders:
        // Martial Arts Attack alone gets a flag of 0 here.
        OpenSubMenuBeside(PetMenuItem::Orders, WND_SUBMENU_PET_ORDER, 1, kSubMenuImage, "Call", 1, kSubMenuImage,
                          "Attack Together", 1, kSubMenuImage, "Attack", 0, kSubMenuImage, "Martial Arts Attack", 1,
                          kSubMenuImage, "Collect Items");
        break;
    case PetMenuItem::Items:
        // With no active pet, the items sub-menu does not open.
        if (const CPetInfo* pet = g_PetManager.GetActivePetInfo()) {
            // The Open bag entry's flag follows whether the active pet has a bag in its bag slot.
            OpenSubMenuBeside(PetMenuItem::Items, WND_SUBMENU_PET_ITEMS, HasBag(*pet) ? 1 : 0, kSubMenuImage,
                              "Open bag", 1, kSubMenuImage, "Release");
        }
        break;
    }
}

void OnPetOrderSubMenuEvent(int value)
{
    switch (static_cast<PetOrderItem>(Item(value))) {
    case PetOrderItem::Call: OrderPets(PetOrder::Call); break;
    case PetOrderItem::AttackTogether: OrderPets(PetOrder::AttackTogether); break;
    case PetOrderItem::Attack: OrderPets(PetOrder::Attack); break;
    case PetOrderItem::CollectItems: OrderPets(PetOrder::CollectItems); break;
    // This entry gives no order, but the menus are still removed below.
    case PetOrderItem::MartialArtsAttack: break;
    }
    DeleteMenus();
}

void OnPetItemsSubMenuEvent(int value)
{
    switch (static_cast<PetItemsItem>(Item(value))) {
    case PetItemsItem::OpenBag: OpenPetBagWindow(); break;
    case PetItemsItem::Release: SendPetAction(kPetKind, g_LocalPlayer.dwMenuTargetId, kReleaseAction, 0); break;
    }
    DeleteMenus();
}

void OnPetSealComboEvent(int /*value*/)
{
    // The chosen entry is ignored. Every window closes before the seal notice is shown.
    CloseAllWindows();
    if (g_pUIManager != nullptr)
        g_pUIManager->ShowNotice(NOTICE_TEXT_PET_SEAL, NOTICE_STYLE_OK_CANCEL, NOTICE_PET_SEAL, kNoticeX, kNoticeY);
    DeleteSubMenu();
}

void OnPetSelectComboEvent(int value)
{
    const int index = Item(value);
    // Indices of 3 and up never reach the pet table.
    const CPetInfo* pet = index < kSelectablePets ? g_PetManager.GetPetInfoAt(index) : nullptr;
    const sItem* crystal = FindSealCrystal();
    if (pet != nullptr && crystal != nullptr)
        SendPetSeal(pet->dwPetId, static_cast<BYTE>(crystal->byPage + 1), crystal->bySlot);
    DeleteSubMenu();
}

void OnResurrectComboEvent(int value)
{
    CLocalPlayer& player = g_LocalPlayer;
    // The choice is stored before the lookup so that the notice's answer can use it.
    player.nPendingChoice = static_cast<DWORD>(Item(value));
    CloseAllWindows();
    const auto& list = g_PetManager.mapResurrectList;
    const auto found = list.find(static_cast<BYTE>(player.nPendingChoice));
    // The key lookup casts the choice to a byte, so 257 would find key 1. The check below 256
    // rejects such a match.
    if (found != list.end() && player.nPendingChoice < 256 && g_pUIManager != nullptr) {
        QuorGameEngine::sString text;
        FormatString(&text, NOTICE_TEXT_RESURRECT, found->second.strName.c_str());
        g_pUIManager->ShowNotice(text.c_str(), NOTICE_STYLE_OK_CANCEL, NOTICE_RESURRECT, kNoticeX, kNoticeY);
    }
    DeleteSubMenu();
}
