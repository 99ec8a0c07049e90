/*
 * Keeps ten quick-slot values, two pages of five, and mirrors the shown page onto the main bar's
 * five slot controls and its selected-slot control through the UI manager. SetSlot turns a value
 * into an icon, from a martial-art table row or a potion-like bag item of that type, stores the
 * value only when an icon results, and then refreshes the tooltip. UpdateSlotToolTip empties
 * counted item slots whose item has left both bag pages. Key presses (UseSlot) and mouse clicks
 * (ClickSlot) send item values to UseItemSlot, which throttles bag-item uses with dwLastItemUse,
 * and send art values as a quick-slot use request. SetPage runs SetSlot over all ten slots so the
 * five controls follow the new page.
 */
#include "interface/QuickSlotBar.h"

#include <cstdio>

#include "QuorGameEngine/UIManager.h"
#include "data/IndexTable.h"
#include "interface/HeldItem.h"
#include "interface/InterfaceGlobals.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/Notices.h"
#include "interface/SkillList.h"
#include "interface/WindowIds.h"
#include "interface/windows/MainBarWindow.h"
#include "requests/Requests.h"
#include "win32/Clock.h"
#include "world/PetManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

using C = MainBarControl;

// Sound ids passed to PlaySound: the first on every page change, the second each time a selection
// is shown.
constexpr int kSoundPage = 50000556;
constexpr int kSoundSelected = 50000555;
// UI modes for a slot control: an image drawn from its texture, or a bare click area for an empty
// slot.
constexpr int kModeImage = 6;
constexpr int kModeClickArea = 9;
constexpr BYTE kToolTipPlacement = 1;
constexpr BYTE kToolTipTitleByte = 2;
// Least milliseconds between two bag-item uses sent by UseItemSlot; a use inside this window only
// refreshes the tooltip.
constexpr DWORD kItemUseInterval = 500;

// Pet food is fed to the active pet instead of being used on the character.
constexpr DWORD kPetFood1 = 9301;
constexpr DWORD kPetFood2 = 9302;
// A full life bar refuses both life potions and a full mana bar both mana potions.
constexpr DWORD kLifePotion = 20000;
constexpr DWORD kLifePotion2 = 20100;
constexpr DWORD kManaPotion = 21000;
constexpr DWORD kManaPotion2 = 21100;
// Item types whose tooltip names the item and its count.
constexpr DWORD kCountedFirst = 20000;
// The counted range is inclusive at both ends, so 20000 and 22200 both get a name-and-count
// tooltip.
constexpr DWORD kCountedLast = 22200;
constexpr DWORD kCountedOther = 31009;
// Values from here on are items for the selection.
constexpr DWORD kSelectedItemFirst = 20000;
// The last value looked up in the template table by the selection.
constexpr DWORD kSelectedArtLimit = 160;
// The bag items a slot may show.
constexpr BYTE kClassPotion = 23;
// SetSlot accepts a bag item as the icon source only when its class is one of these two.
constexpr BYTE kClassUsable = 16;

// Row columns: template rows hold name and icon in column 1, rebirth rows hold the name in column
// 1 and the icon in column 2.
constexpr int kTemplateName = 1;
constexpr int kTemplateIcon = 1;
constexpr int kRebirthName = 1;
constexpr int kRebirthIcon = 2;

bool IsPetFood(DWORD value)
{
    return value == kPetFood1 || value == kPetFood2;
}

// Used as an item rather than a martial art.
bool IsItemValue(DWORD value)
{
    // The test is strictly above ART_LAST: 9301 and 20000 are items, while 131 and 10000 are arts.
    return IsPetFood(value) || value > CQuickSlotBar::ART_LAST;
}

int SlotControl(int index)
{
    // Both pages share the five controls: index 7 gives FirstSlot + 2, the same control as index
    // 2.
    return ControlId(C::FirstSlot) + index % CQuickSlotBar::SLOTS_PER_PAGE;
}

void SetData(int ctrl, int code, int a)
{
    // Nothing is drawn while no UI manager exists; the stored values still change, and SetPage can
    // redraw them later.
    if (g_pUIManager != nullptr)
        g_pUIManager->SetData(WND_MAIN_BAR, ctrl, code, a, 0, 0);
}

void SetToolTip(int ctrl, const char* title, BYTE titleByte)
{
    if (g_pUIManager != nullptr)
        g_pUIManager->SetToolTip(WND_MAIN_BAR, ctrl, kToolTipPlacement, title, titleByte);
}

// The icon of a martial art from its table row; false when the row is missing.
bool ArtIcon(DWORD value, int& icon)
{
    // A value in neither range, such as 0 or an item type, leaves icon untouched and still returns
    // true, so SetSlot goes on with its own 0.
    if (value >= 1 && value <= CSkillList::NORMAL_LAST) {
        const sIndexRecord* row = g_idxMugongTemplate.Find(static_cast<int>(value));
        if (row == nullptr)
            return false;
        icon = row->GetInt(kTemplateIcon);
    } else if (CSkillList::IsRebirthArt(value)) {
        // Rebirth icons come from the art's level-1 row.
        const sIndexRecord* row = g_idxRebirthMugong.Find(static_cast<int>(value), 1);
        if (row == nullptr)
            return false;
        icon = row->GetInt(kRebirthIcon);
    }
    return true;
}

// The first item of that type in the container, or null. A slot value past the item types'
// 16 bits names no item.
sItem* FirstOfType(const CItemContainer* bag, DWORD typeId)
{
    // A type above 0xFFFF would be cut short by the WORD cast, so it is refused here instead.
    if (bag == nullptr || typeId > 0xFFFF)
        return nullptr;
    return bag->FindItemByType(static_cast<WORD>(typeId));
}

constexpr BYTE kBagPages = 2;

} // namespace

sItem* FindBagItem(DWORD typeId, BYTE& page)
{
    // Page 0 is searched first, so a type held on both pages is found on page 0.
    for (BYTE p = 0; p < kBagPages; ++p) {
        if (sItem* item = FirstOfType(g_LocalPlayer.Container(p), typeId)) {
            page = p;
            return item;
        }
    }
    return nullptr;
}

void CQuickSlotBar::Reset()
{
    byPage = 0;
    bySelected = 0;
    for (DWORD& value : values)
        value = 0;
    for (int i = 0; i < SLOTS_PER_PAGE; ++i) {
        SetData(SlotControl(i), QuorGameEngine::UISET_MODE, kModeClickArea);
        SetData(SlotControl(i), QuorGameEngine::UISET_TEXTURE, 0);
    }
    SetData(ControlId(C::SelectedSlot), QuorGameEngine::UISET_MODE, kModeClickArea);
    SetData(ControlId(C::SelectedSlot), QuorGameEngine::UISET_TEXTURE, 0);
}

void CQuickSlotBar::SetSlot(BYTE index, DWORD value)
{
    // mended: the bar bounds its own indexes, whoever calls it.
    if (index >= SLOT_COUNT)
        return;
    int icon = 0;
    // A martial art without a table row leaves the slot exactly as it was, neither stored nor
    // redrawn.
    if (!ArtIcon(value, icon))
        return;
    // Value 0 skips the bag search, so its icon stays 0 and the slot is stored empty.
    if (value != 0) {
        // kept: any value, a martial art's too, takes the icon of a usable bag item of that type.
        for (BYTE p = 0; p < kBagPages; ++p) {
            const sItem* item = FirstOfType(g_LocalPlayer.Container(p), value);
            if (item != nullptr && (item->byClass == kClassPotion || item->byClass == kClassUsable)) {
                icon = item->nIconId;
                break;
            }
        }
    }
    // A slot on the hidden page leaves the controls alone, but its value is still checked and
    // stored for the next SetPage.
    if (OnShownPage(index)) {
        SetData(SlotControl(index), QuorGameEngine::UISET_MODE, kModeImage);
        SetData(SlotControl(index), QuorGameEngine::UISET_TEXTURE, icon);
    }
    // Example: SetSlot(3, 20000) with no potion-like 20000 in either bag page keeps icon 0, so
    // slot 3 is stored as 0 and UpdateSlotToolTip shows it empty.
    values[index] = icon != 0 ? value : 0;
    UpdateSlotToolTip(index);
}

void CQuickSlotBar::ShowEmpty(int index)
{
    if (!OnShownPage(index))
        return;
    SetToolTip(SlotControl(index), "", 0);
    SetData(SlotControl(index), QuorGameEngine::UISET_MODE, kModeClickArea);
}

void CQuickSlotBar::UpdateSlotToolTip(BYTE index)
{
    if (index >= SLOT_COUNT)
        return;
    const DWORD value = values[index];
    // Tooltips are set only for slots on the shown page, but a vanished item is cleared from any
    // slot.
    const bool shown = OnShownPage(index);
    if (value == 0) {
        ShowEmpty(index);
        return;
    }
    // Arts get the row's name as the tooltip. Values 132 to 160, and 180 to 10000 apart from pet
    // food, are neither arts nor counted items, so they fall through to the return below without a
    // tooltip change.
    if (value <= CSkillList::NORMAL_LAST || CSkillList::IsRebirthArt(value)) {
        const bool rebirth = CSkillList::IsRebirthArt(value);
        const sIndexRecord* row = rebirth ? g_idxRebirthMugong.Find(static_cast<int>(value))
                                          : g_idxMugongTemplate.Find(static_cast<int>(value));
        if (row != nullptr && shown)
            SetToolTip(SlotControl(index), row->GetString(rebirth ? kRebirthName : kTemplateName).c_str(),
                       kToolTipTitleByte);
        return;
    }
    const bool counted =
        (value >= kCountedFirst && value <= kCountedLast) || IsPetFood(value) || value == kCountedOther;
    // A non-counted item type, such as 25000, keeps its slot and its old tooltip even after it has
    // left the bag.
    if (!counted)
        return;
    BYTE page = 0;
    const sItem* item = FindBagItem(value, page);
    if (item == nullptr) {
        // The counted item is in neither bag page, so the slot is cleared for good, on the hidden
        // page too.
        values[index] = 0;
        ShowEmpty(index);
        return;
    }
    if (shown) {
        char title[256];
        // An item named with count 12 gives "<name> 12"; the 256-byte buffer cuts off longer text.
        std::snprintf(title, sizeof title, "%s %d", item->strName.c_str(), item->nCount);
        SetToolTip(SlotControl(index), title, kToolTipTitleByte);
    }
}

void CQuickSlotBar::SetPage(BYTE page)
{
    g_LocalPlayer.PlaySound(kSoundPage);
    // TOGGLE_PAGE flips 0 and 1; any other value is stored as given, and slots show only where
    // index / 5 equals it.
    byPage = page == TOGGLE_PAGE ? static_cast<BYTE>(byPage == 0 ? 1 : 0) : page;
    // Redraws the five controls of the new page from the stored values; calls for hidden-page
    // slots only recheck their values, and may drop items no longer in the bag.
    for (int i = 0; i < SLOT_COUNT; ++i)
        SetSlot(static_cast<BYTE>(i), values[i]);
}

void CQuickSlotBar::SetSelected(BYTE slot, DWORD value)
{
    // mended: a slot number outside the bar selects nothing.
    if (slot < 1 || slot > SLOT_COUNT)
        return;
    int icon = 0;
    // Pet food is shown selected with texture 0.
    if (value == kPetFood1) {
        icon = 0;
    } else if (value < kSelectedArtLimit) {
        // Value 0 (a refused use) finds no row and changes nothing.
        const sIndexRecord* row = g_idxMugongTemplate.Find(static_cast<int>(value));
        if (row == nullptr)
            return;
        icon = row->GetInt(kTemplateIcon);
    } else if (CSkillList::IsRebirthArt(value)) {
        const sIndexRecord* row = g_idxRebirthMugong.Find(static_cast<int>(value), 1);
        if (row == nullptr)
            return;
        icon = row->GetInt(kRebirthIcon);
    } else if (value >= kSelectedItemFirst) {
        // Only the two potions are shown selected, and only while the bag page shown holds a
        // potion or pet food.
        const CItemContainer* bag = g_LocalPlayer.Container(g_LocalPlayer.byInvenPage);
        bool holds = false;
        // Only the bag page currently shown (byInvenPage) is searched, not both pages.
        for (const DWORD type : {kLifePotion, kManaPotion, kPetFood1, kPetFood2})
            holds = holds || FirstOfType(bag, type) != nullptr;
        if (!holds || (value != kLifePotion && value != kManaPotion))
            return;
        // A blank item with only its type set gets the type's icon from LoadItemTypeInfo, even
        // when no copy of it is in the bag.
        sItem blank;
        blank.wTypeId = static_cast<WORD>(value);
        LoadItemTypeInfo(&blank);
        icon = blank.nIconId;
    }
    SetData(ControlId(C::SelectedSlot), QuorGameEngine::UISET_MODE, kModeImage);
    SetData(ControlId(C::SelectedSlot), QuorGameEngine::UISET_TEXTURE, icon);
    // bySelected stays 1-based, with 0 meaning none; GetSelectedValue converts it back.
    bySelected = slot;
    g_LocalPlayer.PlaySound(kSoundSelected);
}

DWORD CQuickSlotBar::GetSelectedValue() const
{
    if (bySelected == 0 || bySelected > SLOT_COUNT)
        return 0;
    // Example: bySelected 3 reads values[2].
    return values[bySelected - 1];
}

int CQuickSlotBar::GetSlotKind(int index) const
{
    if (index < 0 || index >= SLOT_COUNT || values[index] == 0)
        return 0;
    const DWORD value = values[index];
    if (value > ART_LAST)
        return 1;
    // kept: 10000 reports no kind, yet the use paths take it for a martial art.
    return value < ART_LAST ? 2 : -1;
}

int CQuickSlotBar::UseSlot(BYTE index)
{
    // Unlike SetSelected, index is 0-based here; the request carries index + 1.
    if (index >= SLOT_COUNT || values[index] == 0)
        return 0;
    const DWORD value = values[index];
    if (IsItemValue(value))
        UseItemSlot(index);
    else
        SendQuickslotUse(1, value, static_cast<BYTE>(index + 1));
    return 1;
}

void CQuickSlotBar::ClickSlot()
{
    if (g_pUIManager == nullptr)
        return;
    for (int i = 0; i < SLOTS_PER_PAGE; ++i) {
        if (!g_pUIManager->IsMouseOn(WND_MAIN_BAR, SlotControl(i)))
            continue;
        // The page offset turns control i into a value index: on page 1, control 2 is index 7.
        const int index = i + (byPage != 0 ? SLOTS_PER_PAGE : 0);
        const DWORD value = values[index];
        // An empty slot under the mouse does not stop the scan.
        if (value == 0)
            continue;
        if (IsItemValue(value))
            UseItemSlot(static_cast<BYTE>(index));
        else
            SendQuickslotUse(1, value, static_cast<BYTE>(index + 1));
        return;
    }
}

void CQuickSlotBar::UseItemSlot(BYTE index)
{
    if (index >= SLOT_COUNT)
        return;
    const DWORD value = values[index];
    CLocalPlayer& player = g_LocalPlayer;
    if (IsPetFood(value)) {
        const CPetInfo* pet = g_PetManager.GetActivePetInfo();
        // A pet at full life only gets a notice; with no active pet nothing is sent, and the
        // tooltip is still refreshed.
        if (pet != nullptr && pet->wLife == pet->wMaxLife) {
            Notify(Notice::NoNeedToRegenerate);
        } else if (pet != nullptr && g_PetManager.FindPet(pet->dwPetId) != nullptr &&
                   g_WorldObjectTable.Find(MakeObjectKey(pet->dwPetId, OBJ_PET)) != nullptr) {
            BYTE page = 0;
            if (const sItem* food = FindBagItem(value, page)) {
                // Bag pages are 0-based here but 1-based in the request.
                SendItemUseOn(static_cast<BYTE>(page + 1), food->bySlot, food->dwUid, OBJ_PET, pet->dwPetId);
                Notify(Notice::FoodIsProvided);
            } else {
                // With no food left in either page, the slot is emptied.
                SetSlot(index, 0);
            }
        }
        UpdateSlotToolTip(index);
        return;
    }
    // A full character drinks nothing and nothing changes.
    if (((value == kLifePotion || value == kLifePotion2) && player.wLife == player.wMaxLife) ||
        ((value == kManaPotion || value == kManaPotion2) && player.wMana == player.wMaxMana))
        return;
    const DWORD now = timeGetTime();
    // The unsigned difference stays correct when timeGetTime wraps; with dwLastItemUse at 0, the
    // first use passes once the clock is past 500 ms.
    if (now - dwLastItemUse > kItemUseInterval) {
        dwLastItemUse = now;
        BYTE page = 0;
        if (const sItem* item = FindBagItem(value, page))
            SendItemUse(static_cast<BYTE>(page + 1), item->bySlot, item->dwUid);
        else
            SetSlot(index, 0);
    }
    UpdateSlotToolTip(index);
}

int CQuickSlotBar::DropItemOnSlot()
{
    // Only an item carried from the inventory can be registered; anything else returns 0 and
    // leaves the bar unchanged.
    const CHeldItem* held = g_LocalPlayer.pHeldItem.get();
    if (held == nullptr || held->pItem == nullptr || held->pItem->byContainerType != ITEMBOX_INVENTORY ||
        g_pUIManager == nullptr)
        return 0;
    for (int i = 0; i < SLOTS_PER_PAGE; ++i) {
        if (!g_pUIManager->IsMouseOn(WND_MAIN_BAR, SlotControl(i)))
            continue;
        const int index = i + (byPage != 0 ? SLOTS_PER_PAGE : 0);
        // kept: the request names the item by its id while the bar finds items by type.
        SendQuickslotSet(held->pItem->wItemId, static_cast<BYTE>(index + 1));
        return 1;
    }
    return 0;
}
