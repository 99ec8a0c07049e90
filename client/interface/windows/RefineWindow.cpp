/*
 * Sets the refine window's fixed captions and a zero fee, rewrites the fee text on request, and
 * turns the window's clicks into closing the refine item box or handing the refine list container
 * to RequestImbue.
 */
#include "interface/windows/RefineWindow.h"

#include <cstdio>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "data/GameText.h"
#include "interface/InterfaceGlobals.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/ImbueWindow.h"
#include "interface/windows/SetupRows.h"

namespace {

using namespace setup_rows;
using C = RefineControl;

constexpr int kClose = 2;
constexpr int kRefineList = 15;

constexpr SetupRow kRefine[] = {
    At(460, 0),
    Caption(C::Title, "Refine Items"),
    Caption(C::FeeLabel, "Refining Fee"),
    Caption(C::Refine, "Refine"),
    Caption(C::Cancel, "Cancel"),
};

} // namespace

void SetupRefineWindow()
{
    ApplySetup(WND_REFINE, kRefine);
    char text[64];
    // The fee starts as 0 in the same comma-formatted "jeon" text that ShowRefineFee writes later.
    std::snprintf(text, sizeof text, "%s jeon", FormatNumberComma(0).c_str());
    ApplySetup(WND_REFINE, Caption(C::Fee, text));
}

void ShowRefineFee(long long fee)
{
    if (g_pUIManager == nullptr)
        return;
    QuorGameEngine::sString text;
    FormatString(&text, "%s jeon", FormatNumberComma(fee).c_str());
    g_pUIManager->SetString(WND_REFINE, ControlId(C::Fee), text.c_str(), QuorGameEngine::GetFont("Arial", 15));
}

void OnRefineEvent(int value)
{
    // Only the low 16 bits carry the control id; the rest of the value is ignored here.
    const int control = value & 0xFFFF;
    CLocalPlayer& player = g_LocalPlayer;
    if (control == kClose || control == ControlId(C::Cancel)) {
        player.CloseItemWindow(ITEMBOX_REFINE, 0);
    } else if (control == ControlId(C::Refine)) {
        PutHeldItemBack();
        const CItemContainer* list = player.Container(kRefineList);
        // With no refine container nothing is requested, though the held item has already been put
        // back.
        if (list != nullptr)
            RequestImbue(*list);
    }
}
