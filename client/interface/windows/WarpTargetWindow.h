// The travel window (WND_WARP_TARGET): the places a travel keeper or the guild war NPC moves the
// player to, one button each.
#pragma once

#include "interface/windows/Controls.h"
#include "win32/Types.h"

// WND_WARP_TARGET: the first place's button is the lowest on the window.
enum class WarpTargetControl : int {
    SixthPlace = 7,
    FifthPlace = 8,
    FourthPlace = 9,
    ThirdPlace = 10,
    SecondPlace = 11,
    FirstPlace = 12,
    Hint = 13,
    Cancel = 14,
};

// The post values the window is opened with: by a travel keeper, or by the guild war NPC.
inline constexpr int kWarpByKeeper = 1;
inline constexpr int kWarpByGuildWarNpc = 2;

// One paid destination: its button text and the region the server is asked for.
struct sWarpArea {
    const char* pText;
    DWORD dwRegion;
};

inline constexpr int WARP_PLACES = 6;

// The area on a travel keeper's n-th button (0 to 5): the six areas other than the keeper's own;
// null for an NPC that is no travel keeper and for any other n.
const sWarpArea* WarpAreaOf(DWORD npcId, int n);

// Lists the travel keeper's areas and opens the window at its place with post value 1.
void OpenWarpTargetWindow(DWORD npcId);

void SetupWarpTargetWindow();

void OnWarpTargetEvent(int value);
