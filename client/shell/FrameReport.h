// Test machinery: when QUOR_FRAME_REPORT names a file, the client writes there at its end how
// many frames it ran, how many of them had the keyboard focus, the last published frame rate,
// the window's client size and the resident memory at the end, so that end-to-end tests can see
// the loop from outside.
#pragma once

#include "win32/Types.h"

// Counts one frame of the window (no allocation); the first frame also notes the window's size.
void NoteFrame(HWND window, bool focused);
// Writes the report when one was asked for.
void WriteFrameReport();
