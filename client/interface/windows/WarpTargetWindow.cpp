/*
 * Lists the places a travel keeper or the guild war NPC can move the player to, and sends the
 * chosen one. OpenWarpTargetWindow fills the six place buttons from WarpAreaOf, shows the third to
 * sixth, sets post value kWarpByKeeper and opens the window. OnWarpTargetEvent turns the clicked
 * button back into a place index. By the post value, it sends either the area's region or, for the
 * guild war NPC, the place number, then closes the window.
 */
#include "interface/windows/WarpTargetWindow.h"

#include <iterator>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/SetupRows.h"
#include "requests/Requests.h"

namespace {

using namespace setup_rows;
using C = WarpTargetControl;

constexpr int kWindowX = 640;
constexpr int kWindowY = 240;
constexpr const char* kHint = "Click a place to move there";

// Shows only the first four place buttons; OpenWarpTargetWindow shows the third to sixth as well.
constexpr SetupRow kWarpTarget[] = {
    At(kWindowX, kWindowY), Caption(C::Hint, kHint), Caption(C::Cancel, "Cancel moving"),
    Show(C::FourthPlace),   Show(C::ThirdPlace),     Show(C::SecondPlace),
    Show(C::FirstPlace),
};

// Seven areas; each keeper lists the six left after skipping its own.
constexpr sWarpArea kAreas[] = {
    {"Prairie Area [1,250 jeon]", 6}, {"Bizarre Rock Area [4,000 jeon]", 1}, {"Volcano Area [9,500 jeon]", 2},
    {"Desert Area [17,750 jeon]", 4}, {"Glacier Area [28,750 jeon]", 3},     {"Swamp Area [42,500 jeon]", 5},
    {"Alpine Area [59,000 jeon]", 7},
};

// The travel keepers from 505 on, and the area each leaves out: its own.
constexpr DWORD kFirstKeeper = 505;
// Indexed by npcId - 505: keeper 505 skips area 0, and keeper 510 skips area 6.
constexpr int kOwnArea[] = {0, 2, 3, 4, 5, 6};

// The guild war NPC's four places are asked for by number.
constexpr int kGuildWarPlaces = 4;

int PlaceOf(int control)
{
    // Buttons count down from FirstPlace, so control 12 is place 0 and control 7 is place 5. Hint,
    // at 13, gives -1, and control 6 gives 6, which also returns -1.
    const int place = ControlId(C::FirstPlace) - control;
    return place >= 0 && place < WARP_PLACES ? place : -1;
}

} // namespace

void SetupWarpTargetWindow()
{
    ApplySetup(WND_WARP_TARGET, kWarpTarget);
}

const sWarpArea* WarpAreaOf(DWORD npcId, int n)
{
    // npcId is checked against 505 before the subtraction, so the unsigned difference cannot wrap;
    // 504 and 511 both give null.
    if (npcId < kFirstKeeper || npcId - kFirstKeeper >= std::size(kOwnArea) || n < 0 || n >= WARP_PLACES)
        return nullptr;
    const int own = kOwnArea[npcId - kFirstKeeper];
    // Example: keeper 506 has own area 2, so n 0 and 1 give areas 0 and 1, and n 2 to 5 give areas
    // 3 to 6.
    return &kAreas[n < own ? n : n + 1];
}

void OpenWarpTargetWindow(DWORD npcId)
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    QuorGameEngine::sFont* const font = QuorGameEngine::GetFont("Arial", 15);
    ui->SetPosition(WND_WARP_TARGET, kWindowX, kWindowY);
    ui->SetString(WND_WARP_TARGET, ControlId(C::Hint), kHint, font);
    for (int n = 0; n < WARP_PLACES; ++n) {
        // mended: an NPC that is no travel keeper lists nothing.
        const sWarpArea* area = WarpAreaOf(npcId, n);
        // The button id is 12 - n: n 0 writes control 12 and n 5 writes control 7. An NPC that is
        // no keeper leaves every button empty.
        ui->SetString(WND_WARP_TARGET, ControlId(C::FirstPlace) - n, area != nullptr ? area->pText : "", font);
    }
    for (C shown : {C::ThirdPlace, C::FourthPlace, C::FifthPlace, C::SixthPlace})
        ui->Show(WND_WARP_TARGET, ControlId(shown));
    // The window's clicks come back with kWarpByKeeper in their high 16 bits, which
    // OnWarpTargetEvent checks.
    ui->SetPostMsg(kWarpByKeeper);
    g_LocalPlayer.OpenWindow(WND_WARP_TARGET);
}

void OnWarpTargetEvent(int value)
{
    const int post = (value >> 16) & 0xFFFF;
    const int control = value & 0xFFFF;
    CLocalPlayer& player = g_LocalPlayer;
    if (control == ControlId(C::Cancel)) {
        player.CloseWindow(WND_WARP_TARGET);
        return;
    }
    const int place = PlaceOf(control);
    if (place < 0)
        return;
    // The area is looked up again from dwMenuTargetId, not from the id the window was opened with.
    if (post == kWarpByKeeper) {
        // mended: the buttons of an NPC that is no travel keeper ask for nothing.
        if (const sWarpArea* area = WarpAreaOf(player.dwMenuTargetId, place))
            SendWarp(area->dwRegion);
    } else if (post == kWarpByGuildWarNpc) {
        // Only places 0 to 3 send. A click on place 4 or 5 sends nothing but still closes the
        // window.
        if (place < kGuildWarPlaces)
            SendWarpSpecial(static_cast<DWORD>(place));
    } else {
        // An unknown post value leaves the window open.
        return;
    }
    player.CloseWindow(WND_WARP_TARGET);
}
