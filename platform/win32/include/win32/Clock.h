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

// The wall clock's date and time in the local time zone (month 1-12, day of week 0 = Sunday).
struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
void GetLocalTime(SYSTEMTIME* time);
