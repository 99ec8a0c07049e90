/*
 * Runs the local player's client-side interface: one global CLocalPlayer, the optional hooks, a
 * keep-alive timer, and the HUD objects that CreateWindows builds and DestroyWindows frees. Item
 * containers live in the pContainer array under fixed entries. Fixed orders of entries decide
 * which container gets a drop, a press or a draw first, and the first container that takes input
 * ends the search. Each frame, Update runs the keep-alive and window timers, then reads the mouse
 * and chat keys only when no blocking window is shown. Draw then paints windows, containers and
 * finally the held item on top. OpenItemWindow and CloseItemWindow pair up: fixed containers are
 * only activated and deactivated, while per-visit grids are created on open and deleted on close.
 */
#include "interface/LocalPlayer.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "QuorGameEngine/PopUp.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/Sound.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "data/ClientApp.h"
#include "fmod/fmod.h"
#include "interface/BuffList.h"
#include "interface/Countdown.h"
#include "interface/Cursors.h"
#include "interface/HeldItem.h"
#include "interface/InterfaceGlobals.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/Notices.h"
#include "interface/SysMsgList.h"
#include "interface/TextList.h"
#include "interface/WindowIds.h"
#include "interface/windows/AmountWindow.h"
#include "interface/windows/ChatInputWindow.h"
#include "interface/windows/ChatLogWindow.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/GameTimeWindow.h"
#include "interface/windows/GuildBoardWindow.h"
#include "interface/windows/GuildMemberWindows.h"
#include "interface/windows/GuildWindow.h"
#include "interface/windows/HelpWindow.h"
#include "interface/windows/ItemPriceWindow.h"
#include "interface/windows/MailWindows.h"
#include "interface/windows/MainBarWindow.h"
#include "interface/windows/MinimapWindow.h"
#include "interface/windows/NpcTradeWindow.h"
#include "interface/windows/OptionWindows.h"
#include "interface/windows/PartyOptionsWindow.h"
#include "interface/windows/QuestWindow.h"
#include "interface/windows/RefineWindow.h"
#include "interface/windows/SkillWindow.h"
#include "interface/windows/TradeWindow.h"
#include "requests/Requests.h"
#include "win32/Clock.h"
#include "win32/Window.h"
#include "world/PetManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

// The single player instance; its destructor runs DestroyWindows, so at program exit every HUD
// object it made is freed.
CLocalPlayer g_LocalPlayer;
// Optional callbacks, each called only when set: OpenWindow and PlaySound call theirs first,
// OnChatMessage calls its own before filtering, and AddSystemMessage calls its own after the
// hold-back check and the alert sound.
OpenWindowHook g_pfnOpenWindowHook = nullptr;
SystemMessageHook g_pfnSystemMessageHook = nullptr;
PlaySoundHook g_pfnPlaySoundHook = nullptr;
ChatMessageHook g_pfnChatMessageHook = nullptr;

namespace {

// Sound ids handed to PlaySound: the opened sound plays on every OpenWindow, the closed sound only
// when a shown window is hidden, and the alert only for colour 2 system messages.
constexpr int kSoundWindowOpened = 50000549;
constexpr int kSoundWindowClosed = 50000551;
constexpr int kSoundAlert = 50000552;
// In milliseconds, compared against timeGetTime differences in UpdateKeepAlive.
constexpr DWORD kKeepAliveInterval = 5000;

// Shown above every other window and hit-tested first.
bool IsFrontLayerWindow(int wnd)
{
    switch (wnd) {
    case WND_STATUS:
    case WND_NOTICE:
    case WND_NOTICE_OK:
    case WND_AMOUNT:
    case WND_HELP_GUIDE:
    case WND_EXIT_MENU:
    case WND_LOADING:
    case WND_ITEM_PRICE:
    case WND_MONEY_INPUT:
    case WND_GUILD_FAME:
    case WND_GUILD_WAR_SETUP:
    case WND_HELP_ANSWERS: return true;
    default: return false;
    }
}

// Shared only by UpdateKeepAlive and ResetKeepAlive; while the started flag is false, the next
// update just records the time.
bool g_bKeepAliveStarted = false;
DWORD g_dwLastKeepAlive = 0;

} // namespace

// The first call after start or ResetKeepAlive only stamps the clock and sends nothing. Later
// calls send once more than kKeepAliveInterval has passed, so with a stamp of 10000, a call at
// 15000 waits and a call at 15001 sends.
void UpdateKeepAlive()
{
    DWORD const now = timeGetTime();
    if (!g_bKeepAliveStarted) {
        g_bKeepAliveStarted = true;
        g_dwLastKeepAlive = now;
        return;
    }
    // The unsigned subtraction survives timeGetTime wrapping: a stamp of 0xFFFFF000 and a now of
    // 0x400 give 0x1400, which is 5120 ms, so a send happens.
    if (now - g_dwLastKeepAlive <= kKeepAliveInterval)
        return;
    // Restamped before sending, so the next send is measured from this tick.
    g_dwLastKeepAlive = now;
    // kept: sent before the gate reopens, so the tick that reopens it is itself held back.
    SendKeepAlive(now);
    // A reply that never comes closes the send gate for at most one interval.
    g_LocalPlayer.bItemTransactionPending = 0;
}

// Makes the next UpdateKeepAlive restart the clock instead of sending, for example after the
// connection begins again.
void ResetKeepAlive()
{
    g_bKeepAliveStarted = false;
    g_dwLastKeepAlive = 0;
}

namespace {

// Entries of the container orders that are not fixed indices.
constexpr int kShownPage = -1;
// Resolved by OrderEntry from the active pet. The sack page comes from the pet's bySackPage, and
// the equipment comes from pet->pEquip.
constexpr int kPetSackPage = -2;
constexpr int kPetEquipment = -3;

// Four orders, each its own: a held item or money released (the selling tag takes drops), a
// left press (the selling tag takes none), a right press, and the drawing.
constexpr int kClickOrder[] = {kShownPage, 2,  3,  11,           12,           8, 4, 5, 6, 7, 14, 15,
                               16,         10, 17, kPetSackPage, kPetEquipment};
// Entry 16, the selling tag, is in the click order but in neither this order nor the draw order.
constexpr int kLeftPressOrder[] = {kShownPage, 2,  3,  11,           12,           8, 4, 5, 6, 7, 14,
                                   15,         10, 17, kPetSackPage, kPetEquipment};
// The right button reaches only the shown inventory page and entries 3 and 12, which
// OpenItemWindow fills with the NPC trade grid and the visited store grid.
constexpr int kRightPressOrder[] = {kShownPage, 3, 12};
constexpr int kDrawOrder[] = {kShownPage, 2, 3, 11, 12, 8, 4, 5, 6, 7, 14, 15, 10, 17, kPetSackPage, kPetEquipment};

// Windows that hold the input while shown, tested in this order after the notice and menus.
constexpr int kGateWindows[] = {WND_NOTICE_OK,   WND_NOTICE,  WND_AMOUNT,    WND_ITEM_PRICE,
                                WND_MONEY_INPUT, WND_LOADING, WND_HELP_GUIDE};

// Inventory pages take entries 0 and 1, each a 6 by 6 grid of 36 cells. Equipment (entry 2, 9
// slots), imbue (7, 4 slots), gathering (10, 10 slots) and chest combat (17, 3 slots) are made
// once in CreateItemContainers and never deleted by CloseItemWindow.
constexpr int kInventoryPages = 2;
constexpr BYTE kInventoryColumns = 6;
constexpr BYTE kInventoryRows = 6;
constexpr BYTE kEquipmentSlots = 9;
constexpr BYTE kImbueSlots = 4;
constexpr BYTE kGatheringSlots = 10;
constexpr BYTE kChestCombatSlots = 3;
constexpr int kEquipmentEntry = 2;
constexpr int kImbueEntry = 7;
constexpr int kGatheringEntry = 10;
constexpr int kChestCombatEntry = 17;
// Each icon is loaded into the buff list once, when CreateMessageLists builds it.
constexpr int kBuffIcons[] = {1116, 1117, 1118, 1119};

// Compared with sItem::byClass when a held inventory item is released in HandleContainerClick.
constexpr BYTE kSealedMonsterClass = 9;
constexpr BYTE kPetFoodClass = 16;

// True for in-range entries except the four special ones, so Container returns null for those and
// DestroyItemContainers never deletes them.
bool IsItemContainerEntry(int index)
{
    return index >= 0 && index < CLocalPlayer::CONTAINER_COUNT && index != CLocalPlayer::QUICK_SLOT_ENTRY &&
           index != CLocalPlayer::STORE_SALES_ENTRY && index != CLocalPlayer::ITEM_TOOLTIP_ENTRY &&
           index != CLocalPlayer::QUEST_WINDOW_ENTRY;
}

// The container of one entry of an order; null when it does not exist or there is no pet.
CItemContainer* OrderEntry(const CLocalPlayer& player, int entry, const CPetInfo* pet)
{
    switch (entry) {
    // The shown page goes through Container, so a byInvenPage that is not an item container entry
    // yields null rather than a stray pointer.
    case kShownPage: return player.Container(player.byInvenPage);
    case kPetSackPage:
        // A sack page at or past kSackPages yields null instead of indexing past pSack.
        return pet != nullptr && pet->bySackPage < CPetInfo::kSackPages ? pet->pSack[pet->bySackPage].get() : nullptr;
    case kPetEquipment: return pet != nullptr ? pet->pEquip.get() : nullptr;
    default: return player.Container(entry);
    }
}

// False when there is no UI manager, so callers treat a missing manager as nothing shown.
bool UiShows(int wnd)
{
    return g_pUIManager != nullptr && g_pUIManager->IsShow(wnd, -1);
}

} // namespace

CLocalPlayer::CLocalPlayer() = default;

CLocalPlayer::~CLocalPlayer()
{
    DestroyWindows();
}

// The returned pointer stays owned by pContainer; it is null for out-of-range entries, the four
// special entries, and entries not yet made.
CItemContainer* CLocalPlayer::Container(int index) const
{
    return IsItemContainerEntry(index) ? pContainer[index] : nullptr;
}

// Reads entry 2 directly. The cast yields null if the entry is empty or is not a slot list, and
// every caller checks for that.
CItemSlotList* CLocalPlayer::EquipmentList() const
{
    return dynamic_cast<CItemSlotList*>(pContainer[kEquipmentEntry]);
}

// Destroying first lets CreateWindows be called again to replace every object without leaking the
// old ones; the item tooltip is built inside CreateItemContainers.
void CLocalPlayer::CreateWindows()
{
    DestroyWindows();
    // The new windows show none of the texts written every frame.
    ForgetLevelText();
    ForgetLocationText();
    CreateChatLog();
    CreateMessageLists();
    CreateItemContainers();
    CreateSkillList();
    CreateQuickSlotBar();
    CreateCommunityWindow();
    CreateQuestWindow();
    CreateHeldItem();
}

void CLocalPlayer::CreateChatLog()
{
    pChatLog = std::make_unique<CChatLog>();
}

void CLocalPlayer::CreateMessageLists()
{
    // List 0 is the upper list, 1 takes system messages and 2 takes notices, as AddSystemMessage,
    // AddNotice and OnChatMessage use them; each list is built with its own index.
    for (int kind = 0; kind < MESSAGE_LIST_COUNT; ++kind)
        pSysMsgList[kind] = std::make_unique<CSysMsgList>(kind);
    pBuffList = std::make_unique<CBuffList>();
    for (int icon : kBuffIcons)
        pBuffList->LoadIcon(icon);
}

void CLocalPlayer::CreateItemContainers()
{
    // Deletes whatever the entry held before storing the new container. After DestroyWindows those
    // entries are null, which makes the delete a no-op.
    auto put = [this](int index, CItemContainer* container) {
        delete pContainer[index];
        pContainer[index] = container;
    };
    put(kEquipmentEntry, new CItemSlotList(ITEMBOX_EQUIP, kEquipmentSlots));
    for (int page = 0; page < kInventoryPages; ++page)
        put(page, new CItemGrid(ITEMBOX_INVENTORY, kInventoryColumns, kInventoryRows));
    put(kImbueEntry, new CItemSlotList(ITEMBOX_IMBUE, kImbueSlots));
    // DestroyWindows resets the tooltip first, so during CreateWindows a new one is always made
    // here.
    if (!pItemToolTip)
        pItemToolTip = std::make_unique<QuorGameEngine::CIPopUp>();
    put(kGatheringEntry, new CItemSlotList(ITEMBOX_GATHERING, kGatheringSlots));
    put(kChestCombatEntry, new CItemSlotList(ITEMBOX_CHEST_COMBAT, kChestCombatSlots));
}

void CLocalPlayer::CreateSkillList()
{
    pSkillList = std::make_unique<CSkillList>();
}

void CLocalPlayer::CreateQuickSlotBar()
{
    pQuickSlotBar = std::make_unique<CQuickSlotBar>();
}

void CLocalPlayer::CreateCommunityWindow()
{
    pCommunity = std::make_unique<CCommunityWindow>();
}

void CLocalPlayer::CreateQuestWindow()
{
    pQuestWindow = std::make_unique<CQuestWindow>();
}

void CLocalPlayer::CreateHeldItem()
{
    pHeldItem = std::make_unique<CHeldItem>();
}

// Tears down everything CreateWindows made. Afterwards pHeldItem is null, which keeps IsInputGated
// closed until the windows are built again.
void CLocalPlayer::DestroyWindows()
{
    // mended: a shop's item on the mouse, or goods a store's grid still holds, belong to that
    // grid, which deletes them below; the held item must not delete them again.
    if (pHeldItem && pHeldItem->pItem != nullptr &&
        (pHeldItem->pItem->byContainerType == ITEMBOX_NPC_TRADE || pHeldItem->LiesInContainer()))
        pHeldItem->ReleaseItem();
    pChatLog.reset();
    DestroyMessageLists();
    DestroyItemContainers();
    pItemToolTip.reset();
    pSkillList.reset();
    // The bar's texture is released before the bar object is destroyed.
    if (pQuickSlotBar) {
        pQuickSlotBar->ReleaseTexture();
        pQuickSlotBar.reset();
    }
    pCommunity.reset();
    pQuestWindow.reset();
    // Reset only after the containers are gone; any grid-owned item it held was released above, so
    // this does not free it twice.
    pHeldItem.reset();
    // Back to 1, so AddSystemMessage holds lines back only while bEventBuffShown is set.
    bPortalAllowed = 1;
    ReleaseTextList(pGuildBoardList);
}

void CLocalPlayer::DestroyMessageLists()
{
    for (std::unique_ptr<CSysMsgList>& list : pSysMsgList)
        list.reset();
    pBuffList.reset();
}

void CLocalPlayer::DestroyItemContainers()
{
    // Skips entries that IsItemContainerEntry rejects; pet containers are owned by the pet info
    // and are not touched here.
    for (int index = 0; index < CONTAINER_COUNT; ++index) {
        if (!IsItemContainerEntry(index))
            continue;
        delete pContainer[index];
        pContainer[index] = nullptr;
    }
}

// Copies the character summary field by field, with arrays copied whole between same-typed
// members. Windows, containers and the held item are left as they were.
void CLocalPlayer::CopyCharInfo(const CLocalPlayer& src)
{
    dwMapId = src.dwMapId;
    dwCharId = src.dwCharId;
    strName = src.strName;
    byClass = src.byClass;
    wLevel = src.wLevel;
    wLife = src.wLife;
    wMaxLife = src.wMaxLife;
    wMana = src.wMana;
    wMaxMana = src.wMaxMana;
    std::copy(std::begin(src.wStat), std::end(src.wStat), wStat);
    dwListValue = src.dwListValue;
    strGuildName = src.strGuildName;
    strListText1 = src.strListText1;
    std::copy(std::begin(src.wEquipType), std::end(src.wEquipType), wEquipType);
    std::copy(std::begin(src.byEquipGrade), std::end(src.byEquipGrade), byEquipGrade);
    std::copy(std::begin(src.byEquipLook), std::end(src.byEquipLook), byEquipLook);
    strListText2 = src.strListText2;
    std::copy(std::begin(src.byEntryBytes), std::end(src.byEntryBytes), byEntryBytes);
    std::copy(std::begin(src.qwExp), std::end(src.qwExp), qwExp);
    dwStatusValue1 = src.dwStatusValue1;
    wStatPoints = src.wStatPoints;
    dwStatusValue2 = src.dwStatusValue2;
    wSkillPoints = src.wSkillPoints;
    wDamage = src.wDamage;
    dwDamageTotal = src.dwDamageTotal;
    wDefense = src.wDefense;
    dwDefenseTotal = src.dwDefenseTotal;
    wAttackRating = src.wAttackRating;
    dwAttackRatingTotal = src.dwAttackRatingTotal;
    wAttackRange = src.wAttackRange;
    byMoveSpeed = src.byMoveSpeed;
    byStatusByte1 = src.byStatusByte1;
    byMoveSpeedBonus = src.byMoveSpeedBonus;
    byStatusByte2 = src.byStatusByte2;
    dwStatusValue3 = src.dwStatusValue3;
    fEntryCellX = src.fEntryCellX;
    fEntryCellZ = src.fEntryCellZ;
    byEntryDir = src.byEntryDir;
    wEntryValue = src.wEntryValue;
    byEntryState = src.byEntryState;
    byRebirthCount = src.byRebirthCount;
}

// Runs even without a UI manager: the hook and sound still fire, but nothing is shown and
// SetUpWindow is skipped. Front-layer windows use ForwardShow so they come up above the others.
void CLocalPlayer::OpenWindow(int wnd, int value)
{
    if (g_pfnOpenWindowHook != nullptr)
        g_pfnOpenWindowHook(wnd, value);
    // Sounded also for a window already shown.
    PlaySound(kSoundWindowOpened);
    if (g_pUIManager == nullptr)
        return;
    if (IsFrontLayerWindow(wnd))
        g_pUIManager->ForwardShow(wnd);
    else
        g_pUIManager->Show(wnd, -1);
    // Runs for a window that was already shown too, so reopening one sets it up again.
    SetUpWindow(wnd, value);
}

// Only WND_AMOUNT uses value; any window without a case needs no setup.
void CLocalPlayer::SetUpWindow(int wnd, int value)
{
    switch (wnd) {
    case WND_SKILL_HARD: OnOpenHardSkill(); break;
    case WND_AMOUNT: OnOpenAmount(value); break;
    case WND_GIVE_POSITION: OnOpenGivePosition(); break;
    case WND_GIVE_NAME: OnOpenGiveName(); break;
    case WND_QUEST: OnOpenQuest(); break;
    case WND_OPTION_GAME: OnOpenGameOptions(); break;
    case WND_OPTION_ENVIRONMENT: OnOpenEnvironmentOptions(); break;
    case WND_ITEM_PRICE: OnOpenItemPrice(); break;
    case WND_OPTION_TRADE: OnOpenTradeOptions(); break;
    case WND_PARTY_OPTIONS: OnOpenPartyOptions(); break;
    default: break;
    }
}

void CLocalPlayer::CloseWindow(int wnd)
{
    if (g_pUIManager == nullptr)
        return;
    // The closing sound plays only when the window was actually shown at this call.
    if (g_pUIManager->IsShow(wnd, -1)) {
        PlaySound(kSoundWindowClosed);
        g_pUIManager->Hide(wnd, -1);
    }
    // The dependents run also for a window that was hidden already.
    switch (wnd) {
    case WND_AMOUNT: OnCloseAmount(); break;
    case WND_GUILD: OnCloseGuild(); break;
    case WND_GIVE_POSITION: OnCloseGivePosition(); break;
    case WND_ITEM_PRICE: OnCloseItemPrice(); break;
    case WND_GUILD_BOARD_LIST: ReleaseGuildBoardList(); break;
    default: break;
    }
}

// Lines go to list 1 with kind 0. Only the low byte of colour is tested, so 0x102 also counts as 2
// and sounds the alert.
void CLocalPlayer::AddSystemMessage(const char* text, int colour)
{
    // Held back while the upper list showed a line at its last timer step and an event buff
    // is highlighted or portals are not allowed.
    if (pSysMsgList[0] && pSysMsgList[0]->bHasLines != 0 && (bEventBuffShown != 0 || bPortalAllowed == 0))
        return;
    if (static_cast<BYTE>(colour) == 2)
        PlaySound(kSoundAlert);
    if (g_pfnSystemMessageHook != nullptr)
        g_pfnSystemMessageHook(text, colour);
    if (pSysMsgList[1])
        pSysMsgList[1]->Add(0, text, colour);
}

// Adds straight to the notice list, with no hook, sound or hold-back.
void CLocalPlayer::AddNotice(const char* text, int colour)
{
    if (pSysMsgList[2])
        pSysMsgList[2]->Add(0, text, colour);
}

// The hook sees every message, including ones filtered out below. Kinds 2 and 14 never reach the
// chat log; they go to the upper list, with colour 0 for kind 2 and 1 for kind 14.
void CLocalPlayer::OnChatMessage(sChatMsg msg)
{
    if (g_pfnChatMessageHook != nullptr)
        g_pfnChatMessageHook(msg);
    BYTE const kind = msg.byKind;
    if (kind == 2 || kind == 14) {
        CSysMsgList* const upper = pSysMsgList[0].get();
        if (upper == nullptr)
            return;
        int const colour = kind == 2 ? 0 : 1;
        if (kind == 2 && bEventBuffShown != 0) {
            // The buff icons take the upper list's place: it moves down over the system list.
            if (pSysMsgList[1])
                pSysMsgList[1]->Clear();
            upper->AddAlt(2, msg.strText.c_str(), colour);
        } else {
            upper->Add(2, msg.strText.c_str(), colour);
        }
        return;
    }
    bool shown = true;
    // Kind 0 follows filter 0, kind 1 the whisper option, kind 5 filter 2, and kinds 6 and 7
    // filter 1; every other kind is always logged.
    switch (kind) {
    case 0: shown = byChatFilter[0] != 0; break;
    case 1: shown = g_GameOption.bWhisperOn != 0; break;
    case 5: shown = byChatFilter[2] != 0; break;
    case 6:
    case 7: shown = byChatFilter[1] != 0; break;
    default: break;
    }
    if (shown && pChatLog)
        pChatLog->AddLine(msg);
}

// Unlike PlaySound, this calls no hook and does not stop at volume step 0. It needs the player's
// own world object to measure distance.
void CLocalPlayer::PlaySoundAt(int soundId, QuorGameEngine::Vector3 pos)
{
    if (g_pMyCharEntry == nullptr || g_pMyCharEntry->pObject == nullptr)
        return;
    // Edge distance scaled by 2.5: a distance of 40 gives 100, and anything above 102 passes 255
    // and stays silent.
    float const d = std::fabs(g_pMyCharEntry->pObject->GetEdgeDistance(pos)) * 2.5f;
    if (d > 255.0f)
        return;
    DWORD const step = g_GameOption.dwEffectVolume;
    // The step is clamped so the table is read only at 0 to 10, and the volume is floored at 0.
    // With a table value of 200 and d of 100, the volume is 100.
    int const volume = std::max(0, QuorGameEngine::g_VolTbl[step < 11 ? step : 10] - static_cast<int>(d));
    FSOUND_SAMPLE* const sample = QuorGameEngine::QuorPak::GetSound(soundId, 0);
    if (sample == nullptr)
        return;
    // Started paused, given its volume, then unpaused, so nothing is heard at the wrong level.
    int const channel = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, 1);
    if (channel < 0)
        return;
    FSOUND_SetVolume(channel, volume);
    FSOUND_SetPaused(channel, 0);
}

// Keep-alive and window timers run every frame; mouse and chat-tab keys are read only when
// IsInputGated is false.
void CLocalPlayer::Update()
{
    UpdateKeepAlive();
    UpdateWindows();
    if (IsInputGated())
        return;
    HandleMouse();
    HandleChatTabKeys();
}

void CLocalPlayer::UpdateWindows()
{
    if (g_pUIManager != nullptr) {
        // The pet command bar is tied to having an active pet and is checked every frame.
        if (g_PetManager.GetActivePetInfo() != nullptr)
            g_pUIManager->Show(WND_PET_COMMAND_BAR, -1);
        else
            g_pUIManager->Hide(WND_PET_COMMAND_BAR, -1);
        g_pUIManager->UpDate();
    }
    UpdateLocationText();
    UpdateLevelText();
    if (pChatLog)
        pChatLog->UpdateTimer();
    for (const std::unique_ptr<CSysMsgList>& list : pSysMsgList) {
        if (list)
            list->UpdateTimer();
    }
    if (CItemSlotList* equipment = EquipmentList())
        equipment->UpdateDurabilityWatch();
    if (pGuildBoardList)
        pGuildBoardList->Update();
    // The help window and charge countdown update even while input is gated.
    g_HelpWindow.ProcessMouse();
    g_ChargeCountdown.Update();
}

// No held item, meaning before CreateWindows or after DestroyWindows, blocks input. With no UI
// manager, nothing blocks it.
bool CLocalPlayer::IsInputGated() const
{
    if (!pHeldItem)
        return true;
    if (g_pUIManager == nullptr)
        return false;
    if (g_pUIManager->IsNotice() || g_pUIManager->IsPopMenu() || g_pUIManager->IsPopSubMenu())
        return true;
    for (int wnd : kGateWindows) {
        if (g_pUIManager->IsShow(wnd, -1))
            return true;
    }
    return false;
}

void CLocalPlayer::HandleMouse()
{
    using QuorGameEngine::QuorInput::g_bLButtonDown;
    using QuorGameEngine::QuorInput::g_bRButtonDown;
    // Each step reads what is held afresh: an earlier step may have changed it.
    if (g_bLButtonDown) {
        // Container drops are tried only while something is on the mouse; with nothing held, the
        // left press goes to HandleContainerPress below.
        if (pHeldItem && (pHeldItem->HasItem() != 0 || pHeldItem->HasMoney() != 0)) {
            // A used click ends the mouse handling of the frame, the right button's too.
            if (HandleContainerClick() != 0)
                return;
        }
        if (pHeldItem && pHeldItem->HasSkill() != 0 && pSkillList)
            DropSkillOnQuickSlot();
        if (!pHeldItem || pHeldItem->HasItem() == 0)
            HandleContainerPress(PressButton::Left);
        if ((!pHeldItem || pHeldItem->HasSkill() == 0) && pSkillList)
            pSkillList->PickUpSkill();
        if ((!pHeldItem || pHeldItem->IsHolding() == 0) && pQuickSlotBar)
            pQuickSlotBar->ClickSlot();
        if (pCommunity)
            pCommunity->ProcessMouse();
        if (pQuestWindow)
            pQuestWindow->ProcessMouse();
        HandleOptionClicks();
        HandleChatInputClicks();
        g_MailManager.ProcessMailboxMouse();
    }
    // A right press reaches the containers only when no item is held, and it is skipped when a
    // used left click returned early.
    if (g_bRButtonDown && (!pHeldItem || pHeldItem->HasItem() == 0))
        HandleContainerPress(PressButton::Right);
}

// Returns 1 when the release was used. Active containers in click order are offered the drop
// first, and the first to take it wins.
int CLocalPlayer::HandleContainerClick()
{
    const CPetInfo* pet = g_PetManager.GetActivePetInfo();
    for (int entry : kClickOrder) {
        CItemContainer* container = OrderEntry(*this, entry, pet);
        if (container != nullptr && container->IsActive() != 0 && container->DropHeld() != 0)
            return 1;
    }
    if (!pHeldItem)
        return 0;
    const bool overFrame = g_pUIManager != nullptr && g_pUIManager->IsMouseOnFrame(-1);
    if (const sItem* item = pHeldItem->pItem) {
        // A drop onto a quick slot, or a release over a window frame, returns 0 so the rest of the
        // left-button handling still runs.
        if ((pQuickSlotBar && pQuickSlotBar->DropItemOnSlot() != 0) || overFrame)
            return 0;
        if (item->byContainerType == ITEMBOX_INVENTORY) {
            // A sealed-monster item with a pet id, in any state but 2 or 3, raises a notice and is
            // not dropped.
            if (item->byClass == kSealedMonsterClass && item->dwSealedPetId != 0 && item->wState != 2 &&
                item->wState != 3) {
                Notify(Notice::NoSealedMonsterToTrade);
                return 1;
            }
            // Pet food released while the menu cursor is up is swallowed without a drop.
            if (item->byClass == kPetFoodClass && g_nCursorKind == CURSOR_MENU)
                return 1;
            pHeldItem->DropItem(0);
        } else if (item->byContainerType == ITEMBOX_PET_INVENTORY) {
            pHeldItem->DropItem(1);
        }
        // Items from any other container type also end the click here, with no drop.
        return 1;
    }
    if (pHeldItem->HasMoney() == 0)
        return 0;
    if (overFrame)
        return 0;
    // Money is dropped only when the pointer is off every window frame.
    pHeldItem->DropMoney();
    return 1;
}

// Does nothing under a notice or pop-up menu, or while an item is held. The first active container
// whose HandlePress returns nonzero ends the search.
void CLocalPlayer::HandleContainerPress(PressButton button)
{
    if (g_pUIManager != nullptr && (g_pUIManager->IsNotice() || g_pUIManager->IsPopMenu()))
        return;
    if (pHeldItem && pHeldItem->HasItem() != 0)
        return;
    // mended: each button's press is offered once; a left press nothing took does not hand
    // the containers the right button's press a second time.
    const CPetInfo* pet = g_PetManager.GetActivePetInfo();
    auto offer = [&](const auto& order) {
        for (int entry : order) {
            CItemContainer* container = OrderEntry(*this, entry, pet);
            if (container != nullptr && container->IsActive() != 0 && container->HandlePress(button) != 0)
                return;
        }
    };
    if (button == PressButton::Left) {
        offer(kLeftPressOrder);
        return;
    }
    // The right button is not offered to containers while the trade window is shown.
    if (UiShows(WND_TRADE))
        return;
    offer(kRightPressOrder);
}

// The held item is painted last, so it stays on top of every window and container.
void CLocalPlayer::Draw()
{
    DrawWindows();
    DrawItemContainers();
    if (g_pUIManager != nullptr)
        g_pUIManager->SpecialDraw();
    if (pHeldItem)
        pHeldItem->Draw();
}

void CLocalPlayer::DrawWindows()
{
    if (g_pUIManager != nullptr)
        g_pUIManager->Draw();
    if (pChatLog)
        pChatLog->Draw();
    for (const std::unique_ptr<CSysMsgList>& list : pSysMsgList) {
        if (list)
            list->Draw();
    }
    if (pCommunity) {
        pCommunity->RenderPartyGauges();
        pCommunity->RenderSelection();
    }
    // The quest window renders only while its UI window is shown.
    if (pQuestWindow && UiShows(WND_QUEST))
        pQuestWindow->Render();
    if (CItemSlotList* equipment = EquipmentList())
        equipment->DrawDurabilityWarnings();
    if (pGuildBoardList)
        pGuildBoardList->Render();
    g_MailManager.RenderSelection();
}

void CLocalPlayer::DrawItemContainers()
{
    // An inactive container draws nothing; its item tooltips lie under the front layer.
    const CPetInfo* pet = g_PetManager.GetActivePetInfo();
    for (int entry : kDrawOrder) {
        CItemContainer* container = OrderEntry(*this, entry, pet);
        if (container != nullptr && container->IsActive() != 0)
            container->Draw();
    }
    if (pBuffList)
        pBuffList->Draw();
}

// Empties lists 0, 1 and 2 in index order, then the buffs and chat, and resets the quick slot bar;
// nothing is destroyed.
void CLocalPlayer::ClearHudState()
{
    for (const std::unique_ptr<CSysMsgList>& list : pSysMsgList) {
        if (list)
            list->Clear();
    }
    if (pBuffList)
        pBuffList->Clear();
    if (pChatLog)
        pChatLog->Clear();
    if (pQuickSlotBar)
        pQuickSlotBar->Reset();
}

// Clears per-character state on leaving a character: the chat tab goes back to 0, the whisper
// target and name are cleared, and any guild-war flags and pending amount are zeroed.
void CLocalPlayer::ForgetCharacterState()
{
    strWhisperTarget.clear();
    bGuildWarEntrant = 0;
    dwEnemyGuildId = 0;
    dwPendingAmount = 0;
    SelectChatTab(0);
    ClearWhisperName();
    // Money on the mouse was never taken out of the bag: letting go of it loses nothing.
    if (pHeldItem)
        pHeldItem->ClearMoney();
    // The select screen still runs the durability watch: with the worn items gone it lists no
    // slot again.
    if (CItemSlotList* equipment = EquipmentList()) {
        // All nine slots are emptied, passing true to RemoveItem for each.
        for (BYTE slot = 0; slot < kEquipmentSlots; ++slot)
            equipment->RemoveItem(slot, true);
    }
    g_vecDurabilityWarn.clear();
    g_ChargeCountdown.End();
    // The exit's window closing leaves the big map, which would come up over the next world.
    if (bBigMapOpen != 0)
        CloseWindow(WND_BIG_MAP);
    bBigMapOpen = 0;
    g_byBigMapMode = 0;
}

void CLocalPlayer::ClearMessageAndBuffLists()
{
    // kept: the system messages first, unlike ClearHudState.
    constexpr int order[] = {1, 0, 2};
    // Unlike ClearHudState, leaves the chat log and quick slot bar untouched.
    for (int kind : order) {
        if (pSysMsgList[kind])
            pSysMsgList[kind]->Clear();
    }
    if (pBuffList)
        pBuffList->Clear();
}

// The hook fires even when effect volume is 0; then nothing plays. Steps above 10 use table index
// 10.
void CLocalPlayer::PlaySound(int soundId)
{
    if (g_pfnPlaySoundHook != nullptr)
        g_pfnPlaySoundHook(soundId);
    DWORD const step = g_GameOption.dwEffectVolume;
    if (step == 0)
        return;
    FSOUND_SAMPLE* const sample = QuorGameEngine::QuorPak::GetSound(soundId, 0);
    if (sample == nullptr)
        return;
    // Started paused so that the volume is set before anything is heard.
    int const channel = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, 1);
    if (channel < 0)
        return; // every voice busy: the sound is simply not heard
    FSOUND_SetVolume(channel, QuorGameEngine::g_VolTbl[step < 11 ? step : 10]);
    FSOUND_SetPaused(channel, 0);
}

// Activates fixed containers, makes per-visit grids at entries 3, 4, 5, 6, 8, 11, 12, 14, 15 and
// 16, or activates the active pet's containers. The money text is refreshed after every type,
// known or not.
void CLocalPlayer::OpenItemWindow(BYTE containerType)
{
    // A container made here takes its index; one left there is closed down first.
    auto make = [this](int index, CItemContainer* container) {
        if (pContainer[index] != nullptr) {
            pContainer[index]->Deactivate(0);
            delete pContainer[index];
        }
        pContainer[index] = container;
        container->Activate();
    };
    auto activate = [this](int index) {
        if (pContainer[index] != nullptr)
            pContainer[index]->Activate();
    };
    CPetInfo* const pet = g_PetManager.GetActivePetInfo();
    switch (containerType) {
    case ITEMBOX_INVENTORY:
        // A byInvenPage past the last page falls back to page 0.
        activate(byInvenPage < kInventoryPages ? byInvenPage : 0);
        activate(kEquipmentEntry);
        OpenWindow(WND_INVENTORY);
        break;
    case ITEMBOX_TRADE_MINE:
        // Both sides get a 6 by 4 grid, mine at 5 and the other at 6; both money amounts start
        // from zero, and a large chat log shrinks to small.
        make(5, new CItemGrid(ITEMBOX_TRADE_MINE, 6, 4));
        make(6, new CItemGrid(ITEMBOX_TRADE_OTHER, 6, 4));
        OpenWindow(WND_TRADE);
        dwTradeMoneyMine = 0;
        dwTradeMoneyOther = 0;
        ShowTradeOpened();
        if (pChatLog && pChatLog->byMode == CChatLog::MODE_LARGE)
            pChatLog->SetMode(CChatLog::MODE_SMALL);
        break;
    case ITEMBOX_NPC_TRADE:
        ShowShopTab(byShopTab);
        // The shop grid is 6 by 11, which is 66 cells, made after the tab is shown.
        make(3, new CItemGrid(ITEMBOX_NPC_TRADE, 6, 11));
        OpenWindow(WND_NPC_TRADE);
        OpenWindow(WND_STORE_TABS);
        break;
    case ITEMBOX_STORAGE:
        make(4, new CItemGrid(ITEMBOX_STORAGE, 6, 11));
        OpenWindow(WND_NPC_TRADE);
        break;
    case ITEMBOX_IMBUE:
        activate(7);
        OpenWindow(WND_IMBUE);
        break;
    case ITEMBOX_PET_INVENTORY:
        // Without an active pet, neither pet window opens.
        if (pet != nullptr) {
            if (pet->bySackPage < CPetInfo::kSackPages && pet->pSack[pet->bySackPage] != nullptr)
                pet->pSack[pet->bySackPage]->Activate();
            OpenWindow(WND_PET_INVENTORY);
        }
        break;
    case ITEMBOX_PET:
        if (pet != nullptr) {
            if (pet->pEquip != nullptr)
                pet->pEquip->Activate();
            OpenWindow(WND_PET);
        }
        break;
    case ITEMBOX_MY_STORE:
        make(11, new CItemGrid(ITEMBOX_MY_STORE, 6, 6));
        OpenWindow(WND_PERSONAL_STORE);
        break;
    case ITEMBOX_STORE_VISIT:
        make(12, new CItemGrid(ITEMBOX_STORE_VISIT, 6, 6));
        OpenWindow(WND_NPC_TRADE);
        SetNpcTradeTitle("Personal Store");
        break;
    case ITEMBOX_ITEM_MALL:
        make(8, new CItemGrid(ITEMBOX_ITEM_MALL, 6, 11));
        OpenWindow(WND_NPC_TRADE);
        break;
    case ITEMBOX_COMBINE:
        make(14, new CItemGrid(ITEMBOX_COMBINE, 6, 4));
        OpenWindow(WND_COMBINE);
        break;
    case ITEMBOX_REFINE:
        make(15, new CItemSlotList(ITEMBOX_REFINE, 4));
        OpenWindow(WND_REFINE);
        ShowRefineFee(0);
        break;
    case ITEMBOX_SELLING_TAG:
        make(16, new CItemGrid(ITEMBOX_SELLING_TAG, 6, 11));
        OpenWindow(WND_NPC_TRADE);
        if (g_pUIManager != nullptr)
            g_pUIManager->SetPostMsg(10);
        SetNpcTradeTitle("Selling Tag");
        break;
    case ITEMBOX_GATHERING:
        activate(10);
        OpenWindow(WND_GATHERING);
        break;
    case ITEMBOX_CHEST_COMBAT:
        activate(17);
        OpenWindow(WND_CHEST_COMBAT);
        break;
    default: break;
    }
    UpdateMoneyText();
}

// Mirrors OpenItemWindow. Per-visit grids are deactivated, their window closed, then deleted,
// while fixed containers are only deactivated. arg matters only for the selling tag.
void CLocalPlayer::CloseItemWindow(BYTE containerType, int arg)
{
    auto deactivate = [this](int index) {
        if (pContainer[index] != nullptr)
            pContainer[index]->Deactivate(0);
    };
    auto remove = [this](int index) {
        delete pContainer[index];
        pContainer[index] = nullptr;
    };
    auto cancel = [this] {
        if (pHeldItem)
            pHeldItem->Cancel();
    };
    // A held item that came from the container going away is put back before it goes.
    auto cancelFrom = [this](BYTE type) {
        if (pHeldItem && pHeldItem->pItem != nullptr && pHeldItem->pItem->byContainerType == type)
            pHeldItem->Cancel();
    };
    int const page = byInvenPage < kInventoryPages ? byInvenPage : 0;
    CPetInfo* const pet = g_PetManager.GetActivePetInfo();
    switch (containerType) {
    case ITEMBOX_INVENTORY:
        deactivate(page);
        deactivate(kEquipmentEntry);
        // The inventory window stays up while a selling tag grid exists.
        if (pContainer[16] == nullptr)
            CloseWindow(WND_INVENTORY);
        break;
    case ITEMBOX_TRADE_MINE:
        deactivate(5);
        deactivate(6);
        CloseWindow(WND_TRADE);
        remove(5);
        remove(6);
        // Any held item is cancelled and held money is dropped, whatever container they came from.
        cancel();
        if (pHeldItem)
            pHeldItem->ClearMoney();
        break;
    case ITEMBOX_NPC_TRADE:
        // The held shop item is read before the grid that owns it goes.
        cancelFrom(ITEMBOX_NPC_TRADE);
        deactivate(3);
        if (pContainer[16] == nullptr)
            CloseWindow(WND_NPC_TRADE);
        remove(3);
        // The store tabs close even when the selling tag keeps WND_NPC_TRADE up.
        CloseWindow(WND_STORE_TABS);
        break;
    case ITEMBOX_STORAGE:
    case ITEMBOX_STORE_VISIT:
    case ITEMBOX_ITEM_MALL: {
        // Storage is at 4, the visited store at 12 and the item mall at 8; nothing happens if that
        // grid does not exist.
        int const index = containerType == ITEMBOX_STORAGE ? 4 : (containerType == ITEMBOX_STORE_VISIT ? 12 : 8);
        if (pContainer[index] != nullptr) {
            cancelFrom(containerType);
            deactivate(index);
            CloseWindow(WND_NPC_TRADE);
            remove(index);
        }
        break;
    }
    case ITEMBOX_IMBUE:
        // The imbue slots are deactivated only while the imbue window is shown.
        if (g_pUIManager != nullptr && g_pUIManager->IsShow(WND_IMBUE, -1)) {
            deactivate(7);
            CloseWindow(WND_IMBUE);
        }
        break;
    case ITEMBOX_PET_INVENTORY:
        if (pet != nullptr) {
            if (pet->bySackPage < CPetInfo::kSackPages && pet->pSack[pet->bySackPage] != nullptr)
                pet->pSack[pet->bySackPage]->Deactivate(0);
            CloseWindow(WND_PET_INVENTORY);
        }
        break;
    case ITEMBOX_PET:
        if (pet != nullptr) {
            if (pet->pEquip != nullptr)
                pet->pEquip->Deactivate(0);
            CloseWindow(WND_PET);
        }
        break;
    case ITEMBOX_MY_STORE:
        // While bStoreOpen is set, the personal store grid and its window stay.
        if (bStoreOpen != 0)
            break;
        deactivate(11);
        CloseWindow(WND_PERSONAL_STORE);
        remove(11);
        break;
    case ITEMBOX_COMBINE:
    case ITEMBOX_REFINE: {
        // Combine uses entry 14 and refine entry 15; any held item is cancelled, not only one
        // taken from these grids.
        int const index = containerType == ITEMBOX_COMBINE ? 14 : 15;
        cancel();
        deactivate(index);
        CloseWindow(containerType == ITEMBOX_COMBINE ? WND_COMBINE : WND_REFINE);
        remove(index);
        break;
    }
    case ITEMBOX_SELLING_TAG:
        if (pContainer[16] == nullptr)
            break;
        // A nonzero arg keeps the tag grid and brings the inventory and trade windows back
        // directly through the UI manager, with no open sound or setup. Zero deletes the grid and
        // calls SendMinigame.
        if (arg != 0) {
            if (pContainer[page] != nullptr)
                pContainer[page]->Activate();
            if (pContainer[kEquipmentEntry] != nullptr)
                pContainer[kEquipmentEntry]->Activate();
            if (g_pUIManager != nullptr) {
                g_pUIManager->Show(WND_INVENTORY, -1);
                g_pUIManager->Show(WND_NPC_TRADE, -1);
            }
            break;
        }
        deactivate(16);
        CloseWindow(WND_NPC_TRADE);
        remove(16);
        SendMinigame();
        break;
    case ITEMBOX_GATHERING:
        deactivate(10);
        CloseWindow(WND_GATHERING);
        break;
    case ITEMBOX_CHEST_COMBAT:
        deactivate(17);
        CloseWindow(WND_CHEST_COMBAT);
        break;
    default: break;
    }
}

// Looks up the player object by id and returns an empty string when no entry is found.
std::string CLocalPlayer::GetCharName(DWORD charId) const
{
    const CWorldObjectEntry* entry = g_WorldObjectTable.Find(MakeObjectKey(charId, OBJ_PLAYER));
    return entry != nullptr ? entry->pObject->strName : std::string();
}
