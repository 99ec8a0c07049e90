// The hornpipe window (WND_HORNPIPE): the line a horn used from the bag shouts, or the guild
// window's notice.
#pragma once

#include "interface/windows/Controls.h"
#include "win32/Types.h"

enum class HornpipeControl : int { Title = 1, Line = 2, Ok = 3, Cancel = 4 };
// The hornpipe's post values: a horn being used, or the guild window's notice.
inline constexpr int kHornpipeShout = 0;
inline constexpr int kHornpipeGuildNotice = 1;

void SetupHornpipeWindow();

// The chat kind of a shout by the horn's use kind (CLocalPlayer::nPendingChoice); 0 for none.
BYTE ShoutKind(DWORD hornKind);
// WND_HORNPIPE: with a horn, Ok shouts the line and keeps the window; with the guild notice's
// post value, Ok posts the notice and any control closes the window.
void OnHornpipeEvent(int value);
