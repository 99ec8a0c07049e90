/*
 * Sets up and drives the chest combat window: its caption, the textures of the two chests and
 * their marks, and the button events. ResetChestCombatWindow puts both chests closed with no marks
 * and captions the buttons; ShowChestCombatPictures changes only the pictures given a nonzero
 * texture, and OnChestCombatEvent closes the item window or marks the game started.
 */
#include "interface/windows/ChestCombatWindow.h"

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "interface/InterfaceGlobals.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/ItemWindows.h"
#include "interface/windows/SetupRows.h"

namespace {

using namespace setup_rows;

constexpr SetupRow kChestCombat[] = {At(458, 0), Caption(ItemBoxControl::Title, "8 chest Combat")};

constexpr int kChestCombatList = 17;
constexpr int kClosedChest = 1516;
constexpr int kNoMark = 1528;

// A texture of 0 sends nothing, so the control keeps the picture it already shows.
void SetPicture(ChestCombatControl control, int texture)
{
    if (texture != 0)
        g_pUIManager->SetData(WND_CHEST_COMBAT, ControlId(control), QuorGameEngine::UISET_TEXTURE, texture, 0, 0);
}

} // namespace

void SetupChestCombatWindow()
{
    ApplySetup(WND_CHEST_COMBAT, kChestCombat);
}

void ShowChestCombatPictures(int leftPicture, int rightPicture, int leftMark, int rightMark)
{
    // Without a UI manager no picture is touched.
    if (g_pUIManager == nullptr)
        return;
    SetPicture(ChestCombatControl::LeftPicture, leftPicture);
    SetPicture(ChestCombatControl::RightPicture, rightPicture);
    SetPicture(ChestCombatControl::LeftMark, leftMark);
    SetPicture(ChestCombatControl::RightMark, rightMark);
}

void ResetChestCombatWindow()
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    ShowChestCombatPictures(kClosedChest, kClosedChest, kNoMark, kNoMark);
    // Both button captions share one Arial 15 font, looked up here on every reset.
    QuorGameEngine::sFont* const font = QuorGameEngine::GetFont("Arial", 15);
    ui->SetString(WND_CHEST_COMBAT, ControlId(ChestCombatControl::Start), "Start", font);
    ui->SetString(WND_CHEST_COMBAT, ControlId(ChestCombatControl::Cancel), "Cancel", font);
}

void OnChestCombatEvent(int value)
{
    // Only the low 16 bits of the event value name the control; the high bits are ignored here.
    const int control = value & 0xFFFF;
    CLocalPlayer& player = g_LocalPlayer;
    if (control == ControlId(ChestCombatControl::Close) || control == ControlId(ChestCombatControl::Cancel)) {
        player.CloseItemWindow(ITEMBOX_CHEST_COMBAT, 0);
    } else if (control == ControlId(ChestCombatControl::Start)) {
        // kept: the start only marks the game; nothing is sent from here.
        const CItemContainer* list = player.Container(kChestCombatList);
        // The game is marked only when slot 1 of container 17 holds an item; an empty slot or a
        // missing container leaves bChestCombat as it was.
        if (list != nullptr && list->GetItem(1) != nullptr)
            player.bChestCombat = 1;
    }
}
