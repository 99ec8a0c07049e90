// A press on an item slot: the left press picks the item up or repairs it, the right press uses
// a bag item or buys from a shop by double click.
#include <cstdint>
#include <optional>

#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/UIManager.h"
#include "data/GameText.h"
#include "interface/Cursors.h"
#include "interface/HeldItem.h"
#include "interface/InterfaceGlobals.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/ItemRuleSupport.h"
#include "interface/LocalPlayer.h"
#include "interface/NoticeKinds.h"
#include "interface/Notices.h"
#include "interface/WindowIds.h"
#include "interface/WindowToggles.h"
#include "interface/windows/AmountWindow.h"
#include "interface/windows/InventoryWindow.h"
#include "interface/windows/MailWindows.h"
#include "requests/Requests.h"
#include "win32/Clock.h"
#include "win32/Window.h"
#include "world/NpcInfo.h"
#include "world/PetManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

using namespace item_rules;
using QuorGameEngine::QuorInput::g_ptMouse;

namespace {

// The equipment slots of the clothes and the hat; a hat needing a class above 250 goes over
// the clothes.
constexpr int kClothesSlot = 1;
constexpr int kHatSlot = 2;
constexpr BYTE kSpecialReqClass = 250;

// A second click on the same slot within 1100 ms counts as a double click in ItemClickAction. A
// first click that comes less than 810 ms after the last recorded one is not recorded at all. The
// value 255 marks that no slot is waiting for its second click.
constexpr DWORD kDoubleClickMs = 1100;
constexpr DWORD kClickPauseMs = 810;
constexpr BYTE kNoSlot = 255;

// The value every combo entry carries.
constexpr int kComboEntryValue = 964;
// Passed as the first argument of MakePopComboMenu; the menus open at the bottom-right corner of
// the clicked slot.
constexpr int kComboWidth = 100;

// Played in place of the pick-up sound when the fanfare item is used.
constexpr int kUseSound = 50001928;
constexpr WORD kFanfareItem = 20513;
constexpr WORD kRelationEndItem = 20850;
constexpr BYTE kPortalClass = 22;
constexpr BYTE kPortalCharmSubClass = 1;
constexpr BYTE kLotteryClass = 27;
constexpr BYTE kRebirthClass = 31;
constexpr BYTE kUseKindClass = 32;
constexpr WORD kBankBookUse = 6;

// Window controls the click actions fill.
constexpr int kMoneyInputDeposit = 6;
constexpr int kMoneyInputWithdrawals = 1;
constexpr int kHornTitle = 1;
constexpr int kHornLine = 2;
constexpr int kCharmZone = 3;
constexpr int kCharmCell = 4;

bool IsPetSeal(WORD typeId)
{
    return typeId == 9200 || (typeId >= 9210 && typeId <= 9215);
}

bool IsPetSealScroll(WORD itemId)
{
    return (itemId >= 20503 && itemId <= 20506) || (itemId >= 20603 && itemId <= 20606);
}

bool IsRepairItem(WORD typeId)
{
    switch (typeId) {
    case 10300:
    case 10301:
    case 31013:
    case 10302:
    case 10303:
    case 10304: return true;
    default: return false;
    }
}

// A subset of the repair items: using one of these sets bRepairNoCost, which hides the repair cost
// line in the tooltip.
bool RepairsForNothing(WORD typeId)
{
    return typeId == 31013 || typeId == 10304 || typeId == 10302 || typeId == 10303;
}

bool IsMovementScroll(WORD typeId)
{
    return typeId == 10000 || typeId == 10001;
}

// The horn's title by its use kind; null for a kind that is no horn.
const char* HornTitle(WORD useKind)
{
    switch (useKind) {
    case 2: return "Small Hornpipe";
    case 3: return "Midium Hornpipe";
    case 4: return "Large Hornpipe";
    case 8: return "";
    default: return nullptr;
    }
}

// Only reached for NPC types 1 to 4, because NpcTakesClass accepts every class for any other type,
// so the default branch answers type 4.
Notice RepairRefusal(BYTE npcType)
{
    switch (npcType) {
    case 1: return Notice::RepairOnlyWeapons;
    case 2: return Notice::RepairOnlyClothes;
    case 3: return Notice::RepairOnlyShoesAndHats;
    default: return Notice::RepairOnlyRingsAndNecklaces;
    }
}

// The high bit of the GetAsyncKeyState result is set while the key is down at the time of the
// call.
bool CtrlHeld()
{
    return (static_cast<unsigned>(GetAsyncKeyState(VK_CONTROL)) & 0x8000u) != 0;
}

// Stores the item's request location (bag page + 1, as Location gives for bag items), its slot and
// its uid, so a later request such as the repair by item in PickUpItem can name it.
void SetPendingItem(const sItem& item, BYTE slot)
{
    g_LocalPlayer.byPendingItemPage = static_cast<BYTE>(item.byPage + 1);
    g_LocalPlayer.byPendingItemSlot = slot;
    g_LocalPlayer.dwPendingItemUid = item.dwUid;
}

// The rect starts inverted (right < left), so a region that GetRegionData leaves unfilled fails
// the right >= left test instead of matching the mouse.
bool MouseOnControl(int wnd, int control)
{
    if (g_pUIManager == nullptr)
        return false;
    RECT rect{-1, -1, -2, -2};
    g_pUIManager->GetRegionData(wnd, control, rect);
    return rect.right >= rect.left && IsPointInRect({static_cast<int>(rect.left), static_cast<int>(rect.top),
                                                     static_cast<int>(rect.right), static_cast<int>(rect.bottom)},
                                                    g_ptMouse);
}

// A slot without a pet gives the text "Empty" and, through PetEnabled, a disabled entry, so the
// pet menu always lists three entries.
const char* PetName(int index)
{
    const CPetInfo* pet = g_PetManager.GetPetInfoAt(index);
    return pet != nullptr ? pet->strName.c_str() : "Empty";
}

int PetEnabled(int index)
{
    return g_PetManager.GetPetInfoAt(index) != nullptr ? 1 : 0;
}

} // namespace

// Returns 1 when the press is taken by this container and 0 when it is not. Nothing happens while
// the player is dead or warping, or when there is no held-item object. With the general cursor the
// press picks up; with the repair cursor it repairs; any other cursor kind returns 0.
int CItemContainer::PickUpItem()
{
    CLocalPlayer& player = g_LocalPlayer;
    CHeldItem* held = player.pHeldItem.get();
    if (player.bDead != 0 || player.bWarping != 0 || held == nullptr)
        return 0;
    if (g_nCursorKind == CURSOR_GENERAL) {
        if (byType == ITEMBOX_EQUIP && GetItem(kClothesSlot) != nullptr && GetItem(kHatSlot) != nullptr &&
            GetItem(kHatSlot)->byReqClass > kSpecialReqClass && vecSlotRects[kHatSlot] &&
            IsPointInRect(*vecSlotRects[kHatSlot], g_ptMouse)) {
            Notify(Notice::PutDownClothesBeforeHat);
            return 1;
        }
        const int hit = SlotUnderMouse();
        if (hit >= 0) {
            const auto slot = static_cast<BYTE>(hit);
            sItem* item = vecItems[slot];
            switch (byType) {
            // Trade, imbue and refine boxes take the press without picking anything up; only the
            // own trade box says why.
            case ITEMBOX_TRADE_MINE: Notify(Notice::TradeItemsCannotMove); return 1;
            case ITEMBOX_TRADE_OTHER:
            case ITEMBOX_IMBUE:
            case ITEMBOX_REFINE: return 1;
            default: break;
            }
            int show = 1;
            // Ctrl opens the amount window for a countable stack of more than one in the bag, or
            // for a single piece in a shop, and the item is then held with show set to 0.
            const bool splits =
                (byType == ITEMBOX_INVENTORY && item->nCount > 1) || (byType == ITEMBOX_NPC_TRADE && item->nCount == 1);
            if (IsCountable(*item) && CtrlHeld() && splits) {
                player.OpenWindow(WND_AMOUNT, AMOUNT_ITEM_COUNT);
                show = 0;
            }
            held->HoldItem(item, show);
            // The item keeps the slot it came from, recorded before the grid entry is removed
            // below.
            item->bySlot = slot;
            // A shop's goods stay in its grid.
            if (byType != ITEMBOX_NPC_TRADE)
                RemoveItem(slot, false);
            player.PlaySound(kPickUpPressSound);
            return 1;
        }
        // A press on the bag's money area, not on a slot, clears the amount edit and opens the
        // amount window in money mode.
        if (byType == ITEMBOX_INVENTORY && MouseOnControl(WND_INVENTORY, ControlId(InventoryControl::MoneyArea))) {
            ClearAmountEdit();
            player.OpenWindow(WND_AMOUNT, AMOUNT_MONEY);
            return 1;
        }
        return 0;
    }
    if (g_nCursorKind != CURSOR_REPAIR)
        return 0;
    const int hit = SlotUnderMouse();
    if (hit < 0)
        return 0;
    const auto slot = static_cast<BYTE>(hit);
    const sItem& item = *vecItems[slot];
    if (byType != ITEMBOX_INVENTORY && byType != ITEMBOX_EQUIP)
        return 1;
    // Items already at or above their maximum durability are not sent, but the press still counts
    // as taken.
    if (item.wDurability >= item.wMaxDurability)
        return 1;
    const BYTE location = Location(item);
    // bRepairMode is set when a repair item is used from the bag in ItemClickAction. The request
    // then names that pending item as the tool and this item as the target, with no NPC involved.
    if (player.bRepairMode != 0) {
        SendItemRepairByItem(player.dwPendingItemUid, player.byPendingItemPage, player.byPendingItemSlot, item.dwUid,
                             location, slot);
        return 1;
    }
    // Without the NPC object in the world the press is not taken. When the object exists but has
    // no NPC record, the press is taken and nothing is sent.
    const CCharacter* npc = DealtWithNpc();
    if (npc == nullptr)
        return 0;
    const sNpcInfo* record = NpcRecord(npc);
    if (record == nullptr)
        return 1;
    const BYTE npcType = record->byNpcType;
    // Example: an NPC of type 2 refuses an item of class 1 and notifies that it repairs only
    // clothes.
    if (!NpcTakesClass(npcType, item.byClass)) {
        Notify(RepairRefusal(npcType));
        return 1;
    }
    // mended: the reply finds the repaired item by the location and slot noted here, for the
    // bag too.
    player.byPendingItemPage = location;
    player.byPendingItemSlot = slot;
    SendItemRepair(item.dwUid, location, slot);
    return 1;
}

// Handles a right press. In the bag it uses the item under the mouse; in an NPC shop or a visited
// store it buys on a double click. Many use paths return 0 even after acting.
int CItemContainer::ItemClickAction()
{
    CLocalPlayer& player = g_LocalPlayer;
    CHeldItem* held = player.pHeldItem.get();
    if (byType == ITEMBOX_INVENTORY) {
        // While the own store is open, every bag use is refused, whatever the cursor.
        if (player.bStoreOpen != 0) {
            Notify(Notice::CannotUseWhileStoreOpen);
            return 1;
        }
        if (g_nCursorKind != CURSOR_GENERAL || player.bDead != 0 || player.bWarping != 0)
            return 0;
        const int hit = SlotUnderMouse();
        if (hit < 0)
            return 0;
        const auto slot = static_cast<BYTE>(hit);
        sItem& item = *vecItems[slot];
        const auto page = static_cast<BYTE>(item.byPage + 1);
        const sRect rect = *vecSlotRects[slot];
        // Entries are passed as triples of enabled flag, value and text, so the entry count is the
        // argument count divided by 3. For example, the bank menu's six arguments give two
        // entries.
        auto combo = [&rect](int menu, auto... entries) {
            if (g_pUIManager != nullptr)
                g_pUIManager->MakePopComboMenu(kComboWidth, rect.right, rect.bottom, menu,
                                               static_cast<BYTE>(sizeof...(entries) / 3), entries...);
        };

        if (IsPetSeal(item.wTypeId)) {
            // A seal that holds a pet is released by request. An empty seal lists the tamed pets
            // to choose from and remembers the seal's uid for the choice.
            if (item.dwSealedPetId != 0) {
                SendPetUnseal(page, slot);
            } else {
                const std::size_t pets = g_PetManager.GetPetCount();
                if (pets == 0) {
                    Notify(Notice::NoTamedPet);
                    player.PlaySound(kPickUpSound);
                    return 1;
                }
                // The menu has room for three pets only, so with more pets the press just plays
                // the sound.
                if (pets > 3) {
                    player.PlaySound(kPickUpSound);
                    return 1;
                }
                combo(WND_COMBO_PET_SELECT, PetEnabled(0), kComboEntryValue, PetName(0), PetEnabled(1),
                      kComboEntryValue, PetName(1), PetEnabled(2), kComboEntryValue, PetName(2));
                player.dwSealItemUid = item.dwUid;
            }
            player.PlaySound(kPickUpSound);
            return 0;
        }

        // A seal scroll offers only the first pet; the other two entries are disabled. This path
        // does not return, so the checks below still run on the same item.
        if (IsPetSealScroll(item.wItemId) && g_PetManager.GetPetCount() > 0) {
            combo(WND_COMBO_PET_SEAL, 1, kComboEntryValue, PetName(0), 0, kComboEntryValue, "Empty", 0,
                  kComboEntryValue, "Empty");
            player.dwSealItemUid = item.dwUid;
        }
        if (item.wItemId == kRelationEndItem) {
            SetPendingItem(item, slot);
            NoticeAtMouse(NOTICE_TEXT_RELATION_END_CHOOSE, NOTICE_RELATION_END_CHOOSE, NOTICE_STYLE_RELATION_KIND);
            return 1;
        }
        // A bank book fills both lines of the money input window as its menu opens; the item's
        // durability is the count of withdrawals left.
        if (item.byClass == kUseKindClass && item.wUseKind == kBankBookUse) {
            player.byMoneyItemPage = page;
            player.byMoneyItemSlot = slot;
            player.dwMoneyItemUid = item.dwUid;
            combo(WND_COMBO_BANK, 1, kComboEntryValue, "Deposit", 1, kComboEntryValue, "Withdraw");
            QuorGameEngine::sString text;
            FormatString(&text, "Deposit Amount: %s", FormatNumberComma(item.dwOptionValue).c_str());
            SetText(WND_MONEY_INPUT, kMoneyInputDeposit, text.c_str());
            FormatString(&text, "Number of withdrawals you can make: %d ", item.wDurability);
            SetText(WND_MONEY_INPUT, kMoneyInputWithdrawals, text.c_str());
        }
        if (item.byClass == kLotteryClass) {
            SetPendingItem(item, slot);
            const BYTE state = item.byLotteryState;
            // Example: state 0 or 5 enables only the check entry. State 2 with a nonzero prize
            // enables only the claim entry. State 4 enables neither.
            const int check = state == 0 || state > 4 ? 1 : 0;
            const int claim = state >= 1 && state <= 3 && item.dwLotteryPrize != 0 ? 1 : 0;
            combo(WND_COMBO_PRIZE_MONEY, check, kComboEntryValue, "Check the winner.", claim, kComboEntryValue,
                  "Receive the prize money.");
        }
        // Using a repair item only arms the repair: the cursor becomes the repair cursor, and the
        // next press on an item in PickUpItem sends the repair naming this item.
        if (IsRepairItem(item.wTypeId)) {
            SetCursorKind(CURSOR_REPAIR);
            player.bRepairMode = 1;
            SetPendingItem(item, slot);
            if (RepairsForNothing(item.wTypeId))
                player.bRepairNoCost = 1;
            return 0;
        }
        // A horn opens the shout window unless the portal charm window is showing; the charm path
        // below likewise returns while the shout window shows.
        if (const char* horn = HornTitle(item.wUseKind); horn != nullptr && !Shows(WND_PORTAL_CHARM)) {
            SetText(WND_HORNPIPE, kHornTitle, horn);
            player.byPendingItemPage = page;
            player.byPendingItemSlot = slot;
            // mended: the shout window sends the shout kind of this horn.
            player.nPendingChoice = item.wUseKind;
            player.OpenWindow(WND_HORNPIPE);
            if (g_pUIManager != nullptr)
                g_pUIManager->SetPostMsg(0);
            SetText(WND_HORNPIPE, kHornLine, "");
            Focus(WND_HORNPIPE, kHornLine);
            return 1;
        }
        // Positions are stored at four times the shown cell, so a recall point of 400, 800 shows
        // as 100, 200. A charm with both coordinates zero counts as having no point.
        if (item.byClass == kPortalClass && item.bySubClass == kPortalCharmSubClass) {
            if (Shows(WND_HORNPIPE))
                return 0;
            SetText(WND_PORTAL_CHARM, kCharmZone,
                    item.dwRecallMapId != 0 ? GetZoneName(static_cast<int>(item.dwRecallMapId))
                                            : "No location is recorded.");
            QuorGameEngine::sString cell;
            FormatString(&cell, "%d, %d", item.wRecallX / 4, item.wRecallZ / 4);
            SetText(WND_PORTAL_CHARM, kCharmCell, cell.c_str());
            SetPendingItem(item, slot);
            player.bCharmHasPoint = item.wRecallX != 0 || item.wRecallZ != 0 ? 1 : 0;
            CloseAllWindows();
            player.OpenWindow(WND_PORTAL_CHARM);
            return 0;
        }
        // Other portal items are refused while portals are not allowed. The notice depends on
        // whether the character is in a party fight.
        if (item.byClass == kPortalClass && player.bPortalAllowed == 0) {
            Notify(InPartyFight() ? Notice::CannotMoveInPartyFight : Notice::CannotMoveWithEventItems);
            return 0;
        }
        // A movement scroll is refused at zero life. Otherwise it sets the warping flag, closes
        // the windows and the selling-tag window, then falls through to send the use.
        if (IsMovementScroll(item.wTypeId)) {
            if (player.wLife == 0) {
                Notify(Notice::CannotMoveLowHealth);
                return 0;
            }
            Notify(Notice::UnableToMoveToTheArea);
            // kept: the flag is set before the use is sent; when the gate holds the use back
            // no warp comes to clear it.
            player.bWarping = 1;
            CloseAllWindows();
            if (player.Container(16) != nullptr)
                player.CloseItemWindow(ITEMBOX_SELLING_TAG, 0);
        } else if (item.wUseKind == MAIL_ITEM_USE_KIND) {
            g_MailManager.OpenWithPigeon(page, slot, item.wItemId);
            return 0;
        }
        // The item may be gone once the windows closed: read it again.
        const sItem* used = vecItems[slot];
        if (used == nullptr)
            return 0;
        if (used->wItemId == kFanfareItem)
            player.PlaySound(kUseSound);
        // The pending location and slot, and the slot's bottom-right corner in nMenuX and nMenuY,
        // are kept before the use is sent.
        player.byPendingItemPage = page;
        player.byPendingItemSlot = slot;
        player.nMenuX = rect.right;
        player.nMenuY = rect.bottom;
        SendItemUse(page, slot, used->dwUid);
        // A rebirth item sends a rebirth request right after the use request.
        if (used->byClass == kRebirthClass) {
            SetPendingItem(*used, slot);
            SendRebirth(page, slot, used->dwUid);
        }
        if (used->wItemId != kFanfareItem)
            player.PlaySound(kPickUpSound);
        return 0;
    }

    // Outside the bag only the NPC shop and visited stores react. A press on no slot, or without a
    // held-item object, is taken with no effect.
    if (byType != ITEMBOX_NPC_TRADE && byType != ITEMBOX_STORE_VISIT)
        return 0;
    const int hit = SlotUnderMouse();
    if (hit < 0 || held == nullptr)
        return 1;
    const auto slot = static_cast<BYTE>(hit);
    sItem* item = vecItems[slot];
    const DWORD now = timeGetTime();
    // Unsigned subtraction keeps the interval right across a timeGetTime wrap.
    const DWORD since = now - player.dwLastClickTime;
    // g_bDoubleClickDone stops a third quick click from buying again; it is cleared only when a
    // new first click is recorded below.
    if (player.byLastClickSlot == slot && since <= kDoubleClickMs && g_bDoubleClickDone == 0) {
        player.byLastClickSlot = kNoSlot;
        g_bDoubleClickDone = 1;
        held->HoldItem(item, 1);
        item->bySlot = slot;
        // The whole stack is bought: the buy amount is the item's full count.
        item->nBuyAmount = static_cast<DWORD>(item->nCount);
        if (byType == ITEMBOX_NPC_TRADE) {
            // A zero price limit means no limit. Otherwise only goods cheaper than the limit are
            // bought, and dearer ones raise the sell-protected notice.
            if (player.dwTradePriceLimit == 0 || item->dwPrice < player.dwTradePriceLimit)
                SendNpcBuy(player.dwMenuTargetId, item->wItemId, static_cast<DWORD>(item->nCount), player.byShopTab,
                           slot, static_cast<BYTE>(player.byInvenPage + 1), kNoSlot);
            else
                NoticeAtMouse(NOTICE_TEXT_SELL_PROTECTED, NOTICE_SELL_PROTECTED);
        } else {
            // A visited store only asks for confirmation here, naming the item and its price; no
            // target slot is set.
            held->byTargetSlot = kNoSlot;
            QuorGameEngine::sString text;
            FormatString(&text, NOTICE_TEXT_STORE_BUY, item->strName.c_str(), FormatNumberComma(item->dwPrice).c_str());
            NoticeAtMouse(text.c_str(), NOTICE_STORE_BUY);
        }
        return 1;
    }
    // A first click under 810 ms after the last recorded one is ignored and does not restart the
    // timer. For example, a click on slot A and then on slot B 500 ms later leaves A waiting.
    if (since < kClickPauseMs)
        return 1;
    g_bDoubleClickDone = 0;
    player.byLastClickSlot = slot;
    player.dwLastClickTime = now;
    return 1;
}
