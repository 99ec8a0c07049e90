#include "interface/LocalPlayer.h"

#include <algorithm>
#include <iterator>

#include "QuorGameEngine/PopUp.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/Sound.h"
#include "QuorGameEngine/UIManager.h"
#include "data/ClientApp.h"
#include "fmod/fmod.h"
#include "interface/BuffList.h"
#include "interface/Countdown.h"
#include "interface/Cursors.h"
#include "interface/HeldItem.h"
#include "interface/InterfaceGlobals.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/SysMsgList.h"
#include "interface/WindowIds.h"
#include "interface/windows/ChatLogWindow.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/GuildBoardWindow.h"
#include "interface/windows/MainBarWindow.h"
#include "interface/windows/QuestWindow.h"
#include "interface/windows/SkillWindow.h"
#include "requests/Requests.h"
#include "win32/Clock.h"
#include "world/PetManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

CLocalPlayer g_LocalPlayer;
OpenWindowHook g_pfnOpenWindowHook = nullptr;
UpdateMoneyTextHook g_pfnUpdateMoneyTextHook = nullptr;
SystemMessageHook g_pfnSystemMessageHook = nullptr;

namespace {

constexpr int kSoundWindowOpened = 50000549;
constexpr int kSoundWindowClosed = 50000551;
constexpr int kSoundAlert = 50000552;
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

bool g_bKeepAliveStarted = false;
DWORD g_dwLastKeepAlive = 0;

} // namespace

void UpdateKeepAlive()
{
    DWORD const now = timeGetTime();
    if (!g_bKeepAliveStarted) {
        g_bKeepAliveStarted = true;
        g_dwLastKeepAlive = now;
        return;
    }
    if (now - g_dwLastKeepAlive <= kKeepAliveInterval)
        return;
    g_dwLastKeepAlive = now;
    // kept: sent before the gate reopens, so the tick that reopens it is itself held back.
    SendKeepAlive(now);
    // A reply that never comes closes the send gate for at most one interval.
    g_LocalPlayer.bItemTransactionPending = 0;
}

void ResetKeepAlive()
{
    g_bKeepAliveStarted = false;
    g_dwLastKeepAlive = 0;
}

namespace {

// Entries of the container orders that are not fixed indices.
constexpr int kShownPage = -1;
constexpr int kPetSackPage = -2;
constexpr int kPetEquipment = -3;

// Four orders, each its own: a held item or money released (the selling tag takes drops), a
// left press (the selling tag takes none), a right press, and the drawing.
constexpr int kClickOrder[] = {kShownPage, 2,  3,  11,           12,           8, 4, 5, 6, 7, 14, 15,
                               16,         10, 17, kPetSackPage, kPetEquipment};
constexpr int kLeftPressOrder[] = {kShownPage, 2,  3,  11,           12,           8, 4, 5, 6, 7, 14,
                                   15,         10, 17, kPetSackPage, kPetEquipment};
constexpr int kRightPressOrder[] = {kShownPage, 3, 12};
constexpr int kDrawOrder[] = {kShownPage, 2, 3, 11, 12, 8, 4, 5, 6, 7, 14, 15, 10, 17, kPetSackPage, kPetEquipment};

// Windows that hold the input while shown, tested in this order after the notice and menus.
constexpr int kGateWindows[] = {WND_NOTICE_OK,   WND_NOTICE,  WND_AMOUNT,    WND_ITEM_PRICE,
                                WND_MONEY_INPUT, WND_LOADING, WND_HELP_GUIDE};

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
constexpr int kBuffIcons[] = {1116, 1117, 1118, 1119};

constexpr BYTE kSealedMonsterClass = 9;
constexpr BYTE kPetFoodClass = 16;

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
    case kShownPage: return player.Container(player.byInvenPage);
    case kPetSackPage:
        return pet != nullptr && pet->bySackPage < CPetInfo::kSackPages ? pet->pSack[pet->bySackPage] : nullptr;
    case kPetEquipment: return pet != nullptr ? pet->pEquip : nullptr;
    default: return player.Container(entry);
    }
}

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

CItemContainer* CLocalPlayer::Container(int index) const
{
    return IsItemContainerEntry(index) ? pContainer[index] : nullptr;
}

CItemSlotList* CLocalPlayer::EquipmentList() const
{
    return dynamic_cast<CItemSlotList*>(pContainer[kEquipmentEntry]);
}

void CLocalPlayer::CreateWindows()
{
    DestroyWindows();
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
    for (int kind = 0; kind < MESSAGE_LIST_COUNT; ++kind)
        pSysMsgList[kind] = std::make_unique<CSysMsgList>(kind);
    pBuffList = std::make_unique<CBuffList>();
    for (int icon : kBuffIcons)
        pBuffList->LoadIcon(icon);
}

void CLocalPlayer::CreateItemContainers()
{
    auto put = [this](int index, CItemContainer* container) {
        delete pContainer[index];
        pContainer[index] = container;
    };
    put(kEquipmentEntry, new CItemSlotList(ITEMBOX_EQUIP, kEquipmentSlots));
    for (int page = 0; page < kInventoryPages; ++page)
        put(page, new CItemGrid(ITEMBOX_INVENTORY, kInventoryColumns, kInventoryRows));
    put(kImbueEntry, new CItemSlotList(ITEMBOX_IMBUE, kImbueSlots));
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

void CLocalPlayer::DestroyWindows()
{
    // mended: a shop's item on the mouse still belongs to the shop's grid, which deletes it
    // below; the held item must not delete it again.
    if (pHeldItem && pHeldItem->pItem != nullptr && pHeldItem->pItem->byContainerType == ITEMBOX_NPC_TRADE)
        pHeldItem->ReleaseItem();
    pChatLog.reset();
    DestroyMessageLists();
    DestroyItemContainers();
    pItemToolTip.reset();
    pSkillList.reset();
    if (pQuickSlotBar) {
        pQuickSlotBar->ReleaseTexture();
        pQuickSlotBar.reset();
    }
    pCommunity.reset();
    pQuestWindow.reset();
    pHeldItem.reset();
    bPortalAllowed = 1;
    if (pGuildBoardList) {
        pGuildBoardList->Release();
        pGuildBoardList.reset();
    }
}

void CLocalPlayer::DestroyMessageLists()
{
    for (std::unique_ptr<CSysMsgList>& list : pSysMsgList)
        list.reset();
    pBuffList.reset();
}

void CLocalPlayer::DestroyItemContainers()
{
    for (int index = 0; index < CONTAINER_COUNT; ++index) {
        if (!IsItemContainerEntry(index))
            continue;
        delete pContainer[index];
        pContainer[index] = nullptr;
    }
}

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
    // TODO(window policy): each window's set-up after showing it.
}

void CLocalPlayer::CloseWindow(int wnd)
{
    if (g_pUIManager == nullptr)
        return;
    if (g_pUIManager->IsShow(wnd, -1)) {
        PlaySound(kSoundWindowClosed);
        g_pUIManager->Hide(wnd, -1);
    }
    // TODO(window policy): the dependent windows each window closes with it.
}

void CLocalPlayer::AddSystemMessage(const char* text, int colour)
{
    // TODO(message lists): held back while the upper list shows a line and an event buff is
    // highlighted or portals are not allowed; that list does not exist yet.
    if (static_cast<BYTE>(colour) == 2)
        PlaySound(kSoundAlert);
    if (g_pfnSystemMessageHook != nullptr)
        g_pfnSystemMessageHook(text, colour);
    // TODO(message lists): the line goes into the system message list.
}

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
    // TODO(help window): g_HelpWindow.ProcessMouse, once the help window exists.
    g_ChargeCountdown.Update();
}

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
        // TODO(mail): CMailManager::ProcessMailboxMouse, once the mail manager exists.
    }
    if (g_bRButtonDown && (!pHeldItem || pHeldItem->HasItem() == 0))
        HandleContainerPress(PressButton::Right);
}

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
        if ((pQuickSlotBar && pQuickSlotBar->DropItemOnSlot() != 0) || overFrame)
            return 0;
        if (item->byContainerType == ITEMBOX_INVENTORY) {
            if (item->byClass == kSealedMonsterClass && item->dwSealedPetId != 0 && item->wState != 2 &&
                item->wState != 3) {
                AddSystemMessage("Cannot trade because there are no sealed monsters.", 0);
                return 1;
            }
            if (item->byClass == kPetFoodClass && g_nCursorKind == CURSOR_MENU)
                return 1;
            pHeldItem->DropItem(0);
        } else if (item->byContainerType == ITEMBOX_PET_INVENTORY) {
            pHeldItem->DropItem(1);
        }
        return 1;
    }
    if (pHeldItem->HasMoney() == 0)
        return 0;
    if (overFrame)
        return 0;
    pHeldItem->DropMoney();
    return 1;
}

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
    if (UiShows(WND_TRADE))
        return;
    offer(kRightPressOrder);
}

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
    if (pQuestWindow && UiShows(WND_QUEST))
        pQuestWindow->Render();
    if (CItemSlotList* equipment = EquipmentList())
        equipment->DrawDurabilityWarnings();
    if (pGuildBoardList)
        pGuildBoardList->Render();
    // TODO(mail): CMailManager::RenderSelection, once the mail manager exists.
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

void CLocalPlayer::ClearMessageAndBuffLists()
{
    // kept: the system messages first, unlike ClearHudState.
    constexpr int order[] = {1, 0, 2};
    for (int kind : order) {
        if (pSysMsgList[kind])
            pSysMsgList[kind]->Clear();
    }
    if (pBuffList)
        pBuffList->Clear();
}

void CLocalPlayer::UpdateMoneyText()
{
    if (g_pfnUpdateMoneyTextHook != nullptr)
        g_pfnUpdateMoneyTextHook();
    // The money control of the inventory and the tooltip rebuild come with the panels.
}

void CLocalPlayer::PlaySound(int soundId)
{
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

// Members the window policy, the messages, the panels and the martial-art windows fill in;
// until then they change nothing.

void CLocalPlayer::OpenItemWindow(BYTE containerType)
{
    static_cast<void>(containerType);
}

void CLocalPlayer::CloseItemWindow(BYTE containerType, int arg)
{
    static_cast<void>(containerType);
    static_cast<void>(arg);
}

void CLocalPlayer::AddNotice(const char* text, int colour)
{
    static_cast<void>(text);
    static_cast<void>(colour);
}

void CLocalPlayer::OnChatMessage(sChatMsg msg)
{
    static_cast<void>(msg);
}

void CLocalPlayer::PlaySoundAt(int soundId, QuorGameEngine::Vector3 pos)
{
    static_cast<void>(soundId);
    static_cast<void>(pos);
}

void CLocalPlayer::HandleChatTabKeys()
{}

void CLocalPlayer::HandleChatInputClicks()
{}

void CLocalPlayer::UpdateMainBar()
{}

void CLocalPlayer::UpdateCharacterWindow()
{}

void CLocalPlayer::UpdateFiveElementsWindow()
{}

CPetInfo* CLocalPlayer::UpdatePetInfoWindow()
{
    return nullptr;
}

int CLocalPlayer::GetMoneyColor(DWORD money) const
{
    static_cast<void>(money);
    return 0;
}

void CLocalPlayer::UpdateSkillPoints(int bRefreshSkills)
{
    static_cast<void>(bRefreshSkills);
}

void CLocalPlayer::RefreshQuestWindow()
{}

void CLocalPlayer::UpdateLocationText()
{}

void CLocalPlayer::UpdateLevelText()
{}

void CLocalPlayer::SetGameTimeText(WORD year, BYTE month, BYTE day, BYTE hour)
{
    static_cast<void>(year);
    static_cast<void>(month);
    static_cast<void>(day);
    static_cast<void>(hour);
}

void CLocalPlayer::ToggleBigMap(int bToggle)
{
    static_cast<void>(bToggle);
}

int CLocalPlayer::ToggleMiniMapRotation()
{
    return bMiniMapRotate;
}

void CLocalPlayer::HandleOptionClicks()
{}

void CLocalPlayer::DropSkillOnQuickSlot()
{}
std::string CLocalPlayer::GetCharName(DWORD charId) const
{
    const CWorldObjectEntry* entry = g_WorldObjectTable.Find(MakeObjectKey(charId, OBJ_PLAYER));
    return entry != nullptr ? entry->pObject->strName : std::string();
}
