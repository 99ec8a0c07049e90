// The input method calls the edit box makes, over SDL2's text input and text editing events.
// Strings are code page 949 bytes. Include this only where the input method is called.
#pragma once

#include "win32/Types.h"

#include <cstddef>
#include <string>
#include <vector>

struct HIMC__;
using HIMC = HIMC__*;

inline constexpr DWORD GCS_COMPSTR = 0x0008;
inline constexpr DWORD GCS_RESULTSTR = 0x0800;

inline constexpr DWORD CFS_CANDIDATEPOS = 0x0040;
inline constexpr DWORD CFS_EXCLUDE = 0x0080;

// A candidate list: the header, then dwCount offsets (from the list's start) of
// zero-terminated strings stored after them.
struct CANDIDATELIST {
    DWORD dwSize;
    DWORD dwStyle;
    DWORD dwCount;
    DWORD dwSelection;
    DWORD dwPageStart;
    DWORD dwPageSize;
    DWORD dwOffset[1];
};

struct CANDIDATEFORM {
    DWORD dwIndex;
    DWORD dwStyle;
    POINT ptCurrentPos;
    RECT rcArea;
};

// The window's input context (one for the process: the game has one window); null for a
// null window.
HIMC ImmGetContext(HWND window);
BOOL ImmReleaseContext(HWND window, HIMC context);
// GCS_COMPSTR or GCS_RESULTSTR of the composition message being handled: the byte count,
// copied into buffer when bufferBytes is not 0 (at most bufferBytes bytes, no terminator);
// 0 with a buffer size of 0 asks for the size. Other indexes answer 0.
LONG ImmGetCompositionStringA(HIMC context, DWORD index, void* buffer, DWORD bufferBytes);
// List 0: the bytes the list needs when bufferBytes is 0, else the bytes copied (0 when the
// buffer is too small). SDL gives the program no candidate list: without the test hook the
// answer is 0, no list.
DWORD ImmGetCandidateListA(HIMC context, DWORD index, CANDIDATELIST* list, DWORD bufferBytes);
// Places the input method framework's own candidate window beside rcArea (window pixels).
BOOL ImmSetCandidateWindow(HIMC context, const CANDIDATEFORM* form);

// Test hooks: what a Windows input method would have in its context. They change the
// context the calls above answer from, and queue nothing.
void ImeTest_SetComposition(const std::string& cp949);
void ImeTest_SetResult(const std::string& cp949);
// An empty list means none.
void ImeTest_SetCandidates(const std::vector<std::string>& cp949);
// The area last given to ImmSetCandidateWindow; false when none was given since the reset.
bool ImeTest_CandidateArea(RECT& area);
// Forgets every string, list and area, and any composition in progress.
void ImeTest_Reset();
