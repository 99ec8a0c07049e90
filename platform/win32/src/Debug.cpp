/*
 * Writes debug text to standard error, flushing immediately; null text is ignored.
 */
#include "win32/Debug.h"

#include <cstdio>

void OutputDebugStringA(const char* text)
{
    if (text == nullptr) {
        return;
    }
    std::fputs(text, stderr);
    std::fflush(stderr);
}
