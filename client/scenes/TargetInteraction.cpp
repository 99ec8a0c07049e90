/*
 * Decides what happens with the selected or clicked object. ActOnTarget walks the own character
 * toward the object in g_dwTargetId and g_nTargetKind, re-aiming at most once per kApproachGap
 * when called from the update, and hands over to InteractWithTarget once the object is within
 * g_fActRange. InteractWithTarget looks the object up, works out its edge distance, whether an
 * attack may start now, its request cell and the screen point over its head, then dispatches by
 * kind to the player, ground item, monster, pet or NPC handler. The handlers send attack, pickup,
 * item-use or action requests, or open a ring menu from kRingMenus and record its target in
 * g_LocalPlayer. When a hook is set, it replaces the whole body of its entry point.
 */
#include "scenes/TargetInteraction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/UIManager.h"
#include "data/GameText.h"
#include "interface/Cursors.h"
#include "interface/HeldItem.h"
#include "interface/InterfaceGlobals.h"
#include "interface/Item.h"
#include "interface/LocalPlayer.h"
#include "interface/NoticeKinds.h"
#include "interface/Notices.h"
#include "interface/WindowIds.h"
#include "interface/windows/ChatInputWindow.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/Controls.h"
#include "interface/windows/ItemWindows.h"
#include "requests/Requests.h"
#include "scenes/PlayerControl.h"
#include "win32/Window.h"
#include "world/MapManager.h"
#include "world/NpcInfo.h"
#include "world/PetManager.h"
#include "world/PlayerControlState.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

using QuorGameEngine::Vector3;
namespace QuorInput = QuorGameEngine::QuorInput;

// Recomputed by every InteractWithTarget call and read by ActOnMonster; 1 only when more than
// kAttackGap ms have passed since the last attack, no attack is pending, the player is alive and
// the target is in reach.
int g_bCanAttackNow = 0;
// Time of the last approach step; calls from the update do not re-aim again until kApproachGap has
// passed since it.
DWORD g_dwLastApproach = 0;
// When set, ActOnTarget calls it in place of its own body and returns 1.
ActOnTargetHook g_pfnActOnTargetHook = nullptr;
// When set, InteractWithTarget calls it in place of its own body and returns 1.
InteractWithTargetHook g_pfnInteractWithTargetHook = nullptr;

namespace {

constexpr int kActionIdle = 0;
constexpr int kActionWalk = 3;
constexpr int kActionNpcGreet = 8;
constexpr int kEffectNoAttack = 98;
constexpr int kSkillTargetArt = 172;
constexpr DWORD kAttackGap = 300;
constexpr DWORD kApproachGap = 1000;
constexpr float kWalkingReach = 3.0f;
constexpr int kRepathDegrees = 30;
constexpr float kMenuRise = 6.0f;
constexpr float kMaxScreenCoordinate = 1.0e6f;
constexpr BYTE kInventory = 1;
constexpr BYTE kFoodClass = 16;
constexpr BYTE kWhisperChannel = 1;
constexpr int kGuildWarMap = 12;
constexpr BYTE kAtWar = 2;
constexpr BYTE kWarMonument = 1;
// NPC types that go to ActOnMonument instead of getting a ring menu.
constexpr BYTE kMonumentTypes[] = {12, 15};
constexpr int kMonumentBet = 30000000;
constexpr BYTE kGatherLook = 3;
constexpr BYTE kGatherAction = 17;
constexpr BYTE kAttackKind = 1;
constexpr BYTE kPickupMark = 255;

// One menu entry: enabled flag, image id and tooltip, passed in this order to MakePopMenu.
struct RingEntry {
    int bEnabled;
    int nImageId;
    const char* pTooltip;
};

// A ring menu: its window id, the NPC types it is shown for (none for the rows chosen
// otherwise) and its three entries.
struct RingMenu {
    int nMenuId;
    std::array<BYTE, 5> npcTypes;
    // Only the first nTypeCount entries of npcTypes are searched, so the zero-filled rest never
    // matches a type 0.
    int nTypeCount;
    std::array<RingEntry, 3> entries;
};

// Indices into kRingMenus: the rows from RING_FIRST_NPC up to, but not including, RING_OTHER_NPC
// are matched by NPC type, and RING_OTHER_NPC is the fallback row.
enum RingRow : int {
    RING_STORE_PLAYER,
    RING_PLAYER,
    RING_PET,
    RING_GUILD_MONUMENT,
    RING_FIRST_NPC,
    RING_OTHER_NPC = RING_FIRST_NPC + 11,
};

// The row order must follow RingRow; the check below compares only the count.
constexpr RingMenu kRingMenus[] = {
    {WND_MENU_PLAYER, {}, 0, {{{0, 455, "Dialogue"}, {0, 463, "Relation"}, {1, 459, "Trade"}}}},
    {WND_MENU_PLAYER, {}, 0, {{{1, 1101, "Fight"}, {1, 463, "Relation"}, {1, 459, "Trade"}}}},
    {WND_MENU_PET, {}, 0, {{{1, 837, "Status"}, {1, 861, "AI"}, {1, 841, "Manage"}}}},
    {WND_MENU_GUILD_NPC, {}, 0, {{{1, 1194, "Admin"}, {1, 459, "Economy"}, {1, 483, "Join"}}}},
    {WND_MENU_NPC, {1, 2, 3, 4, 8}, 5, {{{1, 467, "Repair"}, {1, 857, "Imbue"}, {1, 459, "Trade"}}}},
    {WND_MENU_NPC, {6}, 1, {{{0, 467, "Repair"}, {1, 1278, "Lucky tag."}, {1, 459, "Trade"}}}},
    {WND_MENU_NPC, {7}, 1, {{{1, 467, "Recover"}, {1, 1086, "Item Mall"}, {1, 459, "Trade"}}}},
    {WND_MENU_NPC, {9, 10}, 2, {{{0, 459, "Trade"}, {0, 1101, "Fight"}, {1, 1097, "Dialogue"}}}},
    {WND_MENU_NPC, {31}, 1, {{{0, 467, "Repair"}, {0, 455, "Dialogue"}, {1, 459, "Trade"}}}},
    {WND_MENU_FAME_NPC, {11}, 1, {{{0, 455, "Dialogue"}, {1, 1190, "Pay"}, {0, 1186, "Pardon"}}}},
    {WND_MENU_REFINE_NPC, {18}, 1, {{{0, 467, "Dialogue"}, {1, 1296, "Refine"}, {1, 1292, "Combine"}}}},
    {WND_MENU_IMBUE_NPC, {23}, 1, {{{1, 1097, "Dialogue"}, {0, 857, "Imbue"}, {0, 459, "Trade"}}}},
    {WND_MENU_WARP_NPC, {25}, 1, {{{0, 455, "Dialogue"}, {1, 1097, "Moving"}, {0, 857, "Imbue"}}}},
    {WND_MENU_REPAIR_NPC, {40}, 1, {{{1, 1097, "Dialogue"}, {0, 467, "Repair"}, {0, 459, "Trade"}}}},
    {WND_MENU_GUILD_WAR_NPC, {30}, 1, {{{1, 1097, "Dialogue"}, {1, 459, "Award"}, {1, 1101, "Join"}}}},
    {WND_MENU_NPC, {}, 0, {{{0, 467, "Repair"}, {0, 857, "Imbue"}, {1, 459, "Trade"}}}},
};
static_assert(std::size(kRingMenus) == RING_OTHER_NPC + 1);

// The first row that lists the type wins; e.g. type 6 gets the row for {6}, while type 5, which no
// row lists, gets the RING_OTHER_NPC row.
const RingMenu& NpcRingMenu(BYTE npcType)
{
    for (int row = RING_FIRST_NPC; row < RING_OTHER_NPC; ++row) {
        const RingMenu& menu = kRingMenus[row];
        const auto last = menu.npcTypes.begin() + menu.nTypeCount;
        if (std::find(menu.npcTypes.begin(), last, npcType) != last)
            return menu;
    }
    return kRingMenus[RING_OTHER_NPC];
}

// Where a ring menu is centred: the object's head point on the screen; none without a camera.
struct MenuCentre {
    bool bValid = false;
    int x = 0;
    int y = 0;
};

MenuCentre CentreOver(const CCharacter& object)
{
    MenuCentre centre;
    const QuorGameEngine::CCamera* camera = QuorGameEngine::g_pCurrentCamera;
    if (camera == nullptr)
        return centre;
    const Vector3 head{object.vPos.x, object.vPos.y + kMenuRise, object.vPos.z};
    // The projected point lies kMenuRise units above the object's position.
    const Vector3 screen = camera->WorldToScreen(head);
    // mended: a point the camera cannot project (no view yet) has no centre; the cast was
    // undefined
    if (!(std::fabs(screen.x) < kMaxScreenCoordinate && std::fabs(screen.y) < kMaxScreenCoordinate))
        return centre;
    centre.bValid = true;
    centre.x = static_cast<int>(screen.x);
    centre.y = static_cast<int>(screen.y);
    return centre;
}

// fightEnabled -1 keeps the table's flag for the first entry, and 0 or 1 replaces it; the entries
// are copied, so the constant table stays unchanged.
void ShowRingMenu(const RingMenu& menu, const MenuCentre& centre, int fightEnabled = -1)
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr || !centre.bValid)
        return;
    std::array<RingEntry, 3> entries = menu.entries;
    if (fightEnabled >= 0)
        entries[0].bEnabled = fightEnabled;
    ui->MakePopMenu(centre.x, centre.y, menu.nMenuId, 3, entries[0].bEnabled, entries[0].nImageId, entries[0].pTooltip,
                    entries[1].bEnabled, entries[1].nImageId, entries[1].pTooltip, entries[2].bEnabled,
                    entries[2].nImageId, entries[2].pTooltip);
}

bool PopMenuOpen()
{
    return g_pUIManager != nullptr && g_pUIManager->IsPopMenu();
}

bool WindowShown(int wnd)
{
    return g_pUIManager != nullptr && g_pUIManager->IsShow(wnd, -1);
}

bool KeyHeld(int virtualKey)
{
    // The high bit of GetAsyncKeyState is set while the key is down at the moment of the call.
    return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

DWORD Now()
{
    return QuorGameEngine::g_dwCurTime;
}

bool Holds(const CCharacter& character, int effect)
{
    return character.effectTable.contains(effect);
}

WORD Facing(CCharacter& object)
{
    short degrees = 0;
    object.GetDirection(&degrees);
    return static_cast<WORD>(degrees);
}

// The mouse's item, when it came from the inventory.
sItem* HeldInventoryItem()
{
    CHeldItem* held = g_LocalPlayer.pHeldItem.get();
    if (held == nullptr || held->pItem == nullptr || held->pItem->byContainerType != kInventory)
        return nullptr;
    return held->pItem;
}

bool HoldingAnything()
{
    const CHeldItem* held = g_LocalPlayer.pHeldItem.get();
    return held != nullptr && held->IsHolding() != 0;
}

// The click that used the item is not seen again by the world or the pad this frame.
void ConsumeClick()
{
    QuorInput::g_bLButtonOn = 0;
    QuorInput::g_bLButtonDown = 0;
    QuorInput::g_Attack_Button_On = 0;
}

// The page is sent one higher than stored; e.g. page 0 goes out as 1.
void UseItemOn(const sItem& item, BYTE kind, DWORD id)
{
    SendItemUseOn(static_cast<BYTE>(item.byPage + 1), item.bySlot, item.dwUid, kind, id);
}

// The object the act is about, with what every kind needs.
struct Target {
    DWORD id = 0;
    BYTE kind = 0;
    CCharacter* object = nullptr;
    float distance = 0.0f;
    sRequestCell cell{};
    MenuCentre centre;

    // Inclusive: an edge distance exactly equal to g_fActRange is in reach.
    bool InReach() const { return distance <= g_fActRange; }
};

// With stopFirst, a walking character reports its stop even when the no-attack effect then blocks
// the attack. Setting g_nPendingAttacks keeps g_bCanAttackNow at 0 in later InteractWithTarget
// calls for as long as it stays set.
void Attack(CCharacter& me, const Target& target, bool stopFirst)
{
    if (stopFirst && me.nAction == kActionWalk)
        SendStopAtOwnCell(&me);
    if (Holds(me, kEffectNoAttack))
        return;
    const sRequestCell own = GetRequestCell(me.vPos);
    SendAttackBegin(kAttackKind, g_LocalPlayer.dwCharId, target.kind, target.id, target.cell.x, target.cell.z,
                    own.height, 0);
    g_nPendingAttacks = 1;
}

void ActOnPlayer(CCharacter& me, const Target& target)
{
    // A player out of reach gets nothing, neither a menu nor an attack.
    if (!target.InReach())
        return;
    CLocalPlayer& player = g_LocalPlayer;
    const CCharacter& other = *target.object;
    const bool ctrl = KeyHeld(VK_CONTROL);
    // With an open store, Ctrl shows the store menu and Shift does not attack; without Ctrl, the
    // rules below still apply.
    if (other.bStoreOpen != 0) {
        if (ctrl && !PopMenuOpen() && !WindowShown(WND_NPC_TRADE)) {
            ShowRingMenu(kRingMenus[RING_STORE_PLAYER], target.centre);
            player.dwMenuTargetId = target.id;
            player.bStoreMenu = 1;
        }
    } else if (ctrl) {
        if (player.byChatChannel == kWhisperChannel) {
            player.strWhisperTarget = player.GetCharName(target.id);
            if (g_pUIManager != nullptr)
                g_pUIManager->SetString(WND_CHAT_INPUT, ControlId(ChatInputControl::WhisperName),
                                        player.strWhisperTarget.c_str(), QuorGameEngine::GetFont("Arial", 15));
        }
        if (!PopMenuOpen() && !WindowShown(WND_TRADE)) {
            // The clicked player leads its own party; Fight is enabled only when both it and the
            // own player lead their parties.
            const bool theyLead = other.dwPartyLeaderId == target.id;
            const bool weLead = player.pCommunity != nullptr && player.pCommunity->IsPartyLeader();
            ShowRingMenu(kRingMenus[RING_PLAYER], target.centre, theyLead && weLead ? 1 : 0);
            player.dwFightMenuTargetId = target.id;
            player.dwMenuTargetId = target.id;
            player.bStoreMenu = 0;
        }
    } else if (KeyHeld(VK_SHIFT) || player.bPkMap != 0) {
        Attack(me, target, true);
    }
    // Without Ctrl, Shift or a PK map and the three rules below can together call Attack up to
    // four times on a single click.
    if (ctrl)
        return;
    // Each rule that holds attacks on its own.
    if (me.dwAllianceId != 0 && other.dwPartyId != 0 && me.dwAllianceId == other.dwPartyId)
        Attack(me, target, true);
    if (me.byGuildWarState == kAtWar && me.dwEnemyGuildId == other.dwGuildId)
        Attack(me, target, true);
    // Unlike the two rules above, this one attacks without first reporting a stop.
    if (g_MapManager.nMapId == kGuildWarMap && player.bGuildWarEntrant != 0 && me.dwGuildId != other.dwGuildId)
        Attack(me, target, false);
}

void ActOnGroundItem(const Target& target)
{
    // Ground items get no reach check: the pickup is requested at any distance.
    const auto* item = target.object->UserData<const sItem>(FreeItemData);
    // mended: a ground item without its record asks for nothing; it was read through null
    if (item == nullptr)
        return;
    SendItemPickup(item->dwObjectId, item->dwUid, target.cell.x, target.cell.z, kPickupMark, item->dwMapId,
                   static_cast<DWORD>(item->nCount));
}

void ActOnMonster(CCharacter& me, const Target& target)
{
    // While an inventory item is held, the monster is never attacked: food of subclass 0 or 5
    // within reach is used as bait, subclass 1 or 2 shows a notice, and anything else does
    // nothing.
    if (const sItem* item = HeldInventoryItem()) {
        if (item->byClass != kFoodClass)
            return;
        if ((item->bySubClass == 0 || item->bySubClass == 5) && target.InReach()) {
            // The record is copied before Cancel, so the request does not read it through the held
            // item afterwards.
            const sItem bait = *item;
            g_LocalPlayer.pHeldItem->Cancel();
            UseItemOn(bait, target.kind, target.id);
            Notify(Notice::BaitTaken);
            SetCursorKind(CURSOR_GENERAL);
            ConsumeClick();
        } else if (item->bySubClass == 1 || item->bySubClass == 2) {
            Notify(Notice::NotTamedPetMonster);
        }
        return;
    }
    // No attack while one is not allowed yet, or while the cursor shows a menu.
    if (g_bCanAttackNow == 0 || g_nCursorKind == CURSOR_MENU)
        return;
    if (me.nAction == kActionWalk)
        SendStopAtOwnCell(&me);
    if (Holds(me, kEffectNoAttack))
        return;
    // A monster with this look is gathered, not attacked: the own character turns to its cell,
    // sends the action with its new facing, and auto-attack is turned off.
    if (target.object->bySubKind2 == kGatherLook) {
        g_bAutoAttack = 0;
        me.FaceCell(target.cell.x, target.cell.z);
        SendAction(kGatherAction, 0, Facing(me), target.id);
        g_nPendingAttacks = 1;
        return;
    }
    Attack(me, target, false);
}

void ActOnPet(const Target& target)
{
    // Selection happens even out of reach, but not while something is held.
    if (!HoldingAnything())
        g_PetManager.SelectPet(target.id);
    if (!target.InReach() || g_PetManager.FindPet(target.id) == nullptr)
        return;
    CLocalPlayer& player = g_LocalPlayer;
    // With nothing held, only Ctrl does something here, opening the pet menu.
    if (!HoldingAnything()) {
        if (KeyHeld(VK_CONTROL)) {
            ShowRingMenu(kRingMenus[RING_PET], target.centre);
            player.dwMenuTargetId = target.id;
        }
        return;
    }
    const sItem* item = HeldInventoryItem();
    const CPetInfo* pet = g_PetManager.GetActivePetInfo();
    // A held item that did not come from the inventory, or no active pet, does nothing.
    if (item == nullptr || pet == nullptr)
        return;
    const BYTE sub = item->bySubClass;
    // Subclasses 4 and 6 are always used; 1 only while the active pet's wildness is non-zero; 2
    // only while its life is below its maximum.
    const bool fed =
        (sub == 1 && pet->byWildness != 0) || (sub == 2 && pet->wLife != pet->wMaxLife) || sub == 4 || sub == 6;
    if (fed) {
        UseItemOn(*item, target.kind, target.id);
        Notify(Notice::FoodIsProvided);
        SetCursorKind(CURSOR_GENERAL);
        ConsumeClick();
        return;
    }
    // Food that serves as bait for a wild monster is refused here with a notice, and it stays in
    // the hand.
    if (item->byClass == kFoodClass && (sub == 0 || sub == 5)) {
        Notify(Notice::IsTamedPetMonster);
        return;
    }
    if (sub == 1)
        Notify(Notice::CannotReduceAnymore);
    else if (sub == 2)
        Notify(Notice::NoNeedToRegenerate);
    // Every other unused item is dropped from the hand, e.g. subclass 2 while life is already
    // full, after its notice.
    player.pHeldItem->Cancel();
    SetCursorKind(CURSOR_GENERAL);
}

void ActOnMonument(CCharacter& me, const Target& target, const sNpcInfo& record)
{
    CLocalPlayer& player = g_LocalPlayer;
    // The menu target is the NPC id from the record, not the world object id.
    player.dwMenuTargetId = record.dwNpcId;
    const bool attacker = me.byGuildWarState == kAtWar && me.dwGuildId == record.dwAttackerGuildId;
    // A non-war monument can only be attacked, and only by the guild at war that is its attacker.
    if (record.byMonumentFlag != kWarMonument) {
        if (attacker)
            Attack(me, target, false);
        return;
    }
    // A war monument without an owner shows the bet notice, its amount formatted with commas.
    if (record.dwOwnerGuildId == 0) {
        if (g_pUIManager == nullptr || !target.centre.bValid)
            return;
        QuorGameEngine::sString text;
        FormatString(&text, NOTICE_TEXT_GUILD_MONUMENT_BET, FormatNumberComma(kMonumentBet).c_str());
        g_pUIManager->ShowNotice(text.c_str(), WND_NOTICE, NOTICE_GUILD_MONUMENT_BET, kNoticeX, kNoticeY);
        return;
    }
    // Outside a war, the guild monument menu shows; during one, the owner's members do nothing and
    // the attacker's members attack.
    if (record.byWarState != kAtWar) {
        ShowRingMenu(kRingMenus[RING_GUILD_MONUMENT], target.centre);
        return;
    }
    if (me.dwGuildId == record.dwOwnerGuildId)
        return;
    if (attacker)
        Attack(me, target, false);
}

void ActOnNpc(CCharacter& me, const Target& target)
{
    const auto* record = target.object->UserData<const sNpcInfo>(FreeNpcInfo);
    // Nothing happens while a pop menu is already open or without the NPC's record.
    if (PopMenuOpen() || record == nullptr)
        return;
    if (std::find(std::begin(kMonumentTypes), std::end(kMonumentTypes), record->byNpcType) !=
        std::end(kMonumentTypes)) {
        ActOnMonument(me, target, *record);
        return;
    }
    ShowRingMenu(NpcRingMenu(record->byNpcType), target.centre);
    // The NPC trade window's title is set to this NPC's name whichever menu row was chosen.
    if (g_pUIManager != nullptr)
        g_pUIManager->SetString(WND_NPC_TRADE, ControlId(NpcTradeControl::Title), record->strName.c_str(),
                                QuorGameEngine::GetFont("Arial", 15));
    g_LocalPlayer.dwMenuTargetId = record->dwNpcId;
    CCharacter& npc = *target.object;
    // The NPC plays its greet action, and the two characters turn to face each other.
    npc.SetActionChain(kActionNpcGreet, 0, 0, -1, 1.0f);
    me.FaceObject(&npc);
    npc.FaceObject(&me);
}

// Stops the own character where it stands, dropping the approach.
void StopApproach(CCharacter& me, bool dropTarget)
{
    // Both flags are cleared, so later calls neither restart the walk nor resume attacking.
    g_bApproachTarget = 0;
    g_bAutoAttack = 0;
    me.SetAction(kActionIdle, 0, 1.0f);
    SendStopAtOwnCell(&me);
    if (dropTarget)
        ClearTarget();
}

// Turns the walk toward the target and reports it.
void ReaimWalk(CCharacter& me, const CCharacter& target)
{
    g_bMyCharMoving = 1;
    // Stamps the move report time and walks to the target's own cell, not its edge; the request
    // goes from the own cell to that cell with the new facing, and the marker is placed flat.
    g_dwLastMoveReport = Now();
    me.FacePoint(target.vPos);
    const sRequestCell there = GetRequestCell(target.vPos);
    me.MoveToCell(there.x, there.z, 0, 0);
    me.model.SetAnimationSpeed(GetWalkSpeed());
    const sRequestCell here = GetRequestCell(me.vPos);
    SendMove(g_LocalPlayer.dwCharId, here.x, here.z, here.height, there.x, there.z, there.height, Facing(me), 0, 0);
    PlaceClickMarker(target.vPos, nullptr);
}

} // namespace

// The return value is 1 on every path.
int ActOnTarget(int bFromUpdate)
{
    if (g_pfnActOnTargetHook != nullptr) {
        g_pfnActOnTargetHook(bFromUpdate);
        return 1;
    }
    CCharacter* me = MyCharacter();
    // mended: nothing walks or stops before the own character exists
    if (me == nullptr)
        return 1;
    if (g_dwTargetId == 0) {
        StopApproach(*me, false);
        return 1;
    }
    const BYTE kind = static_cast<BYTE>(g_nTargetKind);
    const CWorldObjectEntry* entry = g_WorldObjectTable.Find(MakeObjectKey(g_dwTargetId, kind));
    // A target that has gone, or a monster that is dying, stops the walk and drops the target.
    if (entry == nullptr || entry->pObject == nullptr ||
        (kind == OBJ_MONSTER && entry->pObject->nAction == kActionDying)) {
        StopApproach(*me, true);
        return 1;
    }
    const CCharacter& target = *entry->pObject;
    const bool walking = g_bMyCharMoving != 0;
    // While walking, the reach grows by kWalkingReach; e.g. with g_fActRange 5 a walking character
    // acts once its edge distance is below 2.
    const float distance = target.GetEdgeDistance(me->vPos) + (walking ? kWalkingReach : 0.0f);
    if (distance < g_fActRange) {
        if (walking) {
            ClearAttackBookkeeping();
            me->SetAction(kActionIdle, 0, 1.0f);
            SendStopAtOwnCell(me);
        }
        InteractWithTarget(g_dwTargetId, kind, 0);
        // The approach stays set for players and during auto-attack, so later calls act on the
        // target again.
        if (g_bAutoAttack == 0 && kind != OBJ_PLAYER)
            g_bApproachTarget = 0;
        return 1;
    }
    // The update re-aims at most once per kApproachGap; e.g. after an approach at 5000, updates up
    // to 6000 return, and one at 6001 re-aims.
    if (bFromUpdate != 0 && Now() - g_dwLastApproach <= kApproachGap)
        return 1;
    g_dwLastApproach = Now();
    // A standing character starts its walk animation and then re-aims; a click while walking stops
    // and re-aims at once without clearing the attack bookkeeping; the update while walking
    // re-aims only on a large turn.
    if (!walking) {
        me->SetAction(kActionWalk, 1, 1.0f);
        me->model.SetAnimationSpeed(GetWalkSpeed());
    } else if (bFromUpdate == 0) {
        SendStopAtOwnCell(me);
        ReaimWalk(*me, target);
        return 1;
    } else {
        // kept: the plain difference of the two 0..359 values, not folded at 360
        const int turn = static_cast<int>(me->GetAngleTo(target.vPos)) - static_cast<int>(Facing(*me));
        // E.g. facing 90 with the target at 110 gives 20, so the walk goes on; a target at 130
        // gives 40, so the walk stops and is re-aimed.
        if (std::abs(turn) <= kRepathDegrees)
            return 1;
        SendStopAtOwnCell(me);
    }
    ReaimWalk(*me, target);
    ClearAttackBookkeeping();
    return 1;
}

int InteractWithTarget(DWORD id, BYTE kind, int mode)
{
    if (g_pfnInteractWithTargetHook != nullptr) {
        g_pfnInteractWithTargetHook(id, kind, mode);
        return 1;
    }
    const CWorldObjectEntry* entry = g_WorldObjectTable.Find(MakeObjectKey(id, kind));
    if (entry == nullptr || entry->pObject == nullptr || entry->pObject->IsKind(OBJCLASS_CHARACTER) == 0)
        return 1;
    // Mode 2 accepts only monsters; mode 0 refuses pets here and players after the skill case.
    if ((mode == 2 && kind != OBJ_MONSTER) || (mode == 0 && kind == OBJ_PET))
        return 1;
    CCharacter* me = MyCharacter();
    if (me == nullptr)
        return 0;
    // A pending targeted art is handled before the player check, so it fires in mode 0 too. The
    // hover globals are overwritten with the stored skill target, so the art aims at that target
    // and not the clicked object.
    if (g_nPendingSkill == kSkillTargetArt) {
        g_pHoverEntry = g_pSkillTargetEntry;
        g_pHoverObject = g_pSkillTargetEntry != nullptr ? g_pSkillTargetEntry->pObject : nullptr;
        g_byHoverKind = g_pHoverObject != nullptr ? g_pHoverObject->byKind : HOVER_NONE;
        UseSelectedMartialArt(me);
        g_nPendingSkill = 0;
        return 1;
    }
    if (kind == OBJ_PLAYER && mode == 0)
        return 1;

    Target target;
    target.id = id;
    target.kind = kind;
    target.object = entry->pObject;
    target.distance = target.object->GetEdgeDistance(me->vPos);
    // E.g. a last attack at 1000 and now 1250 give 250, which is not above kAttackGap, so 0.
    g_bCanAttackNow = Now() - g_dwLastAttackTime > kAttackGap && g_nPendingAttacks == 0 && g_LocalPlayer.bDead == 0 &&
                              target.InReach()
                          ? 1
                          : 0;
    target.cell = GetRequestCell(target.object->vPos);
    // mended: without a camera there is no point to centre a menu on; no menu or notice shows
    target.centre = CentreOver(*target.object);

    // Kinds other than these five do nothing.
    switch (kind) {
    case OBJ_PLAYER: ActOnPlayer(*me, target); break;
    case OBJ_ITEM: ActOnGroundItem(target); break;
    case OBJ_MONSTER: ActOnMonster(*me, target); break;
    case OBJ_PET: ActOnPet(target); break;
    case OBJ_NPC: ActOnNpc(*me, target); break;
    default: break;
    }
    return 1;
}
