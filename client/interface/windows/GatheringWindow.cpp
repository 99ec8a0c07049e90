#include "interface/windows/GatheringWindow.h"

#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"

namespace {

constexpr int kClose = 2;

} // namespace

void OnGatheringEvent(int value)
{
    if ((value & 0xFFFF) == kClose)
        g_LocalPlayer.CloseItemWindow(ITEMBOX_GATHERING, 0);
}
