// The screenshot key's capture of the back buffer, with a date stamp.
#pragma once

#include <string>

#include "win32/Clock.h"

// Stamps the date onto the back buffer and saves it as the next
// ".\screenshot\screenshot%03d.jpg"; 1, or 0 on failure (no message).
int SaveScreenShot();
// "ScreenShot Date : 2026/01/05 Time : 07/08/09" for that local time.
std::string FormatScreenShotStamp(const SYSTEMTIME& time);
// One above the highest n among the folder's "screenshot<n>.jpg" files (case ignored), or 0.
int NextScreenShotNumber(const char* folder);
