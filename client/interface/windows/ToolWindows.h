// The windows of items used from the bag: the hornpipe and the lucky tags; with the big map.
#pragma once

#include "interface/windows/Controls.h"
#include "win32/Types.h"

// WND_HORNPIPE.
enum class HornpipeControl : int { Title = 1, Line = 2, Ok = 3, Cancel = 4 };
// The hornpipe's post values: a horn being used, or the guild window's notice.
inline constexpr int kHornpipeShout = 0;
inline constexpr int kHornpipeGuildNotice = 1;
// WND_LUCKY_TAG.
enum class LuckyTagControl : int { Title = 2, Buy = 5, Cancel = 6, Estimate = 7, Hint = 8, Count = 9 };
// WND_LUCKY_TAG_RESULT.
enum class LuckyTagResultControl : int {
    Title = 2,
    Draw = 5,
    Numbers = 6,
    FirstPrize = 7,
    LastNumber = 10,
    TodayNumber = 11,
};

// The chat kind of a shout by the horn's use kind (CLocalPlayer::nPendingChoice); 0 for none.
BYTE ShoutKind(DWORD hornKind);
// WND_HORNPIPE: with a horn, Ok shouts the line and keeps the window; with the guild notice's
// post value, Ok posts the notice and any control closes the window.
void OnHornpipeEvent(int value);
