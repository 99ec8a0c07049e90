// The selected character's record and the game interface's state, with every interface object.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "QuorGameEngine/QuorMath.h"
#include "win32/Types.h"

// The click every window button plays (CLocalPlayer::PlaySound).
inline constexpr int kSoundButtonClick = 50000556;

class CBuffList;
class CChatLog;
class CCommunityWindow;
class CHeldItem;
class CItemContainer;
class CItemSlotList;
class CPetInfo;
class CQuestWindow;
class CQuickSlotBar;
class CSkillList;
class CSysMsgList;
class CTextListHolder;
enum class PressButton;
struct sChatMsg;
namespace QuorGameEngine {
class CIPopUp;
}

class CLocalPlayer {
public:
    static constexpr int CONTAINER_COUNT = 20;
    // Entries of the container table that hold no item container; their objects are typed
    // members of their own.
    static constexpr int QUICK_SLOT_ENTRY = 9;
    static constexpr int STORE_SALES_ENTRY = 13;
    static constexpr int ITEM_TOOLTIP_ENTRY = 18;
    static constexpr int QUEST_WINDOW_ENTRY = 19;
    static constexpr int MESSAGE_LIST_COUNT = 3;
    static constexpr int EQUIP_SLOTS = 9;
    static constexpr int STAT_COUNT = 4;
    static constexpr int EXP_COUNT = 5;
    static constexpr int FIVE_ELEMENT_COUNT = 5;

    CLocalPlayer();
    ~CLocalPlayer();
    CLocalPlayer(const CLocalPlayer&) = delete;
    CLocalPlayer& operator=(const CLocalPlayer&) = delete;

    // Lifetime of the interface objects.
    // Makes every interface object afresh, deleting any left from before.
    void CreateWindows();
    void CreateChatLog();
    // The message lists of kinds 0, 1 and 2, then the buff list with its icons.
    void CreateMessageLists();
    // The permanent containers and the item tooltip box.
    void CreateItemContainers();
    void CreateSkillList();
    void CreateQuickSlotBar();
    void CreateCommunityWindow();
    void CreateQuestWindow();
    void CreateHeldItem();
    // Deletes every interface object; safe when they were never made.
    void DestroyWindows();
    void DestroyMessageLists();
    // Every item container of the table.
    void DestroyItemContainers();

    // The item container at a table index; null for the entries that hold none (9, 13, 18,
    // 19) and for any index outside the table.
    CItemContainer* Container(int index) const;

    // Copies the character record of a character select entry; money, fame, the five
    // elements and the interface state are left for the world entry to fill.
    void CopyCharInfo(const CLocalPlayer& src);

    // Once a frame: the keep-alive, the windows' update, then the mouse and chat keys unless
    // a notice, a menu or a modal window holds the input.
    void Update();
    void UpdateWindows();
    // Once a frame after the world: the windows, the item containers, the front layer, then
    // the held item at the mouse.
    void Draw();
    void DrawWindows();
    void DrawItemContainers();
    // The mouse buttons that went down this frame, to the containers and windows.
    void HandleMouse();
    // A left click while an item or money is held: the containers, then the quick bar and the
    // ground. 1 when the click was used.
    int HandleContainerClick();
    // A press of one button with no item held, to the containers until one uses it.
    void HandleContainerPress(PressButton button);

    // Empties the message lists, the buff list, the chat log and the quick slot bar.
    void ClearHudState();
    // What a character leaves behind in the interface, forgotten before the next one: the
    // whisper partner and its box, the chat channel, the guild war entry and enemy guild, a
    // typed amount, money on the mouse, the worn items with their durability warnings and the
    // charge countdown.
    void ForgetCharacterState();
    // Empties the message lists and the buff list (character screens).
    void ClearMessageAndBuffLists();
    // The name of the player character with that id in the world; empty when none.
    std::string GetCharName(DWORD charId) const;

    // Window policy.
    // Shows a game window (wnd: a WND_ id) with its set-up; value goes to that set-up, which
    // most windows' set-ups do not read.
    static constexpr int kNoSetUpValue = 0;
    void OpenWindow(int wnd, int value = kNoSetUpValue);
    // Hides a shown game window with the close sound; a hidden one gives no sound.
    void CloseWindow(int wnd);
    // Opens the window of a container type (ITEMBOX_), making or activating its containers.
    void OpenItemWindow(BYTE containerType);
    // Closes the window of a container type, returning or freeing its containers' items.
    void CloseItemWindow(BYTE containerType, int arg);

    // Messages and sounds.
    // A line for the system message list; colour 2 is the alert colour and sounds the alert.
    void AddSystemMessage(const char* text, int colour);
    // A line for the notice list.
    void AddNotice(const char* text, int colour);
    // Routes a received chat line by its kind and the chat filters.
    void OnChatMessage(sChatMsg msg);
    // Plays an interface sound at the effect volume; fire-and-forget. Nothing at volume step 0
    // or for an id without a sample.
    void PlaySound(int soundId);
    // A sound quieter with the distance from the own character.
    void PlaySoundAt(int soundId, QuorGameEngine::Vector3 pos);
    // Shift+F1 to F4 choose the chat channel.
    void HandleChatTabKeys();
    // The chat input's filter, lock and channel buttons.
    void HandleChatInputClicks();

    // Panels.
    void UpdateMainBar();
    void UpdateCharacterWindow();
    void UpdateFiveElementsWindow();
    // The active pet's window; the pet, or null.
    CPetInfo* UpdatePetInfoWindow();
    // Shows the money in the inventory and marks the item tooltips for a rebuild.
    void UpdateMoneyText();
    // The text style of an amount of money.
    int GetMoneyColor(DWORD money) const;
    void UpdateSkillPoints(int bRefreshSkills);
    void RefreshQuestWindow();
    void UpdateLocationText();
    void UpdateLevelText();
    void SetGameTimeText(WORD year, BYTE month, BYTE day, BYTE hour);
    void ToggleBigMap(int bToggle);
    int ToggleMiniMapRotation();
    void HandleOptionClicks();

    // Martial arts: a held art released over the quick slot bar.
    void DropSkillOnQuickSlot();

    // Character record.
    // Map of the character as listed at character select; the first number of its list entry.
    DWORD dwMapId = 0;
    // Server id of the player's character.
    DWORD dwCharId = 0;
    // Low 32 bits of the own world object's key.
    DWORD dwCharKey = 0;
    // A further number of the character list entry; kept.
    DWORD dwListValue = 0;
    // 1 Sword Man, 2 Mage, 3 Warrior, 4 Ghost Fighter.
    BYTE byClass = 0;
    WORD wLevel = 0;
    WORD wLife = 0;
    WORD wMaxLife = 0;
    WORD wMana = 0;
    WORD wMaxMana = 0;
    // Energy, strength, stamina, dexterity.
    WORD wStat[STAT_COUNT] = {};
    std::string strName;
    std::string strGuildName;
    // Further texts of the character list entry; kept.
    std::string strListText1;
    std::string strListText2;
    // Item type, grade and look byte of each equipment slot; type 0 is an empty slot.
    WORD wEquipType[EQUIP_SLOTS] = {};
    BYTE byEquipGrade[EQUIP_SLOTS] = {};
    BYTE byEquipLook[EQUIP_SLOTS] = {};
    // The list entry's last byte but one; 7 marks a character busy at the auction.
    BYTE byListFlag = 0;
    BYTE byRebirthCount = 0;
    // Bytes of the world entry; kept.
    BYTE byEntryBytes[4] = {};
    // Current experience, then start and end of the first and of the second gauge.
    std::uint64_t qwExp[EXP_COUNT] = {};
    DWORD dwStatusValue1 = 0;
    // Points shown beside "Skill" in the status window.
    WORD wStatPoints = 0;
    DWORD dwStatusValue2 = 0;
    // Unspent martial-art points.
    WORD wSkillPoints = 0;
    WORD wDamage = 0;
    DWORD dwDamageTotal = 0;
    WORD wDefense = 0;
    DWORD dwDefenseTotal = 0;
    WORD wAttackRating = 0;
    DWORD dwAttackRatingTotal = 0;
    // Reach against monsters.
    WORD wAttackRange = 0;
    BYTE byMoveSpeed = 0;
    BYTE byStatusByte1 = 0;
    // Movement speed bonus; the moving-speed byte of the keep-alive and movement requests.
    BYTE byMoveSpeedBonus = 0;
    BYTE byStatusByte2 = 0;
    DWORD dwStatusValue3 = 0;
    // Money in jeon.
    DWORD dwMoney = 0;
    WORD wCriticalHit = 0;
    BYTE byStatusByte3 = 0;
    // 127 neutral; below it notoriety.
    DWORD dwFame = 0;
    WORD wFiveElementSkill = 0;
    DWORD dwFiveElementValue = 0;
    DWORD dwFiveElementMax = 0;
    // Out of 5000.
    DWORD dwFiveElementCharge = 0;
    WORD wFiveElement[FIVE_ELEMENT_COUNT] = {};
    // The own cell of the map entry; the own character is made there.
    float fEntryCellX = 0.0f;
    float fEntryCellZ = 0.0f;
    BYTE byEntryDir = 0;
    WORD wEntryValue = 0;
    BYTE byEntryState = 0;

    // Interface state.
    // A plain click on a player attacks on this map.
    int bPkMap = 0;
    // Location code and slot of the item the current action works on.
    BYTE byPendingItemPage = 0;
    BYTE byPendingItemSlot = 0;
    DWORD dwPendingItemUid = 0;
    // The repair cursor was started by a repair item: a click repairs with that item.
    BYTE bRepairMode = 0;
    // The chat input was focused by its hot key.
    BYTE bChatFocus = 0;
    // Index chosen in a list (pet to resurrect, recoverable item, item-use choice).
    DWORD nPendingChoice = 0;
    // The last whisper partner.
    std::string strWhisperTarget;
    // The own character is dead.
    int bDead = 0;
    // A warp or portal move (a teleport item) is under way.
    int bWarping = 0;
    DWORD dwGuildFund = 0;
    // The inventory page shown: 0 or 1, its grid's index in the container table.
    BYTE byInvenPage = 0;
    std::unique_ptr<CSkillList> pSkillList;
    std::unique_ptr<CCommunityWindow> pCommunity;
    std::unique_ptr<CHeldItem> pHeldItem;
    std::unique_ptr<CChatLog> pChatLog;
    // Kinds 0 (upper list), 1 (system messages) and 2 (notices).
    std::unique_ptr<CSysMsgList> pSysMsgList[MESSAGE_LIST_COUNT];
    std::unique_ptr<CBuffList> pBuffList;
    // The item containers by index (the request builders send these indices); the entries
    // 9, 13, 18 and 19 stay null, their objects being the typed members below.
    CItemContainer* pContainer[CONTAINER_COUNT] = {};
    // Entry 9.
    std::unique_ptr<CQuickSlotBar> pQuickSlotBar;
    // Entry 13: the own personal store's total sales.
    DWORD dwStoreSales = 0;
    // Entry 18: the shared item tooltip box (item tooltips, the login scene's channel
    // tooltips). The box lives from CreateWindows to DestroyWindows.
    std::unique_ptr<QuorGameEngine::CIPopUp> pItemToolTip;
    // Entry 19.
    std::unique_ptr<CQuestWindow> pQuestWindow;
    // The player, pet or NPC last clicked (whose ring menu or NPC window is open).
    DWORD dwMenuTargetId = 0;
    // The other character of a pending request; the partner while a trade runs.
    DWORD dwRequesterId = 0;
    // A pending party fight challenge.
    DWORD dwChallengerPartyId = 0;
    DWORD dwChallengeBet = 0;
    int bTradeAccepted = 0;
    DWORD dwTradeMoneyMine = 0;
    DWORD dwTradeMoneyOther = 0;
    // 0 general, 1 whisper, 5 party, 6 guild.
    BYTE byChatChannel = 0;
    // What the open amount window is for.
    BYTE byAmountKind = 0;
    DWORD dwSealItemUid = 0;
    // Amount entered for the next item transfer; 0 none.
    DWORD dwPendingAmount = 0;
    // Tab 0 to 3 of the NPC trade window.
    BYTE byShopTab = 0;
    int bBigMapOpen = 0;
    int bMiniMapRotate = 1;
    // Asks the minimap's update to redraw the big map.
    int bMapSizeToggle = 0;
    // Non-zero closes the send gate while an item transaction waits for its reply.
    int bItemTransactionPending = 0;
    // The own personal store is open.
    BYTE bStoreOpen = 0;
    // The open player ring menu belongs to a player running a store.
    BYTE bStoreMenu = 0;
    // The chat input's mode lock: plain keys go into the chat line, letter shortcuts need Alt.
    BYTE bChatLock = 0;
    // The next world entry asks for the relation list, guild, quests and server options.
    BYTE bRequestListsOnEnter = 1;
    // General, guild and party chat shown.
    BYTE byChatFilter[3] = {1, 1, 1};
    // Portal moves are allowed; also lets system messages through.
    BYTE bPortalAllowed = 1;
    // The buff list holds at least one highlighted (event) entry.
    BYTE bEventBuffShown = 0;
    // The portal charm in use has a recorded point.
    BYTE bCharmHasPoint = 0;
    // A movement martial art is active, and its sub-action.
    BYTE bMoveArt = 0;
    int nMoveArtAnim = 0;
    // Bank choice of the money input (1 or 2).
    BYTE byBankAction = 0;
    // Inventory page + 1, slot and unique id of the item that opened the money input.
    BYTE byMoneyItemPage = 0;
    BYTE byMoneyItemSlot = 0;
    DWORD dwMoneyItemUid = 0;
    // A pending relation notice.
    BYTE byRelationKind = 0;
    BYTE byRelationStage = 0;
    // The guild bulletin board list; null while the board list is closed.
    std::unique_ptr<CTextListHolder> pGuildBoardList;
    // The guild-war NPCs of the last guild-war NPC list.
    std::list<DWORD> lstGuildWarNpcIds;
    DWORD dwGuildValue = 0;
    // Right and bottom edge of the slot of the item last used by right click.
    int nMenuX = 0;
    int nMenuY = 0;
    DWORD dwPetTradeValue = 0;
    // Player of the last fight, relation or trade ring menu.
    DWORD dwFightMenuTargetId = 0;
    // Trade safety limit of the options, and copies of the trade options.
    DWORD dwTradePriceLimit = 0;
    BYTE byPurchaseLimit = 0;
    BYTE bySellLimit = 0;
    // Slot (255 none) and time of the last first click in a shop grid.
    BYTE byLastClickSlot = 0;
    DWORD dwLastClickTime = 0;
    // The recoverable items of the item choice message.
    std::vector<DWORD> vecRecoverIds;
    std::vector<std::string> vecRecoverNames;
    // The recovery list's chosen row, -1 for none: its own, so that an item use between the
    // choice and the confirmation cannot change which item the confirmation names or sends.
    int nRecoverRow = -1;
    // Five Elements charge points collected, 0 to 5 (the main bar's charge counter).
    BYTE byChargePoints = 0;
    // The Five Elements charge is full and waits to be released.
    BYTE bChargeReady = 0;
    // The repair cursor comes from an item that repairs for nothing: tooltips show no cost.
    BYTE bRepairNoCost = 0;
    // Entered in the Strongest Guild War.
    BYTE bGuildWarEntrant = 0;
    DWORD dwEnemyGuildId = 0;
    // The chest combat has been joined.
    BYTE bChestCombat = 0;
    DWORD dwMinigameResult = 0;
    DWORD dwStatusValue4 = 0;
    DWORD dwStatusValue5 = 0;

private:
    // What a window shows right after OpenWindow showed it.
    void SetUpWindow(int wnd, int value);
    // Tab 0 to 3 (F1 to F4) pressed and its channel chosen.
    void SelectChatTab(int tab);
    // The equipment list, when the table holds one.
    CItemSlotList* EquipmentList() const;
    // Nothing of the mouse and keys reaches the windows this frame.
    bool IsInputGated() const;
};

extern CLocalPlayer g_LocalPlayer;

// Test seam: when set, told of every window OpenWindow is asked to show.
using OpenWindowHook = void (*)(int wnd, int value);
extern OpenWindowHook g_pfnOpenWindowHook;
// Test seam: when set, told of every AddSystemMessage that is not held back.
using SystemMessageHook = void (*)(const char* text, int colour);
extern SystemMessageHook g_pfnSystemMessageHook;
// Test seam: when set, told of every interface sound asked for, heard or not.
using PlaySoundHook = void (*)(int soundId);
extern PlaySoundHook g_pfnPlaySoundHook;
// Test seam: when set, told of every chat line handed to OnChatMessage.
using ChatMessageHook = void (*)(const sChatMsg& msg);
extern ChatMessageHook g_pfnChatMessageHook;

// Sends the keep-alive once more than 5000 ms passed since the last tick (the first call only
// starts the count) and reopens the send gate an unanswered item request closed.
void UpdateKeepAlive();
// Forgets the last tick, so that the next call starts counting again (tests, restart).
void ResetKeepAlive();

// Test seam: when set, told of every UpdateMoneyText.
using UpdateMoneyTextHook = void (*)();
extern UpdateMoneyTextHook g_pfnUpdateMoneyTextHook;
