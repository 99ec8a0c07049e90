/*
 * Places the gathering pocket's window and closes its item box when the window's close control is
 * clicked.
 */
#include "interface/windows/GatheringWindow.h"

#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/ItemWindows.h"
#include "interface/windows/SetupRows.h"

namespace {

using namespace setup_rows;

constexpr SetupRow kGathering[] = {At(552, -2), Caption(ItemBoxControl::Title, "Gathering")};

constexpr int kClose = 2;

} // namespace

void SetupGatheringWindow()
{
    ApplySetup(WND_GATHERING, kGathering);
}

void OnGatheringEvent(int value)
{
    // Only the low 16 bits name the control, so the high bits never stop a close.
    if ((value & 0xFFFF) == kClose)
        g_LocalPlayer.CloseItemWindow(ITEMBOX_GATHERING, 0);
}
