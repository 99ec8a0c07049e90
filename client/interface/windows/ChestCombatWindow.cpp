#include "interface/windows/ChestCombatWindow.h"

#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "interface/InterfaceGlobals.h"
#include "interface/WindowIds.h"

namespace {

void SetPicture(ChestCombatControl control, int texture)
{
    if (texture != 0)
        g_pUIManager->SetData(WND_CHEST_COMBAT, ControlId(control), QuorGameEngine::UISET_TEXTURE, texture, 0, 0);
}

} // namespace

void ShowChestCombatPictures(int leftPicture, int rightPicture, int leftMark, int rightMark)
{
    if (g_pUIManager == nullptr)
        return;
    SetPicture(ChestCombatControl::LeftPicture, leftPicture);
    SetPicture(ChestCombatControl::RightPicture, rightPicture);
    SetPicture(ChestCombatControl::LeftMark, leftMark);
    SetPicture(ChestCombatControl::RightMark, rightMark);
}
