/*
 * Drives the own character each frame from mouse, keyboard and gamepad input, and reports its
 * moves and attacks to the server. UpdatePlayerControl refreshes the hover object, cursor and
 * g_bWorldInputFree. It then sends left clicks to OnWorldClick, which targets an object or walks
 * to a ground point, and right clicks to UseSelectedMartialArt. Shared globals carry state between
 * frames and functions: the target id and kind, g_bMyCharMoving, g_vClickPoint, the pet-command
 * flags and the throttle timestamps. CreateCharacterHooks must run before CreateMyCharacter, which
 * builds and registers the own character and takes raw pointers to those hooks. The hooks report
 * stops and hits, and the fade callbacks send portal and map requests.
 */
#include "scenes/PlayerControl.h"

#include <algorithm>
#include <cmath>

#include "QuorGameEngine/MapRender.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/RainSnow.h"
#include "QuorGameEngine/UIManager.h"
#include "data/IndexTable.h"
#include "interface/Cursors.h"
#include "interface/Fade.h"
#include "interface/HeldItem.h"
#include "interface/InterfaceGlobals.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/Music.h"
#include "interface/WindowIds.h"
#include "interface/WindowToggles.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/MainBarWindow.h"
#include "requests/Requests.h"
#include "scenes/GameScene.h"
#include "scenes/GamepadControl.h"
#include "scenes/TargetInteraction.h"
#include "win32/Window.h"
#include "world/EquipmentLook.h"
#include "world/GameCamera.h"
#include "world/MapManager.h"
#include "world/NpcInfo.h"
#include "world/PetManager.h"
#include "world/PlayerControlState.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

using QuorGameEngine::Vector3;
namespace QuorInput = QuorGameEngine::QuorInput;

// Owns the triggers; the own character holds only the raw pointers CreateMyCharacter takes from
// get().
std::array<std::unique_ptr<QuorGameEngine::CTrigger>, kCharacterHookSlots> g_CharacterHooks;

namespace {

constexpr BYTE kActionIdle = 0;
constexpr BYTE kActionWalk = 3;
constexpr BYTE kActionAppear = 9;
// The action used for move arts and for leaving a stance.
constexpr BYTE kActionMoveArt = 11;
// The animation of action 11 during which the character cannot be redirected.
constexpr int kLockedMoveArtAnim = 305;
// The animation every own-character model is created with.
constexpr int kStandAnimation = 103;

// Effect ids of the own character's effect table that the control tests.
constexpr int kEffectNoAttack = 98;
constexpr int kEffectNoWalk[] = {100, 165, 169};
constexpr int kEffectStance = 130;
constexpr int kEffectPulse = 131;

// The only class with a stance; stance effect 130 blocks clicks, targeting and casting for it.
constexpr int kStanceClass = 4;
constexpr BYTE kFoodItemClass = 16;
// A right click with this art selected on a hovered object makes it the target and approaches it,
// instead of casting at once.
constexpr DWORD kSkillTargetArt = 172;
constexpr DWORD kPulseArt = 131;
// Arts cast without turning toward the aim cell.
constexpr DWORD kNoTurnArts[] = {34, 64, 94, 124};
// Arts whose target is always the own character.
constexpr DWORD kSelfArts[] = {30, 60, 71, 90};

// World clicks less than 300 ms apart are dropped, although the target has already been cleared.
constexpr DWORD kWorldClickGap = 300;
constexpr DWORD kMartialArtGap = 500;
// While walking, a move update goes out when more than 1400 ms have passed since the last report,
// except during a move art.
constexpr DWORD kMoveUpdateGap = 1400;
constexpr DWORD kPortalFadeMs = 300;
constexpr float kDefaultActRange = 9.0f;
// Example: move speed 6 plus bonus 3 gives 9 × 0.111 ≈ 1.0 as the walk animation speed.
constexpr float kWalkSpeedPerPoint = 0.11111111f;
constexpr float kMoveArtSpeed = 0.7f;
// Last two values of every move request; the second is not sent (the builders write the
// moving-speed byte in its place).
constexpr BYTE kMoveMode = 0;
constexpr BYTE kMoveSpeed = 9;
constexpr BYTE kStopMode = 0;

constexpr int kMarkerTexture = 50000396;
constexpr float kMarkerSize = 6.0f;
constexpr DWORD kMarkerColor = 0xFFFFFF80;
constexpr float kMarkerTurn = 0.03490658f;
constexpr int kRingTextures[kTargetRingCount] = {50000397, 50000398, 50000399};
// The middle ring turns the opposite way to the other two.
constexpr float kRingTurns[kTargetRingCount] = {0.008726646f, -0.01745329f, 0.03490658f};
constexpr float kRingRadiusFactor = 0.7f;
constexpr DWORD kRingColor = 0xFFFFFFFF;

// The stand-in body of a class without a row, as on the character select screen.
constexpr int kStandInModel = 790;
constexpr int kStandInMesh = 1;

DWORD Now()
{
    // Every timer here compares against the engine's frame time, so all checks in one frame see
    // the same now.
    return QuorGameEngine::g_dwCurTime;
}

bool Holds(const CCharacter* character, int effect)
{
    return character->effectTable.contains(effect);
}

bool KeyHeld(int virtualKey)
{
    // The high bit of GetAsyncKeyState is set while the key is down at the moment of the call.
    return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

bool IsStanceClass()
{
    return g_LocalPlayer.byClass == kStanceClass;
}

bool HasPets()
{
    return g_PetManager.GetPetCount() > 0;
}

// An item of the food and bait class held by the mouse.
bool HoldsFoodItem()
{
    const CHeldItem* held = g_LocalPlayer.pHeldItem.get();
    return held != nullptr && held->pItem != nullptr && held->pItem->byClass == kFoodItemClass;
}

float WalkSpeed()
{
    const CLocalPlayer& player = g_LocalPlayer;
    return static_cast<float>(player.byMoveSpeed + player.byMoveSpeedBonus) * kWalkSpeedPerPoint;
}

// A world point as a request cell and height: x and -z truncated, y truncated to one byte.
struct RequestCell {
    WORD x;
    WORD z;
    BYTE height;
};

RequestCell CellOf(const Vector3& point)
{
    // Truncates toward zero: (123.7, 5.9, -45.2) gives x 123, z 45 and height 5. The height keeps
    // only its low byte, so 300 becomes 44.
    return {static_cast<WORD>(static_cast<int>(point.x)), static_cast<WORD>(static_cast<int>(-point.z)),
            static_cast<BYTE>(static_cast<int>(point.y))};
}

WORD Facing(CCharacter* me)
{
    // A negative direction is passed as its 16-bit pattern, so -90 becomes 65446.
    short degrees = 0;
    me->GetDirection(&degrees);
    return static_cast<WORD>(degrees);
}

void SendStopHere(CCharacter* me)
{
    const RequestCell here = CellOf(me->vPos);
    SendStop(g_LocalPlayer.dwCharId, here.x, here.z, here.height, kStopMode);
}

void SendMoveRequest(CCharacter* me, Vector3 dest)
{
    const RequestCell here = CellOf(me->vPos);
    const RequestCell there = CellOf(dest);
    SendMove(g_LocalPlayer.dwCharId, here.x, here.z, here.height, there.x, there.z, there.height, Facing(me), kMoveMode,
             kMoveSpeed);
    // Stamps the report time, so the periodic update in UpdatePlayerControl waits another 1400 ms.
    g_dwLastMoveReport = Now();
}

// The marker at a walk destination lies on the ground or on the map object under it; at a
// target or a martial art's point it is flat.
void PlaceMarker(const Vector3& at, CCharacter* walker)
{
    IDirect3DTexture9* texture = QuorGameEngine::QuorPak::GetTexture(kMarkerTexture, 1);
    // With a walker, the decal gets the point's height, the walker's box height and the walker's
    // y, which lets it sit on the surface under the point. Without one, all three are zero.
    if (walker != nullptr) {
        const float boxHeight = walker->bbLocal.max.y - walker->bbLocal.min.y;
        g_ClickMarkerDecal.Create(texture, at.x, at.z, kMarkerSize, kMarkerColor, 1, 0, 1, at.y, boxHeight,
                                  walker->vPos.y);
    } else {
        g_ClickMarkerDecal.Create(texture, at.x, at.z, kMarkerSize, kMarkerColor, 0, 0, 0, 0.0f, 0.0f, 0.0f);
    }
    g_ClickMarkerDecal.SetRotate(kMarkerTurn);
}

// The registry handle of a hovered character: the hover entry's, else a search.
CWorldObjectEntry* EntryOf(const CCharacter* object)
{
    if (object == nullptr)
        return nullptr;
    // Without the hover entry as a shortcut, every registered entry is searched. The result is
    // nullptr when the object is not registered, and callers then use id 0.
    if (g_pHoverEntry != nullptr && g_pHoverEntry->pObject == object)
        return g_pHoverEntry;
    for (const auto& [key, entry] : g_WorldObjectTable.GetEntries()) {
        if (entry != nullptr && entry->pObject == object)
            return entry;
    }
    return nullptr;
}

// Turns toward the point, takes the turn into the transform and starts the move; the caller
// reports it.
void AimWalk(CCharacter* me, const Vector3& point)
{
    me->FacePoint(point);
    short degrees = 0;
    me->GetDirection(&degrees);
    // Updating before MoveToCell puts the new facing into the transform when the move starts. The
    // move goes to the point's truncated cell.
    me->Update(1);
    const RequestCell there = CellOf(point);
    me->MoveToCell(there.x, there.z, 0, 0);
}

void StartWalkAction(CCharacter* me)
{
    // A move art plays the player's own animation at 0.7 speed and ignores WalkSpeed. A plain walk
    // scales its animation by WalkSpeed.
    if (g_LocalPlayer.bMoveArt != 0) {
        me->SetAction(kActionMoveArt, g_LocalPlayer.nMoveArtAnim, kMoveArtSpeed);
        return;
    }
    me->SetAction(kActionWalk, 1, 1.0f);
    me->model.SetAnimationSpeed(WalkSpeed());
}

// Class 4 leaves its stance by playing the stance's art backwards into the walk.
void LeaveStance(CCharacter* me)
{
    me->effectTable.erase(kEffectStance);
    me->bHoldPose = 0;
    // The art variant comes from column 2 of the template row for effect 130, or 0 when there is
    // no row. It plays reversed, once, and then chains into the walk.
    const sIndexRecord* row = g_idxMugongTemplate.Find(static_cast<int>(kEffectStance));
    const int variant = row != nullptr ? row->GetInt(2) : 0;
    me->SetActionChain(kActionMoveArt, kActionWalk, variant, 1, 1.0f);
    me->model.StopEffect();
    me->model.SetReverseAnimation();
    me->model.SetLoopAnimation(false);
    me->model.SetAnimationSpeed(WalkSpeed());
}

void ClickObject(CCharacter* me, CCharacter* hovered)
{
    // Neither a locked move art nor a stance class in its stance changes the target here, although
    // OnWorldClick has already cleared it.
    if (me->nAction == kActionMoveArt && me->nAnim == kLockedMoveArtAnim)
        return;
    if (IsStanceClass() && Holds(me, kEffectStance))
        return;
    const CWorldObjectEntry* entry = EntryOf(hovered);
    const DWORD id = entry != nullptr ? entry->dwId : 0;
    const BYTE kind = hovered->byKind;
    g_dwTargetId = id;
    g_nTargetKind = kind;
    // Monsters are reached within the player's attack range; everything else within 9.
    g_fActRange = kind == OBJ_MONSTER ? static_cast<float>(g_LocalPlayer.wAttackRange) : kDefaultActRange;
    // Example: an Alt-click on a monster with pets arms command 2, and ApplyPetTargetCommand at
    // once sets every pet to attack that id and disarms the command.
    if (KeyHeld(VK_MENU)) {
        // The pets act; the own character stays where it is.
        if ((kind == OBJ_MONSTER || kind == OBJ_PLAYER) && HasPets()) {
            g_PetManager.SetAIModeAll(PETAI_ATTACK, 0, 0, 0, 0);
            g_bPetTargetPending = 1;
            g_nPetTargetCommand = 2;
            ApplyPetTargetCommand(id, kind);
        } else if (kind == OBJ_ITEM && HasPets()) {
            g_PetManager.SetAIModeAll(PETAI_COLLECT_ITEMS, 0, 0, 0, 0);
        }
        return;
    }
    // A pet command armed earlier takes this click instead of the character.
    if (ApplyPetTargetCommand(id, kind) != 0)
        return;
    g_bApproachTarget = 1;
    if (kind == OBJ_MONSTER) {
        // Only monsters start auto-attack and held-button repeat.
        g_bAutoAttack = 1;
        g_bHoldRepeat = 1;
    }
    ActOnTarget(0);
    PlaceMarker(hovered->vPos, nullptr);
    if (kind == OBJ_PLAYER)
        InteractWithTarget(id, OBJ_PLAYER, 1);
    else if (kind == OBJ_PET && g_PetManager.FindPet(id) != nullptr)
        InteractWithTarget(id, OBJ_PET, 1);
}

void ClickGround(CCharacter* me)
{
    // An armed pet command is cancelled by clicking the ground.
    if (ApplyPetTargetCommand(0, 0) != 0)
        return;
    // mended: a ray that meets no ground (the sky, past the map) walks nowhere; the point was
    // taken unchecked, sending the character to the previous point
    Vector3 point;
    if (g_MapManager.PickGroundPoint(&point) == 0)
        return;
    g_vClickPoint = point;
    // A walk already under way is reported as stopped and redirected before bMoving is cleared.
    if (me->bMoving != 0) {
        if (me->nAction == kActionMoveArt && me->nAnim == kLockedMoveArtAnim)
            SendStopHere(me);
        // kept: the walk below reports its own stop and move again
        SendStopAndMove(me, g_vClickPoint);
        me->bMoving = 0;
    }
    if (KeyHeld(VK_MENU) && HasPets()) {
        g_PetManager.SetAIModeAll(PETAI_CALL, 0, 0, 0, 0);
        // Only a walk under way is re-aimed; a standing character stays.
        if (me->nAction == kActionWalk || me->nAction == kActionMoveArt) {
            StartWalkAction(me);
            AimWalk(me, g_vClickPoint);
            SendStopAndMove(me, g_vClickPoint);
        }
        return;
    }
    g_bMyCharMoving = 1;
    PlaceMarker(g_vClickPoint, me);
    // A character already walking is re-aimed and reported with stop and move. A standing one
    // starts walking, or leaves its stance, and sends a move only.
    if (me->nAction == kActionWalk) {
        if (g_LocalPlayer.bMoveArt != 0)
            me->SetAction(kActionMoveArt, g_LocalPlayer.nMoveArtAnim, kMoveArtSpeed);
        AimWalk(me, g_vClickPoint);
        SendStopAndMove(me, g_vClickPoint);
        return;
    }
    if (g_LocalPlayer.bMoveArt == 0 && IsStanceClass() && Holds(me, kEffectStance))
        LeaveStance(me);
    else
        StartWalkAction(me);
    AimWalk(me, g_vClickPoint);
    SendMoveRequest(me, g_vClickPoint);
}

// The target of a martial art: kind, id, cell and height.
struct ArtTarget {
    BYTE kind = 0;
    DWORD id = 0;
    RequestCell cell{};
};

bool IsArtTarget(const CCharacter* object, BYTE kind)
{
    // NPCs are art targets only when their record has the destructible flag.
    switch (kind) {
    case OBJ_PLAYER:
    case OBJ_MONSTER:
    case OBJ_PET: return true;
    case OBJ_NPC: {
        const auto* record = object->UserData<const sNpcInfo>(FreeNpcInfo);
        return record != nullptr && record->byNpcFlag == NPCFLAG_DESTRUCTIBLE;
    }
    default: return false;
    }
}

} // namespace

CCharacter* MyCharacter()
{
    // Gives nullptr until CreateMyCharacter has registered the own character.
    return g_pMyCharEntry != nullptr ? g_pMyCharEntry->pObject : nullptr;
}

sRequestCell GetRequestCell(const Vector3& point)
{
    const RequestCell cell = CellOf(point);
    return {cell.x, cell.z, cell.height};
}

float GetWalkSpeed()
{
    return WalkSpeed();
}

void SendStopAtOwnCell(CCharacter* me)
{
    SendStopHere(me);
}

void PlaceClickMarker(const Vector3& at, CCharacter* walker)
{
    PlaceMarker(at, walker);
}

bool ClickMarkerShown(const CCharacter* me)
{
    // The marker shows only while moving, and only after the decal has been built once. It shows
    // in every frame of a gamepad lock-on.
    return (!g_ClickMarkerDecal.m_bNeverBuilt && me != nullptr && me->bMoving != 0) || g_bPadLockOn != 0;
}

void CreateCharacterHooks()
{
    // Deleting first makes a second call replace the three triggers instead of adding to them.
    DeleteCharacterHooks();
    g_CharacterHooks[HOOK_MY_STOP] = std::make_unique<CFuncTrigger>(MyCharStopHook);
    g_CharacterHooks[HOOK_MY_HIT] = std::make_unique<CFuncTrigger>(MyCharAttackHook);
    g_CharacterHooks[HOOK_MY_STEP] = std::make_unique<CFuncTrigger>(MyCharStepHook);
}

void DeleteCharacterHooks()
{
    for (std::unique_ptr<QuorGameEngine::CTrigger>& hook : g_CharacterHooks)
        hook.reset();
}

int UpdatePlayerControl()
{
    CCharacter* me = MyCharacter();
    // mended: nothing to control before the own character exists
    if (me == nullptr)
        return 1;
    CLocalPlayer& player = g_LocalPlayer;
    // With a store open, the character is animated but takes no input.
    if (player.bStoreOpen != 0) {
        me->Update(1);
        return 1;
    }
    CUIManager* ui = g_pUIManager;
    // The character draws its own gauges only while the main bar window is hidden.
    const int gauges = ui != nullptr && ui->IsShow(WND_MAIN_BAR, -1) ? 0 : 1;
    me->bShowGauge = gauges;
    me->bOwnGauges = gauges;

    const int dead = player.bDead;
    if (dead != 0)
        ClearTarget();
    // Moving counts only for a live character in a walk or move-art action.
    g_bMyCharMoving =
        me->bMoving != 0 && (me->nAction == kActionWalk || me->nAction == kActionMoveArt) && dead == 0 ? 1 : 0;
    // A target whose entry has left the object table is dropped.
    if (g_dwTargetId != 0 &&
        g_WorldObjectTable.Find(MakeObjectKey(g_dwTargetId, static_cast<BYTE>(g_nTargetKind))) == nullptr)
        ClearTarget();

    // The entry the object pass picked in the previous frame.
    if (g_pHoverEntry != nullptr && g_pHoverEntry->pObject != nullptr) {
        g_pHoverObject = g_pHoverEntry->pObject;
        g_byHoverKind = g_pHoverObject->byKind;
    } else {
        g_pHoverObject = nullptr;
        g_byHoverKind = HOVER_NONE;
    }

    // A portal hit starts a fade and ends this frame before input handling and me->Update.
    if (CheckPortalEntry(me) != 0)
        return 1;
    if (g_bMyCharMoving != 0)
        g_GameCamera.bDirty = 1;
    if (QuorGameEngine::g_cj != nullptr) {
        UpdateGamepadLockOn(me);
        UsePotionButtons();
        UpdateLowLifeRumble();
        UpdateGamepadMenu();
        CycleGamepadSkillSlot();
    }

    const bool overWindow = ui != nullptr && ui->IsMouseOnFrame(-1);
    bool clickUsed = false;
    if (!overWindow) {
        // With the repair cursor, a button release over the world cancels the cursor and uses up
        // that click, so it does not also act in the world.
        if (g_nCursorKind != CURSOR_REPAIR) {
            UpdateHoverCursor();
        } else if (QuorInput::g_bLButtonUp != 0) {
            SetCursorKind(CURSOR_GENERAL);
            clickUsed = true;
        }
    } else if (g_nCursorKind != CURSOR_GENERAL && g_nCursorKind != CURSOR_REPAIR) {
        SetCursorKind(CURSOR_GENERAL);
    }
    const bool holding = player.pHeldItem && player.pHeldItem->IsHolding() != 0;
    const bool notice = ui != nullptr && ui->IsNotice();
    // World input is free only off the windows, with nothing held by the mouse, no notice shown
    // and the click not used.
    g_bWorldInputFree = !overWindow && !holding && !notice && !clickUsed ? 1 : 0;
    // Bait and food are held over a monster or a pet to be used on it.
    if (HoldsFoodItem() && g_nCursorKind == CURSOR_MENU)
        g_bWorldInputFree = 1;

    // The release is handled before any new press, which clears g_bHoldRepeat first.
    if (QuorInput::g_bLButtonUp != 0)
        OnWorldLeftButtonUp();
    if ((QuorInput::g_bLButtonDown != 0 || QuorInput::g_Attack_Button_On != 0) && g_bWorldInputFree != 0 && dead == 0 &&
        g_bPadLockOn == 0) {
        g_nPendingSkill = 0;
        OnWorldClick(me, g_pHoverObject);
    }
    // Holding the left button repeats the interaction in mode 2, but only for a non-monster target
    // set by a click; auto-attack handles monsters.
    if (QuorInput::g_bLButtonOn != 0 && g_bWorldInputFree != 0 && g_bHoldRepeat != 0 && g_bAutoAttack == 0 && dead == 0)
        InteractWithTarget(g_dwTargetId, static_cast<BYTE>(g_nTargetKind), 2);
    if ((QuorInput::g_bRButtonDown != 0 || QuorInput::g_Mugong_Button_On != 0) && g_bWorldInputFree != 0 && dead == 0) {
        const DWORD selected = player.pQuickSlotBar ? player.pQuickSlotBar->GetSelectedValue() : 0;
        // Needs both the hover object and its entry, because the entry becomes
        // g_pSkillTargetEntry.
        if (selected == kSkillTargetArt && g_pHoverObject != nullptr && g_pHoverEntry != nullptr) {
            g_pSkillTargetEntry = g_pHoverEntry;
            g_dwTargetId = g_pHoverEntry->dwId;
            g_nTargetKind = g_byHoverKind;
            g_nPendingSkill = static_cast<int>(kSkillTargetArt);
            g_bApproachTarget = 1;
            ActOnTarget(0);
        } else {
            g_nPendingSkill = 0;
            UseSelectedMartialArt(me);
        }
    }

    if (ClickMarkerShown(me))
        QuorGameEngine::Map::g_MapRender.AddVisibalMapDecal(&g_ClickMarkerDecal);
    // Move updates during a move art are skipped; that action is reported by its own stop and move
    // requests.
    if (g_bMyCharMoving != 0 && Now() - g_dwLastMoveReport > kMoveUpdateGap && me->nAction != kActionMoveArt)
        SendMoveUpdateNow(me);
    // Approach runs every frame until something clears g_bApproachTarget.
    if (g_bApproachTarget != 0)
        ActOnTarget(1);
    me->Update(1);
    UpdateZoneMusic(0);
    g_PetManager.UpdatePets();
    return 1;
}

void OnWorldClick(CCharacter* me, CCharacter* hovered)
{
    if (me == nullptr)
        return;
    // Effects 100, 165 and 169 block any click and end the moving flag.
    for (int effect : kEffectNoWalk) {
        if (Holds(me, effect)) {
            g_bMyCharMoving = 0;
            return;
        }
    }
    if (g_LocalPlayer.bDead != 0 || g_LocalPlayer.bWarping != 0)
        return;
    if (IsStanceClass()) {
        // The pulse flag is dropped once its effect has ended. A held pose without the stance
        // effect blocks the click.
        if (me->bPulse != 0 && !Holds(me, kEffectPulse))
            me->bPulse = 0;
        if (me->bHoldPose != 0 && !Holds(me, kEffectStance))
            return;
    }
    // kept: the target goes even when the throttle drops the click
    g_dwTargetId = 0;
    g_nTargetKind = 0;
    g_bAutoAttack = 0;
    g_bApproachTarget = 0;
    ClearAttackBookkeeping();
    // Example: after an accepted click at 1000, a click at 1200 is dropped and one at 1300 is
    // accepted, since 300 is not below the gap.
    if (Now() - g_dwLastWorldClick < kWorldClickGap)
        return;
    g_dwLastWorldClick = Now();
    if (hovered != nullptr)
        ClickObject(me, hovered);
    else
        ClickGround(me);
}

void UseSelectedMartialArt(CCharacter* me)
{
    CLocalPlayer& player = g_LocalPlayer;
    if (me == nullptr || player.bDead != 0 || player.bWarping != 0)
        return;
    const DWORD art = player.pQuickSlotBar ? player.pQuickSlotBar->GetSelectedValue() : 0;
    if (art == 0)
        return;
    // Windows close before the throttle check, so even a dropped right click closes them.
    CloseAllWindows();
    if (Now() - g_dwLastMartialArt < kMartialArtGap)
        return;
    const RequestCell own = CellOf(me->vPos);
    // mended: with no ground under the mouse the art is aimed at the own cell, where the point
    // was used unset
    Vector3 ground = me->vPos;
    g_MapManager.PickGroundPoint(&ground);
    PlaceMarker(ground, nullptr);
    // The throttle time and the cleared target are set before the effect checks, so a blocked cast
    // still restarts the 500 ms gap.
    g_dwLastMartialArt = Now();
    ClearTarget();
    ClearAttackBookkeeping();

    ArtTarget target;
    target.cell = CellOf(ground);
    // A ground aim keeps the caster's own height, not the picked point's.
    target.cell.height = own.height;
    CCharacter* hovered = g_pHoverObject;
    if (hovered != nullptr && IsArtTarget(hovered, g_byHoverKind)) {
        const CWorldObjectEntry* entry = EntryOf(hovered);
        target.kind = g_byHoverKind;
        target.id = entry != nullptr ? entry->dwId : 0;
        target.cell = CellOf(hovered->vPos);
    }
    if (std::find(std::begin(kNoTurnArts), std::end(kNoTurnArts), art) == std::end(kNoTurnArts))
        me->FaceCell(target.cell.x, target.cell.z);
    if (std::find(std::begin(kSelfArts), std::end(kSelfArts), art) != std::end(kSelfArts)) {
        target.kind = OBJ_PLAYER;
        target.id = player.dwCharId;
        target.cell = {};
    }
    // The marker and the turn have already happened when these effects block the cast.
    if (Holds(me, kEffectNoAttack) || Holds(me, kEffectStance))
        return;
    if (art == kPulseArt && Holds(me, kEffectPulse))
        return;
    SendSkillBegin(art, 1, player.dwCharId, own.x, own.z, own.height, target.kind, target.id, target.cell.x,
                   target.cell.z, target.cell.height);
}

int UpdateHoverCursor()
{
    int kind = g_nCursorKind;
    // An armed pet attack command shows the attack cursor whatever is hovered.
    if (g_bPetTargetPending != 0 && g_nPetTargetCommand == 2) {
        kind = CURSOR_ATTACK_OVER;
    } else if ((g_pUIManager != nullptr && g_pUIManager->IsPopMenu()) || g_pHoverObject == nullptr) {
        kind = CURSOR_GENERAL;
    } else {
        switch (g_byHoverKind) {
        case OBJ_ITEM: kind = CURSOR_PICKUP; break;
        case OBJ_MONSTER: {
            const CCharacter* me = MyCharacter();
            if (HoldsFoodItem())
                kind = CURSOR_MENU;
            else if (!(IsStanceClass() && me != nullptr && Holds(me, kEffectStance)))
                kind = CURSOR_ATTACK_OVER;
            break;
        }
        case OBJ_PET:
            if (HoldsFoodItem())
                kind = CURSOR_MENU;
            break;
        default: break;
        }
    }
    // The cursor is set only when it changes.
    if (kind != g_nCursorKind)
        SetCursorKind(kind);
    return 1;
}

int ApplyPetTargetCommand(DWORD id, int kind)
{
    // Nothing armed: the command is cleared and 0 tells the caller the click is still its own.
    if (g_bPetTargetPending == 0) {
        g_bPetTargetPending = 0;
        g_nPetTargetCommand = 0;
        return 0;
    }
    // An attack command with a monster or player target sets every pet to attack it. Any other
    // target leaves command 1 behind.
    if (g_nPetTargetCommand == 2) {
        if (kind == OBJ_MONSTER || kind == OBJ_PLAYER) {
            g_PetManager.SetAIModeAll(PETAI_ATTACK, id, 0, kind, 0);
            g_nPetTargetCommand = 0;
        } else {
            g_nPetTargetCommand = 1;
        }
    }
    g_bPetTargetPending = 0;
    SetCursorKind(CURSOR_GENERAL);
    // Returns 1 when the click was used by a pet command, whatever the command did.
    return 1;
}

int CheckPortalEntry(CCharacter* me)
{
    // A portal is checked only while walking, with no fade running and portals allowed for the
    // player.
    if (me == nullptr || g_bMyCharMoving == 0 || g_bFadeActive != 0 || g_LocalPlayer.bPortalAllowed == 0)
        return 0;
    const RequestCell here = CellOf(me->vPos);
    if (g_MapManager.FindPortalRegion(here.x, here.z) == nullptr)
        return 0;
    SendStopHere(me);
    me->SetAction(kActionIdle, 0, 1.0f);
    g_bMyCharMoving = 0;
    // After a 300 ms fade, OnPortalFadeDone sends the portal request.
    StartFade(0, 1, OnPortalFadeDone, kPortalFadeMs, 0);
    return 1;
}

void OnWorldLeftButtonUp()
{
    // Only a release during a walk closes the menus and the NPC service windows.
    if (g_bMyCharMoving != 0) {
        CLocalPlayer& player = g_LocalPlayer;
        if (g_pUIManager != nullptr) {
            g_pUIManager->DeletePopSubMenu();
            g_pUIManager->DeletePopMenu();
        }
        player.dwMenuTargetId = 0;
        // The NPC service windows close as the character walks away.
        for (BYTE type : {ITEMBOX_NPC_TRADE, ITEMBOX_STORE_VISIT, ITEMBOX_ITEM_MALL, ITEMBOX_STORAGE, ITEMBOX_IMBUE,
                          ITEMBOX_SELLING_TAG, ITEMBOX_CHEST_COMBAT})
            player.CloseItemWindow(type, 1);
    }
    // Always cleared, so the held-button repeat stops on any release.
    g_bHoldRepeat = 0;
}

void SendStopAndMove(CCharacter* me, Vector3 dest)
{
    if (me == nullptr)
        return;
    SendStopHere(me);
    SendMoveRequest(me, dest);
}

void SendMoveUpdateNow(CCharacter* me)
{
    if (me == nullptr)
        return;
    const RequestCell here = CellOf(me->vPos);
    // The destination is g_vClickPoint, the last ground point clicked, not any target's position.
    const RequestCell there = CellOf(g_vClickPoint);
    SendMoveUpdate(g_LocalPlayer.dwCharId, here.x, here.z, here.height, there.x, there.z, there.height, Facing(me),
                   kMoveMode, kMoveSpeed);
    g_dwLastMoveReport = Now();
}

int CreateMyCharacter()
{
    CLocalPlayer& player = g_LocalPlayer;
    auto me = std::make_unique<CCharacter>();
    // The select screen's stand-in for a class without a row.
    if (const sIndexRecord* row = g_idxMainCharType.Find(player.byClass, 0))
        me->SetModel(row->GetInt(2), row->GetInt(3), row->GetInt(4), kStandAnimation);
    else
        me->SetModel(kStandInModel, kStandInMesh, 0, kStandAnimation);
    me->pAniTypeTable = GetAniTypeTable(OBJ_PLAYER);
    // mended: a spawn message for the own id may have come first; its handle goes, so that the
    // own character's handle is the one the key maps
    g_WorldObjectTable.RemoveByKey(MakeObjectKey(player.dwCharId, OBJ_PLAYER));
    CWorldObjectEntry* entry = g_WorldObjectTable.Add(player.dwCharId, OBJ_PLAYER, me.get());
    // If Add fails, me still owns the character, so it is deleted on return.
    if (entry == nullptr)
        return 0;
    // Released only after Add succeeds, so the table entry keeps the character alive past this
    // function.
    CCharacter* self = me.release();
    g_pMyCharEntry = entry;
    self->byKind = OBJ_PLAYER;
    // The entry cell is truncated from the player's stored floats.
    self->SetCell(static_cast<WORD>(player.fEntryCellX), static_cast<WORD>(player.fEntryCellZ));
    self->strName = player.strName;
    self->byRebirthCount = player.byRebirthCount;
    self->SetNotoriety(static_cast<int>(player.dwFame));
    self->bySubKind = player.byClass;
    CCharacter::UseTrail(self->trail).Init();
    if (player.byClass == kStanceClass)
        CCharacter::UseTrail(self->trail2).Init();
    // The character plays its appear action and then idles.
    self->SetActionChain(kActionAppear, kActionIdle, 0, 0, 1.0f);
    self->bCollisionCheck = 1;
    // These pointers are null if CreateCharacterHooks has not run.
    self->pStopHook = g_CharacterHooks[HOOK_MY_STOP].get();
    self->pHitHook = g_CharacterHooks[HOOK_MY_HIT].get();
    self->pStepHook = g_CharacterHooks[HOOK_MY_STEP].get();
    // Guild fields are copied only for a player whose community window has a guild. The title is
    // set only when the player is listed as a member.
    if (CCommunityWindow* community = player.pCommunity.get(); community != nullptr && community->dwGuildId != 0) {
        self->dwGuildId = community->dwGuildId;
        self->strGuildName = community->strGuildName;
        if (const sGuildMember* member = community->FindGuildMember(static_cast<int>(player.dwCharId)))
            self->strGuildTitle = member->strPosition;
        SendGuildDetail(0, community->dwGuildId);
    }
    ApplyEquipmentLook(self, player.wEquipType, player.byEquipGrade, player.byEquipLook);
    // The character owns a copy of the equipment look, freed through FreePlayerLook.
    auto* look = new sPlayerLook;
    std::copy(std::begin(player.wEquipType), std::end(player.wEquipType), look->wEquipType);
    std::copy(std::begin(player.byEquipGrade), std::end(player.byEquipGrade), look->byEquipGrade);
    std::copy(std::begin(player.byEquipLook), std::end(player.byEquipLook), look->byEquipLook);
    self->pUserData = look;
    self->pfnFreeUserData = FreePlayerLook;
    // Updating the camera and map here places the view on the new character before its first
    // frame.
    g_GameCamera.bDirty = 1;
    g_GameCamera.Update();
    g_MapManager.Update();
    return 1;
}

int MyCharStopHook(int /*value*/)
{
    CCharacter* me = MyCharacter();
    if (me == nullptr)
        return 0;
    SendStopHere(me);
    me->SetAction(kActionIdle, 0, 1.0f);
    ClearTarget();
    ClearAttackBookkeeping();
    return 1;
}

int MyCharAttackHook(int /*value*/)
{
    CCharacter* me = MyCharacter();
    if (me == nullptr || me->bAttacking == 0)
        return 0;
    // Act kind 0 sends the pending plain attack and lowers the pending count, never below 0. Kind
    // 1 sends the pending skill hit. Any other kind sends nothing.
    if (me->byActKind == 0) {
        const sPendingAttackHit& hit = g_PendingAttackHit;
        SendAttackHit(hit.byAttackerKind, hit.dwAttackerId, hit.wX, hit.wZ, hit.byHeight, hit.byTargetKind,
                      hit.dwTargetId, hit.byAttack);
        g_nPendingAttacks = std::max(0, g_nPendingAttacks - 1);
        g_dwLastAttackTime = Now();
    } else if (me->byActKind == 1) {
        const sPendingSkillHit& hit = g_PendingSkillHit;
        SendSkillHit(hit.dwArtId, hit.byCasterKind, hit.dwCasterId, hit.wX, hit.wZ, hit.byHeight, hit.byTargetKind,
                     hit.dwTargetId, hit.wTargetX, hit.wTargetZ, hit.byTargetHeight);
    }
    return 0;
}

int MyCharStepHook(int /*value*/)
{
    if (CCharacter* me = MyCharacter())
        SendStopHere(me);
    return 0;
}

int OnPortalFadeDone(int /*value*/)
{
    SendPortalEnter(g_MapManager.nMapId);
    return 1;
}

int OnDeathFadeDone(int /*value*/)
{
    SendPortalEnterAt(g_MapManager.nMapId, g_wDeathCellX, g_wDeathCellZ);
    return 1;
}

int OnMapChangeFadeDone(int /*value*/)
{
    g_LocalPlayer.OpenWindow(WND_LOADING);
    SendMapInfo(g_MapManager.nMapId);
    ClearGameSceneLists();
    g_WorldObjectTable.RemoveAllButOwn();
    QuorGameEngine::g_RainSnow.AllStop();
    return 1;
}

int ShowTargetRings(CCharacter* character)
{
    if (character == nullptr)
        return 0;
    // The radius is 0.7 times the diagonal of the bounding box: a box of size (2, 3, 6) has a
    // diagonal of 7, giving 4.9.
    const float radius = kRingRadiusFactor * character->bbLocal.Size().GetLength();
    // Each ring is rebuilt at the character's position, given its own turn and added to the
    // visible map decals.
    for (int i = 0; i < kTargetRingCount; ++i) {
        QuorGameEngine::Map::CMapDecal& ring = g_TargetRingDecal[i];
        ring.Create(QuorGameEngine::QuorPak::GetTexture(kRingTextures[i], 1), character->vPos.x, character->vPos.z,
                    radius, kRingColor, 0, 0, 0, 0.0f, 0.0f, 0.0f);
        ring.SetRotate(kRingTurns[i]);
        QuorGameEngine::Map::g_MapRender.AddVisibalMapDecal(&ring);
    }
    return 0;
}
