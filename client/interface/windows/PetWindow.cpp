/*
 * Sets up the pet status window and the pet's bag from setup rows, handles both windows' control
 * events, and writes the active pet's values into the status window. Events carry the control
 * number in their low 16 bits. Close on the status window either moves the bag into place and
 * reopens it, or closes the pet item window. Change sends the edit's text as a rename of the pet
 * the pet manager reports as active. UpdatePetInfoWindow reads from that same active pet and
 * returns it.
 */
#include "interface/windows/PetWindow.h"

#include <cstdint>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "data/GameText.h"
#include "interface/InterfaceGlobals.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/WindowToggles.h"
#include "interface/windows/SetupRows.h"
#include "requests/Requests.h"
#include "world/PetManager.h"

namespace {

using namespace setup_rows;
using Pet = PetControl;

// The status window sits at 460, 0. Its labels get fixed captions, and the name edit gets a limit
// of 10.
constexpr SetupRow kPet[] = {
    At(460, 0),
    Caption(Pet::Title, "Pet Monster"),
    Caption(Pet::NameLabel, "Name "),
    Caption(Pet::Change, "Change"),
    Caption(Pet::LevelLabel, "Level"),
    Caption(Pet::LifeLabel, "Life"),
    Caption(Pet::ExperienceLabel, "Experience"),
    Caption(Pet::WildnessLabel, "Wildness"),
    Caption(Pet::DamageLabel, "Damage"),
    Caption(Pet::DefenseLabel, "Defense"),
    Caption(Pet::AttackRatingLabel, "Attack Rating"),
    Caption(Pet::RecoverySpeedLabel, "Recovery Speed"),
    Limit(Pet::NameEdit, 10),
};
constexpr SetupRow kPetInventory[] = {At(460, 0)};
// The pet's bag goes back beside the item windows.
constexpr int kBagX = 740;
// The name buffer is one byte longer than this and zero-filled, so it starts as an empty string.
constexpr int kNameBytes = 128;

} // namespace

void SetupPetInventoryWindow()
{
    ApplySetup(WND_PET_INVENTORY, kPetInventory);
}

void SetupPetWindow()
{
    ApplySetup(WND_PET, kPet);
}

void OnPetEvent(int value)
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    CLocalPlayer& player = g_LocalPlayer;
    switch (static_cast<Pet>(value & 0xFFFF)) {
    case Pet::Close:
        // With the bag shown, every window is closed first; the bag is then placed at kBagX, 0 and
        // reopened through the item window path.
        if (ui->IsShow(WND_PET_INVENTORY, -1)) {
            CloseAllWindows();
            ui->SetPosition(WND_PET_INVENTORY, kBagX, 0);
            player.OpenItemWindow(ITEMBOX_PET_INVENTORY);
        } else {
            // Without the bag on screen, Close shuts the pet item window itself.
            player.CloseItemWindow(ITEMBOX_PET, 0);
        }
        break;
    case Pet::Change: {
        char name[kNameBytes + 1] = {};
        ui->GetString(WND_PET, ControlId(Pet::NameEdit), name, QuorGameEngine::UIGET_TEXT);
        // No rename is sent when no pet is active; an empty edit is sent as an empty name.
        if (const CPetInfo* pet = g_PetManager.GetActivePetInfo())
            SendPetRename(player.dwMapId, pet->dwPetId, name);
        break;
    }
    default: break;
    }
}

void OnPetInventoryEvent(int value)
{
    if ((value & 0xFFFF) == ControlId(PetInventoryControl::Close))
        g_LocalPlayer.CloseItemWindow(ITEMBOX_PET_INVENTORY, 0);
}

CPetInfo* CLocalPlayer::UpdatePetInfoWindow()
{
    // Returns the active pet, or nullptr when there is none; without a UI manager it still returns
    // the pet but writes nothing.
    CPetInfo* const pet = g_PetManager.GetActivePetInfo();
    if (pet == nullptr || g_pUIManager == nullptr)
        return pet;
    CUIManager& ui = *g_pUIManager;
    constexpr int wnd = WND_PET;
    // The name is written over whatever is being typed into it.
    if (ui.IsShow(wnd, -1))
        ui.SetReleaseFocus(wnd, ControlId(Pet::NameEdit));
    QuorGameEngine::sFont* const font = QuorGameEngine::GetFont("Arial", 15);
    QuorGameEngine::sString text;
    FormatString(&text, "%s", pet->strName.c_str());
    ui.SetString(wnd, ControlId(Pet::NameEdit), text.c_str(), font);
    // Level and the stats below go through SetString's numeric form, with 0 where the text lines
    // pass a font.
    ui.SetString(wnd, ControlId(Pet::Level), pet->wLevel, 0);
    FormatString(&text, "%d / %d", static_cast<int>(pet->wLife), static_cast<int>(pet->wMaxLife));
    ui.SetString(wnd, ControlId(Pet::Life), text.c_str(), font);
    // kept: the low 32 bits of each 64-bit difference.
    FormatString(&text, "%d / %d", static_cast<int>(static_cast<std::uint32_t>(pet->qwExp - pet->qwExpBase)),
                 static_cast<int>(static_cast<std::uint32_t>(pet->qwExpNext - pet->qwExpBase)));
    // For example, qwExp 1500, qwExpBase 1000 and qwExpNext 3000 show as 500 / 2000: the progress
    // within the level over the level's span.
    ui.SetString(wnd, ControlId(Pet::Experience), text.c_str(), font);
    ui.SetString(wnd, ControlId(Pet::Wildness), pet->byWildness, 0);
    ui.SetString(wnd, ControlId(Pet::Damage), pet->wDamage, 0);
    ui.SetString(wnd, ControlId(Pet::Defense), pet->wDefense, 0);
    ui.SetString(wnd, ControlId(Pet::AttackRating), pet->wAttackRating, 0);
    // Recovery speed is not read from the pet; the field always shows 0.
    ui.SetString(wnd, ControlId(Pet::RecoverySpeed), "0", font);
    return pet;
}
