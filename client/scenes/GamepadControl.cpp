/*
 * Handles the game pad each frame for the local player. Lock-on picks the nearest lockable object
 * from the world object table while the lock button is held. With attack also held, it writes the
 * target globals and acts on the locked object through ActOnTarget. The potion buttons look
 * through the first two container pages for given item types and send an item-use request. Low
 * life makes the pad rumble, more often as life falls. The menu shows or hides the menu and system
 * bars, keeps the cursor on the highlighted entry and runs that entry on attack. While open it
 * uses up the selection presses that CycleGamepadSkillSlot would otherwise read to step through
 * the martial-art quick slots.
 */
#include "scenes/GamepadControl.h"

#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/UIManager.h"
#include "data/ClientApp.h"
#include "interface/InterfaceGlobals.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/QuickSlotBar.h"
#include "interface/WindowIds.h"
#include "interface/WindowToggles.h"
#include "requests/Requests.h"
#include "scenes/PlayerControl.h"
#include "scenes/TargetInteraction.h"
#include "win32/Window.h"
#include "world/PlayerControlState.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace QuorInput = QuorGameEngine::QuorInput;

int g_bPadMenuOpen = 0;
int g_nPadMenuItem = 0;
int g_nPadSkillSlot = 0;
DWORD g_dwLastRumble = 0;

namespace {

constexpr float kLockReach = 40.0f;
// Above kLockReach, so any object within reach beats this starting value.
constexpr float kNoLock = 1000.0f;
constexpr int kMartialArtSlot = 2;

// Shows or hides the menu bar and the system bar together; does nothing while the UI manager does
// not exist.
void ShowBars(bool show)
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    for (int wnd : {WND_MENU_BAR, WND_SYSTEM_BAR}) {
        if (show)
            ui->Show(wnd, -1);
        else
            ui->Hide(wnd, -1);
    }
}

// The menu's last entry: hides the bars, clears the open flag and posts WM_CLOSE to the main
// window, so the exit goes through the window's own close handling on a later message.
void ExitFromMenu()
{
    ShowBars(false);
    g_bPadMenuOpen = 0;
    PostMessageA(g_ClientApp.hWnd, WM_CLOSE, 0, 0);
}

DWORD Now()
{
    return QuorGameEngine::g_dwCurTime;
}

// The first item of the types in page 0, then page 1 (each page by the types' order) used;
// the type used, or 0.
WORD UseFirstPotion(WORD first, WORD second)
{
    for (int page = 0; page < 2; ++page) {
        CItemContainer* container = g_LocalPlayer.pContainer[page];
        if (container == nullptr)
            continue;
        // Page order comes before type order: a second-type item on page 0 is used before a
        // first-type item on page 1.
        for (WORD type : {first, second}) {
            if (const sItem* item = container->FindItemByType(type)) {
                // The request takes the page counted from 1, so an item with byPage 0 is sent as
                // page 1, together with its slot and unique id.
                SendItemUse(static_cast<BYTE>(item->byPage + 1), item->bySlot, item->dwUid);
                return type;
            }
        }
    }
    return 0;
}

// Up to five steps through the quick slots until a martial art, which is used.
void StepToMartialArt(int step)
{
    CQuickSlotBar* bar = g_LocalPlayer.pQuickSlotBar.get();
    if (bar == nullptr)
        return;
    // There are kPadSkillSlots tries, one per slot, so with no martial art the selection goes a
    // full circle and ends where it started.
    for (int i = 0; i < kPadSkillSlots; ++i) {
        // Adding kPadSkillSlots keeps the sum non-negative for a step of -1: from slot 0, (0 - 1 +
        // 5) % 5 = 4.
        g_nPadSkillSlot = (g_nPadSkillSlot + step + kPadSkillSlots) % kPadSkillSlots;
        if (bar->GetSlotKind(g_nPadSkillSlot) == kMartialArtSlot) {
            bar->UseSlot(static_cast<BYTE>(g_nPadSkillSlot));
            return;
        }
    }
}

} // namespace

// The index into this table is g_nPadMenuItem, and the first field is the cursor x for that entry.
// Entries marked true do nothing while the player's own store is open.
const sPadMenuEntry g_PadMenu[kPadMenuEntries] = {
    {62, [] { ToggleInventoryWindow(); }, false},
    {96, [] { ToggleStatusWindow(); }, true},
    {130, [] { ToggleSkillWindow(1); }, true},
    {163, [] { ToggleCommunityWindow(0); }, true},
    {198, [] { ToggleQuestWindow(); }, true},
    {232, [] { ToggleGatheringWindow(); }, true},
    {271, [] { g_LocalPlayer.ToggleBigMap(1); }, false},
    {306, [] { g_LocalPlayer.OpenWindow(WND_HELP_GUIDE); }, false},
    {340, [] { ToggleOptionWindow(); }, true},
    {374, ExitFromMenu, false},
};

void FindNearestLockTarget(CCharacter* me)
{
    // Cleared first, so with no player, or no candidate in reach, nothing is locked.
    g_pPadLockEntry = nullptr;
    if (me == nullptr)
        return;
    float best = kNoLock;
    for (const auto& [key, entry] : g_WorldObjectTable.GetEntries()) {
        CCharacter* object = entry->pObject;
        if (object == nullptr)
            continue;
        const BYTE kind = object->byKind;
        // Ground items and NPCs qualify in any state; monsters only while not in their dying
        // action.
        const bool lockable =
            kind == OBJ_ITEM || kind == OBJ_NPC || (kind == OBJ_MONSTER && object->nAction != kActionDying);
        if (!lockable)
            continue;
        const float distance = object->GetEdgeDistance(me->vPos);
        // A tie keeps the first found.
        if (distance < kLockReach && distance < best) {
            best = distance;
            g_pPadLockEntry = entry;
        }
    }
}

void UpdateGamepadLockOn(CCharacter* me)
{
    // Releasing the lock button drops both the lock and the locked entry before any other check
    // this frame.
    if (QuorInput::g_Lock_Button_Up != 0) {
        g_bPadLockOn = 0;
        g_pPadLockEntry = nullptr;
        return;
    }
    // Lock held without attack: the search runs again every frame, so the lock moves to whichever
    // object is nearest now.
    if (QuorInput::g_Lock_Button_On != 0 && QuorInput::g_Attack_Button_On == 0) {
        FindNearestLockTarget(me);
        if (g_pPadLockEntry == nullptr || g_pPadLockEntry->pObject == nullptr) {
            g_bPadLockOn = 0;
            return;
        }
        g_bPadLockOn = 1;
        PlaceClickMarker(g_pPadLockEntry->pObject->vPos, nullptr);
    } else if (QuorInput::g_Lock_Button_On != 0 && QuorInput::g_Attack_Button_On != 0 && g_pPadLockEntry != nullptr &&
               g_pPadLockEntry->pObject != nullptr) {
        CCharacter* object = g_pPadLockEntry->pObject;
        g_dwTargetId = g_pPadLockEntry->dwId;
        g_nTargetKind = object->byKind;
        g_bPadLockOn = 1;
        // A dying monster still becomes the target and keeps the lock, but no approach or attack
        // starts.
        switch (object->byKind) {
        case OBJ_MONSTER:
            if (object->nAction == kActionDying)
                break;
            g_bApproachTarget = 1;
            g_bAutoAttack = 1;
            g_bHoldRepeat = 1;
            g_fActRange = static_cast<float>(g_LocalPlayer.wAttackRange);
            ActOnTarget(0);
            break;
        case OBJ_NPC:
            g_bApproachTarget = 1;
            ActOnTarget(0);
            break;
        case OBJ_ITEM:
            // kept: the reach stays as it was.
            g_bApproachTarget = 1;
            g_bAutoAttack = 1;
            g_bHoldRepeat = 1;
            ActOnTarget(0);
            break;
        default: break;
        }
    }
    // Also runs on frames where neither branch applied, so a lock kept from an earlier frame keeps
    // its marker on the object's current position.
    if (g_bPadLockOn != 0 && g_pPadLockEntry != nullptr && g_pPadLockEntry->pObject != nullptr)
        PlaceClickMarker(g_pPadLockEntry->pObject->vPos, nullptr);
}

void UsePotionButtons()
{
    constexpr WORD kLifeFull = 21000;
    constexpr WORD kLife = 20100;
    constexpr WORD kMana = 20000;
    constexpr WORD kManaFull = 21100;
    // mended: the pad uses no bag item where the mouse may not (an open store, death, a warp);
    // held buttons repeat every frame, so the refusal says nothing.
    const CLocalPlayer& player = g_LocalPlayer;
    if (player.bStoreOpen != 0 || player.bDead != 0 || player.bWarping != 0)
        return;
    // Only a use of the full life type ends the step early. Using the other type, or finding
    // neither, still lets the mana button act in the same frame.
    if (QuorInput::g_HP_Button_On != 0 && UseFirstPotion(kLifeFull, kLife) == kLifeFull)
        return;
    if (QuorInput::g_MP_Button_On != 0)
        UseFirstPotion(kMana, kManaFull);
}

void UpdateLowLifeRumble()
{
    const CLocalPlayer& player = g_LocalPlayer;
    // mended: no rumble without a maximum life (the ratio would divide by zero).
    if (player.wLife == 0 || player.wMaxLife == 0 || QuorGameEngine::g_cj == nullptr)
        return;
    const float ratio = static_cast<float>(player.wLife) / static_cast<float>(player.wMaxLife);
    // Life 500 of 1000 gives 0.5, so a rumble every 500 ms; 850 gives 0.85 and 800 ms; 900 or more
    // gives 1000 ms.
    const DWORD period = ratio < 0.6f ? 500 : ratio < 0.9f ? 800 : 1000;
    const DWORD now = Now();
    // Measured as elapsed time, so that the clock's wrap does not make it rumble every frame.
    if (now - g_dwLastRumble > period) {
        QuorGameEngine::g_cj->Change_Para(300, 3);
        QuorGameEngine::g_cj->Rumble_Start();
        g_dwLastRumble = now;
    }
}

void UpdateGamepadMenu()
{
    const bool pressed = QuorInput::g_Menu_Button_On != 0;
    // The menu flips open or shut on each frame the menu button reads non-zero. The bars are shown
    // or hidden only on such a frame.
    if (pressed)
        g_bPadMenuOpen = g_bPadMenuOpen == 0 ? 1 : 0;
    if (g_bPadMenuOpen != 0) {
        // The selection buttons are used up here, so the quick slots do not move with them.
        if (QuorInput::g_Sel_Right_Down != 0) {
            // Wraps both ways: right from entry 9 goes to 0, and left from 0 gives (0 + 10 - 1) %
            // 10 = 9.
            g_nPadMenuItem = (g_nPadMenuItem + 1) % kPadMenuEntries;
            QuorInput::g_Sel_Right_Down = 0;
        } else if (QuorInput::g_Sel_Left_Down != 0) {
            g_nPadMenuItem = (g_nPadMenuItem + kPadMenuEntries - 1) % kPadMenuEntries;
            QuorInput::g_Sel_Left_Down = 0;
        }
    }
    if (pressed)
        ShowBars(g_bPadMenuOpen != 0);
    if (g_bPadMenuOpen == 0)
        return;
    const sPadMenuEntry& entry = g_PadMenu[g_nPadMenuItem];
    SetCursorPos(entry.nCursorX, kPadMenuCursorY);
    if (QuorInput::g_Attack_Button_On == 0)
        return;
    // A blocked entry does nothing, and the menu stays open.
    if (entry.bBlockedByStore && g_LocalPlayer.bStoreOpen != 0)
        return;
    entry.pfnAction();
    // The action may have closed the menu already (ExitFromMenu clears the flag and hides the
    // bars), so the bars are hidden again only while it is still open.
    if (g_bPadMenuOpen != 0) {
        ShowBars(false);
        g_bPadMenuOpen = 0;
    }
}

void CycleGamepadSkillSlot()
{
    // Both directions are read, so pressing both in one frame steps right, then left. With the
    // menu open, UpdateGamepadMenu has already cleared the one it used.
    if (QuorInput::g_Sel_Right_Down != 0)
        StepToMartialArt(1);
    if (QuorInput::g_Sel_Left_Down != 0)
        StepToMartialArt(-1);
}
