// The selected character's record and the game interface's state.
#pragma once

#include <memory>
#include <string>

#include "win32/Types.h"

// The click every window button plays (CLocalPlayer::PlaySound).
inline constexpr int kSoundButtonClick = 50000556;

class CItemContainer;
namespace QuorGameEngine {
class CIPopUp;
}

class CLocalPlayer {
public:
    static constexpr int CONTAINER_COUNT = 20;
    // The container table's entry of the shared item tooltip box.
    static constexpr int ITEM_TOOLTIP_ENTRY = 18;

    CLocalPlayer();
    ~CLocalPlayer();
    CLocalPlayer(const CLocalPlayer&) = delete;
    CLocalPlayer& operator=(const CLocalPlayer&) = delete;

    // Makes the game interface's objects, deleting any left from before.
    void CreateWindows();
    // Deletes the interface objects (shut-down); safe when they were never made.
    void DestroyWindows();
    // Shows a game window (wnd: a WND_ id) with its set-up; value goes to that set-up.
    void OpenWindow(int wnd, int value);
    // Shows the money in the inventory and marks the item tooltips for a rebuild.
    void UpdateMoneyText();
    // Hides a shown game window with the close sound; a hidden one gives no sound.
    void CloseWindow(int wnd);
    // Plays an interface sound at the effect volume; fire-and-forget. Nothing at volume step 0
    // or for an id without a sample.
    void PlaySound(int soundId);
    // A line for the system message list; colour 2 is the alert colour and sounds the alert.
    void AddSystemMessage(const char* text, int colour);
    // Once a frame while the interface runs: the keep-alive, then the windows' update.
    void Update();
    // Once a frame after the world: every shown window, then the front layer.
    void Draw();
    // Empties the message lists and the buff list (character screens).
    void ClearMessageAndBuffLists();

    static constexpr int EQUIP_SLOTS = 9;
    static constexpr int STAT_COUNT = 4;

    // Character record.
    // Map of the character as listed at character select; the first number of its list entry.
    DWORD dwMapId = 0;
    // Server id of the player's character.
    DWORD dwCharId = 0;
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
    // Movement speed bonus; the moving-speed byte of the keep-alive and movement requests.
    BYTE byMoveSpeedBonus = 0;
    // Five Elements charge points collected, 0 to 5 (the main bar's charge counter).
    BYTE byChargePoints = 0;
    // The Five Elements charge is full and waits to be released.
    BYTE bChargeReady = 0;

    // Interface state.
    // Location code and slot of the item the current action works on.
    BYTE byPendingItemPage = 0;
    BYTE byPendingItemSlot = 0;
    // The own character is dead.
    int bDead = 0;
    // A warp or portal move (a teleport item) is under way.
    int bWarping = 0;
    // The item containers by index; 14 is the combining window's grid.
    CItemContainer* pContainer[CONTAINER_COUNT] = {};
    // Entry ITEM_TOOLTIP_ENTRY of the table: the shared item tooltip box (item tooltips, the
    // login scene's channel tooltips). It is no container, so it has a typed place of its own
    // instead of a cast through pContainer; entries 9, 13 and 19 will need the same.
    std::unique_ptr<QuorGameEngine::CIPopUp> pItemToolTip;
    // The player, pet or NPC last clicked (whose ring menu or NPC window is open).
    DWORD dwMenuTargetId = 0;
    // The other character of a pending request; the partner while a trade runs.
    DWORD dwRequesterId = 0;
    // The chat input's typing mode: plain keys go into the chat line, letter shortcuts need Alt.
    BYTE byChatTypingMode = 0;
    // Non-zero closes the send gate while an item transaction waits for its reply.
    int bItemTransactionPending = 0;
    // The buff list holds at least one highlighted (event) entry.
    BYTE bEventBuffShown = 0;
    // The repair cursor was started by a repair item: a click repairs with that item.
    BYTE bRepairMode = 0;
    // The repair cursor comes from an item that repairs for nothing: tooltips show no cost.
    BYTE bRepairNoCost = 0;
};

extern CLocalPlayer g_LocalPlayer;

// Test seam: when set, told of every window OpenWindow is asked to show.
using OpenWindowHook = void (*)(int wnd, int value);
extern OpenWindowHook g_pfnOpenWindowHook;
// Test seam: when set, told of every AddSystemMessage that is not held back.
using SystemMessageHook = void (*)(const char* text, int colour);
extern SystemMessageHook g_pfnSystemMessageHook;

// Sends the keep-alive once more than 5000 ms passed since the last tick (the first call only
// starts the count) and reopens the send gate an unanswered item request closed.
void UpdateKeepAlive();
// Forgets the last tick, so that the next call starts counting again (tests, restart).
void ResetKeepAlive();

// Test seam: when set, told of every UpdateMoneyText.
using UpdateMoneyTextHook = void (*)();
extern UpdateMoneyTextHook g_pfnUpdateMoneyTextHook;
