/*
 * Turns window messages into game actions while the player is in the world: key presses toggle
 * windows, use quick slots and five-elements moves, zoom the camera, take screenshots or pick up
 * the nearest item. ProcessGameInput dispatches by message, and key downs take one of two paths
 * depending on the chat lock. The unlocked path ends in scan-code handling so letter keys follow
 * key position. While the chat lock is on, only a few keys act directly, others move focus to
 * chat, and letter keys are handled from WM_SYSCHAR instead. Space pick-up writes the same target
 * globals that ActOnTarget reads.
 */
#include "shell/GameInput.h"

#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/UIManager.h"
#include "interface/Cursors.h"
#include "interface/InterfaceGlobals.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/WindowToggles.h"
#include "interface/windows/ChatInputWindow.h"
#include "interface/windows/MainBarWindow.h"
#include "requests/Requests.h"
#include "scenes/Scene.h"
#include "scenes/TargetInteraction.h"
#include "shell/ClientGlobals.h"
#include "win32/Window.h"
#include "world/GameCamera.h"
#include "world/PlayerControlState.h"
#include "world/WorldGlobals.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

// The last slot used by a number or F key, already shifted by the page offset.
BYTE g_byLastQuickSlot = 0;
// Time of the last accepted Space press, compared against kPickUpInterval.
DWORD g_dwLastPickUpTime = 0;

namespace {

constexpr int kOwnStore = 11;
constexpr int kSellingTag = 16;
constexpr int kChatLine = ControlId(ChatInputControl::Line);
// The x position the personal store window is moved back to on Escape.
constexpr int kRightColumn = 740;

// Presses closer than this many milliseconds are dropped; for example, presses at 1000 and 1500
// accept only the first.
constexpr DWORD kPickUpInterval = 1000;
// Only items whose edge distance to the own character is under this can be picked up.
constexpr float kPickUpReach = 40.0f;
// Ground items of this type are never picked up by Space.
constexpr WORD kUnpickableItemType = 24000;

// Charge points needed before E sends the release.
constexpr BYTE kChargeToRelease = 5;

// Scan codes of the letter keys, which follow key positions rather than the layout.
enum ScanCode : BYTE {
    SC_MINUS = 12,
    SC_Q = 16,
    SC_W = 17,
    SC_E = 18,
    SC_R = 19,
    SC_U = 22,
    SC_I = 23,
    SC_O = 24,
    SC_P = 25,
    SC_LBRACKET = 26,
    SC_RBRACKET = 27,
    SC_S = 31,
    SC_G = 34,
    SC_H = 35,
    SC_K = 37,
    SC_L = 38,
    SC_SEMICOLON = 39,
    SC_APOSTROPHE = 40,
    SC_GRAVE = 41,
    SC_X = 45,
    SC_C = 46,
    SC_M = 50,
    SC_KEYPAD_PLUS = 78,
};

// Bits 16 to 23 of a key message's lParam hold the scan code; for example, 0x00120001 gives 18,
// SC_E.
BYTE ScanCodeOf(LPARAM lParam)
{
    return static_cast<BYTE>((static_cast<std::uintptr_t>(lParam) >> 16) & 0xFF);
}

bool ShiftHeld()
{
    // The high bit of GetKeyState is set while the key is down.
    return (GetKeyState(VK_SHIFT) & 0x8000) != 0;
}

// Keys that open the store-blocked windows.
bool StoreBlocked(BYTE scan)
{
    switch (scan) {
    case SC_Q:
    case SC_R:
    case SC_O:
    case SC_P:
    case SC_G:
    case SC_K:
    case SC_L:
    case SC_SEMICOLON:
    case SC_APOSTROPHE:
    case SC_C: return true;
    default: return false;
    }
}

void UseQuickSlot(int slot)
{
    CQuickSlotBar* bar = g_LocalPlayer.pQuickSlotBar.get();
    if (bar == nullptr)
        return;
    // Page 1 or higher shifts number keys by five, so key '3' uses slot 2, or slot 7 on a later
    // page.
    if (bar->byPage >= 1)
        slot += 5;
    g_byLastQuickSlot = static_cast<BYTE>(slot);
    bar->UseSlot(static_cast<BYTE>(slot));
}

// [ and ]: the neighbouring slot of the selected one, held within the bar's ten.
void StepQuickSlot(int step)
{
    CQuickSlotBar* bar = g_LocalPlayer.pQuickSlotBar.get();
    if (bar == nullptr)
        return;
    // The sum is clamped to 1..SLOT_COUNT and one is then taken off; for example, selected 0 with
    // step -1 gives -1, which clamps to 1 and uses slot 0.
    int slot = static_cast<int>(bar->bySelected) + step;
    if (slot < 1)
        slot = 1;
    if (slot > CQuickSlotBar::SLOT_COUNT)
        slot = CQuickSlotBar::SLOT_COUNT;
    bar->UseSlot(static_cast<BYTE>(slot - 1));
}

void ToggleHelpGuide()
{
    if (g_pUIManager == nullptr)
        return;
    if (g_pUIManager->IsShow(WND_HELP_GUIDE, -1))
        g_LocalPlayer.CloseWindow(WND_HELP_GUIDE);
    else
        g_LocalPlayer.OpenWindow(WND_HELP_GUIDE);
}

void ReleaseFiveElementsWhenCharged()
{
    // Needs both at least kChargeToRelease points and the ready flag exactly 1.
    if (g_LocalPlayer.byChargePoints >= kChargeToRelease && g_LocalPlayer.bChargeReady == 1)
        SendFiveElementsRelease();
}

void Zoom(int bIn)
{
    // A locked camera ignores both the wheel and the W and S keys.
    if (g_bCameraLocked == 0)
        g_GameCamera.Zoom(bIn);
}

// The letter keys by scan code; minus and keypad plus only as plain key presses.
void OnScanCode(BYTE scan, bool plainKey)
{
    CLocalPlayer& player = g_LocalPlayer;
    // With the own store open, the blocked keys do nothing at all.
    if (player.bStoreOpen != 0 && StoreBlocked(scan))
        return;
    if (player.Container(kSellingTag) != nullptr && (StoreBlocked(scan) || scan == SC_I)) {
        ShrinkChatLog();
        return;
    }
    switch (scan) {
    case SC_MINUS:
        // Minus and keypad plus act only from WM_KEYDOWN, because WM_SYSCHAR passes plainKey
        // false.
        if (plainKey)
            SendFiveElementsStop();
        break;
    case SC_Q: ToggleQuestWindow(); break;
    case SC_W: Zoom(1); break;
    case SC_R: ToggleCommunityWindow(1); break;
    case SC_U: ToggleGatheringWindow(); break;
    case SC_I: ToggleInventoryWindow(); break;
    case SC_O: ToggleOptionWindow(); break;
    case SC_P: ToggleCommunityWindow(0); break;
    case SC_LBRACKET: StepQuickSlot(-1); break;
    case SC_RBRACKET: StepQuickSlot(1); break;
    case SC_S: Zoom(0); break;
    case SC_G: ToggleCommunityWindow(2); break;
    case SC_H: ToggleMainBar(); break;
    case SC_K: ToggleSkillWindow(1); break;
    case SC_L: ToggleSkillWindow(2); break;
    case SC_SEMICOLON: ToggleSkillWindow(3); break;
    case SC_GRAVE:
        if (player.pQuickSlotBar)
            player.pQuickSlotBar->SetPage(CQuickSlotBar::TOGGLE_PAGE);
        break;
    case SC_X: ToggleExitMenu(); break;
    case SC_C: ToggleStatusWindow(); break;
    case SC_M: player.ToggleBigMap(0); break;
    case SC_KEYPAD_PLUS:
        // Each press raises the clearance that InitGame sets to 4.0 by 0.01.
        if (plainKey)
            g_fCameraClearance += 0.01f;
        break;
    default: break;
    }
}

void OnKeyDownChatLocked(int key)
{
    // Control alone does not move focus to chat.
    if (key == VK_CONTROL)
        return;
    if (key == VK_ESCAPE) {
        OnEscapeKey();
        return;
    }
    // F1 to F5 use slots 0 to 4 unless Shift is held; Shift with an F key falls through to
    // focusing chat.
    if (key >= VK_F1 && key <= VK_F1 + 4 && !ShiftHeld()) {
        UseQuickSlot(key - VK_F1);
        return;
    }
    if (key == VK_F12 && !ShiftHeld()) {
        ToggleHelpGuide();
        return;
    }
    if (key == VK_OEM_3 && !ShiftHeld()) {
        if (g_LocalPlayer.pQuickSlotBar)
            g_LocalPlayer.pQuickSlotBar->SetPage(CQuickSlotBar::TOGGLE_PAGE);
        return;
    }
    // Any other key focuses the chat window and then its line, unless a field is already being
    // edited.
    if (g_pUIManager != nullptr && !g_pUIManager->IsOnEditing()) {
        g_pUIManager->SetFocus(WND_CHAT_INPUT, -1);
        g_pUIManager->SetFocus(WND_CHAT_INPUT, kChatLine);
    }
}

void OnKeyDownUnlocked(int key, BYTE scan)
{
    CUIManager* ui = g_pUIManager;
    CLocalPlayer& player = g_LocalPlayer;
    // While a field is edited the keys belong to it, and Escape only releases the chat focus;
    // nothing reaches scan-code handling.
    if (ui != nullptr && ui->IsOnEditing()) {
        if (key == VK_ESCAPE) {
            ui->SetReleaseFocus(WND_CHAT_INPUT, -1);
            ui->SetReleaseFocus(WND_CHAT_INPUT, kChatLine);
        }
        return;
    }
    switch (key) {
    case VK_TAB:
        // Tab only flags the size toggle, and only while the big map is open.
        if (player.bBigMapOpen != 0)
            player.bMapSizeToggle = 1;
        break;
    case VK_RETURN: FocusChatInput(); break;
    case VK_ESCAPE:
        OnEscapeKey();
        // After the usual Escape handling, an open own store is put back at the right column and
        // its container reactivated.
        if (player.bStoreOpen != 0 && ui != nullptr) {
            ui->SetPosition(WND_PERSONAL_STORE, kRightColumn, 0);
            if (CItemContainer* store = player.Container(kOwnStore))
                store->Activate();
        }
        break;
    case VK_SPACE: PickUpNearestItem(); break;
    case '1':
    case '2':
    case '3':
    case '4':
    case '5': UseQuickSlot(key - '1'); break;
    case '6':
    case '7':
    case '8':
    // Keys '6' to '9' send five-elements moves 1 to 4, and '0' sends 5.
    case '9': SendFiveElementsUse(static_cast<BYTE>(key - '5')); break;
    case '0': SendFiveElementsUse(5); break;
    case 'E': ReleaseFiveElementsWhenCharged(); break;
    case VK_F1:
        if (!ShiftHeld())
            ToggleHelpGuide();
        break;
    // The next frame whose update renders takes the screenshot and clears the flag.
    case VK_SCROLL: g_bScreenShot = 1; break;
    default: break;
    }
    // Each key down that reached the switch is also handled by scan code, so one press can act on
    // both paths.
    OnScanCode(scan, true);
}

} // namespace

void PickUpNearestItem()
{
    const DWORD now = QuorGameEngine::g_dwCurTime;
    if (now - g_dwLastPickUpTime < kPickUpInterval)
        return;
    // The time is stored before the search, so a press that finds nothing still blocks presses for
    // the next second.
    g_dwLastPickUpTime = now;
    const CCharacter* self = g_pMyCharEntry != nullptr ? g_pMyCharEntry->pObject : nullptr;
    if (self == nullptr)
        return;
    // Starting at the reach means only strictly closer items qualify, and on ties the first one
    // found is kept.
    float best = kPickUpReach;
    const CWorldObjectEntry* nearest = nullptr;
    for (const auto& [key, entry] : g_WorldObjectTable.GetEntries()) {
        const CCharacter* object = entry->pObject;
        // Only objects of kind OBJ_ITEM yield item data; all others get null and are skipped.
        const sItem* item =
            object != nullptr && object->byKind == OBJ_ITEM ? object->UserData<const sItem>(FreeItemData) : nullptr;
        if (item == nullptr || item->wTypeId == kUnpickableItemType)
            continue;
        const float distance = object->GetEdgeDistance(self->vPos);
        if (distance < best) {
            best = distance;
            nearest = entry;
        }
    }
    // With nothing in reach no older target is acted on.
    if (nearest == nullptr)
        return;
    // The item becomes the target with approach on and attack and hold repeat off; ActOnTarget(0)
    // then walks toward it or acts at once.
    g_dwTargetId = nearest->dwId;
    g_nTargetKind = OBJ_ITEM;
    g_bApproachTarget = 1;
    g_bAutoAttack = 0;
    g_bHoldRepeat = 0;
    ActOnTarget(0);
}

int ProcessGameInput(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETCURSOR: ApplyCursor(); break;
    // Any positive wheel delta zooms in; zero or a negative delta zooms out.
    case WM_MOUSEWHEEL: Zoom(GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? 1 : 0); break;
    case WM_KEYDOWN:
        // Outside the world key downs are ignored, while cursor and wheel messages are still
        // handled.
        if (g_bInWorld == 0)
            break;
        if (g_LocalPlayer.bChatLock != 0)
            OnKeyDownChatLocked(static_cast<int>(wParam));
        else
            OnKeyDownUnlocked(static_cast<int>(wParam), ScanCodeOf(lParam));
        break;
    case WM_SYSCHAR:
        // System characters count only while chat is locked: E releases the charge, then the scan
        // code is handled with plainKey false.
        if (g_LocalPlayer.bChatLock == 0)
            break;
        if (ScanCodeOf(lParam) == SC_E)
            ReleaseFiveElementsWhenCharged();
        OnScanCode(ScanCodeOf(lParam), false);
        break;
    default: break;
    }
    // Returns 0 whatever was handled.
    return 0;
}
