// Millisecond clock and sleeping; tests inject their own clock.
#pragma once

#include <functional>

#include "win32/Types.h"

// 32-bit milliseconds since an arbitrary start, monotonic, wrapping.
DWORD timeGetTime();
DWORD GetTickCount();
void Sleep(DWORD milliseconds);

// Replaces the clock behind timeGetTime/GetTickCount; an empty function restores the real one.
void SetClockSource(std::function<DWORD()> source);
